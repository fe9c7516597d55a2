#include "ambience/BackdropScatter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/RandomStream.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelFile.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ModelPart.h"

void BackdropScatter::DescribeFields(ew::FieldTable& f) {
    f.Add("Model", Model);
    f.Add("Count", Count);
    f.Add("InnerRadius", InnerRadius);
    f.Add("OuterRadius", OuterRadius);
    f.Add("MinScale", MinScale);
    f.Add("MaxScale", MaxScale);
    f.Add("ArcFrom", ArcFrom);
    f.Add("ArcTo", ArcTo);
    f.Add("Seed", Seed);
}

namespace {

ew::Matrix4 PartMatrix(const ew::ModelPart& part) {
    ew::Matrix4 m = glm::translate(ew::Matrix4(1.0f), part.position);
    m *= glm::mat4_cast(ew::EulerDegrees(part.rotation));
    return glm::scale(m, part.scale);
}

}  // namespace

void BackdropScatter::AppendPart(const ew::ModelPart& part, const ew::Matrix4& parent, ew::Mesh& out) {
    const ew::Matrix4 m = parent * PartMatrix(part);
    if (part.mesh && !part.materials.empty()) {
        const std::size_t first = out.vertices().size();
        out.Append(*part.mesh, m);
        const ew::Material& material = part.materials.front();
        const ew::Color tint = material.HasColor("_Color") ? material.color() : ew::Color::White();
        for (std::size_t i = first; i < out.vertices().size(); ++i) {
            ew::Vertex& v = out.vertices()[i];
            const float shade = Shade(v.normal);
            v.color = ew::Color(v.color.r * tint.r * shade, v.color.g * tint.g * shade,
                                v.color.b * tint.b * shade, v.color.a * tint.a);
        }
    }
    for (const ew::ModelPart& child : part.children)
        AppendPart(child, m, out);
}

float BackdropScatter::Shade(const ew::Vector3& normal) {
    // The evening sun of every world (GameStart's, 50 degrees up from a
    // heading of 215), a sky from above and a little light from below: the
    // far scenery is drawn unlit, so this is all the light it gets, and all
    // it needs seen through the haze.
    static const ew::Vector3 toSun = glm::normalize(ew::Vector3(-0.37f, 0.77f, -0.53f));
    const float sun = std::max(glm::dot(normal, toSun), 0.0f);
    return 0.62f + 0.42f * sun + 0.08f * normal.y;
}

void BackdropScatter::Bake(const BackdropScatter& s, ew::Mesh& out) {
    out.Clear();
    std::string error;
    const ew::ModelFile* model = ew::ModelLibrary::Shared().Get(s.Model, error);
    if (!model || model->parts.empty()) return;  // the library has logged why
    const int count = std::max(0, s.Count);
    const float inner = std::min(s.InnerRadius, s.OuterRadius);
    const float outer = std::max(s.InnerRadius, s.OuterRadius);
    const float minScale = std::max(0.01f, std::min(s.MinScale, s.MaxScale));
    const float maxScale = std::max(0.01f, std::max(s.MinScale, s.MaxScale));
    const bool arc = s.ArcFrom != s.ArcTo;
    if (count == 1 && outer <= 0.0f) {
        for (const ew::ModelPart& part : model->parts)
            AppendPart(part, glm::scale(ew::Matrix4(1.0f), ew::Vector3(minScale)), out);
        out.MarkChanged();
        return;
    }
    struct Copy {
        float radius;
        ew::Matrix4 matrix;
        int variant;
    };
    std::vector<Copy> copies;
    copies.reserve(static_cast<std::size_t>(count));
    ew::RandomStream random(static_cast<std::uint32_t>(s.Seed));
    const int variants = static_cast<int>(model->parts.size());
    for (int i = 0; i < count; ++i) {
        const float heading = arc ? random.Range(s.ArcFrom, s.ArcTo) : random.Range(0.0f, 360.0f);
        // Uniform over the ring's area, so the far side is not sparser.
        const float u = random.Value();
        const float radius = std::sqrt(inner * inner + u * (outer * outer - inner * inner));
        const float a = glm::radians(heading);
        const ew::Vector3 at(std::sin(a) * radius, 0.0f, std::cos(a) * radius);
        const float yaw = random.Range(0.0f, 360.0f);
        const float scale = random.Range(minScale, maxScale);
        const int variant = random.Range(0, variants);
        ew::Matrix4 m = glm::translate(ew::Matrix4(1.0f), at);
        m = glm::rotate(m, glm::radians(yaw), ew::Vector3(0.0f, 1.0f, 0.0f));
        m = glm::scale(m, ew::Vector3(scale));
        copies.push_back({radius, m, variant});
    }
    // Near the middle first: seen from the board the near copies hide the
    // far ones, and a phone's GPU skips the pixels they cover.
    std::stable_sort(copies.begin(), copies.end(),
                     [](const Copy& x, const Copy& y) { return x.radius < y.radius; });
    for (const Copy& copy : copies)
        AppendPart(model->parts[static_cast<std::size_t>(copy.variant)], copy.matrix, out);
    out.MarkChanged();
}

void BackdropScatter::Awake() {
    auto mesh = std::make_shared<ew::Mesh>();
    Bake(*this, *mesh);
    if (mesh->indices().empty()) return;
    ew::GameObject& object = gameObject();
    auto* filter = object.GetComponent<ew::MeshFilter>();
    if (!filter) filter = &object.AddComponent<ew::MeshFilter>(mesh);
    filter->SetMesh(mesh);
    auto* renderer = object.GetComponent<ew::MeshRenderer>();
    if (!renderer) renderer = &object.AddComponent<ew::MeshRenderer>();
    renderer->castShadows = false;
    // Unlit: the light is in the vertices (Shade), and the haze still
    // fades it into the sky with distance.
    ew::Material material("Unlit");
    material.SetColor(ew::Color::White());
    renderer->SetMaterials({material});
}
