/*
 * Works out what a film shows at a given second: camera, actors, brightness, title opacity and
 * lens angle. Each query starts from the beginning of its list and keeps nothing between calls, so
 * times may be asked for in any order. Shots, keys and events must be sorted by time, because the
 * searches stop at the first later entry.
 */
#include "engine/film/FilmTimeline.h"

#include <algorithm>
#include <cmath>

namespace ew {

// Each curve goes from 0 to 1, and progress outside that range is clamped first. At t = 0.25, In
// gives 0.0625, Out 0.4375 and InOut 0.15625.
float ApplyEase(FilmEase ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case FilmEase::Linear:
            return t;
        case FilmEase::In:
            return t * t;
        case FilmEase::Out:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case FilmEase::InOut:
            return t * t * (3.0f - 2.0f * t);
    }
    return t;
}

namespace {

// NaN and both infinities become 0, not the nearest end.
float Clamp(float t, float length) {
    return std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, length);
}

// A span of no length counts as finished, which avoids dividing by zero and makes an instant move
// land at once.
float Progress(float t, float from, float to) {
    return to > from ? (t - from) / (to - from) : 1.0f;
}

}  // namespace

int FilmTimeline::ShotAt(float t) const {
    if (shots.empty()) return -1;
    t = Clamp(t, length);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        // A shot's end is exclusive, so the exact moment of a cut belongs to the next shot. The
        // film's last moment matches none and falls through to the last shot.
        if (t < shots[i].end) return static_cast<int>(i);
    }
    return static_cast<int>(shots.size()) - 1;
}

FilmCameraPose FilmTimeline::CameraAt(float t) const {
    FilmCameraPose pose;
    const int index = ShotAt(t);
    if (index < 0) return pose;
    t = Clamp(t, length);
    const FilmShot& shot = shots[static_cast<std::size_t>(index)];
    pose.shot = index;
    const std::vector<FilmCameraKey>& keys = shot.keys;
    std::size_t next = 0;
    // Stops at the first key later than t. Keys sharing a time are all passed, so the last of them
    // applies and the span blended below is never empty.
    while (next < keys.size() && keys[next].time <= t)
        ++next;
    // Before the first key or after the last, the camera holds that key. The shot must have at
    // least one key.
    if (next == 0 || next == keys.size()) {
        const FilmCameraKey& key = keys[next == 0 ? 0 : keys.size() - 1];
        pose.position = key.position;
        pose.look = key.look;
        pose.fov = key.fov;
        return pose;
    }
    const FilmCameraKey& a = keys[next - 1];
    const FilmCameraKey& b = keys[next];
    const float f = ApplyEase(b.ease, Progress(t, a.time, b.time));
    pose.position = glm::mix(a.position, b.position, f);
    pose.look = glm::mix(a.look, b.look, f);
    pose.fov = a.fov + (b.fov - a.fov) * f;
    return pose;
}

FilmActorPose FilmTimeline::ActorAt(const FilmActor& actor, float t) const {
    FilmActorPose pose;
    ActorAt(actor, t, pose);
    return pose;
}

// Replays the actor's events from the start up to t. The pose is reset first because callers pass
// in one used for another actor.
void FilmTimeline::ActorAt(const FilmActor& actor, float t, FilmActorPose& pose) const {
    pose.position = Vector3(0.0f);
    pose.yaw = 0.0f;
    pose.visible = true;
    pose.clip = -1;
    pose.hiddenParts.clear();
    t = Clamp(t, length);
    float clipStart = 0.0f;
    // The events are in time order; each channel (place, facing, clip,
    // visibility of the actor and of each part) takes the last word said
    // about it, and a move or turn under way blends from where it began.
    for (const FilmActorEvent& e : actor.events) {
        if (e.time > t) break;
        switch (e.kind) {
            case FilmActorEvent::Kind::Place:
                pose.position = e.position;
                if (e.hasYaw) pose.yaw = e.yaw;
                break;
            case FilmActorEvent::Kind::Move: {
                // Once t passes the end, the blend stays at 1, so a finished move leaves its
                // destination for later events to start from. A linear move from x = 0 to 8 over
                // seconds 2 to 6 gives x = 2 at t = 3.
                const float f = ApplyEase(e.ease, Progress(t, e.time, e.until));
                const Vector3 from = pose.position;
                const float fromYaw = pose.yaw;
                pose.position = glm::mix(from, e.position, f);
                if (e.hasYaw) pose.yaw = fromYaw + (e.yaw - fromYaw) * f;
                break;
            }
            case FilmActorEvent::Kind::Turn: {
                const float f = ApplyEase(e.ease, Progress(t, e.time, e.until));
                // Angles blend as plain numbers, so a turn from 0 to 720 makes two full circles.
                pose.yaw = pose.yaw + (e.yaw - pose.yaw) * f;
                break;
            }
            case FilmActorEvent::Kind::Play:
                for (std::size_t i = 0; i < actor.clips.size(); ++i) {
                    if (actor.clips[i].name == e.name) pose.clip = static_cast<int>(i);
                }
                clipStart = e.time;
                break;
            case FilmActorEvent::Kind::Show:
            case FilmActorEvent::Kind::Hide: {
                const bool show = e.kind == FilmActorEvent::Kind::Show;
                if (e.name.empty()) {
                    pose.visible = show;
                    break;
                }
                auto& hidden = pose.hiddenParts;
                // Removing the name first keeps a part hidden twice from being listed twice, so
                // one Show is enough to bring it back.
                hidden.erase(std::remove(hidden.begin(), hidden.end(), e.name), hidden.end());
                if (!show) hidden.push_back(e.name);
                break;
            }
        }
    }
    pose.clipTime = t - clipStart;
}

float FilmTimeline::BrightnessAt(float t) const {
    t = Clamp(t, length);
    float brightness = 1.0f;
    for (const FilmFade& fade : fades) {
        if (t < fade.start) continue;
        const float f = ApplyEase(FilmEase::InOut, Progress(t, fade.start, fade.end));
        // The last listed fade that has started decides alone, and its result holds after it ends.
        // A fade to black over 10 to 12 s gives 0.5 at 11 s and 0 from 12 s on.
        brightness = fade.in ? f : 1.0f - f;
    }
    return brightness;
}

float FilmTimeline::TitleAlpha(const FilmTitle& title, float t) {
    if (t < title.start || t >= title.end) return 0.0f;
    // Each ramp takes 0.6 s, or a third of a short title: one lasting 1.2 s uses 0.4 s at each
    // end, leaving 0.4 s at full strength.
    const float edge = std::min(0.6f, (title.end - title.start) / 3.0f);
    const float in = ApplyEase(FilmEase::InOut, (t - title.start) / edge);
    const float out = ApplyEase(FilmEase::InOut, (title.end - t) / edge);
    return std::min(in, out);
}

float FilmTimeline::FovFor(float fov, float aspect) const {
    constexpr float kWide = 16.0f / 9.0f;
    // Written as a negated test so that a NaN aspect also returns the angle unchanged.
    if (!(aspect > 0.0f) || aspect >= kWide) return fov;
    const float tanHalf = std::tan(glm::radians(fov) * 0.5f);
    const float keptWidth = tanHalf * kWide * std::clamp(look.narrowWidth, 0.1f, 1.0f);
    // Half the width to keep, divided by the aspect, gives the half height needed. For 40 degrees,
    // a share of 0.6 and an aspect of 9/16, the tangent grows from 0.364 to 0.690, about 69
    // degrees. At an aspect of 1.2 the original angle already fits enough and is kept.
    const float needed = keptWidth / aspect;
    if (needed <= tanHalf) return fov;
    return std::min(glm::degrees(2.0f * std::atan(needed)), 120.0f);
}

const FilmActor* FilmTimeline::FindActor(const std::string& actorName) const {
    for (const FilmActor& actor : actors) {
        if (actor.name == actorName) return &actor;
    }
    return nullptr;
}

}  // namespace ew
