/*
 * Answers a component's queries through its owning object; of these, only world() works without an
 * owner, returning null.
 */
#include "engine/core/Component.h"

#include <cassert>

#include "engine/core/GameObject.h"

namespace ew {

// cloner_ also starts null in the copy, whose Clone returns nullptr until it is set.
Component::Component(const Component& other) : Object(other) {}

GameObject& Component::gameObject() const {
    assert(owner_ && "component used before it was added to an object");
    return *owner_;
}

Transform& Component::transform() const {
    return gameObject().transform();
}
World* Component::world() const {
    return owner_ ? owner_->world() : nullptr;
}
const std::string& Component::tag() const {
    return gameObject().tag();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject().CompareTag(tag);
}

}  // namespace ew
