// The emberwick executable. It opens a level of the game (loaded through the
// scene manager with every game component type registered) in a window, or
// renders it headless for screenshots. The canvas runs the level flow: the
// level fades in under the loading cover, a fall or a catch restarts it, the
// finish opens the level-end panel, Escape the pause menu. Without a level it
// opens the first level (while the levels are not built, the first test level
// that stands in for level 1-1), or, when there is none, a small demo board
// built in code.
//
//   emberwick                         a window (SDL; SDL_VIDEODRIVER=offscreen works without X)
//   emberwick --help                  every option, with what it does (the table kOptions below)
//   emberwick --level test-trap       assets/levels/test-trap.level (or a scene of that name)
//   emberwick --headless --frames 120 no window, no GPU (EGL surfaceless)
//   emberwick --screenshot out/a.png --frames 30   writes the picture after 30 frames and exits
//                                     (the folder is made when it is missing)
//   --input FILE                      replays timed input events (see ScriptedInputSource.h)
//   --record-audio FILE.wav           with --headless: writes the run's mixed sound (48 kHz float
//                                     stereo, exactly 800 frames per 1/60 s frame), e.g.
//                                     --headless --level test-walk --input walk.replay --frames 600
//   --music-volume V                  the music setting, 0 to 1 (0.5); 0 leaves only effects and voices
//   --assets DIR                      where scenes, levels, prefabs and models are
//   --more-assets DIR                 another folder searched for assets after the game's own
//                                     (stand-in sounds, say)
//   --width W --height H              picture size (1280 x 720; 1 to 16384, and a window is
//                                     fitted to the display)
//   --no-shadows                      the sun casts no shadow
//   --low-power                       a steady 30 frames a second, and 7.5 of ambient motion
//                                     alone (15 otherwise) once the player is quiet (so does
//                                     the preference "LowPower" = 1 in the preference file)
//   --no-pacing                       draws every frame and never sleeps (for comparisons)
//   --stats                           prints the renderer's counts at the end (headless: draw
//                                     calls, batches, triangles, milliseconds per frame; windowed:
//                                     frames drawn, unchanged and ambient frames held back)
//   --panel SamplePanel               an interface prefab over the view (to look at it)
//   --film opening [--film-at 12]     plays a film (assets/films/NAME.film), from 12 s in
//   --language jp_JP                  the language of texts and film titles (a text-table code)
//   --place W-L                       plays the level as level L of world W (its dialogs, its
//                                     music); 0-0 is the hub, e.g. --level test-dialog-hub --place 0-0
//   --touch                           as on a phone: the display's on-screen buttons from the start
//   --no-training                     no training cards (replays recorded without them)
//   --no-film                         no option: the main menu at once, without the opening film
//   --progress FILE                   with --headless: begin from the settings and progress in FILE
//                                     (a preference file as the desktop keeps it; only read), e.g.
//                                     to picture a map laid out from a player's record
//   --soak SECONDS [--seed N]         plays random input, level switches, restarts and
//                                     preference writes headless for that long, then
//                                     reports memory and errors (main/Soak.h)
//
// Numbers are read strictly: a value that is not a whole number in its range
// (--frames 0 to 10000000) stops the game with the problem and the usage line.
// The windowed game keeps its preferences in the player's profile
// (FilePreferenceStorage) and is the only copy on it: a second copy started on
// the same profile says so and exits (ProfileLock). Headless runs keep
// preferences in memory, so tools never touch a player's settings.
//
// Desktop keys in a level: arrows or WASD walk, Q / E turn the camera, Space
// changes the lantern, Enter takes or drops an orb (KeyboardControls; it is
// added when the level has none), a mouse click on a cell walks like a tap,
// Escape pauses; the pause menu's Quit (or closing the window) ends the
// game. A level that does not load shows its error ("file:line: problem")
// and the demo board instead. The window plays sound through SDL (without a
// sound device: one line, and the game goes on silently); --headless runs
// the sound on the frame clock, heard by nobody unless --record-audio writes
// it down.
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
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StrictNumber.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "main/GameStart.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebGame.h"
#include "engine/platform/web/WebHooks.h"
#include "engine/platform/web/WebPageOptions.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "hero/Controller.h"
#include "hero/HeroMoveRules.h"
#include "progress/SaveLoadScript.h"
#include "ui/MobileControl.h"
#else
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/headless/HeadlessAudioDevice.h"
#include "engine/platform/headless/HeadlessRunner.h"
#include "engine/platform/sdl/SdlAudioDevice.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/prefs/FilePreferenceStorage.h"
#include "engine/prefs/PreferenceDocument.h"
#include "engine/prefs/PreferenceFlusher.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/ProfileLock.h"
#include "engine/render/Model.h"
#include "engine/render/ModelLibrary.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "main/Soak.h"
#endif

namespace {

#ifndef __EMSCRIPTEN__
// The picture size without --width and --height.
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;

struct Options {
    std::string screenshot;
    std::string level;
    std::string model;
    std::string input;
    std::string assets;
    std::string moreAssets;
    std::string recordAudio;
    float musicVolume = -1.0f;  // below 0: the setting as it is
    std::string panel;
    std::string film;
    bool noFilm = false;   // no option: start on the main menu, without the opening film
    std::string progress;  // headless: a preference file to begin from (never written)
    float filmAt = 0.0f;
    std::string language;
    int placeWorld = -1, placeLevel = -1;  // below 0: the place the level's name gives
    float modelYaw = -35.0f;
    bool demo = false;
    int frames = -1;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    bool headless = false;
    bool fullscreen = false;
    bool shadows = true;
    bool stats = false;
    bool lowPower = false;
    bool pacing = true;
    int soakSeconds = 0;
    unsigned seed = 1;
    bool help = false;
    bool touch = false;
    bool noTraining = false;
};

constexpr const char* kUsage =
    "usage: emberwick [--level NAME | --model NAME [--yaw DEG] | --demo] [--headless] [--screenshot FILE]\n"
    "                 [--frames N] [--input FILE] [--assets DIR] [--width W] [--height H] [--fullscreen]\n"
    "                 [--more-assets DIR] [--record-audio FILE.wav] [--music-volume V] [--panel NAME]\n"
    "                 [--film NAME [--film-at SECONDS]] [--language CODE]\n"
    "                 [--no-shadows] [--low-power] [--no-pacing] [--stats] [--soak SECONDS [--seed N]]\n"
    "                 [--place W-L] [--touch] [--no-training] [--no-film] [--progress FILE] [--help]   "
    "(emberwick --help says "
    "what each "
    "option does)\n";

// The most frames a run may be asked for: 46 hours at 60 frames a second.
constexpr long long kMaxFrames = 10000000;

bool OptionProblem(const std::string& arg, const std::string& problem) {
    std::fprintf(stderr, "emberwick: %s %s\n%s", arg.c_str(), problem.c_str(), kUsage);
    return false;
}

// Every option, with what it takes and what it does: the parser and --help
// read this one table, so the help always lists what the game accepts.
struct OptionSpec {
    const char* name;
    const char* value;  // nullptr: a switch
    const char* help;
    // Takes the value (nullptr for a switch); returns "" or what is wrong with it.
    std::string (*apply)(Options& o, const char* value);
};

template <class T>
std::string Whole(const char* value, long long min, long long max, T& out) {
    long long v = 0;
    std::string problem = ew::StrictNumber::ParseInt(value, min, max, v);
    if (problem.empty()) out = static_cast<T>(v);
    return problem;
}

std::string Real(const char* value, double min, double max, float& out) {
    double v = 0;
    std::string problem = ew::StrictNumber::ParseFloat(value, min, max, v);
    if (problem.empty()) out = static_cast<float>(v);
    return problem;
}

// --place W-L: world 0 to 4 and level 0 to 20 (0-0 the hub).
std::string PlaceOption(const char* value, Options& o) {
    const std::string place = value;
    const std::size_t dash = place.find('-');
    if (dash == std::string::npos) return "takes W-L (0-0 the hub, 1-1 ... 4-20)";
    long long world = 0, level = 0;
    std::string problem = ew::StrictNumber::ParseInt(place.substr(0, dash), 0, 4, world);
    if (problem.empty()) problem = ew::StrictNumber::ParseInt(place.substr(dash + 1), 0, 20, level);
    if (!problem.empty()) return problem;
    o.placeWorld = static_cast<int>(world);
    o.placeLevel = static_cast<int>(level);
    return {};
}

const OptionSpec kOptions[] = {
    {"--level", "NAME", "open that level (assets/levels/NAME.level) instead of the first one",
     [](Options& o, const char* v) { return o.level = v, std::string(); }},
    {"--input", "FILE", "play a recorded input script (see tests/game/replays/)",
     [](Options& o, const char* v) { return o.input = v, std::string(); }},
    {"--headless", nullptr, "no window and no sound device: a run on the frame clock",
     [](Options& o, const char*) { return o.headless = true, std::string(); }},
    {"--frames", "N", "run N frames (0 to 10000000), then exit",
     [](Options& o, const char* v) { return Whole(v, 0, kMaxFrames, o.frames); }},
    {"--screenshot", "FILE.png", "write the picture after the last frame (its folder is made)",
     [](Options& o, const char* v) { return o.screenshot = v, std::string(); }},
    {"--width", "W", "picture width in pixels (1280; 1 to 16384, a window is fitted to the display)",
     [](Options& o, const char* v) { return Whole(v, 1, ew::Input::kMaxScreenSide, o.width); }},
    {"--height", "H", "picture height in pixels (720; 1 to 16384)",
     [](Options& o, const char* v) { return Whole(v, 1, ew::Input::kMaxScreenSide, o.height); }},
    {"--fullscreen", nullptr, "a full-screen window",
     [](Options& o, const char*) { return o.fullscreen = true, std::string(); }},
    {"--no-shadows", nullptr, "the sun casts no shadow",
     [](Options& o, const char*) { return o.shadows = false, std::string(); }},
    {"--low-power", nullptr, "a steady 30 frames a second (so does the preference \"LowPower\" = 1)",
     [](Options& o, const char*) { return o.lowPower = true, std::string(); }},
    {"--no-pacing", nullptr, "draw every frame and never sleep (for comparisons)",
     [](Options& o, const char*) { return o.pacing = false, std::string(); }},
    {"--stats", nullptr, "print the renderer's counts at the end",
     [](Options& o, const char*) { return o.stats = true, std::string(); }},
    {"--record-audio", "FILE.wav", "headless: write the run's mixed sound (its folder is made)",
     [](Options& o, const char* v) { return o.recordAudio = v, std::string(); }},
    {"--music-volume", "V", "the music setting, 0 to 1 (0.5); 0 leaves only effects and voices",
     [](Options& o, const char* v) { return Real(v, 0.0, 1.0, o.musicVolume); }},
    {"--panel", "NAME", "show an interface prefab over the view (to look at it)",
     [](Options& o, const char* v) { return o.panel = v, std::string(); }},
    {"--model", "NAME", "one model on a stone cell, to look at it",
     [](Options& o, const char* v) { return o.model = v, std::string(); }},
    {"--yaw", "DEG", "with --model: turn it by DEG degrees",
     [](Options& o, const char* v) { return Real(v, -3600.0, 3600.0, o.modelYaw); }},
    {"--demo", nullptr, "the small demo board built in code",
     [](Options& o, const char*) { return o.demo = true, std::string(); }},
    {"--assets", "DIR", "where scenes, levels, prefabs and models are",
     [](Options& o, const char* v) { return o.assets = v, std::string(); }},
    {"--more-assets", "DIR", "another folder searched for assets after the game's own",
     [](Options& o, const char* v) { return o.moreAssets = v, std::string(); }},
    {"--soak", "SECONDS", "play random input, level switches and restarts headless that long (main/Soak.h)",
     [](Options& o, const char* v) { return Whole(v, 1, 7 * 24 * 3600, o.soakSeconds); }},
    {"--seed", "N", "with --soak: the seed of its random input",
     [](Options& o, const char* v) { return Whole(v, 0, 4294967295LL, o.seed); }},
    {"--film", "NAME", "play a film (assets/films/NAME.film: opening or closing)",
     [](Options& o, const char* v) { return o.film = v, std::string(); }},
    {"--film-at", "SECONDS", "with --film: start that far in (0 to 600)",
     [](Options& o, const char* v) { return Real(v, 0.0, 600.0, o.filmAt); }},
    {"--language", "CODE", "the language of texts and film titles (a text-table code, e.g. de_DE)",
     [](Options& o, const char* v) { return o.language = v, std::string(); }},
    {"--place", "W-L", "play the level as level L of world W (its dialogs, its music); 0-0 is the hub",
     [](Options& o, const char* v) { return PlaceOption(v, o); }},
    {"--touch", nullptr, "play as on a phone: the level display's on-screen buttons from the start",
     [](Options& o, const char*) { return o.touch = true, std::string(); }},
    {"--no-film", nullptr, "start on the main menu without the opening film",
     [](Options& o, const char*) { return o.noFilm = true, std::string(); }},
    {"--progress", "FILE",
     "headless: begin from the settings and progress in FILE (a preference file; only read)",
     [](Options& o, const char* v) { return o.progress = v, std::string(); }},
    {"--no-training", nullptr, "no training cards at a level's start (for replays recorded without them)",
     [](Options& o, const char*) { return o.noTraining = true, std::string(); }},
    {"--help", nullptr, "this list", [](Options& o, const char*) { return o.help = true, std::string(); }},
};

// A player's settings and progress to begin a headless run from, read from
// a preference file and kept in memory, so the run never changes the file;
// null with the problem (naming the file) when it cannot be read.
std::unique_ptr<ew::PreferenceStore> ReadProgress(const std::string& file, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "--progress: cannot read '" + file + "'";
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const ew::PreferenceDocument::Decoded decoded = ew::PreferenceDocument::Decode(text.str());
    if (!decoded.ok) {
        problem = "--progress: '" + file + "' is not a preference file (" + decoded.error + ")";
        return nullptr;
    }
    auto store = std::make_unique<ew::PreferenceStore>();
    for (const auto& [key, value] : decoded.entries) {
        if (const auto* whole = std::get_if<std::int32_t>(&value)) {
            store->SetInt(key, *whole);
        } else if (const auto* real = std::get_if<float>(&value)) {
            store->SetFloat(key, *real);
        } else {
            store->SetString(key, std::get<std::string>(value));
        }
    }
    return store;
}

void PrintHelp() {
    std::printf(
        "emberwick: a raccoon with a lantern crosses boards of ghost cells.\n"
        "Usage: emberwick [options]     (no option: a window with the main menu)\n\n"
        "In a level: arrows or WASD walk, a mouse click on a cell in line walks there,\n"
        "Q / E turn the camera, Space (or X / Z) changes the lantern, Enter takes or drops\n"
        "a firefly, Escape opens and closes the pause menu (which can also quit).\n\n"
        "Options:\n");
    for (const OptionSpec& option : kOptions) {
        char head[48];
        std::snprintf(head, sizeof head, "%s%s%s", option.name, option.value ? " " : "",
                      option.value ? option.value : "");
        std::printf("  %-26s %s\n", head, option.help);
    }
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const OptionSpec* found = nullptr;
        for (const OptionSpec& option : kOptions)
            if (arg == option.name) found = &option;
        if (!found || (found->value && i + 1 >= argc)) {
            std::fprintf(stderr, "emberwick: unknown or incomplete option '%s'\n%s", arg.c_str(), kUsage);
            return false;
        }
        const std::string problem = found->apply(o, found->value ? argv[++i] : nullptr);
        if (!problem.empty()) return OptionProblem(arg, problem);
    }
    if (!o.recordAudio.empty() && !o.headless) {
        std::fprintf(stderr, "emberwick: --record-audio needs --headless (a run on the frame clock)\n");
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
    GameStart::DressCamera(camera);
    cameraObject.transform().SetPosition(isCell ? ew::Vector3(-3.1f, 3.3f, 4.3f)
                                                : ew::Vector3(-1.9f, 1.9f, 2.6f));
    cameraObject.transform().LookAt(isCell ? ew::Vector3(0.0f, 0.3f, 0.0f) : ew::Vector3(0.0f, 0.35f, 0.0f));
    GameStart::AddSun(world, nullptr);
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

    // The demo's sun is a touch brighter than a level's.
    GameStart::AddSun(world, nullptr).GetComponent<ew::Light>()->intensity = 0.85f;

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
// ?dpr=N, ?no-film). With no level it opens as the desktop does with no
// option: the opening film, then the main menu; ?level opens that level (or,
// when it cannot, the first test level with the hero); the demo board only
// shows when nothing opens at all.
namespace {

// Lives as long as the page, as the world does.
GameStart* gStart = nullptr;

// For the browser test: the hero's cell (its position rounded on x and z)
// and its height, "x y z"; "" without a hero.
std::string HeroCell() {
    ew::World* world = ew::World::Current();
    const Controller* hero = world ? world->FindObjectOfType<Controller>() : nullptr;
    if (!hero) return {};
    const ew::Vector3 at = hero->transform().position();
    const ew::Vector3 cell = HeroMoveRules::RoundedCell(at);
    char text[96];
    std::snprintf(text, sizeof text, "%.0f %.3f %.0f", static_cast<double>(cell.x), static_cast<double>(at.y),
                  static_cast<double>(cell.z));
    return text;
}

// For the browser test: where the game is, "state world-level scene panel
// finished": the GameState number, the level played, the scene, the panel up
// ("end", "menu" or "-") and how many levels the progress record holds as
// finished, e.g. "3 1-2 test-mechanisms end 2".
std::string FlowState() {
    ew::World* world = ew::World::Current();
    if (!world) return {};
    const auto shown = [&](const char* name) {
        const ew::GameObject* panel = world->Find(name);
        return panel && panel->activeInHierarchy();
    };
    int finished = 0;
    for (int w = 1; w <= 4; ++w)
        for (bool done : SaveLoadScript::Nodes.Levels(w))
            finished += done ? 1 : 0;
    const ew::SceneManager* scenes = world->FindSystem<ew::SceneManager>();
    char text[160];
    std::snprintf(text, sizeof text, "%d %d-%d %s %s %d", static_cast<int>(GameManager::GameState),
                  GameManager::ActiveWorld, GameManager::ActiveLevel,
                  scenes && !scenes->ActiveSceneName().empty() ? scenes->ActiveSceneName().c_str() : "-",
                  shown("LevelEndPanel") ? "end"
                  : shown("PauseMenu")   ? "menu"
                                         : "-",
                  finished);
    return text;
}

// For the browser test: every button that shows, "name x0 y0 x1 y1;..." in
// canvas pixels from the bottom-left (as Input reports touches).
std::string ShownButtons() {
    ew::World* world = ew::World::Current();
    if (!world) return {};
    std::string text;
    for (const ew::Button* button : world->FindObjectsOfType<ew::Button>()) {
        const auto* rect = button->gameObject().GetComponent<ew::RectTransform>();
        if (!rect || !button->IsInteractable()) continue;
        const ew::UiRect box = rect->ScreenBounds();
        char entry[128];
        std::snprintf(entry, sizeof entry, "%s%s %.0f %.0f %.0f %.0f", text.empty() ? "" : ";",
                      button->gameObject().Name().c_str(), static_cast<double>(box.x),
                      static_cast<double>(box.y), static_cast<double>(box.x + box.width),
                      static_cast<double>(box.y + box.height));
        text += entry;
    }
    return text;
}

// For the browser test: the lantern's colour and the colour of the firefly
// the raccoon carries (black without one), "r g b r g b" in whole numbers,
// e.g. "1 0 0 0 1 0"; "" without a hero.
std::string LanternColours() {
    ew::World* world = ew::World::Current();
    const Controller* hero = world ? world->FindObjectOfType<Controller>() : nullptr;
    if (!hero) return {};
    const ew::Color lantern = hero->lanternColor(), firefly = hero->fireflyColor();
    char text[64];
    std::snprintf(text, sizeof text, "%.0f %.0f %.0f %.0f %.0f %.0f", static_cast<double>(lantern.r),
                  static_cast<double>(lantern.g), static_cast<double>(lantern.b),
                  static_cast<double>(firefly.r), static_cast<double>(firefly.g),
                  static_cast<double>(firefly.b));
    return text;
}

// For the browser test: the level display's on-screen controls that show
// (the amulet, the firefly action, the arrows), "parent/name x0 y0 x1 y1;..."
// in canvas pixels from the bottom-left, e.g. "Interface/Amulet 600 48 900 348".
std::string ShownControls() {
    ew::World* world = ew::World::Current();
    if (!world) return {};
    std::string text;
    for (const MobileControl* control : world->FindObjectsOfType<MobileControl>()) {
        const auto* rect = control->gameObject().GetComponent<ew::RectTransform>();
        if (!rect || !control->isActiveAndEnabled()) continue;
        const ew::Transform* parent = control->transform().parent();
        const ew::UiRect box = rect->ScreenBounds();
        char entry[160];
        std::snprintf(entry, sizeof entry, "%s%s/%s %.0f %.0f %.0f %.0f", text.empty() ? "" : ";",
                      parent ? parent->gameObject().Name().c_str() : "", control->gameObject().Name().c_str(),
                      static_cast<double>(box.x), static_cast<double>(box.y),
                      static_cast<double>(box.x + box.width), static_cast<double>(box.y + box.height));
        text += entry;
    }
    return text;
}

void StartWebGame(ew::World& world, const std::string& level) {
    ew::AddWebQuery("hero-cell", &HeroCell);
    ew::AddWebQuery("lantern", &LanternColours);
    ew::AddWebQuery("controls", &ShownControls);
    ew::AddWebQuery("flow", &FlowState);
    ew::AddWebQuery("buttons", &ShownButtons);
    gStart = new GameStart(world, "/assets");
    const ew::WebPageOptions page = ew::WebPageOptions::Parse(ew::WebPlatform::QueryString());
    if (!page.panel.empty()) gStart->ShowPanel(page.panel);
    // ?no-training: no training cards (for tests that tap a level straight away).
    if (page.Has("no-training") && gStart->canvas()) gStart->canvas()->TrainingPanelMob.clear();
    if (!level.empty()) {
        if (gStart->OpenLevel(level)) return;
        ew::Log::Error("web: level '", level, "' cannot be opened; showing the first test level");
    } else if (gStart->OpenMainMenu()) {
        // The game's own start, as on the desktop: the opening film, then
        // the main menu (?no-film: the menu at once, for tests).
        if (!page.Has("no-film") && gStart->canvas()) gStart->canvas()->PlayProlog();
        return;
    }
    const std::string first = gStart->FirstTestLevel();
    if (first.empty() || !gStart->OpenLevel(first)) {
        ew::Log::Error("web: no test level opens; showing the demo board");
        BuildDemoScene(world);
    }
}

void AfterWebFrame(ew::World& /*world*/, long long framesDone) {
    if (gStart) gStart->AfterFrame(framesDone);
}

}  // namespace

int main() {
    return ew::RunWebGame(&StartWebGame, &AfterWebFrame);
}
#else
int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return 2;
    if (options.help) {
        PrintHelp();
        return 0;
    }
    // The files the run writes go into folders made for them (out/ in a fresh checkout).
    for (const std::string* file : {&options.screenshot, &options.recordAudio}) {
        std::error_code made;
        const fs::path parent = fs::path(*file).parent_path();
        if (!file->empty() && !parent.empty()) fs::create_directories(parent, made);
    }
    if (options.soakSeconds > 0) return Soak::Run(FindAssetRoot(options), options.soakSeconds, options.seed);
    const bool once = !options.screenshot.empty() || options.frames >= 0;
    const int frames = options.frames >= 0 ? options.frames : (options.screenshot.empty() ? 0 : 1);

    // A player's game keeps its settings and progress in the profile, and is
    // the only copy of the game on it; the store is open before the canvas is
    // made (it reads the stored volumes) and outlives the world, whose last
    // frame flushes it. Headless runs leave the player's file alone, so tests
    // and recordings are the same on every machine.
    ew::ProfileLock profile;
    std::unique_ptr<ew::PreferenceStore> prefs;
    if (!options.headless) {
        const std::filesystem::path file = ew::FilePreferenceStorage::DefaultPath();
        if (!profile.Acquire(file)) {
            std::fprintf(stderr, "emberwick: %s\n", profile.problem().c_str());
            return 1;
        }
        if (!profile.problem().empty()) ew::Log::Warning(profile.problem(), " (running without the lock)");
        prefs = std::make_unique<ew::PreferenceStore>(std::make_unique<ew::FilePreferenceStorage>(file));
        ew::SetPrefs(prefs.get());
    }
    if (options.headless && !options.progress.empty()) {
        std::string problem;
        prefs = ReadProgress(options.progress, problem);
        if (!prefs) {
            std::fprintf(stderr, "emberwick: %s\n", problem.c_str());
            return 1;
        }
        ew::SetPrefs(prefs.get());
    }

    // The replay and the sound devices outlive the world that uses them.
    std::unique_ptr<ew::ScriptedInputSource> script;
    ew::HeadlessAudioDevice headlessSound;
    std::unique_ptr<ew::SdlAudioDevice> sound;
    ew::World world;
    if (prefs) world.System<ew::PreferenceFlusher>();
    world.System<ew::InputSystem>();
    world.System<ew::RenderSystem>().SetShadows(options.shadows);
    std::vector<std::string> moreAssets;
    if (!options.moreAssets.empty()) moreAssets.push_back(options.moreAssets);
    GameStart start(world, FindAssetRoot(options), moreAssets);
    // The settings' shadows (the preference "Shadows"), unless --no-shadows.
    if (start.canvas() && !GameManager::Shadows) world.System<ew::RenderSystem>().SetShadows(false);
    if (options.musicVolume >= 0.0f && start.canvas()) start.canvas()->SetMusicVolume(options.musicVolume);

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
    bool levelOpen = false;
    if (!options.language.empty()) GameManager::Language = options.language;
    if (options.touch) ew::Input::SetTouchScreen(true);
    if (options.noTraining && start.canvas()) start.canvas()->TrainingPanelMob.clear();
    if (!options.film.empty()) {
        if (!start.PlayFilm(options.film, options.filmAt)) {
            std::fprintf(stderr, "emberwick: film '%s' cannot be played (see the error above)\n",
                         options.film.c_str());
            return 1;
        }
    } else if (!options.model.empty()) {
        if (!BuildModelView(world, options.model, options.modelYaw)) {
            std::fprintf(stderr, "emberwick: no model '%s' (see the error above)\n", options.model.c_str());
            return 1;
        }
    } else if (!options.demo) {
        // No level asked for: the game's own start, the main menu.
        const bool menuOpen = options.level.empty() && start.OpenMainMenu();
        const std::string level = options.level.empty() ? start.FirstTestLevel() : options.level;
        if (menuOpen) {
            levelOpen = true;
            // The game's own start: the opening film, then the main menu.
            if (GameCanvas* canvas = start.canvas(); canvas && !options.noFilm) canvas->PlayProlog();
        } else if (!level.empty()) {
            levelOpen = start.OpenLevel(level);
            // Played as another place: the level wakes after the first frame, so it sees this.
            if (levelOpen && options.placeWorld >= 0) {
                GameManager::ActiveWorld = options.placeWorld;
                GameManager::ActiveLevel = options.placeLevel;
                if (GameCanvas* canvas = start.canvas())
                    canvas->SelectLevelTrack(options.placeWorld, options.placeLevel);
            }
            if (!levelOpen) {
                std::fprintf(stderr,
                             "emberwick: level '%s' did not load (see the error above); showing the demo\n",
                             level.c_str());
                BuildDemoScene(world);
            }
        } else {
            BuildDemoScene(world);
        }
    } else {
        BuildDemoScene(world);
    }
    if (!options.panel.empty() && !start.ShowPanel(options.panel)) {
        std::fprintf(stderr, "emberwick: no panel '%s' (see the error above)\n", options.panel.c_str());
        return 1;
    }
    // The level wakes at the end of the first frame; it is settled right after.
    auto settle = [&](long long done) { start.AfterFrame(done); };

    world.System<ew::RenderSystem>().SetSkipUnchanged(options.pacing);
    if (options.headless) {
        // The sound runs on the frame clock: the same every run.
        if (!options.recordAudio.empty() && !headlessSound.RecordTo(options.recordAudio)) {
            std::fprintf(stderr, "emberwick: %s\n", headlessSound.error().c_str());
            return 1;
        }
        world.System<ew::AudioSystem>().SetDevice(&headlessSound);
        ew::HeadlessRunner runner;
        if (!runner.Open(world, options.width, options.height) && !options.screenshot.empty()) {
            std::fprintf(stderr, "emberwick: no GL context, cannot take a screenshot\n");
            return 1;
        }
        // A screenshot is a picture for people, not a frame-rate figure: smooth
        // its edges even where the software rasteriser runs without multisampling.
        if (!options.screenshot.empty() && runner.device()) runner.device()->SetScreenSamples(4);
        int left = std::max(frames, 1);
        if (levelOpen) {
            runner.RunFrames(world, 1);
            settle(1);
            --left;
        }
        if (left > 0) runner.RunFrames(world, left);
        if (!options.screenshot.empty() && !runner.Screenshot(options.screenshot)) return 1;
        std::printf("emberwick: ran %lld frames headless\n",
                    static_cast<long long>(world.clock().frameCount));
        if (options.stats) std::printf("%s\n", runner.StatsText().c_str());
        world.System<ew::AudioSystem>().SetDevice(nullptr);
        if (!headlessSound.Finish()) {
            std::fprintf(stderr, "emberwick: %s\n", headlessSound.error().c_str());
            return 1;
        }
        if (!options.recordAudio.empty())
            std::printf("emberwick: wrote %.3f s of sound to %s\n",
                        static_cast<double>(headlessSound.frames()) / headlessSound.sampleRate(),
                        options.recordAudio.c_str());
        return 0;
    }

    ew::SdlPlatform platform;
    ew::SdlPlatform::Options windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.fullscreen = options.fullscreen;
    // The settings' window: full screen ("FullScreen" 1) and the size chosen
    // there ("ScreenWidth" x "ScreenHeight"), unless the command line says.
    if (prefs) {
        windowOptions.fullscreen = windowOptions.fullscreen || prefs->GetInt("FullScreen", 0) == 1;
        if (options.width == kDefaultWidth && options.height == kDefaultHeight) {
            windowOptions.width = std::clamp(prefs->GetInt("ScreenWidth", options.width), 320, 16384);
            windowOptions.height = std::clamp(prefs->GetInt("ScreenHeight", options.height), 240, 16384);
        }
    }
    GameManager::FullScreen = windowOptions.fullscreen;
    // "LowPower" 1 in the player's settings holds 30 frames a second on
    // devices that tire at the display's rate.
    windowOptions.lowPower = options.lowPower || (prefs && prefs->GetInt("LowPower", 0) != 0);
    windowOptions.idleSleep = options.pacing;
    if (!platform.Open(windowOptions)) {
        std::fprintf(stderr, "emberwick: no window (try --headless, or SDL_VIDEODRIVER=offscreen)\n");
        return 1;
    }
    platform.Attach(world);
    // No sound device: one line, and the game goes on silently.
    sound = ew::SdlAudioDevice::Open();
    if (sound) world.System<ew::AudioSystem>().SetDevice(sound.get());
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
    if (options.stats) {
        // How often the window really drew: what the idle cost comes from.
        const ew::RenderSystem& render = world.System<ew::RenderSystem>();
        std::printf("frames %lld: drawn %lld, unchanged %lld, ambient held back %lld\n",
                    static_cast<long long>(world.clock().frameCount), render.framesDrawn(),
                    render.framesSkipped(), render.framesAmbientHeld());
    }
    return wrote ? 0 : 1;
}
#endif  // __EMSCRIPTEN__
