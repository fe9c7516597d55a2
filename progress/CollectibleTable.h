#pragma once
// CollectibleTable: which level hides which key and which archive page, and
// the slot of the progress record that each one fills. It is the one place
// that knows this; the finish cell, the map, the hub and the gallery ask here
// instead of keeping their own lists.
//
// Use: if (const CollectibleSlot* key = CollectibleTable::Find(2, 9, CollectibleKind::Key)) {
//          SaveLoadScript::Nodes.Keys(key->array)[key->slot] = true;
//      }
//      const CollectibleSlot* page = CollectibleTable::At(CollectibleKind::Archive, 2, 0);  // level 1-16
//
// Keys live in the key array of their own world (world 4 has none). Archive
// pages are ordered by gallery page, not by the world they are found in:
// `array` is the N of MapNArchives, the gallery shows it as page array - 1 and
// the image number is the slot.
//
// Bad input: a world, level, array or slot that holds nothing (or is out of
// range) gives nullptr; nothing throws.

#include <array>
#include <cstdint>

enum class CollectibleKind : int32_t { Key, Archive };

// One collectible: found in level `level` of world `world`, it fills slot
// `slot` of the record's array MapNKeys or MapNArchives with N = `array`.
struct CollectibleSlot {
    int32_t world;
    int32_t level;
    CollectibleKind kind;
    int32_t array;
    int32_t slot;

    friend constexpr bool operator==(const CollectibleSlot&, const CollectibleSlot&) = default;
};

class CollectibleTable {
    // Short names so the table below reads as the lists it comes from.
    static constexpr CollectibleKind K = CollectibleKind::Key;
    static constexpr CollectibleKind A = CollectibleKind::Archive;

public:
    CollectibleTable() = delete;

    static constexpr int32_t WorldCount = 4;
    static constexpr int32_t LevelCount = 20;  // per world
    // Gallery pages, one archive array each.
    static constexpr int32_t MAX_ARCHIVE_NUM = 4;
    // Slots of Map1Keys ... Map4Keys (world 4 has no keys and no key array).
    static constexpr std::array<int32_t, WorldCount> KeyCounts = {5, 10, 5, 0};
    // Slots of Map1Archives ... Map4Archives.
    static constexpr std::array<int32_t, MAX_ARCHIVE_NUM> ArchiveCounts = {3, 7, 6, 6};
    static constexpr int32_t KeyTotal = 20;
    static constexpr int32_t ArchiveTotal = 22;

    // Keys by world and slot, then archive pages by gallery page and slot.
    static constexpr std::array<CollectibleSlot, KeyTotal + ArchiveTotal> Slots = {{
        {1, 8, K, 1, 0},  {1, 11, K, 1, 1}, {1, 15, K, 1, 2}, {1, 17, K, 1, 3}, {1, 20, K, 1, 4},
        {2, 3, K, 2, 0},  {2, 6, K, 2, 1},  {2, 7, K, 2, 2},  {2, 9, K, 2, 3},  {2, 11, K, 2, 4},
        {2, 13, K, 2, 5}, {2, 14, K, 2, 6}, {2, 15, K, 2, 7}, {2, 16, K, 2, 8}, {2, 17, K, 2, 9},
        {3, 3, K, 3, 0},  {3, 9, K, 3, 1},  {3, 14, K, 3, 2}, {3, 17, K, 3, 3}, {3, 19, K, 3, 4},

        {1, 14, A, 1, 0}, {1, 18, A, 1, 1}, {2, 17, A, 1, 2},

        {1, 16, A, 2, 0}, {2, 5, A, 2, 1},  {2, 9, A, 2, 2},  {3, 2, A, 2, 3},  {3, 7, A, 2, 4},
        {3, 12, A, 2, 5}, {4, 1, A, 2, 6},

        {2, 3, A, 3, 0},  {2, 8, A, 3, 1},  {2, 12, A, 3, 2}, {3, 18, A, 3, 3}, {4, 7, A, 3, 4},
        {4, 4, A, 3, 5},

        {2, 14, A, 4, 0}, {3, 5, A, 4, 1},  {3, 10, A, 4, 2}, {4, 6, A, 4, 3},  {4, 2, A, 4, 4},
        {4, 9, A, 4, 5},
    }};

    // The key or archive page hidden in level `level` of world `world`.
    static constexpr const CollectibleSlot* Find(int32_t world, int32_t level, CollectibleKind kind) {
        for (const CollectibleSlot& s : Slots) {
            if (s.world == world && s.level == level && s.kind == kind) return &s;
        }
        return nullptr;
    }

    // The collectible behind slot `slot` of MapNKeys / MapNArchives, N = `array`.
    static constexpr const CollectibleSlot* At(CollectibleKind kind, int32_t array, int32_t slot) {
        for (const CollectibleSlot& s : Slots) {
            if (s.kind == kind && s.array == array && s.slot == slot) return &s;
        }
        return nullptr;
    }

    // Number of slots of MapNKeys / MapNArchives; 0 for an array that does not exist.
    static constexpr int32_t Count(CollectibleKind kind, int32_t array) {
        if (array < 1) return 0;
        if (kind == CollectibleKind::Key) return array <= WorldCount ? KeyCounts[array - 1] : 0;
        return array <= MAX_ARCHIVE_NUM ? ArchiveCounts[array - 1] : 0;
    }
};

// The table must fill every slot of every array exactly once, or a pickup
// would land in the wrong slot or nowhere.
namespace collectible_table_check {
constexpr bool EverySlotOnce() {
    for (const CollectibleKind kind : {CollectibleKind::Key, CollectibleKind::Archive}) {
        int32_t total = 0;
        for (int32_t array = 1; array <= CollectibleTable::WorldCount; ++array) {
            for (int32_t slot = 0; slot < CollectibleTable::Count(kind, array); ++slot) {
                int32_t found = 0;
                for (const CollectibleSlot& s : CollectibleTable::Slots) {
                    if (s.kind == kind && s.array == array && s.slot == slot) ++found;
                }
                if (found != 1) return false;
                ++total;
            }
        }
        if (total !=
            (kind == CollectibleKind::Key ? CollectibleTable::KeyTotal : CollectibleTable::ArchiveTotal))
            return false;
    }
    // One key and one page at most per level, and a key always in its own world's array.
    for (const CollectibleSlot& s : CollectibleTable::Slots) {
        if (s.world < 1 || s.world > CollectibleTable::WorldCount || s.level < 1 ||
            s.level > CollectibleTable::LevelCount)
            return false;
        if (s.kind == CollectibleKind::Key && s.array != s.world) return false;
        if (CollectibleTable::Find(s.world, s.level, s.kind) != &s) return false;
    }
    return true;
}
static_assert(EverySlotOnce());
}  // namespace collectible_table_check
