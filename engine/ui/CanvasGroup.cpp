#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace ew {

CanvasGroup::CanvasGroup(const CanvasGroup& other)
    : Behaviour(other),
      alpha(other.alpha),
      interactable(other.interactable),
      blocksRaycasts(other.blocksRaycasts) {
    SkipFrameCalls();
}

float CanvasGroup::clampedAlpha() const {
    return std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
}

void CanvasGroup::DescribeFields(FieldTable& fields) {
    fields.Add("Alpha", alpha);
    fields.Add("Interactable", interactable);
    fields.Add("BlocksRaycasts", blocksRaycasts);
}

}  // namespace ew
