/*
 * Shows the found pictures of the archive one page at a time and fades in a newly found one.
 * SetArchive is the centre: it picks the page, sets each picture's alpha from the saved flags and
 * writes the count into the title, and the page buttons and Close all go through it. SetImage
 * works on the page chosen last, so SetArchive has to come before it. The fade runs as a single
 * routine held in _routine, which Close stops before it redraws the page.
 */
#include "ui/GalleryScript.h"

#include <algorithm>
#include <string>

#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UiImage.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "localization/Localize.h"
#include "progress/SaveLoadScript.h"

namespace {

std::span<const bool> PageArchives(int page) {
    // Pages count from 0 here and from 1 in the saved data: page 0 reads Archives(1).
    return SaveLoadScript::Nodes.Archives(page + 1);
}

void PlayClick() {
    if (GameCanvas* canvas = GameManager::CanvasGame.get())
        canvas->PlaySound(GameManager::SOUND_BUTTON_CLICK, GameManager::VOLUME_SOUND_BUTTON_CLICK, false,
                          false);
}

}  // namespace

void GalleryScript::DescribeFields(ew::FieldTable& f) {
    f.Add("ArchiveName", ArchiveName);
    f.Add("Buttons", Buttons);
    f.Add("Archives", Archives);
    f.Add("ArchiveImages0", ArchiveImages0);
    f.Add("ArchiveImages1", ArchiveImages1);
    f.Add("ArchiveImages2", ArchiveImages2);
    f.Add("ArchiveImages3", ArchiveImages3);
    f.Add("CloseButton", CloseButton);
    f.Add("NextButton", NextButton);
}

void GalleryScript::Awake() {
    // The pictures have their own atlas, loaded when the gallery is first made.
    ew::SpriteLibrary& sprites = ew::SpriteLibrary::Shared();
    // One picture stands for the whole atlas, so a gallery made again does not load it twice.
    if (!sprites.Find("archive-0-0")) sprites.LoadAtlas(PictureAtlas);
}

void GalleryScript::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    t.Add("NextArchiveButton", [this] { NextArchiveButton(); });
    t.Add("PreviousArchiveButton", [this] { PreviousArchiveButton(); });
    t.Add("Close", [this] { Close(); });
}

const std::vector<ew::Ref<ew::UiImage>>& GalleryScript::Images(int page) const {
    const std::vector<ew::Ref<ew::UiImage>>* const pages[] = {&ArchiveImages0, &ArchiveImages1,
                                                              &ArchiveImages2, &ArchiveImages3};
    // The clamp keeps the index inside the list for any page number. The result refers to the
    // member itself, not to a copy.
    return *pages[std::clamp(page, 0, MAX_ARCHIVE_NUM - 1)];
}

void GalleryScript::SetArchive(int archiveNum, bool buttonsActive) {
    if (archiveNum < 0 || archiveNum >= MAX_ARCHIVE_NUM) {
        ew::Log::Error("GalleryScript: no gallery page ", archiveNum, "; showing the first");
        // A wrong page number is replaced and not refused, so the gallery still opens on something
        // valid.
        archiveNum = 0;
    }
    _archiveNum = archiveNum;
    for (const ew::Ref<ew::GameObject>& button : Buttons)
        if (ew::GameObject* b = button.get()) b->SetActive(buttonsActive);
    for (std::size_t i = 0; i < Archives.size(); ++i)
        if (ew::GameObject* page = Archives[i].get()) page->SetActive(static_cast<int>(i) == _archiveNum);

    const std::span<const bool> found = PageArchives(_archiveNum);
    const std::vector<ew::Ref<ew::UiImage>>& images = Images(_archiveNum);
    _found = 0;
    for (std::size_t i = 0; i < images.size(); ++i) {
        ew::UiImage* image = images[i].get();
        // The scene may hold more pictures than there are saved flags; those past the end count as
        // not found.
        const bool shown = i < found.size() && found[i];
        // Counted before the image is checked, so a picture missing from the scene does not lower
        // the player's number.
        if (shown) ++_found;
        // A picture not found is made transparent, its object left alone, so FadeIn can bring it
        // up by raising the alpha.
        if (image)
            image->color = shown ? ew::Color(1.0f, 1.0f, 1.0f, 1.0f) : ew::Color(1.0f, 1.0f, 1.0f, 0.0f);
    }
    if (Localize* title = ArchiveName.get()) {
        // With 3 pictures found on a page of 8 the title ends in " - 3/8". The total is the number
        // of images in the scene's list, not of saved flags.
        title->postfix = " - " + std::to_string(_found) + "/" + std::to_string(images.size());
        title->SetLocalizationKey("ARCHIVE_" + std::to_string(_archiveNum));
        title->SetText();
    }
}

void GalleryScript::NextArchiveButton() {
    PlayClick();
    // The remainder leads from the last page back to page 0.
    SetArchive((_archiveNum + 1) % MAX_ARCHIVE_NUM, true);
}

void GalleryScript::PreviousArchiveButton() {
    PlayClick();
    // MAX_ARCHIVE_NUM is added first because -1 % n is -1 in C++; this way page 0 steps back to
    // the last page.
    SetArchive((_archiveNum + MAX_ARCHIVE_NUM - 1) % MAX_ARCHIVE_NUM, true);
}

void GalleryScript::SetImage(int num) {
    const std::vector<ew::Ref<ew::UiImage>>& images = Images(_archiveNum);
    // The number is checked against the page on show, and an unset reference is refused too, since
    // the image is used below without another check.
    if (num < 0 || num >= static_cast<int>(images.size()) || !images[static_cast<std::size_t>(num)]) {
        ew::Log::Error("GalleryScript: page ", _archiveNum, " has no picture ", num);
        return;
    }
    ew::UiImage* image = images[static_cast<std::size_t>(num)].get();
    // Made transparent before the panel is switched on, so the picture does not flash up whole;
    // SetArchive may already have drawn it as found.
    image->color.a = 0.0f;
    gameObject().SetActive(true);
    // _routine can hold only one fade, so the earlier one is stopped before its handle is
    // overwritten.
    if (_routine && IsRunning(_routine)) StopRoutine(_routine);
    _routine = StartRoutine(FadeIn(image));
    if (ew::EventSystem* events = ew::EventSystem::current())
        events->SetSelectedGameObject(CloseButton.get());
}

// The reference is asked again after each wait, so an image that goes away during the fade is
// skipped while the timer runs out.
ew::Routine GalleryScript::FadeIn(ew::Ref<ew::UiImage> image) {
    float timer = 0.0f;
    while (timer < 1.0f) {
        timer += ew::Time::deltaTime();
        // The last step usually passes 1 second, for example 0.99 + 0.02, and the cap keeps the
        // alpha at 1.
        if (ew::UiImage* i = image.get()) i->color.a = std::min(timer, 1.0f);
        co_await ew::WaitFixed{};
    }
    _routine = {};
}

void GalleryScript::Update() {
    if (ew::Input::GetButtonDown(GameCanvas::Cancel) || ew::Input::GetButtonDown(GameCanvas::CancelJS) ||
        ew::Input::GetButtonDown(GameCanvas::GamepadB))
        Close();
}

void GalleryScript::Close() {
    PlayClick();
    // Stopped before SetArchive resets the alphas; a fade left running could write a partial value
    // over them.
    if (_routine && IsRunning(_routine)) StopRoutine(_routine);
    _routine = {};
    // A picture that was fading in is found: it shows whole next time.
    SetArchive(_archiveNum, true);
    // The panel is hidden before the canvas is told, so AfterMenuPanel runs with the gallery
    // already switched off.
    gameObject().SetActive(false);
    if (GameCanvas* canvas = GameManager::CanvasGame.get()) canvas->AfterMenuPanel();
}
