/*
 * Exercises a key-value preference store from its typed setters down to the bytes on disk: round
 * trips, dirtiness, refused values, damaged files, failed writes and the sudden death of a writer.
 * A typical test opens a store on a path in the fixture's private folder, changes it, lets it
 * save, then opens a second store on the same path and compares. A LogCapture has to exist before
 * the action whose messages it counts. Where a real disk cannot fail on demand, a scripted storage
 * takes its place, and forked writers are killed in mid-save to see what they leave.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/prefs/FilePreferenceStorage.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"

namespace ew {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, so texts can be compared exactly. A file that cannot be
// opened reads as an empty string, not as a failure.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces whatever was there. The stream closes on return, so the bytes are in the file before a
// store opens it.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Appends to the name itself, without a separator: "preferences.json" with ".corrupt" gives
// "preferences.json.corrupt", a neighbour in the same folder.
fs::path WithSuffix(fs::path path, const char* suffix) {
    path += suffix;
    return path;
}

// Every test gets its own folder, removed afterwards.
// The temporary files writes left beside `file` (any writer's).
int Temporaries(const fs::path& file) {
    // Looks only at direct neighbours of the file, not into subfolders. The folder must exist,
    // since this form of directory_iterator throws when it cannot open it.
    int count = 0;
    long pid = 0;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        count += AtomicFile::IsTemporaryOf(file, entry.path(), pid) ? 1 : 0;
    return count;
}

// Hands each test a fresh folder and a file path in it. Nothing is created at that path, so a test
// starts in the "never saved" state unless it writes the file itself.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place with a unique ending, so the pattern must be a
        // writable string and is only a real folder name after the call.
        std::string pattern = (fs::temp_directory_path() / "ew-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "preferences.json";
    }
    void TearDown() override {
        // The error_code form does not throw, so a cleanup problem cannot fail a test that has
        // already passed.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path dir_;
    fs::path file_;
};

// Uses extreme values of each kind, then checks both the values and the kinds after a reload. The
// inner scope matters: the first store must be destroyed, and so have written, before the second
// one reads the file.
TEST_F(PreferenceStoreTest, EachKindRoundTripsThroughAReopenedStore) {
    const std::pair<const char*, std::int32_t> ints[] = {{"Map1_1", 1},
                                                         {"Zero", 0},
                                                         {"Min", std::numeric_limits<std::int32_t>::min()},
                                                         {"Max", std::numeric_limits<std::int32_t>::max()}};
    const std::pair<const char*, float> reals[] = {{"Music", 0.5f},
                                                   {"Tenth", 0.1f},
                                                   {"Third", 1.0f / 3.0f},
                                                   {"Whole", 1.0f},
                                                   {"Tiny", std::numeric_limits<float>::denorm_min()},
                                                   {"Huge", std::numeric_limits<float>::max()},
                                                   {"Lowest", std::numeric_limits<float>::lowest()},
                                                   {"NegativeZero", -0.0f}};
    // The explicit length on "Controls" carries the string past its embedded NUL, where a plain
    // literal would be cut. 21 also takes in the literal's closing NUL, so the value that must
    // survive ends in one.
    const std::pair<const char*, std::string> texts[] = {
        {"Language", "en_US"},
        {"Empty", ""},
        {"Quotes", "say \"hi\" \\ back\\slash / slash"},
        {"Controls", std::string("tab\tnew\nline\x01nul\0end", 21)},
        {"Unicode", "Grüße, 日本語, emoji 🦝"},
        {"Ключ ✓", "key itself is not ASCII"}};
    {
        PreferenceStore store(file_);
        for (const auto& [key, value] : ints)
            store.SetInt(key, value);
        for (const auto& [key, value] : reals)
            store.SetFloat(key, value);
        for (const auto& [key, value] : texts)
            store.SetString(key, value);
        EXPECT_TRUE(store.IsDirty());
    }  // the destructor writes

    LogCapture capture;
    PreferenceStore reopened(file_);
    EXPECT_TRUE(capture.Entries().empty());
    // 4 integers, 8 reals and 6 texts make 18 entries; a key lost or merged with another would
    // show here.
    EXPECT_EQ(reopened.Entries().size(), std::size(ints) + std::size(reals) + std::size(texts));
    for (const auto& [key, value] : ints) {
        EXPECT_EQ(reopened.GetInt(key, 7), value) << key;
        // The fallback 7 is none of the stored values, so getting it back proves the read was
        // refused because of its kind and not converted.
        EXPECT_EQ(reopened.GetFloat(key, 7.0f), 7.0f) << key << " must stay an integer on disk";
    }
    for (const auto& [key, value] : reals) {
        float back = reopened.GetFloat(key, 7.0f);
        EXPECT_EQ(back, value) << key;
        // -0.0 == 0.0 is true, so equality alone would miss a lost minus sign on "NegativeZero".
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << key;
        EXPECT_EQ(reopened.GetInt(key, 7), 7) << key << " must stay a real on disk";
    }
    for (const auto& [key, value] : texts)
        EXPECT_EQ(reopened.GetString(key, "?"), value) << key;
    EXPECT_FALSE(reopened.IsDirty());

    // The file is meant to be read by people too: shortest reals, sorted keys.
    const std::string text = ReadText(file_);
    // The comma right after the number proves that it ends there: 0.1 and not a longer expansion
    // of the nearest float.
    EXPECT_NE(text.find("\"Tenth\": 0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Whole\": 1.0,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Map1_1\": 1,"), std::string::npos) << text;
    EXPECT_LT(text.find("\"Controls\""), text.find("\"Empty\""));
    // rfind with position 0 can only match at the very start, so this checks that the text begins
    // with the header.
    EXPECT_EQ(text.rfind("{\n  \"format\": \"emberwick-preferences\",\n  \"version\": 1,", 0), 0u) << text;
}

// Setting a key again replaces its kind along with its value, and the old kind then reads as the
// fallback. Deleting a key that was never there is allowed and does nothing.
TEST_F(PreferenceStoreTest, OneValuePerKeyAndWrongKindReadsAsFallback) {
    {
        PreferenceStore store(file_);
        EXPECT_FALSE(store.HasKey("Volume"));
        EXPECT_EQ(store.GetInt("Volume", 5), 5);
        EXPECT_EQ(store.GetString("Volume", "none"), "none");

        store.SetInt("Volume", 3);
        store.SetFloat("Volume", 0.25f);  // replaces the integer
        EXPECT_EQ(store.GetFloat("Volume", -1.0f), 0.25f);
        EXPECT_EQ(store.GetInt("Volume", -1), -1);
        EXPECT_EQ(store.GetString("Volume", "none"), "none");

        store.SetString("Level", "Map2_3");
        store.SetInt("Level", 23);
        EXPECT_EQ(store.GetString("Level", "none"), "none");
        EXPECT_EQ(store.GetInt("Level"), 23);

        store.SetInt("Gone", 1);
        store.DeleteKey("Gone");
        store.DeleteKey("NeverThere");
        EXPECT_FALSE(store.HasKey("Gone"));
        EXPECT_EQ(store.GetInt("Gone", 9), 9);
        EXPECT_TRUE(store.HasKey("Volume"));
        EXPECT_TRUE(store.Save());
    }
    PreferenceStore reopened(file_);
    EXPECT_EQ(reopened.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(reopened.GetInt("Level"), 23);
    EXPECT_FALSE(reopened.HasKey("Gone"));

    // Emptying a store that holds entries is a change like any other: the flush has to write an
    // empty document, or the third store would still find "Volume" and "Level".
    reopened.DeleteAll();
    EXPECT_TRUE(reopened.Entries().empty());
    EXPECT_TRUE(reopened.FlushIfDirty());
    EXPECT_TRUE(PreferenceStore(file_).Entries().empty());
}

// A flush with no change reports success without touching the disk, which lets it be called every
// frame.
TEST_F(PreferenceStoreTest, OnlyRealChangesMakeTheStoreDirty) {
    PreferenceStore store(file_);
    EXPECT_FALSE(store.IsDirty());
    store.DeleteKey("Absent");
    store.DeleteAll();
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(store.FlushIfDirty());
    EXPECT_FALSE(fs::exists(file_)) << "a flush with nothing changed must not write";

    // The key is new, so this counts as a change even though the value is zero.
    store.SetFloat("Music", 0.0f);
    EXPECT_TRUE(store.FlushIfDirty());
    EXPECT_TRUE(fs::exists(file_));
    store.SetFloat("Music", 0.0f);  // the frame loop may set the same value every frame
    EXPECT_FALSE(store.IsDirty());
    // Dirty is expected here, so the store has to compare more finely than ==, under which the two
    // zeros are equal and the new sign would never be saved.
    store.SetFloat("Music", -0.0f);
    EXPECT_TRUE(store.IsDirty());
    EXPECT_TRUE(store.FlushIfDirty());
    EXPECT_FALSE(store.IsDirty());
}

// A refused set must leave the old value, the number of entries and the clean state as they were.
// The first save makes the store clean, so any dirtiness at the end would come from the refused
// calls.
TEST_F(PreferenceStoreTest, RefusesValuesTheDocumentCannotHold) {
    PreferenceStore store(file_);
    store.SetString("Name", "Rae");
    store.SetFloat("Music", 0.5f);
    ASSERT_TRUE(store.Save());

    LogCapture capture;
    store.SetString("Name", "bad \xC3\x28 byte");
    store.SetString("Name", "surrogate \xED\xA0\x80");
    store.SetString("\xFF key", "fine");
    store.SetFloat("Music", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("Music", std::numeric_limits<float>::infinity());
    // One error for each refused call: two bad values, one bad key, a NaN and an infinity.
    EXPECT_EQ(capture.Count(LogLevel::Error), 5);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "not valid UTF-8"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "'Music'"));
    EXPECT_EQ(store.GetString("Name"), "Rae");
    EXPECT_EQ(store.GetFloat("Music"), 0.5f);
    EXPECT_EQ(store.Entries().size(), 2u);
    EXPECT_FALSE(store.IsDirty());
}

TEST_F(PreferenceStoreTest, CorruptFileIsMovedAsideAndTheNextSaveStartsFresh) {
    // The length sizeof - 1 keeps the embedded NULs and drops only the terminator; building the
    // string from the bare pointer would stop at the first NUL.
    static constexpr char kGarbage[] = "\x89PNG\r\n\x1a\n\0\0 not preferences";  // a picture's header, NULs
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", std::string(kGarbage, sizeof(kGarbage) - 1)},
        {"truncated", R"({"format":"emberwick-preferences","version":1,"entries":{"Map1_1":1,"Mus)"},
        {"wrong version", R"({"format":"emberwick-preferences","version":2,"entries":{"Map1_1":1}})"},
        {"wrong format", R"({"format":"something-else","version":1,"entries":{"Map1_1":1}})"},
        {"no entries", R"({"format":"emberwick-preferences","version":1})"},
        {"not an object", R"([1, 2, 3])"},
        {"empty", ""},
    };
    const fs::path aside = WithSuffix(file_, ".corrupt");
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Frees the plain ".corrupt" name for this case. With the previous copy still there the
        // store would choose a numbered name, and the path checked below would be wrong.
        fs::remove(aside);
        WriteText(file_, text);
        {
            LogCapture capture;
            PreferenceStore store(file_);
            ASSERT_EQ(capture.Count(LogLevel::Error), 1);
            EXPECT_TRUE(capture.Contains(LogLevel::Error, file_.string() + ":"));
            EXPECT_TRUE(capture.Contains(LogLevel::Error, "moved it to '" + aside.string() + "'"));
            EXPECT_TRUE(store.Entries().empty());
            // The move happens while the store is being opened, before any save, so the damaged
            // text is out of the way when the new document is written.
            EXPECT_FALSE(fs::exists(file_));

            store.SetInt("Map1_2", 1);
            EXPECT_TRUE(store.Save());
        }
        EXPECT_EQ(ReadText(aside), text) << "the corrupt copy must stay as it was";
        // A separate capture for the second opening: the fresh file has to load without a single
        // message.
        LogCapture capture;
        EXPECT_EQ(PreferenceStore(file_).GetInt("Map1_2"), 1);
        EXPECT_TRUE(capture.Entries().empty());
    }
}

// Each round damages the file again and opens a store, so the copies pile up: the first takes
// ".corrupt", later ones count up from "-2".
TEST_F(PreferenceStoreTest, LaterCorruptFilesNeverOverwriteEarlierCopies) {
    for (int copy = 1; copy <= 3; ++copy) {
        WriteText(file_, "broken " + std::to_string(copy));
        LogCapture capture;
        PreferenceStore store(file_);
        EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    }
    EXPECT_EQ(ReadText(WithSuffix(file_, ".corrupt")), "broken 1");
    EXPECT_EQ(ReadText(WithSuffix(file_, ".corrupt-2")), "broken 2");
    EXPECT_EQ(ReadText(WithSuffix(file_, ".corrupt-3")), "broken 3");
}

TEST_F(PreferenceStoreTest, EntriesOfUnknownKindAreSkippedWithAWarning) {
    // Seven entries cannot be held: an array, an object, a boolean, a null, 2^32 and -2^31 - 1
    // outside the 32-bit integers, and 1e39 above the largest float of about 3.4e38. Four remain.
    // "Exponent" is written as 1e3 and so reads as a real, although 1000 is whole.
    WriteText(file_, R"({"format": "emberwick-preferences", "version": 1, "entries": {
        "List": [1, 2], "Nested": {"a": 1}, "Flag": true, "Nothing": null,
        "TooBig": 4294967296, "TooSmall": -2147483649, "Overflow": 1e39,
        "Kept": 7, "Real": 2.5, "Text": "yes", "Exponent": 1e3}, "futureField": 1})");
    LogCapture capture;
    PreferenceStore store(file_);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    // Seven warnings for seven skipped entries also means that the unknown "futureField" beside
    // the entries passes silently.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 7);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"List\" holds an array"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, file_.string()));
    EXPECT_EQ(store.Entries().size(), 4u);
    EXPECT_EQ(store.GetInt("Kept"), 7);
    EXPECT_EQ(store.GetFloat("Real"), 2.5f);
    EXPECT_EQ(store.GetFloat("Exponent"), 1000.0f);
    EXPECT_EQ(store.GetString("Text"), "yes");
    EXPECT_FALSE(fs::exists(WithSuffix(file_, ".corrupt")));
}

TEST_F(PreferenceStoreTest, LeftoverTemporaryFileIsIgnoredAndRemoved) {
    {
        PreferenceStore store(file_);
        store.SetInt("Map1_1", 1);
    }
    const fs::path temp = WithSuffix(file_, ".tmp");
    // Cut off in the middle of an entry, as an interrupted write would leave it. The value must
    // still come from the main file, and the leftover must not be reported as damage.
    WriteText(temp, R"({"format":"emberwick-preferences","version":1,"entries":{"Map1_1":)");
    LogCapture capture;
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetInt("Map1_1"), 1);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(PreferenceStoreTest, FailedWriteKeepsValuesAndRetriesAtTheNextFlush) {
    // A regular file where a folder should be: no user, not even root, can
    // write below it.
    const fs::path blocker = dir_ / "blocker";
    WriteText(blocker, "in the way");
    // The path runs through the regular file, so creating the folders fails with "Not a
    // directory".
    const fs::path file = blocker / "emberwick" / "preferences.json";

    LogCapture capture;
    PreferenceStore store(file);
    EXPECT_TRUE(capture.Entries().empty()) << "nothing saved yet is not an error";
    store.SetInt("Map1_1", 1);
    store.SetString("Language", "fr_FR");
    EXPECT_FALSE(store.FlushIfDirty());
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, file.string()));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Not a directory"));
    // Staying dirty is what makes the next flush try again; a store marked clean here would lose
    // both values at exit.
    EXPECT_TRUE(store.IsDirty());
    EXPECT_EQ(store.GetInt("Map1_1"), 1);
    EXPECT_EQ(store.GetString("Language"), "fr_FR");

    // The frame loop retries every frame; the log must not fill up.
    EXPECT_FALSE(store.FlushIfDirty());
    EXPECT_FALSE(store.Save());
    // Three attempts have failed by now, but only the first was logged.
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);

    // With the obstacle gone the write has to create both missing folders, "blocker" and
    // "emberwick", before the file. The success after failures is logged once as information.
    fs::remove(blocker);
    EXPECT_TRUE(store.FlushIfDirty());
    EXPECT_FALSE(store.IsDirty());
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "again"));
    EXPECT_EQ(PreferenceStore(file).GetString("Language"), "fr_FR");
}

// A storage whose behaviour each test sets by hand, for what a real file
// system will not do on demand.
class ScriptedStorage : public PreferenceStorage {
public:
    // What the storage returns and what it has recorded. The store owns the storage, so the test
    // keeps this part outside to change the behaviour and read the results while the store is
    // alive.
    struct Script {
        ReadResult read;
        bool moveAsideFails = false;
        int moves = 0;
        std::vector<std::string> writes;
    };
    explicit ScriptedStorage(Script& script) : script_(script) {}

    std::string Name() const override { return "scripted"; }
    ReadResult Read() override { return script_.read; }
    Outcome Write(const std::string& document) override {
        script_.writes.push_back(document);
        return {true, {}};
    }
    // The second field of the outcome holds the reason on failure and the new place on success.
    Outcome MoveAside() override {
        if (script_.moveAsideFails) return {false, "scripted: cannot move"};
        ++script_.moves;
        return {true, "scripted.corrupt"};
    }

private:
    // Only a reference: the script must be declared before the store, so that it outlives it.
    Script& script_;
};

// Covers two unusable reads: text that was found but does not parse, and a read that failed. In
// both, the store works in memory but refuses to write until the old document has been moved away,
// since a save would destroy what might still be recovered.
TEST_F(PreferenceStoreTest, UnusableDocumentIsNeverSavedOverBeforeItIsMovedAside) {
    for (auto status : {PreferenceStorage::ReadStatus::Found, PreferenceStorage::ReadStatus::Failed}) {
        ScriptedStorage::Script script;
        script.read = {status, "{not json", "scripted: I/O error"};
        script.moveAsideFails = true;
        LogCapture capture;
        PreferenceStore store(std::make_unique<ScriptedStorage>(script));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot move"));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, status == PreferenceStorage::ReadStatus::Found
                                                          ? "not valid JSON"
                                                          : "I/O error"));
        store.SetInt("Map1_1", 1);
        EXPECT_FALSE(store.FlushIfDirty());
        EXPECT_TRUE(script.writes.empty());
        EXPECT_EQ(store.GetInt("Map1_1"), 1);

        script.moveAsideFails = false;
        // The flush first repeats the move, which now succeeds, and only then writes: one move and
        // one document.
        EXPECT_TRUE(store.FlushIfDirty());
        EXPECT_EQ(script.moves, 1);
        ASSERT_EQ(script.writes.size(), 1u);
        EXPECT_NE(script.writes[0].find("\"Map1_1\": 1"), std::string::npos);
    }
}

// Without an installed store, Prefs() gives a shared one that lives in memory. It never becomes
// dirty and its Save succeeds, so callers need no special case.
TEST_F(PreferenceStoreTest, PrefsFallsBackToAMemoryOnlyStore) {
    PreferenceStore& fallback = Prefs();
    EXPECT_FALSE(fallback.IsPersistent());
    fallback.SetInt("Scratch", 4);
    EXPECT_EQ(fallback.GetInt("Scratch"), 4);
    EXPECT_FALSE(fallback.IsDirty());
    EXPECT_TRUE(fallback.Save());
    {
        PreferenceStore store(file_);
        SetPrefs(&store);
        EXPECT_EQ(&Prefs(), &store);
        Prefs().SetInt("Map1_1", 1);
        EXPECT_FALSE(Prefs().HasKey("Scratch"));
    }  // destroyed while installed
    // A store that dies while installed withdraws itself, so Prefs() does not return a dangling
    // reference. Its destructor also wrote the value checked next.
    EXPECT_EQ(&Prefs(), &fallback);
    EXPECT_EQ(PreferenceStore(file_).GetInt("Map1_1"), 1);

    PreferenceStore other;
    SetPrefs(&other);
    SetPrefs(nullptr);
    EXPECT_EQ(&Prefs(), &fallback);
    // The fallback outlives this test, so "Scratch" is removed for whatever runs later in the same
    // process.
    fallback.DeleteAll();
}

// Restores one environment variable when the test ends.
class EnvOverride {
public:
    // A null value unsets the variable, while "" sets it to empty; the path cases need both.
    EnvOverride(const char* name, const char* value) : name_(name) {
        // Copied into a string at once, because the pointer from getenv may no longer be valid
        // after setenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvOverride() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly over a newer setting.
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    const char* name_;
    // Empty when the variable was not set before, which is different from being set to "".
    std::optional<std::string> old_;
};

TEST(FilePreferenceStorage, DefaultPathFollowsTheEnvironment) {
    struct Case {
        const char* dataDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The order is the data folder variable, used as it is, then XDG_DATA_HOME with "emberwick"
    // added, then HOME with ".local/share/emberwick". An empty variable counts as unset, and a
    // relative XDG path is passed over.
    const Case cases[] = {
        {"/games/ew", "/xdg", "/home/rae", "/games/ew/preferences.json"},
        {nullptr, "/xdg", "/home/rae", "/xdg/emberwick/preferences.json"},
        {"", "", "/home/rae", "/home/rae/.local/share/emberwick/preferences.json"},
        {nullptr, "relative/xdg", "/home/rae", "/home/rae/.local/share/emberwick/preferences.json"},
    };
    for (const auto& c : cases) {
        EnvOverride dataDir("EMBERWICK_DATA_DIR", c.dataDir);
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EnvOverride home("HOME", c.home);
        EXPECT_EQ(FilePreferenceStorage::DefaultPath(), fs::path(c.expected));
        EXPECT_EQ(FilePreferenceStorage().Path(), fs::path(c.expected));
    }
}

// Two large, different states; every entry differs, so a file holding half of
// each cannot pass for either.
PreferenceEntries LargeState(char tag) {
    // The tag is part of each key, so the two states share no key at all, and the kinds take turns
    // so that each one is in the file. Entry 3, for example, is 21 under "a_entry_3" and -33 under
    // "b_entry_3".
    PreferenceEntries entries;
    for (int i = 0; i < 4000; ++i) {
        std::string key = std::string(1, tag) + "_entry_" + std::to_string(i);
        switch (i % 3) {
            case 0:
                entries.emplace(key, static_cast<std::int32_t>(i * (tag == 'a' ? 7 : -11)));
                break;
            case 1:
                entries.emplace(key, static_cast<float>(i) / (tag == 'a' ? 3.0f : 7.0f));
                break;
            default:
                entries.emplace(key, std::string(24, tag) + std::to_string(i));
                break;
        }
    }
    return entries;
}

// Clearing first is essential: keys left from the other state would make a correctly saved file
// look like a mixture.
void Apply(PreferenceStore& store, const PreferenceEntries& entries) {
    store.DeleteAll();
    for (const auto& [key, value] : entries) {
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            store.SetInt(key, *number);
        } else if (const auto* real = std::get_if<float>(&value)) {
            store.SetFloat(key, *real);
        } else {
            store.SetString(key, std::get<std::string>(value));
        }
    }
}

// A forked child saves two known states in turn until it is killed with SIGKILL, which it cannot
// catch. The parent then reads what is left: exactly one of the states, or no file if no save had
// finished.
TEST_F(PreferenceStoreTest, WriterKilledAtAnyMomentLeavesOneWholeDocument) {
    const PreferenceEntries a = LargeState('a');
    const PreferenceEntries b = LargeState('b');

    // Kill times are fractions of one writer cycle (fill the store, save it)
    // measured here, so the kills spread over every phase of a save on a fast
    // machine and a slow one alike.
    std::chrono::steady_clock::duration cycle{};
    {
        PreferenceStore scratch(dir_ / "calibration" / "preferences.json");
        // Each pass overwrites the measurement, so the second one counts. Like the child's usual
        // cycle, it replaces a full state and saves over an existing file.
        for (int i = 0; i < 2; ++i) {
            auto start = std::chrono::steady_clock::now();
            Apply(scratch, i % 2 == 0 ? a : b);
            ASSERT_TRUE(scratch.Save());
            cycle = std::chrono::steady_clock::now() - start;
        }
    }

    // The waits below use round * 17 % 40. As 17 and 40 share no factor, each remainder from 0 to
    // 39 comes up once: round 1 waits 17/16 of a cycle, round 2 waits 34/16 and round 3 waits
    // 11/16.
    constexpr int kRounds = 40;
    int leftovers = 0;
    int wholeFiles = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Now and then start from nothing, to kill before the very first save.
        if (round % 5 == 0) fs::remove(file_);
        // The child sends one 'r' when its store is open and one 's' after each completed save.
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer: says when it is ready, then alternates A and B,
            // reporting each save that completed. Only _exit leaves this branch.
            ::close(report[0]);
            PreferenceStore store(file_);
            char ready = 'r';
            // _exit skips destructors and the test framework. A normal return would let the child
            // run the remaining tests and delete the folder the parent is still using.
            if (::write(report[1], &ready, 1) < 0) ::_exit(2);
            for (int i = 0; i < 100000; ++i) {
                // Adding the round changes which state comes first, so kills during the first save
                // meet both of them.
                Apply(store, (i + round) % 2 == 0 ? a : b);
                if (store.Save()) {
                    char saved = 's';
                    if (::write(report[1], &saved, 1) < 0) ::_exit(2);
                }
            }
            ::_exit(0);
        }
        ::close(report[1]);
        char first = 0;
        // Blocks until the child's store is open, so the time to fork and load is not part of the
        // wait.
        ASSERT_EQ(::read(report[0], &first, 1), 1);
        // 0 to 2.5 cycles after the writer is ready, in a fixed order that
        // mixes short and long waits.
        std::this_thread::sleep_for(cycle * ((round * 17) % kRounds) / 16);
        ::kill(child, SIGKILL);
        int status = 0;
        // The child must be gone before the file is examined, or it could still be changing it.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";
        // Bytes sent before the kill stay in the pipe. The parent has closed its own write end and
        // the child's died with it, so this read ends at once with 0 when no save was reported,
        // instead of waiting forever.
        char saved = 0;
        const bool anySaveCompleted = ::read(report[0], &saved, 1) == 1;
        ::close(report[0]);

        if (!fs::exists(file_)) {
            EXPECT_FALSE(anySaveCompleted) << "a completed save vanished";
            continue;
        }
        // Decoded directly and not through a store, because opening a store would move a damaged
        // file aside and remove the temporaries counted below.
        PreferenceDocument::Decoded onDisk = PreferenceDocument::Decode(ReadText(file_));
        ASSERT_TRUE(onDisk.ok) << onDisk.error;
        ASSERT_TRUE(onDisk.warnings.empty());
        const bool isA = onDisk.entries == a;
        ASSERT_TRUE(isA || onDisk.entries == b)
            << "the file is neither state, " << onDisk.entries.size() << " entries";
        ++wholeFiles;

        // Has to come before the reopening, which cleans these files up.
        leftovers += Temporaries(file_);
        LogCapture capture;
        PreferenceStore reopened(file_);
        EXPECT_EQ(reopened.Entries(), isA ? a : b);
        EXPECT_EQ(Temporaries(file_), 0) << "the killed writer's temporary file is gone at the next start";
        EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    }
    // How often a kill caught a save half-written; it varies from run to run.
    RecordProperty("KillsThatLeftATemporaryFile", leftovers);
    // Rounds without a file skip the checks, so more than 20 of the 40 must have found a document
    // for the result to mean anything.
    EXPECT_GT(wholeFiles, kRounds / 2) << "the writer hardly ever finished a save; the test proved little";
}

}  // namespace
}  // namespace ew
