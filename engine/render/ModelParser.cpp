/*
 * Turns the text of a model file into a tree of parts, or into one message that names the file,
 * the line and the problem. Reader works in three passes, each relying on the one before: Split
 * cuts the text into lines of tokens, Build nests them with a stack of open blocks, and Check
 * walks the finished tree for rules that need a part together with its parent. The first failing
 * step fills a Problem, and its false return ends the rest. Run then drops the parts built so far,
 * so a caller gets a whole tree or none.
 */
#include "engine/render/ModelParser.h"

#include <algorithm>
#include <cctype>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"

namespace ew {

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

struct Line {
    int number = 0;
    int indent = 0;
    std::vector<Token> tokens;
};

// Why a statement failed; the parse stops at the first one.
struct Problem {
    int line = 0;
    std::string what;
};

// Takes a token only if the whole of it is a number: `1.5` passes, while `1.5m` stops strtof at
// the m and fails. `out` changes only on success.
bool ReadFloat(const Token& t, float& out) {
    if (t.quoted || t.text.empty()) return false;
    // strtof reports a value out of range through errno but never resets it, so an older error
    // must be cleared first.
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(t.text.c_str(), &end);
    if (errno != 0 || end != t.text.c_str() + t.text.size()) return false;
    if (!(v == v) || v > 1e30f || v < -1e30f) return false;  // no NaN or infinities in a model
    out = v;
    return true;
}

// Base 10 and whole tokens only, so `12.5` fails at the dot. The limit of a million either way
// keeps the cast from long to int exact.
bool ReadInt(const Token& t, int& out) {
    if (t.quoted || t.text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(t.text.c_str(), &end, 10);
    if (errno != 0 || end != t.text.c_str() + t.text.size() || v < -1000000 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// -1 marks a character that is no hex digit; StartsHexColor uses it to find where the digits end.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// #rrggbb or #rrggbbaa, as painters write colours.
bool ReadHexColor(const std::string& s, Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // `#ff8000` gives the pairs ff, 80 and 00, so 1.0, about 0.502 and 0.0; the fourth channel
    // keeps its 1 unless there are eight digits.
    for (std::size_t i = 1, c = 0; i + 1 < s.size(); i += 2, ++c) {
        const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

// '#' followed by 6 or 8 hex digits and then a space or the end is a colour,
// any other '#' starts a comment.
bool StartsHexColor(std::string_view s) {
    // The caller has seen the '#' at s[0], so counting starts after it: `#ffffff` ends with n at 7
    // and is a colour, `#abc` ends at 4 and is taken as a comment.
    std::size_t n = 1;
    while (n < s.size() && HexDigit(s[n]) >= 0)
        ++n;
    return (n == 7 || n == 9) && (n == s.size() || s[n] == ' ' || s[n] == '\t');
}

bool ReadNamedColor(const std::string& s, Color& out) {
    if (s == "white")
        out = Color::White();
    else if (s == "black")
        out = Color::Black();
    else if (s == "red")
        out = Color::Red();
    else if (s == "green")
        out = Color::Green();
    else if (s == "blue")
        out = Color::Blue();
    else
        return false;
    return true;
}

std::string Got(const std::vector<Token>& tokens, std::size_t from) {
    std::string got;
    for (std::size_t i = from; i < tokens.size(); ++i)
        got += (got.empty() ? "" : " ") + tokens[i].text;
    return got.empty() ? " (got nothing)" : " (got '" + got + "')";
}

// Holds views of the text and the file name, not copies, so both must outlive it. Split adds to
// lines_ without emptying it, so one Reader serves one Run.
class Reader {
public:
    Reader(std::string_view text, std::string_view fileName) : text_(text), file_(fileName) {}

    std::string Run(ModelFile& out) {
        Problem problem;
        // Build reads the lines Split stored and Check reads the tree Build made, so the order is
        // fixed. The || stops at the first failure, and `problem` holds just that one.
        if (!Split(problem) || !Build(out, problem) || !Check(out.parts, nullptr, problem)) {
            // Build may have added parts before the failure. The file name Parse stored stays in
            // `out`.
            out.parts.clear();
            std::string message =
                std::string(file_) + ":" + std::to_string(problem.line) + ": " + problem.what;
            Log::Error(message);
            return message;
        }
        return {};
    }

private:
    bool Fail(Problem& p, int line, std::string what) {
        p.line = line;
        p.what = std::move(what);
        return false;
    }

    bool Split(Problem& p) {
        int number = 0;
        std::size_t pos = 0;
        // With <= the text after the last newline counts as a line even when empty. The loop still
        // ends, because pos steps past the end: for an `a` and a newline it goes 0, 2, 3.
        while (pos <= text_.size()) {
            std::size_t eol = text_.find('\n', pos);
            if (eol == std::string_view::npos) eol = text_.size();
            std::string_view raw = text_.substr(pos, eol - pos);
            pos = eol + 1;
            ++number;
            if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
            Line line;
            line.number = number;
            std::size_t i = 0;
            while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) {
                // Tested before any token is looked at, so a tab at the start of a blank or
                // comment line fails too.
                if (raw[i] == '\t') return Fail(p, number, "a tab in the indentation (use spaces)");
                ++i;
            }
            line.indent = static_cast<int>(i);
            while (i < raw.size()) {
                const char c = raw[i];
                if (c == ' ' || c == '\t') {
                    ++i;
                } else if (c == '#' && !StartsHexColor(raw.substr(i))) {
                    // Only a '#' at the start of a token gets here; in `a#b` it is part of the
                    // word.
                    break;  // a comment
                } else if (c == '"') {
                    Token t;
                    t.quoted = true;
                    ++i;
                    while (i < raw.size() && raw[i] != '"')
                        t.text += raw[i++];
                    if (i >= raw.size()) return Fail(p, number, "a quoted text has no closing '\"'");
                    ++i;
                    line.tokens.push_back(std::move(t));
                } else {
                    Token t;
                    while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t')
                        t.text += raw[i++];
                    line.tokens.push_back(std::move(t));
                }
            }
            // Blank and comment lines are dropped here, so each stored line has a tokens[0] and
            // the indentation of a comment never matters to Build.
            if (!line.tokens.empty()) lines_.push_back(std::move(line));
        }
        return true;
    }

    // An open part or material that deeper lines may belong to. The bottom entry stands for the
    // file itself and has only `parts` set; a material leaves `parts` null, which is how Build
    // refuses a part inside one.
    struct Block {
        int indent;
        // -1 until the first child line sets it.
        int childIndent = -1;
        ModelPart* part = nullptr;     // a part block
        Material* material = nullptr;  // a material block
        std::vector<ModelPart>* parts = nullptr;
        bool hasChild = false;
    };

    // The stack points into vectors that still grow. This works because a block is popped before a
    // sibling is added to its vector, so a reallocation moves only parts and materials that no
    // open block points at.
    bool Build(ModelFile& out, Problem& p) {
        std::vector<Block> stack;
        // Indent -1 lies below that of any real line, so this root block is never popped.
        stack.push_back(Block{-1, -1, nullptr, nullptr, &out.parts});
        int lastIndent = -1;
        bool lastOpened = true;
        for (const Line& line : lines_) {
            // Only part and material lines open a block. The alignment test below would refuse
            // this line as well, but this message says more.
            if (line.indent > lastIndent && !lastOpened)
                return Fail(p, line.number, "indented under a line that holds nothing");
            // An equal or smaller indent ends a block: after a part at 0 with a material at 4, a
            // line at 4 closes the material and one at 0 closes both.
            while (stack.size() > 1 && stack.back().indent >= line.indent)
                stack.pop_back();
            Block& top = stack.back();
            // The first child may have any depth, but it binds the rest: with children at 4, a
            // line at 2 lands in the same block and fails.
            if (top.childIndent < 0) top.childIndent = line.indent;
            if (top.childIndent != line.indent)
                return Fail(p, line.number, "not in line with the lines of its block");
            lastIndent = line.indent;
            lastOpened = false;
            const std::string& word = line.tokens[0].text;
            if (word == "part") {
                if (!top.parts) return Fail(p, line.number, "a part inside a material");
                if (line.tokens.size() != 2 || line.tokens[1].text.empty())
                    return Fail(p, line.number, "part wants one name" + Got(line.tokens, 1));
                const std::string& name = line.tokens[1].text;
                if (name.find('/') != std::string::npos)
                    return Fail(p, line.number, "part name '" + name + "' has a '/' (paths use it)");
                for (const ModelPart& sibling : *top.parts) {
                    if (sibling.name == name)
                        return Fail(p, line.number, "a second part named '" + name + "' in the same place");
                }
                ModelPart& part = top.parts->emplace_back();
                part.name = name;
                part.line = line.number;
                // push_back can reallocate the stack and leave `top` dangling, so nothing may use
                // it after this.
                stack.push_back(Block{line.indent, -1, &part, nullptr, &part.children});
                lastOpened = true;
                continue;
            }
            // Inside a material any line but a part counts as a property, so a `position` there
            // ends up in Property, which refuses it for lacking the '_'.
            if (top.material) {
                if (!Property(line, *top.material, p)) return false;
                continue;
            }
            if (!top.part)
                return Fail(p, line.number, "'" + word + "' outside a part (the file holds parts)");
            ModelPart& part = *top.part;
            if (word == "material") {
                if (line.tokens.size() < 2 || line.tokens.size() > 3)
                    return Fail(p, line.number, "material wants a shader name" + Got(line.tokens, 1));
                if (!ModelParser::IsKnownShader(line.tokens[1].text))
                    return Fail(p, line.number,
                                "unknown shader '" + line.tokens[1].text +
                                    "' (shaders: Standard, Unlit, Ghost, Cutout, Dissolve, Particles)");
                // A part may hold several materials; their order in the file gives the index that
                // `submesh` names.
                Material& m = part.materials.emplace_back(line.tokens[1].text);
                if (line.tokens.size() == 3) m.SetName(line.tokens[2].text);
                stack.push_back(Block{line.indent, -1, nullptr, &m, nullptr});
                lastOpened = true;
            } else if (word == "position" || word == "rotation" || word == "scale") {
                Vector3 v(0.0f);
                if (!Vector(line, 1, v, word == "scale", p)) return false;
                (word == "position" ? part.position : word == "rotation" ? part.rotation : part.scale) = v;
            } else if (word == "shadows") {
                if (line.tokens.size() != 2 ||
                    (line.tokens[1].text != "true" && line.tokens[1].text != "false"))
                    return Fail(p, line.number, "shadows wants true or false" + Got(line.tokens, 1));
                part.castShadows = line.tokens[1].text == "true";
            } else if (word == "submesh") {
                if (line.tokens.size() != 2 || !ReadInt(line.tokens[1], part.submesh) || part.submesh < 0)
                    return Fail(p, line.number,
                                "submesh wants a material index, 0 or more" + Got(line.tokens, 1));
            } else {
                if (!Shape(line, part, p)) return false;
            }
        }
        if (out.parts.empty())
            return Fail(p, lines_.empty() ? 1 : lines_.back().number, "the model has no parts");
        return true;
    }

    // Reads the tokens from index `from` on. `allowOne` is set for scale, where `scale 2` becomes
    // 2 2 2; `position 2` is refused.
    bool Vector(const Line& line, std::size_t from, Vector3& v, bool allowOne, Problem& p) {
        const std::size_t n = line.tokens.size() - from;
        float f[3] = {0.0f, 0.0f, 0.0f};
        bool ok = (n == 3 || (allowOne && n == 1));
        for (std::size_t i = 0; ok && i < n; ++i)
            ok = ReadFloat(line.tokens[from + i], f[i]);
        if (!ok)
            return Fail(p, line.number,
                        line.tokens[0].text + (allowOne ? " wants x y z or one number" : " wants x y z") +
                            Got(line.tokens, from));
        v = n == 1 ? Vector3(f[0]) : Vector3(f[0], f[1], f[2]);
        return true;
    }

    bool Property(const Line& line, Material& m, Problem& p) {
        const std::string& name = line.tokens[0].text;
        if (name.size() < 2 || name[0] != '_')
            return Fail(p, line.number, "'" + name + "' is not a material property (they start with '_')");
        const std::size_t n = line.tokens.size() - 1;
        Color c;
        float f[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // A single word is tried as a colour before a number, so `_Color red` becomes a colour,
        // while a lone 0.5 falls through to the float below.
        if (n == 1 && !line.tokens[1].quoted &&
            (ReadHexColor(line.tokens[1].text, c) || ReadNamedColor(line.tokens[1].text, c))) {
            m.SetColor(name, c);
            return true;
        }
        // Keeps n within the four slots of f. Three numbers leave f[3] at 1, so r g b is opaque;
        // two are neither a number nor a colour and fail.
        bool ok = n == 1 || n == 3 || n == 4;
        for (std::size_t i = 0; ok && i < n; ++i)
            ok = ReadFloat(line.tokens[1 + i], f[i]);
        if (!ok)
            return Fail(
                p, line.number,
                name + " wants a number, a colour (r g b [a], #rrggbb or a name)" + Got(line.tokens, 1));
        if (n == 1)
            m.SetFloat(name, f[0]);
        else
            m.SetColor(name, Color(f[0], f[1], f[2], f[3]));
        return true;
    }

    // `mesh NAME`: a mesh the build made; names are letters, digits and '-'.
    bool MeshShape(const Line& line, ModelPart& part, Problem& p) {
        // Shape hands `mesh` lines over before its own one-shape test, so the rule has to be
        // applied here too.
        if (part.shape != ModelShape::None)
            return Fail(p, line.number, "part '" + part.name + "' already has a shape (one per part)");
        const bool named = line.tokens.size() == 2 && !line.tokens[1].text.empty() &&
                           std::all_of(line.tokens[1].text.begin(), line.tokens[1].text.end(), [](char c) {
                               // isalnum is undefined for most negative values, which a plain char
                               // can hold for bytes above 127, hence the cast.
                               return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
                           });
        if (!named)
            return Fail(p, line.number,
                        "mesh wants the name of a generated mesh (mesh raccoon-head)" + Got(line.tokens, 1));
        part.shape = ModelShape::Mesh;
        part.meshName = line.tokens[1].text;
        return true;
    }

    // The numbers after the shape word, then `key value` options.
    bool Shape(const Line& line, ModelPart& part, Problem& p) {
        const std::string& word = line.tokens[0].text;
        struct Kind {
            const char* name;
            ModelShape shape;
            std::size_t minNumbers, maxNumbers;
            const char* usage;
        };
        // A maxNumbers of 3 also marks the shapes that take one size or three, but not two.
        static const Kind kinds[] = {
            {"box", ModelShape::Box, 1, 3, "box x y z (or one size)"},
            {"rounded-box", ModelShape::RoundedBox, 1, 3, "rounded-box x y z [radius r] [segments n]"},
            {"sphere", ModelShape::Sphere, 1, 1, "sphere radius [slices n] [stacks n]"},
            {"cylinder", ModelShape::Cylinder, 2, 2, "cylinder radius height [slices n]"},
            {"cone", ModelShape::Cone, 2, 2, "cone radius height [slices n]"},
            {"plane", ModelShape::Plane, 2, 2, "plane x z"},
            {"quad", ModelShape::Quad, 2, 2, "quad x y"},
        };
        if (word == "mesh") return MeshShape(line, part, p);
        const Kind* kind = nullptr;
        for (const Kind& k : kinds) {
            if (word == k.name) kind = &k;
        }
        if (!kind)
            return Fail(p, line.number,
                        "unknown statement '" + word +
                            "' (a part holds part, material, position, rotation, scale, shadows, submesh "
                            "or a shape: box, rounded-box, sphere, cylinder, cone, plane, quad, mesh)");
        if (part.shape != ModelShape::None)
            return Fail(p, line.number, "part '" + part.name + "' already has a shape (one per part)");
        // Collects numbers up to the first token that is not one. For `sphere 0.2 slices 12 stacks
        // 8` that gives {0.2} and leaves i at 2, on `slices`.
        std::vector<float> numbers;
        std::size_t i = 1;
        float v = 0.0f;
        while (i < line.tokens.size() && ReadFloat(line.tokens[i], v)) {
            numbers.push_back(v);
            ++i;
        }
        // Also guarantees the entries the switch below indexes: one or three for the boxes, one
        // for a sphere, two for the others.
        const bool countOk = numbers.size() >= kind->minNumbers && numbers.size() <= kind->maxNumbers &&
                             !(kind->maxNumbers == 3 && numbers.size() == 2);
        if (!countOk) return Fail(p, line.number, std::string("wants ") + kind->usage + Got(line.tokens, 1));
        for (float n : numbers) {
            if (n <= 0.0f) return Fail(p, line.number, word + " sizes must be above 0" + Got(line.tokens, 1));
        }
        part.shape = kind->shape;
        switch (kind->shape) {
            case ModelShape::Box:
            case ModelShape::RoundedBox:
                part.size =
                    numbers.size() == 1 ? Vector3(numbers[0]) : Vector3(numbers[0], numbers[1], numbers[2]);
                // The default edge is a tenth of the shortest side: `rounded-box 1 2 0.5` gets
                // 0.05. It must be set before the options are read, so that `radius` can replace
                // it.
                part.radius = 0.1f * std::min(part.size.x, std::min(part.size.y, part.size.z));
                break;
            case ModelShape::Sphere:
                part.radius = numbers[0];
                break;
            case ModelShape::Cylinder:
            case ModelShape::Cone:
                part.radius = numbers[0];
                part.height = numbers[1];
                break;
            case ModelShape::Plane:
                part.size = Vector3(numbers[0], 0.0f, numbers[1]);
                break;
            case ModelShape::Quad:
                part.size = Vector3(numbers[0], numbers[1], 0.0f);
                break;
            case ModelShape::None:
            case ModelShape::Mesh:
                break;
        }
        while (i < line.tokens.size()) {
            const std::string& key = line.tokens[i].text;
            const bool known = (key == "radius" && kind->shape == ModelShape::RoundedBox) ||
                               (key == "segments" && kind->shape == ModelShape::RoundedBox) ||
                               (key == "slices" &&
                                (kind->shape == ModelShape::Sphere || kind->shape == ModelShape::Cylinder ||
                                 kind->shape == ModelShape::Cone)) ||
                               (key == "stacks" && kind->shape == ModelShape::Sphere);
            if (!known || i + 1 >= line.tokens.size())
                return Fail(p, line.number, std::string("wants ") + kind->usage + Got(line.tokens, 1));
            const Token& value = line.tokens[i + 1];
            if (key == "radius") {
                if (!ReadFloat(value, part.radius) || part.radius < 0.0f)
                    return Fail(p, line.number,
                                "radius wants a number, 0 or more (got '" + value.text + "')");
            } else {
                // `slices` and `segments` share part.segments; only `stacks` has its own field.
                // The sphere example ends with segments 12 and stacks 8. A key given twice keeps
                // its last value.
                int n = 0;
                const int least = key == "segments" ? 1 : 3;
                if (!ReadInt(value, n) || n < least || n > 64)
                    return Fail(p, line.number,
                                key + " wants a whole number from " + std::to_string(least) +
                                    " to 64 (got '" + value.text + "')");
                (key == "stacks" ? part.stacks : part.segments) = n;
            }
            i += 2;
        }
        return true;
    }

    // Runs after Build because a part's materials may follow its children in the file, so a
    // submesh index can't be judged while reading. `parent` is null for the top parts. Problems
    // carry the line of the part, not of the statement at fault.
    bool Check(const std::vector<ModelPart>& parts, const ModelPart* parent, Problem& p) {
        for (const ModelPart& part : parts) {
            if (!part.materials.empty() && part.shape == ModelShape::None)
                return Fail(p, part.line,
                            "part '" + part.name + "' has materials but no shape to draw them on");
            // A submesh part may go without materials, since it draws with its parent's.
            if (part.shape != ModelShape::None && part.materials.empty() && part.submesh < 0)
                return Fail(p, part.line, "part '" + part.name + "' has a shape but no material");
            if (part.submesh >= 0) {
                if (part.shape == ModelShape::None)
                    return Fail(p, part.line, "part '" + part.name + "' is a submesh but has no shape");
                if (!parent || parent->shape == ModelShape::None)
                    return Fail(p, part.line,
                                "part '" + part.name + "' is a submesh of a part without a shape");
                // Indices start at 0: with two materials in the parent, 1 passes and 2 fails.
                if (part.submesh >= static_cast<int>(parent->materials.size()))
                    return Fail(p, part.line,
                                "part '" + part.name + "' uses material " + std::to_string(part.submesh) +
                                    " of '" + parent->name + "', which has " +
                                    std::to_string(parent->materials.size()));
            }
            // Children come after their part's own rules, so the problem reported belongs to the
            // earliest failing part in the file.
            if (!Check(part.children, &part, p)) return false;
        }
        return true;
    }

    std::string_view text_;
    std::string_view file_;
    std::vector<Line> lines_;
};

}  // namespace

// Case matters. The unknown-shader message in Build spells out this list, so both must change
// together.
bool ModelParser::IsKnownShader(std::string_view shader) {
    return shader == "Standard" || shader == "Unlit" || shader == "Ghost" || shader == "Cutout" ||
           shader == "Dissolve" || shader == "Particles";
}

// An empty string means success. Clearing `out` first keeps parts of an earlier call from mixing
// with the new ones.
std::string ModelParser::Parse(std::string_view text, std::string_view fileName, ModelFile& out) {
    out.parts.clear();
    out.fileName = std::string(fileName);
    return Reader(text, fileName).Run(out);
}

}  // namespace ew
