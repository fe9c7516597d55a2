#!/usr/bin/env bash
# The emberwick executable's command line against bad values: each case is
# a run that once did something wrong (atoi read "abc" as 0 frames and
# 99999999999 as over a billion; a folder given as a file read as empty; a
# huge window aborted in the GL driver; two copies shared one profile).
#   tests/cli/options.sh path/to/emberwick
set -uo pipefail
game="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0 passed=0

# expect NAME CODE TEXT -- ARGS...: the run exits with CODE and its output holds TEXT.
expect() {
    local name="$1" code="$2" text="$3"; shift 4
    local output rc
    output="$("$game" "$@" 2>&1)"; rc=$?
    if [ "$rc" -ne "$code" ] || [[ "$output" != *"$text"* ]]; then
        echo "FAIL $name: exit $rc (wanted $code), output:"; echo "$output" | head -5
        failures=$((failures + 1))
    else
        passed=$((passed + 1))
    fi
}

usage="usage: emberwick"
expect frames-word 2 "--frames wants a whole number from 0 to 10000000, got 'abc'" -- --headless --frames abc
expect frames-huge 2 "got '99999999999'" -- --headless --frames 99999999999
expect frames-negative 2 "got '-1'" -- --frames -1
expect frames-usage 2 "$usage" -- --frames 12x
expect window-huge 2 "--width wants a whole number from 1 to 16384, got '2000000000'" -- \
    --headless --width 2000000000 --height 2000000000
expect height-zero 2 "--height wants a whole number from 1 to 16384" -- --headless --height 0
expect yaw-nan 2 "--yaw wants a number" -- --yaw nan
expect soak-negative 2 "--soak wants a whole number" -- --soak -5
expect unknown 2 "$usage" -- --fast

mkdir -p "$scratch/replay-folder" "$scratch/assets/levels/folder.level"
expect input-folder 2 "replay-folder: is a folder, not a file" -- --headless --frames 1 --input "$scratch/replay-folder"
# A record to picture is only read: a missing or broken one is refused by name.
expect progress-missing 1 "--progress: cannot read '$scratch/none.json'" -- --headless --frames 1 --progress "$scratch/none.json"
printf '{"format": "emberwick-preferences"' > "$scratch/broken.json"
expect progress-broken 1 "is not a preference file" -- --headless --frames 1 --progress "$scratch/broken.json"
printf '0 window 2147483647 2147483647\n' > "$scratch/huge.replay"
expect replay-window 2 "huge.replay:1: window size 2147483647 x 2147483647 is larger than 16384 on a side" -- \
    --headless --frames 1 --input "$scratch/huge.replay"
expect level-folder 0 "folder.level:0: is a folder, not a file" -- \
    --headless --frames 1 --assets "$scratch/assets" --level folder
expect plain-run 0 "ran 3 frames headless" -- --headless --frames 3
# The soak tool still runs (its long runs are by hand: emberwick --soak 3600).
expect soak-short 0 ", 0 errors" -- --soak 2 --seed 1

# A second windowed copy on a profile another copy holds is refused.
export EMBERWICK_DATA_DIR="$scratch/profile" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$EMBERWICK_DATA_DIR"
# This script holds the lock as the first copy would (flock on fd 9), and
# lets go before it ends.
if command -v flock >/dev/null; then
    exec 9>"$EMBERWICK_DATA_DIR/preferences.json.lock"
    flock -n 9
    expect second-copy 1 "Emberwick is already running with the profile '$EMBERWICK_DATA_DIR'" -- --frames 1
    exec 9>&-
fi

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
