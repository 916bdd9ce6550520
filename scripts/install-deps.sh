#!/usr/bin/env bash
# Installs, from Debian's packages, what building and testing the program need and the
# machine lacks, plus any packages named as arguments (the render and benchmark scripts name
# their own). Safe to run again: it installs nothing that is already there.
set -euo pipefail

packages=(
    g++ cmake make pkg-config
    qt6-base-dev qt6-base-private-dev libjpeg62-turbo-dev libxcb1-dev libxcb-shape0-dev
    qt6-wayland libwayland-dev libwayland-bin wayland-protocols plasma-wayland-protocols
    xvfb xdotool x11-utils desktop-file-utils weston
    # The tiling desktops the end-to-end tests run the program on.
    sway i3
    # The title-bar tests offer the desktop's settings portal on a session bus of their own.
    dbus-daemon
    # The benchmark, built with everything else, counts frames through the X Damage extension.
    libxcb-damage0-dev
    # Making the Debian package (dpkg-shlibdeps, file) and checking it and the installed
    # desktop entry (lintian, appstreamcli, gio launch).
    dpkg-dev file lintian appstream libglib2.0-bin
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
