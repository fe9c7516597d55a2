#pragma once
// MenuScript: the pause menu, a panel the canvas makes from its template the
// first time Escape (or the display's menu button) pauses the game. Its
// buttons call these operations by name (OnClickTarget @menu, OnClick
// "Return"); each forwards to the canvas and then hides the menu, except
// Settings, which leaves it up under the settings panel:
//
//   Return    back to the game (time runs again)
//   Restart   the level again, with the restart fade
//   Map       back to the hub (until it exists: to level 1)
//   MainMenu  to the main menu (in the hub only)
//   Settings  the settings panel (the button shows only once it exists)
//   Quit      ends the game (the button shows only where a program can quit)
//
// SetMenuLevel() and SetMenuAllWorlds() choose the buttons for a level or
// the hub. The canvas selects the first button, so the keyboard and a pad
// work the menu as well as a pointer.
//
// Bad input: a button that is missing from the template is skipped; without
// a canvas the operations only hide the menu.

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ew {
class GameObject;
}

class MenuScript : public ew::Behaviour, public ew::AnimationEventTarget {
public:
    ew::Ref<ew::GameObject> ReturnButton;
    ew::Ref<ew::GameObject> MainMenuButton;
    ew::Ref<ew::GameObject> MapButton;
    ew::Ref<ew::GameObject> RestartButton;
    ew::Ref<ew::GameObject> SettingsButton;
    ew::Ref<ew::GameObject> QuitButton;
    // The frame whose title and buttons stack up (no gaps for hidden buttons).
    ew::Ref<ew::GameObject> Panel;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;

    // The buttons of a level: no main menu; map and restart.
    void SetMenuLevel();
    // The buttons of the hub: the main menu; no map, no restart.
    void SetMenuAllWorlds();

    void Return();
    void Restart();
    void Settings();
    void Map();
    void MainMenu();
    void Quit();

    // Shows the menu with its first button selected.
    void Show();
    void Hide();

    // The frame's margins and the room between its parts, canvas units.
    static constexpr float MARGIN_TOP = 34.0f;
    static constexpr float MARGIN_BOTTOM = 40.0f;
    static constexpr float SPACING = 14.0f;

private:
    // Settings and Quit show only where they work; then the frame fits.
    void ShowOptionalButtons();
};
