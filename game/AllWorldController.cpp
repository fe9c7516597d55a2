#include "game/AllWorldController.h"

#include <algorithm>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "hero/Controller.h"
#include "progress/SaveLoadScript.h"

namespace {

// The hub opened on its own (the level tools, a test): the entry hall, one
// cell out of the portal, where the hero's entry step begins.
const ew::Vector3 kAlonePlace{-6.0f, 0.5f, -2.0f};
// A first game: inside the portal it arrives through.
const ew::Vector3 kArrivalPlace{-5.0f, 0.5f, -2.0f};

}  // namespace

void AllWorldController::DescribeFields(ew::FieldTable& f) {
    f.Add("Player", Player);
    f.Add("World2Door", World2Door);
    f.Add("World3Door", World3Door);
    f.Add("World4Door", World4Door);
    f.Add("Portal", Portal);
    f.Add("Statue1", Statue1);
    f.Add("Statue2", Statue2);
}

ew::Vector3 AllWorldController::ReturnPlace(int world) {
    switch (world) {
        case 1:
            return {3.0f, 0.5f, -1.0f};
        case 2:
            // World 2's portal stands on the reading gallery, a floor higher.
            return {3.0f, 1.5f, -6.0f};
        case 3:
            return {3.0f, 0.5f, -12.0f};
        case 4:
            return {14.0f, 0.5f, -30.0f};
        default:
            return kAlonePlace;
    }
}

int AllWorldController::FurthestWorldDone() {
    const NodesV1& nodes = SaveLoadScript::Nodes;
    for (int world = 3; world >= 1; --world) {
        if (nodes.LevelFinished(world, 20)) return world;
    }
    return 0;
}

void AllWorldController::Awake() {
    // Without the canvas the hub plays like a level, with the level's camera.
    if (!CanvasCalls::Present()) return;
    if (ew::GameObject* camera = world()->FindWithTag(Tags::MainCamera))
        camera->transform().SetPosition(CameraPlace);
}

void AllWorldController::Start() {
    const bool canvas = CanvasCalls::Present();
    int from = GameManager::OldActiveWorld;
    if (from < 0 || from > 4) from = 0;

    if (from == 0 && !canvas) {
        PlaceHero(kAlonePlace);
    } else if (from == 0 && SaveLoadScript::Nodes.GamePhase <= 0) {
        // The first game: the raccoon has no lantern yet (the keeper lends
        // it one) and steps out of the portal it came through.
        if (Player) {
            if (Controller* hero = Player->gameObject().GetComponent<Controller>()) hero->ShowLantern(false);
        }
        PlaceHero(kArrivalPlace);
        StartRoutine(StartGame());
    } else if (from == 0) {
        // A continued game goes on beside the portal of the furthest world
        // opened: the next world's, once a world's last level is finished.
        SetShown(Portal, false);
        PlaceHero(ReturnPlace(FurthestWorldDone() + 1));
    } else {
        SetShown(Portal, false);
        PlaceHero(ReturnPlace(from));
    }
    GameManager::OldActiveWorld = 0;
    OpenDoors();
}

void AllWorldController::OpenDoors() {
    const NodesV1& nodes = SaveLoadScript::Nodes;
    if (!nodes.HasArrays() || !nodes.LevelFinished(1, 20)) {
        SetShown(World2Door, true);
        SetShown(World3Door, true);
        SetShown(World4Door, true);
        return;
    }
    SetShown(World2Door, false);
    if (!nodes.LevelFinished(2, 20)) {
        SetShown(World3Door, true);
        SetShown(World4Door, true);
        return;
    }
    SetShown(World3Door, false);
    if (!nodes.LevelFinished(3, 20)) {
        SetShown(World4Door, true);
        return;
    }
    SetShown(World4Door, false);
    SetShown(Statue1, false);
    SetShown(Statue2, true);
}

ew::Routine AllWorldController::StartGame() {
    co_await ew::WaitSeconds{IntroWait};
    // The raccoon turns its back to the portal, toward -z.
    if (Player) {
        if (Controller* hero = Player->gameObject().GetComponent<Controller>()) hero->TurnRaccoon(0, -1);
    }
    co_await ew::WaitSeconds{IntroWait};
    float elapsed = 0.0f;
    while (elapsed < PortalShrinkTime) {
        const float fraction = std::clamp(elapsed / PortalShrinkTime, 0.0f, 1.0f);
        if (ew::GameObject* portal = Portal.get())
            portal->transform().SetLocalScale(ew::Vector3(1.0f - fraction));
        elapsed += ew::Time::deltaTime();
        co_await ew::WaitFixed{};
    }
    SetShown(Portal, false);
}

void AllWorldController::PlaceHero(const ew::Vector3& place) {
    ew::Transform* hero = Player.get();
    if (!hero) return;
    hero->SetPosition(place);
    if (ew::Rigidbody* body = hero->gameObject().GetComponent<ew::Rigidbody>())
        body->velocity = ew::Vector3(0.0f);
}

void AllWorldController::SetShown(const ew::Ref<ew::GameObject>& object, bool shown) {
    if (ew::GameObject* o = object.get()) o->SetActive(shown);
}
