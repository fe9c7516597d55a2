/*
 * Builds a playable piece of a level in memory and drives it by setting the GameManager flags that
 * the game code reads. HeroBoard owns a current world for the cells and the hero, and a second
 * world that holds just the orb template. A test places cells and orbs, then calls MakeHero and
 * StartLevel, then sets inputs and runs frames with Fixed, Seconds or Settle. Input helpers store
 * a request without running a frame, so nothing reacts until time is advanced. CanvasRecorder is
 * separate: a test installs it through CanvasCalls::Scoped and reads its lists afterwards.
 */
#pragma once
// A small board built in code for the hero's, the lantern's and the ghost
// cells' tests: floor cells, walls, ghost cells, orbs, the raccoon with its
// body, colliders, trigger volume, animator and lantern, and the camera, all
// run through the real frame loop (physics, routines, animation events).
//
//   HeroBoard board;
//   board.Floor(-2, 2, -2, 2);                   // a 5 x 5 stone floor at level 0
//   board.MakeHero(0, 1);                        // enters one cell toward -z, to (0, 0)
//   board.StartLevel();                          // entry step done, GameState = Game
//   GameManager::MobileMoving = true; ...
//   board.Fixed(20);                             // twenty physics steps
//
// A CanvasRecorder stands in for the canvas and records sounds, restarts and
// display calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/Firefly.h"
#include "board/GhostCellScript.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/CanvasCalls.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "hero/Controller.h"
#include "hero/HeroMoveRules.h"
#include "hero/LanternColors.h"

struct CanvasRecorder : CanvasListener {
    struct Sound {
        int32_t number;
        float volume;
    };
    std::vector<Sound> sounds;
    std::vector<bool> restarts;
    // Filled together with amuletRight by AmuletChangeColor, so the same index in both lists
    // belongs to one call.
    std::vector<ew::Color> amuletOldColors;
    std::vector<bool> amuletRight;
    std::vector<ew::Color> amuletOrbs;
    // Entries are fixed words, except that a hint carries its state: FireflyHintEnable(2) is
    // stored as "hint2". Colours are not kept.
    std::vector<std::string> display;  // display calls by name, in order

    // The two flags are dropped; a test can check which sound was asked for, how loud and in what
    // order.
    void PlaySound(int32_t number, float volume, bool, bool) override { sounds.push_back({number, volume}); }
    void Restart(bool afterDeath) override { restarts.push_back(afterDeath); }
    void AmuletChangeColor(bool right, const ew::Color& old) override {
        amuletRight.push_back(right);
        amuletOldColors.push_back(old);
    }
    void AmuletAddOrb(const ew::Color& c) override { amuletOrbs.push_back(c); }
    void FireflyColorVisible(const ew::Color&, bool change) override {
        display.push_back(change ? "visible-changed" : "visible");
    }
    void FireflyColorInvisible() override { display.push_back("invisible"); }
    void FireflyHintEnable(int32_t state) override { display.push_back("hint" + std::to_string(state)); }
    void FireflyHintDisable() override { display.push_back("hint-off"); }

    // Counts over the recorder's whole life, because nothing here clears the list. A test that
    // expects no further sound compares with the earlier total, not with zero.
    int Count(int32_t number) const {
        int n = 0;
        for (const Sound& s : sounds)
            n += s.number == number;
        return n;
    }
};

class HeroBoard {
public:
    ew::World world;
    // Null until MakeHero runs, as is the camera. Settle, HeroPos and Heading read the hero and
    // Tap reads the camera without a check, so MakeHero must come first.
    Controller* hero = nullptr;
    ew::GameObject* camera = nullptr;
    ew::GameObject* orbTemplate = nullptr;
    // Holds the template outside the simulated world, so the original orb does not lie on the
    // board next to its copies.
    ew::World assets{ew::World::Kind::Assets};

    HeroBoard() {
        // The animation library is shared by the whole process, so the file is loaded by the first
        // board alone. The stored result is still checked for each later board.
        static const bool loaded =
            ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/hero.anim");
        EXPECT_TRUE(loaded);
        // A fixed seed gives each board the same random sequence, whatever tests ran before it.
        ew::Random::InitState(7);
        ew::Input::Reset();
        auto config = ew::InputConfig::LoadFile(EW_SOURCE_DIR "/assets/input/controls.cfg");
        EXPECT_TRUE(config);
        if (config) ew::Input::SetConfig(*config);
        ResetGameManager();
        world.MakeCurrent();
        world.System<ew::InputSystem>();
        world.System<ew::PhysicsWorld>();
        MakeOrbTemplate();
    }

    // These are static fields that outlive a board. Without the reset, a test that sets HardMode
    // or leaves ChangeLight raised would alter the next one. A GameManager flag that a new test
    // changes must be restored here too.
    static void ResetGameManager() {
        GameManager::ActiveWorld = 1;
        GameManager::GameState = States::GameStart;
        GameManager::camState = CamState::Forward;
        GameManager::HardMode = false;
        GameManager::LevelStarted = false;
        GameManager::FoxTalk = false;
        GameManager::MobileMoving = false;
        GameManager::MobileMoveH = GameManager::MobileMoveV = 0;
        GameManager::MobileTouch = false;
        GameManager::MobileTouchPos = ew::Vector3(0.0f);
        GameManager::RotateLeft = GameManager::RotateRight = false;
        GameManager::ChangeLight = false;
        GameManager::MobileChangeLightLeft = false;
        GameManager::Use = false;
        GameManager::IsSubmit = false;
        GameManager::CanvasGame.Reset();
    }

    ew::GameObject& Cell(int x, int y, int z, std::string_view tag = Tags::Ground) {
        // Tests look a cell up by this name, for example "Cell 1,0,0", to destroy it and put a
        // ghost cell in its place. A second call with the same coordinates adds another cell there
        // and does not replace the first.
        ew::GameObject& cell = world.CreateObject("Cell " + std::to_string(x) + "," + std::to_string(y) +
                                                  "," + std::to_string(z));
        cell.SetTag(std::string(tag));
        cell.transform().SetPosition({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
        cell.AddComponent<ew::BoxCollider>();
        return cell;
    }

    // A rectangle of floor cells at level 0.
    void Floor(int x0, int x1, int z0, int z1, std::string_view tag = Tags::Ground) {
        // Both bounds are inclusive: Floor(-1, 1, -1, 1) makes nine cells. A first bound above its
        // last one makes none.
        for (int x = x0; x <= x1; ++x) {
            for (int z = z0; z <= z1; ++z)
                Cell(x, 0, z, tag);
        }
    }

    // A ghost cell (single-part look unless newCube) with its death volume.
    GhostCellScript& Ghost(int x, int y, int z, std::vector<ew::Color> colors,
                           std::vector<ew::Color> trap = {}, bool newCube = false) {
        ew::GameObject& cell = world.CreateObject("Ghost " + std::to_string(x) + "," + std::to_string(y) +
                                                  "," + std::to_string(z));
        // Stays inactive until the colliders, colours and renderers are in place, so the script
        // does not become active with empty fields.
        cell.SetActive(false);
        cell.SetTag(std::string(Tags::GhostCell));
        cell.transform().SetPosition({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
        cell.AddComponent<ew::BoxCollider>();
        auto& volume = cell.AddComponent<ew::BoxCollider>();
        volume.isTrigger = true;
        // Cells stand one unit apart, so a size of 0.9 leaves a gap of 0.1 between the volumes of
        // neighbouring cells.
        volume.size = ew::Vector3(0.9f);
        auto& script = cell.AddComponent<GhostCellScript>();
        script.GhostColor = std::move(colors);
        script.TrapColor = std::move(trap);
        script.NewCube = newCube;
        if (newCube) {
            // The two-part look puts its renderers on child objects and leaves myRenderer unset;
            // the single-part look below does the reverse.
            for (const char* part : {"Up", "Down"}) {
                ew::GameObject& p = world.CreateObject(part, &cell.transform());
                auto& r = p.AddComponent<ew::MeshRenderer>();
                r.material(0);
                (std::string(part) == "Up" ? script.UpRenderer : script.DownRenderer).emplace_back(r);
            }
        } else {
            // Two materials, since the single-part look is checked on material 0 and on material
            // 1.
            auto& r = cell.AddComponent<ew::MeshRenderer>();
            r.SetMaterials({ew::Material("Ghost"), ew::Material("Ghost")});
            script.myRenderer = r;
        }
        cell.SetActive(true);
        return script;
    }

    Firefly& Orb(float x, float z, const ew::Color& color) {
        ew::GameObject& orb = world.Instantiate(*orbTemplate, {x, 0.7f, z}, ew::Quaternion(1, 0, 0, 0));
        Firefly* f = orb.GetComponent<Firefly>();
        // The colour is set after the copy is made but before another frame runs. Changing the
        // copy leaves the template's own colour as it was.
        f->color = color;
        return *f;
    }

    // The hero at (x, z) on level 0; it enters one cell toward -z.
    Controller& MakeHero(int x, int z) {
        camera = &world.CreateObject("Camera");
        camera->SetTag(std::string(Tags::MainCamera));
        camera->AddComponent<ew::Camera>();
        camera->transform().SetPosition({-7.0f, 4.3f, -3.0f});
        camera->transform().SetEulerAngles({25.0f, 60.255f, 0.0f});

        ew::GameObject& h = world.CreateObject("Hero");
        // Inactive while its parts are built, so the Controller becomes active with its colliders,
        // lantern and orb template already assigned.
        h.SetActive(false);
        h.SetTag(std::string(Tags::Player));
        // Height 0.5 is the top of a level 0 cell, the same height that Tap aims at.
        h.transform().SetPosition({static_cast<float>(x), 0.5f, static_cast<float>(z)});
        h.transform().SetEulerAngles({0.0f, 240.0f, 0.0f});
        auto& body = h.AddComponent<ew::Rigidbody>();
        body.freezeRotation = true;
        auto& main = h.AddComponent<ew::BoxCollider>();
        // The body box spans 0.15 to 0.9 above the feet (0.525 plus or minus 0.375), and the legs
        // box below fills 0 to 0.15. They meet without a gap, so a change to one needs a matching
        // change to the other.
        main.center = {0.0f, 0.525f, 0.0f};
        main.size = {0.5f, 0.75f, 0.5f};
        ew::GameObject& legs = world.CreateObject("Legs", &h.transform());
        auto& legsBox = legs.AddComponent<ew::BoxCollider>();
        legsBox.center = {0.0f, 0.075f, 0.0f};
        legsBox.size = {0.3f, 0.15f, 0.3f};
        ew::GameObject& volume = world.CreateObject("Volume", &h.transform());
        auto& trigger = volume.AddComponent<ew::BoxCollider>();
        trigger.isTrigger = true;
        // Spans from 0.1 below the feet to 0.7 above them, so it dips into the cell underfoot.
        // Sideways it reaches 0.2 from the centre, well short of a neighbouring cell.
        trigger.center = {0.0f, 0.3f, 0.0f};
        trigger.size = {0.4f, 0.8f, 0.4f};
        // Animation tracks find parts by path, so the lantern has to sit under the body with
        // exactly these names.
        ew::GameObject& bodyPart = world.CreateObject("Body", &h.transform());
        ew::GameObject& lanternPart = world.CreateObject("Lantern", &bodyPart.transform());
        auto& light = lanternPart.AddComponent<ew::Light>();
        // The level starts under red light; tests choose their ghost cells' colours by that.
        light.color = ew::Color::Red();
        auto& mesh = lanternPart.AddComponent<ew::MeshRenderer>();
        mesh.SetMaterials({ew::Material("Standard"), ew::Material("Glow")});
        auto& animator = h.AddComponent<ew::Animator>();
        // The name of a controller in hero.anim, which the board's constructor has loaded by now.
        animator.Controller = "Hero";
        hero = &h.AddComponent<Controller>();
        hero->LegsCollider = legsBox;
        hero->Lantern = light;
        hero->LanternMesh = mesh;
        hero->OrbTemplate = *orbTemplate;
        h.SetActive(true);
        return *hero;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Frame(1.0 / 60.0);
    }
    // Runs frames until `n` more physics steps have passed.
    void Fixed(int n) {
        // The goal is an absolute step count, so frames that run no physics step do not count. The
        // loop ends only when the clock's step count rises, so it must not be called while physics
        // time stands still.
        const std::int64_t end = world.clock().fixedStepCount + n;
        while (world.clock().fixedStepCount < end)
            world.Frame(1.0 / 60.0);
    }
    // Adding 0.5 rounds to the nearest frame: 0.5 s gives 30 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // Lets the entry step end and hands control to the player.
    void StartLevel() {
        // Gives up after 300 frames, five seconds, so an entry step that never ends becomes a
        // failed assertion and not a hang. The assertion leaves only this function; the test that
        // called it goes on.
        for (int i = 0; i < 300 && !GameManager::LevelStarted; ++i)
            Frames(1);
        ASSERT_TRUE(GameManager::LevelStarted);
        GameManager::GameState = States::Game;
        Seconds(0.5f);  // the turn back to the idle heading, and the ground test
    }

    ew::Vector3 HeroPos() const { return hero->transform().position(); }
    float Heading() const {
        float h = hero->transform().eulerAngles().y;
        // Brings the angle into 0 up to but not including 360, so -120 reads as 240 and 360 as 0.
        while (h < 0)
            h += 360.0f;
        while (h >= 360.0f)
            h -= 360.0f;
        return h;
    }

    // Presses a direction button for one move and releases it once the move began.
    void Press(int h, int v) {
        // The direction stays held until Release, so let a few physics steps pass between the two
        // calls. The values are not world axes: in the ghost cell tests, Press(0, 1) takes the
        // hero from x = 0 to x = 1.
        GameManager::MobileMoving = true;
        GameManager::MobileMoveH = h;
        GameManager::MobileMoveV = v;
    }
    void Release() {
        GameManager::MobileMoving = false;
        GameManager::MobileMoveH = GameManager::MobileMoveV = 0;
    }
    // One tap on the top of the cell at (x, z).
    void Tap(float x, float z) {
        ew::Camera* cam = camera->GetComponent<ew::Camera>();
        // Projects the cell's top through the real camera, so the game has to work its way back
        // from screen to cell. The fixed height fits level 0 cells only.
        const ew::Vector3 screen = cam->WorldToScreenPoint({x, 0.5f, z});
        GameManager::MobileTouchPos = {screen.x, screen.y, 0.0f};
        GameManager::MobileTouch = true;
    }
    // Waits until the hero is idle again (or the limit passes).
    void Settle(int maxFrames = 600) {
        // A request that was just set has not started anything yet, and the hero would still look
        // idle. These steps let it begin before the loop tests for the end.
        Fixed(2);
        // Reaching the limit, ten seconds by default, reports no failure; the caller has to assert
        // the state it expects.
        for (int i = 0; i < maxFrames &&
                        (hero->moving() || hero->isChangeLight() || hero->fireflyState() != OrbState::None);
             ++i)
            Frames(1);
        Frames(2);
    }

private:
    void MakeOrbTemplate() {
        orbTemplate = &assets.CreateObject("Orb");
        orbTemplate->SetTag(std::string(Tags::Orb));
        auto& volume = orbTemplate->AddComponent<ew::BoxCollider>();
        // A trigger does not block, so the hero can walk onto the cell where an orb floats.
        volume.isTrigger = true;
        volume.size = ew::Vector3(0.6f);
        auto& light = orbTemplate->AddComponent<ew::Light>();
        auto& mesh = orbTemplate->AddComponent<ew::MeshRenderer>();
        auto& firefly = orbTemplate->AddComponent<Firefly>();
        firefly.lightColor = light;
        firefly.matRenderer = mesh;
    }
};
