/*
 * Turns scene text into a tree of SceneNode values in stages that must run in order. SplitLines
 * nests the lines by indentation alone, TopStatement reads each top line and recurses through its
 * body, and ExpandMap turns the stored map rows into cells once the legend is complete. One Parser
 * serves one call and holds what the stages share: the lines, legend, ids, object count and first
 * error. A reader that meets a problem records it and returns false, which unwinds to Run; an
 * empty string from Run means success.
 */
#include "engine/scene/SceneParser.h"

#include <map>
#include <memory>

#include "engine/core/TextFile.h"
#include "engine/scene/SceneValues.h"

namespace ew {

namespace {

// One statement or map row. Blank and comment lines get no record, so number is what ties a record
// to its place in the file. The pointers here don't own anything; Parser::lines_ does.
struct Line {
    int number = 0;
    int indent = 0;
    std::string text;  // without the indentation
    std::vector<Line*> body;
    std::vector<const Line*> rows;  // map rows, for `map` statements
    // Indentation of the first map row, which is column 0 for all the rows of that map.
    int rowIndent = 0;
};

// The prototype is copied for each map cell that uses the character; line is kept for the message
// about a second definition.
struct LegendEntry {
    SceneNode prototype;
    int line = 0;
};

// A checked `map` statement waiting for expansion. The line pointer stays valid because the Parser
// keeps its Line records until it is destroyed.
struct MapBlock {
    const Line* line = nullptr;
    float y = 0;
    int originX = 0, originZ = 0;
};

class Parser {
public:
    Parser(std::string_view fileName, SceneDocument& out) : file_(fileName), out_(out) {}

    // Returns the first problem, or an empty string. On failure out_ may already hold the roots
    // read before the bad line, so the result has to be checked before the document is used.
    std::string Run(std::string_view text) {
        if (!SplitLines(text)) return error_;
        for (const Line* line : top_) {
            if (!TopStatement(*line)) return error_;
        }
        // Maps wait until each top statement is read, so a legend line may stand below the map
        // that uses it. It also means a bad statement anywhere is reported before an unknown map
        // character.
        for (const MapBlock& map : maps_) {
            if (!ExpandMap(map)) return error_;
        }
        // Board cells first, then the parameterised objects, as a reader of the
        // file would picture the level being built.
        if (!cells_.empty()) {
            // The roots are appended to the cells and the whole list is moved back, which keeps
            // file order within both groups. Without cells, roots is already right and stays
            // untouched.
            cells_.insert(cells_.end(), std::make_move_iterator(out_.roots.begin()),
                          std::make_move_iterator(out_.roots.end()));
            out_.roots = std::move(cells_);
        }
        return {};
    }

private:
    // Keeps only the first problem and returns false, so callers can write `return Fail(...)` and
    // stop in one step.
    bool Fail(int line, const std::string& problem) {
        if (error_.empty()) error_ = file_ + ":" + std::to_string(line) + ": " + problem;
        return false;
    }

    // Lines into a tree by indentation; map rows hang under their `map` line.
    bool SplitLines(std::string_view text) {
        // Lines are numbered from 1, and blank and comment lines count too, so messages match what
        // an editor shows.
        int number = 0;
        std::size_t pos = 0;
        // The chain of open statements from a top line down to the latest one, with strictly
        // growing indentation; the last entry less indented than a new line is its parent.
        std::vector<Line*> stack;
        Line* openMap = nullptr;
        while (pos <= text.size()) {
            std::size_t next = text.find('\n', pos);
            if (next == std::string_view::npos) next = text.size();
            std::string_view raw = text.substr(pos, next - pos);
            pos = next + 1;
            ++number;
            if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
            std::size_t indent = 0;
            while (indent < raw.size() && raw[indent] == ' ')
                ++indent;
            // Only spaces are counted as indentation, so a tab straight after them would leave the
            // depth unclear. This runs before the blank-line test, so a line holding just a tab is
            // refused as well.
            if (indent < raw.size() && raw[indent] == '\t')
                return Fail(number, "tab character; indent with spaces");
            std::string_view rest = raw.substr(indent);
            // A line of spaces and carriage returns, maybe with a comment after
            // them (Windows line endings, a stray return), holds nothing.
            const std::size_t content = rest.find_first_not_of(" \r");
            // Skipped lines leave openMap and the stack alone. A comment between two map rows
            // therefore neither ends the map nor counts as a row, and the z of the rows above it
            // does not shift.
            if (content == std::string_view::npos || rest[content] == '#') {
                if (next >= text.size()) break;
                continue;
            }
            auto line = std::make_unique<Line>();
            line->number = number;
            line->indent = static_cast<int>(indent);
            line->text = std::string(rest);
            Line* l = line.get();
            lines_.push_back(std::move(line));
            // While a map is open, each indented line is a row and not a statement; the first line
            // at indentation 0 closes it. Rows may start further right than the first row, which
            // leaves empty cells on their left, but not further left, as their column would be
            // negative.
            if (openMap && indent > 0) {
                if (openMap->rows.empty()) openMap->rowIndent = l->indent;
                if (l->indent < openMap->rowIndent)
                    return Fail(number, "map row starts left of the first row");
                openMap->rows.push_back(l);
                if (next >= text.size()) break;
                continue;
            }
            openMap = nullptr;
            // Lines at the same or a deeper level are finished once this one starts. With a parent
            // at 0 and its child at 4, a new line at 4 pops the child and becomes its sibling.
            while (!stack.empty() && stack.back()->indent >= l->indent)
                stack.pop_back();
            if (stack.empty()) {
                // Only the first statement of a file can get here indented: after it the stack's
                // bottom entry has indentation 0, so an indented line finds a parent.
                if (l->indent != 0) return Fail(number, "unexpected indentation");
                top_.push_back(l);
            } else {
                Line* parent = stack.back();
                // Siblings must share the first one's indentation. After a child at 4, a line at 2
                // pops that child, finds the same parent and is refused, since 2 is not 4.
                if (!parent->body.empty() && parent->body.front()->indent != l->indent)
                    return Fail(number, "indentation does not line up with the lines above");
                parent->body.push_back(l);
            }
            stack.push_back(l);
            // A stack of one means a top-level line, so `map` opens rows only there. The test uses
            // the raw text because nothing is tokenized yet; the length and space checks keep
            // longer words such as "maple" out.
            if (stack.size() == 1 && l->text.rfind("map", 0) == 0 &&
                (l->text.size() == 3 || l->text[3] == ' '))
                openMap = l;
            if (next >= text.size()) break;
        }
        return true;
    }

    // Every statement reader looks at the first token, so a line that reads
    // as nothing is refused here (SplitLines already drops blank ones).
    bool Tokens(const Line& line, SceneTokens& tokens) {
        std::string problem;
        if (!TokenizeSceneLine(line.text, tokens, problem)) return Fail(line.number, problem);
        if (tokens.empty()) return Fail(line.number, "a line with no statement on it");
        return true;
    }

    // Every object the file describes, cells included, counts against one
    // limit, so a huge level is refused before it fills the memory.
    bool CountObject(int line) {
        // The count goes up before the test, so object 50000 passes and 50001 fails. `child` edits
        // are not counted, as they change an object and do not add one.
        if (++objects_ <= SceneParser::kMaxObjects) return true;
        return Fail(line, "more than " + std::to_string(SceneParser::kMaxObjects) +
                              " objects in one file (the most a scene may have)");
    }

    // Reports the first indented line, not the statement above it, since that is the line to
    // remove.
    bool NoBody(const Line& line, const char* what) {
        if (!line.body.empty())
            return Fail(line.body.front()->number, std::string(what) + " has no indented body");
        return true;
    }

    bool TopStatement(const Line& line) {
        // `legend` is recognised from the raw text, before tokenizing, because Legend takes its
        // character straight from the line; the tokenizer sees only what follows it.
        if (line.text.rfind("legend", 0) == 0 && (line.text.size() == 6 || line.text[6] == ' '))
            return Legend(line);
        SceneTokens t;
        if (!Tokens(line, t)) return false;
        if (t[0].IsWord("map")) return Map(line, t);
        SceneNode node;
        if (!ObjectStatement(line, t, node)) return false;
        out_.roots.push_back(std::move(node));
        return true;
    }

    // `object` and `place`, at the top or inside another object.
    bool ObjectStatement(const Line& line, const SceneTokens& t, SceneNode& node) {
        node.line = line.number;
        if (!CountObject(line.number)) return false;
        if (t[0].IsWord("object")) {
            std::size_t i = 1;
            if (i >= t.size() || (t[i].kind != SceneToken::Kind::Word && t[i].kind != SceneToken::Kind::Text))
                return Fail(line.number, "object needs a name: object <Name> [@id] [from <Prefab>]");
            node.name = t[i++].text;
            // The optional parts have a fixed order, id before `from`; whatever is left after them
            // is an error and not skipped.
            if (i < t.size() && t[i].kind == SceneToken::Kind::Reference) {
                if (!Id(line, t[i++].text, node)) return false;
            }
            if (i < t.size() && t[i].IsWord("from")) {
                if (i + 1 >= t.size() || t[i + 1].kind != SceneToken::Kind::Word)
                    return Fail(line.number, "'from' needs a prefab name");
                node.prefab = t[i + 1].text;
                i += 2;
            }
            if (i < t.size())
                return Fail(line.number, "unexpected " + DescribeTokens(t, i, t.size()) + " after object");
            return Body(line, node);
        }
        if (t[0].IsWord("place")) {
            std::size_t i = 1;
            if (i >= t.size() || t[i].kind != SceneToken::Kind::Word)
                return Fail(line.number,
                            "place needs a prefab: place <Prefab> [@id] <x> <y> <z> [key=value ...]");
            node.prefab = t[i++].text;
            if (i < t.size() && t[i].kind == SceneToken::Kind::Reference) {
                if (!Id(line, t[i++].text, node)) return false;
            }
            Vector3 at;
            // The vector is read only when three tokens remain from i on, so the range never runs
            // past the end. A short line leaves problem empty and is caught by the first half of
            // the next test.
            const std::string problem = i + 3 > t.size() ? std::string() : ReadSceneVector(t, i, i + 3, at);
            if (i + 3 > t.size() || !problem.empty()) {
                // A number out of range is worth naming; other problems are the usage's.
                const std::string outOfRange = "wants three numbers x y z, got number ";
                // The prefix must match the wording of ReadSceneVector's message, or the detail is
                // silently left out. Subtracting 7 keeps "number " from the end of the prefix, so
                // the bracketed part starts with that word.
                const std::string detail = problem.rfind(outOfRange, 0) == 0
                                               ? " (" + problem.substr(outOfRange.size() - 7) + ")"
                                               : std::string();
                return Fail(line.number,
                            "place needs a position: three numbers x y z after the prefab and id" + detail);
            }
            node.position = at;
            if (!Overrides(line, t, i + 3, node)) return false;
            return Body(line, node);
        }
        return Fail(line.number,
                    "unknown statement '" + DescribeTokens(t, 0, 1) + "' (expected object, place" +
                        (line.indent == 0 ? ", legend or map)" : ", component, child or a property)"));
    }

    // Ids are unique across the whole file, nested objects included, because ids_ is shared by the
    // entire parse. A '/' is refused since references use it to separate an id from a child path,
    // as in @id/Child.
    bool Id(const Line& line, const std::string& id, SceneNode& node) {
        if (id.find('/') != std::string::npos) return Fail(line.number, "an id cannot contain '/': @" + id);
        // A failed emplace leaves the first entry in place, so ids_[id] still gives the line that
        // claimed the id.
        if (!ids_.emplace(id, line.number).second)
            return Fail(line.number, "id @" + id + " is already used on line " + std::to_string(ids_[id]));
        node.id = id;
        return true;
    }

    // key=value ... on `place` and `legend` lines.
    bool Overrides(const Line& line, const SceneTokens& t, std::size_t i, SceneNode& node) {
        while (i < t.size()) {
            if (t[i].kind != SceneToken::Kind::Word || i + 2 > t.size() || !t[i + 1].IsMark('='))
                return Fail(line.number, "expected key=value, got " + DescribeTokens(t, i, t.size()));
            const std::string& key = t[i].text;
            const std::size_t b = i + 2, e = SceneValueEnd(t, b);
            if (e <= b) return Fail(line.number, key + "= needs a value (or a closed [ ] / ( ) group)");
            std::string problem;
            if (key == "name" || key == "tag") {
                if (e - b != 1 ||
                    (t[b].kind != SceneToken::Kind::Word && t[b].kind != SceneToken::Kind::Text))
                    problem = key + " wants a word or a quoted text, got " + DescribeTokens(t, b, e);
                else if (key == "name")
                    node.name = t[b].text;
                else
                    node.tag = t[b].text;
            } else if (key == "layer") {
                int v = 0;
                problem = ReadSceneInt(t, b, e, v);
                node.layer = v;
            } else if (key == "active") {
                bool v = true;
                problem = ReadSceneBool(t, b, e, v);
                node.active = v;
            } else if (key == "yaw") {
                // Yaw is shorthand for a whole rotation: yaw=90 stores (0, 90, 0). It writes the
                // same member as `rotation`, so with both on a line the later one replaces the
                // earlier.
                float v = 0;
                problem = ReadSceneFloat(t, b, e, v);
                node.rotation = Vector3(0, v, 0);
            } else if (key == "rotation") {
                Vector3 v;
                problem = ReadSceneVector(t, b, e, v);
                node.rotation = v;
            } else if (key == "scale") {
                Vector3 v;
                float s = 1;
                // A single number is a uniform scale. Any other value, a lone token that is not a
                // number included, goes to ReadSceneVector, whose message is the one reported.
                if (e - b == 1 && ReadSceneFloat(t, b, e, s).empty())
                    v = Vector3(s);
                else
                    problem = ReadSceneVector(t, b, e, v);
                node.scale = v;
            } else {
                SceneFieldSet set;
                // Splits at the first dot: Door.speed=2 gives component "Door" and field "speed",
                // while speed=2 leaves component empty.
                const std::size_t dot = key.find('.');
                if (dot != std::string::npos) {
                    set.component = key.substr(0, dot);
                    set.field = key.substr(dot + 1);
                } else {
                    set.field = key;
                }
                // Copies just this value's tokens, from b up to but not including e. They stay
                // uninterpreted, as the field's type is not known here.
                set.value.assign(t.begin() + static_cast<std::ptrdiff_t>(b),
                                 t.begin() + static_cast<std::ptrdiff_t>(e));
                set.line = line.number;
                node.fields.push_back(std::move(set));
            }
            if (!problem.empty()) return Fail(line.number, key + " " + problem);
            i = e;
        }
        return true;
    }

    // The indented body of an object, a placed prefab or a child edit.
    bool Body(const Line& owner, SceneNode& node) {
        for (const Line* line : owner.body) {
            SceneTokens t;
            if (!Tokens(*line, t)) return false;
            const SceneToken& head = t[0];
            const std::size_t n = t.size();
            std::string problem;
            if (head.IsWord("tag") || head.IsWord("layer") || head.IsWord("active") ||
                head.IsWord("position") || head.IsWord("rotation") || head.IsWord("scale")) {
                if (!NoBody(*line, head.text.c_str())) return false;
                if (head.text == "tag") {
                    if (n != 2 ||
                        (t[1].kind != SceneToken::Kind::Word && t[1].kind != SceneToken::Kind::Text))
                        problem = "tag wants a word or a quoted text";
                    else
                        node.tag = t[1].text;
                } else if (head.text == "layer") {
                    int v = 0;
                    problem = ReadSceneInt(t, 1, n, v);
                    node.layer = v;
                } else if (head.text == "active") {
                    bool v = true;
                    problem = ReadSceneBool(t, 1, n, v);
                    node.active = v;
                } else {
                    Vector3 v;
                    float s = 1;
                    // The one-number form is for `scale` only; position and rotation need a full
                    // vector.
                    if (head.text == "scale" && n == 2 && ReadSceneFloat(t, 1, n, s).empty())
                        v = Vector3(s);
                    else
                        problem = ReadSceneVector(t, 1, n, v);
                    (head.text == "position"   ? node.position
                     : head.text == "rotation" ? node.rotation
                                               : node.scale) = v;
                }
                if (!problem.empty()) return Fail(line->number, head.text + " " + problem);
            } else if (head.IsWord("component")) {
                if (n != 2 || t[1].kind != SceneToken::Kind::Word)
                    return Fail(line->number, "component needs one type name: component <Type>");
                // Tells components of the same type on one node apart: the first `component Light`
                // gets 0 and the second 1, and the field lines below carry the same number. Only
                // this node's own component lines are counted, not those its prefab brings.
                int ordinal = 0;
                for (const SceneComponentUse& earlier : node.components)
                    ordinal += earlier.type == t[1].text;
                node.components.push_back(SceneComponentUse{t[1].text, line->number, ordinal});
                if (!Fields(*line, t[1].text, ordinal, node)) return false;
            } else if (head.IsWord("child")) {
                if (n != 2 || (t[1].kind != SceneToken::Kind::Word && t[1].kind != SceneToken::Kind::Text))
                    return Fail(line->number,
                                "child needs the name or path of an existing child: child \"Bars/Left\"");
                // An edit is stored among the children like a new object, but with editPath set
                // and no name or prefab from its line. Its body follows the same rules as an
                // object's.
                SceneNode edit;
                edit.line = line->number;
                edit.editPath = t[1].text;
                if (!Body(*line, edit)) return false;
                node.children.push_back(std::move(edit));
            } else if (head.IsWord("object") || head.IsWord("place")) {
                SceneNode child;
                if (!ObjectStatement(*line, t, child)) return false;
                node.children.push_back(std::move(child));
            } else if (head.kind == SceneToken::Kind::Word && head.text.find('.') != std::string::npos) {
                if (!NoBody(*line, head.text.c_str())) return false;
                const std::size_t dot = head.text.find('.');
                // The tokens after the first are the value. No ordinal is given here, unlike for
                // lines under `component`, so this form cannot say which of several same-type
                // components it means.
                SceneFieldSet set{head.text.substr(0, dot), head.text.substr(dot + 1),
                                  SceneTokens(t.begin() + 1, t.end()), line->number};
                if (set.component.empty() || set.field.empty())
                    return Fail(line->number, "expected <Component>.<Field> <value>");
                node.fields.push_back(std::move(set));
            } else {
                return Fail(line->number, "unknown statement '" + DescribeTokens(t, 0, 1) +
                                              "' (expected tag, layer, active, position, rotation, scale, "
                                              "component, object, place, child or Component.Field)");
            }
        }
        return true;
    }

    // The field lines under `component <Type>`.
    bool Fields(const Line& owner, const std::string& type, int ordinal, SceneNode& node) {
        for (const Line* line : owner.body) {
            SceneTokens t;
            if (!Tokens(*line, t)) return false;
            if (t[0].kind != SceneToken::Kind::Word)
                return Fail(line->number, "expected a field name of " + type);
            if (!NoBody(*line, "a field line")) return false;
            node.fields.push_back(
                SceneFieldSet{type, t[0].text, SceneTokens(t.begin() + 1, t.end()), line->number, ordinal});
        }
        return true;
    }

    // legend <char> <Prefab> [key=value ...]
    bool Legend(const Line& line) {
        // Starts just past the six letters of "legend"; TopStatement has already checked that the
        // word ends there.
        std::size_t i = 6;
        while (i < line.text.size() && line.text[i] == ' ')
            ++i;
        // The character must be one byte followed by a space or the line's end. A character that
        // takes several bytes in UTF-8 is refused, because the legend and the map cells are looked
        // up byte by byte.
        if (i >= line.text.size() || (i + 1 < line.text.size() && line.text[i + 1] != ' '))
            return Fail(line.number,
                        "legend needs one character and a prefab: legend <char> <Prefab> [key=value ...]");
        const char c = line.text[i];
        // '#' starts a comment and would cut the row short in ExpandMap, so it could never be
        // found in a map.
        if (c == '.' || c == '#' || c == '"')
            return Fail(line.number,
                        std::string("'") + c + "' cannot be a legend character ('.' is an empty cell)");
        if (legend_.count(c))
            return Fail(line.number, std::string("legend character '") + c + "' is already defined on line " +
                                         std::to_string(legend_[c].line));
        SceneTokens t;
        std::string problem;
        // When the character ends the line, i + 1 equals the length and the rest is empty, which
        // the next check reports as a missing prefab name.
        if (!TokenizeSceneLine(std::string_view(line.text).substr(i + 1), t, problem))
            return Fail(line.number, problem);
        if (t.empty() || t[0].kind != SceneToken::Kind::Word)
            return Fail(line.number, std::string("legend '") + c + "' needs a prefab name");
        LegendEntry entry;
        entry.line = line.number;
        entry.prototype.prefab = t[0].text;
        // The overrides are parsed once and copied with the prototype. Their field settings keep
        // the legend's line number, while each cell gets the number of its map row.
        if (!Overrides(line, t, 1, entry.prototype)) return false;
        if (!NoBody(line, "legend")) return false;
        legend_.emplace(c, std::move(entry));
        return true;
    }

    // map <y> [origin <x> <z>]
    bool Map(const Line& line, const SceneTokens& t) {
        MapBlock map;
        map.line = &line;
        std::string problem;
        if (t.size() < 2 || !ReadSceneFloat(t, 1, 2, map.y).empty())
            return Fail(line.number, "map needs the height of its layer: map <y> [origin <x> <z>]");
        if (t.size() > 2) {
            // Whole numbers in the board's range, so cell numbers never overflow.
            constexpr int kMax = SceneParser::kMaxMapOrigin;
            int x = 0, z = 0;
            if (t.size() != 5 || !t[2].IsWord("origin") || !ReadSceneInt(t, 3, 4, x).empty() ||
                !ReadSceneInt(t, 4, 5, z).empty() || x < -kMax || x > kMax || z < -kMax || z > kMax)
                return Fail(line.number, "expected 'origin <x> <z>' with whole numbers from " +
                                             std::to_string(-kMax) + " to " + std::to_string(kMax) +
                                             " after the map height");
            map.originX = x;
            map.originZ = z;
        }
        if (line.rows.empty()) return Fail(line.number, "map has no rows (indent them under the map line)");
        if (line.rows.size() > static_cast<std::size_t>(SceneParser::kMaxMapSide))
            return Fail(line.number, "map has " + std::to_string(line.rows.size()) + " rows, more than the " +
                                         std::to_string(SceneParser::kMaxMapSide) + " a map may have");
        for (const Line* row : line.rows) {
            // Measured from the first row's left edge and before any trailing comment is cut, so
            // the comment counts towards the width too.
            const std::size_t width =
                static_cast<std::size_t>(row->indent - line.rowIndent) + row->text.size();
            if (width > static_cast<std::size_t>(SceneParser::kMaxMapSide))
                return Fail(row->number, "map row is " + std::to_string(width) +
                                             " characters long, more than the " +
                                             std::to_string(SceneParser::kMaxMapSide) + " a map may have");
        }
        maps_.push_back(map);
        return true;
    }

    // The top row is the far (+z) side; x grows to the right; the first
    // character of the bottom row is the cell at the origin.
    bool ExpandMap(const MapBlock& map) {
        // With three rows and origin 10 20, the top row gets z = 20 + 2 = 22 and the bottom one
        // 20; the third character of a row is column 2, so x = 12.
        const Line& line = *map.line;
        const int rowCount = static_cast<int>(line.rows.size());
        for (int r = 0; r < rowCount; ++r) {
            const Line& row = *line.rows[static_cast<std::size_t>(r)];
            // Pads a row that starts further right than the first one, so that an index into cells
            // is the column on the board.
            std::string cells(static_cast<std::size_t>(row.indent - line.rowIndent), ' ');
            cells += row.text.substr(0, row.text.find('#'));
            const int z = map.originZ + (rowCount - 1 - r);
            for (std::size_t col = 0; col < cells.size(); ++col) {
                const char c = cells[col];
                // Empty characters still take up a column, so the cells to their right keep their
                // x.
                if (c == '.' || c == ' ' || c == '\r') continue;
                auto found = legend_.find(c);
                if (found == legend_.end())
                    return Fail(row.number, std::string("map character '") + c + "' (column " +
                                                std::to_string(col + 1) + ") is not in the legend");
                // Counted before the prototype is copied, so a map that goes over the limit stops
                // at that cell.
                if (!CountObject(row.number)) return false;
                SceneNode cell = found->second.prototype;
                cell.line = row.number;
                cell.position = Vector3(static_cast<float>(map.originX + static_cast<int>(col)), map.y,
                                        static_cast<float>(z));
                cells_.push_back(std::move(cell));
            }
        }
        return true;
    }

    std::string file_;
    SceneDocument& out_;
    std::string error_;
    // Owns each Line through its own pointer, so the addresses held in top_, body and rows stay
    // valid while this vector grows.
    std::vector<std::unique_ptr<Line>> lines_;
    std::vector<Line*> top_;
    std::map<char, LegendEntry> legend_;
    std::vector<MapBlock> maps_;
    // Kept apart from out_.roots until Run joins the two, because cells are made last but come
    // first in the result.
    std::vector<SceneNode> cells_;
    // Each id with the line that first used it.
    std::map<std::string, int> ids_;
    int objects_ = 0;
};

}  // namespace

std::string SceneParser::Parse(std::string_view text, std::string_view fileName, SceneDocument& out) {
    out.fileName = std::string(fileName);
    out.roots.clear();
    // The same limit as for files on disk (TextFile), for text from elsewhere.
    if (text.size() > TextFile::kSceneLimit)
        return std::string(fileName) + ":0: the text is " + std::to_string(text.size()) +
               " bytes, more than the " + TextFile::DescribeSize(TextFile::kSceneLimit) + " a scene may have";
    Parser parser(fileName, out);
    return parser.Run(text);
}

}  // namespace ew
