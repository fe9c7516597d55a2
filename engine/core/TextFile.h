#pragma once
// TextFile: reads a whole file that the game loads (scenes, levels, prefabs,
// models, animation clips, the controls, replays) with the checks every
// loader needs before it parses anything.
//
//   std::string text;
//   std::string problem = ew::TextFile::Read(path, ew::TextFile::kSceneLimit, text);
//   if (!problem.empty()) Log::Error(path, ":0: ", problem);
//
// Bad input: a missing file, a folder where a file is expected, a device or
// pipe, a file larger than the limit the caller gives, or a read error gives
// an empty `text` and a short problem ("is a folder, not a file"); the caller
// puts the file name in front in its own format. The limit is checked before
// anything is read, so a huge file never fills the memory. Never throws.

#include <cstddef>
#include <string>

namespace ew {

class TextFile {
public:
    // What each kind of file may weigh. Every file the game ships is far
    // below these; a file above is broken or hostile.
    static constexpr std::size_t kSceneLimit = std::size_t{1} << 20;      // scenes, levels, prefabs: 1 MiB
    static constexpr std::size_t kModelLimit = std::size_t{1} << 20;      // models: 1 MiB
    static constexpr std::size_t kAnimationLimit = std::size_t{4} << 20;  // clips and controllers: 4 MiB
    static constexpr std::size_t kControlsLimit = std::size_t{1} << 16;   // the controls: 64 KiB
    static constexpr std::size_t kReplayLimit = std::size_t{16} << 20;    // input replays: 16 MiB

    // Empty on success; else what is wrong with the file (without its name).
    static std::string Read(const std::string& path, std::size_t limit, std::string& text);
    // "1 MiB", "64 KiB", "300 bytes": a limit as a person reads it.
    static std::string DescribeSize(std::size_t bytes);
};

}  // namespace ew
