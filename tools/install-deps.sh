#!/usr/bin/env bash
# Installs the Debian packages that building and testing Trilith needs, if any
# are missing. Uses sudo when not root; without it, prints what to run.
set -euo pipefail

packages=(cmake g++ make pkg-config git
          libfreetype-dev libfontconfig-dev libpng-dev fonts-dejavu-core
          libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libx11-dev
          python3 # bench/game-idle writes its profiles with it
          # the window tests: an X server, input, screenshots, keyboard layouts
          xvfb xdotool x11-utils x11-xserver-utils x11-xkb-utils xkb-data imagemagick
          # the window tests under the window managers that players use
          openbox fluxbox icewm i3-wm
          # the installed game: validators, the manual page, the Debian package
          desktop-file-utils appstream groff-base dpkg-dev)
if [ "${1:-}" = "--ci" ]; then
    # Fuzzing needs clang with its libFuzzer runtime.
    packages+=(clang libclang-rt-14-dev)
    # Other fonts, as players' machines have them: the look must not change.
    packages+=(fonts-noto-mono fonts-liberation)
fi
if [ "${1:-}" = "--web" ]; then
    # The web page: Debian's emscripten builds it; its browser tests drive
    # headless Chromium from Debian's python3 with python3-websockets. CI
    # asks for them in its web step (tests/web/run-web-tests).
    packages+=(emscripten chromium python3-websockets)
fi

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "Please run as root: apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
