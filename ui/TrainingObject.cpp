/*
 * Opens and closes one tutorial card. SetTraining hides the optional parts, puts the key's text
 * and picture in place, then activates the card and selects its return button; DisableTraining
 * hides it again. One key drives both text and picture: PictureFor turns it into a file path, and
 * ShowPicture loads that file unless it is the one last loaded.
 */
#include "ui/TrainingObject.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RawImage.h"
#include "localization/Localize.h"

void TrainingObject::DescribeFields(ew::FieldTable& fields) {
    fields.Add("Base", Base);
    fields.Add("Keyboard", Keyboard);
    fields.Add("Gamepad", Gamepad);
    fields.Add("localize", localize);
    fields.Add("Picture", Picture);
    fields.Add("PictureFolder", PictureFolder);
    fields.Add("PicturePrefix", PicturePrefix);
    fields.Add("ReturnButton", ReturnButton);
}

std::string TrainingObject::PictureFor(const std::string& key) const {
    // The key without its "TRAINING_" head, in the atlas's lower-case,
    // dash-separated way.
    const std::string head = "TRAINING_";
    // Searching backwards from position 0 can match only at the start, so a key without the head
    // is kept whole: with the default folder and prefix, "HUB_A" gives
    // "ui/training/training-hub-a.png".
    std::string rest = key.rfind(head, 0) == 0 ? key.substr(head.size()) : key;
    // The cast matters because tolower is undefined for negative char values other than EOF.
    for (char& c : rest)
        c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return PictureFolder + PicturePrefix + rest + ".png";
}

void TrainingObject::HideParts() {
    for (ew::GameObject* part : {Base.get(), Keyboard.get(), Gamepad.get()})
        if (part) part->SetActive(false);
}

void TrainingObject::ShowPicture(const std::string& key) {
    ew::RawImage* picture = Picture.get();
    if (!picture) return;
    const std::string path = PictureFor(key);
    // A failed load leaves _pictureShown empty, so the next opening tries the file again, while
    // the set holds the warning to one per path.
    if (path != _pictureShown) {
        // Only the card's own picture stays in memory.
        std::string error;
        picture->texture = ew::Texture::LoadPng(path, error);
        _pictureShown = picture->texture ? path : std::string();
        if (!picture->texture && _missingPictures.insert(path).second)
            ew::Log::Warning("training card '", key, "' has no picture: ", error);
    }
    picture->gameObject().SetActive(picture->texture != nullptr);
}

void TrainingObject::SetTraining(int32_t num, const std::string& key) {
    HideParts();
    // With an empty key the picture, like the text, stays as it was.
    if (!key.empty()) {
        if (Localize* text = localize.get()) text->SetLocalizationKey(key);
        ShowPicture(key);
    }
    _nextTraining = false;
    _trainingNum = num;
    _trainingCheck = 0;
    gameObject().SetActive(true);
    if (ew::EventSystem* events = ew::EventSystem::current()) {
        if (ew::GameObject* button = ReturnButton.get()) events->SetSelectedGameObject(button);
    }
}

void TrainingObject::DisableTraining() {
    HideParts();
    gameObject().SetActive(false);
}
