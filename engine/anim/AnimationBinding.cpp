#include "engine/anim/AnimationBinding.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace ew {
namespace {

std::size_t CountParts(const Transform& t) {
    std::size_t n = 1;
    for (const Transform* child : t.children())
        n += CountParts(*child);
    return n;
}

}  // namespace

bool AnimationBinding::StillValid(const Transform& root, const ClipTargets& entry) {
    for (const Target& target : entry.targets) {
        if (target.transform.Id().IsNone()) continue;  // missing when bound
        const Transform* t = target.transform.get();
        if (!t || (t != &root && !t->IsChildOf(root))) return false;
    }
    return !entry.anyMissing || CountParts(root) == entry.partCount;
}

AnimationBinding::ClipTargets& AnimationBinding::TargetsFor(GameObject& root, const AnimationClip& clip,
                                                            const char* kind) {
    if (root_.get() != &root) {
        clips_.clear();
        root_ = Ref<GameObject>(root);
    }
    for (ClipTargets& entry : clips_) {
        if (entry.clip != &clip) continue;
        if (!StillValid(root.transform(), entry)) Resolve(root, entry, kind);
        return entry;
    }
    ClipTargets& entry = clips_.emplace_back();
    entry.clip = &clip;
    Resolve(root, entry, kind);
    return entry;
}

void AnimationBinding::Resolve(GameObject& root, ClipTargets& entry, const char* kind) {
    const AnimationClip& clip = *entry.clip;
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
        std::string key = clip.name + "|" + track.path + "|" + track.propertyName;
        if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
            warned_.push_back(std::move(key));
            Log::Warning(kind, " on '", root.Name(), "': clip '", clip.name, "' ", problem);
        }
    }
}

void AnimationBinding::Apply(GameObject& root, const AnimationClip& clip, float time, const char* kind) {
    ClipTargets& entry = TargetsFor(root, clip, kind);
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        Transform* part = entry.targets[i].transform.get();
        if (!part) continue;
        const AnimationTrack& track = clip.tracks[i];
        const Vector4 v = track.Sample(time);
        switch (track.property) {
            case TrackProperty::LocalPosition:
                part->SetLocalPosition(Vector3(v));
                break;
            case TrackProperty::LocalRotation:
                part->SetLocalEulerAngles(Vector3(v));
                break;
            case TrackProperty::LocalScale:
                part->SetLocalScale(Vector3(v));
                break;
            case TrackProperty::MaterialFloat:
                if (Renderer* r = entry.targets[i].renderer.get())
                    r->material(track.materialIndex).SetFloat(track.propertyName, v.x);
                break;
            case TrackProperty::MaterialColor:
                if (Renderer* r = entry.targets[i].renderer.get())
                    r->material(track.materialIndex).SetColor(track.propertyName, Color(v.x, v.y, v.z, v.w));
                break;
            case TrackProperty::Active: {
                const bool active = v.x >= 0.5f;
                if (part->gameObject().activeSelf() != active) part->gameObject().SetActive(active);
                break;
            }
        }
    }
}

}  // namespace ew
