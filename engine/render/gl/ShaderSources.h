#pragma once
// ShaderSources: the GLSL ES 3.00 files of assets/shaders, embedded into the
// program at build time (engine/CMakeLists.txt writes the table), so the game
// and the browser build need no shader files at run time.
// ShaderSource("ghost.frag") gives the text, or nullptr for an unknown name.

namespace ew {

const char* ShaderSource(const char* fileName);

}  // namespace ew
