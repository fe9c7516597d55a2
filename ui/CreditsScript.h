#pragma once
// CreditsScript: the credits (ui/CreditsPanel.prefab, a panel of the canvas):
// a block of text that climbs up the screen after the closing film (and from
// the main menu's credits button), names the people, the free software, the
// fonts and the soundfont the game is made with, then stays 15 seconds and
// the panel hides. Escape, "CancelJS" or a pad's B close it at once.
//
//   credits->StartText();   // GameCanvas::Credits() does it
//
// The scroll: the block starts at 0 and climbs H x 1.4 / 768 points per
// physics step up to H - 50 H / 768, H being the screen's height in pixels
// (the canvas's units follow the screen, so the climb looks the same on
// every screen).
//
// Bad input: without a text block the panel only waits and hides.

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace ew {
class GameObject;
}

class CreditsScript : public ew::Behaviour, public ew::AnimationEventTarget {
public:
    ew::Ref<ew::GameObject> textPanel;
    float posY = 0.0f;
    // How long the end of the text stays, seconds.
    static constexpr float kHoldSeconds = 15.0f;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;
    void Update() override;

    void StartText();
    void Close();
    bool scrolling() const { return _routine && IsRunning(_routine); }
    // Where the climb ends for a screen `height` pixels high.
    static float EndPosition(float height) { return height - 50.0f * height / 768.0f; }
    static float StepPerTick(float height) { return height * 1.4f / 768.0f; }

private:
    ew::Routine ScrollText();
    float ScreenHeight() const;
    ew::RoutineHandle _routine;
};
