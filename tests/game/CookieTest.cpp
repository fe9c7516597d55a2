// Cookies, keys and archive pages through the frame loop: their tilt, the
// bobbing and the spin, hiding what was collected before, and the pick-up by
// a stand-in hero body or the real raccoon (who counts cookies and opens the
// exit grid after the last one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "board/CookieScript.h"
#include "board/GridScript.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/CanvasCalls.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "game/Tags.h"
#include "hero/HeroComponents.h"
#include "progress/SaveLoadScript.h"
#include "tests/game/StandInHero.h"
#include "tests/support/Harness.h"

namespace {

void RegisterAll(ew::ComponentRegistry& registry) {
    RegisterGameComponents(registry);
    RegisterHeroComponents(registry);
}

struct PickupCanvas : CanvasListener {
    std::vector<int32_t> sounds;
    std::vector<std::string> counter;
    void PlaySound(int32_t number, float, bool, bool) override { sounds.push_back(number); }
    void CookiesCountText(const std::string& text) override { counter.push_back(text); }
    long Count(int32_t number) const { return std::count(sounds.begin(), sounds.end(), number); }
};

constexpr float kDegrees = 180.0f / 3.14159265f;

class CookieTest : public ::testing::Test {
protected:
    ew::test::Harness h{RegisterAll};
    PickupCanvas canvas;
    CanvasCalls::Scoped installed{canvas};

    void SetUp() override {
        ew::Random::InitState(5);
        SaveLoadScript::Nodes = NodesV1{};
        SaveLoadScript::Nodes.CreateArrays();
        GameManager::ActiveWorld = 1;
        GameManager::ActiveLevel = 8;
        GameManager::GameState = States::Game;
        GameManager::KeyLevelTaked = false;
        GameManager::ArchiveLevelTaked = false;
        GameManager::CookiesLevelTaked = 0;
        GameManager::CookiesLevelCount = 0;
    }
    void TearDown() override {
        SaveLoadScript::Nodes = NodesV1{};
        GameManager::ActiveWorld = 0;
        GameManager::ActiveLevel = 0;
        GameManager::KeyLevelTaked = false;
        GameManager::ArchiveLevelTaked = false;
        GameManager::CookiesLevelTaked = 0;
        GameManager::CookiesLevelCount = 0;
        GameManager::GameState = States::MainMenu;
    }

    void Load(const std::string& text) {
        ew::SceneLoadResult result = h.LoadText(text);
        ASSERT_TRUE(result) << result.error;
    }
    std::int64_t steps() { return h.world().clock().fixedStepCount; }
    void Fixed(int n) {
        const std::int64_t end = steps() + n;
        while (steps() < end)
            h.Step();
    }

    // A body tagged `tag` with a solid box and a trigger volume on a child.
    ew::GameObject& StandIn(float x, float z, std::string_view tag = Tags::Player) {
        return MakeStandInHero(h.world(), x, z, tag);
    }
    void WalkMinusZ(ew::GameObject& p) { WalkStandInMinusZ(h, p); }
};

float AngleFromVertical(const ew::Transform& t) {
    return std::acos(std::clamp(t.up().y, -1.0f, 1.0f)) * kDegrees;
}

// Same rotation (either sign of the quaternion).
bool SameRotation(const ew::Quaternion& a, const ew::Quaternion& b) {
    const float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    return std::abs(std::abs(d) - 1.0f) < 1e-5f;
}

TEST_F(CookieTest, EachKindTiltsStartsNearItsPlaceAndSpinsTwoDegreesAStep) {
    struct Case {
        const char* prefab;
        float tilt;  // angle of the object's up from the vertical
    };
    for (const Case& c : {Case{"Cookie", 30.0f}, Case{"Key", 40.0f}, Case{"Scroll", 100.0f}}) {
        SCOPED_TRACE(c.prefab);
        h.world().DestroyAll();
        h.Step();
        Load(std::string("place ") + c.prefab + " @c 1 0.9 2\n");
        h.Step();
        ew::GameObject& object = *h.ById("c");
        const CookieScript& cookie = *object.GetComponent<CookieScript>();
        EXPECT_TRUE(object.activeSelf());
        EXPECT_NEAR(cookie.minY, 0.8f, 1e-5f);
        EXPECT_NEAR(cookie.maxY, 1.0f, 1e-5f);
        EXPECT_NEAR(AngleFromVertical(object.transform()), c.tilt, 1e-3f);
        EXPECT_EQ(object.transform().position().x, 1.0f);

        const ew::Quaternion before = object.transform().rotation();
        const std::int64_t from = steps();
        Fixed(45);
        const float turned = 2.0f * static_cast<float>(steps() - from);
        EXPECT_TRUE(
            SameRotation(object.transform().rotation(), ew::AngleAxis(turned, {0.0f, 1.0f, 0.0f}) * before));
        EXPECT_NEAR(AngleFromVertical(object.transform()), c.tilt, 1e-3f);
    }
}

TEST_F(CookieTest, HeadingsAreWholeDegreesAndStartHeightsVary) {
    // Ten cookies: the spin adds whole degrees, so the heading stays whole;
    // their start heights spread over the range instead of bobbing in step.
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "place Cookie " + std::to_string(i) + " 0.9 0\n";
    Load(text);
    h.Step();
    std::vector<float> heights;
    for (ew::GameObject* c : h.AllWithTag(Tags::Cookie)) {
        const ew::Vector3 f = c->transform().forward();
        const float heading = std::atan2(f.x, f.z) * kDegrees;
        EXPECT_NEAR(heading, std::round(heading), 2e-3f);
        heights.push_back(c->transform().localPosition().y);
    }
    ASSERT_EQ(heights.size(), 10u);
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_GE(*low, 0.8f - 1e-5f);
    EXPECT_LE(*high, 1.0f + 1e-5f);
    EXPECT_GT(*high - *low, 0.05f);
}

TEST_F(CookieTest, BobbingEasesOutOfEachEndAndTurnsJustPastIt) {
    Load("place Cookie @c 0 0.9 0\n");
    h.Step();
    ew::Transform& t = h.ById("c")->transform();
    const CookieScript& cookie = *h.ById("c")->GetComponent<CookieScript>();
    ASSERT_TRUE(cookie.rising());

    // The phase's first pass, at creation, has t = 0 and leaves the height;
    // each step after it blends by a growing share of 10.5 s toward just
    // above the top.
    float y = t.localPosition().y;
    for (int step = 1; step <= 3; ++step) {
        Fixed(1);
        y += (cookie.maxY + 0.01f - y) * (0.02f * static_cast<float>(step) / 10.5f);
        EXPECT_NEAR(t.localPosition().y, y, 1e-6f);
    }

    // Eight seconds: the height stays within the range and its overshoot,
    // and each end is passed, turning the phase, again and again.
    int turns = 0;
    bool rising = cookie.rising();
    float lowest = 10.0f, highest = -10.0f;
    for (int i = 0; i < 400; ++i) {
        Fixed(1);
        y = t.localPosition().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        if (cookie.rising() != rising) {
            ++turns;
            rising = cookie.rising();
            if (rising) {
                EXPECT_LT(y, cookie.minY);
            } else {
                EXPECT_GT(y, cookie.maxY);
            }
        }
    }
    EXPECT_GE(turns, 5);
    EXPECT_LT(highest, cookie.maxY + 0.01f);
    EXPECT_GT(highest, cookie.maxY);
    EXPECT_GT(lowest, cookie.minY - 0.01f);
    EXPECT_LT(lowest, cookie.minY);
}

TEST_F(CookieTest, AKeyOrPageSavedAsCollectedIsNotShownAgain) {
    struct Case {
        const char* name;
        const char* prefab;
        int32_t world, level;
        void (*collected)(NodesV1&);
        bool shown;
    };
    const std::vector<Case> cases = {
        {"1-8's key saved", "Key", 1, 8, [](NodesV1& n) { n.Map1Keys[0] = true; }, false},
        {"another key saved", "Key", 1, 8, [](NodesV1& n) { n.Map1Keys[1] = true; }, true},
        {"1-16's page saved", "Scroll", 1, 16, [](NodesV1& n) { n.Map2Archives[0] = true; }, false},
        {"1-16's page still to find", "Scroll", 1, 16, [](NodesV1& n) { n.Map1Archives[0] = true; }, true},
        {"a key in a level without one", "Key", 1, 9, [](NodesV1& n) { n.Map1Keys[0] = true; }, true},
        {"cookies always", "Cookie", 1, 8, [](NodesV1& n) { n.Map1Keys[0] = n.Map1[7] = true; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.world().DestroyAll();
        h.Step();
        SetUp();
        GameManager::ActiveWorld = c.world;
        GameManager::ActiveLevel = c.level;
        c.collected(SaveLoadScript::Nodes);
        Load(std::string("place ") + c.prefab + " @c 0 0.9 0\n");
        h.Step();
        ew::GameObject& object = *h.ById("c");
        EXPECT_EQ(object.activeSelf(), c.shown);
        EXPECT_EQ(object.GetComponent<CookieScript>()->destroy, !c.shown);
    }

    // Walking over 1-8's hidden key picks nothing up; the slot stays set.
    h.world().DestroyAll();
    h.Step();
    SetUp();
    SaveLoadScript::Nodes.Map1Keys[0] = true;
    Load("place Key @c 0 0.9 0\n");
    ew::GameObject& hero = StandIn(0.0f, 1.0f);
    h.Step();
    WalkMinusZ(hero);
    EXPECT_FALSE(GameManager::KeyLevelTaked);
    EXPECT_TRUE(canvas.sounds.empty());
    EXPECT_TRUE(SaveLoadScript::Nodes.Map1Keys[0]);
}

TEST_F(CookieTest, TheHeroPicksEachKindUpOnce) {
    struct Case {
        const char* prefab;
        int32_t sound;
        bool key, page;
    };
    const std::vector<Case> cases = {
        {"Cookie", GameManager::SOUND_COOKIE_ADD, false, false},
        {"Key", GameManager::SOUND_KEY_ADD, true, false},
        {"Scroll", GameManager::SOUND_KEY_ADD, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        h.world().DestroyAll();
        h.Step();
        SetUp();
        canvas.sounds.clear();
        Load(std::string("place ") + c.prefab + " @c 0 0.9 0\n");
        // Something else passing by takes nothing.
        ew::GameObject& fox = StandIn(0.0f, 1.0f, Tags::Enemy);
        h.Step();
        WalkMinusZ(fox);
        ASSERT_NE(h.WithTag(c.prefab), nullptr);
        EXPECT_TRUE(canvas.sounds.empty());

        // The hero lands on the cell (a teleport): its two boxes enter in
        // the same step, before the pick-up's destroy; one pick-up.
        ew::GameObject& hero = StandIn(0.0f, 1.0f);
        h.Step();
        hero.transform().SetPosition({0.0f, 0.5f, 0.0f});
        h.Step(5);
        EXPECT_EQ(canvas.sounds, std::vector<int32_t>{c.sound});
        EXPECT_EQ(GameManager::KeyLevelTaked, c.key);
        EXPECT_EQ(GameManager::ArchiveLevelTaked, c.page);
        EXPECT_EQ(h.WithTag(c.prefab), nullptr);
        // A body without the hero's controller counts no cookie.
        EXPECT_EQ(GameManager::CookiesLevelTaked, 0);
    }
}

TEST_F(CookieTest, WithoutTheCanvasAKeyIsStillTakenSilently) {
    CanvasCalls::Install(nullptr);
    Load("place Key @c 0 0.9 0\n");
    ew::GameObject& hero = StandIn(0.0f, 1.0f);
    h.Step();
    WalkMinusZ(hero);
    EXPECT_TRUE(GameManager::KeyLevelTaked);
    EXPECT_EQ(h.WithTag(Tags::Key), nullptr);
    CanvasCalls::Install(&canvas);
}

TEST_F(CookieTest, TheRaccoonCountsTheLastCookieAndTheExitGridOpensOnlyOnce) {
    ew::AnimationLibrary::Shared().LoadFile(EW_SOURCE_DIR "/assets/anim/hero.anim");
    // The level display counted two cookies; one was taken already.
    GameManager::CookiesLevelCount = 2;
    Load(
        "legend = CellStone\n"
        "map 0 origin 0 0\n"
        "    =\n"
        "    =\n"
        "place ExitGrid @grid 2 0.5 0 state=Closed\n"
        "place Cookie 0 0.9 0\n"
        "place Hero @hero 0 0.5 1\n");
    h.Step();
    GameManager::CookiesLevelTaked = 1;
    GridScript& grid = *h.Get<GridScript>("grid");
    ASSERT_EQ(grid.state, GridScript::GateState::Closed);

    // The entry step toward -z walks through the cookie.
    ASSERT_TRUE(h.StepUntil([] { return GameManager::CookiesLevelTaked == 2; }, 60));
    EXPECT_EQ(canvas.counter, std::vector<std::string>{"2/2"});
    EXPECT_EQ(canvas.Count(GameManager::SOUND_COOKIE_ADD), 1);
    EXPECT_EQ(grid.state, GridScript::GateState::Opened);
    h.Step(60);
    EXPECT_EQ(GameManager::CookiesLevelTaked, 2);

    // One cookie too many (a snail's) leaves the way out open.
    CookieScript::UpdateCookies();
    h.Step(60);
    EXPECT_EQ(GameManager::CookiesLevelTaked, 3);
    EXPECT_EQ(canvas.counter.back(), "3/2");
    EXPECT_EQ(grid.state, GridScript::GateState::Opened);
}

}  // namespace
