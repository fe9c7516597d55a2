#include "engine/prefs/FilePreferenceStorage.h"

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

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

std::string OsError(int number) {
    return std::strerror(number);
}

// Closes on every way out of a function; the explicit Close() reports errors,
// which matter for the file being written (a late write-back failure shows up there).
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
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

std::filesystem::path FilePreferenceStorage::TempPath() const {
    std::filesystem::path temp = file_;
    temp += ".tmp";
    return temp;
}

std::string FilePreferenceStorage::Name() const {
    return file_.string();
}

PreferenceStorage::ReadResult FilePreferenceStorage::Read() {
    ReadResult result;
    try {
        // A temporary file means a save was cut short; the real file still
        // holds the previous document, so the leftover is of no use.
        ::unlink(TempPath().c_str());

        Descriptor file(OpenRetrying(file_.c_str(), O_RDONLY | O_CLOEXEC));
        if (!file.Valid()) {
            // ENOTDIR: part of the folder path is a plain file, so nothing was
            // ever saved here; the first write will say what is wrong.
            if (errno == ENOENT || errno == ENOTDIR) return result;
            result.status = ReadStatus::Failed;
            result.error = "could not open " + Quoted(file_) + ": " + OsError(errno);
            return result;
        }
        char buffer[16384];
        for (;;) {
            ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                result.status = ReadStatus::Failed;
                result.text.clear();
                result.error = "could not read " + Quoted(file_) + ": " + OsError(errno);
                return result;
            }
            result.text.append(buffer, static_cast<std::size_t>(got));
        }
        result.status = ReadStatus::Found;
    } catch (const std::exception& error) {
        result = ReadResult{ReadStatus::Failed, {}, "could not read " + Quoted(file_) + ": " + error.what()};
    }
    return result;
}

PreferenceStorage::Outcome FilePreferenceStorage::Write(const std::string& document) {
    const std::string failure = "could not save preferences to " + Quoted(file_) + ": ";
    try {
        const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : ".";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return {false, failure + "creating folder " + Quoted(folder) + ": " + ec.message()};

        const std::filesystem::path temp = TempPath();
        Descriptor out(OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (!out.Valid()) return {false, failure + "creating " + Quoted(temp) + ": " + OsError(errno)};
        const char* step = nullptr;
        if (!WriteAll(out.Get(), document)) {
            step = "writing ";
        } else if (::fsync(out.Get()) != 0) {
            step = "flushing ";
        } else if (out.Close() != 0) {
            step = "closing ";
        }
        if (step != nullptr) {
            int number = errno;
            ::unlink(temp.c_str());
            return {false, failure + step + Quoted(temp) + ": " + OsError(number)};
        }
        if (::rename(temp.c_str(), file_.c_str()) != 0) {
            int number = errno;
            ::unlink(temp.c_str());
            return {false, failure + "renaming " + Quoted(temp) + ": " + OsError(number)};
        }
        // The rename lives in the folder; until the folder is flushed a power
        // cut could bring the old name back.
        Descriptor dir(OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir.Valid())
            return {false, failure + "opening folder " + Quoted(folder) + ": " + OsError(errno)};
        if (::fsync(dir.Get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
            return {false, failure + "flushing folder " + Quoted(folder) + ": " + OsError(errno)};
        }
        return {true, {}};
    } catch (const std::exception& error) {
        return {false, failure + error.what()};
    }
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
