#include "progress/SaveLoadScript.h"

#include <type_traits>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "progress/HintCounts.h"

bool SaveLoadScript::SaveExists() {
    return ew::Prefs().HasKey(GamePhaseKey);
}

void SaveLoadScript::SaveCreate() {
    Nodes.CreateArrays();
    Nodes.GamePhase = 0;
    HintCounts::Clear();
    Save();
}

bool SaveLoadScript::Save() {
    if (!Nodes.HasArrays()) {
        // Storing this record would replace a saved game with an empty one.
        ew::Log::Error("SaveLoadScript: progress not saved: no game was created or loaded");
        return false;
    }
    ew::PreferenceStore& store = ew::Prefs();
    Nodes.ForEachArray([&store](std::string_view field, auto slots) {
        for (std::size_t i = 0; i < slots.size(); ++i)
            store.SetInt(SlotKey(field, i), static_cast<int32_t>(slots[i]));
    });
    store.SetInt(GamePhaseKey, Nodes.GamePhase);
    return true;
}

void SaveLoadScript::Load() {
    const ew::PreferenceStore& store = ew::Prefs();
    Nodes = NodesV1{};
    Nodes.CreateArrays();
    Nodes.ForEachArray([&store](std::string_view field, auto slots) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const int32_t stored = store.GetInt(SlotKey(field, i), 0);
            // Only a stored 1 counts as set; anything else a flag entry may
            // hold (a 2, a negative number, another kind of value) is clear.
            if constexpr (std::is_same_v<typename decltype(slots)::value_type, bool>) {
                slots[i] = stored == 1;
            } else {
                slots[i] = stored;
            }
        }
    });
    Nodes.GamePhase = store.GetInt(GamePhaseKey, 0);
}

std::string SaveLoadScript::SlotKey(std::string_view field, std::size_t index) {
    std::string key(field);
    key += '_';
    key += std::to_string(index);
    return key;
}

void SaveLoadScript::Awake() {
    Nodes = NodesV1{};
    if (SaveExists()) Load();
}
