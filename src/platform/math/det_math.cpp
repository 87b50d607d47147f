#include "platform/math/det_math.h"

#include <cmath>
#include <limits>

namespace ps::detmath {
namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kHalfPi = kPiD / 2.0;
constexpr double kTwoOverPi = 2.0 / kPiD;
// pi/2 in three parts, the first two of 33 bits, so k * part is exact for |k| < 2^20 and the
// reduction keeps its digits well past any angle a match turns through.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624879595063154e-21;

constexpr double Factorial(int n) {
    double f = 1.0;
    for (int i = 2; i <= n; ++i)
        f *= i;
    return f;
}

// Taylor series on [-pi/4, pi/4]: the first term left out is below 5e-17.
double SinKernel(double r) {
    const double z = r * r;
    double p = -1.0 / Factorial(15);
    p = p * z + 1.0 / Factorial(13);
    p = p * z - 1.0 / Factorial(11);
    p = p * z + 1.0 / Factorial(9);
    p = p * z - 1.0 / Factorial(7);
    p = p * z + 1.0 / Factorial(5);
    p = p * z - 1.0 / Factorial(3);
    return r + r * z * p;
}

double CosKernel(double r) {
    const double z = r * r;
    double p = 1.0 / Factorial(16);
    p = p * z - 1.0 / Factorial(14);
    p = p * z + 1.0 / Factorial(12);
    p = p * z - 1.0 / Factorial(10);
    p = p * z + 1.0 / Factorial(8);
    p = p * z - 1.0 / Factorial(6);
    p = p * z + 1.0 / Factorial(4);
    p = p * z - 1.0 / Factorial(2);
    return 1.0 + z * p;
}

struct Reduced {
    double r;      // in [-pi/4, pi/4]
    int quadrant;  // x = r + quadrant * pi/2, modulo 4
};

Reduced Reduce(float x) {
    const double k = std::floor(static_cast<double>(x) * kTwoOverPi + 0.5);
    const double r = ((static_cast<double>(x) - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    // fmod is exact, so the quadrant of a huge k is as well defined as that of a small one.
    double q = std::isfinite(k) ? std::fmod(k, 4.0) : 0.0;
    if (q < 0.0) q += 4.0;
    return {r, static_cast<int>(q)};
}

double SinOf(const Reduced& a) {
    switch (a.quadrant) {
        case 0:
            return SinKernel(a.r);
        case 1:
            return CosKernel(a.r);
        case 2:
            return -SinKernel(a.r);
        default:
            return -CosKernel(a.r);
    }
}

double CosOf(const Reduced& a) {
    switch (a.quadrant) {
        case 0:
            return CosKernel(a.r);
        case 1:
            return -SinKernel(a.r);
        case 2:
            return -CosKernel(a.r);
        default:
            return SinKernel(a.r);
    }
}

// atan of t >= 0 (or +inf): three half-angle steps, atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))),
// bring t below tan(pi/32), where eight terms of the series leave less than 1e-18.
double AtanNonNegative(double t) {
    const bool inverted = t > 1.0;
    if (inverted) t = 1.0 / t;
    for (int i = 0; i < 3; ++i)
        t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double z = t * t;
    double p = -1.0 / 15.0;
    p = p * z + 1.0 / 13.0;
    p = p * z - 1.0 / 11.0;
    p = p * z + 1.0 / 9.0;
    p = p * z - 1.0 / 7.0;
    p = p * z + 1.0 / 5.0;
    p = p * z - 1.0 / 3.0;
    const double a = 8.0 * (t + t * z * p);
    return inverted ? kHalfPi - a : a;
}

double Atan2D(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    const double sign = std::signbit(y) ? -1.0 : 1.0;
    if (y == 0.0) return std::signbit(x) ? sign * kPiD : y;
    if (x == 0.0) return sign * kHalfPi;
    double a;
    if (std::isinf(x) && std::isinf(y)) {
        a = kPiD / 4.0;
    } else {
        a = AtanNonNegative(std::fabs(y) / std::fabs(x));
    }
    if (x < 0.0) a = kPiD - a;
    return sign * a;
}

}  // namespace

float Sin(float x) {
    return static_cast<float>(SinOf(Reduce(x)));
}

float Cos(float x) {
    return static_cast<float>(CosOf(Reduce(x)));
}

float Tan(float x) {
    const Reduced a = Reduce(x);
    return static_cast<float>(SinOf(a) / CosOf(a));
}

float Atan(float x) {
    const double a = AtanNonNegative(std::fabs(static_cast<double>(x)));
    return static_cast<float>(std::signbit(x) ? -a : a);
}

float Atan2(float y, float x) {
    return static_cast<float>(Atan2D(y, x));
}

float Asin(float x) {
    const double d = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(x)));
    return static_cast<float>(Atan2D(d, std::sqrt(1.0 - d * d)));
}

float Acos(float x) {
    const double d = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(x)));
    return static_cast<float>(Atan2D(std::sqrt(1.0 - d * d), d));
}

glm::quat AngleAxis(float radians, const glm::vec3& axis) {
    const float half = radians * 0.5f;
    const float s = Sin(half);
    return glm::quat(Cos(half), axis.x * s, axis.y * s, axis.z * s);
}

// The same products as glm's quat(vec3 eulerAngles): pitch about x, yaw about y, roll about z.
glm::quat FromEulerRadians(const glm::vec3& radians) {
    const glm::vec3 h = radians * 0.5f;
    const glm::vec3 c(Cos(h.x), Cos(h.y), Cos(h.z));
    const glm::vec3 s(Sin(h.x), Sin(h.y), Sin(h.z));
    return glm::quat(c.x * c.y * c.z + s.x * s.y * s.z, s.x * c.y * c.z - c.x * s.y * s.z,
                     c.x * s.y * c.z + s.x * c.y * s.z, c.x * c.y * s.z - s.x * s.y * c.z);
}

// glm::slerp's shortest path: near-equal rotations blend linearly, where sin(angle) is too small
// to divide by.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    glm::quat z = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {
        z = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 1.0f - std::numeric_limits<float>::epsilon()) {
        return glm::quat(a.w + (z.w - a.w) * t, a.x + (z.x - a.x) * t, a.y + (z.y - a.y) * t,
                         a.z + (z.z - a.z) * t);
    }
    const float angle = Acos(cosTheta);
    return (Sin((1.0f - t) * angle) * a + Sin(t * angle) * z) / Sin(angle);
}

float Roll(const glm::quat& q) {
    return Atan2(2.0f * (q.x * q.y + q.w * q.z), q.w * q.w + q.x * q.x - q.y * q.y - q.z * q.z);
}

// glm::perspective's right-handed matrix with depth from -1 to 1 (GL's clip space).
glm::mat4 Perspective(float fovyRadians, float aspect, float zNear, float zFar) {
    const float tanHalf = Tan(fovyRadians * 0.5f);
    glm::mat4 m(0.0f);
    m[0][0] = 1.0f / (aspect * tanHalf);
    m[1][1] = 1.0f / tanHalf;
    m[2][2] = -(zFar + zNear) / (zFar - zNear);
    m[2][3] = -1.0f;
    m[3][2] = -(2.0f * zFar * zNear) / (zFar - zNear);
    return m;
}

}  // namespace ps::detmath
