#pragma once
// MainMenuScript: the main menu, the first screen and the way back out of
// the game. It is the canvas's MainMenu panel (ui/MainMenu.prefab), shown
// over the 3D room of the scene "MainMenu". Its buttons call these
// operations by name (OnClickTarget @menu, OnClick "Play"):
//
//   Continue        the saved game: into the hub where the progress leaves off
//   Play            a new game; with a save, the confirmation asks first
//   CreateNewGame   a new game at once (the confirmation's yes)
//   Settings, Gallery, Credits   the panels of the canvas
//   Exit            ends the game (the button shows only where a program can quit)
//   ButtonVk, ButtonFacebook, ButtonTwitter, ButtonSteam,
//   ButtonSoundDesigner, ButtonOurNewGame   the six outside pages (their
//                   addresses are the fields of the same names + "Url")
//
// A link whose address is empty does not show, and keys and a pad pass over
// it: the links that have an address fill the link rows in their order,
// without gaps, and the row with its title hides when none has one (the
// addresses are empty until the game has pages of its own to point at).
//
// CheckSave() sets up the continue button: usable only with a save, and
// then the menu's first selection for the keyboard and a pad (the canvas
// calls it whenever the menu comes back). Escape ("Cancel") in the menu
// quits, unless the settings, the gallery or the credits are open.
//
// Bad input: a button missing from the template is skipped; without a canvas
// the operations do nothing but the click; an address that is not a plain
// http(s) one is refused (logged) and nothing opens.

#include <string>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include "engine/ui/Button.h"

namespace ew {
class GameObject;
}  // namespace ew

class MainMenuScript : public ew::Behaviour, public ew::AnimationEventTarget {
public:
    enum class CamState { Game = 0, Settings = 1, Exit = 2 };

    ew::Ref<ew::GameObject> Version;
    ew::Ref<ew::GameObject> Desktop, Mobile;
    // The button column and the link rows: on a wide screen the column
    // stands on the left and the links in the bottom right corner; on a
    // tall one (a phone held upright) both sit low in the middle, under the
    // raccoon.
    ew::Ref<ew::GameObject> Column, Links;
    ew::Ref<ew::Button> ContinueButton;
    ew::Ref<ew::GameObject> ExitButton;
    // The first selection when there is no save (the new game button).
    ew::Ref<ew::GameObject> NewGameButton;
    // The version shown under the menu (MENU_VERSION's {0}).
    std::string VersionNumber = "1.0";

    // The link buttons' addresses (settings of the build); empty: the
    // button does not show.
    std::string VkUrl, FacebookUrl, TwitterUrl, SteamUrl, SoundDesignerUrl, OurNewGameUrl;
    // The six link buttons, in the order they fill the link rows.
    ew::Ref<ew::GameObject> VkButton, FacebookButton, TwitterButton, SteamButton, SoundDesignerButton,
        OurNewGameButton;
    // The link rows: three buttons a row, centred, under the title.
    static constexpr int kLinksPerRow = 3;
    static constexpr float kLinkStep = 200.0f, kLinkTop = -62.0f, kLinkRowStep = 54.0f;

    // The camera rig's pose while the menu shows (position, pitch/yaw/roll).
    static constexpr float kCamX = 1.77f, kCamY = 3.3f, kCamZ = 0.13f;
    static constexpr float kCamPitch = 10.0f, kCamYaw = -120.0f;
    static constexpr float kFieldOfView = 40.0f;
    // The column's margins and the room between its name and buttons.
    static constexpr float kColumnTop = 26.0f, kColumnSpacing = 9.0f, kColumnBottom = 34.0f;
    // Upright, the camera turns toward the raccoon and looks down a little
    // more, so it stands above the column.
    static constexpr float kTallYaw = -109.0f, kTallPitch = 21.0f;
    static constexpr float time = 0.5f;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    void CheckSave();
    void Continue();
    void Play();
    void CreateNewGame();
    void Settings();
    void Gallery();
    void Credits();
    void Exit();
    void ButtonVk();
    void ButtonFacebook();
    void ButtonTwitter();
    void ButtonSteam();
    void ButtonSoundDesigner();
    void ButtonOurNewGame();
    // Shows the links that have an address (and their row when any has
    // one), placed without gaps and chained for keys and a pad.
    void ShowLinks();
    // Kept for the scene's bindings; the camera does not move between poses.
    void SetCamState(int32_t /*num*/) {}

    CamState camState() const { return _camState; }

private:
    void OpenLink(const std::string& url);
    void PlayClick();
    void PlaceCamera();
    void FitLayout();
    bool Tall() const;

    ew::Ref<ew::GameObject> camTr;
    CamState _camState = CamState::Game;
    bool _placed = false;  // the camera looks into the room
    int _layout = -1;      // 0 wide, 1 tall, -1 not yet laid out
};
