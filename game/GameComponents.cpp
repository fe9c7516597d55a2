#include "game/GameComponents.h"

#include "ambience/AmbienceComponents.h"
#include "board/CellGateScript.h"
#include "board/CellLook.h"
#include "board/CellParticles.h"
#include "board/CellPit.h"
#include "board/CellRotateScript.h"
#include "board/CookieScript.h"
#include "board/EnterGateScript.h"
#include "board/ExitGridScript.h"
#include "board/FinishCellScript.h"
#include "board/GateBarsEase.h"
#include "board/GridScript.h"
#include "board/MeltingCellScript.h"
#include "board/SlidingCellScript.h"
#include "board/TeleportCube.h"
#include "board/TravalatorCube.h"
#include "board/TravalatorSwitch.h"
#include "board/TwoSidedMirrorCube.h"
#include "characters/CharacterComponents.h"
#include "game/AllWorldController.h"
#include "game/FilmLink.h"
#include "game/GameCanvas.h"
#include "game/Tags.h"
#include "localization/LangSystem.h"
#include "localization/Localize.h"
#include "progress/SaveLoadScript.h"
#include "ui/CreditsScript.h"
#include "ui/DialogPanelScript.h"
#include "ui/DialogTrigger.h"
#include "ui/GalleryScript.h"
#include "ui/HintFirefly.h"
#include "ui/HintScript.h"
#include "ui/InterfaceScript.h"
#include "ui/LevelEndScript.h"
#include "ui/MainMenuScript.h"
#include "ui/MapPanel.h"
#include "ui/MenuScript.h"
#include "ui/MobileControl.h"
#include "ui/MoveHint.h"
#include "ui/NewGameConfirmScript.h"
#include "ui/Settings.h"
#include "ui/TouchController.h"
#include "ui/TrainingObject.h"
#include "ui/TrainingPanel.h"
#include "ui/UILevelScript.h"
#include "ui/UndoButton.h"

void RegisterGameComponents(ew::ComponentRegistry& registry) {
    // Every level falls into a death volume: the level format puts the
    // DeathBox prefab under each board, so a fall off any edge (or through
    // a pit) restarts the level.
    registry.SetBelowBoard({"DeathBox", std::string(Tags::DeathBox)});

    // Board: gates, switches and special cells, and the looks of their parts.
    registry.Register<GridScript>("GridScript");
    registry.Register<MoveHint>("MoveHint");
    registry.Register<GateBarsEase>("GateBarsEase");
    registry.Register<FilmLink>("FilmLink");
    registry.Register<CellGateScript>("CellGateScript");
    registry.Register<EnterGateScript>("EnterGateScript");
    registry.Register<ExitGridScript>("ExitGridScript");
    registry.Register<CellPit>("CellPit");
    registry.Register<SlidingCellScript>("SlidingCellScript");
    registry.Register<TeleportCube>("TeleportCube");
    registry.Register<TravalatorCube>("TravalatorCube");
    registry.Register<TravalatorSwitch>("TravalatorSwitch");
    registry.Register<TwoSidedMirrorCube>("TwoSidedMirrorCube");
    registry.Register<MeltingCellScript>("MeltingCellScript");
    registry.Register<CellRotateScript>("CellRotateScript");
    registry.Register<CellLook>("CellLook");
    registry.Register<CellParticles>("CellParticles");
    // The finish cell (and hub portal) and the collectibles.
    registry.Register<FinishCellScript>("FinishCellScript");
    registry.Register<CookieScript>("CookieScript");

    // The characters: snails and the fox.
    RegisterCharacterComponents(registry);
    // The persistent canvas: the level flow and the game's sound, with the
    // progress record's driver beside it and the panels it makes.
    registry.Register<GameCanvas>("GameCanvas");
    registry.Register<SaveLoadScript>("SaveLoadScript");
    registry.Register<MenuScript>("MenuScript");
    registry.Register<MainMenuScript>("MainMenuScript");
    registry.Register<NewGameConfirmScript>("NewGameConfirmScript");
    registry.Register<Settings>("Settings");
    registry.Register<GalleryScript>("GalleryScript");
    registry.Register<CreditsScript>("CreditsScript");
    registry.Register<HintScript>("HintScript");
    registry.Register<LevelEndScript>("LevelEndScript");
    // The hub: where the raccoon starts, the doors and the statue.
    registry.Register<AllWorldController>("AllWorldController");
    registry.Register<MapPanel>("MapPanel");
    registry.Register<UILevelScript>("UILevelScript");

    // Ambience: birds, drifting objects and flickering lights.
    RegisterAmbienceComponents(registry);

    // Interface: the phone's board gestures on the game camera; the level
    // display with its on-screen controls and the firefly action button.
    registry.Register<TouchController>("TouchController");
    registry.Register<InterfaceScript>("InterfaceScript");
    registry.Register<HintFirefly>("HintFirefly");
    registry.Register<MobileControl>("MobileControl");
    registry.Register<UndoButton>("UndoButton");
    // The tutorial: the training panel and its cards.
    registry.Register<TrainingPanel>("TrainingPanel");
    registry.Register<TrainingObject>("TrainingObject");
    // The dialog panel and the zones that start dialogs.
    registry.Register<DialogPanelScript>("DialogPanelScript");
    registry.Register<DialogTrigger>("DialogTrigger");

    // Languages: the canvas's language system and the localised texts.
    registry.Register<LangSystem>("LangSystem");
    registry.Register<Localize>("Localize");
}
