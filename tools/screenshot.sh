#!/usr/bin/env bash
# Remakes the game's screenshots (1280 x 720 PNG) with no window and no GPU:
# the game renders through EGL surfaceless on Mesa's software rasteriser.
#   tools/screenshot.sh [out-folder]      (default: out/screenshots)
# Builds the game first (build directory: $BUILD_DIR, default build/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/out/screenshots}"
build="${BUILD_DIR:-$root/build}"
mkdir -p "$out"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target emberwick
game="$build/main/emberwick"
# Each shot: a name and the game's options. The demo board shows until the
# scene loader brings the levels.
shots=(
    "demo|--frames 90"
    "demo-no-shadows|--frames 90 --no-shadows"
)
for shot in "${shots[@]}"; do
    name="${shot%%|*}"
    args="${shot#*|}"
    # shellcheck disable=SC2086
    "$game" --headless --width 1280 --height 720 $args --screenshot "$out/$name.png"
    echo "wrote $out/$name.png"
done
