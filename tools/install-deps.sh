#!/usr/bin/env bash
# Installs the Debian packages that Trilith's scripts need, if any are
# missing. Uses sudo when not root; without it, prints what to run.
#
#   tools/install-deps.sh [--play] [--fuzz] [--web] [--ci]
#
# --play: only what building and running the game needs (./play). Without
# it: everything ./run-tests builds and runs. --fuzz, --web and --ci add what
# the fuzzers, the web page and CI need.
set -euo pipefail

# Building and running the game.
play=(cmake g++ make pkg-config
      libfreetype-dev libfontconfig-dev libpng-dev fonts-dejavu-core
      libsdl2-dev libx11-dev libwayland-dev wayland-protocols libxkbcommon-dev
      libdecor-0-dev libdecor-0-plugin-1-cairo)
packages=("${play[@]}")
if [ "${1:-}" = "--play" ]; then
    shift
else
    packages+=(git libgtest-dev libgmock-dev libbenchmark-dev)
    packages+=(python3) # bench/game-idle writes its profiles with it
    # the window tests: an X server, input, screenshots, keyboard layouts
    packages+=(xvfb xdotool x11-utils x11-xserver-utils x11-xkb-utils xkb-data imagemagick)
    # the Wayland window tests: a compositor, screenshots, keys, the clipboard
    packages+=(sway grim wtype wl-clipboard)
    packages+=(weston) # a compositor without xdg-decoration, where libdecor draws the title bar
    # GNOME's compositor, nested in Xvfb: its session bus, its software GL
    packages+=(mutter dbus-daemon libgl1-mesa-dri)
    packages+=(dmz-cursor-theme) # a cursor theme with a 48-pixel arrow, as desktops have
    # the window tests under the window managers that players use
    packages+=(openbox fluxbox icewm i3-wm)
    # the installed game: validators, the manual page, the Debian package
    packages+=(desktop-file-utils appstream groff-base dpkg-dev)
    packages+=(file) # cpack's dpkg-shlibdeps step needs it
fi
for option in "$@"; do
    case $option in
    --fuzz | --ci)
        # Fuzzing needs clang with its libFuzzer runtime; llvm-symbolizer
        # turns a fault's stack into lines.
        packages+=(clang libclang-rt-14-dev llvm)
        ;;&
    --ci)
        # Other fonts, as players' machines have them: the look must not change.
        packages+=(fonts-noto-mono fonts-liberation)
        packages+=(clang-format) # tools/check-format
        packages+=(debootstrap) # tests/fresh/run-fresh-debian
        ;;
    --web)
        # The web page: Debian's emscripten builds it; its browser tests drive
        # headless Chromium from Debian's python3 with python3-websockets. CI
        # asks for them in its web step (tests/web/run-web-tests).
        packages+=(emscripten chromium python3-websockets)
        ;;
    --fuzz) ;;
    *)
        echo "usage: $0 [--play] [--fuzz] [--web] [--ci]" >&2
        exit 2
        ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
else
    echo "Some Debian packages are missing. Please run as root:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi
echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
