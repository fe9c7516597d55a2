/*
 * Keeps preferences in an in-memory map and writes the whole map to its storage as one document.
 * Construction loads the document; setters and deletions change only the map and raise a dirty
 * flag, and a later flush or save does the writing. A document that cannot be used is moved aside,
 * and while that move keeps failing no write is allowed to replace it. Without a storage the store
 * works in memory alone and never becomes dirty. Exceptions are caught inside, so callers see
 * fallbacks, false results and log lines instead.
 */
#include "engine/prefs/PreferenceStore.h"

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/prefs/FilePreferenceStorage.h"
#include "engine/prefs/Prefs.h"

namespace ew {

namespace {

// Used inside catch blocks, where a second exception (out of memory while
// building the message) must not escape a noexcept function.
template <class... Parts>
void SafeError(const Parts&... parts) noexcept {
    try {
        Log::Error(parts...);
    } catch (...) {
    }
}

// Bitwise for reals, so -0 replacing 0 still counts as a change worth saving.
bool SameValue(const PreferenceValue& a, const PreferenceValue& b) {
    // Different types count as different values, so replacing the integer 1 with the float 1.0 is
    // a change.
    if (a.index() != b.index()) return false;
    if (const auto* real = std::get_if<float>(&a)) {
        float other = std::get<float>(b);
        return std::memcmp(real, &other, sizeof other) == 0;
    }
    return a == b;
}

}  // namespace

PreferenceStore::PreferenceStore() noexcept = default;

PreferenceStore::PreferenceStore(std::unique_ptr<PreferenceStorage> storage) noexcept
    : storage_(std::move(storage)) {
    Load();
}

PreferenceStore::PreferenceStore(const std::filesystem::path& file) noexcept {
    try {
        storage_ = std::make_unique<FilePreferenceStorage>(file);
    } catch (...) {
        SafeError("Preferences: could not set up storage for '", file.string(),
                  "'; keeping preferences in memory only");
    }
    // Also reached when the storage could not be made; Load then returns at once and the store
    // stays empty.
    Load();
}

PreferenceStore::~PreferenceStore() {
    // Writes pending changes while the storage is still alive, then unregisters the store if it is
    // the current one, so Prefs() does not go on referring to a destroyed object.
    FlushIfDirty();
    if (&Prefs() == this) SetPrefs(nullptr);
}

void PreferenceStore::Load() noexcept {
    if (!storage_) return;
    try {
        PreferenceStorage::ReadResult read = storage_->Read();
        // Nothing saved yet is a normal start: the map stays empty and no error is logged.
        if (read.status == PreferenceStorage::ReadStatus::Absent) return;
        if (read.status == PreferenceStorage::ReadStatus::Failed) {
            RejectDocument(read.error);
            return;
        }
        PreferenceDocument::Decoded decoded = PreferenceDocument::Decode(read.text);
        if (!decoded.ok) {
            RejectDocument(storage_->Name() + ": " + decoded.error);
            return;
        }
        // Fills the map directly and not through Set, so loading does not mark the store dirty.
        entries_ = std::move(decoded.entries);
        for (const auto& warning : decoded.warnings)
            Log::Warning(storage_->Name(), ": ", warning);
    } catch (const std::exception& error) {
        entries_.clear();
        SafeError("Preferences: could not load from ", StorageName(), ": ", error.what(),
                  "; starting with empty preferences");
    } catch (...) {
        entries_.clear();
        SafeError("Preferences: could not load from ", StorageName(), "; starting with empty preferences");
    }
}

// Load calls this both for a document that could not be read and for one that could not be
// decoded. If the move fails, the flag set below makes WriteNow try it again before it writes
// anything.
void PreferenceStore::RejectDocument(const std::string& what) {
    PreferenceStorage::Outcome moved = storage_->MoveAside();
    if (moved.ok) {
        Log::Error(what, "; moved it to '", moved.detail, "' and started with empty preferences");
        return;
    }
    // Keep the document where it is rather than save over it: it may be the
    // only copy of someone's progress.
    pendingMoveAside_ = true;
    Log::Error(what, "; ", moved.detail,
               "; started with empty preferences and will not save until it can be moved");
}

std::string PreferenceStore::StorageName() const noexcept {
    try {
        return storage_ ? storage_->Name() : std::string("memory");
    } catch (...) {
        return {};
    }
}

// A key that holds another type gives the fallback too; nothing is converted, so an integer 1 is
// not visible to GetFloat.
std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const noexcept {
    auto found = entries_.find(key);
    if (found == entries_.end()) return fallback;
    const auto* value = std::get_if<std::int32_t>(&found->second);
    return value != nullptr ? *value : fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const noexcept {
    auto found = entries_.find(key);
    if (found == entries_.end()) return fallback;
    const auto* value = std::get_if<float>(&found->second);
    return value != nullptr ? *value : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const noexcept {
    try {
        auto found = entries_.find(key);
        const auto* value = found == entries_.end() ? nullptr : std::get_if<std::string>(&found->second);
        return value != nullptr ? *value : std::string(fallback);
    } catch (...) {
        SafeError("Preferences: out of memory reading text '", key, "'");
        return {};
    }
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) noexcept {
    Set(key, value);
}

void PreferenceStore::SetFloat(std::string_view key, float value) noexcept {
    if (!std::isfinite(value)) {
        // JSON has no spelling for these; a saved null would come back as nothing.
        SafeError("Preferences: refused to set '", key, "' to ", value, "; only finite reals can be kept");
        return;
    }
    Set(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) noexcept {
    if (!PreferenceDocument::IsValidUtf8(value)) {
        SafeError("Preferences: refused text for '", key, "': it is not valid UTF-8");
        return;
    }
    // The string is built before Set is entered, so running out of memory here would miss Set's
    // own handler.
    try {
        Set(key, std::string(value));
    } catch (...) {
        SafeError("Preferences: out of memory setting '", key, "'");
    }
}

// The setters all end here. Returns true when the map holds the value afterwards, even if it
// already did, and false when the key is refused or memory runs out.
bool PreferenceStore::Set(std::string_view key, PreferenceValue value) noexcept {
    try {
        if (!PreferenceDocument::IsValidUtf8(key)) {
            Log::Error("Preferences: refused a key that is not valid UTF-8");
            return false;
        }
        auto found = entries_.find(key);
        if (found != entries_.end()) {
            // Setting an equal value leaves the dirty flag alone, so code that sets the same value
            // every frame causes no writes.
            if (SameValue(found->second, value)) return true;
            found->second = std::move(value);
        } else {
            entries_.emplace(std::string(key), std::move(value));
        }
        // Without a storage there is nowhere to write, so the flag stays false.
        dirty_ = storage_ != nullptr;
        return true;
    } catch (...) {
        SafeError("Preferences: out of memory setting '", key, "'");
        return false;
    }
}

bool PreferenceStore::HasKey(std::string_view key) const noexcept {
    return entries_.find(key) != entries_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) noexcept {
    auto found = entries_.find(key);
    // Deleting a missing key changes nothing and so must not cause a write.
    if (found == entries_.end()) return;
    entries_.erase(found);
    dirty_ = storage_ != nullptr;
}

void PreferenceStore::DeleteAll() noexcept {
    if (entries_.empty()) return;
    entries_.clear();
    dirty_ = storage_ != nullptr;
}

// Writes even when nothing has changed, unlike FlushIfDirty.
bool PreferenceStore::Save() noexcept {
    return WriteNow();
}

bool PreferenceStore::FlushIfDirty() noexcept {
    return !dirty_ || WriteNow();
}

// Moves a rejected document away if that is still owed, then encodes and writes the whole map. The
// dirty flag is cleared only after a successful write, so after a failure a dirty store tries
// again at the next flush.
bool PreferenceStore::WriteNow() noexcept {
    if (!storage_) return true;
    try {
        if (pendingMoveAside_) {
            PreferenceStorage::Outcome moved = storage_->MoveAside();
            if (!moved.ok) {
                ReportWriteFailure(moved.detail);
                return false;
            }
            // Cleared before the write, so if the write fails, the next attempt does not repeat
            // the move.
            pendingMoveAside_ = false;
            if (!moved.detail.empty())
                Log::Info("Preferences: moved the unusable document to '", moved.detail, "'");
        }
        PreferenceStorage::Outcome written = storage_->Write(PreferenceDocument::Encode(entries_));
        if (!written.ok) {
            ReportWriteFailure(written.detail);
            return false;
        }
        dirty_ = false;
        // A remembered error means an earlier attempt failed. Forgetting it lets the same failure
        // be logged again if it returns later.
        if (!lastError_.empty()) {
            lastError_.clear();
            Log::Info("Preferences: saved to ", storage_->Name(), " again");
        }
        return true;
    } catch (const std::exception& error) {
        // Building the message can itself throw, for example when memory is short, and nothing may
        // leave this noexcept function.
        try {
            ReportWriteFailure("could not save preferences to " + StorageName() + ": " + error.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            ReportWriteFailure("could not save preferences to " + StorageName());
        } catch (...) {
        }
    }
    return false;
}

void PreferenceStore::ReportWriteFailure(const std::string& message) noexcept {
    try {
        // A flush that fails every frame with the same message is logged once; a different message
        // is logged anew.
        if (message == lastError_) return;
        lastError_ = message;
        Log::Error("Preferences: ", message,
                   "; the changes are kept in memory and will be saved when possible");
    } catch (...) {
    }
}

}  // namespace ew
