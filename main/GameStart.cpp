#include "main/GameStart.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFile.h"
#include "engine/core/World.h"
#include "engine/film/FilmPlayer.h"
#include "engine/input/Input.h"
#include "engine/input/InputConfig.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/PortraitFraming.h"
#include "engine/scene/SceneManager.h"
#include "game/FilmLink.h"
#include "game/GameCanvas.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "game/KeyboardControls.h"
#include "game/Tags.h"
#include "game/UndoHistory.h"
#include "hero/HeroComponents.h"
#include "progress/SaveLoadScript.h"
#include "ui/TouchController.h"

namespace fs = std::filesystem;

namespace {

// A level that cannot be read (a folder, too large) is passed over here;
// opening it by name reports the problem.
std::string ReadText(const fs::path& path) {
    std::string text;
    ew::TextFile::Read(path.string(), ew::TextFile::kSceneLimit, text);
    return text;
}

}  // namespace

GameStart::GameStart(ew::World& world, std::string assetRoot, std::vector<std::string> moreAssetRoots)
    : world_(world), scenes_(world.System<ew::SceneManager>()), root_(std::move(assetRoot)) {
    RegisterGameComponents(scenes_.registry());
    RegisterHeroComponents(scenes_.registry());
    scenes_.SetAssetRoot(root_);
    // What the build makes from sources (sounds, fonts, atlases) sits beside
    // the source assets on the desktop; the browser packs both into one folder.
#ifdef EW_GENERATED_ASSET_DIR
    std::vector<std::string> roots = {root_, EW_GENERATED_ASSET_DIR};
#else
    std::vector<std::string> roots = {root_};
#endif
    roots.insert(roots.end(), moreAssetRoots.begin(), moreAssetRoots.end());
    ew::AssetPaths::SetRoots(std::move(roots));
    // Animation clips: the test clips stay out, their names would clash.
    std::error_code ec;
    std::vector<fs::path> clips;
    for (const auto& entry : fs::directory_iterator(root_ + "/anim", ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".anim" && name.rfind("test-", 0) != 0) clips.push_back(entry.path());
    }
    std::sort(clips.begin(), clips.end());
    for (const fs::path& clip : clips)
        ew::AnimationLibrary::Shared().LoadFile(clip.string());
    auto config = ew::InputConfig::LoadFile(root_ + "/input/controls.cfg");
    if (config) ew::Input::SetConfig(*config);
    ew::ModelLibrary::Shared().SetDirectory(root_ + "/models");
    MakeCanvas();
}

void GameStart::MakeCanvas() {
    if (GameManager::CanvasGame) return;
    std::string error;
    const ew::GameObject* prefab = scenes_.prefabs().Get("GameCanvas", error);
    if (!prefab) {
        ew::Log::Error("GameStart: no canvas (", error, "); the game runs without sound");
        return;
    }
    // Without an opening film the canvas starts where the film's end leaves
    // it: the menu's track, the game in its main-menu state.
    world_.Instantiate(*prefab);
    // An undo reloads the level inside a frame: it is settled as any load.
    if (UndoHistory* undo = canvas() ? canvas()->Undo() : nullptr)
        undo->SetAfterLoad([this] {
            if (settled_ && unsettledLoads_) SettleLevel();
        });
}

ew::FilmPlayer* GameStart::PlayFilm(const std::string& name, float seconds) {
    std::string error;
    const ew::GameObject* prefab = scenes_.prefabs().Get("FilmScreen", error);
    if (!prefab) {
        ew::Log::Error("GameStart: no film screen (", error, ")");
        return nullptr;
    }
    ew::GameObject& screen = world_.Instantiate(*prefab);
    scenes_.DontDestroyOnLoad(screen);
    ew::Transform* video = screen.transform().Find("Video");
    ew::FilmPlayer* player = video ? video->gameObject().GetComponent<ew::FilmPlayer>() : nullptr;
    if (!player) return nullptr;
    player->Film = "films/" + name + ".film";
    player->TitleFont = FilmLink::FontFor(GameManager::Language);
    player->Play();
    if (!player->isPlaying()) return nullptr;
    if (seconds > 0.0f) player->Seek(seconds);
    return player;
}

GameCanvas* GameStart::canvas() const {
    return GameManager::CanvasGame.get();
}

bool GameStart::LevelPlace(const std::string& level, int& world, int& number) {
    int w = 0, l = 0;
    char end = 0;
    if (std::sscanf(level.c_str(), "Level-%d-%d%c", &w, &l, &end) != 2) return false;
    if (w < 1 || w > 4 || l < 1 || l > 20) return false;
    world = w;
    number = l;
    return true;
}

std::string GameStart::FirstTestLevel() const {
    // The first level of the game, while the test levels stand in for it.
    if (const GameCanvas* made = canvas(); made && !made->StandInLevels.empty()) {
        const fs::path first = fs::path(root_) / "levels" / (made->StandInLevels.front() + ".level");
        std::error_code exists;
        if (fs::is_regular_file(first, exists)) return made->StandInLevels.front();
    }
    std::error_code ec;
    std::vector<fs::path> levels;
    for (const auto& entry : fs::directory_iterator(root_ + "/levels", ec)) {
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

void GameStart::DressCamera(ew::Camera& camera) {
    camera.skyTopColor = ew::Color(0.42f, 0.58f, 0.86f);
    camera.skyHorizonColor = ew::Color(0.98f, 0.83f, 0.70f);
    camera.groundColor = ew::Color(0.24f, 0.31f, 0.52f);
}

ew::GameObject& GameStart::AddSun(ew::World& world, ew::SceneManager* scenes) {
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

void GameStart::PlaceCamera(ew::GameObject& cameraObject) {
    // The first camera facing: 7 back along x, 4 along z, 4.3 up, looking
    // down 25 degrees at the hero (who starts one cell further along z).
    cameraObject.transform().SetPosition(ew::Vector3(-7.0f, 4.3f, -3.0f));
    cameraObject.transform().SetEulerAngles(ew::Vector3(25.0f, 60.255f, 0.0f));
    if (auto* camera = cameraObject.GetComponent<ew::Camera>()) camera->fieldOfView = kFieldOfView;
    // A new level starts unpinched, framed again for the screen's shape.
    if (auto* framing = cameraObject.GetComponent<ew::PortraitFraming>())
        framing->SetWideFieldOfView(kFieldOfView);
}

void GameStart::BeforeLevelWakes() {
    // Every level (a restart, the next one) finds the view where the first
    // did: the hero keeps the camera's offset from its own start, and the
    // camera may have turned or been pinched since.
    if (ew::GameObject* cameraObject = viewCamera_.get()) PlaceCamera(*cameraObject);
    unsettledLoads_ = true;
}

ew::GameObject& GameStart::AddView(ew::GameObject*& sun) {
    // The levels bring their board and hero; the view comes from here. The
    // hero keeps the offset of this place from its own start and follows.
    auto& cameraObject = world_.CreateObject("Main Camera");
    cameraObject.SetTag(std::string(Tags::MainCamera));
    auto& camera = cameraObject.AddComponent<ew::Camera>();
    DressCamera(camera);
    PlaceCamera(cameraObject);
    AddFraming(cameraObject);
    scenes_.DontDestroyOnLoad(cameraObject);
    sun = &AddSun(world_, &scenes_);
    return cameraObject;
}

bool GameStart::OpenMainMenu() {
    if (ownCamera_ || settled_ || scenes_.ScenePath(kMainMenuScene).empty()) return false;
    ew::GameObject* sun = nullptr;
    ew::GameObject& cameraObject = AddView(sun);
    if (!scenes_.LoadSceneAsync(kMainMenuScene)) {
        world_.DestroyImmediate(cameraObject);
        world_.DestroyImmediate(*sun);
        return false;
    }
    ownCamera_ = &cameraObject;
    viewCamera_ = &cameraObject;
    if (!wakeListener_)
        wakeListener_ = scenes_.AddBeforeWake([this](const std::string& scene) {
            // The main menu places the camera itself.
            if (scene != kMainMenuScene) BeforeLevelWakes();
        });
    return true;
}

bool GameStart::OpenLevel(const std::string& level) {
    if (level.empty() || ownCamera_ || settled_) return false;
    ew::GameObject* sunObject = nullptr;
    ew::GameObject& cameraObject = AddView(sunObject);
    ew::GameObject& sun = *sunObject;
    GameCanvas* made = canvas();
    int32_t worldNumber = 1, levelNumber = 1;
    if (made) {
        made->LevelPlace(level, worldNumber, levelNumber);
    } else {
        LevelPlace(level, worldNumber, levelNumber);
    }
    // A level opened from the command line stands in for the main menu's
    // "play": with no saved game yet it starts a new one, so the level's
    // end has a record to save.
    if (made && !SaveLoadScript::SaveExists()) SaveLoadScript::SaveCreate();
    // The hub is entered as the main menu enters it.
    const bool hub = made && level == "AllWorlds";
    const bool loading = hub    ? made->StartAllWorlds()
                         : made ? made->StartLevel(worldNumber, levelNumber, level)
                                : scenes_.LoadSceneAsync(level);
    if (!loading) {
        world_.DestroyImmediate(cameraObject);
        world_.DestroyImmediate(sun);
        return false;
    }
    ownCamera_ = &cameraObject;
    viewCamera_ = &cameraObject;
    if (!made) {
        GameManager::ActiveWorld = worldNumber;
        GameManager::ActiveLevel = levelNumber;
    }
    if (!wakeListener_)
        wakeListener_ = scenes_.AddBeforeWake([this](const std::string& scene) {
            // The main menu places the camera itself.
            if (scene != kMainMenuScene) BeforeLevelWakes();
        });
    return true;
}

bool GameStart::ShowPanel(const std::string& prefab) {
    std::string error;
    const ew::GameObject* panel = scenes_.prefabs().Get(prefab, error);
    if (!panel) {
        ew::Log::Error("panel '", prefab, "': ", error);
        return false;
    }
    scenes_.DontDestroyOnLoad(world_.Instantiate(*panel));
    return true;
}

GameStart::~GameStart() {
    if (wakeListener_) scenes_.RemoveBeforeWake(wakeListener_);
}

void GameStart::AfterFrame(long long framesDone) {
    // The level wakes at the end of the first frame; a later level (the
    // next one, a restart) at the end of the frame that asked for it.
    if (ownCamera_ && !settled_ && framesDone >= 1) Settle();
    if (settled_ && unsettledLoads_) SettleLevel();
}

void GameStart::SettleLevel() {
    unsettledLoads_ = false;
    // The desktop's keys, when the level brings none of its own.
    if (!world_.FindObjectOfType<KeyboardControls>(true))
        world_.CreateObject("Keyboard").AddComponent<KeyboardControls>();
}

void GameStart::Settle() {
    settled_ = true;
    unsettledLoads_ = false;
    for (ew::GameObject* camera : world_.FindGameObjectsWithTag(Tags::MainCamera)) {
        if (camera != ownCamera_) {
            world_.DestroyImmediate(*ownCamera_);
            break;
        }
    }
    ownCamera_ = nullptr;
    if (!world_.FindObjectOfType<KeyboardControls>(true))
        world_.CreateObject("Keyboard").AddComponent<KeyboardControls>();
    ew::GameObject* cameraObject = world_.FindWithTag(Tags::MainCamera);
    if (!cameraObject || !cameraObject->GetComponent<ew::Camera>()) return;
    if (!cameraObject->GetComponent<TouchController>()) cameraObject->AddComponent<TouchController>();
    if (!cameraObject->GetComponent<ew::PortraitFraming>()) AddFraming(*cameraObject);
}

void GameStart::AddFraming(ew::GameObject& cameraObject) {
    // A tall screen widens the view no further than the pinch's spring-back
    // allows, so letting go of a pinch never crops the board; the hero pulls
    // the view back from there (Controller).
    auto& framing = cameraObject.AddComponent<ew::PortraitFraming>();
    framing.maxFieldOfView = TouchController::ZOOM_MAX;
    framing.widthScale = kPortraitWidthScale;
}

ew::Camera* GameStart::gameCamera() const {
    if (!settled_) return nullptr;
    ew::GameObject* cameraObject = world_.FindWithTag(Tags::MainCamera);
    return cameraObject ? cameraObject->GetComponent<ew::Camera>() : nullptr;
}
