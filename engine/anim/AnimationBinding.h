#pragma once
// AnimationBinding: where a clip's tracks land on one animated object. The
// first time a clip is applied its track paths are looked up below the object
// ("Body/Tail"; "" is the object itself) and kept; they are looked up again
// when a bound part is destroyed or moved out of the model, or, while some
// part is missing, when the model gains or loses parts. A missing part, or a
// material track on a part without a Renderer or without that material,
// gives one warning per clip and path and its track is skipped.
//
// Only the properties a clip has tracks for are written, so game code can
// move the other parts freely.
//
// Crossfades: Capture reads what a clip's tracks would write as the parts
// are now, and ApplyBlended writes a clip's pose mixed with such values
// (one per track; positions, scales and material values blended linearly,
// rotations the short way round as quaternions, active flags at once).
// Values of one track are "track values": x y z for positions and scales,
// a quaternion (x y z w) for rotations, the colour or the float in x.

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace ew {

class AnimationBinding {
public:
    // Writes the clip's tracks, sampled at `time` seconds into it, onto the
    // parts below `root`. `kind` ("Animator") and the root's name start warnings.
    void Apply(GameObject& root, const AnimationClip& clip, float time, const char* kind);
    // The parts' present values for each of the clip's tracks (a missing part
    // gives zeros), so a fade can start from wherever the parts are.
    void Capture(GameObject& root, const AnimationClip& clip, std::vector<Vector4>& out, const char* kind);
    // Like Apply, each track's value mixed from `from` (one per track) toward
    // the clip's by `weight` (0: all `from`, 1: the clip's own pose).
    void ApplyBlended(GameObject& root, const AnimationClip& clip, float time,
                      const std::vector<Vector4>& from, float weight, const char* kind);
    // One track's sample as a track value (rotations turned into quaternions).
    static Vector4 TrackValue(const AnimationTrack& track, float time);
    // Forgets every resolved path (a new controller or clip list).
    void Clear() { clips_.clear(); }

private:
    struct Target {
        Ref<Transform> transform;  // absent when the part is missing
        Ref<Renderer> renderer;    // material tracks only
    };
    struct ClipTargets {
        const AnimationClip* clip = nullptr;
        std::vector<Target> targets;  // one per track
        bool anyMissing = false;
        std::size_t partCount = 0;  // parts of the model when bound
    };

    static void Write(const Target& target, const AnimationTrack& track, const Vector4& value);
    ClipTargets& TargetsFor(GameObject& root, const AnimationClip& clip, const char* kind);
    void Resolve(GameObject& root, ClipTargets& entry, const char* kind);
    static bool StillValid(const Transform& root, const ClipTargets& entry);

    Ref<GameObject> root_;
    std::vector<ClipTargets> clips_;
    std::vector<std::string> warned_;  // "clip|path" already reported
};

}  // namespace ew
