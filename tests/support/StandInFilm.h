#pragma once
// StandInFilm: a film screen for tests of the level flow: a film "plays" for
// `length` seconds of real time after Play, unless stopped; it records the
// films it was given and the stops.
//
//   auto& film = videoObject.AddComponent<StandInFilm>();
//   canvas.Video = &videoObject;  canvas.EpilogVideo = "epilog";

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "game/FilmScreen.h"

namespace ew::test {

class StandInFilm : public ew::Behaviour, public FilmScreen {
public:
    float length = 2.0f;  // seconds of real time
    std::vector<std::string> prepared;
    int stops = 0;

    void Update() override {
        if (playing_ && (elapsed_ += ew::Time::unscaledDeltaTime()) >= length) playing_ = false;
    }
    void Prepare(const std::string& film, int32_t, int32_t) override { prepared.push_back(film); }
    void Play() override {
        playing_ = true;
        elapsed_ = 0.0f;
    }
    bool IsPlaying() const override { return playing_; }
    void Stop() override {
        ++stops;
        playing_ = false;
    }

private:
    bool playing_ = false;
    float elapsed_ = 0.0f;
};

}  // namespace ew::test
