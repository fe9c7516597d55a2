#pragma once
// Random boards for the path search: a rectangle of cells with holes, closed
// gates between neighbours (and a few stray gate cells), characters standing
// about, a start that is sometimes off the board and a goal that is sometimes
// off the board, taken or the start itself. Full boards with few holes give
// many equally short routes, so the order of ties is exercised all the time.
// Seeded, so a failing board can be made again from its number.

#include <cstdint>
#include <random>
#include <vector>

#include "characters/CellCoord.h"
#include "characters/GateMap.h"

struct RandomBoard {
    std::vector<CellCoord> field;
    GateMap gates;
    std::vector<CellCoord> characters;
    CellCoord start, goal;
    bool useGates = true, useCharacters = true;
};

// `far` puts the board near the end of the 32-bit range, where the fast
// search uses its other open list.
inline RandomBoard MakeRandomBoard(std::mt19937& rng, int width, int depth, double holes, bool far = false) {
    RandomBoard b;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int farOff = far ? 2147483000 : 0;
    const int ox = static_cast<int>(rng() % 21) - 10 + farOff,
              oz = static_cast<int>(rng() % 21) - 10 - farOff;
    for (int z = 0; z < depth; ++z)
        for (int x = 0; x < width; ++x)
            if (unit(rng) >= holes) b.field.push_back({ox + x, oz + z});
    std::shuffle(b.field.begin(), b.field.end(), rng);
    const auto anyCell = [&]() -> CellCoord {
        return {ox + static_cast<int>(rng() % static_cast<unsigned>(width + 2)) - 1,
                oz + static_cast<int>(rng() % static_cast<unsigned>(depth + 2)) - 1};
    };
    const auto fieldCell = [&]() -> CellCoord {
        return b.field.empty() ? anyCell() : b.field[rng() % b.field.size()];
    };
    const int gateCount = static_cast<int>(rng() % 6);
    for (int g = 0; g < gateCount; ++g) {
        const CellCoord a = fieldCell();
        static constexpr int dx[4] = {0, 1, 0, -1}, dz[4] = {1, 0, -1, 0};
        const int d = static_cast<int>(rng() % 4);
        b.gates.Add(a, g);
        if (rng() % 5 != 0) b.gates.Add({a.x + dx[d], a.z + dz[d]}, g);  // sometimes a lone cell
    }
    const int characterCount = static_cast<int>(rng() % 4);
    for (int c = 0; c < characterCount; ++c)
        b.characters.push_back(fieldCell());
    b.start = rng() % 10 == 0 ? anyCell() : fieldCell();
    const unsigned pick = rng() % 20;
    b.goal = pick == 0
                 ? b.start
                 : (pick == 1 ? anyCell() : (pick == 2 && characterCount ? b.characters[0] : fieldCell()));
    b.useGates = rng() % 8 != 0;
    b.useCharacters = rng() % 8 != 0;
    return b;
}
