#pragma once
// AnimationClip: a named piece of motion: its length in seconds, whether it
// loops, the tracks that move the model's parts and the events it calls.
// Clips are read from assets/anim/*.anim (AnimationParser.h) into the shared
// AnimationLibrary, or built in code; they are immutable once shared.
//
// Times: a looping clip repeats every `length` seconds; a clip that does not
// loop holds its last pose after its end.

#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimationTrack.h"

namespace ew {

class AnimationClip {
public:
    std::string name;
    float length = 1.0f;  // seconds, above 0
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // by time; equal times keep their written order

    // The time within the clip at which to sample the pose after `seconds` of play.
    float SampleTime(double seconds) const;
    // Puts events in time order (stable), as playback expects.
    void SortEvents();
};

}  // namespace ew
