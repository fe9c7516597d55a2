/*
 * Ties the widgets of the settings panel to the running game and to the stored preferences. Awake
 * settles what this platform offers, OnEnable loads the current values into the widgets, and from
 * then on each widget's event, registered by name, lands in its own handler. The handlers change
 * the GameManager globals or the canvas at once; shadows, full screen and window size are stored
 * there too, while the volumes wait for ReturnButton. Update adds the stick and key control of the
 * language and resolution rows and the cancel inputs, which leave through ReturnButton as well.
 */
#include "ui/Settings.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "localization/LangSystem.h"
#include "ui/PanelLayout.h"

namespace {

GameCanvas* Canvas() {
    return GameManager::CanvasGame.get();
}

// Every source of one of the canvas's sound objects keeps its level
// relative to the setting: level / old setting x new setting.
void Rescale(ew::GameObject* holder, float oldVolume, float newVolume) {
    if (!holder) return;
    for (ew::AudioSource* source : holder->GetComponents<ew::AudioSource>()) {
        // A source at 0.4 under a setting of 0.8 has a level of its own of 0.5, so a new setting
        // of 0.4 brings it to 0.2. The test also keeps the division away from zero.
        if (oldVolume > 0.0f) {
            source->volume = source->volume / oldVolume * newVolume;
        } else {
            source->volume = newVolume;
        }
    }
}

constexpr float kMarginTop = 28.0f;
constexpr float kSpacing = 10.0f;
constexpr float kMarginBottom = 36.0f;

}  // namespace

void Settings::DescribeFields(ew::FieldTable& f) {
    f.Add("MusicSlider", MusicSlider);
    f.Add("SoundSlider", SoundSlider);
    f.Add("VoiceSlider", VoiceSlider);
    f.Add("ShadowToggle", ShadowToggle);
    f.Add("FullScreenToggle", FullScreenToggle);
    f.Add("PostProcessingToggle", PostProcessingToggle);
    f.Add("ResolutionText", ResolutionText);
    f.Add("FlagImg", FlagImg);
    f.Add("FlagText", FlagText);
    f.Add("DesktopRows", DesktopRows);
    f.Add("Panel", Panel);
    f.Add("FirstSelected", FirstSelected);
}

void Settings::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    t.Add("MusicChange", [this] { MusicChange(); });
    t.Add("SoundChange", [this] { SoundChange(); });
    t.Add("VoiceChange", [this] { VoiceChange(); });
    t.Add("ShadowsChange", [this] { ShadowsChange(); });
    t.Add("FullScreenChange", [this] { FullScreenChange(); });
    t.Add("PostProcessingChange", [this] { PostProcessingChange(); });
    t.Add("LanguageLeft", [this] { LanguageChange(false); });
    t.Add("LanguageRight", [this] { LanguageChange(true); });
    t.Add("ResolutionLeft", [this] { ResolutionChange(false); });
    t.Add("ResolutionRight", [this] { ResolutionChange(true); });
    t.Add("ReturnButton", [this] { ReturnButton(); });
}

// Sets the language row to show its name instead of a flag picture, and decides once whether the
// window rows exist. Where the window cannot change, _resolutions stays empty, and that is what
// ResolutionChange and ShowResolution test.
void Settings::Awake() {
    if (ew::GameObject* flag = FlagImg.get()) flag->SetActive(false);
    if (ew::Text* name = FlagText.get()) name->gameObject().SetActive(true);
    // Only a desktop window changes its size and goes full screen.
    const bool window = ew::Application::CanChangeWindow();
    for (const ew::Ref<ew::GameObject>& row : DesktopRows)
        if (ew::GameObject* r = row.get()) r->SetActive(window);
    if (window) {
        _resolutions.assign(std::begin(kWindowSizes), std::end(kWindowSizes));
        // The stored size is matched against the offered ones to find the step to go on from: 1600
        // x 900 gives index 1. A size not in the list leaves the index at 0.
        const int width = ew::Prefs().GetInt("ScreenWidth", GameManager::ScreenWidth);
        const int height = ew::Prefs().GetInt("ScreenHeight", GameManager::ScreenHeight);
        for (std::size_t i = 0; i < _resolutions.size(); ++i)
            if (_resolutions[i].width == width && _resolutions[i].height == height)
                _currentResolution = static_cast<int>(i);
    }
    // Has to follow the switching of the desktop rows, because Stack measures the active children.
    FitPanel();
}

void Settings::FitPanel() {
    ew::GameObject* panel = Panel.get();
    if (!panel) return;
    // Three shown rows 60 high give 28 + 180 + 2 x 10 + 36 = 264.
    const float height = PanelLayout::Stack(*panel, kMarginTop, kSpacing) + kMarginBottom;
    if (auto* rect = panel->GetComponent<ew::RectTransform>()) rect->sizeDelta.y = height;
}

void Settings::OnEnable() {
    // The sliders show the settings; moving them so runs their handlers,
    // which apply the same values again.
    if (ew::Slider* s = MusicSlider.get()) s->SetValue(GameManager::MusicVolume);
    if (ew::Slider* s = SoundSlider.get()) s->SetValue(GameManager::SoundVolume);
    if (ew::Slider* s = VoiceSlider.get()) s->SetValue(GameManager::VoiceVolume);
    // The toggles show what is in effect (set without running their handlers).
    if (ew::Toggle* t = ShadowToggle.get()) t->SetIsOnWithoutNotify(GameManager::Shadows);
    if (ew::Toggle* t = FullScreenToggle.get()) t->SetIsOnWithoutNotify(GameManager::FullScreen);
    if (ew::Toggle* t = PostProcessingToggle.get()) t->SetIsOnWithoutNotify(GameManager::PostProcessing);
    ShowResolution();
    // A push still marked as held from the last time the panel was open would otherwise swallow
    // the first one now.
    _buttonPressed = false;
    if (ew::EventSystem* events = ew::EventSystem::current()) {
        // Read before the next line replaces the selection; ReturnButton gives it back.
        _openedFrom = events->currentSelectedGameObject();
        events->SetSelectedGameObject(FirstSelected.get());
    }
}

void Settings::Update() {
    if (ew::Input::GetButtonDown(GameCanvas::Cancel) || ew::Input::GetButtonDown(GameCanvas::CancelJS) ||
        ew::Input::GetButtonDown(GameCanvas::GamepadB)) {
        // The panel is inactive after this, so the rest of the frame's input is not looked at.
        ReturnButton();
        return;
    }
    // One step per push: the readings 0, 1, 1, 0, 1 step at the first and the last 1. Going
    // straight from 1 to -1 does not step, since the axis has to read 0 in between to release the
    // latch.
    const float h = ew::Input::GetAxisRaw(GameCanvas::Horizontal);
    bool right = false;
    if (h > 0.0f && !_buttonPressed) {
        right = true;
    } else if (h < 0.0f && !_buttonPressed) {
        right = false;
    } else {
        if (h == 0.0f && _buttonPressed) _buttonPressed = false;
        return;
    }
    // Latched before the selection is examined, so a push that began on another widget does not
    // step a row that becomes selected while it is held.
    _buttonPressed = true;
    ew::EventSystem* events = ew::EventSystem::current();
    const ew::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    if (!selected) return;
    // The rows are recognised by object name; renaming them in the prefab would silently cut off
    // this way of stepping, though not the arrow buttons' events.
    if (selected->Name() == "FlagBG") {
        LanguageChange(right);
    } else if (selected->Name() == "ResolutionBG") {
        ResolutionChange(right);
    }
}

void Settings::MusicChange() {
    const float value = MusicSlider ? MusicSlider->value() : GameManager::MusicVolume;
    // With a canvas the new value is handed to SetMusicVolume, and the global is not written here.
    if (GameCanvas* canvas = Canvas()) {
        canvas->SetMusicVolume(value);
    } else {
        GameManager::MusicVolume = value;
    }
}

void Settings::SoundChange() {
    const float value = SoundSlider ? SoundSlider->value() : GameManager::SoundVolume;
    // Rescale needs the old setting to work out each source's own level, so the global may change
    // only after this call. The other way round, old and new would be equal and the sources would
    // stay as they were. VoiceChange keeps the same order.
    if (GameCanvas* canvas = Canvas()) Rescale(canvas->GameSound.get(), GameManager::SoundVolume, value);
    GameManager::SoundVolume = value;
}

void Settings::VoiceChange() {
    const float value = VoiceSlider ? VoiceSlider->value() : GameManager::VoiceVolume;
    if (GameCanvas* canvas = Canvas()) Rescale(canvas->GameVoice.get(), GameManager::VoiceVolume, value);
    GameManager::VoiceVolume = value;
}

void Settings::ShadowsChange() {
    // Flips the stored value and does not read the toggle; with nothing stored the first press
    // turns shadows on.
    const bool on = ew::Prefs().GetInt("Shadows", 0) == 0;
    ew::Prefs().SetInt("Shadows", on ? 1 : 0);
    // Brings the toggle in line without its event, which would call this method again and flip the
    // value back.
    if (ew::Toggle* t = ShadowToggle.get()) t->SetIsOnWithoutNotify(on);
    GameManager::Shadows = on;
    if (world()) ApplyShadows(*world(), on);
}

void Settings::ApplyShadows(ew::World& world, bool on) {
    // A world without a render system is left as it is; the caller has stored the choice already.
    if (auto* render = world.FindSystem<ew::RenderSystem>()) render->SetShadows(on);
}

void Settings::FullScreenChange() {
    // Without a toggle widget the event works as a switch on the current state.
    const bool on = FullScreenToggle ? FullScreenToggle->isOn() : !GameManager::FullScreen;
    GameManager::FullScreen = on;
    ew::Application::SetFullScreen(on);
    ew::Prefs().SetInt("FullScreen", on ? 1 : 0);
}

void Settings::PostProcessingChange() {
    GameManager::PostProcessing = PostProcessingToggle ? PostProcessingToggle->isOn() : false;
}

void Settings::LanguageChange(bool right) {
    GameCanvas* canvas = Canvas();
    LangSystem* lang = canvas ? canvas->gameObject().GetComponent<LangSystem>() : nullptr;
    // Leaves before the click sound, so a press that cannot change the language stays silent.
    if (!lang) return;
    if (canvas)
        canvas->PlaySound(GameManager::SOUND_BUTTON_CLICK, GameManager::VOLUME_SOUND_BUTTON_CLICK, false,
                          false);
    lang->SwitchButton(right);
}

void Settings::ResolutionChange(bool right) {
    if (_resolutions.empty()) return;
    const int count = static_cast<int>(_resolutions.size());
    // Wraps at both ends. Adding count - 1 steps left without a negative operand: with 4 sizes,
    // left from 0 gives 3 and right from 3 gives 0.
    _currentResolution = right ? (_currentResolution + 1) % count : (_currentResolution + count - 1) % count;
    const Resolution& mode = _resolutions[static_cast<std::size_t>(_currentResolution)];
    ew::Prefs().SetInt("ScreenWidth", mode.width);
    ew::Prefs().SetInt("ScreenHeight", mode.height);
    GameManager::ScreenWidth = mode.width;
    GameManager::ScreenHeight = mode.height;
    ew::Application::SetWindowSize(mode.width, mode.height);
    ShowResolution();
}

void Settings::ShowResolution() {
    ew::Text* text = ResolutionText.get();
    // The empty check guards the index below: _currentResolution is 0 even when there is no list.
    if (!text || _resolutions.empty()) return;
    const Resolution& mode = _resolutions[static_cast<std::size_t>(_currentResolution)];
    text->SetText(std::to_string(mode.width) + " x " + std::to_string(mode.height));
}

// The common way out for the button and the cancel inputs. The sliders change just the running
// values, so this is where the volumes reach the preferences.
void Settings::ReturnButton() {
    ew::PreferenceStore& prefs = ew::Prefs();
    prefs.SetFloat("Music", GameManager::MusicVolume);
    prefs.SetFloat("Sound", GameManager::SoundVolume);
    prefs.SetFloat("Voice", GameManager::VoiceVolume);
    if (GameCanvas* canvas = Canvas())
        canvas->PlaySound(GameManager::SOUND_BUTTON_CLICK, GameManager::VOLUME_SOUND_BUTTON_CLICK, false,
                          false);
    gameObject().SetActive(false);
    // Keys and a pad go on where the panel was opened from.
    if (ew::EventSystem* events = ew::EventSystem::current()) {
        ew::GameObject* back = _openedFrom.get();
        // The button that opened the panel may have been hidden or destroyed since; the selection
        // is then cleared so that it does not rest on something out of sight.
        events->SetSelectedGameObject(back && back->activeInHierarchy() ? back : nullptr);
    }
}
