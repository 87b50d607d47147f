/*
 * Runs one set of geometric checks over each primitive shape, then checks that the mesh cache
 * hands out shared meshes. A table row supplies a factory and the bounds expected of its result,
 * and the parameterised test walks the triangles and vertices of the mesh it makes. A new shape
 * needs only a new row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/mesh.h"

namespace ps {
namespace {

// The mesh is built by a callable inside the test body, not while the table is being set up, so a
// row costs nothing until its test runs.
struct PrimitiveCase {
    std::string name;
    std::function<Mesh()> make;
    glm::vec3 boundsMin, boundsMax;
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Every triangle must wind counter-clockwise seen from outside (back faces are culled) and its
// vertex normals must agree with the face; indices stay in range; bounds are the shape's size.
TEST_P(PrimitiveTest, ClosedOutwardFacingAndSized) {
    const PrimitiveCase& c = GetParam();
    const Mesh m = c.make();
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    int faces = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k)
            ASSERT_LT(m.indices[t + k], m.vertices.size());
        const Vertex& a = m.vertices[m.indices[t]];
        const Vertex& b = m.vertices[m.indices[t + 1]];
        const Vertex& d = m.vertices[m.indices[t + 2]];
        // With this order of edges the cross product points towards the viewer who sees a, b, d
        // counter-clockwise, so it is the outward direction.
        const glm::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
        // The length is twice the triangle's area. A collapsed triangle has no direction, and
        // normalizing it would give NaN and fail the check below.
        if (glm::length(n) < 1e-9f) continue;
        ++faces;
        // Smooth normals may lean away from the face, so anything under 90 degrees passes.
        for (const Vertex* v : {&a, &b, &d}) {
            EXPECT_GT(glm::dot(glm::normalize(n), v->normal), 0.0f)
                << c.name << " triangle " << t / 3 << " winds against its normals";
        }
    }
    // Guards against a mesh made up wholly of collapsed triangles, which would skip each winding
    // check.
    EXPECT_GT(faces, 0);
    // The dot product above looks only at the sign, so length needs its own check.
    for (const Vertex& v : m.vertices)
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(m.boundsMin[i], c.boundsMin[i], 1e-4f) << c.name << " axis " << i;
        EXPECT_NEAR(m.boundsMax[i], c.boundsMax[i], 1e-4f) << c.name << " axis " << i;
    }
}

const glm::vec3 kUnitMin(-0.5f), kUnitMax(0.5f);

// Bounds are worked out by hand from the arguments. The capsule's height of 1.5 includes its caps,
// hence y from -0.75 to 0.75. The torus reaches 0.4 + 0.1 = 0.5 sideways but only its tube radius,
// 0.1, up and down. The quad is flat, so its y bounds are equal.
INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveTest,
    ::testing::Values(
        PrimitiveCase{"Box", [] { return Primitives::Box(); }, kUnitMin, kUnitMax},
        PrimitiveCase{"RoundedBox",
                      [] {
                          // Rounding cuts into the box and does not enlarge it: the bounds stay at
                          // half of each size.
                          return Primitives::RoundedBox({2.0f, 1.0f, 0.5f}, 0.2f);
                      },
                      {-1.0f, -0.5f, -0.25f},
                      {1.0f, 0.5f, 0.25f}},
        PrimitiveCase{"RoundedBoxFullyRound",
                      [] {
                          // A radius far beyond half the edge must still leave the bounds at the
                          // unit cube.
                          return Primitives::RoundedBox({1.0f, 1.0f, 1.0f}, 9.0f);
                      },
                      kUnitMin, kUnitMax},
        PrimitiveCase{"Sphere", [] { return Primitives::Sphere(); }, kUnitMin, kUnitMax},
        PrimitiveCase{"Capsule",
                      [] { return Primitives::Capsule(0.25f, 1.5f); },
                      {-0.25f, -0.75f, -0.25f},
                      {0.25f, 0.75f, 0.25f}},
        PrimitiveCase{"Cylinder", [] { return Primitives::Cylinder(); }, kUnitMin, kUnitMax},
        PrimitiveCase{"Cone", [] { return Primitives::Cone(); }, kUnitMin, kUnitMax},
        PrimitiveCase{"Torus",
                      [] { return Primitives::Torus(0.4f, 0.1f); },
                      {-0.5f, -0.1f, -0.5f},
                      {0.5f, 0.1f, 0.5f}},
        PrimitiveCase{"Wedge", [] { return Primitives::Wedge(); }, kUnitMin, kUnitMax},
        PrimitiveCase{
            "Quad", [] { return Primitives::Quad(); }, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}}),
    [](const auto& info) { return info.param.name; });

TEST(MeshCacheTest, SameParametersShareOneMesh) {
    MeshCache cache;
    EXPECT_EQ(cache.Sphere(), cache.Sphere());
    EXPECT_EQ(cache.Capsule(0.2f, 1.0f), cache.Capsule(0.2f, 1.0f));
    EXPECT_NE(cache.Capsule(0.2f, 1.0f), cache.Capsule(0.3f, 1.0f));
    EXPECT_NE(cache.Box(), cache.Wedge());
    // One sphere, two capsules, a box and a wedge; the repeated requests added nothing.
    EXPECT_EQ(cache.Size(), 5u);
}

}  // namespace
}  // namespace ps
