/*
 * Checks how the progress record moves between the static SaveLoadScript::Nodes and the preference
 * store. The fixture points the global preferences at its own store and clears the record before a
 * test, since both are shared by the whole process. Tests then fill one side and call SaveCreate,
 * Save, Load or component creation to see what reaches the other. A set flag is stored as the
 * integer 1 under a name such as Map2Keys_9, and tests put a GamePhase entry in the store to stand
 * for a saved game.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <variant>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "progress/SaveLoadScript.h"

namespace {

namespace fs = std::filesystem;

// Every test runs on its own memory store and an empty record.
class SaveLoadScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ew::SetPrefs(&store_);
        SaveLoadScript::Nodes = NodesV1{};
    }
    void TearDown() override {
        // The global pointer is cleared here because store_ is destroyed after TearDown returns.
        ew::SetPrefs(nullptr);
        SaveLoadScript::Nodes = NodesV1{};
    }

    static NodesV1 Created() {
        NodesV1 nodes;
        nodes.CreateArrays();
        return nodes;
    }

    ew::PreferenceStore store_;
};

// The entry names as the stored form lists them, built by hand.
std::set<std::string> ExpectedSlotKeys() {
    // Twelve groups of 20 give 240 names, the keys add 20 and the archives 22: 282 in all. The set
    // would swallow a repeated name, so the comparison with SlotEntryCount also catches one listed
    // twice. Map4 has no Keys group.
    std::set<std::string> keys;
    auto add = [&keys](const std::string& prefix, int count) {
        for (int i = 0; i < count; ++i)
            keys.insert(prefix + std::to_string(i));
    };
    for (int w = 1; w <= 4; ++w) {
        add("Map" + std::to_string(w) + "_", 20);
        add("Map" + std::to_string(w) + "Hardcore_", 20);
        add("Map" + std::to_string(w) + "Time_", 20);
    }
    add("Map1Keys_", 5);
    add("Map2Keys_", 10);
    add("Map3Keys_", 5);
    add("Map1Archives_", 3);
    add("Map2Archives_", 7);
    add("Map3Archives_", 6);
    add("Map4Archives_", 6);
    return keys;
}

TEST_F(SaveLoadScriptTest, SaveCreateStoresEverySlotAsZeroAndMarksTheSave) {
    store_.SetInt("Language", 3);  // someone else's entry, left alone
    // The record is dirtied first, so the later comparison proves that SaveCreate resets it as
    // well as writing the store.
    SaveLoadScript::Nodes.Map2[4] = true;
    SaveLoadScript::Nodes.GamePhase = 4;
    EXPECT_FALSE(SaveLoadScript::SaveExists());

    SaveLoadScript::SaveCreate();

    EXPECT_TRUE(SaveLoadScript::SaveExists());
    EXPECT_EQ(SaveLoadScript::Nodes, Created());
    std::set<std::string> expected = ExpectedSlotKeys();
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(SaveLoadScript::SlotEntryCount));
    expected.insert("GamePhase");
    expected.insert("Language");
    std::set<std::string> stored;
    for (const auto& [key, value] : store_.Entries()) {
        stored.insert(key);
        ASSERT_TRUE(std::holds_alternative<std::int32_t>(value)) << key;
        if (key != "Language") {
            EXPECT_EQ(std::get<std::int32_t>(value), 0) << key;
        }
    }
    EXPECT_EQ(stored, expected);
    EXPECT_FALSE(store_.HasKey("Map4Keys_0"));
}

TEST_F(SaveLoadScriptTest, SetSlotsRoundTripThroughTheFile) {
    std::string pattern = (fs::temp_directory_path() / "ew-progress-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path file = dir / "preferences.json";

    NodesV1 written;
    {
        ew::PreferenceStore disk(file);
        ew::SetPrefs(&disk);
        SaveLoadScript::SaveCreate();
        NodesV1& nodes = SaveLoadScript::Nodes;
        nodes.Map4Archives[5] = true;
        nodes.Map2Keys[9] = true;
        nodes.Map3[19] = true;
        nodes.Map1Hardcore[0] = true;
        nodes.Map2Time[7] = -123456;
        // The largest signed 32-bit value: passing through a float on the way to the file or back
        // would turn it into 2147483648.
        nodes.Map4Time[19] = 2147483647;
        nodes.GamePhase = 3;
        // This Save puts the record into the store, as the next check shows; the test then calls
        // disk.Save itself so that the file is written before the store goes away.
        EXPECT_TRUE(SaveLoadScript::Save());
        EXPECT_EQ(disk.GetInt("Map2Keys_9"), 1);
        // A copy is kept because nodes refers to the static record, which is cleared below so that
        // a Load that did nothing could not pass.
        written = nodes;
        ASSERT_TRUE(disk.Save());
    }  // the store leaves ew::Prefs() with it

    SaveLoadScript::Nodes = NodesV1{};
    ew::PreferenceStore reopened(file);
    ew::SetPrefs(&reopened);
    EXPECT_TRUE(SaveLoadScript::SaveExists());
    SaveLoadScript::Load();
    EXPECT_EQ(SaveLoadScript::Nodes, written);
    ew::SetPrefs(&store_);

    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

TEST_F(SaveLoadScriptTest, OnlyAStoredOneSetsAFlag) {
    struct Case {
        const char* name;
        void (*store)(ew::PreferenceStore&);
        bool set;
    };
    const Case cases[] = {
        {"one", [](ew::PreferenceStore& s) { s.SetInt("Map1_3", 1); }, true},
        {"two", [](ew::PreferenceStore& s) { s.SetInt("Map1_3", 2); }, false},
        {"minus one", [](ew::PreferenceStore& s) { s.SetInt("Map1_3", -1); }, false},
        {"real 1.0", [](ew::PreferenceStore& s) { s.SetFloat("Map1_3", 1.0f); }, false},
        {"text", [](ew::PreferenceStore& s) { s.SetString("Map1_3", "1"); }, false},
        {"missing", [](ew::PreferenceStore&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_.DeleteAll();
        // DeleteAll has removed the previous case's entry, and this phase keeps the store a saved
        // game even when the case stores nothing.
        store_.SetInt("GamePhase", 1);
        c.store(store_);
        SaveLoadScript::Load();
        EXPECT_EQ(SaveLoadScript::Nodes.Map1[3], c.set);
        EXPECT_EQ(SaveLoadScript::Nodes.Map1[2], false);
        EXPECT_EQ(SaveLoadScript::Nodes.Map1[4], false);
    }
}

TEST_F(SaveLoadScriptTest, LoadFromOnlyThePhaseGivesClearArraysAndDropsTheOldRecord) {
    // These lines leave a flag and a time in the record that the store no longer holds after
    // DeleteAll; Load has to drop them, not merge the stored entries over them.
    SaveLoadScript::SaveCreate();
    SaveLoadScript::Nodes.Map3Keys[2] = true;
    SaveLoadScript::Nodes.Map1Time[5] = 9;
    store_.DeleteAll();
    store_.SetInt("GamePhase", 2);
    store_.SetInt("Map9_0", 1);   // an entry of no field: ignored
    store_.SetInt("Map1_20", 1);  // one past the end of Map1: ignored

    SaveLoadScript::Load();

    NodesV1 expected = Created();
    expected.GamePhase = 2;
    EXPECT_EQ(SaveLoadScript::Nodes, expected);
}

TEST_F(SaveLoadScriptTest, LoadWithoutAnySaveGivesAClearRecordAtPhaseZero) {
    SaveLoadScript::Load();
    EXPECT_EQ(SaveLoadScript::Nodes, Created());
    // Load gives the record its arrays even with nothing stored, unlike component creation further
    // down, and must not create a save by doing so.
    EXPECT_FALSE(SaveLoadScript::SaveExists());
}

TEST_F(SaveLoadScriptTest, SaveBeforeAnyGameLeavesTheStoredGameAlone) {
    // A level scene run on its own: the record was never loaded, but a saved
    // game sits in the store. Saving must not wipe it.
    store_.SetInt("GamePhase", 4);
    store_.SetInt("Map1_0", 1);
    // Setting a slot does not turn this into a created record: neither SaveCreate nor Load has run
    // since SetUp emptied it.
    SaveLoadScript::Nodes.Map1[1] = true;
    ew::LogCapture capture;

    EXPECT_FALSE(SaveLoadScript::Save());

    EXPECT_TRUE(capture.Contains(ew::LogLevel::Error, "not saved"));
    EXPECT_EQ(store_.Entries().size(), 2u);
    EXPECT_EQ(store_.GetInt("GamePhase"), 4);
    EXPECT_EQ(store_.GetInt("Map1_0"), 1);
}

TEST_F(SaveLoadScriptTest, ComponentCreationLoadsASavedGameOnly) {
    ew::World world;

    // No save: an empty record without arrays, whatever was there before.
    SaveLoadScript::Nodes.CreateArrays();
    SaveLoadScript::Nodes.GamePhase = 3;
    world.CreateObject("Canvas").AddComponent<SaveLoadScript>();
    EXPECT_FALSE(SaveLoadScript::Nodes.HasArrays());
    EXPECT_EQ(SaveLoadScript::Nodes.GamePhase, 0);

    // With a save: loaded at creation, before any frame runs.
    store_.SetInt("GamePhase", 2);
    store_.SetInt("Map2Archives_6", 1);
    world.CreateObject("Canvas").AddComponent<SaveLoadScript>();
    EXPECT_TRUE(SaveLoadScript::Nodes.HasArrays());
    EXPECT_TRUE(SaveLoadScript::Nodes.Map2Archives[6]);
    EXPECT_EQ(SaveLoadScript::Nodes.GamePhase, 2);
}

TEST(SaveLoadScriptKeys, SlotKeysHaveNoLeadingZeros) {
    // SlotKey works from its arguments alone, so no fixture is needed. Entries are looked up by
    // these exact names: a padded Map1_00 would not match a stored Map1_0.
    EXPECT_EQ(SaveLoadScript::SlotKey("Map2Keys", 9), "Map2Keys_9");
    EXPECT_EQ(SaveLoadScript::SlotKey("Map1", 0), "Map1_0");
    EXPECT_EQ(SaveLoadScript::SlotKey("Map4Time", 19), "Map4Time_19");
}

}  // namespace
