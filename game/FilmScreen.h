#pragma once
// FilmScreen: the film player (the opening and the closing film) as the
// canvas uses it, with a video player's semantics: choose a film and the
// size of the picture it draws into, play it, ask whether it still plays,
// stop it. The film player's component on the canvas's Video object
// implements it; the canvas shows that object while a film plays.
//
//   screen.Prepare("prolog", 1280, 720);  screen.Play();
//   while (screen.IsPlaying()) ...        // false again once the end is reached
//   screen.Stop();                         // a skip
//
// IsPlaying() is true from Play() until the film's end or Stop(); a film that
// cannot be played (missing, broken) is not playing right after Play(), so
// the canvas goes on as after its end.

#include <cstdint>
#include <string>

class FilmScreen {
public:
    virtual ~FilmScreen() = default;
    virtual void Prepare(const std::string& film, int32_t width, int32_t height) = 0;
    virtual void Play() = 0;
    virtual bool IsPlaying() const = 0;
    virtual void Stop() = 0;
};
