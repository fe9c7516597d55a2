#pragma once
// CookieScript: a collectible floating over its cell, bobbing up and down and
// spinning slowly: a cookie, the level's key or its archive page (a scroll).
// The object's tag ("Cookie", "Key" or "Scroll") says which; the object
// carries a trigger box that the hero walks into.
//
//   place Cookie 2 0.9 1
//   place Key 4 0.9 -1
//   place Scroll 0 0.9 3
//
// At creation a key or page that the progress record already holds for this
// level (CollectibleTable gives the slot) is hidden for good (`destroy`):
// the player collected it in an earlier, finished attempt. Everything else
// takes a random start height within 0.1 of where the scene put it, a random
// heading and its own tilt (cookie -30, key 40, page -100 degrees of pitch),
// then rises and falls by about 0.1 and turns 2 degrees every physics step.
//
// Picking up: a cookie plays its sound and, when the hero's controller
// touched it, counts through UpdateCookies(); a key or page plays its sound
// and sets GameManager::KeyLevelTaked / ArchiveLevelTaked, which the finish
// cell records. Then the object is destroyed. The hero's several boxes enter
// one after another; only the first picks the collectible up.
//
// Bad input: an object with another tag bobs and spins like a cookie but
// picks up nothing (warning in the log); colliders that are not the hero's
// are ignored.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

class CookieScript : public ew::Behaviour {
public:
    enum class Kind : int32_t { Cookie, Key, Scroll, Other };

    // The divisor of the bobbing blend (seconds), and half the bobbing range.
    static constexpr float Time = 10.5f;
    static constexpr float delta = 0.1f;
    // Overshoot past each end of the range, so that a phase surely ends.
    static constexpr float OVERSHOOT = 0.01f;
    // Degrees turned about the world's vertical axis every physics step.
    static constexpr float SPIN_STEP = 2.0f;
    // Pitch of each kind, in degrees.
    static constexpr float COOKIE_PITCH = -30.0f;
    static constexpr float KEY_PITCH = 40.0f;
    static constexpr float SCROLL_PITCH = -100.0f;

    // The bobbing range of the local height, set at creation.
    float minY = 0.0f;
    float maxY = 0.0f;
    // Hidden at creation because it was collected before.
    bool destroy = false;

    void DescribeFields(ew::FieldTable& fields) override;
    void Start() override;
    void OnTriggerEnter(ew::Collider& other) override;

    Kind kind() const;
    bool taken() const { return _taken; }
    bool rising() const { return _rising; }

    // One cookie more: counts it, shows the level display's counter and opens
    // the exit grid once the level's cookies are all taken.
    static void UpdateCookies();

private:
    ew::Routine Bobbing();
    ew::Routine Spinning();
    void SetHeight(float y);
    float height() const;

    bool _taken = false;
    bool _rising = true;
};
