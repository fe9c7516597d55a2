#!/usr/bin/env bash
# Measures the CPU the windowed game uses while standing still: starts a
# private Xvfb display, runs each given emberwick binary on a level for a
# warm-up of 5 s (--warmup S: 65 shows the rate after a minute's quiet),
# then reads the process's CPU time (all its threads, Mesa's rasteriser
# threads included) over the next 20 s. Prints "binary: N% of one
# core" and the frames the game drew. Several binaries are run one after the other in the same call, so an
# old build and a new one meet the same machine load.
#
#   tools/idle-cpu.sh --level test-board-gates build/main/emberwick /tmp/old/emberwick
#   tools/idle-cpu.sh --level test-mechanisms --args "--low-power" build/main/emberwick
#   tools/idle-cpu.sh --level menu build/main/emberwick          (the main menu, no film)
#   tools/idle-cpu.sh --level AllWorlds --args "--place 0-0" build/main/emberwick   (the hub)
# A level opens without its training card (--no-training): the card pauses
# the game, and the figure is meant for a level in play.
set -euo pipefail
level=test-mechanisms
extra=""
seconds=20
warmup=5
binaries=()
while [ $# -gt 0 ]; do
    case "$1" in
        --level) level="$2"; shift 2 ;;
        --args) extra="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --warmup) warmup="$2"; shift 2 ;;
        *) binaries+=("$1"); shift ;;
    esac
done
[ ${#binaries[@]} -gt 0 ] || { echo "usage: $0 [--level L] [--args \"...\"] [--seconds S] [--warmup S] BINARY..." >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "$0: Xvfb is missing (tools/deps.sh installs it)" >&2; exit 1; }

display=":$((90 + RANDOM % 50))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
ticks=$(getconf CLK_TCK)
for binary in "${binaries[@]}"; do
    # shellcheck disable=SC2086
    counts=$(mktemp)
    if [ "$level" = menu ]; then what=(--no-film); else what=(--level "$level" --no-training); fi
    DISPLAY="$display" SDL_AUDIODRIVER=dummy "$binary" "${what[@]}" --stats $extra >"$counts" 2>/dev/null &
    game=$!
    sleep "$warmup"
    read -r -a before < "/proc/$game/stat"
    sleep "$seconds"
    read -r -a after < "/proc/$game/stat"
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    # utime and stime are fields 14 and 15 (1-based).
    used=$(( (after[13] + after[14]) - (before[13] + before[14]) ))
    awk -v used="$used" -v ticks="$ticks" -v s="$seconds" -v b="$binary" \
        'BEGIN { printf "%s: %.1f%% of one core\n", b, 100 * used / ticks / s }'
    # The game's own count of the frames it drew over the whole run (warm-up
    # included), when it knows --stats; under a heavy machine load the CPU
    # figure is capped by the scheduler, the count of drawn frames is not.
    grep -a '^frames' "$counts" | sed 's/^/    /' || true
    rm -f "$counts"
done
