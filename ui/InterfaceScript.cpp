/*
 * Drives the level display: the plaques and labels, the amulet's colours and disc, the firefly
 * button, the countdown and the touch controls. Amulet changes follow one pattern: finish the
 * change under way, store the new one in a member, then play it in a routine, or apply its end
 * state at once when the display is inactive. The countdown routine follows GameManager's state,
 * while the touch controls mostly write GameManager's input flags. AmuletReset sets the picture
 * states that the later fades rely on, so it comes before them.
 */
#include "ui/InterfaceScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Redraw.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "ui/FireflyState.h"
#include "ui/HintFirefly.h"
#include "ui/UndoButton.h"

namespace {

const ew::Color kWhite = ew::Color::White();

// An index out of range gives null, and the helpers below accept null. That lets ColorIndex's -1
// and short picture lists pass through the fades without a check at each call.
ew::UiImage* At(const std::vector<ew::Ref<ew::UiImage>>& images, int index) {
    if (index < 0 || index >= static_cast<int>(images.size())) return nullptr;
    return images[static_cast<std::size_t>(index)].get();
}

// Changes the opacity only: a picture whose object is switched off stays unseen. Show and Hide
// below change the object's activity too.
void SetAlpha(ew::UiImage* image, float alpha) {
    if (image) image->color.a = alpha;
}

void Show(ew::UiImage* image, float alpha) {
    if (!image) return;
    image->gameObject().SetActive(true);
    image->color.a = alpha;
}

void Activate(ew::UiImage* image) {
    if (image) image->gameObject().SetActive(true);
}

void Hide(ew::UiImage* image) {
    if (!image) return;
    image->color.a = 0.0f;
    image->gameObject().SetActive(false);
}

// The inverse of ColorIndex for 0, 1 and 2; another index gives red.
ew::Color Pure(int index) {
    switch (index) {
        case 1:
            return ew::Color::Green();
        case 2:
            return ew::Color::Blue();
        default:
            return ew::Color::Red();
    }
}

// The lantern's next colour: right-hand red -> green -> blue -> red, the
// left-hand way red -> blue -> green -> red.
int NextIndex(int index, bool rightHand) {
    // Adding 2 is one step back without a negative remainder: from red, (0 + 2) % 3 gives 2, blue.
    return rightHand ? (index + 1) % 3 : (index + 2) % 3;
}

// "No firefly" (black) reads as white in the firefly fades.
ew::Color NoneAsWhite(const ew::Color& color) {
    return color == ew::Color::Black() ? kWhite : color;
}

}  // namespace

// --- Set-up ---

void InterfaceScript::DescribeFields(ew::FieldTable& f) {
    f.Add("MobileUI", MobileUI);
    f.Add("LevelNumPanel", LevelNumPanel);
    f.Add("CookiePanel", CookiePanel);
    f.Add("KeyPanel", KeyPanel);
    f.Add("TimePanel", TimePanel);
    f.Add("Amulet", Amulet);
    f.Add("Base", Base);
    f.Add("Hint", Hint);
    f.Add("Undo", Undo);
    f.Add("hintFirefly", hintFirefly);
    f.Add("CookiesCount", CookiesCount);
    f.Add("KeysCount", KeysCount);
    f.Add("LevelNum", LevelNum);
    f.Add("LevelTimeText", LevelTimeText);
    f.Add("BaseActiveColors", BaseActiveColors);
    f.Add("FireflyColors", FireflyColors);
    f.Add("NextColorsWithFirefly", NextColorsWithFirefly);
    f.Add("FireflyRedActiveColors", FireflyRedActiveColors);
    f.Add("FireflyGreenActiveColors", FireflyGreenActiveColors);
    f.Add("FireflyBlueActiveColors", FireflyBlueActiveColors);
    f.Add("LevelTime", LevelTime);
    f.Add("BestLevelTime", BestLevelTime);
}

// The calls the display's controls make (MobileControl's OnDown/OnUp/OnClick).
void InterfaceScript::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    t.Add("MobileButtonForwardDown", [this] { MobileButtonForwardDown(); });
    t.Add("MobileButtonBackwardDown", [this] { MobileButtonBackwardDown(); });
    t.Add("MobileButtonLeftDown", [this] { MobileButtonLeftDown(); });
    t.Add("MobileButtonRightDown", [this] { MobileButtonRightDown(); });
    t.Add("MobileButtonUp", [this] { MobileButtonUp(); });
    t.Add("MobileButton", [this] { MobileButton(); });
    t.Add("RotateLeftButton", [this] { RotateLeftButton(); });
    t.Add("RotateRightButton", [this] { RotateRightButton(); });
    t.Add("ChangeLightButton", [this] { ChangeLightButton(); });
    t.Add("UseButton", [this] { UseButton(); });
    t.Add("HintButton", [this] { HintButton(); });
    t.Add("MenuButton", [this] { MenuButton(); });
}

void InterfaceScript::Awake() {
    if (ew::GameObject* buttons = MobileUI.get()) buttons->SetActive(ew::Input::PlaysByTouch());
    AmuletReset();
}

void InterfaceScript::Update() {
    // A touch screen used on a desktop: the buttons come at the first touch
    // and stay.
    ew::GameObject* buttons = MobileUI.get();
    if (buttons && !buttons->activeSelf() && ew::Input::PlaysByTouch()) buttons->SetActive(true);
    // Polled each frame, so the button follows UndoButton::Available() without being told; the
    // comparison avoids switching the object when nothing changed.
    if (ew::GameObject* undo = Undo.get(); undo && undo->activeSelf() != UndoButton::Available())
        undo->SetActive(UndoButton::Available());
    _pickupPops.Update(*this);
}

// --- Colours ---

ew::Color InterfaceScript::NewColor(const ew::Color& a, const ew::Color& b, float alpha) {
    // Adds light channel by channel, so red and green give yellow. Sums are held at 1, and the
    // alpha is the caller's, not a sum.
    return {std::min(a.r + b.r, 1.0f), std::min(a.g + b.g, 1.0f), std::min(a.b + b.b, 1.0f), alpha};
}

// Dims a colour: a full channel becomes about 0.784, a channel at or below 0 becomes 0. The result
// is opaque whatever alpha came in.
ew::Color InterfaceScript::GenerateColor(const ew::Color& color) {
    constexpr float k = 0.78431374f;  // 200 / 255
    const auto part = [](float channel) { return channel > 0.0f ? channel * k : 0.0f; };
    return {part(color.r), part(color.g), part(color.b), 1.0f};
}

// Gives the slot used in the picture lists. Black, white and mixed colours give -1, which At turns
// into no picture.
int InterfaceScript::ColorIndex(const ew::Color& color) {
    if (color == ew::Color::Red()) return 0;
    if (color == ew::Color::Green()) return 1;
    if (color == ew::Color::Blue()) return 2;
    return -1;
}

// The firefly picks the list and the lantern the entry: a green firefly in a blue lantern is
// FireflyGreenActiveColors[2].
ew::UiImage* InterfaceScript::CombinationImage(int firefly, int lantern) const {
    // A firefly of the lantern's own colour adds nothing: no sum to show.
    if (firefly == lantern) return nullptr;
    switch (firefly) {
        case 0:
            return At(FireflyRedActiveColors, lantern);
        case 1:
            return At(FireflyGreenActiveColors, lantern);
        case 2:
            return At(FireflyBlueActiveColors, lantern);
        default:
            return nullptr;
    }
}

float InterfaceScript::discAngle() const {
    const ew::Transform* disc = Base.get();
    return disc ? disc->localEulerAngles().z : 0.0f;
}

// --- What the level flow shows and writes ---

void InterfaceScript::ShowPart(Part part, bool shown) {
    ew::GameObject* object = nullptr;
    switch (part) {
        case Part::KeyPanel:
            object = KeyPanel.get();
            break;
        case Part::LevelNumPanel:
            object = LevelNumPanel.get();
            break;
        case Part::CookiePanel:
            object = CookiePanel.get();
            break;
        case Part::TimePanel:
            object = TimePanel.get();
            break;
        case Part::Hint:
            object = Hint.get();
            break;
    }
    if (object) object->SetActive(shown);
    // Packing comes after the switch because it reads which plaques are active. The hint is not in
    // the row, so it moves nothing.
    if (part != Part::Hint) PackPlaques();
}

void InterfaceScript::PackPlaques() {
    // The plaques along the top line up from the first one's place, the
    // hidden ones leaving no gap: "1-1" then the countdown in a level
    // without cookies, the keys alone in the hub.
    ew::RectTransform* first = nullptr;
    float x = 0.0f;
    for (ew::GameObject* plaque : {LevelNumPanel.get(), KeyPanel.get(), CookiePanel.get(), TimePanel.get()}) {
        auto* rect = plaque ? plaque->GetComponent<ew::RectTransform>() : nullptr;
        if (!rect) continue;
        // The first plaque that exists anchors the row even while it is hidden. Its x is
        // remembered once, so repeated packing starts from the same place. With a start of 20 and
        // a shown first plaque 100 wide, the next shown one stands at 120 + PlaqueGap.
        if (!first) {
            first = rect;
            if (!_plaqueStart) _plaqueStart = rect->anchoredPosition.x;
            x = *_plaqueStart;
        }
        if (!plaque->activeSelf()) continue;
        rect->anchoredPosition.x = x;
        x += rect->sizeDelta.x + PlaqueGap;
    }
}

void InterfaceScript::SetLabel(Label label, const std::string& text) {
    ew::Text* target = nullptr;
    switch (label) {
        case Label::CookiesCount:
            target = CookiesCount.get();
            break;
        case Label::LevelNum:
            target = LevelNum.get();
            break;
        case Label::KeysCount:
            target = KeysCount.get();
            break;
    }
    if (target) target->SetText(text);
}

// Asks the whole hierarchy, so an amulet switched on inside a hidden display does not count as
// shown.
bool InterfaceScript::IsAmuletShown() const {
    const ew::GameObject* amulet = Amulet.get();
    return amulet && amulet->activeInHierarchy();
}

// --- The amulet ---

void InterfaceScript::AmuletReset() {
    // Running changes are stopped, not finished: everything they would set is written anew below,
    // and one left running would write its old opacities over the reset.
    for (ew::RoutineHandle* running : {&_changeColorRoutine, &_addOrbRoutine, &_fireflyColorsRoutine}) {
        if (IsRunning(*running)) StopRoutine(*running);
        *running = {};
    }
    Show(At(BaseActiveColors, 0), 1.0f);
    Hide(At(BaseActiveColors, 1));
    Hide(At(BaseActiveColors, 2));
    for (const auto& image : FireflyColors)
        Hide(image.get());
    if (ew::Transform* disc = Base.get()) disc->SetLocalRotation(ew::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    for (const auto* images : {&NextColorsWithFirefly, &FireflyRedActiveColors, &FireflyGreenActiveColors,
                               &FireflyBlueActiveColors}) {
        // These pictures stay switched on at opacity 0, because most of their fades use SetAlpha
        // alone and could not bring back a hidden object.
        for (const auto& image : *images)
            Show(image.get(), 0.0f);
    }
    _fireflyColor = ew::Color::Black();
    _activeColor = ew::Color::Red();
    if (ew::GameObject* amulet = Amulet.get()) amulet->SetActive(true);
}

void InterfaceScript::AmuletOff() {
    if (ew::GameObject* amulet = Amulet.get()) amulet->SetActive(false);
}

void InterfaceScript::AmuletChangeColor(bool amuletRotateRight, const ew::Color& oldColor) {
    // Both changes are completed before anything is read. The disc then stands at its exact end
    // angle, and a target taken from it carries no part of a half-done turn.
    FinishTurn();
    FinishAddOrb();
    // The hero tells the colour it left; a colour the amulet cannot show is
    // taken as the one it shows.
    int oldIndex = ColorIndex(oldColor);
    if (oldIndex < 0) oldIndex = std::max(ColorIndex(_activeColor), 0);

    _turn.oldIndex = oldIndex;
    _turn.newIndex = NextIndex(oldIndex, amuletRotateRight);
    // A third of a circle for each of the three colours: from red at 0 degrees, a right-hand turn
    // aims at 120 and green, a left-hand one at -120 and blue.
    _turn.target = discAngle() + (amuletRotateRight ? 120.0f : -120.0f);
    _activeColor = Pure(_turn.newIndex);
    // The new sector is switched on at opacity 0 even while a firefly is carried and the sector
    // stays clear; it is then ready to fade in when the firefly is dropped.
    Show(At(BaseActiveColors, _turn.newIndex), 0.0f);

    if (!isActiveAndEnabled()) {
        EndTurn(_turn);
        return;
    }
    _changeColorRoutine = StartRoutine(ChangeColor(amuletRotateRight, oldIndex));
}

ew::Routine InterfaceScript::ChangeColor(bool amuletRotateRight, int oldIndex) {
    // The routine works from its own copy; the member stays for FinishTurn, which has to complete
    // the same turn from outside.
    const Turn turn = _turn;
    const float step = amuletRotateRight ? AmuletTurnStep : -AmuletTurnStep;
    const ew::Quaternion stepTurn = ew::AngleAxis(step, ew::Vector3(0.0f, 0.0f, 1.0f));
    for (int i = 1; i <= AmuletTurnSteps; ++i) {
        co_await ew::WaitFixed{};
        if (ew::Transform* disc = Base.get()) disc->SetLocalRotation(disc->localRotation() * stepTurn);
        // The opacity is set from the step number, not added up, so it reaches exactly 1 on the
        // last step. The turn therefore lasts a fixed number of physics steps.
        const float in = static_cast<float>(i) / static_cast<float>(AmuletTurnSteps);
        const int firefly = ColorIndex(_fireflyColor);
        if (_fireflyColor == ew::Color::Black()) {
            SetAlpha(At(BaseActiveColors, oldIndex), 1.0f - in);
            SetAlpha(At(BaseActiveColors, turn.newIndex), in);
        } else {
            // The sums with the carried firefly; none where it matches the lantern.
            SetAlpha(CombinationImage(firefly, oldIndex), 1.0f - in);
            SetAlpha(CombinationImage(firefly, turn.newIndex), in);
        }
    }
    _changeColorRoutine = {};
    EndTurn(turn);
}

// The single end state of a turn, reached from the routine, from FinishTurn and from an inactive
// display. With a red firefly and a turn from green to blue, FireflyRedActiveColors[1] goes to 0
// and [2] to 1. Turning from red to green has no old sum, and null is skipped.
void InterfaceScript::EndTurn(const Turn& turn) {
    if (_fireflyColor == ew::Color::Black()) {
        SetAlpha(At(BaseActiveColors, turn.newIndex), 1.0f);
    } else {
        const int firefly = ColorIndex(_fireflyColor);
        SetAlpha(CombinationImage(firefly, turn.oldIndex), 0.0f);
        SetAlpha(CombinationImage(firefly, turn.newIndex), 1.0f);
    }
    // The lantern's old sector is switched off in both cases; with a firefly carried it was not
    // part of the fade.
    Hide(At(BaseActiveColors, turn.oldIndex));
    // The exact angle replaces the product of the small step rotations, so rounding does not build
    // up over many turns.
    if (ew::Transform* disc = Base.get()) disc->SetLocalEulerAngles(ew::Vector3(0.0f, 0.0f, turn.target));
}

// Jumps a running turn to its end. With no turn running it does nothing, since _turn may then
// describe one long past.
void InterfaceScript::FinishTurn() {
    if (!IsRunning(_changeColorRoutine)) return;
    StopRoutine(_changeColorRoutine);
    _changeColorRoutine = {};
    EndTurn(_turn);
}

// Serves taking, exchanging and dropping; black as the new colour means a drop. The turn is
// finished first because it chooses its pictures by _fireflyColor, which changes here.
void InterfaceScript::AmuletAddOrb(const ew::Color& newOrbColor) {
    FinishTurn();
    FinishAddOrb();
    const ew::Color oldColor = NoneAsWhite(_fireflyColor);
    _fireflyColor = newOrbColor;
    const ew::Color newColor = NoneAsWhite(newOrbColor);
    const bool differs = !(newColor == oldColor);

    OrbFade fade;
    fade.oldIndex = ColorIndex(oldColor);
    fade.newIndex = ColorIndex(newColor);
    fade.lantern = std::max(ColorIndex(_activeColor), 0);
    // Taking a green firefly with none carried sets only fadesNew, and the lantern's sector fades
    // out. Dropping it sets only fadesOld, and baseIn brings the sector back. White stands for no
    // firefly here and has no picture of its own to fade.
    fade.fadesOld = !(oldColor == kWhite) && differs;
    fade.fadesNew = !(newColor == kWhite) && differs;
    fade.baseIn = newColor == kWhite;
    _orbFade = fade;
    if (fade.fadesNew) {
        Show(At(FireflyColors, fade.newIndex), 0.0f);
        Show(CombinationImage(fade.newIndex, fade.lantern), 0.0f);
    }
    // Unlike Show, this keeps the sector's present opacity; the fade sets it.
    Activate(At(BaseActiveColors, fade.lantern));

    if (!isActiveAndEnabled()) {
        EndAddOrb(fade);
        return;
    }
    _addOrbRoutine = StartRoutine(AddOrb(newOrbColor));
}

// The colour argument is not read: what to fade was settled in _orbFade before the start.
ew::Routine InterfaceScript::AddOrb(ew::Color) {
    const OrbFade fade = _orbFade;
    float t = 0.0f;
    for (;;) {
        co_await ew::WaitFixed{};
        t += ew::Time::fixedDeltaTime();
        // The loop leaves before k could reach 1, and EndAddOrb applies the final 1 exactly,
        // however the physics step divides the fade time.
        if (t >= FireflyFadeTime) break;
        ApplyOrbFade(fade, t / FireflyFadeTime);
    }
    _addOrbRoutine = {};
    EndAddOrb(fade);
}

// k is the finished share of the fade, from 0 to 1. Opacities are set outright from it, so a call
// with 1 gives the end state from whatever point the fade had reached.
void InterfaceScript::ApplyOrbFade(const OrbFade& fade, float k) {
    if (fade.fadesOld) {
        SetAlpha(At(FireflyColors, fade.oldIndex), 1.0f - k);
        SetAlpha(CombinationImage(fade.oldIndex, fade.lantern), 1.0f - k);
    }
    if (fade.fadesNew) {
        SetAlpha(At(FireflyColors, fade.newIndex), k);
        SetAlpha(CombinationImage(fade.newIndex, fade.lantern), k);
    }
    // The lantern's own sector gives way to the sum while a firefly is carried.
    SetAlpha(At(BaseActiveColors, fade.lantern), fade.baseIn ? k : 1.0f - k);
}

void InterfaceScript::EndAddOrb(const OrbFade& fade) {
    ApplyOrbFade(fade, 1.0f);
    // Only the old firefly's picture is switched off. Its sum stays on at opacity 0, because a
    // later turn raises sums through SetAlpha alone.
    if (fade.fadesOld) Hide(At(FireflyColors, fade.oldIndex));
}

void InterfaceScript::FinishAddOrb() {
    if (!IsRunning(_addOrbRoutine)) return;
    StopRoutine(_addOrbRoutine);
    _addOrbRoutine = {};
    EndAddOrb(_orbFade);
}

void InterfaceScript::FireflyColorVisible(const ew::Color& fireflyColor, bool /*changeOrb*/) {
    const int index = ColorIndex(fireflyColor);
    // A colour without a slot is ignored before the stop below, so a fade already running goes on
    // undisturbed.
    if (index < 0) return;
    StopFireflyColors();
    if (!isActiveAndEnabled()) {
        SetAlpha(At(NextColorsWithFirefly, index), 1.0f);
        return;
    }
    _fireflyColorsRoutine = StartRoutine(FireflyColorsVisible(index));
}

// Fades in from nothing, whatever opacity the picture had, and sets the full 1 after the loop
// rather than relying on the last step.
ew::Routine InterfaceScript::FireflyColorsVisible(int index) {
    ew::UiImage* image = At(NextColorsWithFirefly, index);
    SetAlpha(image, 0.0f);
    float t = 0.0f;
    for (;;) {
        co_await ew::WaitFixed{};
        t += ew::Time::fixedDeltaTime();
        if (t >= FireflyFadeTime) break;
        SetAlpha(At(NextColorsWithFirefly, index), t / FireflyFadeTime);
    }
    SetAlpha(At(NextColorsWithFirefly, index), 1.0f);
    _fireflyColorsRoutine = {};
}

void InterfaceScript::FireflyColorInvisible() {
    StopFireflyColors();
    if (!isActiveAndEnabled()) {
        for (const auto& image : NextColorsWithFirefly)
            SetAlpha(image.get(), 0.0f);
        return;
    }
    _fireflyColorsRoutine = StartRoutine(FireflyColorsInvisible());
}

// Each step lowers one picture only. Its opacity stays above 0 while the loop runs, so the search
// finds the same one again next time. The pass after the loop clears the whole list.
ew::Routine InterfaceScript::FireflyColorsInvisible() {
    float remaining = FireflyFadeTime;
    for (;;) {
        co_await ew::WaitFixed{};
        remaining -= ew::Time::fixedDeltaTime();
        if (remaining <= 0.0f) break;
        // The colour that is shown: the first one above nothing.
        for (const auto& ref : NextColorsWithFirefly) {
            ew::UiImage* image = ref.get();
            if (image && image->color.a > 0.0f) {
                image->color.a = remaining / FireflyFadeTime;
                break;
            }
        }
    }
    for (const auto& image : NextColorsWithFirefly)
        SetAlpha(image.get(), 0.0f);
    _fireflyColorsRoutine = {};
}

// Stops without an end state, unlike FinishTurn and FinishAddOrb: the pictures keep the opacity
// they had reached.
void InterfaceScript::StopFireflyColors() {
    if (IsRunning(_fireflyColorsRoutine)) StopRoutine(_fireflyColorsRoutine);
    _fireflyColorsRoutine = {};
}

// --- The firefly action button ---

void InterfaceScript::FireflyHintEnable(int32_t state) {
    // The number is cast unchecked; HintEnable shows the "take" picture for a value it does not
    // know.
    if (HintFirefly* hint = hintFirefly.get()) hint->HintEnable(static_cast<FireflyState>(state));
}

void InterfaceScript::FireflyHintDisable() {
    if (HintFirefly* hint = hintFirefly.get()) hint->HintDisable();
}

void InterfaceScript::FireflyHintOff() {
    if (HintFirefly* hint = hintFirefly.get()) hint->HintOff();
}

// --- The hardcore countdown ---

std::string InterfaceScript::CountdownText(float remaining) {
    // NaN and infinity read as 00:00; converting either to an integer below would be undefined.
    if (!std::isfinite(remaining)) remaining = 0.0f;
    // Whole seconds, rounded up: half a second over the limit still reads 00:00.
    const double span = std::ceil(static_cast<double>(remaining));
    // 59.2 becomes 60 and reads 01:00, and 3600 reads 01:00:00. Past the limit, -1.5 rounds up to
    // -1 and reads -00:01. The sign begins at -1, the first value whose rounded seconds are below
    // zero, so "-00:00" cannot appear.
    const long long seconds = std::llabs(static_cast<long long>(span));
    const long long hours = seconds / 3600, minutes = seconds % 3600 / 60, rest = seconds % 60;
    const char* sign = remaining <= -1.0f ? "-" : "";
    char text[48];
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", sign, hours, minutes, rest);
    } else {
        std::snprintf(text, sizeof text, "%s%02lld:%02lld", sign, minutes, rest);
    }
    return text;
}

void InterfaceScript::SetTime() {
    // A hidden display leaves the clock untouched: neither the times nor a running count change.
    if (!gameObject().activeInHierarchy()) return;
    // The old count is stopped first; two routines would both add to LevelTime and the clock would
    // run double.
    TimeStop();
    LevelTime = 0.0f;
    const int32_t world = GameManager::ActiveWorld;
    // Outside worlds 1 to 4 no limit is asked for, and BestLevelTime keeps the value it had.
    if (world >= 1 && world <= 4)
        BestLevelTime = static_cast<float>(CanvasCalls::LevelTimeLimit(world, GameManager::ActiveLevel));
    ShowLevelTime();
    _levelTimeRoutine = StartRoutine(SetLevelTime());
}

// Stops the counting only; LevelTime keeps the time reached and the label its last text.
void InterfaceScript::TimeStop() {
    if (IsRunning(_levelTimeRoutine)) StopRoutine(_levelTimeRoutine);
    _levelTimeRoutine = {};
}

// Waits a frame before the first addition, so the frame of the start is not counted. The end of a
// level or a restart ends the routine for good, and only SetTime starts another.
ew::Routine InterfaceScript::SetLevelTime() {
    for (;;) {
        co_await ew::WaitFrame{};
        const States state = GameManager::GameState;
        if (state == States::EndLevel || state == States::Restart) break;
        // Paused, in a dialog or at the start: the clock stands still.
        if (state != States::Game) continue;
        LevelTime += ew::Time::deltaTime();
        ShowLevelTime();
    }
    _levelTimeRoutine = {};
}

void InterfaceScript::ShowLevelTime() {
    ew::Text* text = LevelTimeText.get();
    if (!text) return;
    // Past the limit (the minus shows) the countdown reads in red: the run
    // is lost, however it ends.
    if (!_timeColor) _timeColor = text->color;
    std::string shown = CountdownText(BestLevelTime - LevelTime);
    // The colour follows the sign in the text, so the two change together: with a limit of 60, a
    // time of 60.5 still reads 00:00 in the usual colour and 61 reads -00:01 in OverTimeColor.
    const ew::Color color = !shown.empty() && shown[0] == '-' ? OverTimeColor : *_timeColor;
    if (text->color != color) {
        text->color = color;
        ew::Redraw::Request();
    }
    // The text changes about once a second while this runs each frame, so the comparison spares
    // the label needless updates.
    if (shown != text->text()) text->SetText(std::move(shown));
}

// --- The on-screen buttons ---

void InterfaceScript::MobileButtonForwardDown() {
    // A press writes both axes, so the last button pressed replaces the direction before it and no
    // diagonal arises. The values stay until MobileButtonUp clears them.
    GameManager::MobileMoving = true;
    GameManager::MobileMoveV = 1;
    GameManager::MobileMoveH = 0;
}

void InterfaceScript::MobileButtonBackwardDown() {
    GameManager::MobileMoving = true;
    GameManager::MobileMoveV = -1;
    GameManager::MobileMoveH = 0;
}

void InterfaceScript::MobileButtonLeftDown() {
    GameManager::MobileMoving = true;
    GameManager::MobileMoveV = 0;
    GameManager::MobileMoveH = -1;
}

void InterfaceScript::MobileButtonRightDown() {
    GameManager::MobileMoving = true;
    GameManager::MobileMoveV = 0;
    GameManager::MobileMoveH = 1;
}

// One release serves all four directions: it stops the movement whichever button was let go.
void InterfaceScript::MobileButtonUp() {
    GameManager::MobileMoving = false;
    GameManager::MobileMoveV = 0;
    GameManager::MobileMoveH = 0;
}

// This and the four calls after it only raise a flag, so two taps before it is read count as one.
void InterfaceScript::MobileButton() {
    GameManager::MobileButton = true;
}

void InterfaceScript::RotateLeftButton() {
    GameManager::RotateLeft = true;
}

void InterfaceScript::RotateRightButton() {
    GameManager::RotateRight = true;
}

void InterfaceScript::ChangeLightButton() {
    GameManager::ChangeLight = true;
}

void InterfaceScript::UseButton() {
    GameManager::Use = true;
}

void InterfaceScript::HintButton() {
    // Only from play: the card returns to the state it was opened from, and
    // from the pause menu or another card there would be no way back.
    if (GameManager::GameState != States::Game) return;
    // Stored before the card opens, because the state to return to has to be read while the game
    // is still in play. The card is 1 where the world number is 0 or less, otherwise 0.
    GameManager::OldGameState = GameManager::GameState;
    CanvasCalls::SetTraining(GameManager::ActiveWorld <= 0 ? 1 : 0);
}

void InterfaceScript::MenuButton() {
    // As the Cancel key: from play and from a level's opening.
    const States state = GameManager::GameState;
    if (state != States::Game && state != States::GameStart) return;
    CanvasCalls::SetMenu();
}
