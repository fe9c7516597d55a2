#pragma once
// UILevelScript: a level button of world 4's map, which opens only once the
// player has found enough keys in worlds 1 to 3. It shows how many keys the
// level asks for and wears one of two looks: Normal (enough keys) or
// Blocked (a padlock and the count still to find).
//
//   object Level3 @l3
//       component UILevelScript
//           KeysNeed 6
//           Normal @l3Normal
//           Blocked @l3Blocked
//           KeyText @l3Keys
//
// CheckInteractable() writes KeysNeed into KeyText, switches the look and
// answers whether GameManager::AllKeysCount reaches KeysNeed (the map then
// also asks for the previous level). Bad input: a missing look or text is
// skipped; a negative KeysNeed reads as 0.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ew {
class GameObject;
class Text;
}  // namespace ew

class UILevelScript : public ew::Behaviour {
public:
    int32_t KeysNeed = 0;
    ew::Ref<ew::GameObject> Normal;
    ew::Ref<ew::GameObject> Blocked;
    ew::Ref<ew::Text> KeyText;

    void DescribeFields(ew::FieldTable& fields) override;
    // Enough keys found for this level (and its look set to say so).
    bool CheckInteractable();
};
