#pragma once
// TrainingDisplay: the training panel (the tutorial cards) as the canvas uses
// it. The canvas makes the panel from its template the first time it is
// needed (GameCanvas::GetTraining) and finds this interface on it:
//
//   if (TrainingDisplay* training = canvas.Training()) training->SetTraining(0);
//
// SetTraining(num) opens the card that fits the place (1: the hub's first
// card; a level: its own card when the text table has one), pausing the game;
// TrainingOff() closes every card and the panel. Both do nothing by default;
// without a panel (no template yet) the canvas skips the calls and no card
// ever shows.

#include <cstdint>

class TrainingDisplay {
public:
    virtual ~TrainingDisplay() = default;
    virtual void SetTraining(int32_t /*num*/) {}
    virtual void TrainingOff() {}
};
