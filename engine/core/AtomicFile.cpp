#include "engine/core/AtomicFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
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

}  // namespace

std::filesystem::path AtomicFile::TempPath(const std::filesystem::path& file) {
    std::filesystem::path temp = file;
    temp += ".tmp";
    return temp;
}

std::string AtomicFile::Write(const std::filesystem::path& file, std::string_view bytes) {
    try {
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return "creating folder " + Quoted(folder) + ": " + ec.message();

        const std::filesystem::path temp = TempPath(file);
        const int fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
                                        std::string& problem) {
    bytes.clear();
    const int fd = OpenRetrying(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR: part of the folder path is a plain file, so nothing was ever saved here.
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Absent;
        problem = "could not open " + Quoted(file) + ": " + std::strerror(errno);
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
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return ReadStatus::Read;
}

}  // namespace ew
