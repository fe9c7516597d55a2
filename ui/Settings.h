#pragma once
// Settings: the settings panel (ui/SettingsPanel.prefab), made by the canvas
// on first use and opened from the main menu and the pause menu. Each
// setting takes effect at once:
//   - music, sound and voice volumes (sliders 0..1): the playing track, every
//     effect and voice source keep their own levels relative to the setting;
//     stored as "Music", "Sound", "Voice" when the panel is closed (back
//     button, Escape, a pad's B);
//   - shadows (toggle): the scene's lights cast shadows or not; stored as
//     "Shadows" (1 on, 0 off) at each change;
//   - full screen and the window size (desktop only; the rows hide where the
//     platform has no window to change): stored as "FullScreen" and
//     "ScreenWidth" / "ScreenHeight";
//   - language (arrows, or left/right while its row "FlagBG" is selected):
//     the canvas's LangSystem steps through the eleven and stores "Language";
//     every localised text follows.
// A held stick or key moves the language or resolution by one step per push.
//
// Bad input: missing widgets are skipped; without a canvas the volumes only
// change the globals; a volume whose previous level was 0 gives every source
// the new level itself (their own levels cannot be recovered from 0).

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace ew {
class GameObject;
class World;
}  // namespace ew

class Settings : public ew::Behaviour, public ew::AnimationEventTarget {
public:
    ew::Ref<ew::Slider> MusicSlider, SoundSlider, VoiceSlider;
    ew::Ref<ew::Toggle> ShadowToggle, FullScreenToggle, PostProcessingToggle;
    ew::Ref<ew::Text> ResolutionText;
    ew::Ref<ew::GameObject> FlagImg;
    ew::Ref<ew::Text> FlagText;
    // The rows that only a desktop window has.
    std::vector<ew::Ref<ew::GameObject>> DesktopRows;
    // The frame that fits its shown rows, and its first selection.
    ew::Ref<ew::GameObject> Panel;
    ew::Ref<ew::GameObject> FirstSelected;

    struct Resolution {
        int width = 0, height = 0;
    };
    // The window sizes the resolution row offers on the desktop.
    static constexpr Resolution kWindowSizes[] = {{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void MusicChange();
    void SoundChange();
    void VoiceChange();
    void ShadowsChange();
    void FullScreenChange();
    void PostProcessingChange();
    void LanguageChange(bool right);
    void ResolutionChange(bool right);
    void ReturnButton();

    ew::Text* GetFlagText() const { return FlagText.get(); }
    ew::GameObject* GetFlagButton() const { return FlagImg.get(); }
    const std::vector<Resolution>& resolutions() const { return _resolutions; }
    int currentResolution() const { return _currentResolution; }

    // The scene's lights cast shadows or not (the sun of every level).
    static void ApplyShadows(ew::World& world, bool on);

private:
    void ShowResolution();
    void FitPanel();

    int _currentResolution = 0;
    std::vector<Resolution> _resolutions;
    bool _buttonPressed = false;
    // What was selected when the panel opened (the menu's button), for the way back.
    ew::Ref<ew::GameObject> _openedFrom;
};
