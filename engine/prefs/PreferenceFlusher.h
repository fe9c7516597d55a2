#pragma once
// PreferenceFlusher: writes the current preference store at the end of every
// frame in which something changed, so a crash loses at most one frame of
// settings or progress.
//
//   world.System<ew::PreferenceFlusher>();

#include "engine/core/EngineSystem.h"
#include "engine/prefs/Prefs.h"

namespace ew {

class PreferenceFlusher final : public EngineSystem {
public:
    explicit PreferenceFlusher(World& /*world*/) {}
    int Order() const override { return SystemOrder::Preferences; }
    void EndFrame(World& /*world*/) override { Prefs().FlushIfDirty(); }
    void Shutdown(World& /*world*/) override { Prefs().FlushIfDirty(); }
};

}  // namespace ew
