#include "engine/render/Model.h"

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ModelSubmesh.h"

namespace ew {

namespace {
// The field is offered to scene files as a choice among the library's model
// names; its values are indices into ModelLibrary::Names().
enum class ModelChoice : int {};
}  // namespace

void Model::SetModel(std::string name) {
    name_ = std::move(name);
    if (world() && !built()) Build();
}

void Model::DescribeFields(FieldTable& fields) {
    const std::vector<std::string>& names = ModelLibrary::Shared().Names();
    std::vector<std::pair<std::string, ModelChoice>> values;
    values.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        values.emplace_back(names[i], static_cast<ModelChoice>(i));
    ModelChoice unused{};
    fields.Add("Model", unused, std::move(values));
    // A choice whose setter builds the parts: the loader sets the field and
    // the parts exist before the file's references to them are resolved.
    FieldEntry& entry = fields.entries().back();
    entry.target = this;
    entry.setEnum = [](void* model, int index) { static_cast<Model*>(model)->SetModelFromList(index); };
    entry.getEnum = [](const void* model) {
        const auto& list = ModelLibrary::Shared().Names();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == static_cast<const Model*>(model)->name_) return static_cast<int>(i);
        }
        return -1;
    };
}

void Model::SetModelFromList(int index) {
    const auto& names = ModelLibrary::Shared().Names();
    if (index < 0 || index >= static_cast<int>(names.size())) return;
    SetModel(names[static_cast<std::size_t>(index)]);
}

void Model::Awake() {
    if (!name_.empty() && !built()) Build();
}

void Model::RemoveParts() {
    World* w = world();
    if (!w) return;
    for (const std::string& name : builtParts_) {
        for (Transform* child : transform().children()) {
            if (child->gameObject().Name() != name) continue;
            GameObject& old = child->gameObject();
            if (w->IsAssets()) {
                w->DestroyImmediate(old);
            } else {
                // A play world may be inside an update pass: the old part goes at the
                // end of the frame, hidden and renamed so paths find the new one.
                old.SetActive(false);
                old.SetName(old.Name() + " (replaced)");
                w->Destroy(old);
            }
            break;
        }
    }
    builtParts_.clear();
}

void Model::Build() {
    RemoveParts();
    builtName_ = name_;
    std::string error;
    const ModelFile* model = ModelLibrary::Shared().Get(name_, error);
    if (!model) return;  // the library has logged why
    for (const ModelPart& part : model->parts) {
        MakePart(part, transform());
        builtParts_.push_back(part.name);
    }
}

void Model::MakePart(const ModelPart& part, Transform& parent) {
    GameObject& object = world()->CreateObject(part.name, &parent);
    object.SetLayer(gameObject().layer());
    Transform& t = object.transform();
    t.SetLocalPosition(part.position);
    t.SetLocalEulerAngles(part.rotation);
    t.SetLocalScale(part.scale);
    if (part.mesh) {
        object.AddComponent<MeshFilter>(part.mesh);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.castShadows = part.castShadows;
        renderer.SetMaterials(part.materials);
        if (part.submesh >= 0) {
            if (renderer.materials().empty()) renderer.material(0);
            object.AddComponent<ModelSubmesh>().index = part.submesh;
        }
    }
    for (const ModelPart& child : part.children)
        MakePart(child, t);
}

}  // namespace ew
