/*
 * Turns token ranges into typed values and stores them in component fields. AssignSceneField picks
 * a reader by the field's kind and prefixes the field name where the reader's message lacks it.
 * Numbers pass through ToFloat or ToInt, which insist on the whole token and check the range
 * before narrowing. References are only cleared and queued in `pending`, since their objects may
 * not exist yet. Ranges must satisfy begin <= end, because the lengths are computed unsigned.
 */
#include "engine/scene/SceneValues.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace ew {

namespace {

using Kind = SceneToken::Kind;

// Continues a "wants ..." message with the offending tokens; an empty range reads ", got nothing".
std::string Got(const SceneTokens& t, std::size_t begin, std::size_t end) {
    return ", got " + DescribeTokens(t, begin, end);
}

// Numbers of a scene stay within +-kSceneNumberLimit: a position, size or
// speed beyond that is a broken file, and it could overflow the game's cell
// numbers or a float later on.
bool InRange(double v) {
    // The limits themselves pass. A literal too big for a double, such as 1e999, comes back from
    // strtod as infinity and is refused here.
    return std::isfinite(v) && v >= -kSceneNumberLimit && v <= kSceneNumberLimit;
}

// Whether `text` is a number at all, in range or not (for the message).
bool ParsesAsNumber(const std::string& text) {
    // Runs the same whole-token test as ToFloat but without the range, so a caller whose ToFloat
    // failed can tell "too large" from "malformed".
    char* stop = nullptr;
    std::strtod(text.c_str(), &stop);
    return !text.empty() && stop == text.c_str() + text.size();
}

bool ToFloat(const std::string& text, float& out) {
    char* stop = nullptr;
    const double v = std::strtod(text.c_str(), &stop);
    // `stop` must reach the end of the text: for "1.2.3" strtod stops after 1.2, so the token is
    // refused. The range is tested on the double, before the cast could overflow a float.
    if (text.empty() || stop != text.c_str() + text.size() || !InRange(v)) return false;
    out = static_cast<float>(v);
    return true;
}

bool ToInt(const std::string& text, int& out) {
    char* stop = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would make
    // a good number fail.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &stop, 10);
    // Fractions and exponents fail here: for "1e3" or "3.0" parsing stops after the first digit.
    // The comparison with the int limits is made while the value is still a long long, so the cast
    // below cannot change it.
    if (text.empty() || stop != text.c_str() + text.size() || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

std::string OutOfRange(const std::string& text) {
    // The cast to long makes the limit print as 1000000 instead of with six decimals.
    return "number " + text + " is out of range (at most " +
           std::to_string(static_cast<long>(kSceneNumberLimit)) + " either way)";
}

// Numbers of a vector or colour: bare "1 2 3" or "(1, 2, 3)".
std::string ReadNumbers(const SceneTokens& t, std::size_t begin, std::size_t end, std::vector<float>& out) {
    std::size_t b = begin, e = end;
    // Only a matching outer pair is removed. A single parenthesis stays in the range and is
    // refused below as not a number.
    if (e - b >= 2 && t[b].IsMark('(') && t[e - 1].IsMark(')')) {
        ++b;
        --e;
    }
    for (std::size_t i = b; i < e; ++i) {
        // Commas are skipped wherever they stand, so they separate no more than a space does. How
        // many numbers are needed is left to the caller to check.
        if (t[i].IsMark(',')) continue;
        float v = 0;
        // Out of range is tested first to give it its own message. That message starts with
        // "number ", which ReadSceneVector looks for; the other one starts with "not a number".
        if (t[i].kind == Kind::Number && !ToFloat(t[i].text, v) && ParsesAsNumber(t[i].text))
            return OutOfRange(t[i].text);
        if (t[i].kind != Kind::Number || !ToFloat(t[i].text, v))
            return "not a number: " + DescribeTokens(t, i, i + 1);
        out.push_back(v);
    }
    return {};
}

// Splits the inside of [ ... ] at top-level commas.
std::string SplitList(const SceneTokens& t, std::size_t begin, std::size_t end,
                      std::vector<std::pair<std::size_t, std::size_t>>& items) {
    // Problems are worded as noun phrases because the callers put them after "wants". Items come
    // back as half-open token ranges: [ @a , @b ] with begin 0 and end 5 gives (1, 2) and (3, 4).
    if (end - begin < 2 || !t[begin].IsMark('[') || !t[end - 1].IsMark(']')) return "a list in [ ]";
    std::size_t start = begin + 1;
    int depth = 0;
    for (std::size_t i = begin + 1; i < end - 1; ++i) {
        // Commas inside a nested bracket are at depth 1 or more and so do not split the list.
        if (t[i].IsMark('[') || t[i].IsMark('(')) ++depth;
        if (t[i].IsMark(']') || t[i].IsMark(')')) --depth;
        if (depth == 0 && t[i].IsMark(',')) {
            if (i == start) return "a list without empty items";
            items.emplace_back(start, i);
            start = i + 1;
        }
    }
    // The last item has no comma after it and is added here. With "[]" `start` already equals end
    // - 1 and no item was found, so the list is validly empty; with "[@a,]" an item was found, so
    // the comma is a trailing one.
    if (start < end - 1) {
        items.emplace_back(start, end - 1);
    } else if (!items.empty()) {
        return "a list without a trailing comma";
    }
    return {};
}

std::string NumberList(const FieldEntry& entry, const SceneTokens& t, std::size_t begin, std::size_t end,
                       bool integers) {
    // `integers` must agree with the field's kind, because it decides which vector type
    // entry.target is cast to at the end.
    if (end - begin < 2 || !t[begin].IsMark('[') || !t[end - 1].IsMark(']'))
        return entry.name + " wants a list of numbers in [ ]" + Got(t, begin, end);
    std::vector<float> floats;
    std::vector<int> ints;
    for (std::size_t i = begin + 1; i + 1 < end; ++i) {
        if (t[i].IsMark(',')) continue;
        int iv = 0;
        float fv = 0;
        // Both vectors grow together, but only the one matching `integers` holds parsed values;
        // the other collects zeros and is dropped. The field is written after the loop, so a bad
        // item leaves it unchanged.
        if (integers ? (t[i].kind != Kind::Number || !ToInt(t[i].text, iv))
                     : (t[i].kind != Kind::Number || !ToFloat(t[i].text, fv)))
            return entry.name + " wants a list of " + (integers ? "whole numbers" : "numbers") +
                   Got(t, i, i + 1);
        ints.push_back(iv);
        floats.push_back(fv);
    }
    if (integers) {
        *static_cast<std::vector<int>*>(entry.target) = std::move(ints);
    } else {
        *static_cast<std::vector<float>*>(entry.target) = std::move(floats);
    }
    return {};
}

std::string EnumNames(const FieldEntry& entry) {
    std::string names;
    for (const auto& [name, value] : entry.enumValues)
        names += (names.empty() ? "" : ", ") + name;
    return names;
}

// `slot` is passed apart from entry.target because for a list it points to one element, while the
// entry describes the whole field.
std::string OneReference(const FieldEntry& entry, const SceneTokens& t, std::size_t begin, std::size_t end,
                         void* slot, int line, std::vector<PendingReference>& pending) {
    if (end - begin == 1 && t[begin].IsWord("none")) {
        entry.setRef(slot, ObjectId{});
        return {};
    }
    if (end - begin != 1 || t[begin].kind != Kind::Reference)
        return entry.name + " wants a reference like @gate1 (or none)" + Got(t, begin, end);
    // The field is emptied now so that it holds no earlier reference while the new one waits. The
    // queued entry keeps the raw slot pointer, so the memory behind it must stay in place until
    // `pending` has been worked through.
    entry.setRef(slot, ObjectId{});
    pending.push_back(PendingReference{entry, slot, t[begin].text, line});
    return {};
}

}  // namespace

// For "(1, 2, 3)" starting at 4 the depth returns to zero at token 10, giving 11. A result equal
// to `begin` means no complete value: either nothing is left or the group never closes.
std::size_t SceneValueEnd(const SceneTokens& t, std::size_t begin) {
    if (begin >= t.size()) return begin;
    if (!t[begin].IsMark('[') && !t[begin].IsMark('(')) return begin + 1;
    int depth = 0;
    for (std::size_t i = begin; i < t.size(); ++i) {
        if (t[i].IsMark('[') || t[i].IsMark('(')) ++depth;
        if (t[i].IsMark(']') || t[i].IsMark(')')) {
            if (--depth == 0) return i + 1;
        }
    }
    return begin;
}

std::string ReadSceneBool(const SceneTokens& t, std::size_t begin, std::size_t end, bool& out) {
    // The tokens must be words, so a quoted "true" is refused.
    if (end - begin == 1 && (t[begin].IsWord("true") || t[begin].IsWord("false"))) {
        out = t[begin].text == "true";
        return {};
    }
    return "wants true or false" + Got(t, begin, end);
}

std::string ReadSceneInt(const SceneTokens& t, std::size_t begin, std::size_t end, int& out) {
    // ToInt writes `out` only on success, so a refused value leaves the caller's variable alone.
    if (end - begin == 1 && t[begin].kind == Kind::Number && ToInt(t[begin].text, out)) return {};
    return "wants a whole number" + Got(t, begin, end);
}

std::string ReadSceneFloat(const SceneTokens& t, std::size_t begin, std::size_t end, float& out) {
    if (end - begin == 1 && t[begin].kind == Kind::Number) {
        if (ToFloat(t[begin].text, out)) return {};
        // For 1e39 this gives "wants a number, got number 1e39 is out of range (at most 1000000
        // either way)".
        if (ParsesAsNumber(t[begin].text)) return "wants a number, got " + OutOfRange(t[begin].text);
    }
    return "wants a number" + Got(t, begin, end);
}

std::string ReadSceneVector(const SceneTokens& t, std::size_t begin, std::size_t end, Vector3& out) {
    std::vector<float> v;
    const std::string problem = ReadNumbers(t, begin, end, v);
    // The prefix marks the out-of-range message of ReadNumbers, which is passed on. Other problems
    // and a wrong count get the general message with all the tokens.
    if (problem.rfind("number ", 0) == 0) return "wants three numbers x y z, got " + problem;
    if (!problem.empty() || v.size() != 3) return "wants three numbers x y z" + Got(t, begin, end);
    out = Vector3(v[0], v[1], v[2]);
    return {};
}

std::string ReadSceneVector2(const SceneTokens& t, std::size_t begin, std::size_t end, Vector2& out) {
    std::vector<float> v;
    if (!ReadNumbers(t, begin, end, v).empty() || v.size() != 2)
        return "wants two numbers x y" + Got(t, begin, end);
    out = Vector2(v[0], v[1]);
    return {};
}

std::string ReadSceneColor(const SceneTokens& t, std::size_t begin, std::size_t end, Color& out) {
    // A single word is taken as a colour name; anything else goes to the number form. Both "none"
    // and "black" give Color::Black().
    if (end - begin == 1 && t[begin].kind == Kind::Word) {
        const std::string& w = t[begin].text;
        if (w == "red")
            out = Color::Red();
        else if (w == "green")
            out = Color::Green();
        else if (w == "blue")
            out = Color::Blue();
        else if (w == "black" || w == "none")
            out = Color::Black();
        else if (w == "white")
            out = Color::White();
        else if (w == "clear")
            out = Color::Clear();
        else
            return "wants a colour (red, green, blue, black, white, clear, none or r g b [a]), got " + w;
        return {};
    }
    std::vector<float> v;
    if (!ReadNumbers(t, begin, end, v).empty() || (v.size() != 3 && v.size() != 4))
        return "wants a colour (a name or r g b [a])" + Got(t, begin, end);
    // "1 0 0" gives alpha 1, while "1 0 0 0.5" keeps its own. Components are held to the general
    // number limit, not clamped to 0..1.
    out = Color(v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f);
    return {};
}

std::string AssignSceneField(const FieldEntry& entry, const SceneTokens& t, std::size_t begin,
                             std::size_t end, int line, std::vector<PendingReference>& pending) {
    if (begin >= end) return entry.name + " needs a value";
    // The ReadScene functions don't know the field, so its name is added here. An empty string
    // means success and must stay empty.
    auto named = [&](std::string problem) { return problem.empty() ? problem : entry.name + " " + problem; };
    switch (entry.kind) {
        case FieldKind::Bool:
            // The casts here rely on entry.kind telling the true type behind the untyped target.
            return named(ReadSceneBool(t, begin, end, *static_cast<bool*>(entry.target)));
        case FieldKind::Int:
            return named(ReadSceneInt(t, begin, end, *static_cast<int*>(entry.target)));
        case FieldKind::Float:
            return named(ReadSceneFloat(t, begin, end, *static_cast<float*>(entry.target)));
        case FieldKind::Vec2:
            return named(ReadSceneVector2(t, begin, end, *static_cast<Vector2*>(entry.target)));
        case FieldKind::Vec3:
            return named(ReadSceneVector(t, begin, end, *static_cast<Vector3*>(entry.target)));
        case FieldKind::Rgba:
            return named(ReadSceneColor(t, begin, end, *static_cast<Color*>(entry.target)));
        case FieldKind::String:
            if (end - begin != 1 || t[begin].kind != Kind::Text)
                return entry.name + " wants a quoted text" + Got(t, begin, end);
            *static_cast<std::string*>(entry.target) = t[begin].text;
            return {};
        case FieldKind::Enum:
            if (end - begin == 1 && t[begin].kind == Kind::Word) {
                for (const auto& [name, value] : entry.enumValues) {
                    // Names match exactly, including case; an unlisted one falls through to the
                    // message that names the choices.
                    if (name == t[begin].text) {
                        entry.setEnum(entry.target, value);
                        return {};
                    }
                }
            }
            return entry.name + " wants one of " + EnumNames(entry) + Got(t, begin, end);
        case FieldKind::Ref:
            return OneReference(entry, t, begin, end, entry.target, line, pending);
        case FieldKind::IntList:
            return NumberList(entry, t, begin, end, true);
        case FieldKind::FloatList:
            return NumberList(entry, t, begin, end, false);
        case FieldKind::StringList: {
            std::vector<std::pair<std::size_t, std::size_t>> items;
            const std::string problem = SplitList(t, begin, end, items);
            if (!problem.empty())
                return entry.name + " wants " + problem + " of quoted texts" + Got(t, begin, end);
            // Texts are gathered apart and moved in at the end, so a bad item leaves the old list
            // in place.
            std::vector<std::string> texts;
            for (auto [b, e] : items) {
                if (e - b != 1 || t[b].kind != Kind::Text)
                    return entry.name + " wants a list of quoted texts" + Got(t, b, e);
                texts.push_back(t[b].text);
            }
            *static_cast<std::vector<std::string>*>(entry.target) = std::move(texts);
            return {};
        }
        case FieldKind::RefList: {
            std::vector<std::pair<std::size_t, std::size_t>> items;
            const std::string problem = SplitList(t, begin, end, items);
            if (!problem.empty())
                return entry.name + " wants " + problem + " of references" + Got(t, begin, end);
            // The list gets its full size before element addresses are taken, because `pending`
            // keeps those addresses and later growth could move the elements. An error in a later
            // item returns with the list already resized and the earlier references queued.
            entry.listResize(entry.target, items.size());
            for (std::size_t i = 0; i < items.size(); ++i) {
                std::string itemProblem = OneReference(entry, t, items[i].first, items[i].second,
                                                       entry.listElement(entry.target, i), line, pending);
                if (!itemProblem.empty()) return itemProblem;
            }
            return {};
        }
    }
    // Reached only when the kind matches no case above, since each case returns.
    return entry.name + " has a kind the loader does not know";
}

}  // namespace ew
