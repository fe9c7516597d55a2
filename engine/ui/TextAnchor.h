#pragma once
// TextAnchor: where a text sits in its rectangle, vertically then horizontally.

namespace ew {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

}  // namespace ew
