#pragma once
// TrainingObject: one card of the training panel. The first-game card of the
// hub carries its own fixed texts; the level card shows the text of the key
// it is opened with ("TRAINING_1_3") on its localised text and the picture
// of the same name from the interface atlas ("training-1-3"), which shows
// the level's new idea.
//
//   card.SetTraining(0, "TRAINING_1_3");   // opened by TrainingPanel
//   card.DisableTraining();                // closed
//
// Base, Keyboard and Gamepad are optional parts that are hidden whenever
// the card opens. When it opens, its return button becomes the selection,
// so Enter or the pad's A closes it as a tap does.
//
// Bad input: missing parts are skipped; a key with no picture hides the
// picture (the text stays; the missing file is logged once per key); an
// empty key leaves the text as laid out.

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

#include <memory>
#include <set>

namespace ew {
class GameObject;
class RawImage;
class Texture;
}  // namespace ew
class Localize;

class TrainingObject : public ew::Behaviour {
public:
    ew::Ref<ew::GameObject> Base;
    ew::Ref<ew::GameObject> Keyboard;
    ew::Ref<ew::GameObject> Gamepad;
    ew::Ref<Localize> localize;
    // The card's picture: <PictureFolder><PicturePrefix><world>-<level>.png.
    ew::Ref<ew::RawImage> Picture;
    std::string PictureFolder = "ui/training/";
    std::string PicturePrefix = "training-";
    // The button that closes the card (selected when it opens).
    ew::Ref<ew::GameObject> ReturnButton;

    void DescribeFields(ew::FieldTable& fields) override;

    void SetTraining(int32_t num, const std::string& key);
    void DisableTraining();

    // The picture's asset path for a text key: "TRAINING_2_11" ->
    // "ui/training/training-2-11.png".
    std::string PictureFor(const std::string& key) const;

    int32_t trainingNum() const { return _trainingNum; }

private:
    void HideParts();
    void ShowPicture(const std::string& key);

    int32_t _trainingNum = 0;
    bool _nextTraining = false;
    int32_t _trainingCheck = 0;
    std::string _pictureShown;
    std::set<std::string> _missingPictures;
};
