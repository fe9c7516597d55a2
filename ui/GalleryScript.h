#pragma once
// GalleryScript: the gallery of the archive's pages (ui/GalleryPanel.prefab),
// four gallery pages of 3, 7, 6 and 6 pictures, as the progress record's
// Map1Archives ... Map4Archives have them found. The main menu opens it on
// its first page with the page arrows; after a level in which a page was
// picked up the finish cell opens it on that page, without arrows, and the
// new picture fades in over a second.
//
//   gallery->SetArchive(1, true);   // page 1 with its arrows
//   gallery->SetImage(2);           // shows the gallery, picture 2 of the page fades in
//
// The title reads the page's name (ARCHIVE_0 ... ARCHIVE_3) and " - found/total".
// A picture not found yet is hidden, and its frame shows a closed book.
//
// Bad input: a page number out of 0..3 is logged and page 0 shows; an image
// number out of its page is logged and nothing fades; image lists shorter
// than their page leave the missing slots out.

#include <array>
#include <span>
#include <vector>

#include "engine/anim/AnimationEventTarget.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include "engine/ui/UiImage.h"
#include "localization/Localize.h"

namespace ew {
class GameObject;
}  // namespace ew

class GalleryScript : public ew::Behaviour, public ew::AnimationEventTarget {
public:
    static constexpr int MAX_ARCHIVE_NUM = 4;

    ew::Ref<Localize> ArchiveName;
    std::vector<ew::Ref<ew::GameObject>> Buttons;
    std::vector<ew::Ref<ew::GameObject>> Archives;
    std::vector<ew::Ref<ew::UiImage>> ArchiveImages0, ArchiveImages1, ArchiveImages2, ArchiveImages3;
    // The close button (selected when the gallery opens without its arrows).
    ew::Ref<ew::GameObject> CloseButton;
    ew::Ref<ew::GameObject> NextButton;

    void DescribeFields(ew::FieldTable& fields) override;
    void DescribeAnimationEvents(ew::AnimationEventTable& table) override;
    void Awake() override;
    void Update() override;
    static constexpr const char* PictureAtlas = "ui/gallery.atlas";

    void SetArchive(int archiveNum, bool buttonsActive);
    void SetImage(int num);
    void NextArchiveButton();
    void PreviousArchiveButton();
    void Close();

    int archiveNum() const { return _archiveNum; }
    int foundOnPage() const { return _found; }
    bool fading() const { return _routine && IsRunning(_routine); }
    const std::vector<ew::Ref<ew::UiImage>>& Images(int page) const;

private:
    ew::Routine FadeIn(ew::Ref<ew::UiImage> image);

    int _archiveNum = 0;
    int _found = 0;
    ew::RoutineHandle _routine;
};
