#pragma once
// LocalizationTable: reads the game's text table (assets/text/localization.txt)
// into the map of GameManager::LocalizeText: key -> language code -> text.
//
// The table is one text:
//   - "$" anywhere is a line break inside a text (it becomes CR LF);
//   - rows are separated by "|" (empty pieces between two "|" are dropped),
//     and each row may start with spaces and line breaks, which are skipped
//     (tabs are not: a tab there is an empty key column);
//   - columns are separated by TAB; column 0 is the key, and the last column
//     of every row is never read, so each row ends with one more TAB after
//     its last text;
//   - a row whose key is "LocalizeString" is a header: its columns 1 to n-2
//     name the languages of the text columns of the rows after it ("ru_RU",
//     "en_US", ..., or "DialogHero", the speaker of a dialog line, which is
//     read like a language); a second header appends more languages;
//   - any other row is one key with its text per language; an empty column
//     means no text in that language.
//
//   LocalizationTable::Read(text, GameManager::LocalizeText);
//   LocalizationTable::ReadFile("text/localization.txt", GameManager::LocalizeText);
//
// Bad input: nothing throws and reading goes on. A repeated key logs
// "Ключ локализации '<key>' уже существует"; its first row's texts stay and
// the later row only fills languages that had none. A row of blanks only
// (such as the line break after the last "|") is no row. Texts in columns
// beyond those the headers name are left out, with a warning naming the key.
// A file that cannot be found or read logs "Файл локализаций отсутствует"
// and the reason, and leaves the map empty.

#include <map>
#include <string>
#include <string_view>

using LocalizeMap = std::map<std::string, std::map<std::string, std::string>>;

class LocalizationTable {
public:
    LocalizationTable() = delete;

    // The key of header rows.
    static constexpr std::string_view HEADER_KEY = "LocalizeString";
    // The column that carries a dialog line's speaker number.
    static constexpr std::string_view DIALOG_HERO = "DialogHero";

    // Makes `into` a new map holding the table's keys.
    static void Read(std::string_view text, LocalizeMap& into);
    // Reads the asset at `assetPath` (found through AssetPaths) into `into`;
    // false, with the errors logged and `into` emptied, when it cannot.
    static bool ReadFile(const std::string& assetPath, LocalizeMap& into);
    // Logs the table's missing-file error (also for a TextFile left unset).
    static void ReportMissing();
};
