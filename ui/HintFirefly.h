#pragma once
// HintFirefly: the firefly action button of the level display. It shows
// while the hero can take, drop or exchange a firefly, and its picture says
// which of the three a press will do; pressing it asks the hero to act
// (InterfaceScript::UseButton, wired in the display's layout).
//
//   hint.HintEnable(FireflyState::Add);   // a firefly came in reach: fade in, "take"
//   hint.HintDisable();                   // out of reach: fade out, then hide
//   hint.HintOff();                       // a level starts: gone at once
//
// The fades take CoroutineTime (0.2 s), one physics step at a time, and each
// starts from the picture's current opacity, so a fade-out interrupted by a
// new HintEnable turns back where it is instead of flashing. Keyboard and
// Gamepad are the key and pad hint groups; they are hidden at creation and
// stay hidden (the desktop's keys are told by the hint panel).
//
// Bad input: without a picture (FireflyButtonImageMob) the object is still
// shown and hidden, and nothing fades; a sprite name the atlas lacks is
// reported once by the image.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "ui/FireflyState.h"

namespace ew {
class CanvasGroup;
class UiImage;
}  // namespace ew
class Localize;

class HintFirefly : public ew::Behaviour {
public:
    static constexpr float CoroutineTime = 0.2f;

    ew::Ref<ew::CanvasGroup> Keyboard;
    ew::Ref<ew::CanvasGroup> Gamepad;
    ew::Ref<Localize> KeyboardText;
    ew::Ref<Localize> GamepadText;
    ew::Ref<ew::UiImage> FireflyButtonImageMob;
    // The button's three pictures (sprite names of the interface atlas).
    std::string FireflyTake = "firefly-take";
    std::string FireflyDrop = "firefly-drop";
    std::string FireflyChange = "firefly-change";

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;

    void HintEnable(FireflyState state);
    void HintDisable();
    void HintOff();

    bool hintVisible() const { return _hintVisible; }
    bool fading() const { return IsRunning(GamepadCoroutine); }
    // The picture's opacity now (0 without a picture).
    float opacity() const;

private:
    ew::Routine FadeIn();
    ew::Routine FadeOut();
    void StopFade();
    void SetOpacity(float alpha);

    bool _hintVisible = false;
    ew::RoutineHandle GamepadCoroutine;
};
