#!/usr/bin/env bash
# The layers point one way: game -> engine -> platform interface. Fails when
#  - an engine file includes a game header,
#  - a file outside engine/platform/ and engine/render/ includes an SDL, GL,
#    EGL or emscripten header.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
status=0
game_dirs='game|hero|board|characters|progress|ui|localization|audio|ambience|solver'

engine_game=$(grep -rnE "#include \"($game_dirs)/" engine --include='*.h' --include='*.cpp' || true)
if [ -n "$engine_game" ]; then
    echo "Engine code includes game headers:"
    echo "$engine_game"
    status=1
fi

platform_headers='#include +[<"](SDL|SDL2/|GL/|GLES[23]?/|EGL/|KHR/|emscripten)'
outside=$(grep -rnE "$platform_headers" engine game hero board characters progress ui localization audio ambience solver main \
            --include='*.h' --include='*.cpp' 2>/dev/null \
          | grep -vE '^engine/(platform|render)/' || true)
if [ -n "$outside" ]; then
    echo "Platform headers outside engine/platform and engine/render:"
    echo "$outside"
    status=1
fi
[ $status -eq 0 ] && echo "layers: ok"
exit $status
