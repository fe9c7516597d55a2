/*
 * Null-tolerant helpers for switching a part, sizing a frame and closing a panel; the one result a
 * caller has to test is that of Canvas.
 */
#include "ui/PanelControls.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "ui/PanelLayout.h"

namespace PanelControls {

void SetShown(const ew::Ref<ew::GameObject>& part, bool shown) {
    if (ew::GameObject* o = part.get()) o->SetActive(shown);
}

GameCanvas* Canvas() {
    return GameManager::CanvasGame.get();
}

void FitFrame(const ew::Ref<ew::GameObject>& frame, float top, float spacing, float bottom) {
    ew::GameObject* panel = frame.get();
    if (!panel) return;
    // Stack's result already includes top, so just the bottom margin is added: top 30, two parts
    // 50 high, spacing 12 and bottom 38 make 180.
    const float height = PanelLayout::Stack(*panel, top, spacing) + bottom;
    if (auto* rect = panel->GetComponent<ew::RectTransform>()) rect->sizeDelta.y = height;
}

void Close(ew::Behaviour& panel) {
    if (ew::EventSystem* events = ew::EventSystem::current()) {
        ew::GameObject* selected = events->currentSelectedGameObject();
        // A selection outside this panel is left alone.
        if (selected && selected->transform().IsChildOf(panel.transform()))
            events->SetSelectedGameObject(nullptr);
    }
    panel.gameObject().SetActive(false);
}

}  // namespace PanelControls
