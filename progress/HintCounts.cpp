/*
 * Keeps a hint counter per level directly in the preference store, with no copy in memory: Add
 * reads through Get and writes back one more, and Clear deletes the same entries that Key names.
 */
#include "progress/HintCounts.h"

#include <limits>

#include "engine/prefs/Prefs.h"

namespace {

bool InRange(int world, int levelIndex) {
    return world >= 1 && world <= HintCounts::kWorlds && levelIndex >= 0 && levelIndex < HintCounts::kLevels;
}

}  // namespace

std::string HintCounts::Key(int world, int levelIndex) {
    return "Map" + std::to_string(world) + "Hints_" + std::to_string(levelIndex);
}

int32_t HintCounts::Get(int world, int levelIndex) {
    if (!InRange(world, levelIndex)) return 0;
    const int32_t stored = ew::Prefs().GetInt(Key(world, levelIndex), 0);
    return stored < 0 ? 0 : stored;
}

void HintCounts::Add(int world, int levelIndex) {
    if (!InRange(world, levelIndex)) return;
    const int32_t now = Get(world, levelIndex);
    // At 2147483647 the count stays put, since adding one would overflow a signed integer.
    if (now < std::numeric_limits<int32_t>::max()) ew::Prefs().SetInt(Key(world, levelIndex), now + 1);
}

void HintCounts::Clear() {
    for (int w = 1; w <= kWorlds; ++w)
        for (int l = 0; l < kLevels; ++l)
            ew::Prefs().DeleteKey(Key(w, l));
}
