#pragma once
// DialogLines: where a story dialog's lines are in the text table
// (GameManager::LocalizeText), and who speaks them. A dialog is named by the
// place it happens and a part number; its lines are consecutive keys:
//
//   in a level (world 1 and up)  "DIALOG_" world "_" level "_" [part "_"] n
//   in the hub (world 0)         "DIALOG_0_" [part "_"] n
//
// part 0 adds nothing, n counts from 1, and the dialog ends at the first n
// the table lacks: line 3 of part 2 of level 2-20 is "DIALOG_2_20_2_3".
//
//   const std::string prefix = DialogLines::Prefix(2, 20, 2);   // "DIALOG_2_20_2_"
//   DialogLines::Has(DialogLines::Key(prefix, 1));
//   DialogLines::Speaker("DIALOG_2_20_2_1");                   // the "DialogHero" number
//
// The speaker is the number in the line's "DialogHero" column: 0 the
// raccoon, 1 a snail, 2 the fox, 3 the angler, 4 the archive keeper. Bad
// input: a column that is empty or not a whole number gives NO_SPEAKER.

#include <cstdint>
#include <string>

class DialogLines {
public:
    DialogLines() = delete;

    static constexpr int32_t RACCOON = 0;
    static constexpr int32_t SNAIL = 1;
    static constexpr int32_t FOX = 2;
    static constexpr int32_t ANGLER = 3;
    static constexpr int32_t KEEPER = 4;
    static constexpr int32_t SPEAKER_COUNT = 5;
    static constexpr int32_t NO_SPEAKER = -1;
    // The column of the text table that names each line's speaker.
    static inline const std::string SpeakerColumn = "DialogHero";

    // The key prefix of part `part` where world `world` (0 or below: the hub)
    // and level `level` are; the hub's ignores the level.
    static std::string Prefix(int32_t world, int32_t level, int32_t part);
    static std::string Key(const std::string& prefix, int32_t line) { return prefix + std::to_string(line); }
    // How many lines the dialog has: the first missing key ends it.
    static int32_t Count(const std::string& prefix);

    static bool Has(const std::string& key);
    // The line's text in `language`, or nullptr when it has none there.
    static const std::string* Text(const std::string& key, const std::string& language);
    static int32_t Speaker(const std::string& key);
    // The text key of a speaker's name ("SPEAKER_FOX"), or "" for none.
    static std::string SpeakerNameKey(int32_t speaker);
};
