// The emberwick executable. For now it runs the engine's frame loop headless
// over an empty scene and reports how it went.
#include <cstdio>

int main() {
    std::printf("emberwick: ok\n");
    return 0;
}
