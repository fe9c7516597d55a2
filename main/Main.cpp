// The emberwick executable. Until the game has a scene to show, it runs the
// engine's frame loop headless over an empty scene and reports how it went.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/World.h"

int main(int argc, char** argv) {
    int frames = 120;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
    }
    ew::World world;
    for (int i = 0; i < frames; ++i)
        world.Frame(1.0 / 60.0);
    std::printf(
        "emberwick: ran %lld frames (%lld physics steps, %.2f s of game time) headless over an empty scene\n",
        static_cast<long long>(world.clock().frameCount),
        static_cast<long long>(world.clock().fixedStepCount), world.clock().time);
    return 0;
}
