#pragma once
// ComponentRegistry: the component types that scene, level and prefab files
// may name, each with a factory that adds one to an object. The engine
// registers its own types (RegisterEngineComponents in EngineComponents.h);
// the game registers its types at start-up, before the first scene loads:
//
//   registry.Register<GridScript>("GridScript");
//
// Registration is explicit and by hand, so the set of types a build knows is
// plain to read. The game also names here what the level format adds under
// every board (SetBelowBoard: its death volume, see SceneLoader). A name registered twice keeps its first
// type and logs an error. Looking up an unknown name gives nullptr; the scene loader turns that into a
// "file:line: unknown component type" error.

#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace ew {

class ComponentRegistry {
public:
    using Factory = Component& (*)(GameObject&);

    struct Entry {
        std::string name;
        std::type_index type;
        Factory factory;
    };

    template <class T>
    bool Register(std::string_view name) {
        return Register(name, typeid(T),
                        [](GameObject& object) -> Component& { return object.AddComponent<T>(); });
    }
    bool Register(std::string_view name, const std::type_info& type, Factory factory);

    const Entry* Find(std::string_view name) const;
    // The first component on `object` whose type is exactly the named one.
    // The object's component of exactly that type; `ordinal` picks the second,
    // third, ... when it has several.
    Component* FindOn(const GameObject& object, const Entry& entry, int ordinal = 0) const;
    // The registered name of a component's type, or "" when it has none.
    std::string_view NameOf(const Component& component) const;
    std::vector<std::string> Names() const;
    std::size_t size() const { return entries_.size(); }

    // One object from `prefab` that every level file gets under its board,
    // reaching `margin` cells beyond the outermost solid box on each side,
    // its top `gap` below the lowest one, `thickness` deep; a level that
    // already holds an object tagged `tag` keeps its own instead.
    struct BelowBoard {
        std::string prefab;
        std::string tag;
        float margin = 3.0f;
        float gap = 2.0f;
        float thickness = 1.0f;
    };
    void SetBelowBoard(BelowBoard below) { belowBoard_ = std::move(below); }
    // nullptr when the game asked for nothing under its boards.
    const BelowBoard* belowBoard() const { return belowBoard_.prefab.empty() ? nullptr : &belowBoard_; }

private:
    std::vector<Entry> entries_;
    BelowBoard belowBoard_;
};

}  // namespace ew
