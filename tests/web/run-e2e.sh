#!/usr/bin/env bash
# The browser test as the suite runs it (CTest's web.e2e): builds the site
# with tools/web-build.sh, then runs tests/web/e2e.mjs in headless Chromium.
# Skips (exit 77, which CTest reports as skipped) with the reason when a tool
# it needs is not on this machine: node, Debian's chromium, emscripten,
# rsvg-convert. playwright-core comes from package-lock.json (npm ci) when
# node_modules lacks it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
chromium="${CHROMIUM:-/usr/bin/chromium}"

missing=()
command -v node >/dev/null 2>&1 || missing+=("node (nodejs)")
[ -x "$chromium" ] || missing+=("$chromium (chromium)")
command -v em++ >/dev/null 2>&1 || missing+=("em++ (emscripten)")
command -v rsvg-convert >/dev/null 2>&1 || missing+=("rsvg-convert (librsvg2-bin)")
if [ ! -d "$root/node_modules/playwright-core" ]; then
    if command -v npm >/dev/null 2>&1; then
        (cd "$root" && npm ci --no-audit --no-fund --loglevel=error) || missing+=("playwright-core (npm ci failed)")
    else
        missing+=("playwright-core (npm ci)")
    fi
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "web.e2e skipped: missing ${missing[*]}"
    exit 77
fi

"$root/tools/web-build.sh"
exec node "$root/tests/web/e2e.mjs" "${WEB_OUT_DIR:-$root/out/web}"
