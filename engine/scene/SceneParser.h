#pragma once
// SceneParser: reads the text of a scene, level or prefab file into a
// SceneDocument (the formats are described in assets/scenes/README.md and
// assets/levels/README.md; a level file is a scene file that also uses the
// board statements `legend`, `map` and `place`).
//
//   SceneDocument doc;
//   std::string error = SceneParser::Parse(text, "Level-1-1.level", doc);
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
    static std::string Parse(std::string_view text, std::string_view fileName, SceneDocument& out);
};

}  // namespace ew
