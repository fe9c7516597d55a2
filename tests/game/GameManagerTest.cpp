/*
 * Pins down values that the rest of the game relies on by number or by spelling: the camera's four
 * facings, the game states, sound numbers and volumes, input names and tags. Most tests walk a
 * table that sets a constant or a lookup beside a literal written out by hand, so changing a
 * constant in its header fails here until the literal is changed too. GameManager's members are
 * static and shared by the tests in the binary, so their start values are copied into kStartValues
 * before main, and the canvas test clears the handle it set.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/CamState.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "game/Layers.h"
#include "game/States.h"
#include "game/StepSurface.h"
#include "game/Tags.h"

namespace {

// --- Camera facings ---

TEST(CamStateTurns, WrapAtBothEnds) {
    // The facings form a ring with Forward at 0 and Left at 3, so a left turn from Forward must
    // give 3 and not -1, and a right turn from Left must give 0 and not 4.
    EXPECT_EQ(TurnedLeft(CamState::Forward), CamState::Left);
    EXPECT_EQ(static_cast<int32_t>(TurnedLeft(CamState::Forward)), 3);
    EXPECT_EQ(TurnedRight(CamState::Left), CamState::Forward);
    EXPECT_EQ(static_cast<int32_t>(TurnedRight(CamState::Left)), 0);
    EXPECT_EQ(TurnedRight(CamState::Forward), CamState::Right);
    EXPECT_EQ(TurnedLeft(CamState::Right), CamState::Forward);
}

TEST(CamStateTurns, FourTurnsReturnAndLeftUndoesRight) {
    for (const CamState start : {CamState::Forward, CamState::Right, CamState::Backward, CamState::Left}) {
        CamState right = start, left = start;
        for (int i = 0; i < 4; ++i) {
            right = TurnedRight(right);
            left = TurnedLeft(left);
            // The first three turns must not land on the start, otherwise a turn that does
            // nothing, or one that goes back and forth between two facings, would also pass the
            // check after four.
            if (i < 3) {
                EXPECT_NE(right, start);
                EXPECT_NE(left, start);
            }
        }
        EXPECT_EQ(right, start);
        EXPECT_EQ(left, start);
        EXPECT_EQ(TurnedLeft(TurnedRight(start)), start);
    }
}

TEST(CamStateTurns, BadValueIsWrappedIntoRange) {
    // 7 + 1 = 8, which wraps to 0, Forward.
    EXPECT_EQ(TurnedRight(static_cast<CamState>(7)), CamState::Forward);
    // -1 - 1 = -2, which wraps to 2, Backward. The % operator alone keeps the sign and would leave
    // -2, so the wrap has to handle negative values.
    EXPECT_EQ(TurnedLeft(static_cast<CamState>(-1)), CamState::Backward);
}

// --- Enumeration values the rest of the game stores as integers ---

TEST(StatesValues, MatchTheirFixedNumbers) {
    // The numbers are written out because an enumerator put in the middle would shift any later
    // ones that take their number from their position: one added before Dialog would turn Dialog
    // from 9 into 10.
    const std::vector<std::pair<States, int32_t>> table = {
        {States::MainMenu, 0},   {States::Menu, 1},      {States::MapMenu, 2},      {States::EndLevel, 3},
        {States::Game, 4},       {States::GameStart, 5}, {States::GameStart2, 6},   {States::GameStart3, 7},
        {States::GameStart4, 8}, {States::Dialog, 9},    {States::PrologVideo, 10}, {States::EpilogVideo, 11},
        {States::Restart, 12},   {States::Traning, 13},
    };
    for (const auto& [state, number] : table)
        EXPECT_EQ(static_cast<int32_t>(state), number);
    EXPECT_EQ(Layers::UI, 5);
}

// --- Start values ---

// Other tests in this binary may write GameManager before this file's tests
// run, so the start values are copied while the program starts, before main.
// The members come from the header included above, so they are initialised
// before this copy is made.
struct StartValues {
    // Values are copied, not referred to, because tests that run later may change the members. The
    // names are kept for the failure message, and the enums are cast so that they fit in the same
    // list.
    std::vector<std::pair<const char*, int32_t>> integers = {
        {"ActiveWorld", GameManager::ActiveWorld},
        {"ActiveLevel", GameManager::ActiveLevel},
        {"OldActiveWorld", GameManager::OldActiveWorld},
        {"MusicWorld", GameManager::MusicWorld},
        {"CookiesLevelCount", GameManager::CookiesLevelCount},
        {"CookiesLevelTaked", GameManager::CookiesLevelTaked},
        {"AllKeysCount", GameManager::AllKeysCount},
        {"MobileMoveH", GameManager::MobileMoveH},
        {"MobileMoveV", GameManager::MobileMoveV},
        {"ScreenWidth", GameManager::ScreenWidth},
        {"ScreenHeight", GameManager::ScreenHeight},
        {"GameState", static_cast<int32_t>(GameManager::GameState)},
        {"OldGameState", static_cast<int32_t>(GameManager::OldGameState)},
        {"camState", static_cast<int32_t>(GameManager::camState)},
    };
    // The handle and the two strings at the end are turned into questions whose expected answer is
    // no, so a single check for false covers them along with the real flags.
    std::vector<std::pair<const char*, bool>> flags = {
        {"IsLoaded", GameManager::IsLoaded},
        {"LevelStarted", GameManager::LevelStarted},
        {"LevelRestarted", GameManager::LevelRestarted},
        {"ExitGridClose", GameManager::ExitGridClose},
        {"HardMode", GameManager::HardMode},
        {"FoxTalk", GameManager::FoxTalk},
        {"KeyLevelTaked", GameManager::KeyLevelTaked},
        {"MobileMoving", GameManager::MobileMoving},
        {"MobileTouch", GameManager::MobileTouch},
        {"MobileButton", GameManager::MobileButton},
        {"RotateLeft", GameManager::RotateLeft},
        {"ChangeLight", GameManager::ChangeLight},
        {"Use", GameManager::Use},
        {"Shadows", GameManager::Shadows},
        // Set while the program starts means something else wrote it: none of these may be.
        {"CanvasGame present", !GameManager::CanvasGame.Id().IsNone()},
        {"LocalizeText filled", !GameManager::LocalizeText.empty()},
        {"Language set", !GameManager::Language.empty()},
    };
    std::vector<std::pair<const char*, float>> floats = {
        {"MusicVolume", GameManager::MusicVolume},
        {"TrackVolume", GameManager::TrackVolume},
        {"VoiceVolume", GameManager::VoiceVolume},
        {"MobileTouchPos.x", GameManager::MobileTouchPos.x},
        {"MobileTouchPos.y", GameManager::MobileTouchPos.y},
        {"MobileTouchPos.z", GameManager::MobileTouchPos.z},
    };
};
// The copying happens here, in the member initialisers of this object. A StartValues built inside
// a test would instead read whatever the tests before it had left in GameManager.
const StartValues kStartValues;

TEST(GameManagerStart, MembersStartAtZeroFalseOrNone) {
    for (const auto& [name, value] : kStartValues.integers)
        EXPECT_EQ(value, 0) << name;
    for (const auto& [name, value] : kStartValues.flags)
        EXPECT_FALSE(value) << name;
    for (const auto& [name, value] : kStartValues.floats)
        EXPECT_EQ(value, 0.0f) << name;
}

// The canvas is a weak handle: once the canvas object is gone, callers that
// test it first see "no canvas" and skip their sound and display work.
TEST(GameManagerCanvas, HandleReadsAbsentAfterCanvasIsDestroyed) {
    {
        // Lives in the inner block so that it is destroyed while CanvasGame still refers to it. A
        // plain pointer would stay non-null and dangle at that point; the handle has to read as
        // absent by itself.
        GameCanvas canvas;
        GameManager::CanvasGame = &canvas;
        EXPECT_EQ(GameManager::CanvasGame.get(), &canvas);
    }
    EXPECT_FALSE(GameManager::CanvasGame);
    // The handle is static and outlives the test, so the reference to the dead canvas is not left
    // for the tests that follow.
    GameManager::CanvasGame = nullptr;
}

// --- Sounds: the contract with the sound assets ---

struct SoundRow {
    const char* name;
    // From GameManager; number is the literal it has to equal, kept apart so that the constant is
    // not compared with itself.
    int32_t constant;
    int32_t number;
    // Several rows may share one of these: the two camera turns use one volume constant, and so do
    // the six steps of each surface.
    float volumeConstant;
    float volume;
};

TEST(GameManagerSounds, NumbersAndVolumesMatchTheSoundTable) {
    using GM = GameManager;
    // The order is by number, which is not always by kind: wooden steps take 21 to 23 and then 30
    // to 32, with the snow steps between them at 24 to 29.
    const std::vector<SoundRow> table = {
        {"BUTTON_CLICK", GM::SOUND_BUTTON_CLICK, 0, GM::VOLUME_SOUND_BUTTON_CLICK, 1.5f},
        {"FOX_LAUGH", GM::SOUND_FOX_LAUGH, 1, GM::VOLUME_SOUND_FOX_LAUGH, 0.2f},
        {"DOOR_OPENS", GM::SOUND_DOOR_OPENS, 2, GM::VOLUME_SOUND_DOOR_OPENS, 0.1f},
        {"DOOR_CLOSES", GM::SOUND_DOOR_CLOSES, 3, GM::VOLUME_SOUND_DOOR_CLOSES, 0.1f},
        {"SWITCH_COLOR", GM::SOUND_SWITCH_COLOR, 4, GM::VOLUME_SOUND_SWITCH_COLOR, 0.1f},
        {"FIREFLY_ADD", GM::SOUND_FIREFLY_ADD, 5, GM::VOLUME_SOUND_FIREFLY_ADD, 0.15f},
        {"COOKIE_ADD", GM::SOUND_COOKIE_ADD, 6, GM::VOLUME_SOUND_COOKIE_ADD, 0.5f},
        {"SNAIL_GO", GM::SOUND_SNAIL_GO, 7, GM::VOLUME_SOUND_SNAIL_GO, 0.04f},
        {"GATE", GM::SOUND_GATE, 8, GM::VOLUME_SOUND_GATE, 0.05f},
        {"FIREFLY_DROP", GM::SOUND_FIREFLY_DROP, 9, GM::VOLUME_SOUND_FIREFLY_DROP, 0.2f},
        {"RACCOON_SLIDING", GM::SOUND_RACCOON_SLIDING, 10, GM::VOLUME_SOUND_RACCOON_SLIDING, 0.2f},
        {"WOOD_BREAKS", GM::SOUND_WOOD_BREAKS, 11, GM::VOLUME_SOUND_WOOD_BREAKS, 0.1f},
        {"KEY_ADD", GM::SOUND_KEY_ADD, 12, GM::VOLUME_SOUND_KEY_ADD, 0.5f},
        {"RACCOON_DIE", GM::SOUND_RACCOON_DIE, 13, GM::VOLUME_SOUND_RACCOON_DIE, 0.3f},
        {"LEVEL_FINAL", GM::SOUND_LEVEL_FINAL, 14, GM::VOLUME_SOUND_LEVEL_FINAL, 0.2f},
        {"2COLORS_CUBE", GM::SOUND_2COLORS_CUBE, 15, GM::VOLUME_SOUND_2COLORS_CUBE, 0.1f},
        {"MECH_ROTATE_CUBE", GM::SOUND_MECH_ROTATE_CUBE, 16, GM::VOLUME_SOUND_MECH_ROTATE_CUBE, 0.4f},
        {"TELEPORT", GM::SOUND_TELEPORT, 17, GM::VOLUME_SOUND_TELEPORT, 0.2f},
        {"TRAP_DOOR", GM::SOUND_TRAP_DOOR, 18, GM::VOLUME_SOUND_TRAP_DOOR, 0.1f},
        {"CAM_TURN_LEFT", GM::SOUND_CAM_TURN_LEFT, 19, GM::VOLUME_SOUND_CAM_TURN, 0.08f},
        {"CAM_TURN_RIGHT", GM::SOUND_CAM_TURN_RIGHT, 20, GM::VOLUME_SOUND_CAM_TURN, 0.08f},
        {"STEP_WOOD1", GM::SOUND_STEP_WOOD1, 21, GM::VOLUME_SOUND_STEP_WOOD, 0.04f},
        {"STEP_WOOD2", GM::SOUND_STEP_WOOD2, 22, GM::VOLUME_SOUND_STEP_WOOD, 0.04f},
        {"STEP_WOOD3", GM::SOUND_STEP_WOOD3, 23, GM::VOLUME_SOUND_STEP_WOOD, 0.04f},
        {"STEP_SNOW1", GM::SOUND_STEP_SNOW1, 24, GM::VOLUME_SOUND_STEP_SNOW, 0.02f},
        {"STEP_SNOW2", GM::SOUND_STEP_SNOW2, 25, GM::VOLUME_SOUND_STEP_SNOW, 0.02f},
        {"STEP_SNOW3", GM::SOUND_STEP_SNOW3, 26, GM::VOLUME_SOUND_STEP_SNOW, 0.02f},
        {"STEP_SNOW4", GM::SOUND_STEP_SNOW4, 27, GM::VOLUME_SOUND_STEP_SNOW, 0.02f},
        {"STEP_SNOW5", GM::SOUND_STEP_SNOW5, 28, GM::VOLUME_SOUND_STEP_SNOW, 0.02f},
        {"STEP_SNOW6", GM::SOUND_STEP_SNOW6, 29, GM::VOLUME_SOUND_STEP_SNOW, 0.02f},
        {"STEP_WOOD4", GM::SOUND_STEP_WOOD4, 30, GM::VOLUME_SOUND_STEP_WOOD, 0.04f},
        {"STEP_WOOD5", GM::SOUND_STEP_WOOD5, 31, GM::VOLUME_SOUND_STEP_WOOD, 0.04f},
        {"STEP_WOOD6", GM::SOUND_STEP_WOOD6, 32, GM::VOLUME_SOUND_STEP_WOOD, 0.04f},
        {"STEP_STONE1", GM::SOUND_STEP_STONE1, 33, GM::VOLUME_SOUND_STEP_STONE, 0.02f},
        {"STEP_STONE2", GM::SOUND_STEP_STONE2, 34, GM::VOLUME_SOUND_STEP_STONE, 0.02f},
        {"STEP_STONE3", GM::SOUND_STEP_STONE3, 35, GM::VOLUME_SOUND_STEP_STONE, 0.02f},
        {"STEP_STONE4", GM::SOUND_STEP_STONE4, 36, GM::VOLUME_SOUND_STEP_STONE, 0.02f},
        {"STEP_STONE5", GM::SOUND_STEP_STONE5, 37, GM::VOLUME_SOUND_STEP_STONE, 0.02f},
        {"STEP_STONE6", GM::SOUND_STEP_STONE6, 38, GM::VOLUME_SOUND_STEP_STONE, 0.02f},
        {"STEP_METAL1", GM::SOUND_STEP_METAL1, 39, GM::VOLUME_SOUND_STEP_METAL, 0.02f},
        {"STEP_METAL2", GM::SOUND_STEP_METAL2, 40, GM::VOLUME_SOUND_STEP_METAL, 0.02f},
        {"STEP_METAL3", GM::SOUND_STEP_METAL3, 41, GM::VOLUME_SOUND_STEP_METAL, 0.02f},
        {"STEP_METAL4", GM::SOUND_STEP_METAL4, 42, GM::VOLUME_SOUND_STEP_METAL, 0.02f},
        {"STEP_METAL5", GM::SOUND_STEP_METAL5, 43, GM::VOLUME_SOUND_STEP_METAL, 0.02f},
        {"STEP_METAL6", GM::SOUND_STEP_METAL6, 44, GM::VOLUME_SOUND_STEP_METAL, 0.02f},
        {"ANGLER_SHOT", GM::SOUND_ANGLER_SHOT, 45, GM::VOLUME_SOUND_ANGLER_SHOT, 0.5f},
        {"ANGLER_MOVE", GM::SOUND_ANGLER_MOVE, 46, GM::VOLUME_SOUND_ANGLER_MOVE, 0.1f},
        {"SNAIL_FLYING", GM::SOUND_SNAIL_FLYING, 47, GM::VOLUME_SOUND_SNAIL_FLYING, 0.02f},
    };
    std::set<int32_t> numbers;
    for (const SoundRow& row : table) {
        EXPECT_EQ(row.constant, row.number) << row.name;
        // Exact comparison on purpose: callers pass the literal and expect it to equal the constant.
        EXPECT_EQ(row.volumeConstant, row.volume) << row.name;
        // A double holds any float exactly, so the trip there and back changes nothing, and a
        // volume passed through a double still equals its constant.
        EXPECT_EQ(row.volumeConstant, static_cast<float>(static_cast<double>(row.volume))) << row.name;
        numbers.insert(row.number);
    }
    // A set keeps one of each number, so a number used twice shrinks it: two rows numbered 24
    // would leave 47. The loop above has tied each constant to its row's number, so this also
    // shows that the constants are distinct.
    EXPECT_EQ(numbers.size(), 48u);  // 0 ... 47, each once

    // Music is numbered on its own, again from 0, so a number says which clip it is only together
    // with its kind: 0 is both MUSIC_MENU and SOUND_BUTTON_CLICK.
    const std::vector<std::pair<int32_t, int32_t>> music = {
        {GM::MUSIC_MENU, 0},    {GM::MUSIC_WORLD_1, 1}, {GM::MUSIC_WORLD_2, 2},
        {GM::MUSIC_WORLD_3, 3}, {GM::MUSIC_BOSS, 4},
    };
    for (const auto& [constant, number] : music)
        EXPECT_EQ(constant, number);
}

TEST(GameManagerSounds, StepTablesPerSurface) {
    struct Row {
        StepSurface surface;
        std::vector<int32_t> sounds;
        float volume;
    };
    // Six sounds for each surface, in this order. Wood jumps from 23 to 30, so its sounds cannot
    // be worked out as the first number plus an index, as those of the other three could.
    const std::vector<Row> table = {
        {StepSurface::Wood, {21, 22, 23, 30, 31, 32}, 0.04f},
        {StepSurface::Snow, {24, 25, 26, 27, 28, 29}, 0.02f},
        {StepSurface::Stone, {33, 34, 35, 36, 37, 38}, 0.02f},
        {StepSurface::Metal, {39, 40, 41, 42, 43, 44}, 0.02f},
    };
    for (const Row& row : table) {
        const auto sounds = StepSoundsFor(row.surface);
        EXPECT_EQ(std::vector<int32_t>(sounds.begin(), sounds.end()), row.sounds)
            << static_cast<int>(row.surface);
        EXPECT_EQ(StepVolumeFor(row.surface), row.volume) << static_cast<int>(row.surface);
    }
    // This surface has no step sounds. A caller that picks one by index has to test for an empty
    // result first, since there is no entry 0 to fall back on.
    EXPECT_TRUE(StepSoundsFor(StepSurface::Unchanged).empty());
    EXPECT_EQ(StepVolumeFor(StepSurface::Unchanged), 0.0f);
}

// --- Input control names: the platform's input configuration must use these ---

TEST(GameCanvasInputNames, MatchTheInputConfiguration) {
    // Holds pointers to the strings, so the members are read during the check and not copied into
    // the table. The two gamepad names differ from their members: GamepadB holds just B and
    // GamepadY just Y.
    const std::vector<std::pair<const std::string*, const char*>> table = {
        {&GameCanvas::Cancel, "Cancel"},
        {&GameCanvas::CancelJS, "CancelJS"},
        {&GameCanvas::GamepadB, "B"},
        {&GameCanvas::GamepadY, "Y"},
        {&GameCanvas::Vertical, "Vertical"},
        {&GameCanvas::VerticalJS, "VerticalJS"},
        {&GameCanvas::Horizontal, "Horizontal"},
        {&GameCanvas::ChangeLight, "ChangeLight"},
        {&GameCanvas::Hint, "Hint"},
        {&GameCanvas::Submit, "Submit"},
    };
    for (const auto& [member, name] : table)
        EXPECT_EQ(*member, name);
}

// --- Tags ---

struct TagRow {
    std::string_view tag;
    const char* text;
    bool walkable;
    bool ghost;
    // Unchanged does not mean that the tag cannot be walked on: ghost cells and the two switch
    // cells are walkable and still give it.
    StepSurface surface;
};

TEST(Tags, TextsAndGroundAnswersForEveryTag) {
    using S = StepSurface;
    // Tags have to match whole and exactly. Ground is the start of GroundSnow, so a lookup by
    // prefix could answer Stone where Snow is expected, and the rows at the end try a wrong case,
    // a missing letter and a trailing space. The surface does not follow from the name either:
    // SlidingCell steps as Snow and OilCell as Metal.
    const std::vector<TagRow> table = {
        {Tags::Player, "Player", false, false, S::Unchanged},
        {Tags::MainCamera, "MainCamera", false, false, S::Unchanged},
        {Tags::Room, "Room", false, false, S::Unchanged},
        {Tags::Ground, "Ground", true, false, S::Stone},
        {Tags::GroundSnow, "GroundSnow", true, false, S::Snow},
        {Tags::GroundMetal, "GroundMetal", true, false, S::Metal},
        {Tags::Woods, "Woods", true, false, S::Wood},
        {Tags::GhostCell, "GhostCell", true, true, S::Unchanged},
        {Tags::GhostCellSnow, "GhostCellSnow", true, true, S::Unchanged},
        {Tags::GhostCellMetal, "GhostCellMetal", true, true, S::Unchanged},
        {Tags::SlidingCell, "SlidingCell", true, false, S::Snow},
        {Tags::OilCell, "OilCell", true, false, S::Metal},
        {Tags::TeleportCell, "TeleportCell", true, false, S::Metal},
        {Tags::TravalatorCell, "TravalatorCell", true, false, S::Metal},
        {Tags::TravalatorSwitch, "TravalatorSwitch", true, false, S::Unchanged},
        {Tags::TwoSidedMirrorCell, "TwoSidedMirrorCell", true, false, S::Metal},
        {Tags::CellSwitch, "CellSwitch", true, false, S::Unchanged},
        {Tags::DeathBox, "DeathBox", false, false, S::Unchanged},
        {Tags::DialogTrigger, "DialogTrigger", false, false, S::Unchanged},
        {Tags::Orb, "Orb", false, false, S::Unchanged},
        {Tags::Cookie, "Cookie", false, false, S::Unchanged},
        {Tags::Key, "Key", false, false, S::Unchanged},
        {Tags::Scroll, "Scroll", false, false, S::Unchanged},
        {Tags::ExitGate, "ExitGate", false, false, S::Unchanged},
        {Tags::CastleGate, "CastleGate", false, false, S::Unchanged},
        {Tags::Enemy, "Enemy", false, false, S::Unchanged},
        {Tags::Fox, "Fox", false, false, S::Unchanged},
        {Tags::Angler, "Angler", false, false, S::Unchanged},
        // Not tags of ours: untagged objects, near misses in spelling and case.
        {"", "", false, false, S::Unchanged},
        {"Untagged", "Untagged", false, false, S::Unchanged},
        {"ground", "ground", false, false, S::Unchanged},
        {"GhostCel", "GhostCel", false, false, S::Unchanged},
        {"GroundSnow ", "GroundSnow ", false, false, S::Unchanged},
    };
    for (const TagRow& row : table) {
        // Scene objects hold their tag as a std::string; compare the way the game will.
        const std::string tag(row.text);
        EXPECT_EQ(row.tag, tag);
        EXPECT_EQ(IsWalkableTag(tag), row.walkable) << tag;
        EXPECT_EQ(IsGhostCellTag(tag), row.ghost) << tag;
        EXPECT_EQ(StepSurfaceForTag(tag), row.surface) << tag;
    }
}

}  // namespace
