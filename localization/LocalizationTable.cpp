#include "localization/LocalizationTable.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/TextFile.h"

namespace {

std::string ReplaceLineBreakMarks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '$') {
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Pieces between "|", the empty ones dropped.
std::vector<std::string_view> SplitRows(std::string_view text) {
    std::vector<std::string_view> rows;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) rows.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return rows;
}

std::string_view SkipLeadingBlanks(std::string_view row) {
    std::size_t i = 0;
    while (i < row.size() && (row[i] == ' ' || row[i] == '\r' || row[i] == '\n'))
        ++i;
    return row.substr(i);
}

// Every TAB separates two columns; empty columns count.
std::vector<std::string_view> SplitColumns(std::string_view row) {
    std::vector<std::string_view> columns;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = row.find('\t', start);
        if (end == std::string_view::npos) {
            columns.push_back(row.substr(start));
            return columns;
        }
        columns.push_back(row.substr(start, end - start));
        start = end + 1;
    }
}

void ReadRow(const std::vector<std::string_view>& columns, std::vector<std::string>& languages,
             LocalizeMap& into) {
    const std::string key(columns[0]);
    // Columns 1 to n-2 carry texts; the last one is never read.
    const std::size_t textColumns = columns.size() >= 2 ? columns.size() - 2 : 0;
    if (key == LocalizationTable::HEADER_KEY) {
        for (std::size_t c = 1; c <= textColumns; ++c)
            languages.emplace_back(columns[c]);
        return;
    }
    auto [entry, added] = into.try_emplace(key);
    if (!added) ew::Log::Error("Ключ локализации '", key, "' уже существует");
    bool beyondHeader = false;
    for (std::size_t c = 1; c <= textColumns; ++c) {
        if (columns[c].empty()) continue;
        if (c > languages.size()) {
            beyondHeader = true;
            continue;
        }
        // A repeated key keeps its earlier text in a language.
        entry->second.try_emplace(languages[c - 1], columns[c]);
    }
    if (beyondHeader)
        ew::Log::Warning("Ключ локализации '", key, "': тексты в столбцах без языка в заголовке пропущены");
}

}  // namespace

void LocalizationTable::Read(std::string_view text, LocalizeMap& into) {
    into = LocalizeMap{};
    std::vector<std::string> languages;
    const std::string table = ReplaceLineBreakMarks(text);
    for (const std::string_view piece : SplitRows(table)) {
        const std::string_view row = SkipLeadingBlanks(piece);
        // A piece of blanks only, such as the line break after the last "|",
        // holds no row (it would add an empty key, again and again).
        if (row.empty()) continue;
        ReadRow(SplitColumns(row), languages, into);
    }
}

void LocalizationTable::ReportMissing() {
    ew::Log::Error("Файл локализаций отсутствует");
}

bool LocalizationTable::ReadFile(const std::string& assetPath, LocalizeMap& into) {
    into = LocalizeMap{};
    const std::string path = ew::AssetPaths::Resolve(assetPath);
    if (path.empty()) {
        ReportMissing();
        ew::Log::Error(assetPath, ": no such text table in the assets");
        return false;
    }
    // TextFile refuses a folder, a device and a table over 16 MiB (the game's
    // is under 100 KiB) before reading anything.
    std::string content;
    if (const std::string problem = ew::TextFile::Read(path, std::size_t{16} << 20, content);
        !problem.empty()) {
        ReportMissing();
        ew::Log::Error(path, ": the text table cannot be read: ", problem);
        return false;
    }
    // Editors may save a byte order mark; it would hide the first header's key.
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
    Read(content, into);
    return true;
}
