/*
 * Keeps name, type and factory entries in registration order and answers lookups by linear scan.
 * Register refuses empty and repeated names, so Find has at most one match, whose entry FindOn
 * then uses to search an object.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/core/Log.h"

namespace ew {

bool ComponentRegistry::Register(std::string_view name, const std::type_info& type, Factory factory) {
    if (name.empty() || !factory) {
        Log::Error("ComponentRegistry: a component type needs a name and a factory");
        return false;
    }
    if (Find(name)) {
        Log::Error("ComponentRegistry: component type '", name, "' is already registered; kept the first");
        return false;
    }
    // This may reallocate the vector, so an Entry pointer from Find or a view from NameOf must not
    // be held across it.
    entries_.push_back(Entry{std::string(name), std::type_index(type), factory});
    return true;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const {
    for (const Entry& entry : entries_) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

Component* ComponentRegistry::FindOn(const GameObject& object, const Entry& entry, int ordinal) const {
    for (const auto& component : object.components()) {
        const Component& candidate = *component;
        // The ordinal drops only on a type match: starting at 1, the first match leaves 0 and the
        // second is returned.
        if (std::type_index(typeid(candidate)) == entry.type && ordinal-- == 0) return component.get();
    }
    return nullptr;
}

std::string_view ComponentRegistry::NameOf(const Component& component) const {
    const std::type_index type(typeid(component));
    for (const Entry& entry : entries_) {
        // Only names are kept unique, so a type registered under two names reports the earlier
        // one.
        if (entry.type == type) return entry.name;
    }
    return {};
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const Entry& entry : entries_)
        names.push_back(entry.name);
    return names;
}

}  // namespace ew
