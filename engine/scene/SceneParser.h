#pragma once
// SceneParser: reads the text of a scene, level or prefab file into a
// SceneDocument (the formats are described in assets/scenes/README.md and
// assets/levels/README.md; a level file is a scene file that also uses the
// board statements `legend`, `map` and `place`).
//
//   SceneDocument doc;
//   std::string error = SceneParser::Parse(text, "Level-1-1.level", doc);
//
// In short (one statement per line, indentation nests, '#' comments):
//   object <Name> [@id] [from <Prefab>]          a new object (or prefab copy)
//       tag Player | layer 5 | active false | position 1 0.5 -2
//       rotation 0 90 0 | scale 1                 (local; Euler degrees)
//       component <Type>                          then indented "<Field> <value>"
//       <Type>.<Field> <value>                    one field
//       child <name or "a/b">                     edit a part the prefab has
//       object ... / place ...                    children
//   place <Prefab> [@id] x y z [key=value ...]    a one-line prefab instance
//   legend <char> <Prefab> [key=value ...]        a map character (levels)
//   map <y> [origin <x> <z>]                      then indented rows; the top
//                                                 row is +z, x grows rightward,
//                                                 the bottom-left character is
//                                                 the origin cell; '.' is empty
// Values: true, 3, 0.5, "text", 1 2 3, red | r g b [a], EnumName, @id,
// @id/Child, none, [a, b]. key=value keys: name tag layer active yaw rotation
// scale, else <Field> or <Type>.<Field>.
//
// Limits: at most kMaxObjects objects (map cells included), maps of at most
// kMaxMapSide rows and columns with origins within +-kMaxMapOrigin, numbers
// within +-1000000 (SceneValues), files of at most 1 MiB (SceneFile).
//
// Only the shape of the file is checked here (statements, indentation, map
// characters, numbers where numbers belong). Whether a component type, prefab,
// field or referenced id exists is the builder's business. Bad input: returns
// the first problem as "file:line: problem" (not logged; the loader logs).

#include <string>
#include <string_view>

#include "engine/scene/SceneDocument.h"

namespace ew {

class SceneParser {
public:
    static constexpr int kMaxObjects = 50000;
    static constexpr int kMaxMapSide = 1024;
    static constexpr int kMaxMapOrigin = 100000;

    static std::string Parse(std::string_view text, std::string_view fileName, SceneDocument& out);
};

}  // namespace ew
