/*
 * Turns the bytes of a mesh file into a Mesh, or into a null pointer and an error text. Read loads
 * the whole file and hands it to Parse, which checks the header, the counts and the exact length
 * before it walks the data with a bare pointer. That order matters: the later reads have no bounds
 * checks of their own and rely on the length test.
 */
#include "engine/render/MeshFile.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace ew {

namespace {

constexpr char kMagic[] = "EWMESH01";
// Leaves out the zero that ends the string literal, which is not in the file.
constexpr std::size_t kMagicSize = 8;
constexpr std::size_t kVertexBytes = 6 * 4 + 4;

// Puts the number together byte by byte, so the result does not depend on the machine's byte order
// or on alignment: 01 02 00 00 reads as 513. Each byte is widened before the shift, so the top one
// cannot run into a sign bit.
std::uint32_t ReadU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

float ReadF32(const unsigned char* p) {
    const std::uint32_t bits = ReadU32(p);
    float f;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

std::shared_ptr<Mesh> MeshFile::Read(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": no such mesh file";
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(bytes, path, error);
}

std::shared_ptr<Mesh> MeshFile::Parse(std::string_view bytes, std::string_view name, std::string& error) {
    const auto fail = [&](const std::string& problem) -> std::shared_ptr<Mesh> {
        error = std::string(name) + ": " + problem;
        return nullptr;
    };
    // The 8 extra bytes are the two counts, which are read right after this test.
    if (bytes.size() < kMagicSize + 8 || bytes.substr(0, kMagicSize) != std::string_view(kMagic, kMagicSize))
        return fail("not a mesh file (it does not start with EWMESH01)");
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t vertexCount = ReadU32(data + kMagicSize);
    const std::uint32_t indexCount = ReadU32(data + kMagicSize + 4);
    if (vertexCount == 0 || vertexCount > kMaxVertices)
        return fail("vertex count " + std::to_string(vertexCount) + " is not from 1 to " +
                    std::to_string(kMaxVertices));
    if (indexCount == 0 || indexCount % 3 != 0 || indexCount > 8 * kMaxVertices)
        return fail("index count " + std::to_string(indexCount) + " is not a whole number of triangles");
    // Three vertices and three indices want 16 + 84 + 12 = 112 bytes. The limits on both counts
    // above keep this sum, and the allocations below, bounded at about 63 million bytes.
    const std::size_t expected =
        kMagicSize + 8 + std::size_t(vertexCount) * kVertexBytes + std::size_t(indexCount) * 4;
    if (bytes.size() != expected)
        return fail("the file has " + std::to_string(bytes.size()) + " bytes, its counts want " +
                    std::to_string(expected));
    auto mesh = std::make_shared<Mesh>();
    auto& vertices = mesh->vertices();
    vertices.resize(vertexCount);
    const unsigned char* p = data + kMagicSize + 8;
    for (Vertex& v : vertices) {
        float f[6];
        for (int i = 0; i < 6; ++i) {
            f[i] = ReadF32(p + 4 * i);
            if (!std::isfinite(f[i]))
                return fail("vertex " + std::to_string(&v - vertices.data()) + " is not finite");
        }
        // The normal is taken as stored, without normalizing, and the texture coordinates keep
        // their default of zero.
        v.position = Vector3(f[0], f[1], f[2]);
        v.normal = Vector3(f[3], f[4], f[5]);
        v.color = Color(p[24] / 255.0f, p[25] / 255.0f, p[26] / 255.0f, p[27] / 255.0f);
        p += kVertexBytes;
    }
    auto& indices = mesh->indices();
    indices.resize(indexCount);
    for (std::uint32_t& index : indices) {
        index = ReadU32(p);
        if (index >= vertexCount)
            return fail("index " + std::to_string(index) + " is past the last vertex (" +
                        std::to_string(vertexCount - 1) + ")");
        p += 4;
    }
    // Filling the vectors through the accessors does not raise the version by itself.
    mesh->MarkChanged();
    return mesh;
}

}  // namespace ew
