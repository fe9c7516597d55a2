// The display's what-next button in the running game (GameStart with its
// canvas and level display), through the real frame loop: the G key asks,
// the hint is worked out over frames, a walk is marked on its cell and the
// mark goes when the raccoon sets off, the hint is counted in the record, and
// in hardcore mode the button is gone and the key does nothing.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TimedInputEvent.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "game/GameManager.h"
#include "main/GameStart.h"
#include "progress/HintCounts.h"
#include "tools/solver/MovePlayer.h"
#include "ui/MoveHint.h"

namespace {

class Keys : public ew::InputSource {
public:
    void Press(ew::Key key) {
        const std::int64_t at = ew::Input::FrameCount() + 1;
        events_.push_back({at, ew::InputEvent::KeyDown(key)});
        events_.push_back({at + 4, ew::InputEvent::KeyUp(key)});
    }
    void Poll(std::int64_t frame, std::vector<ew::InputEvent>& out) override {
        while (!events_.empty() && events_.front().frame <= frame) {
            out.push_back(events_.front().event);
            events_.pop_front();
        }
    }

private:
    std::deque<ew::TimedInputEvent> events_;
};

class Game {
public:
    explicit Game(const std::string& level, bool hardcore = false) {
        ew::SetPrefs(&prefs_);
        ew::Input::Reset();
        ew::Input::SetSource(&keys);
        world_.System<ew::InputSystem>();
        start_ = std::make_unique<GameStart>(world_, EW_SOURCE_DIR "/assets");
        GameManager::HardMode = hardcore;
        ok_ = start_->canvas() && start_->OpenLevel(level);
        Step(240);
    }
    ~Game() {
        start_.reset();
        world_.DestroyAll();
        GameManager::HardMode = false;
        ew::Input::SetSource(nullptr);
        ew::Input::Reset();
        ew::SetPrefs(nullptr);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool ok() const { return ok_; }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            world_.Frame(1.0 / 60.0);
            start_->AfterFrame(++frames_);
        }
    }
    MoveHint* hint() { return world_.FindObjectOfType<MoveHint>(); }
    Keys keys;

private:
    ew::PreferenceStore prefs_;
    ew::World world_;
    std::unique_ptr<GameStart> start_;
    long long frames_ = 0;
    bool ok_ = false;
};

}  // namespace

TEST(MoveHint, TheKeyMarksTheNextWalkUntilTheRaccoonSetsOff) {
    Game game("Level-1-6");
    ASSERT_TRUE(game.ok());
    MoveHint* hint = game.hint();
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hint->Button.get(), nullptr);
    EXPECT_TRUE(hint->Button->activeSelf());
    EXPECT_EQ(HintCounts::Get(1, 5), 0);

    game.keys.Press(ew::Key::G);
    game.Step(2);
    for (int i = 0; i < 120 && hint->waiting(); ++i)
        game.Step(1);
    ASSERT_TRUE(hint->showing());
    ASSERT_EQ(hint->last().kind, HintKind::Move);
    ASSERT_EQ(hint->last().move.kind, MoveKind::Walk);
    ASSERT_NE(hint->marker(), nullptr);
    const ew::Vector3 at = hint->marker()->transform().position();
    EXPECT_FLOAT_EQ(at.x, static_cast<float>(hint->last().toX));
    EXPECT_FLOAT_EQ(at.z, static_cast<float>(hint->last().toZ));
    EXPECT_EQ(HintCounts::Get(1, 5), 1);

    // The walk the hint shows: the mark goes as soon as the raccoon moves.
    game.keys.Press(MovePlayer::DirectionKey(hint->last().move.dx, hint->last().move.dz));
    game.Step(12);
    EXPECT_FALSE(hint->showing());
    EXPECT_EQ(hint->marker(), nullptr);
}

TEST(MoveHint, IsGoneInHardcoreMode) {
    Game game("Level-1-6", true);
    ASSERT_TRUE(game.ok());
    MoveHint* hint = game.hint();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->Button->activeSelf());
    game.keys.Press(ew::Key::G);
    game.Step(30);
    EXPECT_FALSE(hint->showing());
    EXPECT_FALSE(hint->waiting());
    EXPECT_EQ(HintCounts::Get(1, 5), 0);
}
