#pragma once
// DissolveLook: fades a character in and out of sight, as the fox does in a
// teleport and the chasing snails do when they come and go. Set(amount)
// writes the dissolve amount, "_Dissitive" (the game's name for it) and
// "_Dissolve" (what the engine's dissolve shader reads), on every material of
// the renderers: 0 shows the character whole, 1 not at all. While the amount
// is above 0 the materials draw with the dissolve shader; at 0 they get
// their own shaders back, so a character that is not fading looks as its
// model made it.
//
//   _look.Use(renderers, gameObject());   // none given: every mesh below the object
//   _look.Set(1.0f);  ...  _look.Set(0.0f);
//
// Renderers that are gone are skipped.

#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace ew {
class GameObject;
class Renderer;
}  // namespace ew

class DissolveLook {
public:
    void Use(const std::vector<ew::Ref<ew::Renderer>>& renderers, ew::GameObject& owner);
    void Set(float amount);
    float amount() const { return _amount; }

private:
    void Swap(bool dissolving);

    std::vector<ew::Ref<ew::Renderer>> _renderers;
    std::vector<std::vector<std::string>> _shaders;  // per renderer, per material
    bool _dissolving = false;
    float _amount = 0.0f;
};
