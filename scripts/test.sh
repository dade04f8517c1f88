#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets up the machine, builds Velorata and runs the whole test suite.
#   scripts/test.sh              normal build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UBSan build in build-asan/
# The suite is switched on explicitly, so a build directory configured without
# it (or a default that leaves it out) still gets it, and ctest fails when it
# finds no tests rather than passing on nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=build
extra=()
ctest_extra=()
if [ "${1:-}" = "--sanitize" ]; then
    build=build-asan
    extra=(-DVELORATA_SANITIZE=ON)
    # Qt and fontconfig keep process-lifetime caches; leaks are checked by a
    # dedicated LeakSanitizer run, not here.
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:halt_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # The encodes measure FFmpeg's files, not our memory use; the normal
    # build has run them. So has it the window on a Wayland compositor:
    # Debian 12's Qt 6.4 Wayland client frees a surface's frame callback from
    # its event thread and from the thread closing the window without a lock,
    # and under the sanitizers' slowdown closing a dialog there aborts in
    # libwayland (wl_proxy_unref: refcount > 0) now and then. Our code runs
    # the same under the sanitizers on the offscreen and X11 platforms.
    ctest_extra=(-LE "encodes|wayland")
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORATA_BUILD_TESTS=ON -DVELORATA_WERROR=ON \
    "${extra[@]}"
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --no-tests=error --output-on-failure -j"$(nproc)" "${ctest_extra[@]}"

# The page, built from this build's window exporter, tested in a real
# browser. Its code is the same under the sanitizers, so it runs once.
if [ "$build" = build ]; then
    VELORATA_DESKTOP_BUILD="$build" bash scripts/web.sh --test
fi
