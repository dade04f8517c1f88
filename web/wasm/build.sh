#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the engine as WebAssembly and copies velorata-engine.mjs and
# velorata-engine.wasm into OUTDIR.
#   web/wasm/build.sh OUTDIR [BUILDDIR]
# BUILDDIR defaults to build-wasm/ at the top of the checkout. Needs Debian's
# emscripten; its prebuilt library cache is used as it is (no EM_CACHE, no
# ports), so nothing is compiled but the engine and the bindings.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"
out="${1:?usage: build.sh OUTDIR [BUILDDIR]}"
build="${2:-$top/build-wasm}"

# emcc's JavaScript optimiser needs Debian's node-acorn, which a node not
# built by Debian does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

emcmake cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$build" -j"$(nproc)"
mkdir -p "$out"
cp "$build/velorata-engine.mjs" "$build/velorata-engine.wasm" "$out/"
