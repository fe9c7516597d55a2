#!/usr/bin/env bash
# The browser tests as the suite runs them (CTest's web.e2e): builds the site
# with tools/web-build.sh, runs tests/web/e2e.mjs in headless Chromium, then
# tests/web/loop.mjs (the game's loop by touch, and the page's start-up
# errors) in Chromium and in Firefox ESR; Firefox runs on a virtual X server
# (xvfb-run) for its start-up GL probe, and is left out, with a line saying
# so, where firefox-esr or xvfb-run is missing.
# Skips (exit 77, which CTest reports as skipped) with the reason when a tool
# it needs is not on this machine: node, Debian's chromium, emscripten,
# rsvg-convert. playwright-core and puppeteer-core come from
# package-lock.json (npm ci) when node_modules lacks them.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
chromium="${CHROMIUM:-/usr/bin/chromium}"

missing=()
command -v node >/dev/null 2>&1 || missing+=("node (nodejs)")
[ -x "$chromium" ] || missing+=("$chromium (chromium)")
command -v em++ >/dev/null 2>&1 || missing+=("em++ (emscripten)")
command -v rsvg-convert >/dev/null 2>&1 || missing+=("rsvg-convert (librsvg2-bin)")
if [ ! -d "$root/node_modules/playwright-core" ] || [ ! -d "$root/node_modules/puppeteer-core" ]; then
    if command -v npm >/dev/null 2>&1; then
        (cd "$root" && npm ci --no-audit --no-fund --loglevel=error) || missing+=("playwright-core and puppeteer-core (npm ci failed)")
    else
        missing+=("playwright-core and puppeteer-core (npm ci)")
    fi
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "web.e2e skipped: missing ${missing[*]}"
    exit 77
fi

"$root/tools/web-build.sh"
site="${WEB_OUT_DIR:-$root/out/web}"
status=0
node "$root/tests/web/e2e.mjs" "$site" || status=1
if [ -z "${DISPLAY:-}" ] && command -v firefox-esr >/dev/null 2>&1 && command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" node "$root/tests/web/loop.mjs" "$site" || status=1
else
    node "$root/tests/web/loop.mjs" "$site" || status=1
fi
exit "$status"
