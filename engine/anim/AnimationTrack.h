#pragma once
// AnimationTrack: one animated value of one part of a model. The part is named
// by its path below the animated object ("Body/Tail"; "" is the object itself),
// the value by a property: local position, local rotation (Euler degrees, so a
// turn of 180 degrees is written as such and interpolates the long way round
// the author meant), local scale, a material float or colour (by property name
// and material index on the part's Renderer), or the part's active flag.
//
// Keys hold up to four numbers (x y z, r g b a, or a single value in x).
// Sample() interpolates linearly between keys and holds the first and last
// key outside them; the active flag steps (a key's value holds until the next
// key). A track without keys samples as zero.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace ew {

enum class TrackProperty { LocalPosition, LocalRotation, LocalScale, MaterialFloat, MaterialColor, Active };

struct Keyframe {
    float time = 0.0f;
    Vector4 value{0.0f};
};

class AnimationTrack {
public:
    std::string path;
    TrackProperty property = TrackProperty::LocalPosition;
    std::string propertyName;    // material property ("_Dissitive"), material tracks only
    int materialIndex = 0;       // material tracks only
    std::vector<Keyframe> keys;  // by time, non-decreasing

    // How many numbers a key of this property carries (colours: 4, alpha may be left out).
    static int ValueCount(TrackProperty property);
    bool Steps() const { return property == TrackProperty::Active; }
    Vector4 Sample(float time) const;
};

}  // namespace ew
