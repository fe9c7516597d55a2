#pragma once
// ModelParser: reads the text of a .model file (see assets/models/README.md)
// into a ModelFile. One statement per line, nested by indentation:
//
//   part Head
//       sphere 0.2 slices 12 stacks 8
//       position 0 0.7 0.1
//       material Standard
//           _Color 0.56 0.57 0.62
//
//   ew::ModelFile model;
//   std::string error = ew::ModelParser::Parse(text, "raccoon.model", model);
//
// Bad input (a tab or a line out of line with its block, an unknown
// statement, shape or shader, a wrong number of values, a size that is not
// positive, two shapes on one part, two parts of one name side by side, a
// material on a part without a shape, a submesh index its parent has no
// material for, a file without parts): the first problem is returned as
// "file:line: problem" and logged with Log::Error; `out` is then left empty.
// Nothing on any input makes it crash.

#include <string>
#include <string_view>

#include "engine/render/ModelFile.h"

namespace ew {

class ModelParser {
public:
    ModelParser() = delete;

    static std::string Parse(std::string_view text, std::string_view fileName, ModelFile& out);
    // The shader names materials may use (those the renderer has).
    static bool IsKnownShader(std::string_view shader);
};

}  // namespace ew
