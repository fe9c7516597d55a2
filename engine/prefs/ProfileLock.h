#pragma once
// ProfileLock: one copy of the game at a time on a player's profile (the
// folder of the preference file). The first copy holds an advisory lock
// (flock) on "<preference file>.lock" for as long as it runs; a second copy
// started on the same profile is refused, with a message naming the profile
// and, when known, the process that holds it. The system drops the lock when
// the holder exits or crashes, so a lock is never left stale.
//
//   ew::ProfileLock lock;
//   if (!lock.Acquire(prefsFile)) { show(lock.problem()); return 1; }
//   ... the game runs; the lock goes with `lock`.
//
// Why refuse rather than share: each copy keeps the whole store in memory
// and writes all of it, so two copies would silently undo each other's
// progress; a clear "already running" is what a player can act on. Writes
// stay whole even without the lock (AtomicFile), so tools that write the
// file directly cannot tear it either.
//
// Bad input: a folder that cannot be created or a lock file that cannot be
// opened is not a second copy: Acquire returns true with `problem()` saying
// why no lock is held (the game runs; its saves report their own errors).
// Never throws.

#include <filesystem>
#include <string>

namespace ew {

class ProfileLock {
public:
    ProfileLock() = default;
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // False only when another process holds the profile.
    bool Acquire(const std::filesystem::path& preferenceFile);
    void Release();
    bool held() const { return fd_ >= 0; }
    const std::string& problem() const { return problem_; }
    static std::filesystem::path LockPath(const std::filesystem::path& preferenceFile);

private:
    int fd_ = -1;
    std::string problem_;
};

}  // namespace ew
