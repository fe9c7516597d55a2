#pragma once
// SnailWithCookie: a harmless snail with a cookie on its shell. The raccoon
// touching it takes the cookie, once: the snail's triggers switch off, the
// cookie sound plays, the cookie counts (and may open the exit grid, as a
// cookie on the board does), the cookie disappears and the snail's animations
// get "Stop".
//
//   place CookieSnail @cookieSnail 3 0.5 2
//
// Scene values: _cookie (the cookie it carries), _animators. Missing ones are
// skipped.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace ew {
class Animator;
class GameObject;
}  // namespace ew

class SnailWithCookie : public ew::Behaviour {
public:
    ew::Ref<ew::GameObject> _cookie;
    std::vector<ew::Ref<ew::Animator>> _animators;

    SnailWithCookie() { SkipFrameCalls(); }
    void DescribeFields(ew::FieldTable& fields) override;
    void OnTriggerEnter(ew::Collider& other) override;

    bool given() const { return _given; }

private:
    bool _given = false;
};
