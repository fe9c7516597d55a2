#include "board/GateBarsEase.h"

#include <algorithm>
#include <cmath>

#include "board/GridScript.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {

// The gate's own pace: one MOVE_STEP per physics step.
float GateSpeed() {
    return GridScript::MOVE_STEP / ew::Time::fixedDeltaTime();
}

}  // namespace

void GateBarsEase::DescribeFields(ew::FieldTable& f) {
    f.Add("Bars", Bars);
}

void GateBarsEase::Start() {
    _gate = gameObject().GetComponent<GridScript>();
    if (ew::Transform* bars = Bars.get()) _barsBase = bars->localPosition();
}

float GateBarsEase::Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float GateBarsEase::StopHeight(const GridScript& gate, float height, int direction) {
    // The same loops as the gate's routines: a last step may pass the rest
    // height by less than a step, and the bars must end where the gate does.
    float h = height;
    if (direction > 0) {
        const float top = gate.Enter ? GridScript::ENTER_OPEN_Y : GridScript::FLOOR_CLOSED_Y;
        while (h < top)
            h = h + GridScript::MOVE_STEP;
    } else {
        const float bottom = gate.Enter ? GridScript::ENTER_CLOSED_Y : GridScript::FLOOR_OPEN_Y;
        while (h > bottom)
            h = h - GridScript::MOVE_STEP;
    }
    return h;
}

void GateBarsEase::Plan(float from, float to) {
    _from = _shown;
    _to = to;
    _t = 0.0f;
    // About as long as the gate takes, so both arrive together.
    const float travel = std::max(std::fabs(to - from), std::fabs(to - _shown));
    _duration = std::max(travel / GateSpeed(), MIN_GLIDE);
    _gliding = true;
}

void GateBarsEase::LateUpdate() {
    const GridScript* gate = _gate.get();
    ew::Transform* bars = Bars.get();
    if (!gate || !bars) return;
    const float height = gate->height();
    if (!_started) {
        _started = true;
        _shown = _lastGate = height;
        return;
    }
    if (height != _lastGate) {
        const int direction = height > _lastGate ? 1 : -1;
        if (!_gliding || direction != _direction) {
            _direction = direction;
            Plan(_lastGate, StopHeight(*gate, _lastGate, direction));
        }
        _lastGate = height;
    } else if (!_gliding && _shown != height) {
        // The gate stopped somewhere the glide did not foresee: settle on it.
        _direction = 0;
        Plan(_shown, height);
    }
    if (_gliding) {
        _t += ew::Time::deltaTime();
        _shown = _from + (_to - _from) * Ease(_t / _duration);
        if (_t >= _duration) {
            _gliding = false;
            _shown = _to;
        }
        // Once the gate stands where the glide ends, the bars sit exactly on it.
        if (!_gliding && _to == height) _shown = height;
    }
    PlaceBars(height);
}

void GateBarsEase::PlaceBars(float gateHeight) {
    ew::Transform* bars = Bars.get();
    const float scale = transform().localScale().y;
    const float offset = scale != 0.0f ? (_shown - gateHeight) / scale : 0.0f;
    if (offset == _placedOffset) return;
    _placedOffset = offset;
    ew::Vector3 p = _barsBase;
    p.y += offset;
    bars->SetLocalPosition(p);
}
