#!/usr/bin/env bash
# Builds every target and runs the whole test suite twice: once as built for
# players, once under AddressSanitizer and UndefinedBehaviorSanitizer; then
# fuzzes the loaders briefly (with clang) and builds the browser version.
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
# intercept_tls_get_addr=0: the leak checker of Debian's GCC 12 misreads the
# dynamic thread-local blocks of libraries opened at run time (Mesa's, which
# the headless game loads through EGL) and crashes at exit, depending on how
# the heap happens to lie; without that tracking it checks the same heap.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
run_suite "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DEW_SANITIZE=ON -DEW_BUILD_BENCH=OFF "${launcher[@]}"

# Fuzzing: every loader's libFuzzer target for a few seconds under ASan and
# UBSan, after replaying its kept crash inputs and seeds (fuzz/README.md).
# The other two trees replay the same inputs without libFuzzer.
if command -v clang++ >/dev/null; then
    echo "== Fuzzing the loaders =="
    cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEW_SANITIZE=ON -DEW_FUZZ=ON -DEW_BUILD_TESTS=OFF \
        -DEW_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
    cmake --build "$root/build-fuzz" -j "$jobs" --target ew_fuzz_all
    (cd "$root/build-fuzz" && ctest --output-on-failure -j "$jobs" -L fuzz)
fi

# The browser build, so CI builds both targets (the suite's web.e2e above
# already runs it in headless Chromium where the browser is installed).
echo "== Browser build =="
"$root/tools/web-build.sh"
