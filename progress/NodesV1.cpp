/*
 * Gives access by number to the separately named arrays of the progress record. The span accessors
 * hand their arrays to Pick, which returns a view into the record itself, so a write through a
 * mutable span changes the progress directly. LevelFinished, Collected and SetCollected build on
 * those spans and check the element index themselves, because Pick checks only the array number.
 */
#include "progress/NodesV1.h"

#include <algorithm>

namespace {

// Array n (1-based) of those given, or an empty span, so every accessor
// shares one range check.
template <class Span, class... Arrays>
Span Pick(int32_t n, Arrays&... arrays) {
    Span picked;
    // The fold counts through the arrays in order and keeps the one whose position equals n. For n
    // = 2 the second array is taken; for n = 0, or n = 5 with four arrays, nothing matches and the
    // span stays empty.
    int32_t i = 0;
    ((++i == n ? void(picked = Span(arrays.data(), arrays.size())) : void()), ...);
    return picked;
}

}  // namespace

void NodesV1::CreateArrays() {
    ForEachArray([](std::string_view, auto slots) {
        // The element type's own default is used, so one lambda serves both the flag and the time
        // arrays.
        std::fill(slots.begin(), slots.end(), typename decltype(slots)::value_type{});
    });
    arraysCreated_ = true;
}

std::span<bool> NodesV1::Levels(int32_t world) {
    return Pick<std::span<bool>>(world, Map1, Map2, Map3, Map4);
}
std::span<const bool> NodesV1::Levels(int32_t world) const {
    return Pick<std::span<const bool>>(world, Map1, Map2, Map3, Map4);
}

std::span<bool> NodesV1::Hardcore(int32_t world) {
    return Pick<std::span<bool>>(world, Map1Hardcore, Map2Hardcore, Map3Hardcore, Map4Hardcore);
}
std::span<const bool> NodesV1::Hardcore(int32_t world) const {
    return Pick<std::span<const bool>>(world, Map1Hardcore, Map2Hardcore, Map3Hardcore, Map4Hardcore);
}

std::span<int32_t> NodesV1::Times(int32_t world) {
    return Pick<std::span<int32_t>>(world, Map1Time, Map2Time, Map3Time, Map4Time);
}
std::span<const int32_t> NodesV1::Times(int32_t world) const {
    return Pick<std::span<const int32_t>>(world, Map1Time, Map2Time, Map3Time, Map4Time);
}

std::span<bool> NodesV1::Keys(int32_t array) {
    return Pick<std::span<bool>>(array, Map1Keys, Map2Keys, Map3Keys);  // world 4 has none
}
std::span<const bool> NodesV1::Keys(int32_t array) const {
    return Pick<std::span<const bool>>(array, Map1Keys, Map2Keys, Map3Keys);
}

std::span<bool> NodesV1::Archives(int32_t array) {
    return Pick<std::span<bool>>(array, Map1Archives, Map2Archives, Map3Archives, Map4Archives);
}
std::span<const bool> NodesV1::Archives(int32_t array) const {
    return Pick<std::span<const bool>>(array, Map1Archives, Map2Archives, Map3Archives, Map4Archives);
}

bool NodesV1::LevelFinished(int32_t world, int32_t level) const {
    const std::span<const bool> levels = Levels(world);
    // Levels count from 1, so level 20 reads element 19. The bounds come first, so the empty span
    // of an unknown world is never indexed.
    return level >= 1 && static_cast<std::size_t>(level) <= levels.size() && levels[level - 1];
}

bool NodesV1::Collected(const CollectibleSlot& slot) const {
    const std::span<const bool> slots =
        slot.kind == CollectibleKind::Key ? Keys(slot.array) : Archives(slot.array);
    // Unlike a level number, slot.slot counts from 0.
    return slot.slot >= 0 && static_cast<std::size_t>(slot.slot) < slots.size() && slots[slot.slot];
}

void NodesV1::SetCollected(const CollectibleSlot& slot, bool collected) {
    const std::span<bool> slots = slot.kind == CollectibleKind::Key ? Keys(slot.array) : Archives(slot.array);
    if (slot.slot >= 0 && static_cast<std::size_t>(slot.slot) < slots.size()) slots[slot.slot] = collected;
}

int32_t NodesV1::KeyCount() const {
    return static_cast<int32_t>(std::count(Map1Keys.begin(), Map1Keys.end(), true) +
                                std::count(Map2Keys.begin(), Map2Keys.end(), true) +
                                std::count(Map3Keys.begin(), Map3Keys.end(), true));
}
