#pragma once
// AnimationEvent: a named call at a time of a clip ("Steps" at each footfall of
// the walk). When playback passes the time, the animated object's behaviours
// that registered the name are called (see AnimationEventTable.h).

#include <string>

namespace ew {

struct AnimationEvent {
    float time = 0.0f;  // seconds from the clip's start, 0 ... length
    std::string name;
};

}  // namespace ew
