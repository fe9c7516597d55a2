// The meshes the build makes (tools/models/): a good file gives its
// vertices, normals, colours and triangles; every kind of broken file is
// refused with its problem named, never read past its end.
#include "engine/render/MeshFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutFloat(std::string& out, float f) {
    std::uint32_t bits;
    // Copies the bit pattern instead of converting the value, so a NaN reaches the file as it is.
    std::memcpy(&bits, &f, 4);
    Put32(out, bits);
}

// One triangle; `edit` may spoil it.
std::string Triangle(std::uint32_t vertices = 3, std::uint32_t indices = 3, float x0 = 0.0f,
                     std::uint32_t lastIndex = 2) {
    // The result has 8 bytes of tag, 8 of counts, 3 x 28 of vertices and 12 of indices, 112 in
    // all. Changing a count changes only the number written; the data that follows stays three
    // vertices and three indices.
    std::string out = "EWMESH01";
    Put32(out, vertices);
    Put32(out, indices);
    for (std::uint32_t i = 0; i < 3; ++i) {
        // Position, then normal: the corners are (x0, 0, 0), (1, 0, 0) and (2, 0, 1), all with the
        // normal (0, 1, 0).
        for (float f : {i == 0 ? x0 : float(i), 0.0f, float(i == 2), 0.0f, 1.0f, 0.0f})
            PutFloat(out, f);
        out += std::string("\x20\x40\x80\xff", 4);
    }
    Put32(out, 0);
    Put32(out, 1);
    Put32(out, lastIndex);
    return out;
}

TEST(MeshFile, ReadsVerticesColoursAndTriangles) {
    std::string error;
    auto mesh = ew::MeshFile::Parse(Triangle(), "tri.mesh", error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->vertices().size(), 3u);
    EXPECT_EQ(mesh->indices(), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh->vertices()[1].position, ew::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh->vertices()[2].normal, ew::Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(mesh->vertices()[0].color.g, 0x40 / 255.0f, 1e-6f);
}

TEST(MeshFile, RefusesBrokenFilesNamingTheProblem) {
    const std::string good = Triangle();
    struct Case {
        std::string bytes;
        const char* problem;
    };
    // The size must match exactly, so one byte less or more is refused. The largest vertex count
    // has to fail by its count, since multiplying it by 28 would not fit in 32 bits.
    const Case cases[] = {
        {"", "not a mesh file"},
        {"EWMESH02" + good.substr(8), "not a mesh file"},
        {good.substr(0, good.size() - 1), "the file has"},
        {good + "x", "the file has"},
        {Triangle(0, 3), "vertex count 0"},
        {Triangle(3, 4), "index count 4"},
        {Triangle(3, 0), "index count 0"},
        {Triangle(0xffffffffu, 3), "vertex count"},
        {Triangle(3, 3, 0.0f, 3), "index 3 is past the last vertex"},
        {Triangle(3, 3, std::numeric_limits<float>::quiet_NaN()), "not finite"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ew::MeshFile::Parse(c.bytes, "bad.mesh", error), nullptr) << c.problem;
        // The name handed to Parse has to appear in the message, so that the reader knows which
        // file is broken.
        EXPECT_NE(error.find(std::string("bad.mesh: ")), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(ew::MeshFile::Read("/no/such/dir/x.mesh", error), nullptr);
    EXPECT_NE(error.find("no such mesh file"), std::string::npos);
}

}  // namespace
