#pragma once
// Ref<T>: a weak handle to an Object of type T. It resolves through the
// object's id each time, so after the object is deleted it reads as absent
// (false, get() == nullptr) instead of dangling. Store Refs, not raw pointers,
// in anything that lives across frames (fields, routines).
//
//   ew::Ref<GameObject> target = FindWithTag(...);
//   if (target) target->SetActive(false);

#include <cassert>
#include <cstddef>
#include <functional>
#include <type_traits>

#include "engine/core/Object.h"

namespace ew {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? IdOf(object) : ObjectId{}) {}
    Ref(T& object) : id_(IdOf(&object)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : id_(other.Id()) {}

    static Ref FromId(ObjectId id) {
        Ref ref;
        ref.id_ = id;
        return ref;
    }

    T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const {
        T* object = get();
        assert(object && "Ref used after its object was destroyed");
        return object;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

private:
    static ObjectId IdOf(const T* object) { return static_cast<const Object*>(object)->Id(); }
    ObjectId id_;
};

// Ref to a more derived type, absent if the object is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.get()));
}

}  // namespace ew
