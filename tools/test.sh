#!/usr/bin/env bash
# Builds every target and runs the whole test suite twice: once as built for
# players, once under AddressSanitizer and UndefinedBehaviorSanitizer; then
# builds the browser version.
# Any failing test or sanitizer report makes the script fail.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/tools/deps.sh"

run_suite() {
    local dir="$1"; shift
    cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

export CCACHE_DIR="${CCACHE_DIR:-$root/.cache/ccache}"
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

echo "== Tests =="
run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DEW_SANITIZE=ON -DEW_BUILD_BENCH=OFF "${launcher[@]}"

# The browser build, so CI builds both targets (the suite's web.e2e above
# already runs it in headless Chromium where the browser is installed).
echo "== Browser build =="
"$root/tools/web-build.sh"
