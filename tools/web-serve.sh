#!/usr/bin/env bash
# Serves the browser build (out/web, from tools/web-build.sh) on this machine
# only: http://127.0.0.1:8080/ (PORT=N for another port). Pages opened from
# file:// cannot fetch the game's .wasm and .data, so a server is needed.
#   tools/web-serve.sh [folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
site="${1:-$root/out/web}"
port="${PORT:-8080}"
if [ ! -f "$site/index.html" ]; then
    echo "web-serve: no site in $site (run tools/web-build.sh first)" >&2
    exit 1
fi
echo "web-serve: http://127.0.0.1:$port/  (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
