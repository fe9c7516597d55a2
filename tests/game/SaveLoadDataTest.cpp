/*
 * Checks that a progress record survives being written to a binary file and read back, and that
 * damaged or foreign files are refused with an error naming the problem. The fixture gives a test
 * a fresh folder, a target path and a codec. Tests either go through Save and Load on that path,
 * or build bytes with Encode, damage them and pass them to Decode or write them out for Load.
 * Decode reports through a string argument, while Load returns an empty optional and logs, so a
 * LogCapture has to be alive before Load is called.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "progress/SaveLoadData.h"

namespace {

namespace fs = std::filesystem;

// Every test gets its own folder, removed afterwards.
class SaveLoadDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a mutable string
        // and holds the folder's real name only after the call.
        std::string pattern = (fs::temp_directory_path() / "ew-snapshot-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "progress.bin";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    void WriteBytes(const std::string& bytes) const {
        std::ofstream out(file_, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A file that cannot be opened gives an empty string here, not an error, which is why the
    // caller checks the size before the header.
    std::string ReadBytes() const {
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // A record with something in every kind of field, ends and edges included.
    static NodesV1 Sample() {
        NodesV1 nodes;
        nodes.CreateArrays();
        nodes.Map1[0] = true;
        nodes.Map3[19] = true;
        nodes.Map2Keys[9] = true;
        nodes.Map4Hardcore[7] = true;
        nodes.Map4Archives[5] = true;
        nodes.Map1Time[0] = -1;
        // The four bytes all differ, so one lost or out of place changes the number read back; -1
        // above covers a negative time.
        nodes.Map4Time[19] = 0x12345678;
        nodes.GamePhase = 4;
        return nodes;
    }

    fs::path dir_;
    fs::path file_;
    SaveLoadData codec_;
};

TEST_F(SaveLoadDataTest, RecordsRoundTripThroughTheFile) {
    // A record whose arrays were never created is a state of its own and must come back that way,
    // not as arrays full of zeros. The negative phase covers the sign.
    NodesV1 withoutArrays;
    withoutArrays.GamePhase = -2;
    for (const NodesV1& nodes : {Sample(), withoutArrays}) {
        ASSERT_TRUE(codec_.Save(nodes, file_));
        const std::optional<NodesV1> read = codec_.Load(file_);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, nodes);
        EXPECT_EQ(read->HasArrays(), nodes.HasArrays());
    }
    EXPECT_EQ(codec_.version(), 1);
}

TEST_F(SaveLoadDataTest, FileStartsWithTheLittleEndianVersionAndIsReplacedWhole) {
    ASSERT_TRUE(codec_.Save(Sample(), file_));
    // Sample has flags set and this record has none, so remains of the first save would show up in
    // the byte comparison below.
    NodesV1 cleared;
    cleared.CreateArrays();
    ASSERT_TRUE(codec_.Save(cleared, file_));
    const std::string bytes = ReadBytes();
    ASSERT_GE(bytes.size(), 4u);
    // The explicit length matters: built from the bare literal, the string would end at the first
    // zero byte and hold one character.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(bytes, SaveLoadData::Encode(cleared));
    EXPECT_FALSE(fs::exists(fs::path(file_.string() + ".tmp")));
    EXPECT_EQ(codec_.Load(file_), cleared);
}

TEST_F(SaveLoadDataTest, AnotherVersionReadsAsNoRecord) {
    std::string bytes = SaveLoadData::Encode(Sample());
    // Read low byte first these are 2, 0 and 16777216; the last is a 1 written high byte first.
    // The other bytes stay a valid record, so the version alone causes the refusal.
    for (const std::string& header : {std::string("\x02\x00\x00\x00", 4), std::string("\x00\x00\x00\x00", 4),
                                      std::string("\x00\x00\x00\x01", 4)}) {
        bytes.replace(0, 4, header);
        WriteBytes(bytes);
        ew::LogCapture capture;
        EXPECT_FALSE(codec_.Load(file_).has_value());
        EXPECT_EQ(capture.Count(ew::LogLevel::Error), 1);
        EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, file_.string()));
        EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, "version"));
    }
    bytes.replace(0, 4, std::string("\x02\x00\x00\x00", 4));
    std::string error;
    EXPECT_FALSE(SaveLoadData::Decode(bytes, error).has_value());
    EXPECT_NE(error.find("version 2"), std::string::npos) << error;
}

TEST_F(SaveLoadDataTest, AFileCutShortAnywhereReadsAsNoRecord) {
    const std::string whole = SaveLoadData::Encode(Sample());
    // No header, half a header, only the header, inside the flags, inside a
    // time slot, one byte short of the phase.
    for (const std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{4}, std::size_t{5},
                                   std::size_t{100}, whole.size() - 6, whole.size() - 1}) {
        SCOPED_TRACE(size);
        WriteBytes(whole.substr(0, size));
        ew::LogCapture capture;
        EXPECT_FALSE(codec_.Load(file_).has_value());
        EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, file_.string()));
        EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, "cut short"));
    }
}

TEST_F(SaveLoadDataTest, BytesThatDoNotFitTheRecordAreRefused) {
    const std::string whole = SaveLoadData::Encode(Sample());
    struct Case {
        const char* name;
        std::size_t offset;
        char value;
        const char* message;
    };
    // Offsets: 4 the array marker, 5 the length of Map1, 6 Map1[0].
    const Case cases[] = {
        {"array marker 2", 4, 2, "array marker"},
        {"Map1 of length 21", 5, 21, "Map1 has length 21"},
        {"flag byte 2", 6, 2, "Map1[0] is 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting again from the intact bytes leaves exactly one wrong byte per case, so the
        // message can be tied to it.
        std::string bytes = whole;
        bytes[c.offset] = c.value;
        std::string error;
        EXPECT_FALSE(SaveLoadData::Decode(bytes, error).has_value());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(SaveLoadData::Decode(whole + "x", error).has_value());
    EXPECT_NE(error.find("1 unexpected bytes"), std::string::npos) << error;
}

// A save cut short (a crash, a kill) left its temporary file behind for good.
TEST_F(SaveLoadDataTest, TemporariesOfCrashedSavesAreRemovedAndARunningOnesKept) {
    // The child exits at once and is reaped, which leaves a process number that no longer belongs
    // to a running process. _exit skips the exit handlers and buffered output the child inherited
    // from the test program.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const fs::path crashed = file_.string() + "." + std::to_string(gone) + ".3.tmp";
    const fs::path legacy = file_.string() + ".tmp";
    const fs::path running = file_.string() + "." + std::to_string(::getppid()) + ".1.tmp";
    for (const fs::path& path : {crashed, legacy, running})
        std::ofstream(path) << "half a snapshot";
    ASSERT_TRUE(codec_.Save(Sample(), file_));
    EXPECT_FALSE(fs::exists(crashed));
    EXPECT_FALSE(fs::exists(legacy));
    EXPECT_TRUE(fs::exists(running)) << "the test's parent process still runs";
    // A folder given as the snapshot is an error naming it.
    ew::LogCapture capture;
    EXPECT_FALSE(codec_.Load(dir_).has_value());
    EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, "it is a folder, not a file"));
}

TEST_F(SaveLoadDataTest, MissingFilesAndFailedWritesAreReported) {
    {
        ew::LogCapture capture;
        EXPECT_FALSE(codec_.Load(dir_ / "absent.bin").has_value());
        EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, "absent.bin"));
        EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, "could not open"));
    }
    {
        ew::LogCapture capture;
        EXPECT_FALSE(codec_.Load("").has_value());
        EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, "no file name"));
    }
    {
        // The folder of the target is a plain file: the write fails, the earlier snapshot survives.
        ASSERT_TRUE(codec_.Save(Sample(), file_));
        ew::LogCapture capture;
        // The record offered here is empty, unlike the one on disk, so if the failed write had
        // touched the snapshot the last comparison would notice.
        EXPECT_FALSE(codec_.Save(NodesV1{}, file_ / "inside.bin"));
        EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, "inside.bin"));
        EXPECT_EQ(codec_.Load(file_), Sample());
    }
}

}  // namespace
