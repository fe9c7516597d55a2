#pragma once
// DialogFaces: the expression each dialog line's speaker wears, from the
// table "text/dialog-faces.txt" (an asset beside the text table). A line
// that is not listed wears its speaker's neutral face.
//
//   # key              face
//   DIALOG_0_1_1       grin
//
//   DialogFaces::Face("DIALOG_0_1_1");        // "grin"; "" for the neutral face
//
// The portrait of a face is the speaker's sprite with "-" + face after its
// name ("portrait-fox" and "portrait-fox-grin", assets/ui/portraits/).
// The table is read on first use (or by Load); Reset forgets it.
//
// Bad input: a missing file is logged once and every line wears the neutral
// face; a line that is not "key face" or repeats a key is logged as
// "file:line: problem" and skipped.

#include <map>
#include <string>

class DialogFaces {
public:
    DialogFaces() = delete;

    static inline const std::string DefaultFile = "text/dialog-faces.txt";

    static const std::string& Face(const std::string& key);
    // Reads a faces table in place of the one read so far; false (logged,
    // nothing listed) when the file is missing. Bad lines are skipped.
    static bool Load(const std::string& assetPath);
    // Adds the faces of a text to the table (tests, tools); returns the
    // problems, one a line.
    static std::string Parse(const std::string& text, const std::string& fileName);
    static const std::map<std::string, std::string>& All();
    static void Reset();

private:
    static void EnsureLoaded();
    static inline std::map<std::string, std::string> faces_;
    static inline bool loaded_ = false;
};
