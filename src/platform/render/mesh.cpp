/*
 * Builds vertex and index lists for simple solids and keeps the finished meshes for reuse. Round
 * shapes are outlines that Lathe revolves, flat-sided ones go through AddFlatPolygon, and the
 * rounded box is six grids bent over its edges. Triangles run counter-clockwise seen from outside,
 * and the bounds are computed once the vertices are in place. MeshCache runs a builder on the
 * first request for a key and hands out the same shared mesh after that.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace ps {

namespace {

constexpr float kPi = 3.14159265358979f;

struct ProfilePoint {
    float r, y;    // distance from the axis, height
    float nr, ny;  // normal in the same plane
};

void AddTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat convex polygon of a convex solid centred on the origin; winding and normal face away
// from the centre, so callers can list corners in any rotational order.
void AddFlatPolygon(Mesh& m, std::initializer_list<glm::vec3> corners) {
    std::vector<glm::vec3> p(corners);
    // The first three corners give the normal, so they must not lie on one line.
    glm::vec3 n = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
    glm::vec3 centre(0.0f);
    for (const auto& q : p)
        centre += q;
    centre /= static_cast<float>(p.size());
    if (glm::dot(n, centre) < 0.0f) {
        std::reverse(p.begin(), p.end());
        n = -n;
    }
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const auto& q : p)
        m.vertices.push_back({q, n});
    for (std::uint32_t i = 1; i + 1 < p.size(); ++i)
        AddTriangle(m, base, base + i, base + i + 1);
}

// Revolves a profile, listed from the top down the outer side, around the y axis.
Mesh Lathe(const std::vector<ProfilePoint>& profile, int segments) {
    Mesh m;
    // The seam is stored twice, at angles 0 and 2π: 16 segments make 17 columns, so j + 1 below
    // needs no wrap-around.
    const int columns = segments + 1;
    for (const ProfilePoint& p : profile) {
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const float c = std::cos(phi), s = std::sin(phi);
            m.vertices.push_back(
                {{p.r * c, p.y, p.r * s}, glm::normalize(glm::vec3(p.nr * c, p.ny, p.nr * s))});
        }
    }
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        const ProfilePoint& p = profile[k];
        const ProfilePoint& q = profile[k + 1];
        if (p.r == q.r && p.y == q.y) continue;  // a hard edge: same place, new normal
        for (int j = 0; j < segments; ++j) {
            const auto a = static_cast<std::uint32_t>(k * columns + j);
            const auto b = static_cast<std::uint32_t>((k + 1) * columns + j);
            const std::uint32_t c = b + 1, d = a + 1;
            // At a pole one of the two triangles has collapsed to a line.
            if (q.r > 0.0f) AddTriangle(m, a, c, b);
            if (p.r > 0.0f) AddTriangle(m, a, d, c);
        }
    }
    m.ComputeBounds();
    return m;
}

// One face of a box as a grid; `u` × `v` = `n`, so the listed order is counter-clockwise.
struct FaceAxes {
    // Axis indices into a glm::vec3, 0 being x. The entry {0, 2, 1, -1} is the face at -x with u
    // along z and v along y; z × y points to -x, so the product already includes the sign.
    int n, u, v;
    float sign;
};
constexpr FaceAxes kFaces[6] = {{0, 1, 2, 1.0f},  {0, 2, 1, -1.0f}, {1, 2, 0, 1.0f},
                                {1, 0, 2, -1.0f}, {2, 0, 1, 1.0f},  {2, 1, 0, -1.0f}};

// Sample positions across one axis of a rounded box: the rounded rim, then the flat middle.
std::vector<float> RimSamples(float inner, float radius, int segments) {
    std::vector<float> s;
    for (int k = 0; k <= segments; ++k) {
        s.push_back(-inner - radius * std::cos(0.5f * kPi * static_cast<float>(k) / segments));
    }
    // With no flat middle the two rims meet at 0, so the second starts at k = 1 to avoid a double
    // sample there.
    for (int k = inner > 1e-6f ? 0 : 1; k <= segments; ++k) {
        s.push_back(inner + radius * std::sin(0.5f * kPi * static_cast<float>(k) / segments));
    }
    return s;
}

}  // namespace

// Must run again after any change to the vertices. Starting from the first vertex, not from zero,
// keeps the origin out of the box when the mesh lies away from it.
void Mesh::ComputeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    boundsMin = boundsMax = vertices.front().position;
    for (const Vertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

namespace Primitives {

Mesh Box() {
    Mesh m;
    for (const FaceAxes& f : kFaces) {
        glm::vec3 corner[4];
        const float du[4] = {-0.5f, 0.5f, 0.5f, -0.5f};
        const float dv[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
        for (int i = 0; i < 4; ++i) {
            corner[i][f.n] = 0.5f * f.sign;
            // The sign mirrors the negative faces, which makes their corners run clockwise;
            // AddFlatPolygon then turns them round.
            corner[i][f.u] = du[i] * f.sign;
            corner[i][f.v] = dv[i];
        }
        AddFlatPolygon(m, {corner[0], corner[1], corner[2], corner[3]});
    }
    m.ComputeBounds();
    return m;
}

Mesh RoundedBox(const glm::vec3& size, float radius, int segments) {
    const glm::vec3 half = 0.5f * size;
    // Capping the radius at the smallest half extent keeps `inner` from going negative; a cube at
    // the cap becomes a sphere.
    const float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    const glm::vec3 inner = half - glm::vec3(r);
    segments = std::max(segments, 1);
    Mesh m;
    for (const FaceAxes& f : kFaces) {
        const std::vector<float> su = RimSamples(inner[f.u], r, segments);
        const std::vector<float> sv = RimSamples(inner[f.v], r, segments);
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (float v : sv) {
            for (float u : su) {
                glm::vec3 q;
                q[f.n] = f.sign * half[f.n];
                q[f.u] = u;
                q[f.v] = v;
                // Each grid point is pulled to the nearest point of the inner box, then pushed out
                // by r along the remaining direction, which is also its normal. With size 2 and
                // radius 0.5, q = (1, 1, 0.5) gives c = (0.5, 0.5, 0.5) and lands at about (0.854,
                // 0.854, 0.5). The neighbouring face reaches the same point and normal, so the
                // edge closes without a visible seam.
                const glm::vec3 c = glm::clamp(q, -inner, inner);
                const glm::vec3 out = q - c;
                glm::vec3 n = glm::length(out) > 1e-7f ? glm::normalize(out) : glm::vec3(0.0f);
                // Without a radius q already lies on the inner box and `out` is zero, so the
                // face's own axis supplies the normal.
                if (r <= 0.0f) n[f.n] = f.sign;
                m.vertices.push_back({r > 0.0f ? c + r * n : q, n});
            }
        }
        const auto cols = static_cast<std::uint32_t>(su.size());
        for (std::uint32_t j = 0; j + 1 < sv.size(); ++j) {
            for (std::uint32_t i = 0; i + 1 < cols; ++i) {
                const std::uint32_t a = base + j * cols + i;
                AddTriangle(m, a, a + 1, a + cols + 1);
                AddTriangle(m, a, a + cols + 1, a + cols);
            }
        }
    }
    m.ComputeBounds();
    return m;
}

Mesh Sphere(int segments, int rings) {
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        const float s = std::sin(theta), c = std::cos(theta);
        profile.push_back({0.5f * s, 0.5f * c, s, c});
    }
    // In floats sin(π) is not exactly 0, and Lathe drops the collapsed triangles at a pole only
    // when r is exactly 0.
    profile.front().r = profile.back().r = 0.0f;
    return Lathe(profile, segments);
}

Mesh Capsule(float radius, float height, int segments, int capRings) {
    const float r = std::max(radius, 1e-4f);
    // `height` includes both caps: height 2 and radius 0.5 leave 0.5, so the caps are centred at y
    // = ±0.5 and end at ±1. A height below twice the radius gives a sphere of that radius.
    const float straight = std::max(0.5f * height - r, 0.0f);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= capRings; ++i) {
        const float theta = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(capRings);
        profile.push_back({r * std::sin(theta), straight + r * std::cos(theta), std::sin(theta),
                           std::cos(theta)});
    }
    // Starts at the equator again: the strip between the two equator rows, at +straight and
    // -straight, is the capsule's wall.
    for (int i = 0; i <= capRings; ++i) {
        const float theta = 0.5f * kPi * (1.0f + static_cast<float>(i) / capRings);
        profile.push_back({r * std::sin(theta), -straight + r * std::cos(theta), std::sin(theta),
                           std::cos(theta)});
    }
    profile.front().r = profile.back().r = 0.0f;
    return Lathe(profile, segments);
}

// Each rim point is listed twice, once with the cap's normal and once with the wall's, so the
// light breaks sharply at the edge. Lathe builds no strip between such a pair.
Mesh Cylinder(int segments) {
    return Lathe({{0.0f, 0.5f, 0.0f, 1.0f},
                  {0.5f, 0.5f, 0.0f, 1.0f},
                  {0.5f, 0.5f, 1.0f, 0.0f},
                  {0.5f, -0.5f, 1.0f, 0.0f},
                  {0.5f, -0.5f, 0.0f, -1.0f},
                  {0.0f, -0.5f, 0.0f, -1.0f}},
                 segments);
}

Mesh Cone(int segments) {
    // The side drops 1 while moving out 0.5, and (1, 0.5) is perpendicular to that slope. The tip
    // uses this normal too, so each column there keeps its own direction.
    const glm::vec2 side = glm::normalize(glm::vec2(1.0f, 0.5f));
    return Lathe({{0.0f, 0.5f, side.x, side.y},
                  {0.5f, -0.5f, side.x, side.y},
                  {0.5f, -0.5f, 0.0f, -1.0f},
                  {0.0f, -0.5f, 0.0f, -1.0f}},
                 segments);
}

// `major` runs from the axis to the middle of the tube, `minor` is the tube's radius. `minor` must
// stay below `major`, or r reaches 0 and Lathe leaves out triangles as if at a pole. The last
// point repeats the top one to close the ring.
Mesh Torus(float major, float minor, int segments, int sides) {
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= sides; ++k) {
        // From the top, down the outer side, round through the inner side.
        const float t = 0.5f * kPi - 2.0f * kPi * static_cast<float>(k) / static_cast<float>(sides);
        profile.push_back(
            {major + minor * std::cos(t), minor * std::sin(t), std::cos(t), std::sin(t)});
    }
    return Lathe(profile, segments);
}

Mesh Wedge() {
    Mesh m;
    const glm::vec3 bl(-0.5f, -0.5f, -0.5f), br(0.5f, -0.5f, -0.5f);  // bottom back
    const glm::vec3 fl(-0.5f, -0.5f, 0.5f), fr(0.5f, -0.5f, 0.5f);    // bottom front
    const glm::vec3 tl(-0.5f, 0.5f, -0.5f), tr(0.5f, 0.5f, -0.5f);    // top back
    AddFlatPolygon(m, {bl, br, fr, fl});
    AddFlatPolygon(m, {bl, tl, tr, br});
    // The slope passes through the origin, so AddFlatPolygon's test sees a dot product of 0 and
    // keeps the order as listed. These corners must therefore stay counter-clockwise seen from
    // outside.
    AddFlatPolygon(m, {tl, fl, fr, tr});
    AddFlatPolygon(m, {bl, fl, tl});
    AddFlatPolygon(m, {br, tr, fr});
    m.ComputeBounds();
    return m;
}

Mesh Quad() {
    Mesh m;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    m.vertices = {{{-0.5f, 0.0f, -0.5f}, up},
                  {{-0.5f, 0.0f, 0.5f}, up},
                  {{0.5f, 0.0f, 0.5f}, up},
                  {{0.5f, 0.0f, -0.5f}, up}};
    m.indices = {0, 1, 2, 0, 2, 3};
    m.ComputeBounds();
    return m;
}

}  // namespace Primitives

// `make` runs only on a miss, and before Get returns, so the callers' lambdas can capture their
// arguments by reference. The map holds a shared pointer as well, so a mesh outlives its last
// user.
template <class Make>
MeshPtr MeshCache::Get(const Key& key, Make&& make) {
    auto it = _meshes.find(key);
    if (it != _meshes.end()) return it->second;
    MeshPtr mesh = std::make_shared<const Mesh>(make());
    _meshes.emplace(key, mesh);
    return mesh;
}

// The key's first number stands for the shape and must differ between shapes, or one would be
// handed out for another; unused places are 0.
MeshPtr MeshCache::Box() {
    return Get({0, 0, 0, 0, 0}, [] { return Primitives::Box(); });
}
MeshPtr MeshCache::RoundedBox(const glm::vec3& size, float radius) {
    return Get({1, size.x, size.y, size.z, radius},
               [&] { return Primitives::RoundedBox(size, radius); });
}
MeshPtr MeshCache::Sphere() {
    return Get({2, 0, 0, 0, 0}, [] { return Primitives::Sphere(); });
}
MeshPtr MeshCache::Capsule(float radius, float height) {
    // The key holds just the sizes because segments and rings stay at their defaults; if they were
    // passed on, they would have to join the key.
    return Get({3, radius, height, 0, 0}, [&] { return Primitives::Capsule(radius, height); });
}
MeshPtr MeshCache::Cylinder() {
    return Get({4, 0, 0, 0, 0}, [] { return Primitives::Cylinder(); });
}
MeshPtr MeshCache::Cone() {
    return Get({5, 0, 0, 0, 0}, [] { return Primitives::Cone(); });
}
MeshPtr MeshCache::Torus(float major, float minor) {
    return Get({6, major, minor, 0, 0}, [&] { return Primitives::Torus(major, minor); });
}
MeshPtr MeshCache::Wedge() {
    return Get({7, 0, 0, 0, 0}, [] { return Primitives::Wedge(); });
}
MeshPtr MeshCache::Quad() {
    return Get({8, 0, 0, 0, 0}, [] { return Primitives::Quad(); });
}

}  // namespace ps
