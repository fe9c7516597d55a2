#pragma once
// GameStart: how the game opens a level, the same on the desktop and in the
// phone's browser. Making one registers every component type of the game
// with the scene manager, points it at the assets folder, loads the data
// that is not part of a scene (animation clips, the named controls, the
// model folder) and makes the persistent canvas (GameCanvas.prefab), which
// plays the game's sound: the menu's track until a level chooses its own.
// OpenLevel then adds the level view (a camera where the hero
// expects it and an evening sun, both kept across level loads) and asks for
// the level; once the first frame is through and the level has woken,
// AfterFrame settles it: the level's own camera, when it has one, replaces
// ours; the keyboard stand-in is added when the level has none; the game
// camera gets the touch gestures (TouchController); the tall-screen framing
// (PortraitFraming, capped where the pinch springs back to, pulled back by
// the hero) comes with the view.
//
//   GameStart start(world, "assets");            // world has its SceneManager
//   GameStart start(world, "assets", {"stand-ins"});   // more asset roots, searched last
//   if (!start.OpenLevel(start.FirstTestLevel())) ...   // logged; nothing added
//   ... after every frame: start.AfterFrame(framesDone);
//
// Bad input: a level that does not exist or does not parse is refused by the
// scene manager (its "file:line: problem" is logged), OpenLevel returns false
// and takes its camera and sun away again; a GameStart opens one level, so
// a second OpenLevel (or one after settling) returns false. A missing anim, input or models
// folder leaves that data out (the game runs without clips, named controls
// or models); a missing canvas prefab is logged and the game runs silent.
// AfterFrame does nothing before a level was opened, and settles only once.
//
// The place a level is played as: "Level-W-L" is level L of world W (its
// track, its collectibles); any other level (the test levels) is played as
// level 1-1, since a level needs a world: with the canvas present, world 0
// is the hub, where the hero makes no entry step.

#include <string>
#include <vector>

#include "engine/core/Ref.h"

class GameCanvas;

namespace ew {
class Camera;
class FilmPlayer;
class GameObject;
class SceneManager;
class World;
}  // namespace ew

class GameStart {
public:
    GameStart(ew::World& world, std::string assetRoot, std::vector<std::string> moreAssetRoots = {});
    ~GameStart();
    GameStart(const GameStart&) = delete;
    GameStart& operator=(const GameStart&) = delete;

    const std::string& assetRoot() const { return root_; }
    // The first test level (by file name) that places the hero, or "" when
    // there is none.
    std::string FirstTestLevel() const;

    bool OpenLevel(const std::string& level);
    // The game's first screen: the scene "MainMenu" with the view of the
    // levels (the main menu puts the camera where it looks into the room).
    // False when the scene does not exist or does not load (logged).
    bool OpenMainMenu();
    static constexpr const char* kMainMenuScene = "MainMenu";
    // Shows an interface prefab (a canvas) over whatever is open, kept
    // across level loads; false (logged) when the prefab does not load.
    bool ShowPanel(const std::string& prefab);
    // Plays the film assets/films/<name>.film full screen (FilmScreen.prefab)
    // from `seconds` in, into a picture of the screen's size; nullptr (logged)
    // when the film cannot be played.
    ew::FilmPlayer* PlayFilm(const std::string& name, float seconds = 0.0f);
    void AfterFrame(long long framesDone);
    // The camera the level is seen through once settled (nullptr before).
    ew::Camera* gameCamera() const;
    // The persistent canvas (nullptr when its prefab did not load).
    GameCanvas* canvas() const;
    // The world and level that "Level-W-L" names; false for other names.
    static bool LevelPlace(const std::string& level, int& world, int& number);

    // The dusk colours shared by every view of the game.
    static void DressCamera(ew::Camera& camera);
    // The evening sun; kept across loads when scenes are given.
    static ew::GameObject& AddSun(ew::World& world, ew::SceneManager* scenes);

    // The level view's field of view (the hero's camera).
    static constexpr float kFieldOfView = 25.0f;
    // How much wider than a 16:9 window a phone held upright sees around the
    // raccoon (the camera is pulled back to it).
    static constexpr float kPortraitWidthScale = 1.25f;

private:
    // The persistent camera and sun of every scene.
    ew::GameObject& AddView(ew::GameObject*& sun);
    void Settle();
    void SettleLevel();
    void MakeCanvas();
    static void PlaceCamera(ew::GameObject& cameraObject);
    static void AddFraming(ew::GameObject& cameraObject);
    void BeforeLevelWakes();

    ew::World& world_;
    ew::SceneManager& scenes_;
    std::string root_;
    ew::GameObject* ownCamera_ = nullptr;  // ours, until the level is settled
    ew::Ref<ew::GameObject> viewCamera_;   // ours, put back in place before every level
    int wakeListener_ = 0;
    bool settled_ = false;
    bool unsettledLoads_ = false;  // a level loaded since the last settling
};
