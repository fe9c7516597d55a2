/*
 * Holds a walkway's direction as two signed coordinates, turns the cube to match them once in
 * Awake, and later flips the direction without turning the cube.
 */
#include "board/TravalatorCube.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

void TravalatorCube::DescribeFields(ew::FieldTable& f) {
    f.Add("_walkingCoordX", _walkingCoordX);
    f.Add("_walkingCoordZ", _walkingCoordZ);
    f.Add("_myAnimators", _myAnimators);
}

void TravalatorCube::Awake() {
    const std::string& name = gameObject().Name();
    if (_walkingCoordX != 0 && _walkingCoordZ != 0) {
        ew::Log::Error("Травалатор ", name, ", обе координаты имею не нулевое значение");
    }
    if (_walkingCoordX == 0 && _walkingCoordZ == 0) {
        ew::Log::Error("Травалатор ", name, ", обе координаты имею нулевое значение");
    }
    float heading = 0.0f;
    // x is tested before z, so (1, -1) gives 90°. The errors above only log and do not stop this
    // choice.
    if (_walkingCoordX < 0) {
        heading = 270.0f;
    } else if (_walkingCoordX > 0) {
        heading = 90.0f;
    } else if (_walkingCoordZ < 0) {
        heading = 180.0f;
    } else if (_walkingCoordZ > 0) {
        heading = 0.0f;
    } else {
        return;
    }
    // Only the y angle is replaced; any tilt set in the scene stays.
    ew::Vector3 e = transform().localEulerAngles();
    e.y = heading;
    transform().SetLocalEulerAngles(e);
}

void TravalatorCube::Revert() {
    // A 0 stays 0, so the axis is kept and a second call restores the first direction.
    _walkingCoordX = -_walkingCoordX;
    _walkingCoordZ = -_walkingCoordZ;
    for (const ew::Ref<ew::Animator>& belt : _myAnimators) {
        if (belt) belt->SetTrigger("Revert");
    }
}
