/*
 * Fits the pause menu to the place it opens in and hands its presses to the canvas. SetMenuLevel()
 * and SetMenuAllWorlds() both finish in ShowOptionalButtons(), which sizes the frame; Show() then
 * gives the event system its selection, and Hide() withdraws the menu's claim to be the first one.
 * The canvas is looked up anew at each press, so no pointer to it is kept here.
 */
#include "ui/MenuScript.h"

#include "engine/core/Application.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "ui/PanelControls.h"

using PanelControls::Canvas;
using PanelControls::SetShown;

void MenuScript::DescribeFields(ew::FieldTable& f) {
    f.Add("ReturnButton", ReturnButton);
    f.Add("MainMenuButton", MainMenuButton);
    f.Add("MapButton", MapButton);
    f.Add("RestartButton", RestartButton);
    f.Add("SettingsButton", SettingsButton);
    f.Add("QuitButton", QuitButton);
    f.Add("Panel", Panel);
}

void MenuScript::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    t.Add("Return", [this] { Return(); });
    t.Add("Restart", [this] { Restart(); });
    t.Add("Settings", [this] { Settings(); });
    t.Add("Map", [this] { Map(); });
    t.Add("MainMenu", [this] { MainMenu(); });
    t.Add("Quit", [this] { Quit(); });
}

void MenuScript::SetMenuLevel() {
    SetShown(MainMenuButton, false);
    SetShown(MapButton, true);
    SetShown(RestartButton, true);
    ShowOptionalButtons();
}

void MenuScript::SetMenuAllWorlds() {
    SetShown(MainMenuButton, true);
    SetShown(MapButton, false);
    SetShown(RestartButton, false);
    ShowOptionalButtons();
}

void MenuScript::ShowOptionalButtons() {
    GameCanvas* canvas = Canvas();
    SetShown(SettingsButton, canvas && !canvas->SettingsPanelMob.empty());
    SetShown(QuitButton, ew::Application::CanQuit());
    // This has to come after the buttons are switched on or off, since the frame is stacked from
    // the ones that show. A new optional button belongs above this line.
    PanelControls::FitFrame(Panel, MARGIN_TOP, SPACING, MARGIN_BOTTOM);
}

void MenuScript::Show() {
    gameObject().SetActive(true);
    if (ew::EventSystem* events = ew::EventSystem::current()) {
        events->SetSelectedGameObject(ReturnButton.get());
        // The current selection and the first selection are separate settings in the event system,
        // so both are pointed at the menu's button.
        events->SetFirstSelectedGameObject(ReturnButton.get());
    }
}

void MenuScript::Hide() {
    // The menu's first button stops being the first selection as well.
    if (ew::EventSystem* events = ew::EventSystem::current()) {
        // Cleared only while it is still this menu's button, so a first selection set by another
        // panel in the meantime survives.
        if (events->firstSelectedGameObject() == ReturnButton.get())
            events->SetFirstSelectedGameObject(nullptr);
    }
    PanelControls::Close(*this);
}

void MenuScript::Return() {
    if (GameCanvas* canvas = Canvas()) canvas->Return();
    Hide();
}

void MenuScript::Restart() {
    if (GameCanvas* canvas = Canvas()) canvas->Restart(false);
    Hide();
}

void MenuScript::Settings() {
    if (GameCanvas* canvas = Canvas()) canvas->Settings();
}

void MenuScript::Map() {
    if (GameCanvas* canvas = Canvas()) canvas->MapButton();
    Hide();
}

void MenuScript::MainMenu() {
    if (GameCanvas* canvas = Canvas()) canvas->MainMenuButtonClick();
    Hide();
}

void MenuScript::Quit() {
    if (GameCanvas* canvas = Canvas()) canvas->Quit();
    Hide();
}
