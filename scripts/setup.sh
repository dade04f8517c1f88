#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what building, running and testing Velorata needs on Debian 12.
# Idempotent: packages already present are left alone.
#   scripts/setup.sh [PACKAGE...]   also the packages named (for one script's
#                                   own needs, e.g. the page's browser)
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev valgrind
    xvfb xauth x11-utils imagemagick openbox xdotool
    libxcb1-dev libxcb-damage0-dev
    fonts-liberation fonts-dejavu-core
    desktop-file-utils appstream dpkg-dev file
    groff-base locales
    lintian devscripts reuse man-db
    at-spi2-core python3-pyatspi dbus
    emscripten
    libavformat-dev libavcodec-dev libavutil-dev ffmpeg
    qt6-wayland weston
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

if ((${#missing[@]})); then
    # Another apt run (a second build on the same machine) may hold dpkg's
    # lock for a while: wait for it instead of failing.
    lock=(-o DPkg::Lock::Timeout=600)
    $sudo apt-get "${lock[@]}" update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

# The window tests of the decimal comma run under an Italian locale. Listed in
# locale.gen, it survives a later locale-gen; --keep-existing leaves the
# locales already built alone.
if ! locale -a 2>/dev/null | grep -qix 'it_IT\.utf-\?8'; then
    if grep -q '^# *it_IT\.UTF-8 UTF-8' /etc/locale.gen; then
        $sudo sed -i 's/^# *\(it_IT\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    elif ! grep -q '^it_IT\.UTF-8 UTF-8' /etc/locale.gen; then
        echo 'it_IT.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    fi
    $sudo locale-gen --keep-existing >/dev/null
fi
