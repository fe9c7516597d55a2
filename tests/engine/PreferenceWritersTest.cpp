// Several processes on one preference file: two copies of the game, or the
// game and a tool. Every write used to share one temporary name opened with
// truncation, and every read deleted it, so with two writers up to one read
// in twelve found a torn or empty file (which the next start moves aside,
// losing the player's settings). Now each write has a temporary file of its
// own, nothing deletes another writer's, and a second copy of the game on a
// profile is refused by the profile lock.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/AtomicFile.h"
#include "engine/prefs/FilePreferenceStorage.h"
#include "engine/prefs/PreferenceDocument.h"
#include "engine/prefs/ProfileLock.h"

namespace ew {
namespace {

namespace fs = std::filesystem;

class PreferenceWritersTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/emberwick-writers-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = dir_ / "preferences.json";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    static void Touch(const fs::path& path, std::time_t age) {
        std::ofstream(path) << "half a document";
        const auto when = fs::last_write_time(path) - std::chrono::seconds(age);
        fs::last_write_time(path, when);
    }
    fs::path dir_;
    fs::path file_;
};

// A document of `entries` entries, each value naming its writer, so a read
// can tell whose whole document it found.
PreferenceEntries Document(char writer, int entries) {
    PreferenceEntries document;
    for (int i = 0; i < entries; ++i)
        document["Key" + std::to_string(i)] = std::string(static_cast<std::size_t>(10 + i % 50), writer);
    return document;
}

TEST_F(PreferenceWritersTest, TwoWriterProcessesNeverLeaveATornFileForAReader) {
    // Different sizes, so a mix of the two would show as a broken document.
    const std::string a = PreferenceDocument::Encode(Document('a', 300));
    const std::string b = PreferenceDocument::Encode(Document('b', 40));
    ASSERT_TRUE(FilePreferenceStorage(file_).Write(a).ok);
    constexpr int kWrites = 1000;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            FilePreferenceStorage storage(file_);
            int failed = 0;
            for (int i = 0; i < kWrites; ++i)
                failed += storage.Write(w == 0 ? a : b).ok ? 0 : 1;
            ::_exit(failed == 0 ? 0 : 1);
        }
    }
    // The reader is a third process's view: the store's own read, which also
    // cleans up what it thinks is stale, as a game starting up would.
    int reads = 0, torn = 0, seenA = 0, seenB = 0;
    int status[2] = {-1, -1};
    bool running[2] = {true, true};
    while (running[0] || running[1]) {
        FilePreferenceStorage reader(file_);
        const PreferenceStorage::ReadResult got = reader.Read();
        ++reads;
        if (got.status != PreferenceStorage::ReadStatus::Found || (got.text != a && got.text != b)) {
            ++torn;
        } else {
            seenA += got.text == a;
            seenB += got.text == b;
        }
        for (int w = 0; w < 2; ++w) {
            if (running[w] && ::waitpid(writers[w], &status[w], WNOHANG) == writers[w]) running[w] = false;
        }
    }
    for (int w = 0; w < 2; ++w) {
        ASSERT_TRUE(WIFEXITED(status[w]));
        EXPECT_EQ(WEXITSTATUS(status[w]), 0) << "writer " << w << " had a write fail";
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 100) << "the reader hardly overlapped the writers; the test proved little";
    EXPECT_GT(seenA + seenB, 0);
    RecordProperty("Reads", reads);
    RecordProperty("ReadsOfWriterB", seenB);
    // Every write cleaned up after itself.
    long pid = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_FALSE(AtomicFile::IsTemporaryOf(file_, entry.path(), pid)) << entry.path();
}

TEST_F(PreferenceWritersTest, OnlyTemporariesOfGoneOrLongAgoWritersAreCleanedUp) {
    // A writer that is gone: a child that has exited and been reaped.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string base = file_.string();
    const fs::path ours = base + "." + std::to_string(::getpid()) + ".7.tmp";
    const fs::path ofGone = base + "." + std::to_string(gone) + ".1.tmp";
    const fs::path ancient = base + "." + std::to_string(::getpid()) + ".8.tmp";
    const fs::path legacy = base + ".tmp";
    const fs::path unrelated = dir_ / "preferences.json.backup.tmp";
    const fs::path otherFile = dir_ / "other.json.1.1.tmp";
    Touch(ours, 0);
    Touch(ofGone, 0);
    Touch(ancient, AtomicFile::kStaleSeconds + 60);
    Touch(legacy, 0);
    Touch(unrelated, 0);
    Touch(otherFile, 0);
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(file_), 3);
    EXPECT_TRUE(fs::exists(ours)) << "a running writer's file stays";
    EXPECT_FALSE(fs::exists(ofGone));
    EXPECT_FALSE(fs::exists(ancient));
    EXPECT_FALSE(fs::exists(legacy));
    EXPECT_TRUE(fs::exists(unrelated));
    EXPECT_TRUE(fs::exists(otherFile));
}

TEST_F(PreferenceWritersTest, ASecondCopyOnTheProfileIsRefusedUntilTheFirstIsGone) {
    ProfileLock first;
    ASSERT_TRUE(first.Acquire(file_));
    EXPECT_TRUE(first.held());
    EXPECT_EQ(first.problem(), "");
    // Another process, as a second copy of the game would be.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        ::close(report[0]);
        ProfileLock lock;
        const bool got = lock.Acquire(file_);
        const std::string message = (got ? "1" : "0") + lock.problem();
        [[maybe_unused]] const ssize_t wrote = ::write(report[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    ASSERT_EQ(::waitpid(second, nullptr, 0), second);
    EXPECT_EQ(message, "0Emberwick is already running with the profile '" + dir_.string() + "' (process " +
                           std::to_string(::getpid()) + "); close that copy first");

    // A copy that dies without letting go (killed, crashed) holds nothing.
    first.Release();
    const pid_t crashing = ::fork();
    ASSERT_GE(crashing, 0);
    if (crashing == 0) {
        ProfileLock lock;
        lock.Acquire(file_);
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(crashing, nullptr, 0), crashing);
    ProfileLock again;
    EXPECT_TRUE(again.Acquire(file_));
    EXPECT_TRUE(again.held());
}

TEST_F(PreferenceWritersTest, AProfileThatCannotBeLockedStillRuns) {
    // A plain file where the profile folder should be.
    std::ofstream(dir_ / "blocker") << "in the way";
    ProfileLock lock;
    EXPECT_TRUE(lock.Acquire(dir_ / "blocker" / "preferences.json"));
    EXPECT_FALSE(lock.held());
    EXPECT_NE(lock.problem().find("cannot open the profile lock"), std::string::npos) << lock.problem();
}

}  // namespace
}  // namespace ew
