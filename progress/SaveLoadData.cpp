#include "progress/SaveLoadData.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <type_traits>

#include "engine/core/Log.h"

namespace {

void PutInt32(std::string& out, int32_t value) {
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
        if (left() < 4) return false;
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= uint32_t{static_cast<uint8_t>(bytes_[offset_ + i])} << (8 * i);
        offset_ += 4;
        value = static_cast<int32_t>(bits);
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t offset_ = 0;
};

std::string CutShort(const Reader& reader, std::string_view what) {
    return "cut short after " + std::to_string(reader.offset()) + " bytes, while reading " +
           std::string(what);
}

std::string OsError(int number) {
    return std::strerror(number);
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Empty on success, else what went wrong.
std::string WriteAtomically(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return "creating folder '" + folder.string() + "': " + ec.message();

    std::filesystem::path temp = file;
    temp += ".tmp";
    const int fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "creating '" + temp.string() + "': " + OsError(errno);
    const char* step = nullptr;
    int number = 0;
    if (!WriteAll(fd, bytes)) {
        step = "writing";
    } else if (::fsync(fd) != 0) {
        step = "flushing";
    }
    if (step != nullptr) number = errno;
    // A failed close can be a late write-back error, so it counts as a failure too.
    if (::close(fd) != 0 && step == nullptr) {
        step = "closing";
        number = errno;
    }
    if (step != nullptr) {
        ::unlink(temp.c_str());
        return std::string(step) + " '" + temp.string() + "': " + OsError(number);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        number = errno;
        ::unlink(temp.c_str());
        return "renaming '" + temp.string() + "': " + OsError(number);
    }
    // The new name lives in the folder; flush it too, or a power cut could bring the old file back.
    const int dir = OpenRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

// The whole file, or nothing with `error` set.
std::optional<std::string> ReadWhole(const std::filesystem::path& file, std::string& error) {
    const int fd = OpenRetrying(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "could not open: " + OsError(errno);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            error = "could not read: " + OsError(errno);
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

}  // namespace

std::string SaveLoadData::Encode(const NodesV1& data) {
    std::string out;
    PutInt32(out, NodesV1::Version);
    out.push_back(data.HasArrays() ? 1 : 0);
    data.ForEachArray([&out](std::string_view, auto slots) {
        out.push_back(static_cast<char>(slots.size()));
        for (const auto value : slots) {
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
    if (created == 1) nodes.CreateArrays();

    // Stops at the first problem; later arrays are skipped once error is set.
    nodes.ForEachArray([&](std::string_view name, auto slots) {
        if (!error.empty()) return;
        const std::string what(name);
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
    const std::string problem =
        filepath.empty() ? std::string("no file name given") : WriteAtomically(filepath, Encode(data));
    if (problem.empty()) return true;
    ew::Log::Error("'", filepath.string(), "': could not save the progress snapshot: ", problem);
    return false;
}

std::optional<NodesV1> SaveLoadData::Load(const std::filesystem::path& filepath) const {
    std::string error = filepath.empty() ? "no file name given" : "";
    std::optional<NodesV1> nodes;
    if (error.empty()) {
        if (const std::optional<std::string> bytes = ReadWhole(filepath, error))
            nodes = Decode(*bytes, error);
    }
    if (!nodes) ew::Log::Error("'", filepath.string(), "': no progress snapshot read: ", error);
    return nodes;
}
