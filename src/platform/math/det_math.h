// Deterministic maths: the transcendental functions every gameplay path uses, giving the same
// bits on every platform. A platform's own sin, atan2 or tan may differ from another's in the
// last bit (glibc against the browser's), which is enough to part two runs of one seed; these
// are built from + - * / and sqrt only, in double, which IEEE 754 fixes exactly. Cosmetic code
// (meshes, particles, audio) may keep the platform's.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ps::detmath {

inline constexpr float kPi = 3.14159265358979323846f;

// Accurate to about 1e-15 before the final rounding to float, for arguments up to about a
// million radians; beyond that the reduction loses digits, the same digits everywhere.
float Sin(float x);
float Cos(float x);
float Tan(float x);
float Atan(float x);
float Atan2(float y, float x);
// Arguments outside [-1, 1] are clamped: a dot product one ulp past 1 is an angle of 0.
float Asin(float x);
float Acos(float x);

// glm::angleAxis, glm::quat(euler), glm::slerp, glm::roll and glm::perspective on the functions
// above.
glm::quat AngleAxis(float radians, const glm::vec3& axis);
glm::quat FromEulerRadians(const glm::vec3& radians);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
float Roll(const glm::quat& q);
glm::mat4 Perspective(float fovyRadians, float aspect, float zNear, float zFar);

}  // namespace ps::detmath
