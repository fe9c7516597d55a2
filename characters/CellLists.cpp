/*
 * Flattens a list of objects into board cells, descending through nested groups and replacing
 * whatever the output list held.
 */
#include "characters/CellLists.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace {

void Add(const ew::GameObject& object, std::vector<CellCoord>& cells) {
    const auto& children = object.transform().children();
    // An object with neither collider nor children still counts as a cell, at its own position.
    if (!object.GetComponent<ew::Collider>() && !children.empty()) {
        for (const ew::Transform* child : children)
            Add(child->gameObject(), cells);
        return;
    }
    cells.push_back(TruncatedCell(object.transform().position()));
}

}  // namespace

void CellsOf(const std::vector<ew::Ref<ew::GameObject>>& objects, std::vector<CellCoord>& cells) {
    cells.clear();
    for (const ew::Ref<ew::GameObject>& o : objects) {
        if (o) Add(*o, cells);
    }
}
