#pragma once
// Component: a part of a GameObject (its Transform, a collider, a game
// behaviour). A component belongs to exactly one object for its whole life and
// is deleted with it. Components that take part in the frame loop derive from
// Behaviour; plain components (Transform) only hold data.
//
// Copying: GameObject::AddComponent<T> records how to copy a T, so templates
// (prefabs) can be instantiated. A copy is a fresh object with its own id and
// no owner.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace ew {

class GameObject;
class Transform;
class World;
class FieldTable;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override = default;

    GameObject& gameObject() const;
    Transform& transform() const;
    World* world() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;

    // The values that scene files and templates set on this component, by
    // name (see FieldTable.h). Components without scene values add nothing.
    virtual void DescribeFields(FieldTable& /*fields*/) {}

    using Cloner = std::unique_ptr<Component> (*)(const Component&);
    // A copy of this component (not attached), or nullptr if it cannot be copied.
    std::unique_ptr<Component> Clone() const { return cloner_ ? cloner_(*this) : nullptr; }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    Cloner cloner_ = nullptr;
};

}  // namespace ew
