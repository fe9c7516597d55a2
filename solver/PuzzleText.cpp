/*
 * Maps colours, lantern states and moves to short words, with a fallback in each function so that
 * a value outside the known ones still gives printable text.
 */
#include "solver/PuzzleText.h"

#include <sstream>

std::string PuzzleText::ColorName(const ew::Color& c) {
    static const struct {
        ew::Color color;
        const char* name;
    } names[] = {
        {ew::Color(1, 0, 0, 1), "red"},   {ew::Color(0, 1, 0, 1), "green"},
        {ew::Color(0, 0, 1, 1), "blue"},  {ew::Color(1, 1, 0, 1), "yellow"},
        {ew::Color(0, 1, 1, 1), "cyan"},  {ew::Color(1, 0, 1, 1), "magenta"},
        {ew::Color(1, 1, 1, 1), "white"}, {ew::Color(0, 0, 0, 1), "black"},
    };
    // The match is exact: (1, 1, 0, 1) is "yellow", while a red of 0.5 matches nothing and prints
    // as "(0.5 0 0)", without its alpha.
    for (const auto& n : names) {
        if (n.color == c) return n.name;
    }
    std::ostringstream out;
    out << "(" << c.r << " " << c.g << " " << c.b << ")";
    return out.str();
}

std::string PuzzleText::Light(LightState light) {
    switch (light) {
        case LightState::Red:
            return "red";
        case LightState::Green:
            return "green";
        case LightState::Blue:
            return "blue";
    }
    // Reached only by a value outside the three enumerators.
    return "red";
}

std::string PuzzleText::Move(const PuzzleMove& m) {
    switch (m.kind) {
        case MoveKind::Walk: {
            // x is tested before z, and "-z" is what remains, so a walk is expected to have one
            // non-zero direction.
            const char* dir = m.dx > 0 ? "+x" : m.dx < 0 ? "-x" : m.dz > 0 ? "+z" : "-z";
            return std::string("walk ") + dir + " " + std::to_string(m.cells);
        }
        case MoveKind::LightRight:
            return "lantern right-hand";
        case MoveKind::LightLeft:
            return "lantern left-hand";
        case MoveKind::Use:
            return "orb action";
    }
    return "?";
}
