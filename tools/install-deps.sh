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

# Building and running the game. FreeType and the DejaVu fonts only bake the
# glyph tables while building; the game needs neither to run.
play=(cmake g++ make pkg-config
      libfreetype-dev libpng-dev fonts-dejavu-core
      libsdl2-dev libx11-dev libwayland-dev wayland-protocols libxkbcommon-dev
      libdecor-0-dev libdecor-0-plugin-1-cairo)
packages=("${play[@]}")
if [ "${1:-}" = "--play" ]; then
    shift
else
    packages+=(git libgtest-dev libgmock-dev libbenchmark-dev)
    packages+=(python3) # bench/game-idle writes its profiles with it
    packages+=(console-data) # the console's map of code page 437, against which its table is checked
    # the window tests: an X server, input, screenshots, keyboard layouts
    packages+=(xvfb xdotool x11-utils x11-xserver-utils x11-xkb-utils xkb-data imagemagick)
    # the Wayland window tests: a compositor, screenshots, keys, the clipboard
    packages+=(sway grim wtype wl-clipboard)
    packages+=(weston) # a compositor without xdg-decoration, where libdecor draws the title bar
    # GNOME's compositor, nested in Xvfb: its session bus, its software GL
    packages+=(mutter libgl1-mesa-dri)
    packages+=(dmz-cursor-theme) # a cursor theme with a 48-pixel arrow, as desktops have
    packages+=(dbus-daemon dbus-bin) # the session bus test: a bus of its own, and who is on it
    # bench/sound-idle: a real sound server with a null sink, as desktops run it
    packages+=(pipewire pipewire-pulse wireplumber pulseaudio-utils)
    # the window tests under the window managers that players use
    packages+=(openbox fluxbox icewm i3-wm)
    # the installed game: validators, the manual page
    packages+=(desktop-file-utils appstream groff-base)
    # tools/test-package: Debian's packaging tools and their checker (the
    # build dependencies it installs itself, with apt-get build-dep)
    packages+=(dpkg-dev debhelper lintian)
fi
for option in "$@"; do
    case $option in
    --fuzz | --ci)
        # Fuzzing needs clang with its libFuzzer runtime; llvm-symbolizer
        # turns a fault's stack into lines.
        packages+=(clang libclang-rt-14-dev llvm)
        ;;&
    --ci)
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

# sudo drops the variables of the caller's environment, so the one that keeps
# debconf from asking (and from warning that it cannot) goes on its command line.
if [ "$(id -u)" -eq 0 ]; then
    as_root=(env DEBIAN_FRONTEND=noninteractive)
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo DEBIAN_FRONTEND=noninteractive)
else
    echo "Some Debian packages are missing. Please run as root:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
fi
echo "Installing missing packages: ${missing[*]}"
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
