#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets up the machine, builds Velorata and starts it.
# With no display it runs the window on a virtual X display for a few seconds
# and saves a screenshot, whose path it prints.
# Its build lives in build-run/, apart from the test build in build/, so either
# command may run first in one clone.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORATA_BUILD_TESTS=OFF >/dev/null
cmake --build build-run -j"$(nproc)" --target velorata

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec ./build-run/app/velorata
fi

shot="${VELORATA_SCREENSHOT:-$PWD/velorata-screenshot.png}"
xvfb-run -a -s "-screen 0 800x600x24 -dpi 96" bash -c '
    ./build-run/app/velorata & pid=$!
    sleep 3
    import -window root "$1"
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
' _ "$shot"
echo "No display: Velorata ran on a virtual display; screenshot saved to $shot"
