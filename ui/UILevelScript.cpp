/*
 * Compares the player's key count with a level button's requirement and sets the button's number
 * and look to match.
 */
#include "ui/UILevelScript.h"

#include <algorithm>
#include <string>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"

void UILevelScript::DescribeFields(ew::FieldTable& f) {
    f.Add("KeysNeed", KeysNeed);
    f.Add("Normal", Normal);
    f.Add("Blocked", Blocked);
    f.Add("KeyText", KeyText);
}

bool UILevelScript::CheckInteractable() {
    // The field itself is not changed. With a need of 6, five keys show Blocked and six show
    // Normal.
    const int32_t need = std::max<int32_t>(KeysNeed, 0);
    if (ew::Text* text = KeyText.get()) text->SetText(std::to_string(need));
    const bool enough = GameManager::AllKeysCount >= need;
    if (ew::GameObject* look = Normal.get()) look->SetActive(enough);
    if (ew::GameObject* look = Blocked.get()) look->SetActive(!enough);
    return enough;
}
