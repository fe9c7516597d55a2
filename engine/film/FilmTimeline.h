#pragma once
// FilmTimeline: one in-engine film as data, read from a timeline file by
// FilmParser (assets/films/README.md gives the format) and played by
// FilmPlayer. It holds the set (props, lights, dust), the actors and what
// they do, the shots with their camera keys, the titles (text-table keys),
// the fades to and from black and the sound cues, all on one clock of film
// seconds from 0 to `length`.
//
//   FilmParseResult parsed = FilmParser::Parse(text, "opening.film");
//   const FilmCameraPose pose = parsed.film.CameraAt(12.5f);
//   const FilmActorPose raccoon = parsed.film.ActorAt(parsed.film.actors[0], 12.5f);
//
// Everything here is a pure function of the film time, so a film can be
// played frame by frame or looked at any moment (seeking) with the same
// picture. Evaluation trusts what the parser let through (times in order,
// one shot for every moment, no overlapping moves of one actor); given a
// time outside 0 ... length it clamps.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace ew {

// How a move goes between its two ends.
enum class FilmEase { Linear, InOut, In, Out };

float ApplyEase(FilmEase ease, float t);

struct FilmCameraKey {
    float time = 0.0f;
    Vector3 position{0.0f};
    Vector3 look{0.0f, 0.0f, 1.0f};
    float fov = 40.0f;                // vertical degrees on a 16:9 picture
    FilmEase ease = FilmEase::InOut;  // from the key before to this one
    int line = 0;
};

struct FilmShot {
    float start = 0.0f, end = 0.0f;
    std::vector<FilmCameraKey> keys;  // at least one, in time order
    // The actors the shot is about: they must stay in the picture (the
    // film's checks hold it to that, on a wide screen and an upright phone).
    std::vector<std::string> focus;
    int line = 0;
    int focusLine = 0;
};

struct FilmCameraPose {
    Vector3 position{0.0f};
    Vector3 look{0.0f, 0.0f, 1.0f};
    float fov = 40.0f;
    int shot = -1;
};

struct FilmActorEvent {
    enum class Kind { Place, Move, Turn, Play, Show, Hide };
    Kind kind = Kind::Place;
    float time = 0.0f, until = 0.0f;  // `until` for moves and turns
    Vector3 position{0.0f};
    float yaw = 0.0f;
    bool hasYaw = false;
    FilmEase ease = FilmEase::Linear;
    std::string name;  // the clip (Play) or the part path (Show, Hide; "" = the whole actor)
    int line = 0;
};

struct FilmActorClip {
    std::string name;     // as the film calls it ("Walk")
    std::string library;  // the animation library's clip ("Hero.Walk")
};

// A light that rides on an actor (the lantern's glow), at an offset in the
// actor's own frame, shown from `from` on.
struct FilmActorLight {
    Vector3 offset{0.0f};
    Color color = Color::White();
    float intensity = 1.0f, range = 3.0f;
    float from = 0.0f;
    int line = 0;
};

struct FilmActor {
    std::string name, model;
    float scale = 1.0f;
    // A lean about the actor's own x and z axes (degrees), kept under its
    // yaw: a scroll flying on its side.
    float tiltX = 0.0f, tiltZ = 0.0f;
    std::vector<FilmActorClip> clips;
    std::vector<FilmActorEvent> events;  // in time order
    std::vector<FilmActorLight> lights;
    int line = 0;
};

// Where an actor is and what it shows at one moment.
struct FilmActorPose {
    Vector3 position{0.0f};
    float yaw = 0.0f;
    bool visible = true;
    int clip = -1;          // index into FilmActor::clips, -1 for none
    float clipTime = 0.0f;  // seconds since the clip began
    // Parts hidden at this moment (paths below the actor).
    std::vector<std::string> hiddenParts;
};

struct FilmProp {
    std::string name, model;
    Vector3 position{0.0f};
    float yaw = 0.0f;
    float scale = 1.0f;
    int line = 0;
};

struct FilmLight {
    std::string name;
    Vector3 position{0.0f};
    Color color = Color::White();
    float intensity = 1.0f, range = 4.0f;
    float flicker = 0.0f;  // 0 steady; 0.1 a candle's gentle breathing
    int line = 0;
};

// Motes drifting in the light.
struct FilmDust {
    Vector3 position{0.0f};
    float radius = 2.0f;
    Color color = Color::White();
    float rate = 10.0f;
    int line = 0;
};

struct FilmTitle {
    enum class Place { Bottom, Middle, Top };
    float start = 0.0f, end = 0.0f;
    std::string key;  // a key of the text table
    Place place = Place::Bottom;
    float size = 40.0f;  // canvas units of the 1280 x 720 reference
    int line = 0;
};

struct FilmFade {
    float start = 0.0f, end = 0.0f;
    bool in = true;  // true: from black; false: to black
    int line = 0;
};

struct FilmCue {
    enum class Kind { Music, MusicFade, Sound };
    Kind kind = Kind::Music;
    float time = 0.0f;
    int number = 0;         // the track (Music) or the effect (Sound)
    float volume = 1.0f;    // Music, Sound
    float duration = 0.0f;  // MusicFade: seconds down to silence
    int line = 0;
};

struct FilmLook {
    Color skyTop{0.36f, 0.55f, 0.82f, 1.0f};
    Color skyHorizon{0.93f, 0.84f, 0.76f, 1.0f};
    Color ground{0.42f, 0.38f, 0.42f, 1.0f};
    bool hasSun = false;
    Vector3 sunAngles{50.0f, 30.0f, 0.0f};  // pitch, yaw (degrees)
    Color sunColor = Color::White();
    float sunIntensity = 0.8f;
    bool sunShadows = true;
    // How much of the 16:9 picture's width a narrower picture (a phone held
    // upright) keeps: its view widens until at least this share fits.
    float narrowWidth = 0.6f;
};

class FilmTimeline {
public:
    std::string name;
    std::string fileName;
    float length = 0.0f;
    FilmLook look;
    std::vector<FilmProp> props;
    std::vector<FilmLight> lights;
    std::vector<FilmDust> dust;
    std::vector<FilmActor> actors;
    std::vector<FilmShot> shots;  // in time order, end to end from 0 to length
    std::vector<FilmTitle> titles;
    std::vector<FilmFade> fades;
    std::vector<FilmCue> cues;  // in time order

    // The shot that shows moment `t` (-1 only for a film without shots).
    int ShotAt(float t) const;
    FilmCameraPose CameraAt(float t) const;
    FilmActorPose ActorAt(const FilmActor& actor, float t) const;
    // The same into `pose`, keeping its list's room (no heap work per frame).
    void ActorAt(const FilmActor& actor, float t, FilmActorPose& pose) const;
    // 1 for a clear picture, 0 for black.
    float BrightnessAt(float t) const;
    // How visible a title is at `t` (0 outside it, easing in and out).
    static float TitleAlpha(const FilmTitle& title, float t);
    // The vertical field of view for a picture of this aspect (width/height):
    // `fov` as written for 16:9, widened for narrower pictures (see FilmLook).
    float FovFor(float fov, float aspect) const;
    // The actor of that name, or nullptr.
    const FilmActor* FindActor(const std::string& actorName) const;
};

}  // namespace ew
