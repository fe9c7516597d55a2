#pragma once
// AtomicFile: whole-file reads and crash-safe whole-file writes, for the
// things a player must never lose (preferences, progress snapshots).
//
//   std::string problem = ew::AtomicFile::Write(path, bytes);   // empty = written
//
// A write goes to "<file>.tmp" in the same folder, is flushed to the disk,
// renamed over the file, and the folder is flushed too, so after a crash or a
// killed process the file holds either the old or the new bytes, whole. On
// failure the temporary file is removed, the old file is untouched, and the
// returned text says which step failed on which file and why. Never throws.

#include <filesystem>
#include <string>
#include <string_view>

namespace ew {

class AtomicFile {
public:
    enum class ReadStatus { Read, Absent, Failed };

    // Empty on success; else the failed step, the file and the system's reason.
    static std::string Write(const std::filesystem::path& file, std::string_view bytes);
    // The whole file into `bytes`. Absent when it (or a folder on its path)
    // does not exist; Failed with `problem` set otherwise.
    static ReadStatus Read(const std::filesystem::path& file, std::string& bytes, std::string& problem);
    // Where Write keeps the bytes before the rename.
    static std::filesystem::path TempPath(const std::filesystem::path& file);
};

}  // namespace ew
