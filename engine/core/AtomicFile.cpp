#include "engine/core/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ew {

namespace {

// Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about
// "literal" + std::string.
std::string Quoted(const std::filesystem::path& path) {
    std::string quoted(1, '\'');
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string Failed(const char* step, const std::filesystem::path& path, int number) {
    return std::string(step) + " " + Quoted(path) + ": " + std::strerror(number);
}

// Creates this write's own temporary file. A name left by an earlier process
// that had the same id is skipped, never reused.
int CreateTemporary(const std::filesystem::path& file, std::filesystem::path& temp) {
    static std::atomic<unsigned long> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Appended piece by piece, as Quoted above (GCC 12's false -Wrestrict).
        std::string suffix(1, '.');
        suffix += std::to_string(static_cast<long>(::getpid()));
        suffix += '.';
        suffix += std::to_string(++counter);
        suffix += ".tmp";
        temp = file;
        temp += suffix;
        const int fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool ProcessIsRunning(long pid) {
    if (pid <= 0) return false;
    if (pid == static_cast<long>(::getpid())) return true;
    // Signal 0 checks without sending; EPERM means it runs under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

bool AtomicFile::IsTemporaryOf(const std::filesystem::path& file, const std::filesystem::path& candidate,
                               long& pid) {
    const std::string base = file.filename().string() + ".";
    const std::string name = candidate.filename().string();
    if (name.size() <= base.size() + 4 || name.compare(0, base.size(), base) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
        return false;
    // "<pid>.<n>" between the two.
    const std::string middle = name.substr(base.size(), name.size() - base.size() - 4);
    const std::size_t dot = middle.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == middle.size() || dot > 12) return false;
    for (std::size_t i = 0; i < middle.size(); ++i) {
        if (i != dot && (middle[i] < '0' || middle[i] > '9')) return false;
    }
    pid = std::stol(middle.substr(0, dot));
    return true;
}

int AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& file) {
    int removed = 0;
    try {
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        std::filesystem::path legacy = file;
        legacy += ".tmp";
        std::error_code ec;
        // The one shared name of older versions: no writer of this version
        // uses it, and it never holds anything the file does not.
        if (std::filesystem::is_regular_file(legacy, ec) && std::filesystem::remove(legacy, ec)) ++removed;
        const std::time_t now = std::time(nullptr);
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            long pid = 0;
            if (!IsTemporaryOf(file, entry.path(), pid)) continue;
            struct stat info;
            if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            const bool old = now - info.st_mtime > kStaleSeconds;
            if (!old && ProcessIsRunning(pid)) continue;
            if (::unlink(entry.path().c_str()) == 0) ++removed;
        }
    } catch (const std::exception&) {
        // Cleaning up is a courtesy; a folder that cannot be listed is left as it is.
    }
    return removed;
}

std::string AtomicFile::Write(const std::filesystem::path& file, std::string_view bytes) {
    try {
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return "creating folder " + Quoted(folder) + ": " + ec.message();

        std::filesystem::path temp;
        const int fd = CreateTemporary(file, temp);
        if (fd < 0) return Failed("creating", temp, errno);
        const char* step = nullptr;
        int number = 0;
        if (!WriteAll(fd, bytes)) {
            step = "writing";
        } else if (::fsync(fd) != 0) {
            step = "flushing";
        }
        if (step != nullptr) number = errno;
        // A failed close can be a late write-back error, so it counts too.
        if (::close(fd) != 0 && step == nullptr) {
            step = "closing";
            number = errno;
        }
        if (step != nullptr) {
            ::unlink(temp.c_str());
            return Failed(step, temp, number);
        }
        if (::rename(temp.c_str(), file.c_str()) != 0) {
            number = errno;
            ::unlink(temp.c_str());
            return Failed("renaming", temp, number);
        }
        // The new name lives in the folder; until the folder is flushed a power
        // cut could bring the old file back. Some file systems cannot flush a
        // folder (EINVAL, ENOTSUP): the rename stands there as it is.
        const int dir = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return Failed("opening folder", folder, errno);
        const bool flushed = ::fsync(dir) == 0 || errno == EINVAL || errno == ENOTSUP;
        number = errno;
        ::close(dir);
        if (!flushed) return Failed("flushing folder", folder, number);
        return {};
    } catch (const std::exception& error) {
        return Quoted(file) + ": " + error.what();
    }
}

AtomicFile::ReadStatus AtomicFile::Read(const std::filesystem::path& file, std::string& bytes,
                                        std::string& problem, std::size_t limit) {
    bytes.clear();
    const int fd = OpenRetrying(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR: part of the folder path is a plain file, so nothing was ever saved here.
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Absent;
        problem = "could not open " + Quoted(file) + ": " + std::strerror(errno);
        return ReadStatus::Failed;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) > limit) {
        const bool isFile = S_ISREG(info.st_mode);
        problem = "could not read " + Quoted(file) + ": " +
                  (S_ISDIR(info.st_mode) ? std::string("it is a folder, not a file")
                   : !isFile             ? std::string("it is not a plain file")
                                         : "it is " + std::to_string(static_cast<long long>(info.st_size)) +
                                   " bytes, more than " + std::to_string(limit));
        ::close(fd);
        return ReadStatus::Failed;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            problem = "could not read " + Quoted(file) + ": " + std::strerror(errno);
            bytes.clear();
            ::close(fd);
            return ReadStatus::Failed;
        }
        if (bytes.size() + static_cast<std::size_t>(got) > limit) {
            problem = "could not read " + Quoted(file) + ": it grew past " + std::to_string(limit) + " bytes";
            bytes.clear();
            ::close(fd);
            return ReadStatus::Failed;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return ReadStatus::Read;
}

}  // namespace ew
