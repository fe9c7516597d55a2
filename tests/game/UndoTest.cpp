// Undo through the real frame loop: the level is replayed from its start
// without the last move, inside one frame, and must then be exactly as it
// was before that move: every object of the level where it was, every
// component's values, the hero's lantern and firefly, the level's counters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/CanvasCalls.h"
#include "game/UndoHistory.h"
#include "game/UndoRepeat.h"
#include "hero/OrbState.h"
#include "tests/game/FlowGame.h"
#include "ui/MoveHint.h"

namespace {

using ew::test::FlowGame;

std::string Num(float v) {
    // Rounded so that -0 and 0 read alike; the replay is exact, the rounding only tidies.
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", std::fabs(v) < 5e-5f ? 0.0f : v);
    return text;
}

std::string Path(const ew::GameObject& object) {
    std::string path = object.Name();
    for (const ew::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().Name() + "/" + path;
    return path;
}

void WriteFields(ew::Component& component, std::ostream& out) {
    ew::FieldTable table;
    component.DescribeFields(table);
    for (const ew::FieldEntry& e : table.entries()) {
        out << ' ' << e.name << '=';
        switch (e.kind) {
            case ew::FieldKind::Bool:
                out << *static_cast<const bool*>(e.target);
                break;
            case ew::FieldKind::Int:
                out << *static_cast<const int32_t*>(e.target);
                break;
            case ew::FieldKind::Float:
                out << Num(*static_cast<const float*>(e.target));
                break;
            case ew::FieldKind::Enum:
                out << e.getEnum(e.target);
                break;
            case ew::FieldKind::Vec3: {
                const auto& v = *static_cast<const ew::Vector3*>(e.target);
                out << Num(v.x) << ',' << Num(v.y) << ',' << Num(v.z);
                break;
            }
            case ew::FieldKind::Rgba: {
                const auto& c = *static_cast<const ew::Color*>(e.target);
                out << Num(c.r) << ',' << Num(c.g) << ',' << Num(c.b) << ',' << Num(c.a);
                break;
            }
            default:
                out << '-';
                break;
        }
    }
}

// The level as a text: every object of the scene (the canvas, which lives
// on, is left out) with its place and its components' values, then the
// hero's own state and the level's counters.
std::string Snapshot(FlowGame& g) {
    std::ostringstream out;
    for (ew::GameObject* object : g.world.AllObjects()) {
        const ew::Transform* root = &object->transform();
        while (root->parent())
            root = root->parent();
        if (g.scenes().IsPersistent(root->gameObject())) continue;
        const ew::Transform& t = object->transform();
        const ew::Vector3 p = t.position();
        const ew::Quaternion q = t.rotation();
        out << Path(*object) << " active=" << object->activeSelf() << " at " << Num(p.x) << ',' << Num(p.y)
            << ',' << Num(p.z) << " turn " << Num(q.x) << ',' << Num(q.y) << ',' << Num(q.z) << ','
            << Num(q.w);
        for (ew::Component* component : object->GetComponents<ew::Component>()) {
            if (auto* b = dynamic_cast<ew::Behaviour*>(component)) out << " [" << b->enabled() << ']';
            WriteFields(*component, out);
        }
        out << '\n';
    }
    if (const Controller* hero = g.Hero()) {
        const ew::Color& light = hero->lightColor();
        const ew::Color& orb = hero->fireflyColor();
        out << "hero light=" << static_cast<int>(hero->lightState()) << " shines " << Num(light.r) << ','
            << Num(light.g) << ',' << Num(light.b) << " orb " << Num(orb.r) << ',' << Num(orb.g) << ','
            << Num(orb.b) << " moving=" << hero->moving() << " grounded=" << hero->isGrounded()
            << " facing=" << hero->oldMoveHSign() << ',' << hero->oldMoveVSign() << '\n';
    }
    out << "cookies " << GameManager::CookiesLevelTaked << '/' << GameManager::CookiesLevelCount << " key "
        << GameManager::KeyLevelTaked << " page " << GameManager::ArchiveLevelTaked << " camera "
        << static_cast<int>(GameManager::camState) << " state " << static_cast<int>(GameManager::GameState)
        << '\n';
    return out.str();
}

// The board alone: whatever has a collider (cells, gates, fireflies, the
// hero), where it is and whether it is solid, and the hero's lantern.
std::string Board(FlowGame& g) {
    std::ostringstream out;
    for (ew::GameObject* object : g.world.AllObjects()) {
        const auto* collider = object->GetComponent<ew::Collider>();
        if (!collider || !object->activeInHierarchy()) continue;
        const ew::Vector3 p = object->transform().position();
        out << Path(*object) << ' ' << collider->enabled() << " at " << std::lround(p.x * 100) << ','
            << std::lround(p.y * 100) << ',' << std::lround(p.z * 100) << '\n';
    }
    const Controller* hero = g.Hero();
    const ew::Color& orb = hero->fireflyColor();
    out << "light " << static_cast<int>(hero->lightState()) << " orb " << Num(orb.r) << ',' << Num(orb.g)
        << ',' << Num(orb.b) << " cookies " << GameManager::CookiesLevelTaked << '\n';
    return out.str();
}

UndoHistory& History(FlowGame& g) {
    return *g.canvas->Undo();
}

// Plays a level's recorded solution frame by frame, keeping the level's
// picture from just before each move began, until `moves` moves are made.
struct Played {
    std::vector<std::string> before;  // before move 1, 2, ...
    std::vector<std::string> kinds;   // "walk", "lantern", "firefly"
};

Played PlayMoves(FlowGame& g, const std::string& level, std::size_t moves) {
    Played played;
    EXPECT_TRUE(g.Open(level));
    EXPECT_TRUE(g.Replay("tests/game/replays/" + level + ".replay", 0));
    std::string last = Snapshot(g);
    for (int frame = 0; frame < 6000 && History(g).MoveCount() < moves; ++frame) {
        const std::size_t count = History(g).MoveCount();
        g.Step();
        if (History(g).MoveCount() > count) {
            played.before.push_back(last);
            const Controller* hero = g.Hero();
            played.kinds.push_back(hero->isChangeLight()                    ? "lantern"
                                   : hero->fireflyState() != OrbState::None ? "firefly"
                                                                            : "walk");
        }
        last = Snapshot(g);
    }
    EXPECT_EQ(History(g).MoveCount(), moves) << level << " has fewer moves than asked for";
    // The player's fingers leave the keys: the rest of the solution is not played.
    g.Keys("0 key up Left\n0 key up Right\n0 key up Up\n0 key up Down\n0 key up Return\n");
    return played;
}

// A first difference between two snapshots, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string l, r;
    while (true) {
        const bool more = static_cast<bool>(std::getline(x, l));
        const bool other = static_cast<bool>(std::getline(y, r));
        if (!more && !other) return "(none)";
        if (l != r) return "\n  expected: " + l + "\n  got:      " + r;
    }
}

}  // namespace

TEST(Undo, EachMoveTakenBackLeavesTheLevelExactlyAsBeforeIt) {
    // Level-1-9's solution walks, takes a firefly and turns the lantern.
    FlowGame g;
    const std::size_t moves = 12;
    const Played played = PlayMoves(g, "Level-1-9", moves);
    ASSERT_EQ(played.before.size(), moves);
    for (const char* kind : {"walk", "lantern", "firefly"})
        EXPECT_NE(std::find(played.kinds.begin(), played.kinds.end(), kind), played.kinds.end())
            << "no " << kind << " among the moves";
    g.Step(30);  // the last move settles
    for (std::size_t k = moves; k-- > 0;) {
        ASSERT_TRUE(g.canvas->UndoMove()) << "move " << k + 1;
        g.Step();
        EXPECT_FALSE(g.canvas->IsCoverShown() && g.canvas->CoverAlpha() > 0.0f) << "no cover over an undo";
        const std::string now = Snapshot(g);
        EXPECT_TRUE(now == played.before[k]) << "undo of move " << k + 1 << " (" << played.kinds[k] << ")"
                                             << FirstDifference(played.before[k], now);
        EXPECT_EQ(History(g).MoveCount(), k);
    }
    EXPECT_FALSE(g.canvas->UndoMove()) << "nothing left to take back";
}

TEST(Undo, KeysTakeBackAMoveAndHeldTheyRepeatAfterADelay) {
    FlowGame g;
    PlayMoves(g, "Level-1-9", 8);
    g.Step(30);
    // Backspace once; then Ctrl+Z once; each one move.
    g.Press("Backspace", 10);
    EXPECT_EQ(History(g).MoveCount(), 7u);
    g.Keys("0 key down LeftCtrl\n1 key down Z\n3 key up Z\n4 key up LeftCtrl\n");
    g.Step(10);
    EXPECT_EQ(History(g).MoveCount(), 6u);
    // Held for 0.45 s + 3 x 0.15 s: the press and three repeats.
    const int held = static_cast<int>(std::lround((UndoRepeat::kDelay + 3 * UndoRepeat::kInterval) * 60.0));
    g.Keys("0 key down Backspace\n" + std::to_string(held) + " key up Backspace\n");
    g.Step(held + 5);
    EXPECT_EQ(History(g).MoveCount(), 2u);
}

TEST(Undo, UndoingMovesThenPlayingOnEqualsPlayingThatInputFromTheStart) {
    // One player makes ten moves, takes three back and plays on; another
    // makes the first seven and plays on the same way. The boards agree
    // (the ambience, on its own clock, may differ in phase).
    const std::string playOn =
        "0 key down Space\n2 key up Space\n30 key down Right\n34 key up Right\n"
        "70 key down Up\n74 key up Up\n";
    std::string undone, played;
    {
        FlowGame g;
        PlayMoves(g, "Level-1-9", 10);
        g.Step(30);
        for (int i = 0; i < 3; ++i)
            g.Press("Backspace", 12);
        ASSERT_EQ(History(g).MoveCount(), 7u);
        ASSERT_TRUE(g.Keys(playOn));
        g.Step(150);
        undone = Board(g);
    }
    {
        FlowGame g;
        PlayMoves(g, "Level-1-9", 7);
        g.Step(30);
        ASSERT_TRUE(g.Keys(playOn));
        g.Step(150);
        played = Board(g);
    }
    EXPECT_TRUE(undone == played) << FirstDifference(played, undone);
}

TEST(Undo, AfterADeathTheUndoReturnsToTheMoveBeforeIt) {
    // The patrolling snail catches the raccoon; the level starts again.
    FlowGame g;
    ASSERT_TRUE(g.Open("test-snail-patrol"));
    ASSERT_TRUE(g.Replay("tests/game/replays/test-snail-caught.replay", 0));
    g.Step();  // the level wakes
    std::string beforeLast, last = Snapshot(g);
    std::size_t moves = 0;
    const int loads = g.scenes().loadCount();
    for (int i = 0; i < 2000 && g.scenes().loadCount() == loads; ++i) {
        const std::size_t count = History(g).MoveCount();
        g.Step();
        if (History(g).MoveCount() > count) beforeLast = last, moves = History(g).MoveCount();
        last = Snapshot(g);
    }
    ASSERT_GT(g.scenes().loadCount(), loads) << "the catch restarts the level";
    ASSERT_GT(moves, 0u);
    ew::Input::SetSource(nullptr);
    ASSERT_TRUE(g.UntilState(States::Game, 300));
    EXPECT_EQ(History(g).MoveCount(), 0u) << "the new attempt has no move yet";
    EXPECT_EQ(History(g).AttemptCount(), 2u) << "the death kept the attempt it ended";
    ASSERT_TRUE(g.canvas->UndoMove());
    g.Step();
    EXPECT_TRUE(Snapshot(g) == beforeLast) << FirstDifference(beforeLast, Snapshot(g));
    EXPECT_EQ(History(g).MoveCount(), moves - 1);
    EXPECT_EQ(History(g).AttemptCount(), 1u);
}

TEST(Undo, RefusedInHardcoreModeAndClearedByTheRestartButton) {
    {
        FlowGame g;
        GameManager::HardMode = true;
        PlayMoves(g, "Level-1-9", 3);
        EXPECT_FALSE(g.canvas->UndoMove()) << "hardcore mode has no undo";
        g.Press("Backspace", 5);
        EXPECT_EQ(History(g).MoveCount(), 3u);
        GameManager::HardMode = false;
    }
    FlowGame g;
    PlayMoves(g, "Level-1-9", 3);
    g.Step(30);
    const int loads = g.scenes().loadCount();
    g.canvas->Restart(false);  // the pause menu's restart
    ASSERT_TRUE(g.StepUntil([&] { return g.scenes().loadCount() > loads; }, 120));
    ASSERT_TRUE(g.UntilState(States::Game, 300));
    EXPECT_EQ(History(g).AttemptCount(), 1u);
    EXPECT_EQ(History(g).MoveCount(), 0u);
    EXPECT_FALSE(g.canvas->UndoMove()) << "a restart clears the history";
}

// The what-next note's undo (offered from a dead end) reaches the canvas
// through its door, and the door says when nothing can be taken back.
TEST(Undo, TheWhatNextNotesUndoTakesBackTheLastMove) {
    FlowGame g(FlowGame::Wired);
    PlayMoves(g, "Level-1-9", 3);
    g.Step(30);
    MoveHint* hint = g.world.FindObjectOfType<MoveHint>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(CanvasCalls::CanUndoMove());
    hint->UndoLast();
    g.Step();
    EXPECT_EQ(History(g).MoveCount(), 2u);
    GameManager::HardMode = true;
    EXPECT_FALSE(CanvasCalls::CanUndoMove()) << "hardcore mode has no undo";
    GameManager::HardMode = false;
}

TEST(UndoRepeat, APressFiresAtOnceThenAfterTheDelayAtASteadyRate) {
    UndoRepeat repeat;
    const double frame = 1.0 / 60.0;
    std::vector<int> fired;
    for (int i = 0; i < 60; ++i)
        if (repeat.Step(true, frame)) fired.push_back(i);
    // At once; after 0.45 s (27 frames); then every 0.15 s (9 frames).
    EXPECT_EQ(fired, (std::vector<int>{0, 27, 36, 45, 54}));
    EXPECT_FALSE(repeat.Step(false, frame));
    EXPECT_TRUE(repeat.Step(true, frame)) << "a new press fires at once";
}

TEST(Undo, TheDisplaysButtonTakesBackMovesWhileHeldAndStaysAwayInHardcoreMode) {
    FlowGame g(FlowGame::Wired);
    g.canvas->TrainingPanelMob.clear();  // the solution was recorded without cards
    PlayMoves(g, "Level-1-9", 6);
    g.Step(30);
    ew::GameObject* button = g.Find("Undo");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->activeInHierarchy()) << "shown in a level in normal play";
    // The mouse held on it (its centre: 128 + 44 from the right, 24 + 44 from
    // the top of 1280 x 720) for the delay and one repeat: two moves back.
    const int held = static_cast<int>(std::lround((UndoRepeat::kDelay + UndoRepeat::kInterval / 2) * 60.0));
    ASSERT_TRUE(g.Keys("0 mouse down 0 1108 652\n" + std::to_string(held) + " mouse up 0 1108 652\n"));
    g.Step(held + 5);
    EXPECT_EQ(History(g).MoveCount(), 4u);
    GameManager::HardMode = true;
    g.Step();
    EXPECT_FALSE(button->activeSelf()) << "hardcore mode has no undo button";
    GameManager::HardMode = false;
}
