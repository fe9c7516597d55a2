#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace ew {

GameObject::GameObject(World* world, std::string name) : world_(world) {
    SetName(std::move(name));
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    transform_->owner_ = this;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Components go last-added first; the Transform (the first) goes last, so
    // every component can still reach it while it is torn down.
    while (!components_.empty())
        components_.pop_back();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (world_) world_->OnObjectActivationChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component, Component::Cloner cloner) {
    component->owner_ = this;
    component->cloner_ = cloner;
    Component& added = *component;
    components_.push_back(std::move(component));
    if (world_) world_->OnComponentAdded(*this, added);
}

void GameObject::OnParentChanged() {
    if (world_) world_->OnParentChanged(*this);
}

}  // namespace ew
