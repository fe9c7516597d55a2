/*
 * Turns a progress record into a flat byte string and back, and moves that string to and from a
 * file. Encode and Decode both walk the arrays through NodesV1::ForEachArray, so the order of that
 * walk is the file format: reordering, adding or resizing arrays there changes what older files
 * mean and calls for a new version number. Decode fills a local record and returns it only after
 * every check has passed, so a caller never receives a half-read one. Save and Load wrap the two
 * with AtomicFile and log any failure.
 */
#include "progress/SaveLoadData.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <type_traits>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"

namespace {

void PutInt32(std::string& out, int32_t value) {
    // Going through an unsigned value keeps the shifts plain for negative numbers. 300 goes out as
    // the bytes 44, 1, 0, 0, and -1 as four bytes of 255.
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((bits >> shift) & 0xFFu));
}

// Reads the body front to back; every read checks what is left, so a short
// file stops at the first missing byte with the offset it needed.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t offset() const { return offset_; }
    std::size_t left() const { return bytes_.size() - offset_; }

    bool Byte(uint8_t& value) {
        if (left() < 1) return false;
        value = static_cast<uint8_t>(bytes_[offset_++]);
        return true;
    }
    bool Int32(int32_t& value) {
        // A failed read moves nothing, so the offset CutShort reports is where the incomplete
        // value begins.
        if (left() < 4) return false;
        uint32_t bits = 0;
        // The bytes 44, 1, 0, 0 give 44 + 1 * 256 = 300. The cast to uint8_t matters where char is
        // signed: a byte of 255 would otherwise widen to -1 and set all the higher bits.
        for (int i = 0; i < 4; ++i)
            bits |= uint32_t{static_cast<uint8_t>(bytes_[offset_ + i])} << (8 * i);
        offset_ += 4;
        value = static_cast<int32_t>(bits);
        return true;
    }

private:
    // Only a view: the bytes given to the constructor must outlive the reader.
    std::string_view bytes_;
    std::size_t offset_ = 0;
};

std::string CutShort(const Reader& reader, std::string_view what) {
    return "cut short after " + std::to_string(reader.offset()) + " bytes, while reading " +
           std::string(what);
}

}  // namespace

std::string SaveLoadData::Encode(const NodesV1& data) {
    std::string out;
    PutInt32(out, NodesV1::Version);
    out.push_back(data.HasArrays() ? 1 : 0);
    data.ForEachArray([&out](std::string_view, auto slots) {
        // The length is stored in one byte, so an array of more than 255 elements would not fit
        // this format.
        out.push_back(static_cast<char>(slots.size()));
        for (const auto value : slots) {
            // The loop variable is const, so its type is const bool; without remove_cv_t the flags
            // would miss this branch and be written as four bytes each.
            if constexpr (std::is_same_v<std::remove_cv_t<decltype(value)>, bool>) {
                out.push_back(value ? 1 : 0);
            } else {
                PutInt32(out, value);
            }
        }
    });
    PutInt32(out, data.GamePhase);
    return out;
}

std::optional<NodesV1> SaveLoadData::Decode(std::string_view bytes, std::string& error) {
    Reader in(bytes);
    int32_t version = 0;
    if (!in.Int32(version)) {
        error =
            "cut short: " + std::to_string(bytes.size()) + " bytes, too few for the 4-byte version header";
        return std::nullopt;
    }
    // Checked before the rest is read, because the layout that follows belongs to this version
    // only.
    if (version != NodesV1::Version) {
        error = "version " + std::to_string(version) + ", but this game reads version " +
                std::to_string(NodesV1::Version);
        return std::nullopt;
    }

    NodesV1 nodes;
    uint8_t created = 0;
    if (!in.Byte(created)) {
        error = CutShort(in, "the array marker");
        return std::nullopt;
    }
    if (created > 1) {
        error = "array marker " + std::to_string(created) + " at offset 4, expected 0 or 1";
        return std::nullopt;
    }
    // CreateArrays clears every slot, so it has to run before the arrays are filled. With a marker
    // of 0 the slots are still read, but the record keeps HasArrays() false, as it was when
    // encoded.
    if (created == 1) nodes.CreateArrays();

    // Stops at the first problem; later arrays are skipped once error is set.
    nodes.ForEachArray([&](std::string_view name, auto slots) {
        // This also means error must be empty when Decode is called: text left from an earlier
        // call would skip every array and end in no record.
        if (!error.empty()) return;
        const std::string what(name);
        // Taken before the length byte is read, so the message points at that byte. For Map1 it is
        // 5, after the 4-byte version and the marker at offset 4.
        const std::size_t at = in.offset();
        uint8_t length = 0;
        if (!in.Byte(length)) {
            error = CutShort(in, "the length of " + what);
            return;
        }
        if (length != slots.size()) {
            error = what + " has length " + std::to_string(length) + " at offset " + std::to_string(at) +
                    ", expected " + std::to_string(slots.size());
            return;
        }
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const std::string slot = what + "[" + std::to_string(i) + "]";
            if constexpr (std::is_same_v<typename decltype(slots)::value_type, bool>) {
                uint8_t flag = 0;
                if (!in.Byte(flag)) {
                    error = CutShort(in, slot);
                    return;
                }
                if (flag > 1) {
                    // Byte has already stepped past the flag, so its own offset is one less.
                    error = slot + " is " + std::to_string(flag) + " at offset " +
                            std::to_string(in.offset() - 1) + ", expected 0 or 1";
                    return;
                }
                slots[i] = flag == 1;
            } else {
                if (!in.Int32(slots[i])) {
                    error = CutShort(in, slot);
                    return;
                }
            }
        }
    });
    if (!error.empty()) return std::nullopt;
    if (!in.Int32(nodes.GamePhase)) {
        error = CutShort(in, "GamePhase");
        return std::nullopt;
    }
    if (in.left() != 0) {
        error = std::to_string(in.left()) + " unexpected bytes after the record, from offset " +
                std::to_string(in.offset());
        return std::nullopt;
    }
    return nodes;
}

bool SaveLoadData::Save(const NodesV1& data, const std::filesystem::path& filepath) const {
    // What a crashed save left behind goes first (never another writer's).
    if (!filepath.empty()) ew::AtomicFile::RemoveStaleTemporaries(filepath);
    // An empty problem means success, and a missing file name takes the same failure path as a
    // write error.
    const std::string problem =
        filepath.empty() ? std::string("no file name given") : ew::AtomicFile::Write(filepath, Encode(data));
    if (problem.empty()) return true;
    ew::Log::Error("'", filepath.string(), "': could not save the progress snapshot: ", problem);
    return false;
}

std::optional<NodesV1> SaveLoadData::Load(const std::filesystem::path& filepath) const {
    std::string error = filepath.empty() ? "no file name given" : "";
    std::optional<NodesV1> nodes;
    if (error.empty()) {
        ew::AtomicFile::RemoveStaleTemporaries(filepath);
        std::string bytes;
        // A snapshot is under 600 bytes; 1 MiB is a broken file whatever it holds.
        switch (ew::AtomicFile::Read(filepath, bytes, error, std::size_t{1} << 20)) {
            case ew::AtomicFile::ReadStatus::Read:
                // Reading the file is only half of it: Decode may still refuse the bytes, which
                // leaves nodes empty and error set for the log line below.
                nodes = Decode(bytes, error);
                break;
            case ew::AtomicFile::ReadStatus::Absent:
                error = "could not open: no such file";
                break;
            case ew::AtomicFile::ReadStatus::Failed:
                break;
        }
    }
    if (!nodes) ew::Log::Error("'", filepath.string(), "': no progress snapshot read: ", error);
    return nodes;
}
