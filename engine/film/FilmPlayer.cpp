/*
 * Runs a film from file to screen: Prepare parses the timeline and builds the set, Update moves
 * one clock forward, and Apply places everything for that clock value. Apply works from the time
 * alone and keeps no running state, so playing and Seek share it. The cue index is the one piece
 * of playback progress besides the clock, and it must be reset whenever the clock jumps. The lists
 * built for actors and titles refer back to the timeline by index, so the parsed film must stay
 * unchanged while the set stands. Natural end, Stop and a failed build all go through TearDown,
 * after which Prepare must run again.
 */
#include "engine/film/FilmPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Redraw.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/film/FilmParser.h"
#include "engine/film/FilmPerformer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Model.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ew {
namespace {

// A candle's breathing: a few slow waves, different for each lamp, the same
// at the same film moment.
float Flicker(float t, int index) {
    // The three weights add up to 1, so the result stays within -1 to 1. The index shifts the
    // phase of each wave, which keeps neighbouring lamps from pulsing together.
    const float i = static_cast<float>(index);
    return 0.5f * std::sin(t * 7.3f + i * 1.7f) + 0.3f * std::sin(t * 13.1f + i * 2.9f) +
           0.2f * std::sin(t * 23.7f + i * 4.1f);
}

Quaternion Yaw(float degrees) {
    return Quaternion(glm::radians(Vector3(0.0f, degrees, 0.0f)));
}

}  // namespace

// Copies the scene values and leaves out the texture, the callbacks and the built set. Two players
// holding the same set references would each tear down the other's objects, so a copy starts
// unprepared and builds its own.
FilmPlayer::FilmPlayer(const FilmPlayer& other)
    : Behaviour(other), Film(other.Film), TitleFont(other.TitleFont), Origin(other.Origin) {}

// These are the same three values the copy constructor keeps; a new scene value needs adding in
// both places.
void FilmPlayer::DescribeFields(FieldTable& fields) {
    fields.Add("Film", Film);
    fields.Add("TitleFont", TitleFont);
    fields.Add("Origin", Origin);
}

// Replaces film_ only when parsing succeeds. On failure it leaves the reason in error_, which
// Prepare logs.
bool FilmPlayer::Load() {
    const std::string path = AssetPaths::Resolve(Film);
    FilmParseResult parsed;
    if (path.empty())
        parsed.error = Film + ": no such file";
    else
        parsed = FilmParser::LoadFile(path);
    if (!parsed.ok()) {
        // An empty Film gets its own wording, since the message built above would start with a
        // blank name.
        error_ = Film.empty() ? std::string("a film player with no film") : parsed.error;
        return false;
    }
    film_ = std::move(parsed.film);
    return true;
}

// Does nothing when already prepared, so the clock is kept: Prepare, Seek(10), then Play starts at
// 10 s rather than at 0.
bool FilmPlayer::Prepare() {
    if (prepared_) return true;
    error_.clear();
    if (!Load() || !Build()) {
        Log::Error("film: ", error_, "; the film is not played");
        // Build can fail halfway through the actors, with objects already in the world, so the
        // partial set is removed before the film data is dropped.
        TearDown();
        film_ = FilmTimeline{};
        return false;
    }
    prepared_ = true;
    time_ = 0.0f;
    nextCue_ = 0;
    // Poses the set at time 0 straight away, so the built objects are not left at their creation
    // defaults until the first Update.
    Apply(0.0f);
    return true;
}

// Checks models and clips, then creates the objects. Part names are checked later, in BuildActors,
// because a part can be looked up only once its model exists; the caller must therefore tear down
// after a false return.
bool FilmPlayer::Build() {
    World* w = world();
    if (!w) {
        error_ = Film + ": the player is not in a world";
        return false;
    }
    // Check every model first, so a broken film builds nothing.
    auto checkModel = [&](const std::string& model, int line) {
        std::string problem;
        if (ModelLibrary::Shared().Get(model, problem)) return true;
        error_ = Log::Join(film_.fileName, ":", line, ": no model '", model, "'", problem.empty() ? "" : " (",
                           problem, problem.empty() ? "" : ")");
        return false;
    };
    for (const FilmProp& prop : film_.props) {
        if (!checkModel(prop.model, prop.line)) return false;
    }
    for (const FilmActor& actor : film_.actors) {
        if (!checkModel(actor.model, actor.line)) return false;
        for (const FilmActorClip& clip : actor.clips) {
            if (!AnimationLibrary::Shared().FindClip(clip.library)) {
                error_ = Log::Join(film_.fileName, ":", actor.line, ": actor '", actor.name,
                                   "' has no clip '", clip.library, "' in the animation library");
                return false;
            }
        }
    }

    GameObject& root = w->CreateObject("Film " + film_.name);
    root.transform().SetPosition(Origin);
    root_ = &root;
    // The set hangs from its own root and not from the player, so it needs this to outlive a scene
    // change. A world without a scene manager skips it.
    if (auto* scenes = w->FindSystem<SceneManager>()) scenes->DontDestroyOnLoad(root);
    BuildLook(root);
    for (const FilmProp& prop : film_.props) {
        GameObject& object = w->CreateObject(prop.name, &root.transform());
        object.transform().SetLocalPosition(prop.position);
        object.transform().SetLocalRotation(Yaw(prop.yaw));
        object.transform().SetLocalScale(Vector3(prop.scale));
        object.AddComponent<Model>(prop.model);
    }
    if (!BuildActors(root)) return false;
    BuildTitles();
    screen_ = gameObject().GetComponent<RawImage>();
    // Done after BuildLook, which creates targetTexture when the caller gave none. A player with
    // no RawImage still draws into the texture.
    if (RawImage* screen = screen_.get()) screen->renderTexture = targetTexture;
    return true;
}

void FilmPlayer::BuildLook(GameObject& root) {
    World& w = *world();
    const FilmLook& look = film_.look;
    GameObject& cameraObject = w.CreateObject("Film Camera", &root.transform());
    Camera& camera = cameraObject.AddComponent<Camera>();
    if (!targetTexture) {
        targetTexture = std::make_shared<RenderTexture>(Input::ScreenWidth(), Input::ScreenHeight());
        // Only a weak reference marks the texture as the player's own, so targetTexture stays the
        // owner. Apply compares the two before resizing, which leaves a texture supplied by the
        // caller at its own size.
        madeTarget_ = targetTexture;
    }
    camera.targetTexture = targetTexture;
    camera.clearFlags = CameraClear::Sky;
    camera.skyTopColor = look.skyTop;
    camera.skyHorizonColor = look.skyHorizon;
    camera.groundColor = look.ground;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 120.0f;
    camera.depth = -10;
    camera_ = &camera;
    if (look.hasSun) {
        // The sun is the set's own: a camera takes the sun of its own tree.
        GameObject& sunObject = w.CreateObject("Film Sun", &root.transform());
        sunObject.transform().SetLocalEulerAngles(Vector3(look.sunAngles.x, look.sunAngles.y, 0.0f));
        Light& sun = sunObject.AddComponent<Light>();
        sun.type = LightType::Directional;
        sun.color = look.sunColor;
        sun.intensity = look.sunIntensity;
        sun.shadows = look.sunShadows;
    }
    for (const FilmLight& lamp : film_.lights) {
        GameObject& object = w.CreateObject(lamp.name, &root.transform());
        object.transform().SetLocalPosition(lamp.position);
        Light& light = object.AddComponent<Light>();
        light.type = LightType::Point;
        light.color = lamp.color;
        light.intensity = lamp.intensity;
        light.range = lamp.range;
        // The written intensity is stored beside the light because Apply overwrites the live
        // value; scaling the live value each frame would make the flicker pile up.
        lamps_.push_back({&light, lamp.intensity, lamp.flicker});
    }
    for (const FilmDust& cloud : film_.dust) {
        GameObject& object = w.CreateObject("Dust", &root.transform());
        object.transform().SetLocalPosition(cloud.position);
        ParticleSystem& dust = object.AddComponent<ParticleSystem>();
        dust.startColor = cloud.color;
        dust.startSize = 0.035f;
        dust.startSpeed = 0.06f;
        // With a lifetime of 6 s, a rate of 10 per second settles near 60 motes. Rates above about
        // 33 per second run into the limit of 200.
        dust.startLifetime = 6.0f;
        dust.emissionRate = cloud.rate;
        dust.shapeRadius = cloud.radius;
        dust.gravity = -0.004f;
        dust.maxParticles = 200;
        // Seeding from the cloud's line in the film file gives each cloud its own pattern, and the
        // same one on each run. The 60 steps of 0.1 s below cover 6 s, one whole mote lifetime.
        dust.seed = static_cast<std::uint32_t>(cloud.line);
        // Motes already in the air when the film begins.
        for (int i = 0; i < 60; ++i)
            dust.Simulate(0.1f);
        dust_.push_back(&dust);
    }
}

bool FilmPlayer::BuildActors(GameObject& root) {
    World& w = *world();
    for (const FilmActor& actor : film_.actors) {
        GameObject& object = w.CreateObject(actor.name, &root.transform());
        object.transform().SetLocalScale(Vector3(actor.scale));
        object.AddComponent<Model>(actor.model);
        std::vector<std::shared_ptr<const AnimationClip>> clips;
        // The clips go in the order of actor.clips because the pose's clip number indexes that
        // list. Build has already found each of them in the library.
        for (const FilmActorClip& clip : actor.clips)
            clips.push_back(AnimationLibrary::Shared().FindClip(clip.library));
        FilmPerformer& performer = object.AddComponent<FilmPerformer>();
        performer.Cast(std::move(clips));
        Cast cast;
        cast.object = &object;
        cast.performer = &performer;
        for (const FilmActorEvent& e : actor.events) {
            // An empty name means the whole actor, which Apply handles through visibility, so only
            // named parts are collected.
            if ((e.kind != FilmActorEvent::Kind::Show && e.kind != FilmActorEvent::Kind::Hide) ||
                e.name.empty())
                continue;
            if (!object.transform().Find(e.name)) {
                error_ = Log::Join(film_.fileName, ":", e.line, ": model '", actor.model, "' has no part '",
                                   e.name, "'");
                return false;
            }
            // A part shown and hidden several times is listed once, so Apply looks it up once per
            // frame.
            if (std::find(cast.parts.begin(), cast.parts.end(), e.name) == cast.parts.end())
                cast.parts.push_back(e.name);
        }
        for (const FilmActorLight& lamp : actor.lights) {
            // Being a child of the actor, the light follows its movement, scale and visibility
            // with no work in Apply.
            GameObject& lightObject = w.CreateObject("Glow", &object.transform());
            lightObject.transform().SetLocalPosition(lamp.offset);
            Light& light = lightObject.AddComponent<Light>();
            light.type = LightType::Point;
            light.color = lamp.color;
            light.intensity = lamp.intensity;
            light.range = lamp.range;
            cast.lights.push_back(&light);
        }
        cast_.push_back(std::move(cast));
    }
    return true;
}

// Titles hang from the player's own object, outside the set's root, so TearDown has to destroy
// their holder separately.
void FilmPlayer::BuildTitles() {
    if (film_.titles.empty()) return;
    World& w = *world();
    GameObject& holder = w.CreateObject("Titles", &transform());
    holder.AddComponent<RectTransform>().Stretch();
    titlesRoot_ = &holder;
    int index = 0;
    for (const FilmTitle& title : film_.titles) {
        const std::string words = localize ? localize(title.key) : std::string();
        if (words.empty()) {
            Log::Warning("film: ", film_.fileName, ":", title.line, ": no text for title '", title.key,
                         "'; the title is left out");
            // The index counts skipped titles too, because it points into film_.titles. If title 0
            // has no text, the first entry in titles_ carries index 1.
            ++index;
            continue;
        }
        GameObject& object = w.CreateObject(title.key, &holder.transform());
        RectTransform& rect = object.AddComponent<RectTransform>();
        rect.anchorMin = Vector2(0.08f, title.place == FilmTitle::Place::Top      ? 0.68f
                                        : title.place == FilmTitle::Place::Middle ? 0.3f
                                                                                  : 0.07f);
        // Each place is a band 0.24 high; a top title runs from 0.68 to 0.92. With sizeDelta at
        // zero the anchors alone set the size.
        rect.anchorMax = Vector2(0.92f, rect.anchorMin.y + 0.24f);
        rect.sizeDelta = Vector2(0.0f, 0.0f);
        Text& text = object.AddComponent<Text>();
        text.SetText(words);
        text.SetFont(TitleFont);
        text.SetFontSize(title.size);
        text.alignment = title.place == FilmTitle::Place::Top      ? TextAnchor::UpperCenter
                         : title.place == FilmTitle::Place::Middle ? TextAnchor::MiddleCenter
                                                                   : TextAnchor::LowerCenter;
        text.wrap = true;
        text.bestFit = true;
        text.minFontSize = title.size * 0.6f;
        text.lineSpacing = 1.1f;
        text.color = Color(1.0f, 0.96f, 0.88f, 1.0f);
        text.outline = true;
        text.outlineColor = Color(0.16f, 0.09f, 0.04f, 0.75f);
        text.outlineWidth = 2.0f;
        text.shadow = true;
        text.shadowColor = Color(0.0f, 0.0f, 0.0f, 0.45f);
        text.shadowOffset = Vector2(0.0f, -3.0f);
        text.raycastTarget = false;
        // Starts hidden; Apply switches it on when its alpha rises above 0.
        object.SetActive(false);
        titles_.push_back({&text, &object, index, text.color});
        ++index;
    }
}

// Works on a partly built set as well as a whole one, since missing references are skipped. film_,
// the clock and the texture are left alone: the texture is reused by the next Play, and Prepare
// resets the rest.
void FilmPlayer::TearDown() {
    World* w = world();
    if (w) {
        if (GameObject* root = root_.get()) w->Destroy(*root);
        if (GameObject* titles = titlesRoot_.get()) w->Destroy(*titles);
    }
    root_ = nullptr;
    titlesRoot_ = nullptr;
    camera_ = nullptr;
    cast_.clear();
    lamps_.clear();
    dust_.clear();
    titles_.clear();
    prepared_ = false;
}

void FilmPlayer::Play() {
    // A second Play during playback changes nothing; it does not restart the film.
    if (playing_) return;
    ended_ = false;
    endPending_ = false;
    if (!Prepare()) {
        // Refused: the game goes on as if the film had ended.
        ended_ = true;
        // The report waits for Update, so onEndReached is not called from inside Play, before the
        // caller has seen it return.
        endPending_ = true;
        return;
    }
    playing_ = true;
    // Cues at the starting moment are sent here, because the first Update has already moved past
    // it.
    FireCues(time_);
    Redraw::Request();
}

// Cancels a waiting end report as well, and leaves ended_ as it was, so stopping does not count as
// reaching the end.
void FilmPlayer::Stop() {
    playing_ = false;
    endPending_ = false;
    time_ = 0.0f;
    nextCue_ = 0;
    TearDown();
    Redraw::Request();
}

void FilmPlayer::Seek(float seconds) {
    if (!prepared_) return;
    // A NaN or infinite time becomes 0; other values are held within the film.
    time_ = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, film_.length);
    // Cues up to and including the new time are passed over silently. With cues at 4, 10 and 12,
    // Seek(10) leaves 12 as the next one to fire.
    nextCue_ = 0;
    while (nextCue_ < film_.cues.size() && film_.cues[nextCue_].time <= time_)
        ++nextCue_;
    Apply(time_);
    Redraw::Request();
}

void FilmPlayer::Update() {
    if (endPending_) {
        EndReached();
        return;
    }
    if (!playing_) return;
    // The clock stops exactly at the film's length, so the last frame shows the final moment and
    // the end test below is met.
    time_ = std::min(time_ + Time::unscaledDeltaTime(), film_.length);
    FireCues(time_);
    // A cue's handler may have stopped the film.
    if (!playing_) return;
    Apply(time_);
    Redraw::Request();
    if (time_ >= film_.length) {
        playing_ = false;
        ended_ = true;
        // The set is gone and the flags are settled before the callback runs, so a handler may
        // call Play again and get a fresh start.
        TearDown();
        EndReached();
    }
}

void FilmPlayer::EndReached() {
    // Cleared before the callback: if the handler calls Play and that film is refused, the new
    // pending report must survive.
    endPending_ = false;
    if (onEndReached) onEndReached(*this);
}

void FilmPlayer::FireCues(float upTo) {
    while (playing_ && nextCue_ < film_.cues.size() && film_.cues[nextCue_].time <= upTo) {
        // The cue is copied and the index moved on before the handler runs. A handler may Stop,
        // Seek or play another film, which changes the index or replaces the list; the loop reads
        // both again on each pass.
        const FilmCue cue = film_.cues[nextCue_++];
        if (onCue) onCue(cue);
    }
}

// Poses the whole set for moment t. Objects that have been destroyed meanwhile give null
// references and are skipped.
void FilmPlayer::Apply(float t) {
    if (targetTexture && targetTexture == madeTarget_.lock() &&
        (targetTexture->width() != Input::ScreenWidth() || targetTexture->height() != Input::ScreenHeight()))
        targetTexture->Resize(Input::ScreenWidth(), Input::ScreenHeight(), targetTexture->samples());
    if (Camera* camera = camera_.get()) {
        const FilmCameraPose pose = film_.CameraAt(t);
        Transform& view = camera->transform();
        view.SetLocalPosition(pose.position);
        // The position is local to the set but LookAt takes a world point, hence the added Origin.
        // The position must come first, as the direction depends on it.
        view.LookAt(Origin + pose.look);
        const float aspect =
            targetTexture && targetTexture->height() > 0
                ? static_cast<float>(targetTexture->width()) / static_cast<float>(targetTexture->height())
                : 16.0f / 9.0f;
        camera->fieldOfView = film_.FovFor(pose.fov, aspect);
    }
    for (std::size_t i = 0; i < cast_.size() && i < film_.actors.size(); ++i) {
        const FilmActor& actor = film_.actors[i];
        Cast& cast = cast_[i];
        GameObject* object = cast.object.get();
        if (!object) continue;
        // pose_ is reused between actors so its list keeps its memory; its contents hold only
        // until the next pass of the loop.
        film_.ActorAt(actor, t, pose_);
        const FilmActorPose& pose = pose_;
        if (object->activeSelf() != pose.visible) object->SetActive(pose.visible);
        object->transform().SetLocalPosition(pose.position);
        object->transform().SetLocalRotation(
            Yaw(pose.yaw) * Quaternion(glm::radians(Vector3(actor.tiltX, 0.0f, actor.tiltZ))));
        for (const std::string& part : cast.parts) {
            Transform* p = object->transform().Find(part);
            const bool shown =
                std::find(pose.hiddenParts.begin(), pose.hiddenParts.end(), part) == pose.hiddenParts.end();
            if (p && p->gameObject().activeSelf() != shown) p->gameObject().SetActive(shown);
        }
        if (FilmPerformer* performer = cast.performer.get()) {
            performer->Pose(pose.clip, pose.clipTime);
            // Written at once so that a Seek shows the right pose without waiting for the
            // animation system.
            performer->ApplyNow();
        }
        for (std::size_t l = 0; l < cast.lights.size() && l < actor.lights.size(); ++l) {
            if (Light* light = cast.lights[l].get()) {
                const bool on = t >= actor.lights[l].from;
                if (light->enabled() != on) light->SetEnabled(on);
            }
        }
    }
    for (std::size_t i = 0; i < lamps_.size(); ++i) {
        // An intensity of 2 with a flicker of 0.1 moves between 1.8 and 2.2.
        if (Light* light = lamps_[i].light.get())
            light->intensity =
                lamps_[i].intensity * (1.0f + lamps_[i].flicker * Flicker(t, static_cast<int>(i)));
    }
    for (TitleText& title : titles_) {
        const float alpha = FilmTimeline::TitleAlpha(film_.titles[static_cast<std::size_t>(title.index)], t);
        GameObject* object = title.object.get();
        Text* text = title.text.get();
        if (!object || !text) continue;
        if (object->activeSelf() != (alpha > 0.0f)) object->SetActive(alpha > 0.0f);
        // Scales the stored colour's alpha, not the current one, which would fade further every
        // frame.
        text->color = Color(title.color.r, title.color.g, title.color.b, title.color.a * alpha);
    }
    if (RawImage* screen = screen_.get()) {
        const float b = film_.BrightnessAt(t);
        // A grey tint darkens the picture for fades: 0 gives black. The titles are separate texts
        // and are not dimmed by it.
        screen->color = Color(b, b, b, 1.0f);
    }
}

Camera* FilmPlayer::camera() const {
    return camera_.get();
}

// Returns nullptr for an unknown name and also after teardown, when cast_ is empty although film_
// may still list the actor.
GameObject* FilmPlayer::ActorObject(const std::string& name) const {
    for (std::size_t i = 0; i < cast_.size() && i < film_.actors.size(); ++i) {
        if (film_.actors[i].name == name) return cast_[i].object.get();
    }
    return nullptr;
}

// Reflects the moment last given to Apply, since that is where titles are switched on and off.
std::vector<const Text*> FilmPlayer::ShownTitles() const {
    std::vector<const Text*> shown;
    for (const TitleText& title : titles_) {
        const GameObject* object = title.object.get();
        if (object && object->activeSelf() && title.text.get()) shown.push_back(title.text.get());
    }
    return shown;
}

// A film that is prepared but not playing also has a set in the world, so both states lead to
// Stop.
void FilmPlayer::OnDisable() {
    if (playing_ || prepared_) Stop();
}

void FilmPlayer::OnDestroy() {
    TearDown();
}

}  // namespace ew
