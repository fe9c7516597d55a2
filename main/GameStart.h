#pragma once
// GameStart: how the game opens a level, the same on the desktop and in the
// phone's browser. Making one registers every component type of the game
// with the scene manager, points it at the assets folder and loads the data
// that is not part of a scene (animation clips, the named controls, the
// model folder). OpenLevel then adds the level view (a camera where the hero
// expects it and an evening sun, both kept across level loads) and asks for
// the level; once the first frame is through and the level has woken,
// AfterFrame settles it: the level's own camera, when it has one, replaces
// ours; the keyboard stand-in is added when the level has none; the game
// camera gets the touch gestures (TouchController) and the tall-screen
// framing (PortraitFraming, capped where the pinch springs back to).
//
//   GameStart start(world, "assets");            // world has its SceneManager
//   if (!start.OpenLevel(start.FirstTestLevel())) ...   // logged; nothing added
//   ... after every frame: start.AfterFrame(framesDone);
//
// Bad input: a level that does not exist or does not parse is refused by the
// scene manager (its "file:line: problem" is logged), OpenLevel returns false
// and takes its camera and sun away again; a GameStart opens one level, so
// a second OpenLevel (or one after settling) returns false. A missing anim, input or models
// folder leaves that data out (the game runs without clips, named controls
// or models). AfterFrame does nothing before a level was opened, and settles
// only once.

#include <string>

namespace ew {
class Camera;
class GameObject;
class SceneManager;
class World;
}  // namespace ew

class GameStart {
public:
    GameStart(ew::World& world, std::string assetRoot);

    const std::string& assetRoot() const { return root_; }
    // The first test level (by file name) that places the hero, or "" when
    // there is none.
    std::string FirstTestLevel() const;

    bool OpenLevel(const std::string& level);
    void AfterFrame(long long framesDone);
    // The camera the level is seen through once settled (nullptr before).
    ew::Camera* gameCamera() const;

    // The dusk colours shared by every view of the game.
    static void DressCamera(ew::Camera& camera);
    // The evening sun; kept across loads when scenes are given.
    static ew::GameObject& AddSun(ew::World& world, ew::SceneManager* scenes);

private:
    void Settle();

    ew::World& world_;
    ew::SceneManager& scenes_;
    std::string root_;
    ew::GameObject* ownCamera_ = nullptr;  // ours, until the level is settled
    bool settled_ = false;
};
