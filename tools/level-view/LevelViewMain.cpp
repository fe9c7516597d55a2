// level-view: a top-down overview picture of a level for review, with the
// solver's route drawn on it, or the table of every level's figures.
//
//   level-view LEVEL [-o FILE.png] [--no-route] [--cell PIXELS]
//       LEVEL is a name in assets/levels or a path to a .level file; the
//       picture goes to out/levels/<level>.png unless -o says otherwise
//   level-view --table
//       moves, cells, states, dead ends, soft-lock, replay time and hardcore
//       limit of every level (the level checker's figures)
//   common options: --assets DIR, --replays DIR
//
// Exit status: 0 done, 1 a level does not load or start, 2 bad arguments.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/StrictNumber.h"
#include "tools/level-view/LevelPicture.h"
#include "tools/solver/LevelCheck.h"
#include "tools/solver/LevelRun.h"

#ifndef EW_SOURCE_DIR
#define EW_SOURCE_DIR "."
#endif

int main(int argc, char** argv) {
    LevelCheckOptions options = LevelCheck::DefaultOptions();
    std::string level, out;
    bool table = false, drawRoute = true;
    int cell = 48;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--table") {
            table = true;
        } else if (arg == "--no-route") {
            drawRoute = false;
        } else if (arg == "-o" && hasValue) {
            out = argv[++i];
        } else if (arg == "--cell" && hasValue) {
            // Strictly, and bounded: a huge cell size would ask for a picture
            // no memory holds.
            long long pixels = 0;
            const std::string problem = ew::StrictNumber::ParseInt(argv[++i], 8, 256, pixels);
            if (!problem.empty()) {
                std::fprintf(stderr, "level-view: --cell %s\n", problem.c_str());
                return 2;
            }
            cell = static_cast<int>(pixels);
        } else if (arg == "--assets" && hasValue) {
            options.assets = argv[++i];
        } else if (arg == "--replays" && hasValue) {
            options.replays = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && level.empty()) {
            level = arg;
        } else {
            std::fprintf(stderr,
                         "usage: level-view LEVEL [-o FILE.png] [--no-route] [--cell PIXELS]\n"
                         "       level-view --table\n");
            return 2;
        }
    }
    if (table) {
        std::vector<LevelReport> reports;
        for (const std::string& name : LevelCheck::LevelNames(options.assets)) {
            ew::LogCapture quiet;
            reports.push_back(LevelCheck::Check(options, name));
        }
        std::cout << LevelCheck::Table(reports);
        return 0;
    }
    if (level.empty()) {
        std::fprintf(stderr, "level-view: which level? (level-view test-mechanisms)\n");
        return 2;
    }
    LevelRun run(options.assets);
    if (!run.Open(level) || !run.StartPlay()) {
        std::fprintf(stderr, "level-view: %s does not load or start: %s\n", level.c_str(),
                     run.error().c_str());
        return 1;
    }
    PuzzleBoard board = PuzzleBoard::FromWorld(run.world());
    const PuzzleState start = PuzzleState::FromWorld(run.world(), board);
    SolveResult route;
    if (drawRoute) route = PuzzleSolver(board).Solve(start, options.solve);
    if (out.empty()) out = std::string(EW_SOURCE_DIR "/out/levels/") + run.name() + ".png";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ec);
    const ew::Image image = LevelPicture::Draw(board, start, drawRoute ? &route : nullptr, cell);
    if (!image.WritePng(out)) return 1;
    std::printf("%s: %dx%d%s\n", out.c_str(), image.width(), image.height(),
                drawRoute ? (route.solved ? ", with the shortest route" : ", no route found") : "");
    return 0;
}
