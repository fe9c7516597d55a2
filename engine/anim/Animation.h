#pragma once
// Animation: plays single clips on its object, one at a time: a gate's "Open"
// and "Close", a keeper's lantern swing. The same clip core as the Animator:
// tracks move the parts, events call the object's behaviours.
//
//   gate.AddComponent<ew::Animation>().Clips = {"Open=EntryGate.Open", "Close=EntryGate.Close"};
//   animation.Play("Open");                  // from its start
//   animation.IsPlaying("Open");             // until its length has run
//   animation.ClipLength("Open");            // seconds
//
// A clip entry is a library clip name ("Lantern.Swing"), or a local name and
// the library name ("Open=EntryGate.Open"), so each model can call its clips
// "Open" and "Close". A clip that does not loop stops at its end, leaving its
// last pose; a looping clip plays until Stop() or another Play(). Play on the
// playing clip starts it again. With PlayAutomatically the first clip starts
// before the first frame.
//
// Bad input: an unknown clip name in Play or a library name that is not loaded
// logs one warning per name; Play returns false and nothing changes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatedBehaviour.h"
#include "engine/anim/ClipPlayback.h"

namespace ew {

class Animation : public AnimatedBehaviour {
public:
    std::vector<std::string> Clips;
    bool PlayAutomatically = false;

    Animation() = default;
    Animation(const Animation& other);

    void DescribeFields(FieldTable& fields) override;
    void Start() override;
    void AdvanceAnimation(float deltaTime) override;

    bool Play();  // the first clip
    bool Play(std::string_view name);
    void Stop();
    bool isPlaying() const { return playing_ >= 0; }
    bool IsPlaying(std::string_view name) const;
    // The clip by its local name, or null; its length in seconds, 0 if unknown.
    const AnimationClip* GetClip(std::string_view name);
    float ClipLength(std::string_view name);
    // The playing clip's local name ("" when stopped) and seconds into it.
    const std::string& playingClip() const;
    float time() const { return playing_ < 0 ? 0.0f : static_cast<float>(playback_.time()); }

protected:
    const char* KindName() const override { return "Animation"; }

private:
    struct Entry {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
    };
    void Resolve();
    int FindEntry(std::string_view name);

    std::vector<Entry> entries_;
    std::vector<std::string> resolvedFrom_;  // the Clips that entries_ were made from
    int playing_ = -1;
    int serial_ = 0;
    int appliedSerial_ = -1;  // serial_ at the last pose written
    ClipPlayback playback_;
    std::vector<const AnimationEvent*> fired_;
};

}  // namespace ew
