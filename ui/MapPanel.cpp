/*
 * Turns a progress record into the look of one world's map and passes the map's button calls on to
 * the canvas. Show() does the layout: it asks LevelOpen() about each button, hands the outcome to
 * SetLevel(), picks the icons' sprites and leaves the starting button in selectedObject. The lists
 * are matched by index, so entry i of the level lists belongs to level i + 1. The record is only
 * read here, and the map does not follow it by itself: after progress changes, Show() has to run
 * again.
 */
#include "ui/MapPanel.h"

#include <array>
#include <utility>

#include "engine/anim/AnimationEventTable.h"
#include "engine/core/FieldTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Redraw.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiImage.h"
#include "game/GameCanvas.h"
#include "game/GameManager.h"
#include "progress/NodesV1.h"
#include "ui/UILevelScript.h"

namespace {

constexpr int32_t kLevels = 20;

// Each world's archive pages, in the order of the levels that hide them:
// {record array (world 1 to 4), element}. The record keeps the pages in
// four arrays that do not follow the worlds, so the maps read them so.
using Page = std::pair<int32_t, int32_t>;
// A page's position in its row is its icon's index in Archives, so the order must not change. The
// third icon of world 1 is {1, 1} and reads element 1 of array 1, while element 2 of that array
// belongs to the last icon of world 2.
const std::vector<Page> kWorldPages[4] = {
    {{1, 0}, {2, 0}, {1, 1}},                                  // 1-14, 1-16, 1-18
    {{3, 0}, {2, 1}, {3, 1}, {2, 2}, {3, 2}, {4, 0}, {1, 2}},  // 2-3 ... 2-17
    {{2, 3}, {4, 1}, {2, 4}, {4, 2}, {2, 5}, {3, 3}},          // 3-2 ... 3-18
    {{2, 6}, {4, 4}, {3, 5}, {4, 3}, {3, 4}, {4, 5}},          // 4-1 ... 4-9
};

// Gives null for an index past the end, an empty reference or a missing component alike, so
// callers need a single check.
template <class T>
T* At(const std::vector<ew::Ref<ew::GameObject>>& list, std::size_t i) {
    if (i >= list.size()) return nullptr;
    ew::GameObject* object = list[i].get();
    return object ? object->GetComponent<T>() : nullptr;
}

void ShowAt(const std::vector<ew::Ref<ew::GameObject>>& list, std::size_t i, bool shown) {
    if (i < list.size())
        if (ew::GameObject* object = list[i].get()) object->SetActive(shown);
}

void SetIcon(ew::GameObject* icon, bool found, const std::string& normal, const std::string& blocked) {
    if (!icon) return;
    if (auto* image = icon->GetComponent<ew::UiImage>()) {
        image->sprite = found ? normal : blocked;
    }
}

}  // namespace

void MapPanel::DescribeFields(ew::FieldTable& f) {
    f.Add("World", World);
    f.Add("Levels", Levels);
    f.Add("LevelLock", LevelLock);
    f.Add("LevelCheck", LevelCheck);
    f.Add("LevelCrown", LevelCrown);
    f.Add("Keys", Keys);
    f.Add("Archives", Archives);
    f.Add("NormalMode", NormalMode);
    f.Add("HardcoreMode", HardcoreMode);
    f.Add("ReturnButton", ReturnButton);
    f.Add("KeyNormal", KeyNormal);
    f.Add("KeyBlocked", KeyBlocked);
    f.Add("ArchiveNormal", ArchiveNormal);
    f.Add("ArchiveBlocked", ArchiveBlocked);
}

void MapPanel::DescribeAnimationEvents(ew::AnimationEventTable& t) {
    for (int32_t level = 1; level <= kLevels; ++level) {
        // The level is captured by value because the call runs long after the loop has ended.
        // World is read through this at the press, so it may be set after the table is built.
        t.Add("StartLevel" + std::to_string(level), [this, level] {
            if (GameCanvas* canvas = GameManager::CanvasGame.get()) canvas->StartLevel(World, level);
        });
    }
    t.Add("SetHardMode", [] {
        if (GameCanvas* canvas = GameManager::CanvasGame.get()) canvas->SetHardMode();
    });
    t.Add("MapButton", [] {
        if (GameCanvas* canvas = GameManager::CanvasGame.get()) canvas->MapButton();
    });
}

// The result points at the flag itself and not at a copy, so it must not be kept longer than the
// record. World 3 with icon 1 finds {4, 1} and gives element 1 of array 4.
const bool* MapPanel::ArchiveFlag(const NodesV1& record, int32_t world, std::size_t icon) {
    if (world < 1 || world > 4) return nullptr;
    const std::vector<Page>& pages = kWorldPages[world - 1];
    if (icon >= pages.size()) return nullptr;
    const std::span<const bool> array = record.Archives(pages[icon].first);
    const auto element = static_cast<std::size_t>(pages[icon].second);
    return element < array.size() ? &array[element] : nullptr;
}

bool MapPanel::LevelOpen(const NodesV1& record, int32_t level) const {
    if (level < 1 || level > kLevels) return false;
    if (World == 4) {
        // World 4 asks for keys first, then for the level before.
        UILevelScript* keys = At<UILevelScript>(Levels, static_cast<std::size_t>(level - 1));
        // A button without a UILevelScript skips the key test and depends on the level before
        // alone. Level 1 of this world needs nothing beyond its keys.
        if (keys && !keys->CheckInteractable()) return false;
        return level == 1 || record.LevelFinished(4, level - 1);
    }
    if (level > 1) return record.LevelFinished(World, level - 1);
    // A world's first level: the previous world's last one opens it.
    return World <= 1 || record.LevelFinished(World - 1, kLevels);
}

// At most one of the three marks shows: a closed level has just its lock, an open one with a crown
// just the crown, and the finished mark appears when there is no crown to replace it.
void MapPanel::SetLevel(std::size_t i, bool open, bool crown, bool finished) {
    if (auto* button = At<ew::Selectable>(Levels, i)) button->SetInteractable(open);
    ShowAt(LevelLock, i, !open);
    ShowAt(LevelCrown, i, open && crown);
    ShowAt(LevelCheck, i, open && finished && !crown);
}

void MapPanel::Show(const NodesV1& record) {
    // A world outside 1 to 4 leaves both spans empty, so its buttons are all laid out closed,
    // without marks.
    const bool known = World >= 1 && World <= 4;
    const std::span<const bool> finished = known ? record.Levels(World) : std::span<const bool>{};
    const std::span<const bool> hardcore = known ? record.Hardcore(World) : std::span<const bool>{};
    ew::GameObject* latestOpen = nullptr;
    for (std::size_t i = 0; i < Levels.size(); ++i) {
        const bool open = known && LevelOpen(record, static_cast<int32_t>(i) + 1);
        const bool crown = i < hardcore.size() && hardcore[i];
        const bool done = i < finished.size() && finished[i];
        SetLevel(i, open, crown, done);
        // Later levels overwrite earlier ones, so the last open button in the list wins: with
        // levels 1 to 7 of world 1 finished, this ends on level 8.
        if (open && Levels[i]) latestOpen = Levels[i].get();
    }

    if (known && World <= 3) {
        const std::span<const bool> keys = record.Keys(World);
        for (std::size_t j = 0; j < Keys.size(); ++j)
            SetIcon(Keys[j].get(), j < keys.size() && keys[j], KeyNormal, KeyBlocked);
    }
    for (std::size_t j = 0; j < Archives.size(); ++j) {
        // A null flag, from an icon beyond the world's pages, shows as not found.
        const bool* flag = ArchiveFlag(record, World, j);
        SetIcon(Archives[j].get(), flag && *flag, ArchiveNormal, ArchiveBlocked);
    }

    // Where a keyboard or pad starts: the furthest open level, except in a
    // world already played through, whose first level is the way in again.
    ew::GameObject* first = Levels.empty() ? nullptr : Levels[0].get();
    // Worlds 1 and 2 test the first element of the next array, world 3 the last element (19) of
    // Map3. World 4 has no such test and keeps its furthest open level.
    const bool playedThrough = (World == 1 && record.Map2[0]) || (World == 2 && record.Map3[0]) ||
                               (World == 3 && record.Map3[kLevels - 1]);
    if (playedThrough && first) latestOpen = first;
    // In world 4 even level 1 can be closed for want of keys, which would leave a keyboard or pad
    // with nothing to start on.
    if (World == 4 && !latestOpen) latestOpen = ReturnButton.get();
    selectedObject = latestOpen;

    ew::Redraw::Request();  // the icons' sprites changed
    if (ew::GameObject* label = HardcoreMode.get()) label->SetActive(false);
    if (ew::GameObject* label = NormalMode.get()) label->SetActive(true);
}
