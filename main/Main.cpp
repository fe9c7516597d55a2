// The emberwick executable. It opens a level of the game (loaded through the
// scene manager with every game component type registered) in a window, or
// renders it headless for screenshots. Without a level it opens the first
// test level that has the hero, or, when there is none, a small demo board
// built in code.
//
//   emberwick                         a window (SDL; SDL_VIDEODRIVER=offscreen works without X)
//   emberwick --level test-trap       assets/levels/test-trap.level (or a scene of that name)
//   emberwick --model raccoon         one model on a stone cell, to look at it (--yaw DEG turns it)
//   emberwick --demo                  the demo board
//   emberwick --fullscreen
//   emberwick --headless --frames 120 no window, no GPU (EGL surfaceless)
//   emberwick --screenshot out.png --frames 30   writes the picture after 30 frames and exits
//   --input FILE                      replays timed input events (see ScriptedInputSource.h)
//   --assets DIR                      where scenes, levels, prefabs and models are
//   --width W --height H              picture size (1280 x 720)
//   --no-shadows                      the sun casts no shadow
//
// Desktop keys in a level: arrows or WASD walk, Q / E turn the camera, Space
// changes the lantern, Enter takes or drops an orb (KeyboardControls; it is
// added when the level has none). A level that does not load shows its error
// ("file:line: problem") and the demo board instead.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#ifndef __EMSCRIPTEN__
#include "engine/anim/AnimationLibrary.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Model.h"
#include "engine/render/ModelLibrary.h"
#include "engine/scene/SceneManager.h"
#include "game/GameComponents.h"
#include "game/KeyboardControls.h"
#include "game/Tags.h"
#include "hero/HeroComponents.h"
#endif
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebGame.h"
#else
#include "engine/platform/headless/HeadlessRunner.h"
#include "engine/platform/sdl/SdlPlatform.h"
#endif
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace {

#ifndef __EMSCRIPTEN__
struct Options {
    std::string screenshot;
    std::string level;
    std::string model;
    std::string input;
    std::string assets;
    float modelYaw = -35.0f;
    bool demo = false;
    int frames = -1;
    int width = 1280;
    int height = 720;
    bool headless = false;
    bool fullscreen = false;
    bool shadows = true;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--screenshot" && hasValue) {
            o.screenshot = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            o.frames = std::atoi(argv[++i]);
        } else if (arg == "--level" && hasValue) {
            o.level = argv[++i];
        } else if (arg == "--model" && hasValue) {
            o.model = argv[++i];
        } else if (arg == "--yaw" && hasValue) {
            o.modelYaw = static_cast<float>(std::atof(argv[++i]));
        } else if (arg == "--input" && hasValue) {
            o.input = argv[++i];
        } else if (arg == "--assets" && hasValue) {
            o.assets = argv[++i];
        } else if (arg == "--width" && hasValue) {
            o.width = std::atoi(argv[++i]);
        } else if (arg == "--height" && hasValue) {
            o.height = std::atoi(argv[++i]);
        } else if (arg == "--demo") {
            o.demo = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--no-shadows") {
            o.shadows = false;
        } else {
            std::fprintf(stderr, "emberwick: unknown or incomplete option '%s'\n", arg.c_str());
            return false;
        }
    }
    if (o.width <= 0 || o.height <= 0) {
        std::fprintf(stderr, "emberwick: the picture size must be positive\n");
        return false;
    }
    return true;
}

namespace fs = std::filesystem;

// The assets folder: the one given, ./assets, or the source tree's.
std::string FindAssetRoot(const Options& o) {
    if (!o.assets.empty()) return o.assets;
    std::error_code ec;
    if (fs::is_directory("assets/levels", ec)) return "assets";
    return EW_ASSET_DIR;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's data that is not part of a scene: animation clips (the test
// clips stay out, their names would clash), the controls and the models.
void LoadGameData(const std::string& root) {
    std::error_code ec;
    std::vector<fs::path> clips;
    for (const auto& entry : fs::directory_iterator(root + "/anim", ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".anim" && name.rfind("test-", 0) != 0) clips.push_back(entry.path());
    }
    std::sort(clips.begin(), clips.end());
    for (const fs::path& clip : clips)
        ew::AnimationLibrary::Shared().LoadFile(clip.string());
    auto config = ew::InputConfig::LoadFile(root + "/input/controls.cfg");
    if (config) ew::Input::SetConfig(*config);
    ew::ModelLibrary::Shared().SetDirectory(root + "/models");
}

// The level to open without --level: the first test level (by name) that
// places the hero, or "" when there is none.
std::string FirstTestLevel(const std::string& root) {
    std::error_code ec;
    std::vector<fs::path> levels;
    for (const auto& entry : fs::directory_iterator(root + "/levels", ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".level" && name.rfind("test-", 0) == 0)
            levels.push_back(entry.path());
    }
    std::sort(levels.begin(), levels.end());
    for (const fs::path& level : levels) {
        const std::string text = ReadText(level);
        if (text.find("place Hero ") != std::string::npos || text.find(" from Hero") != std::string::npos)
            return level.stem().string();
    }
    return {};
}

// Dusk colours shared by every view of the game.
void DressCamera(ew::Camera& camera) {
    camera.skyTopColor = ew::Color(0.42f, 0.58f, 0.86f);
    camera.skyHorizonColor = ew::Color(0.98f, 0.83f, 0.70f);
    camera.groundColor = ew::Color(0.24f, 0.31f, 0.52f);
}

ew::GameObject& AddSun(ew::World& world, ew::SceneManager* scenes) {
    auto& sunObject = world.CreateObject("Sun");
    sunObject.transform().SetEulerAngles(ew::Vector3(50.0f, 35.0f, 0.0f));
    auto& sun = sunObject.AddComponent<ew::Light>();
    sun.type = ew::LightType::Directional;
    sun.color = ew::Color(1.0f, 0.86f, 0.70f);
    sun.intensity = 0.7f;
    sun.shadows = true;
    if (scenes) scenes->DontDestroyOnLoad(sunObject);
    return sunObject;
}

// The levels bring their board and hero; the view comes from here: the
// level camera where the hero expects it (it keeps the offset of this place
// from its own start and follows), and an evening sun. Both stay across
// level loads; a level with a camera of its own keeps only that one.
struct LevelView {
    ew::GameObject* camera = nullptr;
    ew::GameObject* sun = nullptr;
};

LevelView AddLevelView(ew::World& world, ew::SceneManager& scenes) {
    auto& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag(std::string(Tags::MainCamera));
    auto& camera = cameraObject.AddComponent<ew::Camera>();
    camera.fieldOfView = 25.0f;
    DressCamera(camera);
    // The first camera facing: 7 back along x, 4 along z, 4.3 up, looking
    // down 25 degrees at the hero (who starts one cell further along z).
    cameraObject.transform().SetPosition(ew::Vector3(-7.0f, 4.3f, -3.0f));
    cameraObject.transform().SetEulerAngles(ew::Vector3(25.0f, 60.255f, 0.0f));
    scenes.DontDestroyOnLoad(cameraObject);
    return {&cameraObject, &AddSun(world, &scenes)};
}

// After a level has woken: drop our camera when the level has its own, and
// give the keyboard to the hero when the level did not.
void SettleLevel(ew::World& world, ew::GameObject& ownCamera) {
    for (ew::GameObject* camera : world.FindGameObjectsWithTag(Tags::MainCamera)) {
        if (camera != &ownCamera) {
            world.DestroyImmediate(ownCamera);
            break;
        }
    }
    if (!world.FindObjectOfType<KeyboardControls>(true))
        world.CreateObject("Keyboard").AddComponent<KeyboardControls>();
}

// One model on a stone cell, turned three quarters toward the camera.
bool BuildModelView(ew::World& world, const std::string& name, float yaw) {
    std::string error;
    if (!ew::ModelLibrary::Shared().Get(name, error)) return false;
    // Cells stand on the stone cell, so they get a wider view than the hero.
    const bool isCell = name.rfind("cell", 0) == 0 || name.rfind("ghost", 0) == 0;
    auto& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag(std::string(Tags::MainCamera));
    auto& camera = cameraObject.AddComponent<ew::Camera>();
    camera.fieldOfView = 24.0f;
    DressCamera(camera);
    cameraObject.transform().SetPosition(isCell ? ew::Vector3(-3.1f, 3.3f, 4.3f)
                                                : ew::Vector3(-1.9f, 1.9f, 2.6f));
    cameraObject.transform().LookAt(isCell ? ew::Vector3(0.0f, 0.3f, 0.0f) : ew::Vector3(0.0f, 0.35f, 0.0f));
    AddSun(world, nullptr);
    std::string stone;
    if (ew::ModelLibrary::Shared().Get("cell-stone", stone)) {
        auto& cell = world.CreateObject("Cell");
        cell.transform().SetPosition(ew::Vector3(0.0f, -0.5f, 0.0f));
        cell.AddComponent<ew::Model>("cell-stone");
    }
    auto& shown = world.CreateObject(name);
    shown.transform().SetPosition(isCell ? ew::Vector3(0.0f, 0.5f, 0.0f) : ew::Vector3(0.0f, 0.0f, 0.0f));
    shown.transform().SetEulerAngles(ew::Vector3(0.0f, yaw, 0.0f));
    shown.AddComponent<ew::Model>(name);
    return true;
}

#endif  // !__EMSCRIPTEN__

ew::MeshRenderer& AddMesh(ew::GameObject& object, std::shared_ptr<ew::Mesh> mesh, const std::string& shader,
                          const ew::Color& color) {
    object.AddComponent<ew::MeshFilter>(std::move(mesh));
    auto& renderer = object.AddComponent<ew::MeshRenderer>();
    renderer.material().SetShader(shader);
    renderer.material().SetColor("_Color", color);
    return renderer;
}

void BuildDemoScene(ew::World& world) {
    auto& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<ew::Camera>();
    camera.fieldOfView = 38.0f;
    // Dusk: a peach horizon over a soft blue depth below the board.
    camera.skyTopColor = ew::Color(0.42f, 0.58f, 0.86f);
    camera.skyHorizonColor = ew::Color(0.98f, 0.83f, 0.70f);
    camera.groundColor = ew::Color(0.36f, 0.45f, 0.66f);
    cameraObject.transform().SetPosition(ew::Vector3(-4.5f, 6.1f, -6.3f));
    cameraObject.transform().LookAt(ew::Vector3(0.2f, 0.2f, 0.4f));

    auto& sunObject = world.CreateObject("Sun");
    sunObject.transform().SetEulerAngles(ew::Vector3(48.0f, 35.0f, 0.0f));
    auto& sun = sunObject.AddComponent<ew::Light>();
    sun.type = ew::LightType::Directional;
    sun.color = ew::Color(1.0f, 0.86f, 0.68f);
    sun.intensity = 0.85f;
    sun.shadows = true;

    // The board: rounded stone cells, each a slightly different warm grey,
    // one instanced batch.
    auto stone = ew::Mesh::RoundedBox(ew::Vector3(0.96f), 0.07f, 1);
    const int heights[5][5] = {
        {0, 0, 0, 0, 1}, {0, 0, 0, 0, 1}, {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {0, 0, 0, 0, 0}};
    for (int x = 0; x < 5; ++x) {
        for (int z = 0; z < 5; ++z) {
            for (int y = 0; y <= heights[x][z]; ++y) {
                if (x == 2 && z == 3 && y == 0) continue;  // the ghost cell's place
                auto& cell = world.CreateObject("Cell");
                cell.transform().SetPosition(ew::Vector3(x - 2.0f, y - 0.5f, z - 2.0f));
                const float shade = 0.03f * static_cast<float>(((x * 7 + z * 13 + y * 5) % 5) - 2);
                AddMesh(cell, stone, "Standard", ew::Color(0.71f + shade, 0.64f + shade, 0.58f + shade));
            }
        }
    }

    // A ghost cell in the lantern's colour: faded, waiting for red light.
    auto& ghost = world.CreateObject("GhostCell");
    ghost.transform().SetPosition(ew::Vector3(0.0f, -0.5f, 1.0f));
    auto& ghostRenderer = AddMesh(ghost, stone, "Ghost", ew::Color::White());
    ghostRenderer.material().SetColor("_FresnelColor1", ew::Color(0.706f, 0.157f, 0.157f));
    ghostRenderer.material().SetColor("_FresnelColor2", ew::Color(0.157f, 0.157f, 0.706f));
    ghostRenderer.material().SetFloat("_Dissitive", 0.4f);
    ghostRenderer.material().SetFloat("_FreshnelPower", 0.0f);

    // A two-part cell, half open.
    auto& twoPart = world.CreateObject("NewCube");
    twoPart.transform().SetPosition(ew::Vector3(2.0f, 0.5f, -1.0f));
    auto& cut = AddMesh(twoPart, ew::Mesh::Box(ew::Vector3(0.96f)), "Cutout", ew::Color::White());
    cut.material().SetColor("_BaseColor", ew::Color(0.314f, 1.0f, 0.314f));
    cut.material().SetColor("_EmissionColor", ew::Color(0.0f, 0.2745f, 0.0f));
    cut.material().SetFloat("_Cutoff", 0.76f);

    // The hero's lantern: its red pool of light on the cells.
    auto& lantern = world.CreateObject("Lantern");
    lantern.transform().SetPosition(ew::Vector3(-0.6f, 0.75f, -0.4f));
    auto& lanternLight = lantern.AddComponent<ew::Light>();
    lanternLight.type = ew::LightType::Point;
    lanternLight.color = ew::Color(1.0f, 0.18f, 0.12f);
    lanternLight.intensity = 2.2f;
    lanternLight.range = 3.6f;
    auto& lanternGlass = AddMesh(lantern, ew::Mesh::Sphere(0.16f), "Unlit", ew::Color(1.0f, 0.45f, 0.35f));
    lanternGlass.material().SetColor("_EmissionColor", ew::Color(0.4f, 0.05f, 0.0f));
    lanternGlass.castShadows = false;

    // A blue orb (a firefly) hovering over the far corner, with sparkles.
    auto& orb = world.CreateObject("Orb");
    orb.transform().SetPosition(ew::Vector3(1.2f, 0.55f, 1.6f));
    auto& orbBody = AddMesh(orb, ew::Mesh::Sphere(0.13f), "Unlit", ew::Color(0.45f, 0.7f, 1.0f));
    orbBody.material().SetColor("_EmissionColor", ew::Color(0.1f, 0.2f, 0.45f));
    orbBody.castShadows = false;
    auto& orbLight = orb.AddComponent<ew::Light>();
    orbLight.type = ew::LightType::Point;
    orbLight.color = ew::Color(0.35f, 0.6f, 1.0f);
    orbLight.intensity = 1.4f;
    orbLight.range = 2.2f;
    auto& sparkles = world.CreateObject("Sparkles", &orb.transform()).AddComponent<ew::ParticleSystem>();
    sparkles.startColor = ew::Color(0.55f, 0.8f, 1.0f, 0.9f);
    sparkles.startSize = 0.07f;
    sparkles.startSpeed = 0.25f;
    sparkles.startLifetime = 1.6f;
    sparkles.emissionRate = 14.0f;
    sparkles.shapeRadius = 0.3f;
    sparkles.gravity = -0.15f;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The browser build: the page's address gives the options (?level=NAME,
// ?dpr=N) and the same demo board shows on the page's canvas.
int main() {
    return ew::RunWebGame(&BuildDemoScene);
}
#else
int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return 2;
    const bool once = !options.screenshot.empty() || options.frames >= 0;
    const int frames = options.frames >= 0 ? options.frames : (options.screenshot.empty() ? 0 : 1);

    // The replay outlives the world that polls it.
    std::unique_ptr<ew::ScriptedInputSource> script;
    ew::World world;
    world.System<ew::InputSystem>();
    world.System<ew::RenderSystem>().SetShadows(options.shadows);
    auto& scenes = world.System<ew::SceneManager>();
    RegisterGameComponents(scenes.registry());
    RegisterHeroComponents(scenes.registry());
    const std::string root = FindAssetRoot(options);
    scenes.SetAssetRoot(root);
    LoadGameData(root);

    if (!options.input.empty()) {
        auto parsed = ew::ScriptedInputSource::LoadFile(options.input);
        if (!parsed) {
            std::fprintf(stderr, "emberwick: %s\n", parsed.error.c_str());
            return 2;
        }
        script = std::make_unique<ew::ScriptedInputSource>(std::move(*parsed));
        ew::Input::SetSource(script.get());
    }

    // What to show: a model, the level asked for, the first test level, or the demo.
    ew::GameObject* levelCamera = nullptr;
    if (!options.model.empty()) {
        if (!BuildModelView(world, options.model, options.modelYaw)) {
            std::fprintf(stderr, "emberwick: no model '%s' (see the error above)\n", options.model.c_str());
            return 1;
        }
    } else if (!options.demo) {
        const std::string level = options.level.empty() ? FirstTestLevel(root) : options.level;
        if (!level.empty()) {
            const LevelView view = AddLevelView(world, scenes);
            if (scenes.LoadSceneAsync(level)) {
                levelCamera = view.camera;
            } else {
                std::fprintf(stderr,
                             "emberwick: level '%s' did not load (see the error above); showing the demo\n",
                             level.c_str());
                world.DestroyImmediate(*view.camera);
                world.DestroyImmediate(*view.sun);
                BuildDemoScene(world);
            }
        } else {
            BuildDemoScene(world);
        }
    } else {
        BuildDemoScene(world);
    }
    // The level wakes at the end of the first frame; settle it right after.
    auto settle = [&](long long done) {
        if (levelCamera && done == 1) {
            SettleLevel(world, *levelCamera);
            levelCamera = nullptr;
        }
    };

    if (options.headless) {
        ew::HeadlessRunner runner;
        if (!runner.Open(world, options.width, options.height) && !options.screenshot.empty()) {
            std::fprintf(stderr, "emberwick: no GL context, cannot take a screenshot\n");
            return 1;
        }
        int left = std::max(frames, 1);
        if (levelCamera) {
            runner.RunFrames(world, 1);
            settle(1);
            --left;
        }
        if (left > 0) runner.RunFrames(world, left);
        if (!options.screenshot.empty() && !runner.Screenshot(options.screenshot)) return 1;
        std::printf("emberwick: ran %lld frames headless\n",
                    static_cast<long long>(world.clock().frameCount));
        return 0;
    }

    ew::SdlPlatform platform;
    ew::SdlPlatform::Options windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.fullscreen = options.fullscreen;
    if (!platform.Open(windowOptions)) {
        std::fprintf(stderr, "emberwick: no window (try --headless, or SDL_VIDEODRIVER=offscreen)\n");
        return 1;
    }
    platform.Attach(world);
    bool wrote = true;
    // Exact frame times for screenshots, so the picture is the same each run.
    const double fixedDelta = once ? 1.0 / 60.0 : 0.0;
    const long long limit = once ? std::max(frames, 1) : 0;
    platform.Run(world, limit, fixedDelta, [&](long long done) {
        settle(done);
        if (!options.screenshot.empty() && done == limit) {
            ew::Image shot;
            wrote = world.System<ew::RenderSystem>().ReadPixels(nullptr, shot) &&
                    shot.WritePng(options.screenshot);
        }
    });
    return wrote ? 0 : 1;
}
#endif  // __EMSCRIPTEN__
