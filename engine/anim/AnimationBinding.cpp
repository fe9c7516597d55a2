/*
 * Finds the parts of a model that a clip's tracks move, then writes or reads their values. Apply,
 * Capture and ApplyBlended each start with TargetsFor, which returns the clip's cached targets and
 * has Resolve look them up again when StillValid finds them out of date. Targets and tracks run in
 * parallel, so index i means the same track in both, and also in the values that Capture fills and
 * ApplyBlended takes. For a crossfade, Capture supplies the start values that ApplyBlended then
 * mixes from.
 */
#include "engine/anim/AnimationBinding.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace ew {
namespace {

// Counts the transform itself and everything below it, by recursion: a root with two children, one
// of which has a child of its own, gives 4.
std::size_t CountParts(const Transform& t) {
    std::size_t n = 1;
    for (const Transform* child : t.children())
        n += CountParts(*child);
    return n;
}

}  // namespace

// Checks the kept targets without looking up a path: a part that was bound fails once it is
// destroyed (get() gives null) or is no longer below root. The root itself passes, as it is the
// target of an empty path.
bool AnimationBinding::StillValid(const Transform& root, const ClipTargets& entry) {
    for (const Target& target : entry.targets) {
        if (target.transform.Id().IsNone()) continue;  // missing when bound
        const Transform* t = target.transform.get();
        if (!t || (t != &root && !t->IsChildOf(root))) return false;
    }
    // The tree is counted only for an entry with a missing target, so a fully bound clip skips
    // that walk. Bound with 5 parts, a model that has since gained a tail counts 6 and is resolved
    // again.
    return !entry.anyMissing || CountParts(root) == entry.partCount;
}

AnimationBinding::ClipTargets& AnimationBinding::TargetsFor(GameObject& root, const AnimationClip& clip,
                                                            const char* kind) {
    // Cached targets belong to one root, so a different root drops them all. The warned_ list
    // stays, and its keys do not name the root.
    if (root_.get() != &root) {
        clips_.clear();
        root_ = Ref<GameObject>(root);
    }
    for (ClipTargets& entry : clips_) {
        if (entry.clip != &clip) continue;
        if (!StillValid(root.transform(), entry)) Resolve(root, entry, kind);
        return entry;
    }
    // The returned reference points into clips_, so it holds only until another entry is added or
    // the list is cleared.
    ClipTargets& entry = clips_.emplace_back();
    entry.clip = &clip;
    Resolve(root, entry, kind);
    return entry;
}

void AnimationBinding::Resolve(GameObject& root, ClipTargets& entry, const char* kind) {
    const AnimationClip& clip = *entry.clip;
    // Starts from blank targets, one per track, so a track that fails below keeps an empty ref
    // that StillValid, Write and Capture pass over.
    entry.targets.assign(clip.tracks.size(), Target{});
    entry.anyMissing = false;
    entry.partCount = CountParts(root.transform());
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        Transform* part = track.path.empty() ? &root.transform() : root.transform().Find(track.path);
        std::string problem;
        Renderer* renderer = nullptr;
        if (!part) {
            problem = "has no part '" + track.path + "'";
        } else if (track.property == TrackProperty::MaterialFloat ||
                   track.property == TrackProperty::MaterialColor) {
            renderer = part->gameObject().GetComponent<Renderer>();
            // Without its renderer or material the whole target counts as missing and both refs
            // stay empty. Only indexes above 0 are range-checked here, so Capture tests the range
            // again before it reads.
            if (!renderer) {
                problem = "part '" + track.path + "' has no renderer for '" + track.propertyName + "'";
            } else if (track.materialIndex > 0 && track.materialIndex >= renderer->materialCount()) {
                problem = "part '" + track.path + "' has no material " + std::to_string(track.materialIndex);
                renderer = nullptr;
            }
        }
        if (problem.empty()) {
            entry.targets[i].transform = Ref<Transform>(part);
            entry.targets[i].renderer = Ref<Renderer>(renderer);
            continue;
        }
        entry.anyMissing = true;
        // Tracks of one clip with the same path and property name share a key, so position and
        // rotation tracks of a missing part, both without a property name, give one warning.
        std::string key = clip.name + "|" + track.path + "|" + track.propertyName;
        if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
            warned_.push_back(std::move(key));
            Log::Warning(kind, " on '", root.Name(), "': clip '", clip.name, "' ", problem);
        }
    }
}

Vector4 AnimationBinding::TrackValue(const AnimationTrack& track, float time) {
    const Vector4 v = track.Sample(time);
    // A rotation track samples to Euler angles in degrees; samples of the other properties already
    // are track values.
    if (track.property != TrackProperty::LocalRotation) return v;
    const Quaternion q = EulerDegrees(Vector3(v));
    return Vector4(q.x, q.y, q.z, q.w);
}

void AnimationBinding::Write(const Target& target, const AnimationTrack& track, const Vector4& v) {
    Transform* part = target.transform.get();
    // Null covers both a part missing when bound and one destroyed since.
    if (!part) return;
    switch (track.property) {
        case TrackProperty::LocalPosition:
            part->SetLocalPosition(Vector3(v));
            break;
        case TrackProperty::LocalRotation:
            // The constructor takes w first, while track values keep it last.
            part->SetLocalRotation(Quaternion(v.w, v.x, v.y, v.z));
            break;
        case TrackProperty::LocalScale:
            part->SetLocalScale(Vector3(v));
            break;
        case TrackProperty::MaterialFloat:
            if (Renderer* r = target.renderer.get())
                r->material(track.materialIndex).SetFloat(track.propertyName, v.x);
            break;
        case TrackProperty::MaterialColor:
            if (Renderer* r = target.renderer.get())
                r->material(track.materialIndex).SetColor(track.propertyName, Color(v.x, v.y, v.z, v.w));
            break;
        case TrackProperty::Active: {
            // Values from 0.5 up count as active, and SetActive is called only on a change.
            const bool active = v.x >= 0.5f;
            if (part->gameObject().activeSelf() != active) part->gameObject().SetActive(active);
            break;
        }
    }
}

void AnimationBinding::Apply(GameObject& root, const AnimationClip& clip, float time, const char* kind) {
    ClipTargets& entry = TargetsFor(root, clip, kind);
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        if (track.property == TrackProperty::LocalRotation) {
            // Straight from the Euler angles, as the clip wrote them.
            if (Transform* part = entry.targets[i].transform.get())
                part->SetLocalEulerAngles(Vector3(track.Sample(time)));
            continue;
        }
        // Rotations have been dealt with above, so the raw sample is already the track value that
        // Write expects.
        Write(entry.targets[i], track, track.Sample(time));
    }
}

void AnimationBinding::Capture(GameObject& root, const AnimationClip& clip, std::vector<Vector4>& out,
                               const char* kind) {
    ClipTargets& entry = TargetsFor(root, clip, kind);
    // Sized in full first, so a skipped track keeps its place and later indexes still match.
    out.assign(clip.tracks.size(), Vector4(0.0f));
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const Transform* part = entry.targets[i].transform.get();
        if (!part) continue;
        const AnimationTrack& track = clip.tracks[i];
        const Renderer* r = entry.targets[i].renderer.get();
        // The renderer may have fewer materials than when it was bound, and an index past the end
        // must not reach materials()[] below.
        if (r && track.materialIndex >= r->materialCount()) r = nullptr;
        switch (track.property) {
            case TrackProperty::LocalPosition:
                out[i] = Vector4(part->localPosition(), 0.0f);
                break;
            case TrackProperty::LocalRotation: {
                const Quaternion& q = part->localRotation();
                out[i] = Vector4(q.x, q.y, q.z, q.w);
                break;
            }
            case TrackProperty::LocalScale:
                out[i] = Vector4(part->localScale(), 0.0f);
                break;
            case TrackProperty::MaterialFloat:
                if (r)
                    out[i].x = r->materials()[static_cast<std::size_t>(track.materialIndex)].GetFloat(
                        track.propertyName);
                break;
            case TrackProperty::MaterialColor:
                if (r) {
                    const Color c = r->materials()[static_cast<std::size_t>(track.materialIndex)].GetColor(
                        track.propertyName);
                    out[i] = Vector4(c.r, c.g, c.b, c.a);
                }
                break;
            case TrackProperty::Active:
                out[i].x = part->gameObject().activeSelf() ? 1.0f : 0.0f;
                break;
        }
    }
}

void AnimationBinding::ApplyBlended(GameObject& root, const AnimationClip& clip, float time,
                                    const std::vector<Vector4>& from, float weight, const char* kind) {
    ClipTargets& entry = TargetsFor(root, clip, kind);
    const float w = std::clamp(weight, 0.0f, 1.0f);
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const AnimationTrack& track = clip.tracks[i];
        const Vector4 to = TrackValue(track, time);
        // Tracks that step take the clip's value at once whatever the weight, as do tracks beyond
        // the end of from.
        if (i >= from.size() || track.Steps()) {
            Write(entry.targets[i], track, to);
            continue;
        }
        if (track.property == TrackProperty::LocalRotation) {
            const Quaternion a(from[i].w, from[i].x, from[i].y, from[i].z);
            const Quaternion b(to.w, to.x, to.y, to.z);
            const Quaternion q = glm::slerp(a, b, w);  // the short way round
            Write(entry.targets[i], track, Vector4(q.x, q.y, q.z, q.w));
        } else {
            // Linear in each component: from 2 to 6 at weight 0.25 gives 3.
            Write(entry.targets[i], track, glm::mix(from[i], to, w));
        }
    }
}

}  // namespace ew
