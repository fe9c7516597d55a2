#pragma once
// The process-wide preference store that game code reads and writes.
//
// Use: at start-up the application makes a PreferenceStore and installs it with
// ew::SetPrefs(&store); game code then calls ew::Prefs().GetInt("Map1_1").
//
// Bad input: with no store installed (early start-up, tests, tools) Prefs()
// returns a memory-only store, so nothing crashes but nothing is kept either;
// values set there are not carried into a store installed later.
// SetPrefs(nullptr) goes back to that store, and a store that is destroyed
// while installed uninstalls itself.

#include "engine/prefs/PreferenceStore.h"

namespace ew {

PreferenceStore& Prefs() noexcept;
// Does not take ownership; `store` must outlive its installation.
void SetPrefs(PreferenceStore* store) noexcept;

}  // namespace ew
