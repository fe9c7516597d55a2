#pragma once
// FilmLink: ties a FilmPlayer on the same object to the game, and is the
// FilmScreen the canvas plays its films through (Prepare takes a film's name,
// "opening", or its asset path, "films/opening.film", and the size of the
// picture to draw into). The film's
// titles come from the text table (GameManager::LocalizeText) in the
// player's language, drawn in that language's font; its music cues play
// through the canvas: "music N" makes track N (the MUSIC_ numbers) the one
// to play and starts it at the cue's volume, "music-fade" lowers it to
// silence over the cue's seconds (on real time, as the film runs), and
// "sound N" plays effect N. A level or tool without the canvas plays the
// film silently.
//
//   object Video
//       component RawImage
//       component FilmPlayer
//           Film "films/opening.film"
//       component FilmLink
//
// Bad input: a key the table lacks in the language falls back to its
// English text, and to nothing (the player leaves the title out and says so)
// when English lacks it too; a track or effect out of range is reported by
// the canvas and plays nothing.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/film/FilmTimeline.h"
#include "game/FilmScreen.h"

namespace ew {
class FilmPlayer;
}

class FilmLink : public ew::Behaviour, public FilmScreen {
public:
    void Awake() override;
    void Update() override;

    // --- FilmScreen ---
    void Prepare(const std::string& film, int32_t width, int32_t height) override;
    void Play() override;
    bool IsPlaying() const override;
    void Stop() override;
    // "opening" -> "films/opening.film"; a path is kept as it is.
    static std::string FilmAsset(const std::string& film);

    // The title text of `key` in the current language ("" when there is none).
    static std::string TitleText(const std::string& key);
    // The interface font that draws a language's titles.
    static std::string FontFor(const std::string& language);

    // What a cue does (public for tests).
    void OnCue(const ew::FilmCue& cue);
    bool musicFading() const { return fadeLeft_ > 0.0f; }

private:
    void Hook();

    ew::Ref<ew::FilmPlayer> player_;
    float fadeLeft_ = 0.0f;
    float fadeLength_ = 0.0f;
    float fadeFrom_ = 0.0f;
};
