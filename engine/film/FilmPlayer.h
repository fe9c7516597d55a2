#pragma once
// FilmPlayer: plays an in-engine film (a timeline file, see
// assets/films/README.md) into a render texture, with the habits of a video
// player: prepare, play, is playing, stop, and the end reached. The film's
// set (props, lights, actors and a camera) is built far below the scenes,
// its camera draws into `targetTexture`, and a RawImage on the player's own
// object shows that picture; the film's titles are Texts laid over it
// (children of the player's object), in whatever language `localize` gives.
//
//   auto& film = videoObject.AddComponent<ew::FilmPlayer>();   // next to a RawImage
//   film.Film = "films/opening.film";
//   film.targetTexture = std::make_shared<ew::RenderTexture>(w, h);
//   film.localize = [](const std::string& key) { return Lookup(key); };
//   film.onCue = [](const ew::FilmCue& cue) { ... music, sounds ... };
//   film.Play();                  // prepares first when needed
//   ... while (film.isPreparing()) wait;  while (film.isPlaying()) wait;
//   film.Stop();                  // at any moment: the set is taken down
//
// Time: the film runs on the unscaled frame time (a paused game does not
// freeze it; a headless run's fixed frames make it exact). Each frame it
// plays it asks for a redraw (the picture changed). Preparing is done at
// once, so isPreparing() is false again when Prepare or Play returns; it is
// there for the flow that waits "while the film is not yet playing".
//
// Bad input: a film that is missing, does not parse, or names a model or
// clip that does not exist is refused with one error naming the file and
// line; Play then reports the end at once (isPlaying() false, endReached()
// true, onEndReached called in the next frame), so a game goes on as if the
// film had ended. A title whose key `localize` cannot give (or no `localize`)
// is left out, with one warning per key.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/film/FilmTimeline.h"
#include "engine/render/RenderTexture.h"

namespace ew {

class Camera;
class FilmPerformer;
class GameObject;
class Light;
class ParticleSystem;
class RawImage;
class Text;

class FilmPlayer : public Behaviour {
public:
    // --- Scene values ---
    std::string Film;                     // the timeline file, an asset path ("films/opening.film")
    std::string TitleFont = "Rounded";    // the titles' font (the game sets it by language)
    Vector3 Origin{0.0f, -500.0f, 0.0f};  // where the set is built, out of every scene's way

    // The picture the film draws into; without one the player makes its
    // own, which follows the screen's size.
    std::shared_ptr<RenderTexture> targetTexture;
    // The title texts by key; "" for none.
    std::function<std::string(const std::string& key)> localize;
    // Music and sound cues as the film passes them.
    std::function<void(const FilmCue& cue)> onCue;
    // Once when the film reaches its end (not when it is stopped).
    std::function<void(FilmPlayer& player)> onEndReached;

    FilmPlayer() = default;
    FilmPlayer(const FilmPlayer& other);

    void DescribeFields(FieldTable& fields) override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Reads the film and builds its set at its first moment; false (logged)
    // for a film that cannot be played.
    bool Prepare();
    bool isPrepared() const { return prepared_; }
    bool isPreparing() const { return false; }
    void Play();
    bool isPlaying() const { return playing_; }
    // Stops at once: the set is taken down and the next Play starts afresh.
    void Stop();
    // The film ran to its end (or could not be played) since the last Play.
    bool endReached() const { return ended_; }

    // Seconds into the film; Seek shows another moment (without its cues).
    float time() const { return time_; }
    void Seek(float seconds);
    float length() const { return prepared_ ? film_.length : 0.0f; }
    const FilmTimeline& timeline() const { return film_; }
    const std::string& error() const { return error_; }

    // The set, for tests and tools.
    Camera* camera() const;
    GameObject* ActorObject(const std::string& name) const;
    // The title texts shown now.
    std::vector<const Text*> ShownTitles() const;

private:
    struct Cast {
        Ref<GameObject> object;
        Ref<FilmPerformer> performer;
        std::vector<Ref<Light>> lights;
        std::vector<std::string> parts;  // every part the film shows or hides
    };
    struct Lamp {
        Ref<Light> light;
        float intensity = 1.0f;
        float flicker = 0.0f;
    };
    struct TitleText {
        Ref<Text> text;
        Ref<GameObject> object;
        int index = 0;
        Color color;
    };

    bool Load();
    bool Build();
    void BuildLook(GameObject& root);
    bool BuildActors(GameObject& root);
    void BuildTitles();
    void TearDown();
    void Apply(float t);
    void FireCues(float upTo);
    void EndReached();

    FilmTimeline film_;
    std::string error_;
    Ref<GameObject> root_;
    Ref<GameObject> titlesRoot_;
    Ref<Camera> camera_;
    Ref<RawImage> screen_;
    std::vector<Cast> cast_;
    std::vector<Lamp> lamps_;
    std::vector<Ref<ParticleSystem>> dust_;
    std::vector<TitleText> titles_;
    FilmActorPose pose_;  // worked out anew for each actor, every frame
    std::size_t nextCue_ = 0;
    float time_ = 0.0f;
    bool prepared_ = false;
    bool playing_ = false;
    bool ended_ = false;
    bool endPending_ = false;
    // The picture the player made for itself (it follows the screen's size).
    std::weak_ptr<RenderTexture> madeTarget_;
};

}  // namespace ew
