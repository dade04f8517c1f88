#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds Velorata's page into build-web/site/ and serves it on 127.0.0.1.
#   scripts/web.sh           set up, build, serve (prints the address)
#   scripts/web.sh --build   set up and build only
#   scripts/web.sh --test    set up, build, and run the page's tests in
#                            Debian's chromium (driven by playwright-core
#                            from npm), and a core of them also in Debian's
#                            firefox-esr (puppeteer-core, WebDriver BiDi) and
#                            WebKitGTK (webkit2gtk-driver, selenium-webdriver,
#                            on Xvfb); no browser is downloaded
# The page's texts, places, colours and pictures come from the real main
# window, read on Qt's offscreen platform by the exporter in web/export; its
# numbers come from the engine compiled to WebAssembly (web/wasm). The
# exporter is built in build-web/desktop/, or taken from the build directory
# named by VELORATA_DESKTOP_BUILD (scripts/test.sh passes its own).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=serve
case "${1:-}" in
    --build) mode=build ;;
    --test) mode=test ;;
    "") ;;
    *) echo "usage: scripts/web.sh [--build|--test]" >&2; exit 2 ;;
esac

packages=(python3-fonttools pngquant)
[ "$mode" != test ] || packages+=(chromium firefox-esr webkit2gtk-driver)
# A Node.js that came with its own npm (NodeSource's) conflicts with
# Debian's npm: Debian's two only where there is no node or npm at all.
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
bash scripts/setup.sh "${packages[@]}"

out=build-web
desktop="${VELORATA_DESKTOP_BUILD:-$out/desktop}"
if [ ! -f "$desktop/CMakeCache.txt" ]; then
    cmake -S . -B "$desktop" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELORATA_BUILD_TESTS=ON -DVELORATA_BUILD_BENCH=OFF
fi
cmake --build "$desktop" --target velorata_export_window -j"$(nproc)"

rm -rf "$out/export"
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 "$desktop/web/export/velorata_export_window" "$out/export"
# The check box and radio buttons as a screen of device pixel ratio 2 shows
# them, for the page's screenshots at that scale.
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 ASAN_OPTIONS=detect_leaks=0 \
    "$desktop/web/export/velorata_export_window" --indicator-grabs "$out/export/desktop/indicators"

bash web/wasm/build.sh "$out/engine"

node web/build.mjs "$out/export" "$out/engine" "$out/site"

# Liberation Sans, the face the window shows, as Debian ships it, cut down
# to the characters a page of Latin script needs (Basic Latin, Latin-1,
# dashes, quotes, the euro) and every one the site's own texts and the
# window's (which its state brings: the notes, Info) hold, then
# compressed to WOFF2: 56 KB in place of 139. Glyphs, metrics, kerning and
# hinting are kept as they are; a character outside the set is drawn from
# the browser's fallback face. Debian's python3, not another on the PATH,
# has the fontTools that apt installed.
mkdir -p "$out/fonts"
cat "$out/site/index.html" "$out/site/velorata.js" "$out/export/window.json" >"$out/fonts/texts.txt"
for face in Regular Bold; do
    ttf="$(fc-match "Liberation Sans:style=$face" -f '%{file}')"
    case "$ttf" in */LiberationSans-$face.ttf) ;; *) echo "Liberation Sans $face not installed" >&2; exit 1 ;; esac
    /usr/bin/python3 -m fontTools.subset "$ttf" --text-file="$out/fonts/texts.txt" \
        --unicodes="U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201E,U+2022,U+2026,U+20AC" \
        --layout-features='*' --name-IDs='*' --name-languages='*' --drop-tables+=FFTM \
        --flavor=woff2 --output-file="$out/site/fonts/LiberationSans-$face.woff2"
done
fontpkg="$(dpkg -S "$ttf" | cut -d: -f1)"
fontversion="$(dpkg-query -W -f='${Version}' "$fontpkg")"
{
    printf 'The fonts in this folder are Liberation Sans Regular and Bold from
'
    printf "Debian's %s package, version %s, reduced by Velorata's
" "$fontpkg" "$fontversion"
    printf 'build (scripts/web.sh, with fontTools subset) to the glyphs of the
'
    printf "characters the page uses, and stored as WOFF2. No glyph was changed.
"
    printf "The package's copyright file follows.

"
    cat "/usr/share/doc/$fontpkg/copyright"
} >"$out/site/fonts/COPYRIGHT-LiberationSans.txt"
cp /usr/share/common-licenses/GPL-2 "$out/site/fonts/GPL-2.txt"

# The pictures above 1x, the banners at 1x and the app icons, with their
# colours reduced to 256 by pngquant, without dithering: the same drawing,
# at a third to half the bytes, so that the whole site, icons and every
# scale, stays small enough to store for use offline. The check-box sprites
# and focus dots stay as the style painted them, pixel for pixel.
for png in "$out"/site/pictures/*@[23]x.png "$out"/site/pictures/*Image1@1x.png "$out"/site/pictures/app-*.png; do
    case "$(basename "$png")" in indicators@* | focus@*) continue ;; esac
    pngquant --force --skip-if-larger --strip --nofs --speed 1 --output "$png" -- "$png" || [ $? -eq 98 ]
done

# Last, once every other file is in place: the service worker that keeps
# this build for use offline, with the hash of each file.
node web/offline.mjs "$out/site"

echo "site: $out/site"
case "$mode" in
    build) exit 0 ;;
    serve) exec node web/serve.mjs "$out/site" ;;
esac

# The window's side of the cross-check: seeded random sessions in the real
# window, one trace each (VELORATA_TRACE_SEEDS sessions of
# VELORATA_TRACE_ACTIONS actions), which the page's tests replay.
cmake --build "$desktop" --target velorata_window_trace -j"$(nproc)"
rm -rf "$out/traces"
mkdir -p "$out/traces"
# Each session runs in a scratch directory of its own, so they run side by
# side; any that fails fails the run.
tracers=()
for seed in $(seq 1 "${VELORATA_TRACE_SEEDS:-20}"); do
    QT_QPA_PLATFORM=offscreen LC_ALL=C ASAN_OPTIONS=detect_leaks=0 "$desktop/tests/ui/velorata_window_trace" \
        "$seed" "${VELORATA_TRACE_ACTIONS:-2000}" "$out/traces/seed-$seed.jsonl" >/dev/null 2>"$out/traces/seed-$seed.log" &
    tracers+=($!)
done
for tracer in "${tracers[@]}"; do
    wait "$tracer" || { cat "$out/traces"/seed-*.log >&2; exit 1; }
done

# The versions package-lock.json pins, and nothing else.
(cd web && npm ci --no-audit --no-fund --loglevel=error)
node --test web/tests/*.test.mjs
