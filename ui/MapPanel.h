#pragma once
// MapPanel: one world's map, the panel a hub portal opens. It holds the
// world's 20 level buttons, each with its lock, finished mark and hardcore
// crown, the key icons of the world (worlds 1 to 3), the icons of the
// archive pages hidden in the world's levels, the labels of the normal and
// the hardcore mode, and (world 4) the way back to the hub.
//
//   object Map2 @map
//       component MapPanel
//           World 2
//           Levels [@b1, @b2, ...]          # 20, in level order
//           LevelLock [...] LevelCheck [...] LevelCrown [...]
//           Keys [...]  Archives [...]
//           NormalMode @normal  HardcoreMode @hard
//   ... a level button: OnClickTarget @map, OnClick "StartLevel7"
//
// Show(record) lays the map out from a progress record: which levels are
// open (level 1 of world 1 always, a world's level 1 once the previous
// world's level 20 is finished, any other level once the one before it is;
// world 4's levels also need their keys, see UILevelScript), the marks, the
// key and page icons, the mode labels, and the button a keyboard or pad
// starts on (selectedObject). The canvas shows and hides the panel.
//
// Its buttons call, by name: "StartLevel1" ... "StartLevel20" (the world's
// level, through the canvas), "SetHardMode" and "MapButton" (back to the
// hub). Bad input: missing lists or entries are skipped (a shorter list
// lays out the buttons it has); without a canvas the calls do nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ew {
class GameObject;
}
class NodesV1;

class MapPanel : public ew::Behaviour, public ew::AnimationEventTarget {
public:
    int32_t World = 1;
    std::vector<ew::Ref<ew::GameObject>> Levels;
    std::vector<ew::Ref<ew::GameObject>> LevelLock, LevelCheck, LevelCrown;
    std::vector<ew::Ref<ew::GameObject>> Keys;      // key j of this world (worlds 1 to 3)
    std::vector<ew::Ref<ew::GameObject>> Archives;  // the world's pages, in level order
    ew::Ref<ew::GameObject> NormalMode, HardcoreMode;
    ew::Ref<ew::GameObject> ReturnButton;
    // Sprites of found and not yet found keys and pages.
    std::string KeyNormal = "icon-key", KeyBlocked = "icon-key-blocked";
    std::string ArchiveNormal = "icon-scroll", ArchiveBlocked = "icon-scroll-blocked";

    // The object a keyboard or pad starts on (set by Show).
    ew::Ref<ew::GameObject> selectedObject;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;

    // Lays the map out from the record (GameManager::AllKeysCount must be
    // counted already: world 4 reads it).
    void Show(const NodesV1& record);
    // Whether level `level` (1 to 20) of this map is open in the record.
    bool LevelOpen(const NodesV1& record, int32_t level) const;
    // The record flag that archive icon `icon` of world `world` shows (the
    // pages hidden in that world's levels, in level order); null past the end.
    static const bool* ArchiveFlag(const NodesV1& record, int32_t world, std::size_t icon);

private:
    void SetLevel(std::size_t index, bool open, bool crown, bool finished);
};
