/*
 * Turns film text into a FilmTimeline in one pass. Each line is split into words_, Statement picks
 * a handler by the open block and the first word, and the handler writes into the film held in
 * result_. The error text in result_ is the shared stop signal: once it is set, the line loop and
 * the option reader go no further. What can be judged from earlier lines, such as the order of
 * shots, is checked at once, while times against the length and focus names wait for Check at the
 * end. A handler that stores a new kind of time has to pass it to Time as well.
 */
#include "engine/film/FilmParser.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"

namespace ew {
namespace {

// Each moment of an actor is worked out from its events, so they are kept few.
constexpr std::size_t kMaxActorEvents = 1000;

bool IsSpace(char c) {
    // A carriage return counts as space, so a file with CRLF line ends, which Run splits at '\n'
    // alone, leaves no stray '\r' on the last word.
    return c == ' ' || c == '\t' || c == '\r';
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Splits a line into words. '#' starts a comment unless it starts a colour
// (#rrggbb or #rrggbbaa followed by a space or the line's end).
void Tokenize(std::string_view line, std::vector<std::string>& out) {
    // The caller passes the same list for each line, so the words of the line before must go
    // first. A blank line then gives an empty list, which Run skips.
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsSpace(line[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !IsSpace(line[end]))
            ++end;
        const std::string_view word = line.substr(i, end - i);
        // Only a word's first character is tested, so the '#' in 'a#b' is kept. '#ff8800' has six
        // hex digits and stays a word, while '#dawn' ends the line there and keeps the words
        // already split off.
        if (word[0] == '#') {
            const bool colour =
                (word.size() == 7 || word.size() == 9) && std::all_of(word.begin() + 1, word.end(), IsHex);
            if (!colour) return;
        }
        out.emplace_back(word);
        i = end;
    }
}

// Expects a character that IsHex has accepted; anything else would fall through to the last line
// and give a meaningless number.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Holds the state of one parse: the words of the current line, the open block and the film so far.
// An instance serves a single Run, because the result is moved out of it at the end.
class Parser {
public:
    explicit Parser(std::string_view fileName) : fileName_(fileName) { result_.film.fileName = fileName_; }

    FilmParseResult Run(std::string_view text) {
        std::size_t start = 0;
        int line = 0;
        // With '<=' an empty text, or the empty piece after a final '\n', still counts as a line.
        // For 'a\nb' the first end is 1 and the next start is 2; the second search finds nothing,
        // end becomes the size, 3, and the break below leaves the loop.
        while (start <= text.size() && ok()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            ++line;
            Tokenize(text.substr(start, end - start), words_);
            if (!words_.empty()) Statement(line);
            if (end == text.size()) break;
            start = end + 1;
        }
        // A failure can stop the loop inside a block, so ok() is asked first. The message points
        // at the line that opened the block, since a missing 'end' has no line of its own.
        if (ok() && block_ != Block::None)
            Fail(blockLine_, "'", block_ == Block::Actor ? "actor" : "shot", "' has no 'end'");
        if (ok() && !named_) Fail(std::max(line, 1), "no 'film' line: a film starts with 'film NAME'");
        if (ok()) Check();
        // A refused film may be half filled, so an empty one takes its place. This is what lets
        // handlers write straight into the film before a later check on the same line fails.
        if (!ok()) result_.film = FilmTimeline{};
        return std::move(result_);
    }

private:
    enum class Block { None, Actor, Shot };

    bool ok() const { return result_.error.empty(); }

    // Keeps the first message and drops later ones, so the most exact report, made where the
    // problem was found, is not overwritten. The constant false lets a check be written as 'return
    // Fail(...)'.
    template <class... Parts>
    bool Fail(int line, const Parts&... parts) {
        if (ok()) result_.error = Log::Join(fileName_, ":", line, ": ", parts...);
        return false;
    }

    FilmTimeline& film() { return result_.film; }

    // --- Values ---

    bool Count(int line, std::size_t least, std::size_t most) {
        // Both bounds include the statement word itself, so 'length 90' counts as 2. Handlers call
        // this before they use words_ by index, because the value readers below do not check the
        // index they are given.
        if (words_.size() < least) return Fail(line, "'", words_[0], "' needs more values");
        if (words_.size() > most)
            return Fail(line, "unexpected '", words_[most], "' after '", words_[0], "'");
        return true;
    }

    bool Number(int line, std::size_t index, float& value) {
        const std::string& text = words_[index];
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // strtod stops at the first character it cannot use, so '12abc' is caught by the end
        // pointer falling short of the word's end. It also reads 'inf' and 'nan', which isfinite
        // refuses. The size is tested on the double, before it is narrowed to a float.
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) ||
            std::fabs(v) > FilmParser::kMaxCoordinate)
            return Fail(line, "'", text, "' is not a number");
        value = static_cast<float>(v);
        return true;
    }

    bool Whole(int line, std::size_t index, int least, int most, int& value) {
        float v = 0.0f;
        if (!Number(line, index, v)) return false;
        // Both limits are inclusive. '7.5' differs from its floor, 7, and is refused, while '1e2'
        // reads as 100 and passes as a whole number.
        if (v != std::floor(v) || v < static_cast<float>(least) || v > static_cast<float>(most))
            return Fail(line, "'", words_[index], "' is not a whole number from ", least, " to ", most);
        value = static_cast<int>(v);
        return true;
    }

    bool Vector(int line, std::size_t index, Vector3& value) {
        return Number(line, index, value.x) && Number(line, index + 1, value.y) &&
               Number(line, index + 2, value.z);
    }

    bool ColourAt(int line, std::size_t index, Color& value) {
        const std::string& w = words_[index];
        if (w.size() != 7 && w.size() != 9) return Fail(line, "'", w, "' is not a colour (#rrggbb)");
        if (w[0] != '#' || !std::all_of(w.begin() + 1, w.end(), IsHex))
            return Fail(line, "'", w, "' is not a colour (#rrggbb)");
        // The fourth value stays 1 when the word has no alpha pair. The loop takes two digits at a
        // time: for '#ff8000', i is 0, 2 and 4, the pairs are ff, 80 and 00, and the values are 1,
        // 128 / 255 = 0.502 and 0.
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i + 1 < w.size(); i += 2)
            c[i / 2] = static_cast<float>(HexValue(w[i + 1]) * 16 + HexValue(w[i + 2])) / 255.0f;
        value = Color(c[0], c[1], c[2], c[3]);
        return true;
    }

    bool Positive(int line, std::size_t index, float& value) {
        if (!Number(line, index, value)) return false;
        // Tests the float, not the text, so a value too small for a float, such as 1e-60, has
        // already become 0 and is refused. The value is written by then, but Run drops the film of
        // a failed parse.
        if (value <= 0.0f) return Fail(line, "'", words_[index], "' must be above 0");
        return true;
    }

    bool Ease(int line, std::size_t index, FilmEase& ease) {
        const std::string& w = words_[index];
        if (w == "linear")
            ease = FilmEase::Linear;
        else if (w == "in-out")
            ease = FilmEase::InOut;
        else if (w == "in")
            ease = FilmEase::In;
        else if (w == "out")
            ease = FilmEase::Out;
        else
            return Fail(line, "unknown ease '", w, "' (linear, in, out, in-out)");
        return true;
    }

    bool Name(int line, std::size_t index) {
        const std::string& w = words_[index];
        const bool good = std::all_of(w.begin(), w.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-' || c == '.' || c == '/';
        });
        if (!good) return Fail(line, "'", w, "' is not a name (letters, digits, _ - . /)");
        return true;
    }

    // Options after the fixed values: "yaw 90 scale 2". `handle` reads the
    // value of one option word and returns false on a problem.
    template <class Handle>
    bool Options(int line, std::size_t from, Handle handle) {
        // Options come in pairs: in 'prop a b 0 0 0 yaw 90' from is 6, so the option is words_[6]
        // and its value is at 7. A handler may return true for an option it knows even when the
        // value was bad, which is what '|| true' does in several of them; the error is then set
        // and ok() ends the loop.
        for (std::size_t i = from; i < words_.size() && ok(); i += 2) {
            if (i + 1 >= words_.size()) return Fail(line, "'", words_[i], "' needs a value");
            // False means an unknown option, unless the handler returned it straight from Fail, as
            // the one for 'shadows' does. ok() tells the two apart, so the general message is
            // added only in the first case.
            if (!handle(words_[i], i + 1)) return ok() && Fail(line, "unknown option '", words_[i], "'");
        }
        return ok();
    }

    // A time to check against the length once it is known.
    void Time(int line, float t) { times_.push_back({line, t}); }

    // --- Statements ---

    void Statement(int line) {
        // Blank lines and lines with only a comment do not reach this, so they cost nothing. Lines
        // inside blocks and their 'end' do count; exactly kMaxStatements pass and the next one
        // fails.
        if (++statements_ > FilmParser::kMaxStatements) {
            Fail(line, "too many statements (at most ", FilmParser::kMaxStatements, ")");
            return;
        }
        const std::string& w = words_[0];
        // An open block takes every line, so a 'prop' inside an actor is reported as unknown
        // there. The test for the film's name can come after this, because a block can open only
        // once the film has been named.
        if (block_ == Block::Actor) return ActorStatement(line);
        if (block_ == Block::Shot) return ShotStatement(line);
        if (!named_ && w != "film") {
            Fail(line, "a film starts with 'film NAME'");
            return;
        }
        if (w == "film")
            FilmName(line);
        else if (w == "length")
            Length(line);
        else if (w == "sky")
            Sky(line);
        else if (w == "sun")
            Sun(line);
        else if (w == "narrow-width")
            NarrowWidth(line);
        else if (w == "prop")
            Prop(line);
        else if (w == "light")
            SetLight(line);
        else if (w == "dust")
            Dust(line);
        else if (w == "actor")
            BeginActor(line);
        else if (w == "shot")
            BeginShot(line);
        else if (w == "title")
            Title(line);
        else if (w == "fade")
            Fade(line);
        else if (w == "music" || w == "music-fade" || w == "sound")
            Cue(line);
        else if (w == "end")
            Fail(line, "'end' without an 'actor' or 'shot'");
        else
            Fail(line, "unknown statement '", w, "'");
    }

    void FilmName(int line) {
        if (named_) {
            Fail(line, "a second 'film' line");
            return;
        }
        if (!Count(line, 2, 2) || !Name(line, 1)) return;
        film().name = words_[1];
        named_ = true;
    }

    void Length(int line) {
        if (!Count(line, 2, 2) || !Positive(line, 1, film().length)) return;
        if (film().length > FilmParser::kMaxLength)
            Fail(line, "a film lasts at most ", FilmParser::kMaxLength, " s");
        // Lines are numbered from 1, so a lengthLine_ of 0 tells Check that there was no 'length'.
        lengthLine_ = line;
    }

    void Sky(int line) {
        FilmLook& look = film().look;
        if (Count(line, 4, 4) && ColourAt(line, 1, look.skyTop) && ColourAt(line, 2, look.skyHorizon))
            ColourAt(line, 3, look.ground);
    }

    void Sun(int line) {
        FilmLook& look = film().look;
        if (!Count(line, 5, 7) || !Number(line, 1, look.sunAngles.x) || !Number(line, 2, look.sunAngles.y) ||
            !ColourAt(line, 3, look.sunColor) || !Number(line, 4, look.sunIntensity))
            return;
        look.hasSun = true;
        Options(line, 5, [&](const std::string& option, std::size_t at) {
            if (option != "shadows") return false;
            if (words_[at] != "true" && words_[at] != "false")
                return Fail(line, "'shadows' is true or false");
            look.sunShadows = words_[at] == "true";
            return true;
        });
    }

    void NarrowWidth(int line) {
        float share = 0.0f;
        if (!Count(line, 2, 2) || !Positive(line, 1, share)) return;
        if (share > 1.0f) Fail(line, "'narrow-width' is a share from above 0 to 1");
        film().look.narrowWidth = share;
    }

    void Prop(int line) {
        FilmProp prop;
        prop.line = line;
        if (!Count(line, 6, 10) || !Name(line, 1) || !Name(line, 2) || !Vector(line, 3, prop.position))
            return;
        prop.name = words_[1];
        prop.model = words_[2];
        // Two option pairs fit within the ten words allowed. The same option may come twice, and
        // the later one stands: 'yaw 10 yaw 20' gives 20.
        if (!Options(line, 6, [&](const std::string& option, std::size_t at) {
                if (option == "yaw") return Number(line, at, prop.yaw) || true;
                if (option == "scale") return Positive(line, at, prop.scale) || true;
                return false;
            }))
            return;
        film().props.push_back(std::move(prop));
    }

    void SetLight(int line) {
        FilmLight light;
        light.line = line;
        if (!Count(line, 8, 10) || !Name(line, 1) || !Vector(line, 2, light.position) ||
            !ColourAt(line, 5, light.color) || !Positive(line, 6, light.intensity) ||
            !Positive(line, 7, light.range))
            return;
        light.name = words_[1];
        if (!Options(line, 8, [&](const std::string& option, std::size_t at) {
                if (option != "flicker") return false;
                // The range is looked at only if Number could read the value; 0 and 1 themselves
                // pass. The handler returns true in either case, and it is the error set by Fail
                // that makes Options return false.
                if (Number(line, at, light.flicker) && (light.flicker < 0.0f || light.flicker > 1.0f))
                    Fail(line, "'flicker' is from 0 to 1");
                return true;
            }))
            return;
        film().lights.push_back(std::move(light));
    }

    void Dust(int line) {
        FilmDust dust;
        dust.line = line;
        if (!Count(line, 6, 8) || !Vector(line, 1, dust.position) || !Positive(line, 4, dust.radius) ||
            !ColourAt(line, 5, dust.color))
            return;
        if (!Options(line, 6, [&](const std::string& option, std::size_t at) {
                if (option != "rate") return false;
                if (Positive(line, at, dust.rate) && dust.rate > 200.0f) Fail(line, "'rate' is at most 200");
                return true;
            }))
            return;
        film().dust.push_back(dust);
    }

    void Title(int line) {
        FilmTitle title;
        title.line = line;
        if (!Count(line, 4, 7) || !Number(line, 1, title.start) || !Number(line, 2, title.end)) return;
        const std::string& key = words_[3];
        if (!std::all_of(key.begin(), key.end(), [](char c) {
                return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
            })) {
            Fail(line, "'", key, "' is not a text key (A-Z, 0-9, _)");
            return;
        }
        title.key = key;
        // The place has no option word in front of it, so it is taken only when it matches one of
        // the three names. 'title 1 4 INTRO top size 30' moves next to 5 and leaves the pair 'size
        // 30'; without a place next stays 4 and the options start there.
        std::size_t next = 4;
        if (next < words_.size()) {
            const std::string& place = words_[next];
            if (place == "bottom" || place == "middle" || place == "top") {
                title.place = place == "top"      ? FilmTitle::Place::Top
                              : place == "middle" ? FilmTitle::Place::Middle
                                                  : FilmTitle::Place::Bottom;
                ++next;
            }
        }
        if (!Options(line, next, [&](const std::string& option, std::size_t at) {
                if (option != "size") return false;
                if (Positive(line, at, title.size) && title.size > 200.0f)
                    Fail(line, "'size' is at most 200");
                return true;
            }))
            return;
        if (title.end <= title.start) {
            Fail(line, "a title ends after it begins");
            return;
        }
        Time(line, title.start);
        Time(line, title.end);
        film().titles.push_back(std::move(title));
    }

    void Fade(int line) {
        FilmFade fade;
        fade.line = line;
        if (!Count(line, 4, 4) || !Number(line, 1, fade.start) || !Number(line, 2, fade.end)) return;
        if (words_[3] != "in" && words_[3] != "out") {
            Fail(line, "a fade is 'in' (from black) or 'out' (to black)");
            return;
        }
        fade.in = words_[3] == "in";
        if (fade.end <= fade.start) {
            Fail(line, "a fade ends after it begins");
            return;
        }
        // Looking at the last fade is enough, since each one was held to this rule and ends only
        // grow. Touching is allowed, so 0 to 2 may be followed by 2 to 3, but fades have to be
        // written in time order.
        if (!film().fades.empty() && fade.start < film().fades.back().end) {
            Fail(line, "this fade begins before the one on line ", film().fades.back().line, " ends");
            return;
        }
        Time(line, fade.start);
        Time(line, fade.end);
        film().fades.push_back(fade);
    }

    void Cue(int line) {
        FilmCue cue;
        cue.line = line;
        const std::string& w = words_[0];
        if (w == "music-fade") {
            cue.kind = FilmCue::Kind::MusicFade;
            if (!Count(line, 3, 3) || !Number(line, 1, cue.time) || !Positive(line, 2, cue.duration)) return;
        } else {
            cue.kind = w == "music" ? FilmCue::Kind::Music : FilmCue::Kind::Sound;
            if (!Count(line, 3, 5) || !Number(line, 1, cue.time) || !Whole(line, 2, 0, 999, cue.number))
                return;
            if (!Options(line, 3, [&](const std::string& option, std::size_t at) {
                    if (option != "volume") return false;
                    if (Number(line, at, cue.volume) && (cue.volume < 0.0f || cue.volume > 1.0f))
                        Fail(line, "'volume' is from 0 to 1");
                    return true;
                }))
                return;
        }
        // Music, music fades and sounds share one list and one order, so a 'sound' at 5 cannot
        // follow a 'music-fade' at 8. Equal times pass and keep their written order.
        if (!film().cues.empty() && cue.time < film().cues.back().time) {
            Fail(line, "cues go in time order (line ", film().cues.back().line, " is later)");
            return;
        }
        Time(line, cue.time);
        film().cues.push_back(cue);
    }

    // --- Actors ---

    void BeginActor(int line) {
        if (!Count(line, 3, 9) || !Name(line, 1) || !Name(line, 2)) return;
        // Names must be unique because the 'focus' of a shot finds its actor by name.
        if (film().FindActor(words_[1])) {
            Fail(line, "a second actor named '", words_[1], "'");
            return;
        }
        if (film().actors.size() >= 64) {
            Fail(line, "at most 64 actors");
            return;
        }
        FilmActor actor;
        actor.name = words_[1];
        actor.model = words_[2];
        actor.line = line;
        if (!Options(line, 3, [&](const std::string& option, std::size_t at) {
                if (option == "scale") return Positive(line, at, actor.scale) || true;
                if (option == "tilt-x") return Number(line, at, actor.tiltX) || true;
                if (option == "tilt-z") return Number(line, at, actor.tiltZ) || true;
                return false;
            }))
            return;
        // From here to 'end' the newest entry is the open actor, which is what actor() returns.
        // Opening the block without this push would send its statements to the actor before.
        film().actors.push_back(std::move(actor));
        block_ = Block::Actor;
        blockLine_ = line;
    }

    FilmActor& actor() { return film().actors.back(); }

    void ActorStatement(int line) {
        const std::string& w = words_[0];
        // Filled in by the branches for events and stored at the bottom. 'end', 'clip' and 'light'
        // return earlier, as they add no event.
        FilmActorEvent e;
        e.line = line;
        if (w == "end") {
            if (Count(line, 1, 1)) EndActor();
            return;
        }
        if (w == "clip") {
            if (!Count(line, 3, 3) || !Name(line, 1) || !Name(line, 2)) return;
            for (const FilmActorClip& c : actor().clips) {
                if (c.name == words_[1]) {
                    Fail(line, "a second clip named '", words_[1], "'");
                    return;
                }
            }
            actor().clips.push_back({words_[1], words_[2]});
            return;
        }
        if (w == "light") {
            FilmActorLight light;
            light.line = line;
            if (!Count(line, 7, 9) || !Vector(line, 1, light.offset) || !ColourAt(line, 4, light.color) ||
                !Positive(line, 5, light.intensity) || !Positive(line, 6, light.range))
                return;
            if (!Options(line, 7, [&](const std::string& option, std::size_t at) {
                    if (option != "from") return false;
                    if (Number(line, at, light.from)) Time(line, light.from);
                    return true;
                }))
                return;
            if (actor().lights.size() >= 4) {
                Fail(line, "at most 4 lights on an actor");
                return;
            }
            actor().lights.push_back(light);
            return;
        }
        if (w == "place") {
            e.kind = FilmActorEvent::Kind::Place;
            if (!Count(line, 5, 7) || !Number(line, 1, e.time) || !Vector(line, 2, e.position)) return;
            if (!Options(line, 5, [&](const std::string& option, std::size_t at) {
                    if (option != "yaw") return false;
                    e.hasYaw = Number(line, at, e.yaw);
                    return true;
                }))
                return;
        } else if (w == "move") {
            e.kind = FilmActorEvent::Kind::Move;
            if (!Count(line, 6, 10) || !Number(line, 1, e.time) || !Number(line, 2, e.until) ||
                !Vector(line, 3, e.position))
                return;
            if (!Options(line, 6, [&](const std::string& option, std::size_t at) {
                    // hasYaw records that a yaw was given; EndActor uses it to tell a move that
                    // also turns the actor from one that does not.
                    if (option == "yaw") return (e.hasYaw = Number(line, at, e.yaw)) || true;
                    if (option == "ease") return Ease(line, at, e.ease) || true;
                    return false;
                }))
                return;
        } else if (w == "turn") {
            e.kind = FilmActorEvent::Kind::Turn;
            // A turn eases in and out unless the line says otherwise. Its yaw is a required value,
            // not an option, so hasYaw is set from the start.
            e.ease = FilmEase::InOut;
            e.hasYaw = true;
            if (!Count(line, 4, 6) || !Number(line, 1, e.time) || !Number(line, 2, e.until) ||
                !Number(line, 3, e.yaw))
                return;
            if (!Options(line, 4, [&](const std::string& option, std::size_t at) {
                    if (option != "ease") return false;
                    Ease(line, at, e.ease);
                    return true;
                }))
                return;
        } else if (w == "play") {
            e.kind = FilmActorEvent::Kind::Play;
            if (!Count(line, 3, 3) || !Number(line, 1, e.time)) return;
            e.name = words_[2];
            const auto& clips = actor().clips;
            // The clip is looked up at once, so its 'clip' line has to stand above the 'play' that
            // uses it, even though events may be written in any order of time.
            if (std::none_of(clips.begin(), clips.end(),
                             [&](const FilmActorClip& c) { return c.name == e.name; })) {
                Fail(line, "actor '", actor().name, "' has no clip '", e.name,
                     "' (name it with 'clip' first)");
                return;
            }
        } else if (w == "show" || w == "hide") {
            e.kind = w == "show" ? FilmActorEvent::Kind::Show : FilmActorEvent::Kind::Hide;
            if (!Count(line, 2, 3) || !Number(line, 1, e.time)) return;
            if (words_.size() == 3) {
                if (!Name(line, 2)) return;
                e.name = words_[2];
            }
        } else {
            Fail(line, "unknown statement '", w, "' in actor '", actor().name, "'");
            return;
        }
        // Only moves and turns read an end time. Equal times are refused too, so until - time is
        // above 0 in every stored move and turn.
        if ((e.kind == FilmActorEvent::Kind::Move || e.kind == FilmActorEvent::Kind::Turn) &&
            e.until <= e.time) {
            Fail(line, "'", w, "' ends after it begins");
            return;
        }
        if (actor().events.size() >= kMaxActorEvents) {
            Fail(line, "at most ", kMaxActorEvents, " events on an actor");
            return;
        }
        Time(line, e.time);
        if (e.kind == FilmActorEvent::Kind::Move || e.kind == FilmActorEvent::Kind::Turn) Time(line, e.until);
        actor().events.push_back(std::move(e));
    }

    // Events in time order (equal times keep their written order); moves may
    // not overlap moves, and nothing that turns the actor may overlap
    // another such thing.
    void EndActor() {
        FilmActor& a = actor();
        std::stable_sort(a.events.begin(), a.events.end(),
                         [](const FilmActorEvent& x, const FilmActorEvent& y) { return x.time < y.time; });
        // These point into a.events, so the list must not change during the loop. One step back is
        // enough: with sorted starts and no overlap so far, the last accepted move also ends last.
        // After a move from 2 to 5, one at 5 passes and one at 4.5 fails.
        const FilmActorEvent* lastMove = nullptr;
        const FilmActorEvent* lastTurn = nullptr;
        for (const FilmActorEvent& e : a.events) {
            const bool moves = e.kind == FilmActorEvent::Kind::Move;
            // A move with a yaw counts as both, so it clashes with a 'turn' as well as with
            // another move. A move without one may run at the same time as a turn.
            const bool turns = e.kind == FilmActorEvent::Kind::Turn || (moves && e.hasYaw);
            if (moves && lastMove && e.time < lastMove->until) {
                Fail(e.line, "this move begins before the move on line ", lastMove->line, " ends");
                return;
            }
            if (turns && lastTurn && e.time < lastTurn->until) {
                Fail(e.line, "this turn begins before the turn on line ", lastTurn->line, " ends");
                return;
            }
            if (moves) lastMove = &e;
            if (turns) lastTurn = &e;
        }
        block_ = Block::None;
    }

    // --- Shots ---

    void BeginShot(int line) {
        FilmShot shot;
        shot.line = line;
        if (!Count(line, 3, 3) || !Number(line, 1, shot.start) || !Number(line, 2, shot.end)) return;
        if (shot.end <= shot.start) {
            Fail(line, "a shot ends after it begins");
            return;
        }
        const std::vector<FilmShot>& shots = film().shots;
        // A shot must begin at exactly the float on which the last one ended. That works because
        // the same text reads to the same value: 'shot 0 4.2' can be followed by 'shot 4.2 9'.
        // Together with the last test in Check this leaves no gap or overlap from 0 to the film's
        // length.
        const float expected = shots.empty() ? 0.0f : shots.back().end;
        if (shot.start != expected) {
            Fail(line, "this shot begins at ", shot.start, " s, but ",
                 shots.empty()
                     ? std::string("the first shot begins at 0")
                     : Log::Join("the shot on line ", shots.back().line, " ends at ", expected, " s"));
            return;
        }
        Time(line, shot.start);
        Time(line, shot.end);
        film().shots.push_back(std::move(shot));
        block_ = Block::Shot;
        blockLine_ = line;
    }

    void ShotStatement(int line) {
        FilmShot& shot = film().shots.back();
        const std::string& w = words_[0];
        if (w == "end") {
            if (!Count(line, 1, 1)) return;
            if (shot.keys.empty()) {
                Fail(blockLine_, "a shot needs at least one 'camera' key");
                return;
            }
            block_ = Block::None;
            return;
        }
        if (w == "focus") {
            if (!Count(line, 2, 9)) return;
            // Several 'focus' lines in a shot add up, and focusLine keeps the last of them.
            // Whether the actors exist is left to Check, because they may be written after the
            // shot.
            for (std::size_t i = 1; i < words_.size(); ++i) {
                if (!Name(line, i)) return;
                shot.focus.push_back(words_[i]);
            }
            shot.focusLine = line;
            return;
        }
        if (w != "camera") {
            Fail(line, "unknown statement '", w, "' in a shot ('camera' keys, 'focus' and 'end')");
            return;
        }
        FilmCameraKey key;
        key.line = line;
        // A key without 'fov' takes that of the key before it in the same shot, and the first
        // starts from 40 degrees. Three keys with 'fov 30', nothing and 'fov 50' get 30, 30 and
        // 50.
        key.fov = shot.keys.empty() ? 40.0f : shot.keys.back().fov;
        // The time is word 1, the position words 2 to 4, 'look' word 5 and the target words 6 to
        // 8. Options therefore start at 9, and two pairs of them make the 13.
        if (!Count(line, 9, 13) || !Number(line, 1, key.time) || !Vector(line, 2, key.position)) return;
        if (words_[5] != "look") {
            Fail(line, "'camera T X Y Z look X Y Z': expected 'look', not '", words_[5], "'");
            return;
        }
        if (!Vector(line, 6, key.look)) return;
        if (!Options(line, 9, [&](const std::string& option, std::size_t at) {
                if (option == "fov") {
                    if (Number(line, at, key.fov) && (key.fov < 5.0f || key.fov > 120.0f))
                        Fail(line, "'fov' is from 5 to 120 degrees");
                    return true;
                }
                if (option == "ease") return Ease(line, at, key.ease) || true;
                return false;
            }))
            return;
        // Key times count from the start of the film, not of the shot, and both ends of the shot
        // are allowed. No call to Time is needed, as the shot's own start and end are already
        // noted for Check.
        if (key.time < shot.start || key.time > shot.end) {
            Fail(line, "this key at ", key.time, " s is outside its shot (", shot.start, " to ", shot.end,
                 " s)");
            return;
        }
        if (!shot.keys.empty() && key.time < shot.keys.back().time) {
            Fail(line, "camera keys go in time order");
            return;
        }
        const Vector3 d = key.look - key.position;
        // The first test is on the squared distance, so it refuses a target nearer than 0.001. The
        // second refuses one with almost no offset in x and z, since a vertical view leaves the
        // sideways direction undefined: from 0 5 0 to 0 1 0, d is 0 -4 0 and fails.
        if (glm::dot(d, d) < 1e-6f || (std::fabs(d.x) < 1e-4f && std::fabs(d.z) < 1e-4f)) {
            Fail(line, "the camera must look somewhere other than straight up or down from itself");
            return;
        }
        shot.keys.push_back(key);
    }

    // --- The whole film ---

    void Check() {
        FilmTimeline& f = film();
        // The order of these tests matters: times can be judged only once there is a length, and
        // back() at the end needs at least one shot.
        if (lengthLine_ == 0) {
            Fail(1, "no 'length' line");
            return;
        }
        for (const auto& [line, t] : times_) {
            if (t < 0.0f || t > f.length) {
                Fail(line, "the time ", t, " s is outside the film (0 to ", f.length, " s)");
                return;
            }
        }
        if (f.shots.empty()) {
            Fail(lengthLine_, "a film needs shots from 0 to its length");
            return;
        }
        for (const FilmShot& shot : f.shots) {
            for (const std::string& name : shot.focus) {
                if (!f.FindActor(name)) {
                    Fail(shot.focusLine, "the shot is about '", name, "', who is no actor of the film");
                    return;
                }
            }
        }
        // The shots already follow one another from 0, so only the last end is left to compare.
        // The comparison is exact, yet '12.5' and '12.50' agree because both are read through
        // Number.
        if (f.shots.back().end != f.length)
            Fail(f.shots.back().line, "the last shot ends at ", f.shots.back().end, " s, but the film lasts ",
                 f.length, " s");
    }

    std::string fileName_;
    FilmParseResult result_;
    // Refilled for each line, so handlers copy the words they keep into the film; a stored
    // reference would change with the next line.
    std::vector<std::string> words_;
    // Pairs of line and time gathered by Time. They wait for Check because 'length' may be written
    // after the statements that use those times.
    std::vector<std::pair<int, float>> times_;
    Block block_ = Block::None;
    // Where the current block was opened, for messages about a block that is not closed or a shot
    // without keys.
    int blockLine_ = 0;
    int lengthLine_ = 0;
    bool named_ = false;
    std::size_t statements_ = 0;
};

}  // namespace

FilmParseResult FilmParser::Parse(std::string_view text, std::string_view fileName) {
    // Each call makes a new Parser, so nothing carries over from one film to the next.
    return Parser(fileName).Run(text);
}

FilmParseResult FilmParser::LoadFile(const std::string& path) {
    std::string text;
    const std::string problem = TextFile::Read(path, kMaxFileBytes, text);
    if (!problem.empty()) {
        FilmParseResult failed;
        failed.error = path + ": " + problem;
        return failed;
    }
    // Problems in the text are reported under the bare name, so 'assets/films/opening.film'
    // becomes 'opening.film', while a failed read above gives the full path. The temporary string
    // lives until Parse returns, and Parser keeps its own copy of the name.
    const std::size_t slash = path.find_last_of('/');
    return Parse(text, slash == std::string::npos ? path : path.substr(slash + 1));
}

int FilmParser::Fuzz(const std::uint8_t* data, std::size_t size) {
    const FilmParseResult parsed =
        Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.film");
    if (!parsed.ok()) return 0;
    const FilmTimeline& film = parsed.film;
    // Samples nine moments, both ends included: a film of 80 s is sampled at 0, 10, 20 and so on
    // up to 80. The results are dropped, as the calls serve only to run the sampling code on
    // whatever film the bytes made.
    for (int i = 0; i <= 8; ++i) {
        const float t = film.length * static_cast<float>(i) / 8.0f;
        (void)film.CameraAt(t);
        (void)film.BrightnessAt(t);
        for (const FilmActor& actor : film.actors)
            (void)film.ActorAt(actor, t);
        for (const FilmTitle& title : film.titles)
            (void)FilmTimeline::TitleAlpha(title, t);
    }
    return 0;
}

}  // namespace ew
