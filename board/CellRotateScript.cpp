/*
 * Draws a number from 0 to 3 and turns the cell that many quarters.
 */
#include "board/CellRotateScript.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

void CellRotateScript::Awake() {
    _quarter = ew::Random::Range(0, 4);
    if (_quarter != 0)
        transform().Rotate({0.0f, 1.0f, 0.0f}, 90.0f * static_cast<float>(_quarter), ew::Space::World);
}
