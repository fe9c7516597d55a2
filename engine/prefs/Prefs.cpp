/*
 * Keeps an unowned pointer to the installed store, and falls back to a function-local static store
 * built on first use.
 */
#include "engine/prefs/Prefs.h"

namespace ew {

namespace {

PreferenceStore* installed = nullptr;

PreferenceStore& MemoryOnlyStore() noexcept {
    static PreferenceStore store;
    return store;
}

}  // namespace

PreferenceStore& Prefs() noexcept {
    return installed != nullptr ? *installed : MemoryOnlyStore();
}

void SetPrefs(PreferenceStore* store) noexcept {
    installed = store;
}

}  // namespace ew
