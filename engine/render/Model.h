#pragma once
// Model: shows one of the game's models (assets/models/<name>.model) on its
// object. Each part becomes a child object of the same name and placement,
// with a MeshFilter (the library's shared mesh) and a MeshRenderer carrying
// the part's own copies of its materials, so game code can recolour one
// instance's parts. Parts without a shape are plain group objects, so paths
// such as "Body/Lantern" lead to the same parts as in the model file.
//
//   object Hero @hero                   (a prefab)
//       component Model
//           Model raccoon
//       component Controller
//           LanternMesh @hero/Body/Lantern
//
//   hero.AddComponent<ew::Model>("raccoon");     (in code: built at once)
//
// The parts are built the moment the loader sets the field (even in a
// prefab's asset world, where nothing wakes), so the same file can refer to
// them; a copy of a built object already has its parts and keeps them.
// Otherwise the parts are built when the component wakes. Setting another
// model replaces the parts the previous one made.
//
// The names come from ModelLibrary::Shared(), whose directory is
// "assets/models" from the working folder unless the game (or a test) sets
// it next to the scene manager's asset root.
//
// Bad input: a scene naming a model that does not exist is a load error of
// the scene file (the loader lists the names there are); in code, an unknown
// or broken model logs its error once and builds nothing.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace ew {

struct ModelPart;

class Model : public Behaviour {
public:
    Model() { SkipFrameCalls(); }
    explicit Model(std::string name) : name_(std::move(name)) { SkipFrameCalls(); }

    const std::string& modelName() const { return name_; }
    // Names the model and builds its parts now when the component is on an object.
    void SetModel(std::string name);
    // True once the parts of the current name were made (or found missing).
    bool built() const { return !name_.empty() && builtName_ == name_; }

    void DescribeFields(FieldTable& fields) override;
    void Awake() override;

private:
    void Build();
    void RemoveParts();
    void MakePart(const ModelPart& part, Transform& parent);
    void SetModelFromList(int index);

    std::string name_;
    std::string builtName_;
    std::vector<std::string> builtParts_;  // names of the top parts made for builtName_
};

}  // namespace ew
