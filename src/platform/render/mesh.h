// Meshes: indexed triangle lists with normals, and the procedural primitives the game's models
// are composed of. Meshes are immutable and shared: every renderer that shows the same shape
// holds the same Mesh, which is what lets the GL renderer draw them all in one instanced call.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

namespace ps {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // counter-clockwise triangles seen from outside
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};

    void ComputeBounds();
};

using MeshPtr = std::shared_ptr<const Mesh>;

// Primitive builders. Unless sized by their arguments, shapes fit the unit cube centred on the
// origin (so a transform's scale is the shape's size); round shapes stand along +y.
namespace Primitives {
Mesh Box();
// A box of `size` whose edges are rounded with `radius` (clamped to half the smallest side).
Mesh RoundedBox(const glm::vec3& size, float radius, int segments = 3);
Mesh Sphere(int segments = 20, int rings = 12);
// Total height `height` along y, including both caps of `radius`.
Mesh Capsule(float radius, float height, int segments = 16, int capRings = 5);
Mesh Cylinder(int segments = 20);
Mesh Cone(int segments = 20);
// A ring in the xz plane: `major` from the centre to the tube's centre, tube radius `minor`.
Mesh Torus(float major, float minor, int segments = 24, int sides = 12);
// A ramp: full height at z = -0.5, falling to nothing at z = +0.5.
Mesh Wedge();
// A flat square facing +y, for the ground and tiles.
Mesh Quad();
}  // namespace Primitives

// Hands out one shared mesh per primitive and parameter set.
class MeshCache {
public:
    MeshPtr Box();
    MeshPtr RoundedBox(const glm::vec3& size, float radius);
    MeshPtr Sphere();
    MeshPtr Capsule(float radius, float height);
    MeshPtr Cylinder();
    MeshPtr Cone();
    MeshPtr Torus(float major, float minor);
    MeshPtr Wedge();
    MeshPtr Quad();

    std::size_t Size() const { return _meshes.size(); }

private:
    using Key = std::tuple<int, float, float, float, float>;
    template <class Make>
    MeshPtr Get(const Key& key, Make&& make);

    std::map<Key, MeshPtr> _meshes;
};

}  // namespace ps
