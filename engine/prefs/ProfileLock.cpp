#include "engine/prefs/ProfileLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ew {

std::filesystem::path ProfileLock::LockPath(const std::filesystem::path& preferenceFile) {
    std::filesystem::path lock = preferenceFile;
    lock += ".lock";
    return lock;
}

ProfileLock::~ProfileLock() {
    Release();
}

void ProfileLock::Release() {
    // The lock file stays: removing it could let a third copy lock a new
    // file while a second still waits on the old one.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool ProfileLock::Acquire(const std::filesystem::path& preferenceFile) {
    Release();
    problem_.clear();
#ifdef __EMSCRIPTEN__
    // The browser keeps preferences in localStorage, shared by the page's tabs.
    (void)preferenceFile;
    return true;
#endif
    const std::filesystem::path path = LockPath(preferenceFile);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        problem_ = "cannot open the profile lock '" + path.string() + "': " + std::strerror(errno);
        return true;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int number = errno;
        if (number == EWOULDBLOCK) {
            char holder[32] = {};
            const ssize_t got = ::pread(fd, holder, sizeof holder - 1, 0);
            std::string who = got > 0 ? std::string(holder, static_cast<std::size_t>(got)) : std::string();
            while (!who.empty() && (who.back() == '\n' || who.back() == ' '))
                who.pop_back();
            problem_ = "Emberwick is already running with the profile '" +
                       preferenceFile.parent_path().string() + "'" +
                       (who.empty() ? std::string() : " (process " + who + ")") + "; close that copy first";
            ::close(fd);
            return false;
        }
        // flock unsupported here (some network file systems): run unlocked.
        problem_ = "cannot lock '" + path.string() + "': " + std::strerror(number);
        ::close(fd);
        return true;
    }
    // Who holds it, for the second copy's message.
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t wrote = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    fd_ = fd;
    return true;
}

}  // namespace ew
