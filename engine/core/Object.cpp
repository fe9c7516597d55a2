/*
 * Gives each Object a registry slot on construction and takes it back on destruction, so a stored
 * id can be checked before its pointer is used. Freed slots are reused, and the generation tells
 * their successive occupants apart. The registry takes no lock.
 */
#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace ew {

namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Registry {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> free;
    std::size_t live = 0;

    ObjectId Add(Object* object) {
        std::uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back({});
        }
        slots[index].object = object;
        ++live;
        return {index, slots[index].generation};
    }

    void Remove(ObjectId id) {
        Slot& slot = slots[id.index];
        assert(slot.object && slot.generation == id.generation && "object removed twice");
        // If slot 3 is freed at generation 1, it moves to 2: the next object there gets {3, 2},
        // and an old {3, 1} no longer resolves.
        slot.object = nullptr;
        // Generation 0 is reserved for "no object".
        if (++slot.generation == 0) slot.generation = 1;
        free.push_back(id.index);
        --live;
    }
};

Registry& TheRegistry() {
    // Leaked on purpose: objects with static lifetime may unregister after
    // other statics are gone.
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

Object::Object() : id_(TheRegistry().Add(this)) {}

Object::Object(const Object& other) : id_(TheRegistry().Add(this)), name_(other.name_) {}

Object::~Object() {
    // Base destructors run last, so the id still resolves while derived destructors are running.
    TheRegistry().Remove(id_);
}

Object* Object::Resolve(ObjectId id) {
    if (id.IsNone()) return nullptr;
    const auto& slots = TheRegistry().slots;
    if (id.index >= slots.size()) return nullptr;
    const Slot& slot = slots[id.index];
    // A free slot yields null even on a matching generation, because Remove cleared its pointer.
    return slot.generation == id.generation ? slot.object : nullptr;
}

std::size_t Object::LiveCount() {
    return TheRegistry().live;
}

}  // namespace ew
