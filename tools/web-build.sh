#!/usr/bin/env bash
# Builds the browser version of the game and writes the static site to
# out/web/ (or $WEB_OUT_DIR): index.html with its texts (page-texts.js, from
# the text table), emberwick.js / .wasm / .data, the
# music and voices fetched after the first frame (emberwick-late.data / .json),
# manifest.webmanifest, sw.js (the offline cache, stamped with this build's
# version) and the icons (icon.svg rasterised with rsvg-convert).
#   tools/web-build.sh              then tools/web-serve.sh to play it
# Build directory: build-web/ (or $WEB_BUILD_DIR). Needs Debian's emscripten
# and librsvg2-bin; fails with a message naming the missing package.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${WEB_BUILD_DIR:-$root/build-web}"
out="${WEB_OUT_DIR:-$root/out/web}"

need() {
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "web-build: '$1' is missing (apt-get install $2)" >&2
        exit 1
    fi
}
need emcmake emscripten
need em++ emscripten
need rsvg-convert librsvg2-bin

# Debian's emscripten runs its JavaScript optimiser with node, which finds the
# acorn parser only here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export CCACHE_DIR="${CCACHE_DIR:-$root/.cache/ccache}"
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build" --target emberwick -j "${WEB_BUILD_JOBS:-$(nproc)}"

# The site is put together next to its place and moved in whole, so a server
# running on out/web never serves half of one build and half of another.
stage="$out.new"
rm -rf "$stage"
mkdir -p "$stage"
cp "$root/web/index.html" "$root/web/manifest.webmanifest" "$root/web/icon.svg" "$stage/"
# The page's own texts (loading, what keeps the game from starting), from the text table.
python3 "$root/tools/web/page-texts.py" "$root/assets/text/localization.txt" "$stage/page-texts.js"
cp "$build/main/emberwick.js" "$build/main/emberwick.wasm" "$build/main/emberwick.data" "$stage/"
# The music and voices, fetched after the first frame.
cp "$build/main/emberwick-late.data" "$build/main/emberwick-late.json" "$stage/"
rsvg-convert -w 192 -h 192 "$root/web/icon.svg" -o "$stage/icon-192.png"
rsvg-convert -w 512 -h 512 "$root/web/icon.svg" -o "$stage/icon-512.png"
version="$(cd "$stage" && cat -- * "$root/web/sw.js" | sha256sum | cut -c1-16)"
sed "s/@VERSION@/$version/" "$root/web/sw.js" >"$stage/sw.js"
rm -rf "$out"
mv "$stage" "$out"

echo "web-build: site in $out (version $version)"
for f in emberwick.wasm emberwick.js emberwick.data emberwick-late.data; do
    printf '  %-16s %9d bytes, %9d gzipped\n' "$f" "$(stat -c %s "$out/$f")" "$(gzip -9c "$out/$f" | wc -c)"
done
