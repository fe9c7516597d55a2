#pragma once
// LocalStoragePreferenceStorage: the browser's place for the preference
// document (the same JSON text the desktop keeps in a file), one
// localStorage entry. localStorage is synchronous, so a value set in one
// frame is stored by the end of that frame, even when the page is closed
// right after; the asynchronous file systems the browser also has lose the
// last write in that case.
//
//   ew::PreferenceStore store(std::make_unique<ew::LocalStoragePreferenceStorage>());
//   ew::SetPrefs(&store);
//
// One write replaces the whole entry at once, so a reader sees either the old
// or the new document. A document that cannot be used is moved aside to
// "<key>.corrupt" (then "<key>.corrupt-2", ...), never over an earlier copy.
//
// Bad input: nothing throws. When localStorage is missing or refuses (private
// browsing, storage turned off, quota full) Read reports a failure and Write
// returns the browser's message; the store logs it and keeps its values in
// memory (see PreferenceStore). Browser builds only.

#include <string>

#include "engine/prefs/PreferenceStorage.h"

namespace ew {

class LocalStoragePreferenceStorage : public PreferenceStorage {
public:
    static constexpr const char* kDefaultKey = "emberwick.preferences";

    explicit LocalStoragePreferenceStorage(std::string key = kDefaultKey);

    std::string Name() const override;
    ReadResult Read() override;
    Outcome Write(const std::string& document) override;
    Outcome MoveAside() override;

private:
    std::string key_;
};

}  // namespace ew
