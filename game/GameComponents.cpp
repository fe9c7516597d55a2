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
#include "board/GridScript.h"
#include "board/MeltingCellScript.h"
#include "board/SlidingCellScript.h"
#include "board/TeleportCube.h"
#include "board/TravalatorCube.h"
#include "board/TravalatorSwitch.h"
#include "board/TwoSidedMirrorCube.h"
#include "characters/CharacterComponents.h"
#include "game/GameCanvas.h"
#include "localization/LangSystem.h"
#include "localization/Localize.h"
#include "ui/DialogPanelScript.h"
#include "ui/DialogTrigger.h"
#include "ui/HintFirefly.h"
#include "ui/InterfaceScript.h"
#include "ui/MobileControl.h"
#include "ui/TouchController.h"
#include "ui/TrainingObject.h"
#include "ui/TrainingPanel.h"

void RegisterGameComponents(ew::ComponentRegistry& registry) {
    // Board: gates, switches and special cells, and the looks of their parts.
    registry.Register<GridScript>("GridScript");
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
    // The persistent canvas: the game's sound (and, later, its flow).
    registry.Register<GameCanvas>("GameCanvas");

    // Ambience: birds, drifting objects and flickering lights.
    RegisterAmbienceComponents(registry);

    // Interface: the phone's board gestures on the game camera; the level
    // display with its on-screen controls and the firefly action button.
    registry.Register<TouchController>("TouchController");
    registry.Register<InterfaceScript>("InterfaceScript");
    registry.Register<HintFirefly>("HintFirefly");
    registry.Register<MobileControl>("MobileControl");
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
