#pragma once
// SceneToken: one word of a scene, level or prefab line. Lines split into
//   words      Hero, GridScript.state, true, Closed    (letters, digits, _ . -)
//   numbers    3, -0.5, 1e-3
//   texts      "Hello \"fox\"\n"   (quoted; escapes \" \\ \n \t)
//   references @gate1, @hero/Legs
//   marks      [ ] ( ) , =
// Tokenize stops at the first character it cannot use and says which, so the
// caller can report "file:line: ..." with it. A '#' outside a text starts a
// comment that runs to the end of the line.

#include <string>
#include <string_view>
#include <vector>

namespace ew {

struct SceneToken {
    enum class Kind { Word, Number, Text, Reference, Mark };
    Kind kind = Kind::Word;
    std::string text;  // texts unescaped, references without the '@'

    bool IsMark(char c) const { return kind == Kind::Mark && text.size() == 1 && text[0] == c; }
    bool IsWord(std::string_view w) const { return kind == Kind::Word && text == w; }
};

// Splits one line; returns false with `error` set on a bad character or an
// unterminated text.
bool TokenizeSceneLine(std::string_view line, std::vector<SceneToken>& out, std::string& error);

// The tokens back as a person would write them (for error messages).
std::string DescribeTokens(const std::vector<SceneToken>& tokens, std::size_t begin, std::size_t end);

}  // namespace ew
