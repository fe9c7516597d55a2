// The emberwick executable. Until the scene loader lands it shows a small
// demo board built in code: stone cells in a warm evening light, a ghost
// cell, a two-part cell, a glowing orb and the lantern's red pool of light.
//
//   emberwick                         a window (SDL; SDL_VIDEODRIVER=offscreen works without X)
//   emberwick --fullscreen
//   emberwick --headless --frames 120 no window, no GPU (EGL surfaceless)
//   emberwick --screenshot out.png --frames 30   writes the picture after 30 frames and exits
//   emberwick --level NAME            (no level loader yet: says so and shows the demo)
//   --width W --height H              picture size (1280 x 720)
//   --no-shadows                      the sun casts no shadow
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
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
        } else if (arg == "--width" && hasValue) {
            o.width = std::atoi(argv[++i]);
        } else if (arg == "--height" && hasValue) {
            o.height = std::atoi(argv[++i]);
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
    if (!options.level.empty())
        std::printf("emberwick: no level loader yet; '%s' is not loaded, showing the demo board\n",
                    options.level.c_str());
    const bool once = !options.screenshot.empty() || options.frames >= 0;
    const int frames = options.frames >= 0 ? options.frames : (options.screenshot.empty() ? 0 : 1);

    ew::World world;
    world.System<ew::InputSystem>();
    world.System<ew::RenderSystem>().SetShadows(options.shadows);
    BuildDemoScene(world);

    if (options.headless) {
        ew::HeadlessRunner runner;
        if (!runner.Open(world, options.width, options.height) && !options.screenshot.empty()) {
            std::fprintf(stderr, "emberwick: no GL context, cannot take a screenshot\n");
            return 1;
        }
        runner.RunFrames(world, std::max(frames, 1));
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
        if (!options.screenshot.empty() && done == limit) {
            ew::Image shot;
            wrote = world.System<ew::RenderSystem>().ReadPixels(nullptr, shot) &&
                    shot.WritePng(options.screenshot);
        }
    });
    return wrote ? 0 : 1;
}
#endif  // __EMSCRIPTEN__
