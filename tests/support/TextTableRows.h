#pragma once
// TextTableRows: the text table (assets/text/localization.txt) read the
// plain way for checks of content that uses it (film titles): rows end at
// "|", columns are TABs, "$" is a line break, a "LocalizeString" row names
// the language columns. Returns key -> language -> text; empty when the
// file is not there.

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ew::test {

using TextTable = std::map<std::string, std::map<std::string, std::string>>;

inline TextTable ReadTextTable(const std::string& path) {
    TextTable table;
    std::ifstream in(path, std::ios::binary);
    if (!in) return table;
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    std::vector<std::string> languages;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        std::string row = text.substr(start, end - start);
        start = end + 1;
        const std::size_t first = row.find_first_not_of(" \r\n");
        if (first == std::string::npos) continue;
        row = row.substr(first);
        std::vector<std::string> cells;
        std::size_t from = 0;
        while (true) {
            const std::size_t tab = row.find('\t', from);
            cells.push_back(row.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        if (cells[0] == "LocalizeString") {
            languages.assign(cells.begin() + 1, cells.end());
            continue;
        }
        for (std::size_t i = 1; i < cells.size() && i - 1 < languages.size(); ++i) {
            std::string cell = cells[i];
            for (std::size_t d = cell.find('$'); d != std::string::npos; d = cell.find('$', d + 1))
                cell[d] = '\n';
            table[cells[0]][languages[i - 1]] = cell;
        }
    }
    return table;
}

}  // namespace ew::test
