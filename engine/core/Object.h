#pragma once
// Object: the base of everything that game code refers to across frames
// (game objects and their components). Every object gets an ObjectId made of a
// slot index and a generation; the slot is freed when the object is deleted, so
// an id kept after that resolves to nothing. Ref<T> (Ref.h) is the weak handle
// built on it: it never dangles, it reads as absent.
//
// Main thread only.

#include <cstdint>
#include <string>

namespace ew {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object

    bool IsNone() const { return generation == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
public:
    Object();
    // A copy is a new object with its own id (used when cloning templates).
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return id_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // The live object behind an id, or nullptr once it is gone.
    static Object* Resolve(ObjectId id);
    // Number of live objects (for tests and leak checks).
    static std::size_t LiveCount();

private:
    ObjectId id_;
    std::string name_;
};

}  // namespace ew
