/*
 * Turns .anim text into clips and controllers, one line at a time. LoadFile reads the text and
 * Parse gives it to a fresh Parser, whose Run splits each line into tokens and passes them to the
 * handler of the block that is open. A block is built up in clip_ or controller_ and moved into
 * file_ at its 'end' line. The first failure stops the reading, and the result then holds the
 * error alone. Transitions stay as names until their controller ends, so they may mention states
 * and parameters declared further down.
 */
#include "engine/anim/AnimationParser.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/TextFile.h"

namespace ew {
namespace {

// A word of a line; quotes allow spaces and the empty path ("").
struct Token {
    std::string text;
    // TrackLine needs this to tell a bare . (the root) from a quoted one, which is kept as a path.
    bool quoted = false;
};

// Splits a line into words, dropping a '#' comment outside quotes. Returns
// false on an unclosed quote.
bool Tokenize(std::string_view line, std::vector<Token>& out) {
    // The caller reuses one vector for all lines, so the words of the previous line have to go
    // first.
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // The carriage return counts as a space so that files with Windows line ends read the
        // same.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // The next quote mark closes the word, as there are no escapes. A new word may follow
            // without a space, so "Body"x gives the two words Body and x.
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            out.push_back({std::string(line.substr(i + 1, close - i - 1)), true});
            i = close + 1;
        } else {
            // An unquoted word also ends at '#', so 2#fast gives 2 and a comment. A quote mark
            // inside such a word is an ordinary character.
            std::size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
                   line[end] != '#')
                ++end;
            out.push_back({std::string(line.substr(i, end - i)), false});
            i = end;
        }
    }
    return true;
}

bool ParseNumber(const std::string& text, double& value) {
    // Needed because strtod stops at once on an empty text, which the test below would take for a
    // complete number 0.
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be used up, so 1.5s fails at the s. The isfinite test turns away inf,
    // nan and numbers too large for a double, such as 1e999.
    return end == text.c_str() + text.size() && std::isfinite(value);
}

// Leaves value as it was when the text is no flag, so callers can set a default beforehand.
bool ParseFlag(const std::string& text, bool& value) {
    if (text == "true" || text == "1") {
        value = true;
        return true;
    }
    if (text == "false" || text == "0") {
        value = false;
        return true;
    }
    return false;
}

// One condition as written, with the parameter still a name. Condition looks up the index and
// checks the operator against the parameter's type once the controller ends.
struct PendingCondition {
    std::string parameter;
    std::string op;  // "", "!", ">", "<", "==", "!="
    // The number after a comparison; it stays 0 for a plain or negated flag.
    double value = 0.0;
};

// A transition as written, with its states still names. The line number is kept because unknown
// names come to light only at the controller's 'end', and the message should point at the
// transition.
struct PendingTransition {
    int line = 0;
    std::string from, to;
    bool hasExitTime = false;
    // Counts only when hasExitTime is set.
    double exitTime = 1.0;
    double duration = 0.0;
    std::vector<PendingCondition> conditions;
};

// Holds the state of one parse. Run moves file_ out at the end, so each text needs a new Parser.
class Parser {
public:
    explicit Parser(std::string_view fileName) : fileName_(fileName) {}

    AnimationFile Run(std::string_view text) {
        std::vector<Token> tokens;
        std::size_t start = 0;
        int line = 0;
        // Goes from newline to newline until the text ends or a line fails. For a text of two
        // lines, the first pass ends at the newline, and the second finds none, takes the text's
        // size as its end and leaves by the break.
        while (start <= text.size() && ok()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            ++line;
            if (!Tokenize(text.substr(start, end - start), tokens)) {
                Fail(line, "unclosed quote");
            } else if (!tokens.empty()) {
                Line(line, tokens);
            }
            if (end == text.size()) break;
            start = end + 1;
        }
        // A block still open after the last line lacks its 'end'. The error names the line that
        // opened it, since the end of the text would say little about where to look.
        if (ok() && block_ == Block::Clip) Fail(blockLine_, "clip '", clip_.name, "' has no 'end'");
        if (ok() && block_ == Block::Controller)
            Fail(blockLine_, "controller '", controller_.name, "' has no 'end'");
        if (!ok()) {
            Log::Error(file_.error);
            // Blocks finished before the error are left out, so callers never get half a file.
            return AnimationFile{{}, {}, file_.error};
        }
        // The member must be moved explicitly, or it would be copied.
        return std::move(file_);
    }

private:
    enum class Block { None, Clip, Controller };

    bool ok() const { return file_.error.empty(); }

    template <class... Parts>
    bool Fail(int line, const Parts&... parts) {
        // Only the first error is kept, as later ones may just follow from it. The false result
        // lets bool helpers fail and return in one statement.
        if (ok()) file_.error = Log::Join(fileName_, ":", line, ": ", parts...);
        return false;
    }

    // The limits include the leading word: 'length' takes 2 to 2, so a line of length 2 x has
    // three tokens and is refused at x, which is t[most].
    bool Count(int line, const std::vector<Token>& t, std::size_t least, std::size_t most) {
        if (t.size() < least) return Fail(line, "'", t[0].text, "' needs more values");
        if (t.size() > most) return Fail(line, "unexpected '", t[most].text, "' after '", t[0].text, "'");
        return true;
    }

    bool Number(int line, const Token& token, double& value) {
        if (!ParseNumber(token.text, value)) return Fail(line, "'", token.text, "' is not a number");
        return true;
    }

    void Line(int line, const std::vector<Token>& t) {
        switch (block_) {
            case Block::None:
                TopLine(line, t);
                break;
            case Block::Clip:
                ClipLine(line, t);
                break;
            case Block::Controller:
                ControllerLine(line, t);
                break;
        }
    }

    // Opens a block. Everything kept for a block is reset here, because the last one was moved
    // away at its 'end' and must leave nothing behind.
    void TopLine(int line, const std::vector<Token>& t) {
        const std::string& word = t[0].text;
        if (word != "clip" && word != "controller") {
            Fail(line, "expected 'clip' or 'controller', found '", word, "'");
            return;
        }
        if (!Count(line, t, 2, 2)) return;
        if (t[1].text.empty()) {
            Fail(line, word, " needs a name");
            return;
        }
        blockLine_ = line;
        if (word == "clip") {
            // The set spans the whole text, so a repeated name is caught even after the first clip
            // is closed. Names repeated across files are caught by AnimationLibrary::Add.
            if (!clipNames_.insert(t[1].text).second) {
                Fail(line, "clip '", t[1].text, "' is defined twice");
                return;
            }
            block_ = Block::Clip;
            clip_ = AnimationClip{};
            clip_.name = t[1].text;
            hasLength_ = false;
            trackLine_ = 0;
            // Below every time that is accepted, so that even a key at 0 is noted.
            latestTime_ = -1.0;
            latestTimeLine_ = 0;
        } else {
            if (!controllerNames_.insert(t[1].text).second) {
                Fail(line, "controller '", t[1].text, "' is defined twice");
                return;
            }
            block_ = Block::Controller;
            controller_ = AnimatorController{};
            controller_.name = t[1].text;
            defaultState_.clear();
            defaultLine_ = 0;
            transitions_.clear();
        }
    }

    // --- clips ---

    bool CloseTrack() {
        // Called when the next track starts or the clip ends, which is when a track's keys are
        // complete. A trackLine_ of 0 means there is no track yet, and testing it first keeps
        // back() off an empty list.
        if (trackLine_ != 0 && clip_.tracks.back().keys.empty())
            return Fail(trackLine_, "track '", clip_.tracks.back().path, "' has no keys");
        return true;
    }

    void NoteTime(int line, double time) {
        // Keeps the first line that reaches the latest time. The comparison with the clip's length
        // waits for 'end', as the length may be written after the keys.
        if (time > latestTime_) {
            latestTime_ = time;
            latestTimeLine_ = line;
        }
    }

    // Handles one line inside a clip. Each branch returns on its first failure, and since Run
    // stops then, a partly filled clip_ is not used.
    void ClipLine(int line, const std::vector<Token>& t) {
        const std::string& word = t[0].text;
        double number = 0.0;
        if (word == "length") {
            if (!Count(line, t, 2, 2) || !Number(line, t[1], number)) return;
            if (number <= 0.0) {
                Fail(line, "clip length must be above 0");
                return;
            }
            clip_.length = static_cast<float>(number);
            hasLength_ = true;
        } else if (word == "loop") {
            if (!Count(line, t, 1, 2)) return;
            // The word loop by itself means true.
            bool loop = true;
            if (t.size() == 2 && !ParseFlag(t[1].text, loop)) {
                Fail(line, "loop is 'true' or 'false', not '", t[1].text, "'");
                return;
            }
            clip_.loop = loop;
        } else if (word == "track") {
            TrackLine(line, t);
        } else if (word == "key") {
            KeyLine(line, t);
        } else if (word == "event") {
            if (!Count(line, t, 3, 3) || !Number(line, t[1], number)) return;
            if (number < 0.0) {
                Fail(line, "event time must not be negative");
                return;
            }
            if (t[2].text.empty()) {
                Fail(line, "event needs a name");
                return;
            }
            clip_.events.push_back({static_cast<float>(number), t[2].text});
            NoteTime(line, number);
        } else if (word == "end") {
            // The last track has no following track line to close it, so it is checked here.
            if (!Count(line, t, 1, 1) || !CloseTrack()) return;
            if (!hasLength_) {
                Fail(blockLine_, "clip '", clip_.name, "' has no length");
                return;
            }
            // The small margin makes up for length being stored as a float: 0.7 becomes about
            // 0.69999999, and a key at 0.7, noted as a double, would otherwise seem to be past the
            // end.
            if (latestTime_ > clip_.length + 1e-6) {
                Fail(latestTimeLine_, "time ", latestTime_, " is past the clip's length ", clip_.length);
                return;
            }
            clip_.SortEvents();
            file_.clips.push_back(std::move(clip_));
            block_ = Block::None;
        } else {
            Fail(line, "unknown word '", word, "' in clip '", clip_.name, "'");
        }
    }

    void TrackLine(int line, const std::vector<Token>& t) {
        // The previous track is checked first, so its missing keys are reported before anything
        // wrong with this line. The limit of 5 is the widest case; the exact one is applied below,
        // once the property is known.
        if (!CloseTrack() || !Count(line, t, 3, 5)) return;
        AnimationTrack track;
        // A bare . and an empty quoted word both give the empty path, which stands for the
        // animated object itself.
        track.path = (t[1].text == "." && !t[1].quoted) ? std::string() : t[1].text;
        const std::string& property = t[2].text;
        std::size_t most = 3;
        if (property == "position") {
            track.property = TrackProperty::LocalPosition;
        } else if (property == "rotation") {
            track.property = TrackProperty::LocalRotation;
        } else if (property == "scale") {
            track.property = TrackProperty::LocalScale;
        } else if (property == "active") {
            track.property = TrackProperty::Active;
        } else if (property == "float" || property == "color") {
            track.property =
                property == "float" ? TrackProperty::MaterialFloat : TrackProperty::MaterialColor;
            most = 5;
            // The count above guarantees only three words, so the fourth has to be tested before
            // it is read.
            if (t.size() < 4 || t[3].text.empty()) {
                Fail(line, property, " track needs a material property name");
                return;
            }
            track.propertyName = t[3].text;
            if (t.size() == 5) {
                double index = 0.0;
                if (!Number(line, t[4], index)) return;
                // Checked while still a double, so that the cast to int is exact and in range: 2
                // passes, 1.5 and -1 do not.
                if (index < 0.0 || index != std::floor(index) || index > 1000.0) {
                    Fail(line, "material index '", t[4].text, "' is not a whole number from 0");
                    return;
                }
                track.materialIndex = static_cast<int>(index);
            }
        } else {
            Fail(line, "unknown track property '", property,
                 "' (position, rotation, scale, float, color or active)");
            return;
        }
        // Second count with the real limit: a word after position passed the first check and is
        // refused here.
        if (!Count(line, t, 3, most)) return;
        clip_.tracks.push_back(std::move(track));
        // Set after the track is added, so for KeyLine a number other than 0 means that back() is
        // a real track.
        trackLine_ = line;
    }

    void KeyLine(int line, const std::vector<Token>& t) {
        if (trackLine_ == 0) {
            Fail(line, "key before any track");
            return;
        }
        AnimationTrack& track = clip_.tracks.back();
        const std::size_t values = static_cast<std::size_t>(AnimationTrack::ValueCount(track.property));
        // A colour may be given with three values; w, preset to 1 below, then stands.
        const std::size_t least = track.property == TrackProperty::MaterialColor ? 3 : values;
        // Comes before Count so that the message can say how many values the property needs. Count
        // then only has surplus words left to find.
        if (t.size() < 2 + least) {
            Fail(line, "key needs a time and ", least, least == 1 ? " value" : " values");
            return;
        }
        if (!Count(line, t, 2 + least, 2 + values)) return;
        double time = 0.0;
        if (!Number(line, t[1], time)) return;
        if (time < 0.0) {
            Fail(line, "key time must not be negative");
            return;
        }
        // Keys are not sorted later as events are, so a step back in time is an error here.
        if (!track.keys.empty() && time < track.keys.back().time) {
            Fail(line, "key time ", time, " is before the previous key's ", track.keys.back().time);
            return;
        }
        Keyframe key;
        key.time = static_cast<float>(time);
        if (track.property == TrackProperty::MaterialColor) key.value.w = 1.0f;
        for (std::size_t i = 2; i < t.size(); ++i) {
            double v = 0.0;
            // A flag is stored as 1 or 0 in x, the form that AnimationBinding::Write compares with
            // 0.5.
            if (track.property == TrackProperty::Active) {
                bool flag = false;
                if (!ParseFlag(t[i].text, flag)) {
                    Fail(line, "active key is 'true' or 'false', not '", t[i].text, "'");
                    return;
                }
                v = flag ? 1.0 : 0.0;
            } else if (!Number(line, t[i], v)) {
                return;
            }
            // Token 0 is the word key and token 1 the time, so values start at token 2: key 0.5 1
            // 2 3 puts 1, 2 and 3 into x, y and z.
            key.value[static_cast<int>(i - 2)] = static_cast<float>(v);
        }
        // Reached only when every value was read, so a track holds no half-filled keys.
        track.keys.push_back(key);
        NoteTime(line, time);
    }

    // --- controllers ---

    bool NewParameter(int line, const std::string& name) {
        if (name.empty()) return Fail(line, "parameter needs a name");
        // Conditions reads a leading '!' as negation, so a parameter with such a name could not be
        // tested.
        if (name[0] == '!') return Fail(line, "parameter name '", name, "' must not start with '!'");
        if (controller_.FindParameter(name) >= 0)
            return Fail(line, "parameter '", name, "' is defined twice");
        return true;
    }

    void ControllerLine(int line, const std::vector<Token>& t) {
        const std::string& word = t[0].text;
        if (word == "bool" || word == "trigger" || word == "float" || word == "int") {
            const bool isTrigger = word == "trigger";
            // A trigger takes no start value, so it allows one word fewer than the other types.
            if (!Count(line, t, 2, isTrigger ? 2 : 3) || !NewParameter(line, t[1].text)) return;
            AnimatorParameter parameter;
            parameter.name = t[1].text;
            if (word == "bool") {
                parameter.type = AnimatorParameterType::Bool;
                bool value = false;
                if (t.size() == 3 && !ParseFlag(t[2].text, value)) {
                    Fail(line, "bool value is 'true' or 'false', not '", t[2].text, "'");
                    return;
                }
                parameter.defaultValue = value ? 1.0 : 0.0;
            } else if (isTrigger) {
                parameter.type = AnimatorParameterType::Trigger;
            } else {
                parameter.type = word == "float" ? AnimatorParameterType::Float : AnimatorParameterType::Int;
                if (t.size() == 3 && !Number(line, t[2], parameter.defaultValue)) return;
                // Numbers are read as doubles for both types, so a whole value has to be asked
                // for: int lives 2.5 fails.
                if (parameter.type == AnimatorParameterType::Int &&
                    parameter.defaultValue != std::floor(parameter.defaultValue)) {
                    Fail(line, "int value '", t[2].text, "' is not a whole number");
                    return;
                }
            }
            controller_.parameters.push_back(parameter);
        } else if (word == "state") {
            StateLine(line, t);
        } else if (word == "default") {
            if (!Count(line, t, 2, 2)) return;
            // Only noted here and looked up at 'end', so the default line may come before the
            // state it names. The line number is for the error.
            defaultState_ = t[1].text;
            defaultLine_ = line;
        } else if (word == "transition") {
            TransitionLine(line, t);
        } else if (word == "end") {
            if (Count(line, t, 1, 1)) CloseController();
        } else {
            Fail(line, "unknown word '", word, "' in controller '", controller_.name, "'");
        }
    }

    void StateLine(int line, const std::vector<Token>& t) {
        if (!Count(line, t, 2, 5)) return;
        AnimatorState state;
        state.name = t[1].text;
        // The word any is kept for transitions that start from every state, so a state of that
        // name could not be told apart.
        if (state.name.empty() || state.name == "any") {
            Fail(line, "'", state.name, "' cannot name a state");
            return;
        }
        if (controller_.FindState(state.name) >= 0) {
            Fail(line, "state '", state.name, "' is defined twice");
            return;
        }
        // Without a clip word the state plays the clip that has its own name.
        state.clip = state.name;
        std::size_t i = 2;
        // After the name come an optional clip and an optional speed. For state Walk speed 2 the
        // clip stays Walk; for state Walk Hero.Walk speed 2 it is Hero.Walk, and i moves on to the
        // word speed.
        if (i < t.size() && t[i].text != "speed") state.clip = t[i++].text;
        if (i < t.size()) {
            double speed = 0.0;
            // Exactly the word speed and one number may remain, so a surplus word after the number
            // fails too.
            if (t[i].text != "speed" || i + 2 != t.size()) {
                Fail(line, "expected 'speed' and a number after the clip, found '", t[i].text, "'");
                return;
            }
            if (!Number(line, t[i + 1], speed)) return;
            if (speed < 0.0) {
                Fail(line, "state speed must not be negative");
                return;
            }
            state.speed = static_cast<float>(speed);
        }
        controller_.states.push_back(std::move(state));
    }

    void TransitionLine(int line, const std::vector<Token>& t) {
        // There is no upper limit, because the number of conditions is open; the loop below
        // refuses words it does not know.
        if (!Count(line, t, 3, t.size())) return;
        PendingTransition pending;
        pending.line = line;
        pending.from = t[1].text;
        pending.to = t[2].text;
        std::size_t i = 3;
        // The parts may come in any order, and each branch moves i past what it used. In
        // transition Idle Walk duration 0.2 when moving, i goes from 3 to 5, then Conditions takes
        // it to 7, the end.
        while (i < t.size()) {
            const std::string& word = t[i].text;
            if (word == "exit" || word == "duration") {
                double value = 0.0;
                if (i + 1 >= t.size()) {
                    Fail(line, "'", word, "' needs a number");
                    return;
                }
                if (!Number(line, t[i + 1], value)) return;
                if (value < 0.0) {
                    Fail(line, "'", word, "' must not be negative");
                    return;
                }
                if (word == "exit") {
                    pending.hasExitTime = true;
                    pending.exitTime = value;
                } else {
                    pending.duration = value;
                }
                i += 2;
            } else if (word == "when") {
                i = Conditions(line, t, i + 1, pending);
                // Conditions returns a position even when it fails, so the error is the only sign
                // to stop.
                if (!ok()) return;
            } else {
                Fail(line, "expected 'exit', 'duration' or 'when', found '", word, "'");
                return;
            }
        }
        // With neither of the two, nothing would say when the transition is to be taken.
        if (!pending.hasExitTime && pending.conditions.empty()) {
            Fail(line, "transition needs a condition or an exit time");
            return;
        }
        transitions_.push_back(std::move(pending));
    }

    // Reads conditions up to the end of the line or the next 'exit' or
    // 'duration'; returns where it stopped (a failure is left in the error).
    std::size_t Conditions(int line, const std::vector<Token>& t, std::size_t i, PendingTransition& pending) {
        // A list of conditions has no end mark, so these words close it.
        auto endsConditions = [&](std::size_t at) {
            return at >= t.size() || t[at].text == "exit" || t[at].text == "duration";
        };
        if (endsConditions(i)) {
            Fail(line, "'when' needs a condition");
            return i;
        }
        while (!endsConditions(i)) {
            PendingCondition condition;
            std::string name = t[i].text;
            if (name == "and") {
                Fail(line, "a condition is missing before 'and'");
                return i;
            }
            if (!name.empty() && name[0] == '!') {
                // The '!' is taken off the name and becomes the operator, which also keeps the
                // comparison below from being read. A '!' standing alone leaves an empty name and
                // fails.
                condition.op.assign(1, '!');
                name.erase(0, 1);
            }
            if (name.empty()) {
                Fail(line, "condition needs a parameter name");
                return i;
            }
            condition.parameter = name;
            ++i;
            // A comparison is optional at this point; a name without one is a flag test. Whether
            // that suits the parameter's type is settled in Condition.
            if (condition.op.empty() && i < t.size()) {
                const std::string& op = t[i].text;
                if (op == ">" || op == "<" || op == "==" || op == "!=") {
                    if (i + 1 >= t.size()) {
                        Fail(line, "'", op, "' needs a number");
                        return i;
                    }
                    if (!Number(line, t[i + 1], condition.value)) return i;
                    condition.op = op;
                    i += 2;
                }
            }
            pending.conditions.push_back(condition);
            // The line when speed > 0.1 and grounded gives speed with > and 0.1, then grounded
            // with an empty operator. The 'and' is optional between conditions, but once written
            // it must be followed by another.
            if (i < t.size() && t[i].text == "and") {
                ++i;
                if (endsConditions(i)) {
                    Fail(line, "a condition is missing after 'and'");
                    return i;
                }
            }
        }
        return i;
    }

    // Runs at 'end', when all states and parameters are known, and turns the collected names into
    // indexes. The block is closed only if every name is found; a failure leaves the controller
    // out of the file.
    void CloseController() {
        AnimatorController& c = controller_;
        if (c.states.empty()) {
            Fail(blockLine_, "controller '", c.name, "' has no states");
            return;
        }
        // Without a default line, the controller keeps the index it was created with.
        if (!defaultState_.empty()) {
            c.defaultState = c.FindState(defaultState_);
            if (c.defaultState < 0) {
                Fail(defaultLine_, "unknown state '", defaultState_, "'");
                return;
            }
        }
        for (const PendingTransition& p : transitions_) {
            AnimatorTransition tr;
            tr.line = p.line;
            tr.hasExitTime = p.hasExitTime;
            tr.exitTime = p.exitTime;
            tr.duration = p.duration;
            if (p.from == "any") {
                tr.from = AnimatorTransition::kAnyState;
                // An exit time belongs to one state's clip, and a transition from any state has no
                // single one to measure.
                if (p.hasExitTime) {
                    Fail(p.line, "a transition from any state cannot have an exit time");
                    return;
                }
            } else if ((tr.from = c.FindState(p.from)) < 0) {
                Fail(p.line, "unknown state '", p.from, "'");
                return;
            }
            if ((tr.to = c.FindState(p.to)) < 0) {
                Fail(p.line, "unknown state '", p.to, "'");
                return;
            }
            for (const PendingCondition& pc : p.conditions) {
                AnimatorCondition condition;
                if (!Condition(p.line, pc, condition)) return;
                tr.conditions.push_back(condition);
            }
            c.transitions.push_back(std::move(tr));
        }
        file_.controllers.push_back(std::move(controller_));
        block_ = Block::None;
    }

    // Looks up the parameter and checks that the test suits its type. Numbers need a comparison,
    // bools take the plain or the negated form, and triggers only the plain one.
    bool Condition(int line, const PendingCondition& pc, AnimatorCondition& out) {
        out.parameter = controller_.FindParameter(pc.parameter);
        if (out.parameter < 0) return Fail(line, "unknown parameter '", pc.parameter, "'");
        const AnimatorParameterType type =
            controller_.parameters[static_cast<std::size_t>(out.parameter)].type;
        const bool isNumber = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
        out.threshold = pc.value;
        if (pc.op.empty() || pc.op == "!") {
            if (isNumber) return Fail(line, "number parameter '", pc.parameter, "' needs a comparison");
            if (type == AnimatorParameterType::Trigger && pc.op == "!")
                return Fail(line, "trigger '", pc.parameter, "' cannot be tested for not set");
            out.mode = pc.op.empty() ? ConditionMode::If : ConditionMode::IfNot;
            return true;
        }
        if (!isNumber)
            return Fail(line, "'", pc.parameter, "' is not a number parameter; it cannot use ", pc.op);
        // Equality is left to ints, since rounding can keep a computed float from ever matching
        // exactly.
        if (type == AnimatorParameterType::Float && (pc.op == "==" || pc.op == "!="))
            return Fail(line, "float parameter '", pc.parameter, "' compares with > or < only");
        // The operator can only be one of the four comparisons here, so the last case stands for
        // !=.
        out.mode = pc.op == ">"    ? ConditionMode::Greater
                   : pc.op == "<"  ? ConditionMode::Less
                   : pc.op == "==" ? ConditionMode::Equals
                                   : ConditionMode::NotEqual;
        return true;
    }

    std::string fileName_;
    AnimationFile file_;
    Block block_ = Block::None;
    int blockLine_ = 0;
    std::set<std::string> clipNames_, controllerNames_;
    // The clip being read.
    AnimationClip clip_;
    bool hasLength_ = false;
    int trackLine_ = 0;  // line of the open track, 0 before the first
    // Latest key or event time so far and the line it was first seen on, for the length check at
    // 'end'.
    double latestTime_ = -1.0;
    int latestTimeLine_ = 0;
    // The controller being read.
    AnimatorController controller_;
    std::string defaultState_;
    int defaultLine_ = 0;
    // Waits for the controller's 'end', where the names are looked up.
    std::vector<PendingTransition> transitions_;
};

}  // namespace

AnimationFile AnimationParser::Parse(std::string_view text, std::string_view fileName) {
    return Parser(fileName).Run(text);
}

AnimationFile AnimationParser::LoadFile(const std::string& path) {
    std::string text;
    if (std::string problem = TextFile::Read(path, TextFile::kAnimationLimit, text); !problem.empty()) {
        AnimationFile failed;
        failed.error = path + ": " + problem;
        // Run logs its own errors, so a failed read is logged here and each failure gives one log
        // line.
        Log::Error(failed.error);
        return failed;
    }
    const std::size_t slash = path.find_last_of('/');
    // Messages carry only the part after the last slash, so assets/anim/hero.anim is reported as
    // hero.anim. The temporary string lasts until Parse returns, and Parser keeps its own copy of
    // the name.
    return Parse(text, slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace ew
