#pragma once
// HintScript: the level display's key-hint panel (ui/KeyHint.prefab): the
// desktop's keys, with the raccoon's head peeking over its top edge. Each
// time the display opens the panel shows; after ten seconds it slides down
// out of sight, the head sinking behind it. The hint key (H, a pad's X: the
// "Hint" button with its axis above 0) or a pad's Y toggles it at any time,
// also in the middle of a slide, which then turns back from where it was.
//
//   panel positions (local y): shown 20, hidden -140; the head: 165.8 / 195
//   one slide lasts HintTime = 0.4 s, one step per physics step
//
// Where the game is played by touch (Input::PlaysByTouch) it stays hidden.
//
// Bad input: without a head only the panel slides; positions keep the x
// each part had when the panel was made.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace ew {
class GameObject;
class RectTransform;
}  // namespace ew

class HintScript : public ew::Behaviour {
public:
    ew::Ref<ew::GameObject> Head;
    float HintTime = 0.4f;
    float currTime = 0.0f;
    static constexpr float kShowSeconds = 10.0f;

    void DescribeFields(ew::FieldTable& fields) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    bool hintShowed() const { return _hintShowed; }
    bool sliding() const { return _sliding; }
    // The panel's and the head's local heights now.
    float PanelY() const;
    float HeadY() const;

private:
    ew::Routine HideLater();
    ew::Routine Slide(bool show);
    void Place(float t, bool show);
    void StartSlide(bool show);
    ew::RectTransform* PanelRect() const;
    ew::RectTransform* HeadRect() const;

    ew::Vector2 HintVisibleCoord, HintInvisibleCoord, HeadVisibleCoord, HeadInvisibleCoord;
    bool _hintShowed = false;
    bool _sliding = false;
    ew::RoutineHandle _routine;
};
