// The story's script as the game ships it: the dialogs every scene and
// character can start (assets/text/dialogs.txt, checked against what the
// characters' rules start) have their lines in all eleven languages, an
// English and a Russian voice clip for every line, and a speaker with a
// portrait; the table holds no line outside them; the portraits' faces are
// drawn; and every dialog zone placed in the game's scenes is on the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/AssetPaths.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/GameManager.h"
#include "localization/LanguageCodes.h"
#include "localization/LocalizationTable.h"
#include "ui/DialogFaces.h"
#include "ui/DialogLines.h"

namespace {

namespace fs = std::filesystem;

// One row of dialogs.txt, and also the shape a zone found in a scene is parsed into, so that the
// two can be compared. World 0 is the hub.
struct Dialog {
    int world = 0, level = 0, part = 0;
    std::string startedBy;
    int minPhase = 0, maxPhase = 0;  // zones only
    // The key the tests compare dialogs by: world 2, level 20, part 1 gives "2-20 part 1", while
    // world 0 gives "hub part 1" whatever its level. Who starts the dialog and its phases are not
    // in it.
    std::string Name() const {
        return (world == 0 ? std::string("hub") : std::to_string(world) + "-" + std::to_string(level)) +
               " part " + std::to_string(part);
    }
    bool operator<(const Dialog& o) const {
        return std::tie(world, level, part) < std::tie(o.world, o.level, o.part);
    }
};

// Reads the whole file unchanged. One that can't be opened comes back as an empty string without a
// failure here, so callers see it as a file with no lines.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each row is "place part startedBy", with two phases after it for a DialogTrigger. Blank rows and
// rows starting with # are skipped.
std::vector<Dialog> ReadDialogs() {
    std::vector<Dialog> dialogs;
    std::istringstream lines(ReadText(EW_SOURCE_DIR "/assets/text/dialogs.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string place;
        Dialog d;
        words >> place >> d.part >> d.startedBy;
        // "0" is the hub and leaves world and level at 0. Any other place must yield both numbers:
        // "2-20" gives world 2, level 20, but "2" converts only one, so the row fails the test and
        // is dropped while the rest are still read.
        if (place != "0" && std::sscanf(place.c_str(), "%d-%d", &d.world, &d.level) != 2) {
            ADD_FAILURE() << "dialogs.txt: bad place '" << place << "'";
            continue;
        }
        // Only zones carry a phase window; for other starters both phases stay 0 and mean nothing.
        if (d.startedBy == "DialogTrigger") words >> d.minPhase >> d.maxPhase;
        dialogs.push_back(d);
    }
    return dialogs;
}

// The sprite names the portraits' atlas manifest lists.
std::set<std::string> PortraitSprites() {
    std::set<std::string> names;
    std::istringstream lines(ReadText(EW_SOURCE_DIR "/assets/ui/dialog/atlas.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word, name;
        // A line counts only if it has two words and the first is "sprite"; what follows the name
        // is ignored.
        if (words >> word >> name && word == "sprite") names.insert(name);
    }
    return names;
}

const char* SpeakerName(int32_t speaker) {
    static const char* names[] = {"raccoon", "snail", "fox", "angler", "keeper"};
    // The names stand in the order of the speaker numbers, so 2 is "fox". The bound is
    // SPEAKER_COUNT, so a speaker added there needs a name here too. A number out of range gives
    // "", which makes the portrait name "portrait-", and the sprite lookup then reports it.
    return speaker >= 0 && speaker < DialogLines::SPEAKER_COUNT ? names[speaker] : "";
}

// Points the process-wide asset roots and localization table at the shipped files for one test,
// and puts back what was there before so that other tests in the same run are unaffected.
class DialogScript : public ::testing::Test {
protected:
    void SetUp() override {
        // The old roots are kept before they are replaced, and the new ones must be set before
        // ReadFile, which is given a relative path.
        roots_ = ew::AssetPaths::Roots();
        ew::AssetPaths::SetRoots({EW_SOURCE_DIR "/assets", EW_GENERATED_ASSET_DIR});
        saved_ = GameManager::LocalizeText;
        // A fatal failure here keeps the test body from running, but TearDown still runs, so the
        // saved table has to be taken before this line.
        ASSERT_TRUE(LocalizationTable::ReadFile("text/localization.txt", GameManager::LocalizeText));
        dialogs_ = ReadDialogs();
    }
    void TearDown() override {
        GameManager::LocalizeText = saved_;
        ew::AssetPaths::SetRoots(roots_);
        // One of the tests loads the faces into shared state; this drops them whether or not it
        // passed.
        DialogFaces::Reset();
    }
    std::vector<std::string> roots_;
    LocalizeMap saved_;
    std::vector<Dialog> dialogs_;
};

TEST_F(DialogScript, EveryDialogTheCharactersStartIsOnTheList) {
    // What the characters' rules open: the hub's fox and keeper, the talking
    // foxes by level and part, the fox battle's start and catch, the angler
    // in its cage. Each must be a dialog of the script.
    const std::vector<std::pair<std::string, std::vector<int>>> started = {
        {"0", {1, 2}},   {"1-20", {0}},   {"2-19", {0}},    {"2-20", {1, 2}},
        {"2-1", {1, 2}}, {"3-2", {1, 2}}, {"3-20", {1, 2}},
    };
    std::set<std::string> listed;
    for (const Dialog& d : dialogs_)
        listed.insert(d.Name());
    // The check goes one way: each dialog started here must be listed, but a listed dialog need
    // not appear here. Place "0" skips the parsing and stays world 0, so its parts are looked up
    // as "hub part 1" and "hub part 2".
    for (const auto& [place, parts] : started) {
        for (const int part : parts) {
            Dialog d;
            if (place != "0") std::sscanf(place.c_str(), "%d-%d", &d.world, &d.level);
            d.part = part;
            EXPECT_EQ(listed.count(d.Name()), 1u) << d.Name();
        }
    }
    // The hub's zones: the opening's third part moves the story to 1, the
    // fourth to 3; their windows are the phases before those steps.
    for (const Dialog& d : dialogs_) {
        if (d.startedBy != "DialogTrigger") continue;
        EXPECT_EQ(d.world, 0) << d.Name() << ": the levels' zones are none of the story's";
        // Strictly less, so a window such as 1 to 1 fails. With part 3's upper phase held at 1
        // below, its lower phase can be at most 0.
        EXPECT_LT(d.minPhase, d.maxPhase) << d.Name();
        if (d.part == 3) {
            EXPECT_EQ(d.maxPhase, 1) << "part 3 plays only before the story moves on";
        } else if (d.part == 4) {
            EXPECT_LE(d.maxPhase, 3) << "part 4 raises the phase to 3";
        }
    }
}

TEST_F(DialogScript, EveryLineIsWrittenInElevenLanguagesVoicedInTwoAndSpokenByAPortrait) {
    // Portraits are looked up twice, in the source manifest and in the loaded atlas, so a sprite
    // listed but absent from the atlas still fails.
    const std::set<std::string> sprites = PortraitSprites();
    std::string error;
    const auto atlas = ew::SpriteAtlas::Load("ui/dialog.atlas", error);
    ASSERT_TRUE(atlas) << error;
    const std::string voices = EW_GENERATED_ASSET_DIR "/audio/voices/";
    int lines = 0;
    for (const Dialog& d : dialogs_) {
        SCOPED_TRACE(d.Name());
        const std::string prefix = DialogLines::Prefix(d.world, d.level, d.part);
        const int32_t count = DialogLines::Count(prefix);
        EXPECT_GE(count, 1) << "no lines";
        // Lines are numbered from 1, and count is the last one.
        for (int32_t n = 1; n <= count; ++n) {
            const std::string key = DialogLines::Key(prefix, n);
            ++lines;
            for (const std::string_view code : LanguageCodes::Codes) {
                const std::string* text = DialogLines::Text(key, std::string(code));
                EXPECT_TRUE(text && !text->empty()) << key << " in " << code;
            }
            const int32_t speaker = DialogLines::Speaker(key);
            const std::string portrait = std::string("portrait-") + SpeakerName(speaker);
            EXPECT_TRUE(sprites.count(portrait) && atlas->Find(portrait)) << key << ": speaker " << speaker;
            EXPECT_TRUE(DialogLines::Has(DialogLines::SpeakerNameKey(speaker))) << key;
            for (const char* language : {"en", "ru"})
                EXPECT_TRUE(fs::is_regular_file(voices + language + "/" + key + ".ogg"))
                    << key << " in " << language;
        }
    }
    // With an empty list the loops above would check nothing and pass; this floor makes that a
    // failure.
    EXPECT_GE(lines, 40);
}

TEST_F(DialogScript, TheTableHoldsNoLineOutsideTheScriptsDialogsAndEveryFaceIsDrawn) {
    // The keys of all the lines the listed dialogs reach, against which both the table and the
    // faces are checked in reverse.
    std::set<std::string> scripted;
    for (const Dialog& d : dialogs_) {
        const std::string prefix = DialogLines::Prefix(d.world, d.level, d.part);
        for (int32_t n = 1; n <= DialogLines::Count(prefix); ++n)
            scripted.insert(DialogLines::Key(prefix, n));
    }
    for (const auto& [key, texts] : GameManager::LocalizeText) {
        // rfind from position 0 matches only at the start of the key, so the table's other texts
        // are passed over.
        if (key.rfind("DIALOG_", 0) != 0) continue;
        EXPECT_EQ(scripted.count(key), 1u) << key << " is in no dialog";
    }
    DialogFaces::Reset();
    ASSERT_TRUE(DialogFaces::Load(DialogFaces::DefaultFile));
    const std::set<std::string> sprites = PortraitSprites();
    // Without this, a face file that loaded with no entries would pass the loop below unchecked.
    EXPECT_FALSE(DialogFaces::All().empty());
    for (const auto& [key, face] : DialogFaces::All()) {
        EXPECT_EQ(scripted.count(key), 1u) << key << " has a face but is no line";
        // The face is added to the speaker's portrait name: speaker 2 with face "x" needs a sprite
        // "portrait-fox-x".
        const std::string sprite =
            std::string("portrait-") + SpeakerName(DialogLines::Speaker(key)) + "-" + face;
        EXPECT_EQ(sprites.count(sprite), 1u) << key << ": no sprite " << sprite;
    }
}

TEST_F(DialogScript, EveryZoneInTheGamesScenesStartsADialogOfTheScript) {
    // The game's own scenes: the hub and "Level-W-L" (test levels stand for
    // no place of the story). A zone is "place DialogTrigger ..." with its
    // fields as key=value, or an object with a DialogTrigger component.
    std::set<std::string> listed;
    // Only the dialogs started by zones, with the phase windows that the scenes must repeat.
    std::map<std::string, Dialog> zones;
    for (const Dialog& d : dialogs_) {
        listed.insert(d.Name());
        if (d.startedBy == "DialogTrigger") zones[d.Name()] = d;
    }
    // Matched against the whole file name: "Level-2-20.level" gives world 2 and level 20, while a
    // name with anything before or after that form is skipped.
    const std::regex level(R"(Level-([1-4])-([0-9]+)\.(level|scene))");
    const std::regex field(R"(DialogTrigger\.(DialogNum|MinPhase|MaxPhase)=(-?[0-9]+))");
    int scenes = 0;
    for (const char* folder : {"/assets/levels", "/assets/scenes"}) {
        // Looks only at the folder's own entries, not at subfolders. Both folders must exist,
        // since the iterator throws on a missing one.
        for (const auto& entry : fs::directory_iterator(std::string(EW_SOURCE_DIR) + folder)) {
            const std::string name = entry.path().filename().string();
            std::smatch m;
            Dialog place;
            // Nothing to parse for the hub: place keeps world 0 and level 0.
            if (name == "AllWorlds.scene" || name == "AllWorlds.level") {
            } else if (std::regex_match(name, m, level)) {
                place.world = std::stoi(m[1]);
                place.level = std::stoi(m[2]);
            } else {
                continue;
            }
            ++scenes;
            std::istringstream lines(ReadText(entry.path().string()));
            std::string line;
            while (std::getline(lines, line)) {
                if (line.find("place DialogTrigger") == std::string::npos) continue;
                Dialog zone = place;
                // The window of a zone whose line leaves these fields out. A missing DialogNum
                // likewise leaves part 0.
                zone.minPhase = 0;
                zone.maxPhase = 100;
                for (auto it = std::sregex_iterator(line.begin(), line.end(), field);
                     it != std::sregex_iterator(); ++it) {
                    const int value = std::stoi((*it)[2]);
                    // The conditional below picks the field itself, not its value, and the number
                    // is assigned to it. The pattern admits just three names, so the last branch
                    // can only be MaxPhase. In the hub, DialogNum=3 and MaxPhase=1 give "hub part
                    // 3" with phases 0 to 1.
                    const std::string which = (*it)[1];
                    (which == "DialogNum"  ? zone.part
                     : which == "MinPhase" ? zone.minPhase
                                           : zone.maxPhase) = value;
                }
                SCOPED_TRACE(name + ": " + line);
                EXPECT_EQ(listed.count(zone.Name()), 1u) << "a zone of no dialog";
                // A zone may be missing from the map, because the check above doesn't stop the
                // test and because a listed dialog may have another starter. Phases are compared
                // only when the list has a zone of that name.
                if (const auto z = zones.find(zone.Name()); z != zones.end()) {
                    EXPECT_EQ(zone.minPhase, z->second.minPhase);
                    EXPECT_EQ(zone.maxPhase, z->second.maxPhase);
                }
            }
        }
    }
    // Puts the number of scenes read into the test's report.
    RecordProperty("scenes", scenes);
}

}  // namespace
