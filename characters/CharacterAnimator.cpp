/*
 * Records each boolean and trigger by name before passing it to the animator, so the queries are
 * answered from the record and work without an animator.
 */
#include "characters/CharacterAnimator.h"

#include "engine/anim/Animator.h"

void CharacterAnimator::Use(ew::Animator* animator) {
    // Values remembered so far are not sent to the new animator.
    _animator = ew::Ref<ew::Animator>(animator);
}

void CharacterAnimator::SetBool(std::string_view name, bool value) {
    auto it = _bools.find(name);
    // Looking up by view first means a std::string is built only for a new name.
    if (it == _bools.end()) it = _bools.emplace(std::string(name), value).first;
    it->second = value;
    if (_animator) _animator->SetBool(name, value);
}

void CharacterAnimator::SetTrigger(std::string_view name) {
    auto it = _triggers.find(name);
    if (it == _triggers.end()) it = _triggers.emplace(std::string(name), 0).first;
    ++it->second;
    if (_animator) _animator->SetTrigger(name);
}

bool CharacterAnimator::Bool(std::string_view name) const {
    auto it = _bools.find(name);
    return it != _bools.end() && it->second;
}

int CharacterAnimator::TriggerCount(std::string_view name) const {
    auto it = _triggers.find(name);
    return it == _triggers.end() ? 0 : it->second;
}

ew::Animator* CharacterAnimator::animator() const {
    return _animator.get();
}
