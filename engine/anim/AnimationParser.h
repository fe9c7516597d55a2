#pragma once
// AnimationParser: reads the text format of clips and animator controllers
// (assets/anim/*.anim; the format is described in assets/anim/README.md):
//
//   clip Walk
//     length 0.8
//     loop true
//     track Body/LegL rotation
//       key 0   -20 0 0
//       key 0.4  20 0 0
//       key 0.8 -20 0 0
//     event 0.2 Steps
//   end
//
//   controller Hero
//     bool Moving
//     trigger TurnRight
//     state Idle
//     state Walk Walk speed 1.2
//     transition Idle Walk when Moving
//     transition Walk Idle when !Moving
//   end
//
// Use: AnimationFile file = AnimationParser::Parse(text, "hero.anim");
//      if (!file.ok()) show(file.error);
//
// Bad input: the first problem (unknown word, missing or extra value, a number
// that is not one, keys out of order or past the clip's end, an unknown state
// or parameter, a condition that does not fit its parameter, a block without
// `end`, a duplicate name) fails the whole file with one message
// "file:line: problem", which is returned and logged as an error. Never throws.

#include <string>
#include <string_view>

#include "engine/anim/AnimationFile.h"

namespace ew {

class AnimationParser {
public:
    static AnimationFile Parse(std::string_view text, std::string_view fileName);
    // Reads and parses a file; one that cannot be read fails as "path: cannot read file".
    static AnimationFile LoadFile(const std::string& path);
};

}  // namespace ew
