/*
 * Keeps one program-wide map from a dialog line's key to the word for its face, filled on demand
 * from a text file. A lookup loads the default file if nothing has been read yet. Load starts the
 * table afresh, while Parse adds to what is there; both mark the table as loaded, so later lookups
 * leave the default file alone until Reset.
 */
#include "ui/DialogFaces.h"

#include <fstream>
#include <sstream>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"

// The reference points into the map, or at a shared empty string for an unlisted key, so it must
// not be kept across a Load or Reset.
const std::string& DialogFaces::Face(const std::string& key) {
    static const std::string neutral;
    EnsureLoaded();
    const auto found = faces_.find(key);
    return found == faces_.end() ? neutral : found->second;
}

const std::map<std::string, std::string>& DialogFaces::All() {
    EnsureLoaded();
    return faces_;
}

void DialogFaces::EnsureLoaded() {
    if (!loaded_) Load(DefaultFile);
}

bool DialogFaces::Load(const std::string& assetPath) {
    // Set before the file is opened: a missing file is then reported by the first lookup and not
    // tried again by each one after it.
    loaded_ = true;
    faces_.clear();
    const std::string path = ew::AssetPaths::Resolve(assetPath);
    std::ifstream file(path, std::ios::binary);
    if (path.empty() || !file) {
        ew::Log::Error("DialogFaces: ", ew::AssetPaths::Primary(assetPath),
                       ": the portraits' faces are missing; every speaker looks neutral");
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    const std::string problems = Parse(text.str(), assetPath);
    if (!problems.empty()) ew::Log::Error(problems);
    return true;
}

std::string DialogFaces::Parse(const std::string& text, const std::string& fileName) {
    loaded_ = true;
    std::string problems;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // "KEY grin # note" is read as "KEY grin"; a line that is only a note has no words left
        // and is passed over without a problem.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string key, face, extra;
        if (!(words >> key)) continue;
        const auto problem = [&](const std::string& what) {
            if (!problems.empty()) problems += "\n";
            problems += fileName + ":" + std::to_string(number) + ": " + what;
        };
        if (!(words >> face) || (words >> extra)) {
            problem("wants 'key face'");
        } else if (!faces_.emplace(key, face).second) {
            // emplace leaves an existing entry alone, so the first face given for a key stays.
            problem("'" + key + "' is given twice");
        }
    }
    return problems;
}

void DialogFaces::Reset() {
    faces_.clear();
    loaded_ = false;
}
