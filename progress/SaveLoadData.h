#pragma once
// SaveLoadData: a snapshot of the progress record as a file of its own, for
// debug tools and support (a player's progress sent with a bug report). The
// game itself keeps progress in the preference store (SaveLoadScript) and
// never calls this.
//
// Use: SaveLoadData codec;
//      codec.Save(SaveLoadScript::Nodes, "progress.bin");
//      if (std::optional<NodesV1> nodes = codec.Load("progress.bin")) SaveLoadScript::Nodes = *nodes;
//
// File layout, every integer little-endian:
//   int32   version, NodesV1::Version (1)
//   uint8   1 when the record's arrays were created, else 0
//   then for each array in the stored order (Map1 ... Map4Time, see
//   NodesV1::ForEachArray):
//     uint8   the array's length
//     length elements: a flag as one byte 0 or 1, a time slot as an int32
//   int32   GamePhase
// The body only ever describes a NodesV1: nothing in the file names a type,
// so reading it can only fill in that record's fields.
//
// Save writes a temporary file of its own beside the file (AtomicFile),
// flushes it to the disk and renames it over the file, so the old snapshot or
// the new one survives a crash, never a mix, even with two writers at once.
// Save and Load first remove temporaries that crashed writers left.
//
// Bad input: nothing throws. A missing or unreadable file, another version,
// a file cut short, a length or flag byte that does not fit NodesV1, or bytes
// after the record give no record and one error in the log naming the file
// and the problem. A failed write logs an error naming the file and the OS
// error, leaves any earlier snapshot in place and returns false.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "progress/NodesV1.h"

class SaveLoadData {
public:
    SaveLoadData() = default;

    // True when the snapshot is on the disk.
    bool Save(const NodesV1& data, const std::filesystem::path& filepath) const;
    // The record, or nothing (with the reason in the log).
    std::optional<NodesV1> Load(const std::filesystem::path& filepath) const;

    // The file's bytes for `data`, version header included.
    static std::string Encode(const NodesV1& data);
    // The record held in `bytes`, or nothing with `error` saying why.
    static std::optional<NodesV1> Decode(std::string_view bytes, std::string& error);

    int32_t version() const { return version_; }

private:
    int32_t version_ = NodesV1::Version;
};
