#pragma once
// FinishCellScript: the goal of a level, and in the hub the portal into a
// world. It sits on an object with a trigger box above the cell; when the
// hero walks in, a level's finish cell ends the level (SetFinish) and a hub
// portal (AllWorlds) makes its world the active one and asks the canvas for
// that world's map.
//
//   place FinishCell 3 0 4                         # a level's goal
//   place FinishCellPortal -2 0 6 WorldNum=3       # the hub's door to world 3
//
// SetFinish() writes the level's result into SaveLoadScript::Nodes: the level
// as finished, its key and archive page when the hero picked them up in this
// attempt (the slots come from CollectibleTable), and the story step after
// 1-20. Then it opens the level-end panel, which saves the record, and tells
// the gallery which archive image was found. Nothing is ever cleared. Without
// a canvas (a level scene on its own) it only sets GameState to EndLevel.
// The dialog panel calls SetFinish() too, after the last talk of 2-20 and 3-20.
//
// The hero brings several boxes (body, legs, its trigger volume); they enter
// one after another, but only the first of them counts, so a level ends once
// and a portal opens its map once per visit.
//
// Bad input: a WorldNum outside 1-4 leaves ActiveWorld as it is; a level
// number outside 1-20 records no finished level (error in the log); a page
// picked up in a level without an archive slot records nothing and does not
// trouble the gallery (warning in the log).

#include <cstdint>

#include "engine/core/Behaviour.h"

class FinishCellScript : public ew::Behaviour {
public:
    // True for a hub portal, false for a level's finish cell.
    bool AllWorlds = false;
    // The portal's world, 1 to 4.
    int32_t WorldNum = 1;

    void DescribeFields(ew::FieldTable& fields) override;
    void OnTriggerEnter(ew::Collider& other) override;
    void OnTriggerExit(ew::Collider& other) override;

    // Records the level's result and ends the level.
    static void SetFinish();
    // The hub portal: world WorldNum becomes active and its map opens.
    void OpenWorld() const;

    // Whether a collider belongs to the hero (its own tag, or its body's).
    static bool IsHero(const ew::Collider& other);

private:
    int32_t _heroContacts = 0;
};
