#pragma once
// Soak: a long headless run that plays the game the way a restless player
// would, to show that memory stays flat and nothing goes wrong over hours.
//
//   emberwick --soak 3600 --seed 7        (a tool for people, not a test)
//
// It opens the test levels (test-*.level) at random and, frame after frame, presses
// and releases keys, taps and drags on the screen, writes preferences (a
// preference file in a scratch profile of its own), switches levels, and now
// and then restarts the game: the world, its GL context, the preference store
// (which must read back what it last wrote) and the loaded libraries go and
// come back. Everything random comes from the seed; only how long it runs
// comes from the clock. Every minute it prints a line with the frames done and
// the memory in use; at its end it prints the figures (frames, loads,
// restarts, writes, warnings, errors; resident memory at the start, after the
// first minute, at the end and at its peak).
//
// Memory: resident memory is printed every minute, and after every session
// the heap in use (what a leak makes grow; resident memory also swings by
// hundreds of MiB as each restart's GL context compiles its shaders). Exit
// code 0 when no error was logged and the heap in use between sessions, last
// against second, grew by at most 4 MiB (or 10%); 1 otherwise; 2 when there
// is no level to play.

#include <string>

class Soak {
public:
    static int Run(const std::string& assetRoot, int seconds, unsigned seed);
};
