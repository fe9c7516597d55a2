// Damaged Ogg Vorbis files are refused by our own page and header checks
// before the decoder reads them, with the page or header at fault named; a
// sound file intact streams the same samples it decodes to whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/ClipData.h"
#include "engine/audio/ClipFile.h"
#include "engine/audio/ClipReader.h"
#include "engine/audio/OggCrc.h"

namespace {

// A real clip of the game: the button click (mono), made at build time.
std::vector<unsigned char> GameClip() {
    std::ifstream in(std::string(EW_GENERATED_ASSET_DIR) + "/audio/effects/sound-00.ogg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where each page starts (the clip's pages are sound, so their sizes hold).
std::vector<std::size_t> PageStarts(const std::vector<unsigned char>& bytes) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at + ew::OggCrc::kHeaderBytes <= bytes.size();) {
        starts.push_back(at);
        const std::size_t segments = bytes[at + 26];
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s)
            body += bytes[at + ew::OggCrc::kHeaderBytes + s];
        at += ew::OggCrc::kHeaderBytes + segments + body;
    }
    return starts;
}

// Where the setup header begins: on the second page, after the comment header.
std::size_t SetupStart(const std::vector<unsigned char>& bytes, std::size_t page) {
    const std::size_t segments = bytes[page + 26];
    std::size_t at = page + ew::OggCrc::kHeaderBytes + segments;
    std::size_t s = 0;
    for (; s < segments && bytes[page + ew::OggCrc::kHeaderBytes + s] == 255; ++s)
        at += 255;
    return at + bytes[page + ew::OggCrc::kHeaderBytes + s];
}

}  // namespace

TEST(OggCheck, DamagedFilesAreRefusedNamingThePageOrHeader) {
    const std::vector<unsigned char> clip = GameClip();
    ASSERT_GT(clip.size(), 200u) << "the game's sounds are built with the project";
    const std::vector<std::size_t> pages = PageStarts(clip);
    ASSERT_GE(pages.size(), 3u);
    const std::size_t second = pages[1], last = pages.back();

    struct Damage {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* problem;
    };
    std::vector<Damage> cases;
    auto damaged = [&](const char* what, const char* problem, auto change, bool repair) {
        std::vector<unsigned char> bytes = clip;
        change(bytes);
        if (repair) ew::OggCrc::RepairPages(bytes);
        cases.push_back({what, std::move(bytes), problem});
    };
    damaged(
        "a flipped byte", "page 2: checksum mismatch", [&](auto& b) { b[second + 40] ^= 0x20; }, false);
    damaged(
        "cut inside its last page", "cut short", [&](auto& b) { b.resize(last + 40); }, false);
    damaged(
        "junk after the end", "bytes after the end-of-stream page",
        [&](auto& b) { b.insert(b.end(), 64, 0); }, false);
    damaged(
        "another stream's page", "a page of another stream", [&](auto& b) { b[second + 14] ^= 1; }, true);
    damaged(
        "a page left out", "sequence number", [&](auto& b) { b[second + 18] += 1; }, true);
    // The identification header's channel count (byte 11 of its packet).
    // A codebook of no dimensions: the decoder would divide by zero.
    const std::size_t setup = SetupStart(clip, second);
    ASSERT_EQ(clip[setup], 5);
    damaged(
        "a codebook without dimensions", "the setup header: codebook 1 has no dimensions",
        [&](auto& b) { b[setup + 11] = b[setup + 12] = 0; }, true);
    damaged(
        "nine channels", "the identification header: 9 channels", [&](auto& b) { b[28 + 11] = 9; }, true);

    for (const Damage& c : cases) {
        for (ew::ClipLoad mode : {ew::ClipLoad::Decode, ew::ClipLoad::Stream}) {
            const ew::ClipLoadResult r = ew::ClipFile::Parse(c.bytes, mode, "click.ogg");
            EXPECT_FALSE(r) << c.what;
            EXPECT_NE(r.error.find("click.ogg: "), std::string::npos) << c.what << ": " << r.error;
            EXPECT_NE(r.error.find(c.problem), std::string::npos) << c.what << ": " << r.error;
        }
    }
}

TEST(OggCheck, AnIntactClipStreamsWhatItDecodesTo) {
    const std::vector<unsigned char> clip = GameClip();
    ASSERT_FALSE(clip.empty());
    const ew::ClipLoadResult whole = ew::ClipFile::Parse(clip, ew::ClipLoad::Decode, "click.ogg");
    const ew::ClipLoadResult streamed = ew::ClipFile::Parse(clip, ew::ClipLoad::Stream, "click.ogg");
    ASSERT_TRUE(whole) << whole.error;
    ASSERT_TRUE(streamed) << streamed.error;
    ASSERT_EQ(whole.data->frames(), streamed.data->frames());

    // Two streams at once: each decoder has memory of its own.
    auto first = streamed.data->OpenReader(), second = streamed.data->OpenReader();
    ASSERT_TRUE(first && second);
    const std::int64_t frames = whole.data->frames();
    std::vector<float> a(static_cast<std::size_t>(frames) * 2), b(a.size());
    EXPECT_EQ(first->Read(a.data(), static_cast<int>(frames)), frames);
    EXPECT_EQ(second->Read(b.data(), static_cast<int>(frames)), frames);
    EXPECT_EQ(a, b);
    // Mono clips stream as stereo with the same sample on both sides.
    const std::vector<float>& decoded = whole.data->samples();
    for (std::int64_t i = 0; i < frames; i += 97) {
        ASSERT_FLOAT_EQ(a[static_cast<std::size_t>(i) * 2], decoded[static_cast<std::size_t>(i)]) << i;
    }
}

TEST(OggCheck, EverySoundOfTheGamePassesTheChecks) {
    const std::filesystem::path root = std::filesystem::path(EW_GENERATED_ASSET_DIR) / "audio";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".ogg") continue;
        ++files;
        const ew::ClipLoadResult r = ew::ClipFile::Load(entry.path().string(), ew::ClipLoad::Stream);
        EXPECT_TRUE(r) << r.error;
    }
    EXPECT_GT(files, 50);
}
