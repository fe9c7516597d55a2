/*
 * Cuts one scene line into typed tokens and turns a token range back into text for messages. The
 * scanner looks at the character at the current position, and the order of its tests decides the
 * kind: blanks and comments, marks, quoted texts, references, numbers, then words. A branch that
 * yields a token also moves the index past it. Tokens are appended to the caller's vector without
 * clearing it, and those found before an error stay there.
 */
#include "engine/scene/SceneToken.h"

#include <cctype>

namespace ew {

namespace {

bool IsWordChar(char c) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
}
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

bool TokenizeSceneLine(std::string_view line, std::vector<SceneToken>& out, std::string& error) {
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        const char c = line[i];
        // Skipping '\r' lets lines with Windows line endings through.
        if (c == ' ' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        if (c == '\t') {
            error = "tab character; use spaces";
            return false;
        }
        if (c == '[' || c == ']' || c == '(' || c == ')' || c == ',' || c == '=') {
            out.push_back({SceneToken::Kind::Mark, std::string(1, c)});
            ++i;
            continue;
        }
        if (c == '"') {
            std::string text;
            ++i;
            bool closed = false;
            while (i < n) {
                const char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    text += d;
                    continue;
                }
                // A lone backslash at the end of the line leaves `closed` false, so it is reported
                // as a missing quote.
                if (i >= n) break;
                const char e = line[i++];
                switch (e) {
                    case 'n':
                        text += '\n';
                        break;
                    case 't':
                        text += '\t';
                        break;
                    case '"':
                        text += '"';
                        break;
                    case '\\':
                        text += '\\';
                        break;
                    default:
                        error = std::string("unknown escape \\") + e + " in a text";
                        return false;
                }
            }
            if (!closed) {
                error = "text is missing its closing quote";
                return false;
            }
            out.push_back({SceneToken::Kind::Text, std::move(text)});
            continue;
        }
        if (c == '@') {
            std::size_t j = i + 1;
            // Unlike in a word, '/' is taken here wherever it stands; "@hero/Legs" gives
            // hero/Legs.
            while (j < n && (IsWordChar(line[j]) || line[j] == '/'))
                ++j;
            if (j == i + 1) {
                error = "'@' must be followed by an object id";
                return false;
            }
            out.push_back({SceneToken::Kind::Reference, std::string(line.substr(i + 1, j - i - 1))});
            i = j;
            continue;
        }
        // This must come before the word test, since digits, '-' and '.' are word characters too.
        // A sign or point counts only when a digit or point follows: "-5" is a number, "-x" a
        // word.
        const bool number = IsDigit(c) || ((c == '-' || c == '+' || c == '.') && i + 1 < n &&
                                           (IsDigit(line[i + 1]) || line[i + 1] == '.'));
        if (number) {
            std::size_t j = i + 1;
            // A sign continues the number only right after an exponent letter: "1e-3" is one
            // token, "1-2" becomes 1 and -2. The shape is not checked here, so "1.2.3" also comes
            // out as one Number.
            while (j < n &&
                   (IsDigit(line[j]) || line[j] == '.' || line[j] == 'e' || line[j] == 'E' ||
                    ((line[j] == '-' || line[j] == '+') && (line[j - 1] == 'e' || line[j - 1] == 'E')))) {
                ++j;
            }
            out.push_back({SceneToken::Kind::Number, std::string(line.substr(i, j - i))});
            i = j;
            continue;
        }
        if (IsWordChar(c)) {
            // A word may name a prefab in a folder ("ui/Interface"): a '/'
            // between word characters belongs to it.
            std::size_t j = i + 1;
            while (j < n && (IsWordChar(line[j]) || (line[j] == '/' && j + 1 < n && IsWordChar(line[j + 1]))))
                ++j;
            out.push_back({SceneToken::Kind::Word, std::string(line.substr(i, j - i))});
            i = j;
            continue;
        }
        error = std::string("unexpected character '") + c + "'";
        return false;
    }
    return true;
}

std::string DescribeTokens(const std::vector<SceneToken>& tokens, std::size_t begin, std::size_t end) {
    std::string text;
    for (std::size_t i = begin; i < end && i < tokens.size(); ++i) {
        const SceneToken& t = tokens[i];
        // Closing marks, commas and '=' attach to the token before them, and no space follows an
        // opening bracket, so a list reads [1, 2].
        const bool glue = t.kind == SceneToken::Kind::Mark && t.text != "[" && t.text != "(";
        if (i > begin && !glue && !(i > begin && (tokens[i - 1].IsMark('[') || tokens[i - 1].IsMark('('))))
            text += ' ';
        if (t.kind == SceneToken::Kind::Text) {
            text += '"' + t.text + '"';
        } else if (t.kind == SceneToken::Kind::Reference) {
            text += '@' + t.text;
        } else {
            text += t.text;
        }
    }
    return text.empty() ? "nothing" : text;
}

}  // namespace ew
