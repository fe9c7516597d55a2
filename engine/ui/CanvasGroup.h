#pragma once
// CanvasGroup: fades and switches a whole branch of the interface at once.
// Alpha multiplies the opacity of everything below (groups inside groups
// multiply); with Interactable false no widget below answers (it shows its
// disabled look); with BlocksRaycasts false nothing below catches the
// pointer, so touches go through to whatever lies behind (or to the board).
//
//   panel.AddComponent<ew::CanvasGroup>().alpha = 0.5f;   // or in a prefab:
//   component CanvasGroup
//       Alpha 0
//       BlocksRaycasts false
//
// Alpha is clamped to 0..1 where it is used (a non-finite alpha reads as 1).
// The setters stamp the change at once (see UiStamp); fields written
// directly are seen by changeStamp() when the UiSystem next looks.

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"

namespace ew {

class CanvasGroup final : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    CanvasGroup() { SkipFrameCalls(); }
    CanvasGroup(const CanvasGroup& other);
    float clampedAlpha() const;
    void SetAlpha(float value);
    void SetInteractable(bool value);
    void SetBlocksRaycasts(bool value);
    // The stamp of the last change of the three values above.
    std::uint64_t changeStamp();
    void DescribeFields(FieldTable& fields) override;

private:
    float seenAlpha_ = 1.0f;
    bool seenInteractable_ = true, seenBlocks_ = true;
    std::uint64_t stamp_ = 0;
};

}  // namespace ew
