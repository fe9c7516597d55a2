/*
 * Holds opacity and input switches for a group and gives their state a change stamp. changeStamp
 * compares the values with those last seen and takes a new stamp only on a difference, so writes
 * that bypass the setters are noticed at its next call.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/ui/UiStamp.h"

namespace ew {

CanvasGroup::CanvasGroup(const CanvasGroup& other)
    : Behaviour(other),
      alpha(other.alpha),
      interactable(other.interactable),
      blocksRaycasts(other.blocksRaycasts) {
    SkipFrameCalls();
}

float CanvasGroup::clampedAlpha() const {
    // A non-finite alpha counts as fully opaque.
    return std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
}

void CanvasGroup::SetAlpha(float value) {
    alpha = value;
    // Called for its side effect: the new value is recorded and stamped at once.
    changeStamp();
}

void CanvasGroup::SetInteractable(bool value) {
    interactable = value;
    changeStamp();
}

void CanvasGroup::SetBlocksRaycasts(bool value) {
    blocksRaycasts = value;
    changeStamp();
}

std::uint64_t CanvasGroup::changeStamp() {
    // Alpha compared as bytes: a value that is not a number reads as unchanged.
    if (stamp_ == 0 || std::memcmp(&alpha, &seenAlpha_, sizeof alpha) != 0 ||
        interactable != seenInteractable_ || blocksRaycasts != seenBlocks_) {
        seenAlpha_ = alpha;
        seenInteractable_ = interactable;
        seenBlocks_ = blocksRaycasts;
        stamp_ = UiStamp::Next();
    }
    return stamp_;
}

void CanvasGroup::DescribeFields(FieldTable& fields) {
    fields.Add("Alpha", alpha);
    fields.Add("Interactable", interactable);
    fields.Add("BlocksRaycasts", blocksRaycasts);
}

}  // namespace ew
