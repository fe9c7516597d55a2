#pragma once
// CharacterAnimator: a character's way to its animator state machine. It
// sets the named booleans and fires the named triggers of the animator (when
// there is one: a character without an animator only remembers them), and
// keeps how each was last set and how often each trigger fired, for the
// character's own tests and for code that asks.
//
//   _anim.Use(myAnimator);          // or null: remember only
//   _anim.SetBool("Go", true);  _anim.SetTrigger("angry");
//   if (_anim.Bool("Go")) ...;  _anim.TriggerCount("Laugh");

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"

namespace ew {
class Animator;
}

class CharacterAnimator {
public:
    void Use(ew::Animator* animator);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    bool Bool(std::string_view name) const;
    int TriggerCount(std::string_view name) const;
    // The animator in use, or null.
    ew::Animator* animator() const;

private:
    ew::Ref<ew::Animator> _animator;
    std::map<std::string, bool, std::less<>> _bools;
    std::map<std::string, int, std::less<>> _triggers;
};
