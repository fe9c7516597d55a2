#pragma once
// MeshFile: reads a mesh the build made (tools/models/ writes them under
// generated/assets/models/meshes/NAME.mesh): the raccoon's organic parts,
// shapes blended smoothly and meshed at build time, coloured per vertex.
//
//   std::string error;
//   std::shared_ptr<ew::Mesh> head = ew::MeshFile::Read(path, error);
//   if (!head) ew::Log::Error(error);
//
// The format, little-endian: the 8 bytes "EWMESH01", the vertex count and
// the index count (uint32 each), then per vertex its position and normal
// (six float32) and its colour (four bytes, r g b a), then the indices
// (uint32, three per triangle, counter-clockwise seen from outside).
//
// Bad input: a missing file, a wrong header, counts that do not match the
// file's length (at most kMaxVertices vertices), an index past the last
// vertex, a count of indices that is not a whole number of triangles or a
// number that is not finite give nullptr and an error "path: problem".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"

namespace ew {

class MeshFile {
public:
    static constexpr std::uint32_t kMaxVertices = 1u << 20;

    static std::shared_ptr<Mesh> Read(const std::string& path, std::string& error);
    // The same from the file's bytes (tests, fuzzing); `name` starts errors.
    static std::shared_ptr<Mesh> Parse(std::string_view bytes, std::string_view name, std::string& error);
};

}  // namespace ew
