#pragma once
// AtomicFile: whole-file reads and crash-safe whole-file writes, for the
// things a player must never lose (preferences, progress snapshots).
//
//   std::string problem = ew::AtomicFile::Write(path, bytes);   // empty = written
//   ew::AtomicFile::RemoveStaleTemporaries(path);               // once, at start
//
// A write goes to a temporary file of its own beside the file,
// "<file>.<pid>.<n>.tmp" (this process's id and a counter, created with
// O_EXCL so no two writes ever share one), is flushed to the disk, renamed
// over the file, and the folder is flushed too. So after a crash or a killed
// process the file holds either the old or the new bytes, whole, and two
// processes writing at once each replace the file whole: a reader sees one
// document or the other, never a mix. On failure the write's own temporary
// file is removed, the old file is untouched, and the returned text says
// which step failed on which file and why. Nothing here deletes a temporary
// file another writer may still be using: RemoveStaleTemporaries only takes
// those whose writer is no longer running, or that are more than an hour
// old. Never throws.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ew {

class AtomicFile {
public:
    enum class ReadStatus { Read, Absent, Failed };

    // What Read takes at most unless told otherwise (a preference document
    // or snapshot is a few kilobytes).
    static constexpr std::size_t kReadLimit = std::size_t{16} << 20;
    // Temporaries older than this are stale whoever made them.
    static constexpr int kStaleSeconds = 3600;

    // Empty on success; else the failed step, the file and the system's reason.
    static std::string Write(const std::filesystem::path& file, std::string_view bytes);
    // The whole file into `bytes`. Absent when it (or a folder on its path)
    // does not exist; Failed with `problem` set otherwise (a folder, a file
    // larger than `limit`, a read error).
    static ReadStatus Read(const std::filesystem::path& file, std::string& bytes, std::string& problem,
                           std::size_t limit = kReadLimit);
    // Removes what cut-short writes left beside `file`: "<file>.tmp" (the
    // single name older versions used) and "<file>.<pid>.<n>.tmp" whose
    // process is gone or that is older than kStaleSeconds. Returns how many.
    static int RemoveStaleTemporaries(const std::filesystem::path& file);
    // Whether `candidate` is one of Write's temporary files for `file`, and
    // the process id it names.
    static bool IsTemporaryOf(const std::filesystem::path& file, const std::filesystem::path& candidate,
                              long& pid);
};

}  // namespace ew
