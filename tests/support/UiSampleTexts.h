#pragma once
// UiSampleTexts: the interface's sample texts per language
// (assets/ui/sample-texts.txt) and the game's text table
// (assets/text/localization.txt, when it exists) read for tests that check
// what the interface draws: which font each language uses, which flag, and
// every text of every language.

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct UiLanguageText {
    std::string language;  // a code: "de", "en_US", ...
    std::string key;
    std::string text;
};

class UiSampleTexts {
public:
    // language -> key -> text
    static std::map<std::string, std::map<std::string, std::string>> Samples(const std::string& path) {
        std::map<std::string, std::map<std::string, std::string>> out;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            const auto a = line.find('\t'), b = line.find('\t', a + 1);
            if (a == std::string::npos || b == std::string::npos) continue;
            out[line.substr(0, a)][line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
        }
        return out;
    }

    // Every text of the table with its language, read the way the game's
    // table reader does ("|" rows, TAB columns, "LocalizeString" headers
    // naming the languages, the last column unread, "$" a line break).
    static std::vector<UiLanguageText> Table(const std::string& path) {
        std::vector<UiLanguageText> out;
        std::ifstream in(path, std::ios::binary);
        if (!in) return out;
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string text = buffer.str();
        std::vector<std::string> languages;
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('|', start);
            if (end == std::string::npos) end = text.size();
            std::string row = text.substr(start, end - start);
            start = end + 1;
            std::size_t skip = row.find_first_not_of(" \r\n");
            if (skip == std::string::npos) continue;
            row = row.substr(skip);
            std::vector<std::string> columns;
            std::size_t c = 0;
            while (true) {
                const std::size_t tab = row.find('\t', c);
                columns.push_back(row.substr(c, tab == std::string::npos ? std::string::npos : tab - c));
                if (tab == std::string::npos) break;
                c = tab + 1;
            }
            if (columns.size() < 2) continue;
            if (columns[0] == "LocalizeString") {
                for (std::size_t i = 1; i + 1 < columns.size(); ++i)
                    languages.push_back(columns[i]);
                continue;
            }
            for (std::size_t i = 1; i + 1 < columns.size() && i - 1 < languages.size(); ++i) {
                if (columns[i].empty() || languages[i - 1] == "DialogHero") continue;
                std::string t = columns[i];
                for (char& ch : t)
                    if (ch == '$') ch = '\n';
                out.push_back({languages[i - 1], columns[0], t});
            }
            if (end == text.size()) break;
        }
        return out;
    }

    // The font a language's texts are set in (ISO codes, "zh", or the
    // table's, "cn_CN").
    static std::string FontFor(const std::string& language) {
        const std::string code = language.substr(0, 2);
        if (code == "ko" || code == "kr") return "Korean";
        if (code == "zh" || code == "cn") return "CJK";
        if (code == "ja" || code == "jp") return "Japanese";
        return "Rounded";
    }
    static std::string FlagFor(const std::string& language) {
        static const std::map<std::string, std::string> flags = {
            {"en", "us"}, {"zh", "cn"}, {"ko", "kr"}, {"pt", "br"}, {"ja", "jp"}};
        const std::string code = language.substr(0, 2);
        auto it = flags.find(code);
        return "flag-" + (it == flags.end() ? code : it->second);
    }
};
