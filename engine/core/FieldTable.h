#pragma once
// FieldTable: the values of a component that scene files and templates set,
// listed by the component itself:
//
//   void DescribeFields(ew::FieldTable& f) override {
//       f.Add("MaxSpeed", MaxSpeed);
//       f.Add("Partner", Partner);          // an ew::Ref<TeleportCube>
//   }
//
// Entries point into that one component instance. The scene loader fills them
// by name; Instantiate uses the reference entries to point copies of a
// template at the copies of the objects they referred to.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace ew {

class GameObject;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Rgba,
    Enum,
    Ref,
    RefList,
    IntList,
    FloatList,
    StringList
};

struct FieldEntry {
    std::string name;
    FieldKind kind = FieldKind::Int;
    void* target = nullptr;  // the member, of the type the kind names
    // Enums: names of the values, in order, and how to read and write the member.
    std::vector<std::pair<std::string, int>> enumValues;
    int (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, int) = nullptr;
    // References: how to read and write the id inside a Ref<T> (or one element of
    // a std::vector<Ref<T>>), and how to find a T on a GameObject (the object
    // itself when T is GameObject); nullptr when it has none.
    ObjectId (*getRef)(const void*) = nullptr;
    void (*setRef)(void*, ObjectId) = nullptr;
    Object* (*pickFrom)(GameObject&) = nullptr;
    bool (*accepts)(Object*) = nullptr;
    std::size_t (*listSize)(const void*) = nullptr;
    void* (*listElement)(void*, std::size_t) = nullptr;
    void (*listResize)(void*, std::size_t) = nullptr;
    const char* typeName = "";
};

class FieldTable {
public:
    void Add(std::string_view name, bool& member) { Plain(name, FieldKind::Bool, &member); }
    void Add(std::string_view name, int& member) { Plain(name, FieldKind::Int, &member); }
    void Add(std::string_view name, float& member) { Plain(name, FieldKind::Float, &member); }
    void Add(std::string_view name, std::string& member) { Plain(name, FieldKind::String, &member); }
    void Add(std::string_view name, Vector2& member) { Plain(name, FieldKind::Vec2, &member); }
    void Add(std::string_view name, Vector3& member) { Plain(name, FieldKind::Vec3, &member); }
    void Add(std::string_view name, Color& member) { Plain(name, FieldKind::Rgba, &member); }
    void Add(std::string_view name, std::vector<int>& member) { Plain(name, FieldKind::IntList, &member); }
    void Add(std::string_view name, std::vector<float>& member) {
        Plain(name, FieldKind::FloatList, &member);
    }
    void Add(std::string_view name, std::vector<std::string>& member) {
        Plain(name, FieldKind::StringList, &member);
    }

    template <class E>
    requires std::is_enum_v<E>
    void Add(std::string_view name, E& member, std::vector<std::pair<std::string, E>> values) {
        FieldEntry& e = Plain(name, FieldKind::Enum, &member);
        for (auto& [valueName, value] : values)
            e.enumValues.emplace_back(valueName, static_cast<int>(value));
        e.getEnum = [](const void* p) { return static_cast<int>(*static_cast<const E*>(p)); };
        e.setEnum = [](void* p, int v) { *static_cast<E*>(p) = static_cast<E>(v); };
    }

    template <class T>
    void Add(std::string_view name, Ref<T>& member) {
        FieldEntry& e = Plain(name, FieldKind::Ref, &member);
        SetRefOps<T>(e);
    }

    template <class T>
    void Add(std::string_view name, std::vector<Ref<T>>& member) {
        FieldEntry& e = Plain(name, FieldKind::RefList, &member);
        SetRefOps<T>(e);
        e.listSize = [](const void* p) { return static_cast<const std::vector<Ref<T>>*>(p)->size(); };
        e.listElement = [](void* p, std::size_t i) -> void* {
            return &(*static_cast<std::vector<Ref<T>>*>(p))[i];
        };
        e.listResize = [](void* p, std::size_t n) { static_cast<std::vector<Ref<T>>*>(p)->resize(n); };
    }

    const std::vector<FieldEntry>& entries() const { return entries_; }
    std::vector<FieldEntry>& entries() { return entries_; }
    const FieldEntry* Find(std::string_view name) const;

private:
    FieldEntry& Plain(std::string_view name, FieldKind kind, void* target) {
        FieldEntry& entry = entries_.emplace_back();
        entry.name = std::string(name);
        entry.kind = kind;
        entry.target = target;
        return entry;
    }

    template <class T>
    static void SetRefOps(FieldEntry& e);

    std::vector<FieldEntry> entries_;
};

}  // namespace ew

#include "engine/core/GameObject.h"

namespace ew {

template <class T>
void FieldTable::SetRefOps(FieldEntry& e) {
    e.getRef = [](const void* p) { return static_cast<const Ref<T>*>(p)->Id(); };
    e.setRef = [](void* p, ObjectId id) { *static_cast<Ref<T>*>(p) = Ref<T>::FromId(id); };
    e.accepts = [](Object* o) { return dynamic_cast<T*>(o) != nullptr; };
    if constexpr (std::is_same_v<T, GameObject>) {
        e.pickFrom = [](GameObject& g) -> Object* { return &g; };
        e.typeName = "GameObject";
    } else if constexpr (std::is_same_v<T, Transform>) {
        e.pickFrom = [](GameObject& g) -> Object* { return &g.transform(); };
        e.typeName = "Transform";
    } else {
        e.pickFrom = [](GameObject& g) -> Object* { return g.GetComponent<T>(); };
        e.typeName = "component";
    }
}

inline const FieldEntry* FieldTable::Find(std::string_view name) const {
    for (const auto& e : entries_) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

}  // namespace ew
