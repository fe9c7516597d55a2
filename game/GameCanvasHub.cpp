// The canvas's world maps: opening a world's map from a hub portal. (The
// way back to the hub, MapButton and StartAllWorlds, sits with the level
// flow in GameCanvasFlow.cpp.)
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "progress/SaveLoadScript.h"
#include "ui/MapPanel.h"

MapPanel* GameCanvas::GetMap(int32_t world) {
    if (world < 1 || world > 4) return nullptr;
    ew::Ref<ew::GameObject>* maps[] = {&Map1, &Map2, &Map3, &Map4};
    const std::string* templates[] = {&Map1Mob, &Map2Mob, &Map3Mob, &Map4Mob};
    ew::GameObject* panel = MakePanel(*templates[world - 1], PLACE_MAP, *maps[world - 1]);
    MapPanel* map = panel ? panel->GetComponent<MapPanel>() : nullptr;
    if (!map) return nullptr;
    // The mode labels, by world, for SetHardMode.
    const auto index = static_cast<std::size_t>(world - 1);
    if (MapNormalMode.size() < 4) MapNormalMode.resize(4);
    if (MapHardcoreMode.size() < 4) MapHardcoreMode.resize(4);
    if (!MapNormalMode[index]) MapNormalMode[index] = map->NormalMode;
    if (!MapHardcoreMode[index]) MapHardcoreMode[index] = map->HardcoreMode;
    return map;
}

void GameCanvas::SetMap() {
    const int32_t world = GameManager::ActiveWorld;
    MapPanel* map = GetMap(world);
    if (!map) {
        ew::Log::Error("GameCanvas: no map for world ", world);
        return;
    }
    GameManager::GameState = States::MapMenu;
    ShowDisplay(false);
    GameManager::HardMode = false;
    // World 4's buttons read the keys found.
    SetKeysCount();
    map->Show(SaveLoadScript::Nodes);
    for (const ew::Ref<ew::GameObject>& label : MapHardcoreMode)
        if (ew::GameObject* o = label.get()) o->SetActive(false);
    for (const ew::Ref<ew::GameObject>& label : MapNormalMode)
        if (ew::GameObject* o = label.get()) o->SetActive(true);
    map->gameObject().SetActive(true);
    if (ew::EventSystem* events = ew::EventSystem::current()) {
        events->SetFirstSelectedGameObject(map->selectedObject.get());
        events->SetSelectedGameObject(map->selectedObject.get());
    }
}
