/*
 * Samples a running level into a PuzzleState, packs that into a byte string and back, and words it
 * for reports. FromWorld ends with SortOrbs, so the order in which the world lists its orbs has no
 * effect. Key and FromKey walk the same fields in the same order with no tags between them, so a
 * field added to one must be added to the other at the same place. The per-element lists follow
 * the board's own lists, index for index.
 */
#include "solver/PuzzleState.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "board/CookieScript.h"
#include "board/EnterGateScript.h"
#include "board/Firefly.h"
#include "board/GhostCellScript.h"
#include "board/GridScript.h"
#include "board/MeltingCellScript.h"
#include "board/TravalatorCube.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/GameManager.h"
#include "hero/Controller.h"
#include "hero/HeroMoveRules.h"
#include "solver/PuzzleBoard.h"
#include "solver/PuzzleText.h"

namespace {

// Rounds to the nearest cell, where a plain cast would truncate 2.99 to 2.
std::int16_t Cell(float v) {
    return static_cast<std::int16_t>(HeroMoveRules::RoundHalfEven(v));
}

// Writes a count, then one byte per value. The count is a single byte, so a list may hold at most
// 255 values.
template <class T>
void Put(std::string& out, const std::vector<T>& values) {
    out.push_back(static_cast<char>(values.size() & 0xff));
    for (const T v : values)
        out.push_back(static_cast<char>(v));
}

// Low byte first: 300 (0x012C) becomes 2C 01, and -1 becomes FF FF.
void Put16(std::string& out, std::int16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}

// Reads back what Put and Put16 wrote.
class KeyReader {
public:
    // Keeps a reference, so the key must outlive the reader.
    explicit KeyReader(const std::string& key) : key_(key) {}
    // Past the end it yields 0, so a key cut short reads as zeros and empty lists instead of
    // running out of bounds.
    std::uint8_t Byte() { return at_ < key_.size() ? static_cast<std::uint8_t>(key_[at_++]) : 0; }
    std::int16_t Int16() {
        // Two declarators are evaluated in order, so the low byte is taken first; calling Byte()
        // twice inside one expression would leave that order open.
        const unsigned lo = Byte(), hi = Byte();
        return static_cast<std::int16_t>(lo | (hi << 8));
    }
    template <class T>
    void List(std::vector<T>& out) {
        out.resize(Byte());
        for (T& v : out)
            v = static_cast<T>(Byte());
    }

private:
    const std::string& key_;
    std::size_t at_ = 0;
};

}  // namespace

// Orbs return in the order they were written and are not sorted again, so a state sorted before
// Key() compares equal to its copy.
PuzzleState PuzzleState::FromKey(const std::string& key) {
    KeyReader in(key);
    PuzzleState s;
    s.x = in.Int16();
    s.z = in.Int16();
    s.layer = in.Int16();
    s.light = static_cast<LightState>(in.Byte());
    s.carried = in.Byte();
    const std::uint8_t flags = in.Byte();
    // Bit 0 is finished and bit 1 is stuck, so a value of 2 means stuck but not finished.
    s.finished = (flags & 1) != 0;
    s.stuck = (flags & 2) != 0;
    s.orbs.resize(in.Byte());
    for (OrbSpot& o : s.orbs) {
        o.x = in.Int16();
        o.z = in.Int16();
        o.y100 = in.Int16();
        o.color = in.Byte();
        o.pin = in.Int16();
    }
    in.List(s.ghostVanished);
    in.List(s.ghostTrapSet);
    in.List(s.gateClosed);
    in.List(s.walkwayReversed);
    in.List(s.entryUsed);
    in.List(s.melting);
    in.List(s.taken);
    return s;
}

PuzzleState PuzzleState::FromWorld(ew::World& world, PuzzleBoard& board) {
    PuzzleState s;
    // The orbs are read inside this branch as well: without a hero the list stays empty and the
    // hero's fields keep their defaults.
    if (Controller* hero = world.FindObjectOfType<Controller>()) {
        const ew::Vector3 p = hero->transform().position();
        s.x = Cell(p.x);
        s.z = Cell(p.z);
        // The feet stand at layer + 0.5, so a height of 2.5 gives layer 2; rounding absorbs a
        // small drift such as 2.49.
        s.layer = static_cast<std::int16_t>(std::lround(p.y - 0.5f));
        s.light = hero->lightState();
        s.carried = static_cast<std::uint8_t>(board.ColorIndex(hero->fireflyColor()));
        for (Firefly* orb : world.FindObjectsOfType<Firefly>()) {
            // An orb under the hero is the carried one, already held in `carried`; listing it here
            // would count it twice.
            if (orb->transform().IsChildOf(hero->transform())) continue;
            const ew::Vector3 o = orb->transform().position();
            OrbSpot spot;
            spot.x = Cell(o.x);
            spot.z = Cell(o.z);
            spot.y100 = static_cast<std::int16_t>(std::lround(o.y * 100.0f));
            spot.color = static_cast<std::uint8_t>(board.ColorIndex(orb->color));
            for (std::size_t g = 0; g < board.ghosts.size(); ++g) {
                // The test for a null ghostCell matters: an orb that pins nothing would otherwise
                // match a ghost whose script is gone, null against null.
                if (orb->ghostCell && board.ghosts[g].script.get() == orb->ghostCell.get())
                    spot.pin = static_cast<std::int16_t>(g);
            }
            s.orbs.push_back(spot);
        }
    }
    for (const BoardGhostCell& g : board.ghosts) {
        const GhostCellScript* cell = g.script.get();
        s.ghostVanished.push_back(!cell || cell->Ghost ? 1 : 0);
        s.ghostTrapSet.push_back(cell && cell->trapcolor ? 1 : 0);
    }
    for (const BoardGate& g : board.gates)
        s.gateClosed.push_back(g.script && g.script->closed() ? 1 : 0);
    for (const BoardWalkway& w : board.walkways) {
        const TravalatorCube* cube = w.script.get();
        // A product below zero means that the cube now runs against the board's recorded
        // direction, for example 1 * -1; an axis with no movement gives 0 and does not count.
        const bool reversed = cube && (cube->GetCoordX() * w.dirX < 0 || cube->GetCoordZ() * w.dirZ < 0);
        s.walkwayReversed.push_back(reversed ? 1 : 0);
    }
    // Sized by the number of entry switches, not of all switches; a slot whose script is gone
    // stays 0.
    s.entryUsed.assign(static_cast<std::size_t>(board.entryCount), 0);
    for (const BoardSwitch& sw : board.switches) {
        if (sw.entry >= 0 && sw.entryScript)
            s.entryUsed[static_cast<std::size_t>(sw.entry)] = sw.entryScript->used() ? 1 : 0;
    }
    for (const BoardMelting& m : board.meltings) {
        const MeltingCellScript* cell = m.script.get();
        // A broken or missing cell has 0 crossings left, and the clamp to 100 keeps the value
        // within the int8_t it is stored in.
        const int left = !cell || cell->broken() ? 0 : std::clamp(cell->MeltingLevel, 0, 100);
        s.melting.push_back(static_cast<std::int8_t>(left));
    }
    for (const BoardPickup& p : board.pickups)
        s.taken.push_back(!p.script || p.script->taken() ? 1 : 0);
    s.finished = GameManager::GameState == States::EndLevel;
    s.SortOrbs();
    return s;
}

// Orders by x, then z, height, colour and pin. Without it, two orbs listed in swapped order would
// give different keys for the same board.
void PuzzleState::SortOrbs() {
    std::sort(orbs.begin(), orbs.end());
}

// Writes the orbs as they stand, so a caller that changes them must call SortOrbs first. With no
// orbs and empty lists the key is 17 bytes: nine for the hero, lantern and flags, then eight
// counts.
std::string PuzzleState::Key() const {
    std::string out;
    out.reserve(16 + orbs.size() * 8 + ghostVanished.size() * 2 + gateClosed.size() + taken.size());
    Put16(out, x);
    Put16(out, z);
    Put16(out, layer);
    out.push_back(static_cast<char>(light));
    out.push_back(static_cast<char>(carried));
    out.push_back(static_cast<char>((finished ? 1 : 0) | (stuck ? 2 : 0)));
    out.push_back(static_cast<char>(orbs.size()));
    for (const OrbSpot& o : orbs) {
        Put16(out, o.x);
        Put16(out, o.z);
        Put16(out, o.y100);
        out.push_back(static_cast<char>(o.color));
        Put16(out, o.pin);
    }
    Put(out, ghostVanished);
    Put(out, ghostTrapSet);
    Put(out, gateClosed);
    Put(out, walkwayReversed);
    Put(out, entryUsed);
    Put(out, melting);
    Put(out, taken);
    return out;
}

std::string PuzzleState::Describe(const PuzzleBoard& board) const {
    std::ostringstream out;
    out << "hero (" << x << ", " << z << ") layer " << layer << ", lantern " << PuzzleText::Light(light);
    if (carried != 0) out << " + " << PuzzleText::ColorName(board.palette[carried]) << " orb";
    for (const OrbSpot& o : orbs) {
        out << "; orb " << PuzzleText::ColorName(board.palette[o.color]) << " at (" << o.x << ", " << o.z
            << ")";
        if (o.pin >= 0) out << " pinning ghost " << o.pin;
    }
    // One index serves both ghost lists, so they must have the same length.
    for (std::size_t i = 0; i < ghostVanished.size(); ++i) {
        if (!ghostVanished[i]) out << "; ghost " << i << " solid";
        if (ghostTrapSet[i]) out << "; ghost " << i << " on its trap set";
    }
    for (std::size_t i = 0; i < gateClosed.size(); ++i)
        out << "; gate " << i << (gateClosed[i] ? " closed" : " open");
    for (std::size_t i = 0; i < walkwayReversed.size(); ++i)
        if (walkwayReversed[i]) out << "; walkway " << i << " reversed";
    for (std::size_t i = 0; i < entryUsed.size(); ++i)
        if (entryUsed[i]) out << "; entry switch " << i << " used";
    // The cast is needed because a stream prints an int8_t as a character: 65 would come out as
    // "A".
    for (std::size_t i = 0; i < melting.size(); ++i)
        out << "; melting " << i << " has " << static_cast<int>(melting[i]) << " left";
    int taken_ = 0;
    for (const std::uint8_t t : taken)
        taken_ += t;
    out << "; " << taken_ << "/" << taken.size() << " picked up";
    if (finished) out << "; finished";
    if (stuck) out << "; stuck";
    return out.str();
}

std::string PuzzleState::Difference(const PuzzleState& expected, const PuzzleState& actual,
                                    const PuzzleBoard& board) {
    if (expected == actual) return {};
    std::ostringstream out;
    const auto field = [&](const char* what, bool differs) {
        // tellp() is above 0 once a name has been written, so the comma falls only between names,
        // as in "lantern, gates".
        if (differs) out << (out.tellp() > 0 ? ", " : "") << what;
    };
    field("hero cell", expected.x != actual.x || expected.z != actual.z || expected.layer != actual.layer);
    field("lantern", expected.light != actual.light || expected.carried != actual.carried);
    field("orbs", expected.orbs != actual.orbs);
    field("ghost cells",
          expected.ghostVanished != actual.ghostVanished || expected.ghostTrapSet != actual.ghostTrapSet);
    field("gates", expected.gateClosed != actual.gateClosed);
    field("walkways", expected.walkwayReversed != actual.walkwayReversed);
    field("entry switches", expected.entryUsed != actual.entryUsed);
    field("melting cells", expected.melting != actual.melting);
    field("pick-ups", expected.taken != actual.taken);
    // A difference in `stuck` alone is also reported under "finish".
    field("finish", expected.finished != actual.finished || expected.stuck != actual.stuck);
    return out.str() + " differ\n  expected: " + expected.Describe(board) +
           "\n  the game: " + actual.Describe(board);
}
