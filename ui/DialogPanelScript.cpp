#include "ui/DialogPanelScript.h"

#include <algorithm>
#include <array>
#include <set>

#include "board/FinishCellScript.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/CanvasCalls.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "localization/LanguageCodes.h"
#include "localization/Localize.h"
#include "progress/SaveLoadScript.h"
#include "ui/DialogFaces.h"
#include "ui/DialogLines.h"

namespace {

// _neutralSprites in the header is sized with a plain 5 and indexed by speaker number. A new
// speaker needs that array, Portrait and the scene fields extended together.
static_assert(DialogLines::SPEAKER_COUNT == 5, "one neutral sprite per speaker");

bool InHub() {
    return GameManager::ActiveWorld <= 0;
}

// The level whose part 2 ends it: level 20 of worlds 2 and 3 (the fox
// caught, the angler caged).
bool FinishesLevel(int32_t part) {
    const int32_t world = GameManager::ActiveWorld;
    return (world == 2 || world == 3) && GameManager::ActiveLevel == 20 && part == 2;
}

void ShowDisplay() {
    if (InHub()) {
        CanvasCalls::SetInterfaceVisibleAllWorlds();
    } else {
        CanvasCalls::SetInterfaceVisible();
    }
}

}  // namespace

void DialogPanelScript::DescribeFields(ew::FieldTable& f) {
    f.Add("_dialogText", _dialogText);
    f.Add("_raccoonImage", _raccoonImage);
    f.Add("_snailImage", _snailImage);
    f.Add("_foxImage", _foxImage);
    f.Add("_anglerImage", _anglerImage);
    f.Add("_keeperImage", _keeperImage);
    f.Add("_speakerPlate", _speakerPlate);
    f.Add("_speakerName", _speakerName);
    f.Add("_nextButton", _nextButton);
    f.Add("KeyboardButtonF", KeyboardButtonF);
    f.Add("KeyboardButtonEsc", KeyboardButtonEsc);
    f.Add("GamepadButtonA", GamepadButtonA);
    f.Add("GamepadButtonB", GamepadButtonB);
}

void DialogPanelScript::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    // The panel's buttons call these by name (OnClick in the prefab).
    t.Add("NextButton", [this] { NextButton(); });
    t.Add("SkipButton", [this] { SkipButton(); });
}

void DialogPanelScript::Awake() {
    // The portraits come in an atlas of their own, loaded once for the game
    // (after the interface's own, which the first look-up loads).
    ew::SpriteLibrary& sprites = ew::SpriteLibrary::Shared();
    // One portrait stands for the whole atlas: if it is found, the atlas is already loaded and is
    // not loaded again.
    if (!sprites.Find("portrait-raccoon")) sprites.LoadAtlas(PortraitAtlas);
}

void DialogPanelScript::OnEnable() {
    // The line's face: Korean, Chinese and Japanese have their own (the
    // fonts are cut per language), every other language the Latin one.
    ew::Text* text = _dialogText.get();
    if (!text) return;
    // Used only when there is no canvas to ask. The Latin face is taken by its index, FONT_LATIN,
    // so the order of this list matters.
    static const std::vector<std::string> kDefaultFonts = {"Korean", "Rounded", "CJK", "Japanese"};
    const GameCanvas* canvas = GameManager::CanvasGame.get();
    const std::vector<std::string>& fonts = canvas ? canvas->Fonts : kDefaultFonts;
    const std::string* face = Localize::LanguageFace(GameManager::Language, fonts);
    // A null face means the language has none of its own. The size check covers a canvas whose
    // font list is too short, and the text then keeps the font it had.
    if (!face && GameCanvas::FONT_LATIN < fonts.size()) face = &fonts[GameCanvas::FONT_LATIN];
    if (face) text->SetFont(*face);
}

void DialogPanelScript::Update() {
    if (!_running) return;
    if (ew::Input::GetButtonDown(GameCanvas::Cancel) || ew::Input::GetButtonDown(GameCanvas::CancelJS) ||
        ew::Input::GetButtonDown(GameCanvas::GamepadB))
        SkipButton();
}

bool DialogPanelScript::SetDialog(int32_t localizePartNum) {
    _localizePartNum = localizePartNum;
    // The caller sets the state first. In any other state the call is refused here, before the
    // panel or the display is touched.
    if (GameManager::GameState != States::Dialog) return false;
    _localizeString =
        DialogLines::Prefix(GameManager::ActiveWorld, GameManager::ActiveLevel, localizePartNum);
    _localizeNum = 1;
    // A reference, so the assignments below change the saved data itself before Save writes it.
    int32_t& phase = SaveLoadScript::Nodes.GamePhase;
    // The hub's opening (parts 1 to 3) plays once, before the story moves on.
    const bool mayPlay = !InHub() || localizePartNum > 3 || phase <= 0;
    const std::string first = DialogLines::Key(_localizeString, 1);
    if (mayPlay && DialogLines::Text(first, GameManager::Language)) {
        if (InHub()) {
            // The phase only ever rises here: part 3 at phase 0 makes it 1, after which parts 1 to
            // 3 no longer open; part 4 at phase 5 leaves it at 5.
            if (localizePartNum == 3 && phase <= 0) {
                phase = 1;
                SaveLoadScript::Save();
            } else if (localizePartNum == 4 && phase <= 2) {
                phase = 3;
                SaveLoadScript::Save();
            }
        }
        // A fade still running from an earlier dialog would go on writing the alpha alongside the
        // new one.
        if (_startRoutine) StopRoutine(_startRoutine);
        // Cleared before the panel is shown, so that it does not appear at its old alpha ahead of
        // the fade.
        SetAlpha(0.0f);
        SetShown(true);
        _running = true;
        _startRoutine = StartRoutine(StartDialog());
        return true;
    }
    // The part does not open. The caller has already put the game in the Dialog state, so play has
    // to be given back here or the hero would keep waiting.
    _running = false;
    SetShown(false);
    ShowDisplay();
    GameManager::GameState = States::Game;
    return false;
}

ew::Routine DialogPanelScript::StartDialog() {
    CanvasCalls::MuteAllSoundForDialog();
    ShowLine(_localizeNum);
    // From here on _localizeNum is one past the line on screen, which is what NextButton relies
    // on.
    ++_localizeNum;
    // Enter and the pad's A press the next button.
    if (ew::EventSystem* events = ew::EventSystem::current(); events && _nextButton)
        events->SetSelectedGameObject(_nextButton.get());
    float timer = 0.0f;
    // Alpha follows elapsed time, not a count of steps: 0.15 s into the 0.3 s fade it is 0.5. The
    // loop leaves before setting a value past the end, so the full alpha is set after it.
    for (;;) {
        timer += ew::Time::deltaTime();
        if (timer > FADE_IN_SECONDS) break;
        SetAlpha(timer / FADE_IN_SECONDS);
        co_await ew::WaitFixed{};
    }
    SetAlpha(1.0f);
    // The handle is emptied at the end, so the next SetDialog finds no routine to stop.
    _startRoutine = {};
}

void DialogPanelScript::NextButton() {
    if (!_running) return;
    // Has is asked, not Text: a line without words in the current language still counts as a line,
    // and ShowLine finds a substitute for it.
    if (!DialogLines::Has(DialogLines::Key(_localizeString, _localizeNum))) {
        SkipButton();
        return;
    }
    // The old line's voice is cut first; ShowLine starts the new one.
    CanvasCalls::DeleteVoices();
    PlayClick();
    ShowLine(_localizeNum);
    ++_localizeNum;
}

void DialogPanelScript::SkipButton() {
    // Once per dialog: the end of the lines and a cancel key in one frame,
    // or a button pressed as the panel goes, change nothing more.
    if (!_running) return;
    // Cleared before any other call, so that a second press arriving from here on returns at the
    // check above.
    _running = false;
    CanvasCalls::DeleteVoices();
    CanvasCalls::NormalizeAllSoundForDialog();
    PlayClick();
    const bool hub = InHub();
    int32_t& phase = SaveLoadScript::Nodes.GamePhase;
    // Decided before the hub branch below, which tests for GameStart2 to know whether to resume
    // play or leave the opening to go on.
    if (hub && phase <= 0 && _localizePartNum == 1) GameManager::GameState = States::GameStart2;
    SetShown(false);
    if (FinishesLevel(_localizePartNum)) {
        // The early return leaves GameState and FoxTalk as they were; the code below is only for
        // dialogs after which the level goes on.
        FinishCellScript::SetFinish();
        return;
    }
    if (hub) {
        if (GameManager::GameState != States::GameStart2) {
            GameManager::GameState = States::Game;
            CanvasCalls::SetInterfaceVisibleAllWorlds();
        }
        GameManager::FoxTalk = false;
        return;
    }
    // Copied before the flag is cleared, because both the new state and the display depend on it.
    const bool foxTalk = GameManager::FoxTalk;
    GameManager::GameState = foxTalk ? States::GameStart : States::Game;
    GameManager::FoxTalk = false;
    // After 2-1's first part the fox runs on before play begins.
    const bool foxRunsOn =
        GameManager::ActiveWorld == 2 && GameManager::ActiveLevel == 1 && _localizePartNum == 1;
    // After part 1 of level 2-1 the state is already Game while the display stays hidden. With
    // FoxTalk set the state is GameStart and the display stays hidden as well.
    if (!foxTalk && !foxRunsOn) CanvasCalls::SetInterfaceVisible();
}

void DialogPanelScript::ShowLine(int32_t line) {
    const std::string key = DialogLines::Key(_localizeString, line);
    CanvasCalls::PlayVoice(key, 1.0f);
    const std::string* text = DialogLines::Text(key, GameManager::Language);
    if (!text) {
        // Only line 1 is known to have one; a later line falls back to English.
        static std::set<std::string> warned;
        // The set remembers key and language together, so replaying a line does not warn again,
        // but the same line in another language does.
        if (warned.insert(key + "/" + GameManager::Language).second)
            ew::Log::Warning("DialogPanelScript: ", key, " has no text in ", GameManager::Language,
                             "; the English one shows");
        text = DialogLines::Text(key, std::string(LanguageCodes::FALLBACK));
    }
    // With no English text either, the widget is emptied so that the previous line's words do not
    // stay under the new speaker.
    if (ew::Text* widget = _dialogText.get()) widget->SetText(text ? *text : std::string());
    ShowPortrait(DialogLines::Speaker(key), key);
}

// Null means either a number outside the known speakers or a portrait the scene did not set;
// callers treat both as nothing to show.
ew::UiImage* DialogPanelScript::Portrait(int32_t speaker) const {
    switch (speaker) {
        case DialogLines::RACCOON:
            return _raccoonImage.get();
        case DialogLines::SNAIL:
            return _snailImage.get();
        case DialogLines::FOX:
            return _foxImage.get();
        case DialogLines::ANGLER:
            return _anglerImage.get();
        case DialogLines::KEEPER:
            return _keeperImage.get();
        default:
            return nullptr;
    }
}

void DialogPanelScript::ShowPortrait(int32_t speaker, const std::string& key) {
    // All portraits go off first, so the last speaker disappears even when the new line names
    // nobody.
    for (int32_t s = 0; s < DialogLines::SPEAKER_COUNT; ++s) {
        if (ew::UiImage* image = Portrait(s)) image->gameObject().SetActive(false);
    }
    ew::UiImage* image = Portrait(speaker);
    if (image) {
        // The line's face, where the speaker has it; else the neutral one
        // (the sprite the scene gave the portrait).
        std::string& neutral = _neutralSprites[static_cast<std::size_t>(speaker)];
        // Remembered the first time a speaker appears, before the sprite is replaced below. Read
        // later, it could be "portrait-fox-grin", and the next face would be looked up as
        // "portrait-fox-grin-sad". The index is in range because Portrait returned an image.
        if (neutral.empty()) neutral = image->sprite;
        const std::string& face = DialogFaces::Face(key);
        const std::string withFace = neutral + "-" + face;
        // Neutral "portrait-fox" with face "grin" gives "portrait-fox-grin" if an atlas has it.
        // With an empty face or no such sprite the neutral one is set again, which also undoes the
        // face of an earlier line.
        image->sprite = !face.empty() && ew::SpriteLibrary::Shared().Find(withFace) ? withFace : neutral;
        image->gameObject().SetActive(true);
    }
    const std::string nameKey = DialogLines::SpeakerNameKey(speaker);
    // The plate follows the name key, not the portrait: a known speaker whose image is missing
    // still gets a name.
    if (ew::GameObject* plate = _speakerPlate.get()) plate->SetActive(!nameKey.empty());
    if (Localize* name = _speakerName.get(); name && !nameKey.empty()) name->SetLocalizationKey(nameKey);
}

// Read from the portraits' own active flags, so it tells what is set on screen and not what was
// last asked for.
int32_t DialogPanelScript::shownSpeaker() const {
    for (int32_t s = 0; s < DialogLines::SPEAKER_COUNT; ++s) {
        if (const ew::UiImage* image = Portrait(s); image && image->gameObject().activeSelf()) return s;
    }
    return DialogLines::NO_SPEAKER;
}

void DialogPanelScript::SetShown(bool shown) {
    if (gameObject().activeSelf() != shown) gameObject().SetActive(shown);
}

ew::CanvasGroup* DialogPanelScript::Group() const {
    // The cast lets the const alpha() share this lookup with SetAlpha; the object is not changed
    // here.
    return const_cast<ew::GameObject&>(gameObject()).GetComponent<ew::CanvasGroup>();
}

void DialogPanelScript::SetAlpha(float alpha) {
    if (ew::CanvasGroup* group = Group()) group->alpha = std::clamp(alpha, 0.0f, 1.0f);
}

float DialogPanelScript::alpha() const {
    const ew::CanvasGroup* group = Group();
    // Without a group nothing dims the panel, so it counts as fully opaque.
    return group ? group->alpha : 1.0f;
}

void DialogPanelScript::PlayClick() {
    CanvasCalls::PlaySound(GameManager::SOUND_BUTTON_CLICK, GameManager::VOLUME_SOUND_BUTTON_CLICK);
}
