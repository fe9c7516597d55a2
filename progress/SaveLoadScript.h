#pragma once
// SaveLoadScript: the save driver. It owns the one progress record,
// SaveLoadScript::Nodes, and moves it in and out of the preference store
// (ew::Prefs()), one integer entry per slot: "Map1_0" ... "Map4_19",
// "Map1Keys_0" ... "Map3Keys_4", "Map1Hardcore_0" ..., "Map1Archives_0" ...,
// "Map1Time_0" ... and "GamePhase". The presence of "GamePhase" is what says a
// saved game exists.
//
// Use: the component sits on the main menu's canvas; when its object is
// created (Awake) it starts an empty record and loads the saved one if there
// is one. Elsewhere everything is static:
//      if (!SaveLoadScript::SaveExists()) SaveLoadScript::SaveCreate();   // new game
//      SaveLoadScript::Nodes.Map1[7] = true;  SaveLoadScript::Save();
// Save only puts the entries into the store; the store reaches the disk at
// its own times (the frame loop flushes it).
//
// Bad input: nothing throws. A missing slot entry loads as a clear flag or a
// 0, a stored flag other than 1 loads as clear, entries of other names are
// ignored. Save on a record that was never created or loaded (a level scene
// run on its own) stores nothing and logs an error, so it cannot overwrite
// the saved game with an empty one.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "progress/NodesV1.h"
#include "progress/SaveLoadData.h"

class SaveLoadScript : public ew::Behaviour {
public:
    // The entry whose presence marks a saved game; it holds the story phase.
    static inline const std::string GamePhaseKey = "GamePhase";
    // Slot entries Save writes (every slot of every array), not counting "GamePhase".
    static constexpr int32_t SlotEntryCount = 282;

    // The player's progress, read and changed in place by the whole game.
    static inline NodesV1 Nodes;
    // The snapshot codec and its file, for tools; the driver's operations never use them.
    static inline SaveLoadData Data;
    static inline std::string FilePath;

    // True when the store holds "GamePhase".
    static bool SaveExists();
    // A new game: every array fresh and clear, GamePhase 0, stored at once.
    static void SaveCreate();
    // Writes every slot and then "GamePhase" into the store. False (and an
    // error in the log) when the record has no arrays yet; nothing is written then.
    static bool Save();
    // Drops whatever Nodes held and fills fresh arrays from the store.
    static void Load();

    // The store entry of slot `index` of field `field`: SlotKey("Map2Keys", 9) is "Map2Keys_9".
    static std::string SlotKey(std::string_view field, std::size_t index);

    // Creation of the save component: an empty record, then the saved game if one exists.
    void Awake() override;
};
