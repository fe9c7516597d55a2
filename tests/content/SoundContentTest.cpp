// The sounds the build makes (tools/audio/, cmake/SoundContent.cmake): every
// file the game asks for is there, decodes, has the right shape and length,
// is neither silent nor clipped, starts and ends without a click, and the
// loops join without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DecodedClip.h"

namespace {

namespace fs = std::filesystem;

const std::string kAudio = std::string(EW_GENERATED_ASSET_DIR) + "/audio";

struct Expectation {
    int channels;
    double minSeconds;
    double maxSeconds;
    bool loops;
};

// Every clip: a rate the mixer plays, its channel count and length, audible,
// under full scale; a one-shot clip starts and ends on silence.
void CheckClip(const std::string& path, const Expectation& want) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(fs::exists(path)) << "missing: " << path;
    std::string error;
    const auto clip = DecodedClip::Load(path, error);
    ASSERT_TRUE(clip.has_value()) << error;
    EXPECT_TRUE(clip->rate == 48000 || clip->rate == 44100) << clip->rate;
    EXPECT_EQ(clip->channels, want.channels);
    EXPECT_GE(clip->DurationSeconds(), want.minSeconds);
    EXPECT_LE(clip->DurationSeconds(), want.maxSeconds);
    const float peak = clip->Peak();
    EXPECT_GT(peak, 0.05f) << "nearly silent";
    EXPECT_LT(peak, 0.999f) << "clips";
    EXPECT_GT(clip->WindowDb(0, clip->Frames()), -45.0) << "nearly silent on average";
    if (!want.loops) {
        // A sharp sound may rise within a few milliseconds, but from silence:
        // no step at the first sample, nothing loud in the first quarter
        // millisecond (the codec's pre-echo stays well under that), and a
        // fade to silence at the end.
        const std::size_t quarterMs = static_cast<std::size_t>(clip->rate) / 4000;
        const std::size_t oneMs = static_cast<std::size_t>(clip->rate) / 1000;
        EXPECT_LT(std::fabs(clip->At(0, 0)), 0.03f) << "starts with a click";
        EXPECT_LT(clip->MeanAbs(0, quarterMs), 0.05) << "starts abruptly";
        EXPECT_LT(std::fabs(clip->At(clip->Frames() - 1, 0)), 0.01f) << "ends with a click";
        EXPECT_LT(clip->MeanAbs(clip->Frames() - oneMs, oneMs), 0.01) << "ends abruptly";
    }
}

// A loop: the step from the last sample to the first is no larger than the
// clip's own steps, and the level just before the join matches the level
// just after it about as well as neighbouring stretches inside the clip do.
void CheckLoopJoin(const std::string& path, double windowSeconds) {
    SCOPED_TRACE(path);
    std::string error;
    const auto clip = DecodedClip::Load(path, error);
    ASSERT_TRUE(clip.has_value()) << error;
    EXPECT_LE(clip->JoinStep(), std::max(clip->StepQuantile(0.999), 0.005f));

    const auto window = static_cast<std::size_t>(windowSeconds * clip->rate);
    const std::size_t frames = clip->Frames();
    ASSERT_GT(frames, 4 * window);
    const double beforeJoin = clip->WindowDb(frames - window, window);
    const double afterJoin = clip->WindowDb(0, window);
    std::vector<double> inside;
    for (std::size_t at = window; at + window <= frames; at += window) {
        inside.push_back(std::fabs(clip->WindowDb(at, window) - clip->WindowDb(at - window, window)));
    }
    std::sort(inside.begin(), inside.end());
    const double typical = inside[inside.size() * 9 / 10];
    EXPECT_LE(std::fabs(beforeJoin - afterJoin), std::max(typical, 3.0))
        << "before the join " << beforeJoin << " dB, after it " << afterJoin << " dB";
    EXPECT_LE(std::fabs(beforeJoin - afterJoin), 6.0);
}

std::string EffectPath(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "sound-%02d.ogg", number);
    return kAudio + "/effects/" + name;
}

constexpr int kSnailFlying = 47;  // the only looping effect

TEST(SoundEffects, AllFortyEightAreShortMonoCleanClips) {
    for (int number = 0; number < 48; ++number) {
        const bool loops = number == kSnailFlying;
        CheckClip(EffectPath(number), {1, 0.05, 2.5, loops});
    }
    CheckLoopJoin(EffectPath(kSnailFlying), 0.1);
}

// Largest normalised cross-correlation of two clips over small shifts.
double Likeness(const std::vector<float>& a, const std::vector<float>& b, int maxShift) {
    double best = 0.0;
    double ea = 0.0, eb = 0.0;
    for (const float s : a)
        ea += static_cast<double>(s) * s;
    for (const float s : b)
        eb += static_cast<double>(s) * s;
    for (int shift = -maxShift; shift <= maxShift; shift += 4) {
        double sum = 0.0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const long j = static_cast<long>(i) + shift;
            if (j >= 0 && j < static_cast<long>(b.size()))
                sum += static_cast<double>(a[i]) * b[static_cast<std::size_t>(j)];
        }
        best = std::max(best, std::fabs(sum) / std::sqrt(ea * eb + 1e-20));
    }
    return best;
}

TEST(SoundEffects, FootstepVariantsOfASurfaceDiffer) {
    const std::map<std::string, std::vector<int>> surfaces = {{"wood", {21, 22, 23, 30, 31, 32}},
                                                              {"snow", {24, 25, 26, 27, 28, 29}},
                                                              {"stone", {33, 34, 35, 36, 37, 38}},
                                                              {"metal", {39, 40, 41, 42, 43, 44}}};
    for (const auto& [surface, numbers] : surfaces) {
        std::vector<std::vector<float>> steps;
        for (const int number : numbers) {
            std::string error;
            const auto clip = DecodedClip::Load(EffectPath(number), error);
            ASSERT_TRUE(clip.has_value()) << error;
            steps.push_back(clip->Mono());
        }
        for (std::size_t i = 0; i < steps.size(); ++i) {
            for (std::size_t j = i + 1; j < steps.size(); ++j) {
                EXPECT_LT(Likeness(steps[i], steps[j], 240), 0.9)
                    << surface << " steps " << numbers[i] << " and " << numbers[j] << " sound alike";
            }
        }
    }
}

TEST(SoundEffects, CameraTurnsLeftAndRightDiffer) {
    std::string error;
    const auto left = DecodedClip::Load(EffectPath(19), error);
    const auto right = DecodedClip::Load(EffectPath(20), error);
    ASSERT_TRUE(left && right) << error;
    EXPECT_LT(Likeness(left->Mono(), right->Mono(), 480), 0.8);
}

TEST(Music, FiveTracksLoopWithoutASeam) {
    for (int track = 0; track < 5; ++track) {
        const std::string path = kAudio + "/music/music-" + std::to_string(track) + ".ogg";
        CheckClip(path, {2, 90.0, 180.0, true});
        CheckLoopJoin(path, 1.0);
    }
}

// --- Voices: one file per language for every line of the tables ---

// key -> column -> text, read the way the game reads its text table.
std::map<std::string, std::map<std::string, std::string>> ReadTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::map<std::string, std::map<std::string, std::string>> rows;
    std::vector<std::string> columns;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        std::string piece = text.substr(start, end - start);
        start = end + 1;
        piece.erase(0, piece.find_first_not_of(" \r\n"));
        if (piece.empty() || piece.find_first_not_of(" \r\n") == std::string::npos) continue;
        std::vector<std::string> cells;
        std::size_t from = 0;
        for (;;) {
            const std::size_t tab = piece.find('\t', from);
            cells.push_back(piece.substr(from, tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        if (cells[0] == "LocalizeString") {
            columns.insert(columns.end(), cells.begin() + 1, cells.end() - 1);
            continue;
        }
        auto& row = rows[cells[0]];
        for (std::size_t c = 1; c + 1 < cells.size() && c <= columns.size(); ++c) {
            if (!cells[c].empty()) row[columns[c - 1]] = cells[c];
        }
    }
    return rows;
}

bool HasWords(const std::string& text) {
    return text.find_first_not_of(" \t\r\n$") != std::string::npos;
}

TEST(Voices, EveryLineIsSpokenInBothLanguagesAndNothingElse) {
    std::map<std::string, std::set<std::string>> expected;  // "en"/"ru" -> file names
    auto collect = [&](const std::string& table, bool onlyDialogs) {
        if (!fs::exists(table)) return;
        for (const auto& [key, row] : ReadTable(table)) {
            if (onlyDialogs && key.rfind("DIALOG_", 0) != 0) continue;
            for (const auto& [folder, column] : {std::pair{"en", "en_US"}, std::pair{"ru", "ru_RU"}}) {
                const auto text = row.find(column);
                if (text != row.end() && HasWords(text->second)) expected[folder].insert(key + ".ogg");
            }
        }
    };
    collect(std::string(EW_SOURCE_DIR) + "/assets/text/localization.txt", true);
    ASSERT_GE(expected["en"].size(), 40u) << "the story's lines";
    ASSERT_GE(expected["ru"].size(), 40u);

    for (const std::string folder : {"en", "ru"}) {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(kAudio + "/voices/" + folder)) {
            found.insert(entry.path().filename().string());
        }
        EXPECT_EQ(found, expected[folder]) << "voices/" << folder;
        for (const auto& name : expected[folder]) {
            CheckClip(kAudio + "/voices/" + folder + "/" + name, {1, 0.4, 20.0, false});
        }
    }
}

}  // namespace
