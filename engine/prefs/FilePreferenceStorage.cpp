#include "engine/prefs/FilePreferenceStorage.h"

#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace ew {

namespace {

constexpr const char* kFileName = "preferences.json";

// Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about
// "literal" + std::string.
std::string Quoted(const std::filesystem::path& path) {
    std::string quoted(1, '\'');
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

std::string OsError(int number) {
    return std::strerror(number);
}

const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

}  // namespace

FilePreferenceStorage::FilePreferenceStorage() : file_(DefaultPath()) {}

FilePreferenceStorage::FilePreferenceStorage(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path FilePreferenceStorage::DefaultPath() {
    if (const char* dir = NonEmptyEnv("EMBERWICK_DATA_DIR")) return std::filesystem::path(dir) / kFileName;
    // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "emberwick" / kFileName;
    }
    const char* home = NonEmptyEnv("HOME");
    if (home == nullptr) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
            home = entry->pw_dir;
        }
    }
    if (home != nullptr) return std::filesystem::path(home) / ".local" / "share" / "emberwick" / kFileName;
    // No home at all (a stripped-down service account): keep it next to the game.
    return std::filesystem::path("emberwick") / kFileName;
}

std::string FilePreferenceStorage::Name() const {
    return file_.string();
}

PreferenceStorage::ReadResult FilePreferenceStorage::Read() {
    ReadResult result;
    try {
        // A temporary file whose writer is gone means a save was cut short;
        // the real file still holds the previous document, so the leftover
        // is of no use. Another process's save in progress is left alone.
        AtomicFile::RemoveStaleTemporaries(file_);
        switch (AtomicFile::Read(file_, result.text, result.error)) {
            case AtomicFile::ReadStatus::Read:
                result.status = ReadStatus::Found;
                break;
            case AtomicFile::ReadStatus::Absent:
                result.status = ReadStatus::Absent;
                break;
            case AtomicFile::ReadStatus::Failed:
                result.status = ReadStatus::Failed;
                break;
        }
    } catch (const std::exception& error) {
        result = ReadResult{ReadStatus::Failed, {}, "could not read " + Quoted(file_) + ": " + error.what()};
    }
    return result;
}

PreferenceStorage::Outcome FilePreferenceStorage::Write(const std::string& document) {
    const std::string problem = AtomicFile::Write(file_, document);
    if (problem.empty()) return {true, {}};
    return {false, "could not save preferences to " + Quoted(file_) + ": " + problem};
}

PreferenceStorage::Outcome FilePreferenceStorage::MoveAside() {
    try {
        struct stat info;
        if (::lstat(file_.c_str(), &info) != 0) {
            if (errno == ENOENT) return {true, {}};
            return {false, "could not move " + Quoted(file_) + " aside: " + OsError(errno)};
        }
        for (int number = 1; number < 1000; ++number) {
            std::filesystem::path target = file_;
            target += number == 1 ? std::string(".corrupt") : ".corrupt-" + std::to_string(number);
            if (::lstat(target.c_str(), &info) == 0) continue;
            // link() refuses to replace an existing name, so even a copy made
            // between our check and now survives. Folders and some file systems
            // cannot be linked; rename is the fallback there.
            if (::link(file_.c_str(), target.c_str()) == 0) {
                ::unlink(file_.c_str());
                return {true, target.string()};
            }
            if (errno == EEXIST) continue;
            if (::rename(file_.c_str(), target.c_str()) == 0) return {true, target.string()};
            return {false,
                    "could not move " + Quoted(file_) + " to " + Quoted(target) + ": " + OsError(errno)};
        }
        return {false, "could not move " + Quoted(file_) + " aside: too many earlier copies"};
    } catch (const std::exception& error) {
        return {false, "could not move " + Quoted(file_) + " aside: " + error.what()};
    }
}

}  // namespace ew
