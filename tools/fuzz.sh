#!/usr/bin/env bash
# Fuzzes one target for a bounded time (the suite's fuzz.<name> tests, and
# long runs by hand):
#   tools/fuzz.sh NAME BINARY SECONDS CRASHES_DIR [SEED_DIR_OR_FILE ...]
# New inputs go to a scratch corpus that is thrown away; the kept crash inputs
# and the seeds are read, never written. A fault stops the run with the
# input saved as out/fuzz/<name>/crash-*; copy it into fuzz/crashes/<name>/
# once fixed, so the suite replays it from then on.
# FUZZ_OPTIONS adds libFuzzer flags (e.g. FUZZ_OPTIONS="-runs=10000000").
set -euo pipefail
name="$1" binary="$2" seconds="$3"; shift 3
root="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
artifacts="${FUZZ_ARTIFACTS:-$root/out/fuzz/$name}"
mkdir -p "$artifacts"
inputs=()
for input in "$@"; do
    [ -e "$input" ] && inputs+=("$input")
done
# Seed files (not folders) are copied in: libFuzzer reads corpus folders.
for input in "${inputs[@]}"; do
    if [ -f "$input" ]; then cp "$input" "$scratch/"; fi
done
folders=()
for input in "${inputs[@]}"; do
    if [ -d "$input" ]; then folders+=("$input"); fi
done
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp}"
# shellcheck disable=SC2086
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" ${FUZZ_OPTIONS:-} "$scratch" "${folders[@]}"
