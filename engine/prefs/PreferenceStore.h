#pragma once
// The game's settings and progress: a small key-value store of integers,
// reals and texts that survives restarts.
//
// Use: PreferenceStore prefs(std::make_unique<FilePreferenceStorage>());
//      prefs.SetInt("Map1_1", 1);  prefs.GetFloat("Music", 1.0f);
//      prefs.FlushIfDirty();        // the frame loop calls this every frame
// Game code normally goes through ew::Prefs() (see Prefs.h) instead of
// holding a store itself.
//
// Each key holds one value. Setting a key with another kind replaces the old
// value; reading a key as the wrong kind, or a key that is absent, returns the
// fallback. Changes mark the store dirty; FlushIfDirty (and the destructor)
// write the whole document through the storage, Save writes at once. Without a
// storage the store only lives in memory.
//
// Bad input: nothing here throws into game code. A document that cannot be
// used is moved aside with an error in the log and the store starts empty; a
// failed write is logged once (until it succeeds again), the data stays in
// memory and dirty, and the next flush retries. Keys and texts must be valid
// UTF-8 and reals finite: anything else is refused with an error and leaves
// the key as it was. Use from the main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/PreferenceDocument.h"
#include "engine/prefs/PreferenceStorage.h"

namespace ew {

class PreferenceStore {
public:
    // Memory only: nothing is read or written.
    PreferenceStore() noexcept;
    // Reads the document from `storage` now; null means memory only.
    explicit PreferenceStore(std::unique_ptr<PreferenceStorage> storage) noexcept;
    // Shorthand for a FilePreferenceStorage on `file`.
    explicit PreferenceStore(const std::filesystem::path& file) noexcept;
    // Writes pending changes, and stops being ew::Prefs() if it was.
    ~PreferenceStore();

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const noexcept;
    float GetFloat(std::string_view key, float fallback = 0.0f) const noexcept;
    std::string GetString(std::string_view key, std::string_view fallback = "") const noexcept;

    void SetInt(std::string_view key, std::int32_t value) noexcept;
    void SetFloat(std::string_view key, float value) noexcept;
    void SetString(std::string_view key, std::string_view value) noexcept;

    bool HasKey(std::string_view key) const noexcept;
    void DeleteKey(std::string_view key) noexcept;
    void DeleteAll() noexcept;

    // Writes the document now, dirty or not. True when it reached the storage
    // (or there is no storage to reach).
    bool Save() noexcept;
    // Writes only when something changed since the last good write. True when
    // nothing is left unwritten afterwards.
    bool FlushIfDirty() noexcept;

    bool IsDirty() const noexcept { return dirty_; }
    bool IsPersistent() const noexcept { return storage_ != nullptr; }
    // The storage's name for messages (the file path), or "memory".
    std::string StorageName() const noexcept;
    // Everything held, in key order (for debug menus and tests).
    const PreferenceEntries& Entries() const noexcept { return entries_; }

private:
    void Load() noexcept;
    void RejectDocument(const std::string& what);
    bool Set(std::string_view key, PreferenceValue value) noexcept;
    bool WriteNow() noexcept;
    void ReportWriteFailure(const std::string& message) noexcept;

    std::unique_ptr<PreferenceStorage> storage_;
    PreferenceEntries entries_;
    bool dirty_ = false;
    // The unusable document could not be moved aside; it must go before any
    // write may replace it.
    bool pendingMoveAside_ = false;
    // The last write error logged, so a failure that repeats every frame is
    // reported once.
    std::string lastError_;
};

}  // namespace ew
