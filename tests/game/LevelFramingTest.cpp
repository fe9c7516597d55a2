// Every world-1 board as a player sees it, on a 16:9 desktop window and on a
// 390 x 844 phone held upright (with its notch, home bar and on-screen
// buttons): the game as it starts (GameStart, its camera and framing, the
// real level display), each level's recorded solution played through the
// real loop. At the start the cells within three of the raccoon (centre to
// centre), and all the way to the finish the raccoon and the cells beside
// it, must be in the picture and clear of the display's plaques and buttons;
// and the phone must show at the start every cell the desktop window shows.
// A level that fails names the screen, the moment and the cells.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreen.h"
#include "game/CamState.h"
#include "hero/HeroMoveRules.h"
#include "tests/game/FlowGame.h"
#include "tools/solver/LevelRun.h"
#include "ui/InterfaceScript.h"
#include "ui/TouchController.h"

namespace {

using ew::test::FlowGame;

struct Screen {
    const char* name;
    int width, height;
    ew::ScreenInsets insets;
    bool touch;
};
const Screen kScreens[] = {
    {"1280x720", 1280, 720, {}, false},
    {"390x844", 390, 844, {0, 34, 0, 47}, true},
};

// What the display puts over the picture, by path under the display.
const char* const kDisplayParts[] = {"Safe/LevelNumPanel",
                                     "Safe/CookiePanel",
                                     "Safe/KeyPanel",
                                     "Safe/TimePanel",
                                     "Safe/Menu",
                                     "Safe/Hint",
                                     "Safe/Amulet",
                                     "Safe/HintFirefly/Button",
                                     "Safe/MobileUI/Arrows/Forward",
                                     "Safe/MobileUI/Arrows/Backward",
                                     "Safe/MobileUI/Arrows/Left",
                                     "Safe/MobileUI/Arrows/Right",
                                     "Safe/MobileUI/TurnLeft",
                                     "Safe/MobileUI/TurnRight"};

// A point this close to the picture's edge or to a plaque is as good as under it.
constexpr float kMargin = 6.0f;

struct Cover {
    std::string part;
    ew::UiRect rect;
};

struct Cell {
    int x, z;
    ew::Vector3 top;  // the centre of its walkable face
};

class Framing {
public:
    Framing(FlowGame& game, const Screen& screen) : g_(game), screen_(screen) {}

    // The display's shown parts, where they are now.
    void ReadCovers() {
        covers_.clear();
        auto* display = dynamic_cast<InterfaceScript*>(g_.canvas->Display());
        if (!display) return;
        for (const char* path : kDisplayParts) {
            ew::Transform* t = display->transform().Find(path);
            if (!t || !t->gameObject().activeInHierarchy()) continue;
            if (const ew::RectTransform* r = t->gameObject().GetComponent<ew::RectTransform>())
                covers_.push_back({path, r->ScreenBounds()});
        }
    }

    // Every walkable cell of the board (what the hero's ground test takes).
    void ReadCells() {
        cells_.clear();
        std::set<std::pair<int, int>> seen;
        for (ew::Collider* c : g_.world.FindObjectsOfType<ew::Collider>(true)) {
            if (!Controller::IsGround(c)) continue;
            const ew::Vector3 p = c->transform().position();
            const int x = static_cast<int>(std::lround(p.x)), z = static_cast<int>(std::lround(p.z));
            if (!seen.insert({x, z}).second) continue;
            cells_.push_back({x, z, ew::Vector3(static_cast<float>(x), p.y + 0.5f, static_cast<float>(z))});
        }
    }

    // Why a point cannot be seen ("" when it can).
    std::string Hidden(const ew::Vector3& world) const {
        const ew::Camera* camera = g_.start->gameCamera();
        if (!camera) return "no camera";
        const ew::Vector3 s = camera->WorldToScreenPoint(world);
        if (s.z <= 0.0f) return "behind the camera";
        if (s.x < kMargin || s.y < kMargin || s.x > screen_.width - kMargin || s.y > screen_.height - kMargin)
            return "off the picture";
        for (const Cover& c : covers_) {
            const ew::UiRect r = c.rect;
            if (s.x > r.x - kMargin && s.x < r.xMax() + kMargin && s.y > r.y - kMargin &&
                s.y < r.yMax() + kMargin)
                return "under " + c.part;
        }
        return "";
    }

    // The board's cells within `reach` cells of (hx, hz) (straight-line
    // distance between centres) that cannot be seen, each with its reason.
    std::string HiddenCells(int hx, int hz, float reach) const {
        std::ostringstream out;
        for (const Cell& c : cells_) {
            if (std::hypot(static_cast<float>(c.x - hx), static_cast<float>(c.z - hz)) > reach) continue;
            const std::string why = Hidden(c.top);
            if (!why.empty()) out << " (" << c.x << ", " << c.z << ") " << why << ";";
        }
        return out.str();
    }
    // The cells that can be seen now.
    std::set<std::pair<int, int>> SeenCells() const {
        std::set<std::pair<int, int>> seen;
        for (const Cell& c : cells_)
            if (Hidden(c.top).empty()) seen.insert({c.x, c.z});
        return seen;
    }

private:
    FlowGame& g_;
    const Screen& screen_;
    std::vector<Cover> covers_;
    std::vector<Cell> cells_;
};

class LevelFraming : public testing::TestWithParam<int> {
protected:
    void TearDown() override {
        ew::UiScreen::SetSafeAreaInsets({});
        ew::Input::Reset();
    }
};

// The frame on which play begins in the level on its own (no canvas, no
// dialog), as its solution was recorded.
std::int64_t PlayBeginsAlone(const std::string& level) {
    LevelRun run(LevelRun::DefaultAssets());
    if (!run.Open(level)) return 0;
    const std::int64_t base = ew::Input::FrameCount();
    for (int i = 0; i < 60 * 60 && GameManager::GameState != States::Game; ++i)
        run.Step();
    return ew::Input::FrameCount() - base;
}

struct Watched {
    std::string faults;                         // one a line
    std::set<std::pair<int, int>> seenAtStart;  // the cells in sight as play begins
};

// Plays the level's solution on one screen.
Watched Watch(const std::string& level, const Screen& screen, std::int64_t playBeginsAlone) {
    Watched w;
    const auto fail = [&](const std::string& why) {
        w.faults = level + " at " + screen.name + ": " + why + "\n";
        return w;
    };
    FlowGame g(FlowGame::Wired);
    if (!g.canvas) return fail("no canvas");
    // The solutions were recorded without the training cards.
    g.canvas->TrainingPanelMob.clear();
    ew::Input::SetTouchScreen(screen.touch);
    ew::Input::Push(ew::InputEvent::WindowSize(screen.width, screen.height));
    ew::UiScreen::SetSafeAreaInsets(screen.insets);
    if (!g.Open(level)) return fail("does not open");
    if (!g.Replay("tests/game/replays/" + level + ".replay", 0)) return fail("no replay");

    Framing framing(g, screen);
    std::ostringstream faults;
    const auto where = [&](const char* moment) { return level + " at " + screen.name + ", " + moment + ":"; };
    // Where the story talks first (1-20's fox), the lines are read on as a
    // player would, and the solution (recorded without the canvas, so
    // without the dialog) starts as many frames before play as it did there.
    bool talked = false;
    for (int i = 0; i < 60 * 60 && GameManager::GameState != States::Game; ++i) {
        if (GameManager::GameState == States::Dialog) {
            talked = true;
            g.Press("Return", 20);
        } else {
            g.Step();
        }
    }
    if (GameManager::GameState != States::Game) return fail("play never begins");
    if (talked && !g.Replay("tests/game/replays/" + level + ".replay", g.inputFrame() - playBeginsAlone))
        return fail("no replay");
    // The display fades in over the first frames of play.
    g.Step(30);
    framing.ReadCells();
    framing.ReadCovers();
    const ew::Vector3 start = g.HeroCell();
    const std::string atStart =
        framing.HiddenCells(static_cast<int>(start.x), static_cast<int>(start.z), 3.0f);
    if (!atStart.empty()) faults << where("at its start") << atStart << "\n";
    w.seenAtStart = framing.SeenCells();

    // All the way to the finish, every sixth frame of play: the raccoon (feet
    // and head) and the cells beside it. A fault is reported once per cell
    // the raccoon stands on.
    std::set<std::pair<int, int>> reported;
    for (int frame = 0; frame < 60 * 120 && GameManager::GameState != States::EndLevel; ++frame) {
        g.Step();
        if (frame % 6 != 0 || GameManager::GameState != States::Game) continue;
        framing.ReadCovers();
        const Controller* hero = g.Hero();
        if (!hero) break;
        const ew::Vector3 p = hero->transform().position();
        const ew::Vector3 cell = g.HeroCell();
        const int hx = static_cast<int>(cell.x), hz = static_cast<int>(cell.z);
        std::string hidden = framing.HiddenCells(hx, hz, 1.0f);
        for (const float up : {0.0f, 0.8f}) {
            const std::string why = framing.Hidden(p + ew::Vector3(0.0f, up, 0.0f));
            if (!why.empty())
                hidden += std::string(" the raccoon's ") + (up > 0.0f ? "head " : "feet ") + why + ";";
        }
        if (!hidden.empty() && reported.insert({hx, hz}).second) {
            faults << where("walking") << " on (" << hx << ", " << hz << ")" << hidden << "\n";
        }
    }
    if (GameManager::GameState != States::EndLevel)
        faults << level << " at " << screen.name << ": the solution did not reach the finish\n";
    w.faults = faults.str();
    return w;
}

// The camera keeps the offsets and turns of the rules on every screen; only
// the eye of a tall view is pulled back, along the line to the raccoon.
TEST(LevelFramingView, ATallScreenPullsTheEyeBackAlongTheRulesOwnView) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        FlowGame g(FlowGame::Wired);
        ASSERT_NE(g.canvas, nullptr);
        g.canvas->TrainingPanelMob.clear();
        ew::Input::Push(ew::InputEvent::WindowSize(screen.width, screen.height));
        ASSERT_TRUE(g.Open("Level-1-1"));
        ASSERT_TRUE(g.UntilState(States::Game, 600));
        const auto check = [&](CamState facing) {
            g.Step(2);
            const ew::Camera* camera = g.start->gameCamera();
            ASSERT_NE(camera, nullptr);
            const ew::Vector3 hero = g.Hero()->transform().position();
            const CamPlacement rule = HeroMoveRules::CamFinal(facing);
            const ew::Vector3 at = camera->transform().position();
            EXPECT_NEAR(glm::length(at - (hero + rule.offset)), 0.0f, 1e-3f)
                << "the camera's place is the rules'";
            EXPECT_NEAR(camera->transform().eulerAngles().x, HeroMoveRules::CamPitchDegrees, 1e-2f);
            const ew::Vector3 aim = hero + ew::Vector3(0.0f, HeroMoveRules::CamAimHeight, 0.0f);
            const ew::Vector3 eye = camera->eyePosition();
            // The eye is on the line from the camera's place through the aim point.
            EXPECT_NEAR(glm::length(glm::cross(glm::normalize(aim - eye), glm::normalize(aim - at))), 0.0f,
                        1e-4f);
            if (screen.width > screen.height) {
                EXPECT_EQ(camera->pullBack, 0.0f) << "a 16:9 window looks as it always did";
                EXPECT_FLOAT_EQ(camera->fieldOfView, GameStart::kFieldOfView);
            } else {
                EXPECT_GT(camera->pullBack, 1.0f);
                EXPECT_LE(camera->fieldOfView, TouchController::ZOOM_MAX);
                // As wide at the raccoon as the desktop's view, times the scale.
                const float half = glm::length(aim - eye) *
                                   std::tan(glm::radians(camera->fieldOfView) * 0.5f) * camera->aspect();
                const float desktop = HeroMoveRules::CamFocusDistance() *
                                      std::tan(glm::radians(GameStart::kFieldOfView) * 0.5f) * (16.0f / 9.0f);
                EXPECT_NEAR(half, desktop * GameStart::kPortraitWidthScale, 1e-2f);
            }
        };
        check(CamState::Forward);
        // A turn of the camera ends on the rules' next place, pulled back the same.
        g.Press("E", 40);
        check(GameManager::camState);
    }
}

// A phone's next level (or a restart) starts framed as the first: the view
// put back for the new level is widened and pulled back again, not left at
// the desktop's angle.
TEST(LevelFramingView, TheNextLevelOnAPhoneIsFramedAsTheFirst) {
    FlowGame g(FlowGame::Wired);
    ASSERT_NE(g.canvas, nullptr);
    g.canvas->TrainingPanelMob.clear();
    ew::Input::Push(ew::InputEvent::WindowSize(390, 844));
    ASSERT_TRUE(g.Open("Level-1-1"));
    ASSERT_TRUE(g.UntilState(States::Game, 600));
    g.Step(2);
    const ew::Camera* camera = g.start->gameCamera();
    ASSERT_NE(camera, nullptr);
    const float fov = camera->fieldOfView, back = camera->pullBack;
    EXPECT_GT(back, 1.0f);
    // The next level, as the level-end panel opens it; then a restart.
    ASSERT_TRUE(g.canvas->StartLevel(1, 2));
    g.Step(2);
    ASSERT_TRUE(g.UntilState(States::Game, 600));
    g.Step(2);
    EXPECT_FLOAT_EQ(camera->fieldOfView, fov);
    EXPECT_FLOAT_EQ(camera->pullBack, back);
    g.canvas->RestartLevel();
    g.Step(2);
    ASSERT_TRUE(g.UntilState(States::Game, 600));
    g.Step(2);
    EXPECT_FLOAT_EQ(camera->fieldOfView, fov);
    EXPECT_FLOAT_EQ(camera->pullBack, back);
}

TEST_P(LevelFraming, TheRaccoonAndTheCellsAroundItStayInThePicture) {
    const std::string level = "Level-1-" + std::to_string(GetParam());
    const std::int64_t begins = PlayBeginsAlone(level);
    const Watched desktop = Watch(level, kScreens[0], begins);
    const Watched phone = Watch(level, kScreens[1], begins);
    EXPECT_TRUE(desktop.faults.empty()) << desktop.faults;
    EXPECT_TRUE(phone.faults.empty()) << phone.faults;
    // The phone held upright shows at least the board a desktop window shows.
    std::ostringstream lost;
    for (const auto& [x, z] : desktop.seenAtStart)
        if (!phone.seenAtStart.count({x, z})) lost << " (" << x << ", " << z << ")";
    EXPECT_TRUE(lost.str().empty()) << level << " at its start: cells seen on 1280x720 but not on 390x844:"
                                    << lost.str();
    EXPECT_FALSE(desktop.seenAtStart.empty());
}

// The sweep is geometry through the real loop: the player's build checks all
// twenty levels; the sanitizer build, many times slower, one level in five.
#ifdef __SANITIZE_ADDRESS__
constexpr int kEveryNthLevel = 5;
#else
constexpr int kEveryNthLevel = 1;
#endif

INSTANTIATE_TEST_SUITE_P(WorldOne, LevelFraming, testing::Range(1, 21, kEveryNthLevel),
                         [](const testing::TestParamInfo<int>& p) {
                             return "Level_1_" + std::to_string(p.param);
                         });

}  // namespace
