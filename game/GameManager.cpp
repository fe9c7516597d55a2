#include "game/GameManager.h"

#include <array>
#include <cstddef>

// GameManager has no functions; its members are all defined in the header.
// What lives here are the compile-time checks on the sound numbers, so that a
// careless edit of the table (a duplicated or skipped number) breaks the build
// instead of playing the wrong clip.

namespace {

constexpr int32_t kSoundCount = 48;  // 0 ... SOUND_SNAIL_FLYING

constexpr std::array<int32_t, kSoundCount> kAllSounds = {
    GameManager::SOUND_BUTTON_CLICK,   GameManager::SOUND_FOX_LAUGH,        GameManager::SOUND_DOOR_OPENS,
    GameManager::SOUND_DOOR_CLOSES,    GameManager::SOUND_SWITCH_COLOR,     GameManager::SOUND_FIREFLY_ADD,
    GameManager::SOUND_COOKIE_ADD,     GameManager::SOUND_SNAIL_GO,         GameManager::SOUND_GATE,
    GameManager::SOUND_FIREFLY_DROP,   GameManager::SOUND_RACCOON_SLIDING,  GameManager::SOUND_WOOD_BREAKS,
    GameManager::SOUND_KEY_ADD,        GameManager::SOUND_RACCOON_DIE,      GameManager::SOUND_LEVEL_FINAL,
    GameManager::SOUND_2COLORS_CUBE,   GameManager::SOUND_MECH_ROTATE_CUBE, GameManager::SOUND_TELEPORT,
    GameManager::SOUND_TRAP_DOOR,      GameManager::SOUND_CAM_TURN_LEFT,    GameManager::SOUND_CAM_TURN_RIGHT,
    GameManager::STEP_SOUNDS_WOOD[0],  GameManager::STEP_SOUNDS_WOOD[1],    GameManager::STEP_SOUNDS_WOOD[2],
    GameManager::STEP_SOUNDS_WOOD[3],  GameManager::STEP_SOUNDS_WOOD[4],    GameManager::STEP_SOUNDS_WOOD[5],
    GameManager::STEP_SOUNDS_SNOW[0],  GameManager::STEP_SOUNDS_SNOW[1],    GameManager::STEP_SOUNDS_SNOW[2],
    GameManager::STEP_SOUNDS_SNOW[3],  GameManager::STEP_SOUNDS_SNOW[4],    GameManager::STEP_SOUNDS_SNOW[5],
    GameManager::STEP_SOUNDS_STONE[0], GameManager::STEP_SOUNDS_STONE[1],   GameManager::STEP_SOUNDS_STONE[2],
    GameManager::STEP_SOUNDS_STONE[3], GameManager::STEP_SOUNDS_STONE[4],   GameManager::STEP_SOUNDS_STONE[5],
    GameManager::STEP_SOUNDS_METAL[0], GameManager::STEP_SOUNDS_METAL[1],   GameManager::STEP_SOUNDS_METAL[2],
    GameManager::STEP_SOUNDS_METAL[3], GameManager::STEP_SOUNDS_METAL[4],   GameManager::STEP_SOUNDS_METAL[5],
    GameManager::SOUND_ANGLER_SHOT,    GameManager::SOUND_ANGLER_MOVE,      GameManager::SOUND_SNAIL_FLYING,
};

// Every number 0 ... 47 is used by exactly one sound.
constexpr bool CoversEveryNumberOnce() {
    std::array<int32_t, kSoundCount> seen{};
    for (const int32_t number : kAllSounds) {
        if (number < 0 || number >= kSoundCount) return false;
        ++seen[static_cast<std::size_t>(number)];
    }
    for (const int32_t count : seen) {
        if (count != 1) return false;
    }
    return true;
}

static_assert(CoversEveryNumberOnce(), "each sound number 0..47 must belong to exactly one sound");

}  // namespace
