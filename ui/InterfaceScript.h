#pragma once
// InterfaceScript: the display over a level and over the hub. It shows
//   - the amulet: a disc (Base) that turns a third of a circle at each
//     change of the lantern's colour, with a lit sector for the lantern's own
//     colour (BaseActiveColors: red, green, blue), the carried firefly's
//     colour (FireflyColors), the colour a firefly in reach would add
//     (NextColorsWithFirefly) and the sum of lantern and firefly
//     (Firefly<Red|Green|Blue>ActiveColors, indexed by the lantern's colour;
//     a firefly of the lantern's own colour adds nothing, so that pair shows
//     no sum picture);
//   - the level number, the cookie and key counters and, in hardcore mode,
//     the countdown against the level's time limit; a "+1" rises into the
//     cookie counter when a cookie is taken, and beside the plaques for a
//     key or a page (PickupPops);
//   - the hint button (the level's training card) and the menu button;
//   - on phones, the on-screen buttons (MobileUI): four arrows, two camera
//     turns, the amulet as the lantern button and the firefly action
//     (hintFirefly). They raise the same GameManager requests the keyboard
//     does, so a phone plays everything a keyboard can.
//
// The canvas owns it (GameCanvas::Interface, made from this layout by
// GameCanvas.prefab), reaches it as its LevelDisplay, and forwards the
// hero's calls:
//
//   display.AmuletReset();                              // a level starts: red, no firefly
//   display.AmuletChangeColor(true, ew::Color::Red());  // the lantern went red -> green
//   display.AmuletAddOrb(ew::Color::Green());           // a green firefly is carried
//   display.SetTime();                                  // hardcore: count down from the limit
//
// Every amulet routine advances once per physics step; a new turn or a new
// firefly first completes a turn or firefly fade still running, so the disc
// always ends on a third and each fade ends on the pictures it began with.
// The on-screen buttons appear at creation on a device whose main pointer
// is a finger (ew::Input::TouchScreen) and otherwise at the first touch of
// the screen (ew::Input::TouchSeen): a desktop shows only the counters, the
// amulet and the hint and menu buttons.
//
// Bad input: any missing image or text in the layout is skipped (an amulet
// without sectors still turns its disc); a colour that is not pure red,
// green or blue has no picture and changes nothing; routines asked of a
// hidden display take their end state at once.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/LevelDisplay.h"
#include "ui/PickupPops.h"

namespace ew {
class GameObject;
class Text;
class Transform;
class UiImage;
}  // namespace ew
class HintFirefly;

class InterfaceScript : public ew::Behaviour, public ew::AnimationEventTarget, public LevelDisplay {
public:
    // A turn of the amulet: this many physics steps of this many degrees.
    static constexpr int AmuletTurnSteps = 12;
    static constexpr float AmuletTurnStep = 10.0f;
    // The firefly pictures fade in and out in this many seconds.
    static constexpr float FireflyFadeTime = 0.3f;

    // --- Scene values ---
    ew::Ref<ew::GameObject> MobileUI;
    ew::Ref<ew::GameObject> LevelNumPanel, CookiePanel, KeyPanel, TimePanel;
    ew::Ref<ew::GameObject> Amulet;
    ew::Ref<ew::Transform> Base;
    ew::Ref<ew::GameObject> Hint;
    ew::Ref<HintFirefly> hintFirefly;
    // The undo button (an UndoButton on it), shown where undo is available.
    ew::Ref<ew::GameObject> Undo;
    ew::Ref<ew::Text> CookiesCount, KeysCount, LevelNum, LevelTimeText;
    std::vector<ew::Ref<ew::UiImage>> BaseActiveColors;
    std::vector<ew::Ref<ew::UiImage>> FireflyColors;
    std::vector<ew::Ref<ew::UiImage>> NextColorsWithFirefly;
    std::vector<ew::Ref<ew::UiImage>> FireflyRedActiveColors;
    std::vector<ew::Ref<ew::UiImage>> FireflyGreenActiveColors;
    std::vector<ew::Ref<ew::UiImage>> FireflyBlueActiveColors;

    // Hardcore mode: seconds played in this level, and the level's limit.
    float LevelTime = 0.0f;
    float BestLevelTime = 0.0f;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;
    void Awake() override;
    void Update() override;

    // --- The amulet ---
    void AmuletReset() override;
    void AmuletOff() override;
    void AmuletChangeColor(bool amuletRotateRight, const ew::Color& oldColor) override;
    void AmuletAddOrb(const ew::Color& newOrbColor) override;
    // `changeOrb` (true right after an exchange) changes nothing here.
    void FireflyColorVisible(const ew::Color& fireflyColor, bool changeOrb) override;
    void FireflyColorInvisible() override;
    bool IsAmuletShown() const override;

    // --- The firefly action button (forwarded to hintFirefly) ---
    void FireflyHintEnable(int32_t state) override;
    void FireflyHintDisable() override;
    void FireflyHintOff() override;

    // --- The hardcore countdown ---
    void SetTime() override;
    void TimeStop() override;
    bool timeRunning() const { return IsRunning(_levelTimeRoutine); }
    float LevelTimeSeconds() const override { return LevelTime; }
    // The countdown's text for the seconds left (negative: over the limit):
    // "mm:ss" or "hh:mm:ss" of the whole seconds rounded up, with "-" once a
    // whole second is over.
    static std::string CountdownText(float remaining);

    // --- What the level flow shows and writes (the canvas's LevelDisplay) ---
    // A part missing from the layout is skipped. The plaques along the top
    // (level number, keys, cookies, countdown) close up over hidden ones,
    // PlaqueGap units apart, from where the first one stands in the layout.
    static constexpr float PlaqueGap = 12.0f;
    // The countdown's colour once the limit is past.
    static inline const ew::Color OverTimeColor = ew::Color(0.72f, 0.16f, 0.1f, 1.0f);
    void ShowPart(Part part, bool shown) override;
    void SetLabel(Label label, const std::string& text) override;

    // --- Colour operations ---
    // Per channel min(a + b, 1) for red, green and blue; the given alpha.
    static ew::Color NewColor(const ew::Color& a, const ew::Color& b, float alpha);
    // Each positive channel times 200/255, the others 0; alpha 1.
    static ew::Color GenerateColor(const ew::Color& color);
    // 0, 1, 2 for pure red, green, blue; -1 for anything else.
    static int ColorIndex(const ew::Color& color);

    // --- The on-screen buttons ---
    void MobileButtonForwardDown();
    void MobileButtonBackwardDown();
    void MobileButtonLeftDown();
    void MobileButtonRightDown();
    void MobileButtonUp();
    void MobileButton();
    void RotateLeftButton();
    void RotateRightButton();
    void ChangeLightButton();
    void UseButton();
    void HintButton();
    void MenuButton();

    // --- Read-outs ---
    const ew::Color& activeColor() const { return _activeColor; }
    const ew::Color& fireflyColor() const { return _fireflyColor; }
    bool turning() const { return IsRunning(_changeColorRoutine); }
    bool addingOrb() const { return IsRunning(_addOrbRoutine); }
    // The "+1" that rises when a cookie, key or page is taken.
    const PickupPops& pickupPops() const { return _pickupPops; }
    // The disc's turn about its face, degrees in [0, 360).
    float discAngle() const;
    // The sum picture of a firefly colour with a lantern colour (indices 0..2),
    // or nullptr (equal colours, or none in the layout).
    ew::UiImage* CombinationImage(int firefly, int lantern) const;

private:
    ew::Routine ChangeColor(bool amuletRotateRight, int oldIndex);
    ew::Routine AddOrb(ew::Color newOrbColor);
    ew::Routine FireflyColorsVisible(int index);
    ew::Routine FireflyColorsInvisible();
    ew::Routine SetLevelTime();

    // A turn or a firefly fade that is still running jumps to its end.
    void FinishTurn();
    void FinishAddOrb();
    void StopFireflyColors();
    void ShowLevelTime();
    void PackPlaques();

    // The state a turn ends in, and the one a firefly fade ends in.
    struct Turn {
        int oldIndex = 0, newIndex = 0;
        float target = 0.0f;
    };
    struct OrbFade {
        int oldIndex = -1, newIndex = -1, lantern = 0;
        bool fadesOld = false, fadesNew = false, baseIn = false;
    };
    void EndTurn(const Turn& turn);
    void EndAddOrb(const OrbFade& fade);
    void ApplyOrbFade(const OrbFade& fade, float k);

    ew::Color _fireflyColor = ew::Color::Black();
    ew::Color _activeColor = ew::Color::Red();
    ew::RoutineHandle _levelTimeRoutine;
    ew::RoutineHandle _changeColorRoutine;
    ew::RoutineHandle _addOrbRoutine;
    ew::RoutineHandle _fireflyColorsRoutine;
    Turn _turn;
    OrbFade _orbFade;
    std::optional<float> _plaqueStart;
    std::optional<ew::Color> _timeColor;
    PickupPops _pickupPops;
};
