/*
 * Builds primitive shapes as indexed triangles and keeps the queries about them that are answered
 * from a cache. The shape builders push vertices through AddVertex and triangles through
 * AddTriangle, which picks the winding from the normals, so a builder must give its vertices
 * outward normals before it joins them. Cylinder and Cone share one surface-of-revolution builder,
 * and Box is a rounded box of radius 0. Bounds and the closed-surface test each remember the
 * version they were worked out for, so an edit through the vertex or index accessors shows up in
 * them only after MarkChanged.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace ew {

namespace {

constexpr float kPi = 3.14159265358979f;

// Adds a triangle wound counter-clockwise around its vertices' normals, so
// the builders below need not care about the order of their corners.
void AddTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // This reference stays valid below because only the index list grows here, not the vertex
    // list.
    const auto& v = mesh.vertices();
    // The cross product's length is twice the triangle's area, so the test on its square below
    // drops triangles whose doubled area is under about 1e-7.
    const Vector3 faceNormal = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    const Vector3 vertexNormals = v[a].normal + v[b].normal + v[c].normal;
    if (glm::dot(faceNormal, faceNormal) < 1e-14f) return;  // collapsed at a pole
    auto& idx = mesh.indices();
    // The sum of the three normals stands for the outward side. In Plane, corners 0, 1, 2 give a
    // face normal along -y against normals along +y, so the triangle is stored as 0, 2, 1.
    if (glm::dot(faceNormal, vertexNormals) >= 0.0f) {
        idx.insert(idx.end(), {a, b, c});
    } else {
        idx.insert(idx.end(), {a, c, b});
    }
}

// Returns the new vertex's index for use in AddTriangle. The colour keeps its default, white, and
// the version is not raised: a freshly built mesh is at version 1 while its caches are at 0, so
// the first query still works them out.
std::uint32_t AddVertex(Mesh& mesh, Vector3 position, Vector3 normal, Vector2 uv) {
    Vertex vertex;
    vertex.position = position;
    vertex.normal = normal;
    vertex.uv = uv;
    mesh.vertices().push_back(vertex);
    return static_cast<std::uint32_t>(mesh.vertices().size() - 1);
}

// Grid coordinates along one axis of a rounded box: the flat middle is one
// span, each rounded end gets `segments` spans. A face's strip bends its
// normal up to 45 degrees and meets the neighbouring face's strip there;
// offsets of r * tan(angle) space the bend evenly in angle.
std::vector<float> AxisSamples(float half, float radius, int segments) {
    // Without rounding two samples are enough, so each face of a plain box is a single quad.
    if (radius <= 0.0f) return {-half, half};
    // With half 0.5, radius 0.1 and 2 segments, inner is 0.4 and the samples are -0.5, -0.441,
    // -0.4, 0.4, 0.441, 0.5. When the radius equals half, inner is 0 and the two middle samples
    // coincide; AddTriangle then drops the empty strip between them.
    const float inner = half - radius;
    std::vector<float> samples;
    // Counts down so that the samples rise from -half to -inner; the second loop carries on from
    // inner to half.
    for (int k = segments; k >= 0; --k)
        samples.push_back(
            -inner - radius * std::tan((kPi / 4.0f) * static_cast<float>(k) / static_cast<float>(segments)));
    for (int k = 0; k <= segments; ++k)
        samples.push_back(
            inner + radius * std::tan((kPi / 4.0f) * static_cast<float>(k) / static_cast<float>(segments)));
    return samples;
}

}  // namespace

// Each construction takes a fresh id, copies included, because a copy can be edited apart from its
// source and must not share a cache entry with it. A copy's version and cached results start anew.
Mesh::Mesh() : id_(NextId()) {}
Mesh::Mesh(const Mesh& other)
    : vertices_(other.vertices_),
      indices_(other.indices_),
      surfaces_(other.surfaces_),
      bones_(other.bones_),
      partsClosed_(other.partsClosed_),
      id_(NextId()) {}
// The target keeps its own id and raises its version instead, so whoever cached it by id sees that
// the contents changed.
Mesh& Mesh::operator=(const Mesh& other) {
    vertices_ = other.vertices_;
    indices_ = other.indices_;
    surfaces_ = other.surfaces_;
    bones_ = other.bones_;
    partsClosed_ = other.partsClosed_;
    MarkChanged();
    return *this;
}

// Ids start at 1, and the atomic counter keeps them distinct when meshes are made on several
// threads.
std::uint64_t Mesh::NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

void Mesh::Append(const Mesh& other, const Matrix4& transform) {
    // Taken before any vertex is added: it is the offset that moves the other mesh's indices to
    // its copied vertices. Appended to a mesh of 24 vertices, index 0 becomes 24.
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With scale (2,
    // 1, 1) a normal along (1, 1, 0) becomes (0.5, 1, 0) before normalizing, leaning away from the
    // stretched axis. The matrix must be invertible, so a scale of 0 on an axis is not usable
    // here.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (Vertex v : other.vertices_) {
        v.position = Vector3(transform * Vector4(v.position, 1.0f));
        v.normal = glm::normalize(normalMatrix * v.normal);
        vertices_.push_back(v);
    }
    // A mirroring transform turns the winding inside out; keep it outward.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    // Whole triangles only; one or two leftover indices at the end are ignored.
    for (std::size_t i = 0; i + 2 < other.indices_.size(); i += 3) {
        const std::uint32_t a = other.indices_[i] + base, b = other.indices_[i + 1] + base,
                            c = other.indices_[i + 2] + base;
        if (mirrored) {
            indices_.insert(indices_.end(), {a, c, b});
        } else {
            indices_.insert(indices_.end(), {a, b, c});
        }
    }
    MarkChanged();
}

// Empties the contents but keeps the id, so the mesh remains the same one to a cache and just has
// a newer version.
void Mesh::Clear() {
    vertices_.clear();
    indices_.clear();
    surfaces_.clear();
    bones_.clear();
    partsClosed_ = false;
    MarkChanged();
}

bool Mesh::closedSurface() const {
    if (closedVersion_ == version_) return closed_;
    // The version is stored and the answer set to false first, so the early returns below are
    // remembered as well.
    closedVersion_ = version_;
    closed_ = false;
    if (indices_.empty() || indices_.size() % 3 != 0) return false;
    // Welding compares coordinates exactly, with no tolerance. A plain box has 24 vertices, four
    // per face, which weld to 8 ids; without this each face would look like an open sheet.
    std::map<std::tuple<float, float, float>, std::uint32_t> welded;
    std::vector<std::uint32_t> id(vertices_.size());
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const Vector3& p = vertices_[i].position;
        // A new position gets the map's size before insertion as its id; a known position keeps
        // the id it already has.
        id[i] = welded.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<std::uint32_t>(welded.size()))
                    .first->second;
    }
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;  // directed edge -> uses
    for (std::size_t t = 0; t < indices_.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = indices_[t + static_cast<std::size_t>(k)];
            const std::uint32_t b = indices_[t + static_cast<std::size_t>((k + 1) % 3)];
            if (a >= vertices_.size() || b >= vertices_.size()) return false;
            if (id[a] == id[b]) continue;  // a sliver at a pole or seam
            ++edges[{id[a], id[b]}];
        }
    }
    // Each directed edge must occur once and its reverse once. A plain box has 12 triangles and so
    // 36 directed edges, forming 18 such pairs. An edge without its reverse is a hole or a flipped
    // neighbour, and a count of 2 means that too many triangles meet there.
    for (const auto& [edge, uses] : edges) {
        auto back = edges.find({edge.second, edge.first});
        if (uses != 1 || back == edges.end() || back->second != 1) return false;
    }
    closed_ = true;
    return true;
}

void Mesh::UpdateBounds() const {
    if (boundsVersion_ == version_) return;
    boundsVersion_ = version_;
    boundsMin_ = boundsMax_ = Vector3(0.0f);
    if (vertices_.empty()) return;
    // Starts from a real vertex rather than from zero, otherwise the bounds of a mesh lying away
    // from the origin would be stretched to include it.
    boundsMin_ = boundsMax_ = vertices_[0].position;
    for (const Vertex& v : vertices_) {
        boundsMin_ = glm::min(boundsMin_, v.position);
        boundsMax_ = glm::max(boundsMax_, v.position);
    }
}

Vector3 Mesh::boundsMin() const {
    UpdateBounds();
    return boundsMin_;
}

Vector3 Mesh::boundsMax() const {
    UpdateBounds();
    return boundsMax_;
}

std::shared_ptr<Mesh> Mesh::Box(const Vector3& size) {
    return RoundedBox(size, 0.0f, 1);
}

std::shared_ptr<Mesh> Mesh::RoundedBox(const Vector3& size, float radius, int segments) {
    auto mesh = std::make_shared<Mesh>();
    const Vector3 half = glm::max(size, Vector3(0.0f)) * 0.5f;
    // Keeps inner from going negative: a box of 1 x 1 x 0.2 asked for radius 0.3 gets 0.1.
    radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    segments = std::max(segments, 1);
    const Vector3 inner = half - Vector3(radius);
    // Each face: its normal axis and two tangent axes with u x v = normal.
    struct Face {
        int n, u, v;
        float sign;
    };
    const Face faces[6] = {{0, 1, 2, 1.0f},  {0, 2, 1, -1.0f}, {1, 2, 0, 1.0f},
                           {1, 0, 2, -1.0f}, {2, 0, 1, 1.0f},  {2, 1, 0, -1.0f}};
    for (const Face& face : faces) {
        const std::vector<float> us = AxisSamples(half[face.u], radius, segments);
        const std::vector<float> vs = AxisSamples(half[face.v], radius, segments);
        const auto base = static_cast<std::uint32_t>(mesh->vertices_.size());
        for (std::size_t b = 0; b < vs.size(); ++b) {
            for (std::size_t a = 0; a < us.size(); ++a) {
                Vector3 p(0.0f);
                p[face.n] = face.sign * half[face.n];
                p[face.u] = us[a];
                p[face.v] = vs[b];
                Vector3 faceNormal(0.0f);
                faceNormal[face.n] = face.sign;
                Vector3 position = p;
                Vector3 normal = faceNormal;
                if (radius > 0.0f) {
                    // The nearest point of the inner box is the centre of the rounding. For size 1
                    // and radius 0.1, the corner (0.5, 0.5, 0.5) has its core at 0.4 on each axis
                    // and moves in to about 0.458. On the flat middle only the face axis differs,
                    // so the point stays where it was.
                    const Vector3 core = glm::clamp(p, -inner, inner);
                    const Vector3 out = p - core;
                    if (glm::dot(out, out) > 1e-12f) {
                        normal = glm::normalize(out);
                        position = core + normal * radius;
                    }
                }
                // Texture coordinates come from the flat grid point, not the rounded position, and
                // run from 0 to 1 across the face. The lower limit on the divisor covers sides of
                // size 0.
                const Vector2 uv((us[a] + half[face.u]) / std::max(2.0f * half[face.u], 1e-6f),
                                 (vs[b] + half[face.v]) / std::max(2.0f * half[face.v], 1e-6f));
                AddVertex(*mesh, position, normal, uv);
            }
        }
        const auto row = static_cast<std::uint32_t>(us.size());
        for (std::uint32_t b = 0; b + 1 < vs.size(); ++b) {
            for (std::uint32_t a = 0; a + 1 < row; ++a) {
                const std::uint32_t i0 = base + b * row + a, i1 = i0 + 1, i2 = i0 + row + 1, i3 = i0 + row;
                AddTriangle(*mesh, i0, i1, i2);
                AddTriangle(*mesh, i0, i2, i3);
            }
        }
    }
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int slices, int stacks) {
    auto mesh = std::make_shared<Mesh>();
    radius = std::max(radius, 0.0f);
    slices = std::max(slices, 3);
    stacks = std::max(stacks, 2);
    for (int j = 0; j <= stacks; ++j) {
        const float polar = kPi * static_cast<float>(j) / static_cast<float>(stacks);
        // The last column repeats the first one's positions so that u can reach 1 there instead of
        // jumping back to 0. The default sphere has 17 rows of 25 vertices.
        for (int i = 0; i <= slices; ++i) {
            const float azimuth = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(slices);
            const Vector3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                            std::sin(polar) * std::sin(azimuth));
            AddVertex(*mesh, n * radius, n,
                      Vector2(static_cast<float>(i) / static_cast<float>(slices),
                              1.0f - static_cast<float>(j) / static_cast<float>(stacks)));
        }
    }
    const auto row = static_cast<std::uint32_t>(slices + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(stacks); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(slices); ++i) {
            const std::uint32_t i0 = j * row + i, i1 = i0 + 1, i2 = i0 + row + 1, i3 = i0 + row;
            // In the rows touching the poles, one triangle of each quad has two corners at the
            // pole and is dropped by AddTriangle.
            AddTriangle(*mesh, i0, i1, i2);
            AddTriangle(*mesh, i0, i2, i3);
        }
    }
    return mesh;
}

namespace {

// A side of revolution from the bottom ring (radius r0 at y0) to the top ring
// (r1 at y1), plus flat caps where a ring has a radius.
std::shared_ptr<Mesh> Revolve(float r0, float y0, float r1, float y1, int slices) {
    auto mesh = std::make_shared<Mesh>();
    slices = std::max(slices, 3);
    // Tilts the side normal by how fast the radius shrinks. A cone of radius 0.5 and height 1
    // gives 0.5, so the normal is (1, 0.5) normalized, at right angles to the side; a cylinder
    // gives 0. The lower limit avoids a division by zero at height 0.
    const float slope = (r0 - r1) / std::max(y1 - y0, 1e-6f);
    for (int i = 0; i <= slices; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(slices);
        const Vector3 dir(std::cos(a), 0.0f, std::sin(a));
        const Vector3 normal = glm::normalize(dir + Vector3(0.0f, slope, 0.0f));
        const float u = static_cast<float>(i) / static_cast<float>(slices);
        AddVertex(*mesh, dir * r0 + Vector3(0.0f, y0, 0.0f), normal, Vector2(u, 0.0f));
        AddVertex(*mesh, dir * r1 + Vector3(0.0f, y1, 0.0f), normal, Vector2(u, 1.0f));
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(slices); ++i) {
        // Bottom and top vertices alternate, so step i has its bottom at 2i and its top at 2i + 1.
        const std::uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        AddTriangle(*mesh, b0, b1, t1);
        AddTriangle(*mesh, b0, t1, t0);
    }
    // Caps get vertices of their own because their normals point straight up or down, unlike the
    // side's at the same ring. A ring of radius 0, such as a cone's tip, needs none.
    const auto cap = [&](float r, float y, float ny) {
        if (r <= 0.0f) return;
        const std::uint32_t centre =
            AddVertex(*mesh, Vector3(0.0f, y, 0.0f), Vector3(0.0f, ny, 0.0f), Vector2(0.5f));
        for (int i = 0; i <= slices; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(slices);
            AddVertex(*mesh, Vector3(std::cos(a) * r, y, std::sin(a) * r), Vector3(0.0f, ny, 0.0f),
                      Vector2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
        }
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(slices); ++i)
            AddTriangle(*mesh, centre, centre + 1 + i, centre + 2 + i);
    };
    cap(r0, y0, -1.0f);
    cap(r1, y1, 1.0f);
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int slices) {
    radius = std::max(radius, 0.0f);
    height = std::max(height, 0.0f);
    return Revolve(radius, -height / 2.0f, radius, height / 2.0f, slices);
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int slices) {
    radius = std::max(radius, 0.0f);
    height = std::max(height, 0.0f);
    // With a top radius of 0 the upper ring collapses to the tip, where each step still has its
    // own normal for shading around the cone.
    return Revolve(radius, -height / 2.0f, 0.0f, height / 2.0f, slices);
}

std::shared_ptr<Mesh> Mesh::Plane(const Vector2& size) {
    auto mesh = std::make_shared<Mesh>();
    const Vector2 h = glm::max(size, Vector2(0.0f)) * 0.5f;
    const Vector3 up(0.0f, 1.0f, 0.0f);
    // Both flat shapes list their corners in order around the rectangle; the normal passed with
    // them decides which side AddTriangle makes the front.
    AddVertex(*mesh, Vector3(-h.x, 0.0f, -h.y), up, Vector2(0.0f, 0.0f));
    AddVertex(*mesh, Vector3(h.x, 0.0f, -h.y), up, Vector2(1.0f, 0.0f));
    AddVertex(*mesh, Vector3(h.x, 0.0f, h.y), up, Vector2(1.0f, 1.0f));
    AddVertex(*mesh, Vector3(-h.x, 0.0f, h.y), up, Vector2(0.0f, 1.0f));
    AddTriangle(*mesh, 0, 1, 2);
    AddTriangle(*mesh, 0, 2, 3);
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Quad(const Vector2& size) {
    auto mesh = std::make_shared<Mesh>();
    const Vector2 h = glm::max(size, Vector2(0.0f)) * 0.5f;
    const Vector3 back(0.0f, 0.0f, -1.0f);
    AddVertex(*mesh, Vector3(-h.x, -h.y, 0.0f), back, Vector2(0.0f, 0.0f));
    AddVertex(*mesh, Vector3(h.x, -h.y, 0.0f), back, Vector2(1.0f, 0.0f));
    AddVertex(*mesh, Vector3(h.x, h.y, 0.0f), back, Vector2(1.0f, 1.0f));
    AddVertex(*mesh, Vector3(-h.x, h.y, 0.0f), back, Vector2(0.0f, 1.0f));
    AddTriangle(*mesh, 0, 1, 2);
    AddTriangle(*mesh, 0, 2, 3);
    return mesh;
}

}  // namespace ew
