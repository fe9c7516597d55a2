#pragma once
// InputSystem: opens each frame by applying the input that arrived since the
// last one (Input::BeginFrame), so every reader in the frame sees the same state.
//
//   world.System<ew::InputSystem>();

#include "engine/core/EngineSystem.h"
#include "engine/input/Input.h"

namespace ew {

class InputSystem final : public EngineSystem {
public:
    explicit InputSystem(World& /*world*/) {}
    int Order() const override { return SystemOrder::Input; }
    void BeginFrame(World& /*world*/) override { Input::BeginFrame(); }
};

}  // namespace ew
