#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing. "run" installs what building and running
# the program need (on X11 or Wayland); "test" adds what the tests need (an X server, window
# managers with a tray, a private D-Bus session with python3-dbus for its stand-ins, headless
# Wayland compositors, xdotool, faketime, a sound server without a sound card, the Windows
# cross-build with Wine to run it, and strace to kill a save at each of its steps).
set -euo pipefail

build_pkgs=(cmake g++ make ccache pkgconf qt6-base-dev libgl-dev libxcb1-dev
    # The sound module plays through GStreamer: its library, and the elements that read WAV
    # and MP3 files and play to PulseAudio.
    libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    fonts-dejavu-core fonts-liberation2
    qt6-wayland
    # Qt's own texts in Russian; also shipped in the Windows folder.
    qt6-translations-l10n)
test_pkgs=(xvfb xauth xdotool icewm openbox tint2 x11-utils x11-xkb-utils wmctrl imagemagick faketime
    pulseaudio pulseaudio-utils sox desktop-file-utils
    python3 python3-xlib libx11-6 tesseract-ocr tesseract-ocr-eng tesseract-ocr-rus xterm tzdata strace
    dbus-daemon python3-dbus python3-gi weston
    # The windows read as a screen reader reads them: the accessibility bus and its client.
    at-spi2-core python3-pyatspi
    # Real notification servers: dunst on X11; mako on a headless sway, reached through wayvnc.
    # Keys typed on sway: the compositor, a terminal, and typing into it.
    dunst mako-notifier sway wayvnc foot wtype
    # A FAT file system for the test of new names on a USB stick: an image, mounted through FUSE
    # where the kernel has no FAT of its own.
    dosfstools fusefat
    # Only the test that holds the installed SVG icon against the drawn one.
    qt6-svg-dev
    # The Debian package checked by lintian; the Windows installer made by makensis.
    lintian nsis
    # The Windows build (tools/windows/) and its tests under Wine.
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools ninja-build wine wine64 zip)

pkgs=("${build_pkgs[@]}")
if [ "${1:-run}" = test ]; then
    pkgs+=("${test_pkgs[@]}")
fi

missing=()
for p in "${pkgs[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=1200 update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=1200 install -y -qq --no-install-recommends "${missing[@]}"
