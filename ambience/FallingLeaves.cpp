#include "ambience/FallingLeaves.h"

#include <algorithm>
#include <cmath>

#include "engine/core/AmbientMotion.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
// A leaf tips this far about its long and its short side as it swings.
constexpr float kTip = 35.0f;
constexpr float kRoll = 25.0f;

// At least `least`; a value that is not a number counts as `least` too.
float AtLeast(float value, float least) {
    return value >= least ? value : least;
}

}  // namespace

void FallingLeaves::DescribeFields(ew::FieldTable& f) {
    f.Add("Area", Area);
    f.Add("FallSpeed", FallSpeed);
    f.Add("Sway", Sway);
    f.Add("SwayTime", SwayTime);
    f.Add("Spin", Spin);
}

ew::Vector3 FallingLeaves::HalfBox() const {
    return {AtLeast(Area.x, 0.1f), AtLeast(Area.y, 0.1f), AtLeast(Area.z, 0.1f)};
}

void FallingLeaves::Start() {
    const int count = transform().childCount();
    if (count == 0) {
        ew::Log::Warning("FallingLeaves '", gameObject().Name(), "': no leaves (children) to let fall");
        return;
    }
    leaves_.resize(static_cast<std::size_t>(count));
    // At the start the air is already full of leaves, at every height.
    for (Leaf& leaf : leaves_)
        Scatter(leaf, true);
    ew::AmbientMotion::Scope ambient;
    for (int i = 0; i < count; ++i)
        Place(*transform().GetChild(i), leaves_[static_cast<std::size_t>(i)]);
}

void FallingLeaves::Scatter(Leaf& leaf, bool anyHeight) {
    ew::RandomStream& random = random_.Of(*this);
    const ew::Vector3 box = HalfBox();
    leaf.x = random.Range(-box.x, box.x);
    leaf.z = random.Range(-box.z, box.z);
    leaf.y = anyHeight ? random.Range(-box.y, box.y) : box.y;
    leaf.phase = random.Range(0.0f, kTwoPi);
    leaf.speed = random.Range(SLOWEST, FASTEST);
    leaf.spin = random.Range(0, 2) == 0 ? -1.0f : 1.0f;
    leaf.yaw = random.Range(0.0f, 360.0f);
}

void FallingLeaves::FixedUpdate() {
    if (leaves_.empty()) return;
    const float dt = ew::Time::fixedDeltaTime();
    time_ += dt;
    const ew::Vector3 box = HalfBox();
    const float fall = AtLeast(FallSpeed, 0.01f) * dt;
    ew::AmbientMotion::Scope ambient;
    const int count = std::min(transform().childCount(), static_cast<int>(leaves_.size()));
    for (int i = 0; i < count; ++i) {
        Leaf& leaf = leaves_[static_cast<std::size_t>(i)];
        leaf.y -= fall * leaf.speed;
        if (leaf.y < -box.y) {
            Scatter(leaf, false);
            ++returns_;
        }
        Place(*transform().GetChild(i), leaf);
    }
}

void FallingLeaves::Place(ew::Transform& leaf, const Leaf& state) const {
    // The swing: side to side along x, half as far along z at twice the
    // rate (a lazy figure of eight), the leaf tipping with it.
    const float swing = state.phase + kTwoPi * time_ / AtLeast(SwayTime, 0.1f);
    const float sway = std::max(0.0f, Sway);
    leaf.SetLocalPosition(
        {state.x + sway * std::sin(swing), state.y, state.z + 0.5f * sway * std::sin(2.0f * swing)});
    leaf.SetLocalEulerAngles({kTip * std::sin(swing),
                              std::fmod(state.yaw + state.spin * Spin * time_, 360.0f),
                              kRoll * std::cos(swing)});
}
