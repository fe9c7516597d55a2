#pragma once
// Desktop storage for preferences: one JSON file, replaced atomically.
//
// Use: FilePreferenceStorage storage;               // the default location
//      FilePreferenceStorage storage("/some/prefs.json");
// The default file is $EMBERWICK_DATA_DIR/preferences.json when that variable
// is set, else $XDG_DATA_HOME/emberwick/preferences.json, else
// ~/.local/share/emberwick/preferences.json. Folders are created when first
// written.
//
// A write goes to a temporary file of its own in the same folder
// ("<file>.<pid>.<n>.tmp", see AtomicFile), is flushed to the disk, renamed
// over the file, and then the folder itself is flushed, so a crash or power
// cut leaves either the old or the new document, and two processes writing
// the same file never mix their documents. Read first removes temporaries
// that crashed writers left (never one whose writer still runs). A broken
// file is moved aside to "<file>.corrupt", or "<file>.corrupt-2", "-3", ...
// so no earlier copy is lost. Two copies of the game on one profile are kept
// apart by ProfileLock, not here.
//
// Bad input: nothing throws; failures come back as messages naming the file and
// the OS error.

#include <filesystem>

#include "engine/prefs/PreferenceStorage.h"

namespace ew {

class FilePreferenceStorage : public PreferenceStorage {
public:
    FilePreferenceStorage();
    explicit FilePreferenceStorage(std::filesystem::path file);

    // Where the default constructor puts the file (see above).
    static std::filesystem::path DefaultPath();

    const std::filesystem::path& Path() const { return file_; }

    std::string Name() const override;
    ReadResult Read() override;
    Outcome Write(const std::string& document) override;
    Outcome MoveAside() override;

private:
    std::filesystem::path file_;
};

}  // namespace ew
