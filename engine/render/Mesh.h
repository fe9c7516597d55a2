#pragma once
// Mesh: triangles built on the CPU (vertex and index data), shared by every
// renderer that shows the same shape. The game's low-poly look is made of a
// handful of primitives, so they are built here in code: boxes, rounded boxes,
// spheres, cylinders, cones, planes and quads, all centred on the origin.
//
//   auto cell = ew::Mesh::Box(ew::Vector3(1.0f));
//   object.AddComponent<ew::MeshFilter>(cell);
//
// Triangles wind counter-clockwise seen from outside (right-handed maths on the
// raw coordinates). Every mesh has its own serial id; GPU backends cache by id
// and re-upload when version() changes (call MarkChanged after editing).
// Bad input (negative sizes, too few segments) is clamped to the nearest
// usable value, never rejected.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace ew {

struct Vertex {
    Vector3 position{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};
    Vector2 uv{0.0f};
    Color color = Color::White();
};

class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::vector<Vertex>& vertices() { return vertices_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    std::vector<std::uint32_t>& indices() { return indices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    // Optional, one per vertex: the surface values a drawn instance carries
    // otherwise ("_EmissionColor" in xyz, "_Glossiness" in w). Merged meshes of
    // parts with different materials have them; empty for every other mesh.
    std::vector<Vector4>& surfaces() { return surfaces_; }
    const std::vector<Vector4>& surfaces() const { return surfaces_; }
    // Optional, one per vertex: which of the drawn batch's bone matrices
    // places the vertex (meshes merged from the moving parts of a model, each
    // part keeping its own matrix); empty for every other mesh.
    std::vector<std::uint8_t>& bones() { return bones_; }
    const std::vector<std::uint8_t>& bones() const { return bones_; }

    // Whether every edge (vertices welded by position) borders exactly two
    // triangles running it in opposite directions: a closed surface wound one
    // way, whose far side may be culled. Worked out again only after MarkChanged.
    bool closedSurface() const;
    // Set on merged meshes whose every part was a closed surface (merging
    // puts parts side by side, so the whole would not pass the test above).
    bool partsClosed() const { return partsClosed_; }
    void SetPartsClosed(bool closed) { partsClosed_ = closed; }

    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    // Adds another mesh moved by a matrix (used to build models of parts).
    void Append(const Mesh& other, const Matrix4& transform = Matrix4(1.0f));
    void Clear();
    // Axis-aligned bounds of the vertices (both zero for an empty mesh),
    // worked out again only after MarkChanged.
    Vector3 boundsMin() const;
    Vector3 boundsMax() const;

    static std::shared_ptr<Mesh> Box(const Vector3& size = Vector3(1.0f));
    // A box whose edges are rounded with the given radius (clamped to half the
    // smallest side); segments per quarter circle.
    static std::shared_ptr<Mesh> RoundedBox(const Vector3& size, float radius, int segments = 4);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int slices = 24, int stacks = 16);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f, int slices = 24);
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int slices = 24);
    // A flat square on the xz plane facing +y.
    static std::shared_ptr<Mesh> Plane(const Vector2& size = Vector2(1.0f));
    // A flat square on the xy plane facing -z (toward a camera looking along +z).
    static std::shared_ptr<Mesh> Quad(const Vector2& size = Vector2(1.0f));

private:
    static std::uint64_t NextId();
    void UpdateBounds() const;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Vector4> surfaces_;
    std::vector<std::uint8_t> bones_;
    bool partsClosed_ = false;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    mutable std::uint64_t boundsVersion_ = 0;
    mutable Vector3 boundsMin_{0.0f}, boundsMax_{0.0f};
    mutable std::uint64_t closedVersion_ = 0;
    mutable bool closed_ = false;
};

}  // namespace ew
