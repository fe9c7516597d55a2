#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Idempotent: asks apt-get only for what is missing. Uses sudo when not root.
set -euo pipefail

PACKAGES=(
    # toolchain and test frameworks
    g++ cmake ninja-build pkg-config ccache clang-format git
    libgtest-dev libgmock-dev libbenchmark-dev
    # libraries
    nlohmann-json3-dev libglm-dev libstb-dev
    # window, input and OpenGL ES (Mesa's software rasteriser renders headless)
    libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
    # the browser build and its tests in headless Chromium and Firefox ESR
    # (Firefox on a virtual X server: xvfb below)
    emscripten nodejs chromium firefox-esr librsvg2-bin
    # the sounds made at build time (tools/audio/): synthesis and loudness in
    # python3 with numpy, scores through abcmidi and fluidsynth with the GM
    # soundfont, voices by espeak-ng and sox, OGG Vorbis by vorbis-tools (sox and
    # oggenc also make the audio tests' small Ogg Vorbis files)
    python3 python3-numpy abcmidi fluidsynth fluid-soundfont-gm espeak-ng sox vorbis-tools
    # tools/idle-cpu.sh and the Firefox test: the game or the browser on a virtual display
    xvfb xauth
    # the interface's fonts (cut down by fontTools at build time) and its
    # sprite atlases (SVG rasterised by rsvg-convert, above)
    fonts-comfortaa fonts-noto-cjk fonts-nanum python3-fonttools pngquant
    # the raccoon's organic meshes: blended shapes meshed by marching cubes
    # (tools/models/)
    python3-skimage
    # fuzzing the loaders with libFuzzer (fuzz/README.md)
    clang libclang-rt-dev
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

install_npm_packages() {
    # playwright-core and puppeteer-core drive Debian's chromium and
    # firefox-esr in the browser tests (no browser download).
    local root
    root="$(cd "$(dirname "$0")/.." && pwd)"
    if [ -f "$root/package-lock.json" ] && { [ ! -d "$root/node_modules/playwright-core" ] ||
        [ ! -d "$root/node_modules/puppeteer-core" ]; }; then
        (cd "$root" && npm ci --no-audit --no-fund --loglevel=error)
    fi
}

if [ ${#missing[@]} -eq 0 ]; then
    install_npm_packages
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_npm_packages
