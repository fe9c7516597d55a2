// The raccoon's clips (assets/anim/hero.anim) against its model and its
// controller: every track finds its part, every clip writes the same whole
// pose (a state left part way must not leave a leg mid-stride), loops close
// where they start, and the lantern and orb events keep the order and the
// gaps the controller's fades need.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Model.h"
#include "engine/render/ModelLibrary.h"

namespace {

class HeroAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.LoadFile(EW_SOURCE_DIR "/assets/anim/hero.anim"));
        controller = library.FindController("Hero");
        ASSERT_NE(controller, nullptr);
        ew::ModelLibrary& models = ew::ModelLibrary::Shared();
        if (models.directory() != EW_SOURCE_DIR "/assets/models")
            models.SetDirectory(EW_SOURCE_DIR "/assets/models");
    }
    std::shared_ptr<const ew::AnimationClip> Clip(const std::string& name) const {
        auto clip = library.FindClip(name);
        EXPECT_NE(clip, nullptr) << name;
        return clip;
    }
    // The clips the controller's states play.
    std::vector<std::shared_ptr<const ew::AnimationClip>> StateClips() const {
        std::vector<std::shared_ptr<const ew::AnimationClip>> clips;
        for (const ew::AnimatorState& state : controller->states)
            if (auto clip = Clip(state.clip)) clips.push_back(clip);
        return clips;
    }
    static std::set<std::pair<std::string, int>> Written(const ew::AnimationClip& clip) {
        std::set<std::pair<std::string, int>> written;
        for (const ew::AnimationTrack& track : clip.tracks)
            written.emplace(track.path, static_cast<int>(track.property));
        return written;
    }

    ew::AnimationLibrary library;
    std::shared_ptr<const ew::AnimatorController> controller;
};

TEST_F(HeroAnimation, EveryStateWritesTheSameWholePoseOnPartsTheRaccoonHas) {
    ew::World world;
    ew::GameObject& hero = world.CreateObject("Hero");
    hero.AddComponent<ew::Model>("raccoon");
    const auto idle = Written(*Clip("Hero.Idle"));
    EXPECT_GE(idle.size(), 20u);  // more than the body and the lantern move
    for (const auto& clip : StateClips()) {
        for (const ew::AnimationTrack& track : clip->tracks)
            EXPECT_NE(hero.transform().Find(track.path), nullptr) << clip->name << ": " << track.path;
        EXPECT_EQ(Written(*clip), idle) << clip->name;
    }
}

TEST_F(HeroAnimation, LoopsEndOnTheirFirstPose) {
    for (const auto& clip : StateClips()) {
        if (!clip->loop) continue;
        for (const ew::AnimationTrack& track : clip->tracks) {
            if (track.keys.size() < 2) continue;
            EXPECT_FLOAT_EQ(track.keys.back().time, clip->length) << clip->name << ": " << track.path;
            for (int i = 0; i < ew::AnimationTrack::ValueCount(track.property); ++i)
                EXPECT_NEAR(track.keys.back().value[i], track.keys.front().value[i], 2e-3f)
                    << clip->name << ": " << track.path;
        }
    }
}

TEST_F(HeroAnimation, LanternAndOrbEventsKeepTheControllersOrderAndGaps) {
    struct Case {
        const char* clip;
        std::vector<const char*> names;
    };
    const Case cases[] = {
        {"Hero.Walk", {"Steps", "Steps"}},
        {"Hero.ChangeColor", {"ChangeColor"}},
        {"Hero.TakeSphere", {"ChangeColor", "SphereAdd"}},
        {"Hero.DropSphere", {"ChangeColor", "SphereDrop"}},
        {"Hero.ChangeSphere", {"ChangeColor", "SphereChange", "ChangeColor"}},
    };
    for (const Case& c : cases) {
        auto clip = Clip(c.clip);
        if (!clip) continue;
        std::vector<std::string> names;
        for (const ew::AnimationEvent& e : clip->events)
            names.push_back(e.name);
        EXPECT_EQ(names, std::vector<std::string>(c.names.begin(), c.names.end())) << c.clip;
    }
    // The drop lands after the 0.4 s fade that its ChangeColor starts, and the
    // exchange's second half starts after the first fade has ended.
    auto drop = Clip("Hero.DropSphere");
    auto change = Clip("Hero.ChangeSphere");
    ASSERT_TRUE(drop && drop->events.size() == 2 && change && change->events.size() == 3);
    EXPECT_GT(drop->events[1].time - drop->events[0].time, 0.4f);
    EXPECT_GT(change->events[2].time - change->events[0].time, 0.4f);
    // Footfalls half a stride apart, so the steps sound evenly.
    auto walk = Clip("Hero.Walk");
    ASSERT_TRUE(walk && walk->events.size() == 2);
    EXPECT_NEAR(walk->events[1].time - walk->events[0].time, walk->length / 2, 1e-4f);
}

}  // namespace
