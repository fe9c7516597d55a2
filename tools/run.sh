#!/usr/bin/env bash
# Builds the game and runs it. Arguments go to the game executable.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target emberwick
exec "$root/build/main/emberwick" "$@"
