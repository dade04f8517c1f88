#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Measures what a user of Velorata feels and prints one table:
#   - launch to first painted window and peak resident memory, against a bare
#     Qt Widgets window of the same size (the floor) measured in the same run,
#     launches interleaved so that other load on the machine hits both alike;
#   - key press in the length field to the new result painted;
#   - the first press in help mode and the first Info click, each to its
#     first frame (what the window makes only when first needed);
#   - the engine's cost per computation;
#   - velorata-calc, start to exit, against /bin/true started the same way;
#   - velorata-calc reading a film, start to exit: a computation from its
#     header (an MP4, which states its rates), and a check, which counts every
#     packet (an MKV, which does not state them);
#   - the page (scripts/web.sh), in Debian's chromium: navigation start to the
#     first painted result against its floor (the same page with the result
#     written in and no script), loads interleaved; a key press in Edit1 to the
#     new result painted, against the same on the floor page with a one-line
#     script writing into the result, keys interleaved; the site's transfer
#     gzipped;
#   - when the shared floor folder ../shared/perf-floor is beside the project
#     (or VELORATA_FLOOR names it):
#     instructions from exec to the first painted window (callgrind) and peak
#     memory, against that floor's plain Qt window holding the controls shown
#     at start in the same look, measured in the same run.
# Every figure is a median of repeated runs. Programs run on a private virtual
# X display (Xvfb, 96 dpi) in a scratch working directory.
#
#   scripts/bench.sh [launches]     default 20 launches of each program
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-20}"
keystrokes=400
calc_runs=300
film_runs=50  # each loads libavformat: about 0.15 s of CPU

bash scripts/setup.sh
build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELORATA_BUILD_TESTS=OFF \
    -DVELORATA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target velorata bare_window launch_probe keystroke_bench first_use_bench \
    engine_bench velorata-calc calc_launch velorata-film >/dev/null
build="$PWD/$build"

# The shared floor folder beside the project, or where VELORATA_FLOOR says.
floor_src="${VELORATA_FLOOR:-$PWD/../shared/perf-floor}"
floor=""
if [ -f "$floor_src/floors.cpp" ]; then
    floor="$build/floor"
    if ! { cmake -S "$floor_src" -B "$floor" -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build "$floor"; } \
        >"$build/floor.log" 2>&1; then
        echo "bench: the floor in $floor_src does not build:" >&2
        tail -n 20 "$build/floor.log" >&2
        exit 1
    fi
fi

# The page: built by scripts/web.sh, measured by bench/web_bench.mjs.
VELORATA_DESKTOP_BUILD="$build" bash scripts/web.sh --build >/dev/null
(cd web && npm ci --no-audit --no-fund --loglevel=error)
echo "bench: the page, $runs loads of it and of its floor ..." >&2
web_line="$(node bench/web_bench.mjs build-web/site "$runs" "$keystrokes")"

work="$(mktemp -d)"
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the descriptor.
exec {displayfd}>"$work/display"
Xvfb -displayfd "$displayfd" -screen 0 800x600x24 -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec {displayfd}>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "bench: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
mkdir "$work/cwd"
cd "$work/cwd"

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"

probe() {  # label (none: a warm-up, not counted), program...
    local label=$1
    shift
    local line
    if ! line="$("$build/bench/launch_probe" -- "$@" 2>>"$work/programs.log")"; then
        echo "bench: a launch of $label failed:" >&2
        tail -n 20 "$work/programs.log" >&2
        exit 1
    fi
    if [ -n "$label" ]; then echo "$label $line" >>"$work/launches"; fi
}

echo "bench: $runs launches of each program on $DISPLAY ..." >&2
# Warm-up launches fill the page cache and fontconfig's caches; not counted.
for _ in 1 2; do
    probe "" "$build/app/velorata"
    probe "" "$build/bench/bare_window"
    probe "" "$build/bench/bare_window" --label
done
for _ in $(seq "$runs"); do
    probe velorata "$build/app/velorata"
    probe bare "$build/bench/bare_window"
    probe label "$build/bench/bare_window" --label
done

echo "bench: $keystrokes keystrokes ..." >&2
"$build/bench/keystroke_bench" "$keystrokes" 2>>"$work/programs.log" >"$work/keys"

echo "bench: first help press and Info click, $runs runs ..." >&2
for _ in $(seq "$runs"); do
    "$build/bench/first_use_bench" 2>>"$work/programs.log" >>"$work/first_use"
done

if [ -n "$floor" ]; then
    echo "bench: against the floor: callgrind, then $runs interleaved launches ..." >&2
    inventory=("$floor/floors" --inventory --no-hidden --classic)
    # Instructions of the program's own process from exec to its first paint:
    # a process it forks (D-Bus autolaunch, where no session bus runs) reports
    # its own count, inherited from the parent at the fork, and is left out.
    instructions() {
        local out
        out="$(LD_PRELOAD="$floor/libfirstpaint.so" FIRSTPAINT_SETTLE_MS=0 \
            timeout 300 valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1)" || true
        awk '/== Command: / { gsub(/=/, "", $1); pid = $1 }
             /Collected : / { gsub(/=/, "", $1); if ($1 == pid) print $NF }' <<<"$out"
    }
    iv="$(instructions "$build/app/velorata")"
    if_="$(instructions "${inventory[@]}")"
    for _ in $(seq "$runs"); do
        FIRSTPAINT_OUT="$work/floor_v" LD_PRELOAD="$floor/libfirstpaint.so" timeout 30 "$build/app/velorata" \
            >/dev/null 2>>"$work/programs.log" || true
        FIRSTPAINT_OUT="$work/floor_f" LD_PRELOAD="$floor/libfirstpaint.so" timeout 30 "${inventory[@]}" \
            >/dev/null 2>>"$work/programs.log" || true
    done
    [ -n "$iv" ] && [ -n "$if_" ] && [ -s "$work/floor_v" ] && [ -s "$work/floor_f" ] ||
        { echo "bench: no figure against the floor (instructions '$iv' '$if_')" >&2; exit 1; }
fi

echo "bench: engine ..." >&2
"$build/bench/engine_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null >"$work/engine.csv"
if grep -q ',true,' "$work/engine.csv"; then
    echo "bench: an engine benchmark reported an error:" >&2
    grep ',true,' "$work/engine.csv" >&2
    exit 1
fi

echo "bench: $calc_runs runs of velorata-calc ..." >&2
# A DVD's bit rate for the encoder: option parsing, H:MM:SS, a size unit and
# the SI figure, the whole path of a typical call.
"$build/bench/calc_launch" "$calc_runs" -- "$build/calc/velorata-calc" \
    --size 4.7GB --length 2:15:00 --audio 192 --si >"$work/calc" 2>>"$work/programs.log" || {
    echo "bench: velorata-calc failed:" >&2
    tail -n 5 "$work/programs.log" >&2
    exit 1
}

# The film: 10 s at 320x180, noise that does not compress away, AAC audio;
# the same streams in MP4 (rates in its index) and MKV (rates counted).
# calc_launch wants status 0: the check's limit is one the film fits under.
echo "bench: a film's reading, $film_runs runs each ..." >&2
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=s=320x180:r=25:d=10,noise=alls=20:allf=t+u" \
    -f lavfi -i "sine=f=440:d=10:r=48000" -c:v libx264 -preset ultrafast -c:a aac -b:a 128k "$work/film.mp4"
ffmpeg -nostdin -v error -y -i "$work/film.mp4" -c copy "$work/film.mkv"
read_film() {  # label, velorata-calc's arguments...
    local label=$1
    shift
    "$build/bench/calc_launch" "$film_runs" -- "$build/calc/velorata-calc" "$@" >"$work/film_$label" \
        2>>"$work/programs.log" || {
        echo "bench: velorata-calc $* failed:" >&2
        tail -n 5 "$work/programs.log" >&2
        exit 1
    }
}
read_film header --film "$work/film.mp4" --disc 700
read_film count check "$work/film.mkv" --size 100MB

load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

# Median of one key=value field over the lines of a file.
median_of() {  # file key
    sed -n "s/.*$2=\([0-9.]*\).*/\1/p" "$1" | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}

awk -v runs="$runs" -v cpus="$(nproc)" -v before="$load_before" -v after="$load_after" \
    -v keysfile="$work/keys" -v enginefile="$work/engine.csv" -v calcfile="$work/calc" '
function field(line, key,    n, parts, i, kv) {
    n = split(line, parts, " ")
    for (i = 1; i <= n; i++) {
        split(parts[i], kv, "=")
        if (kv[1] == key) return kv[2]
    }
    return ""
}
# Median, and the 25th/75th percentiles, of the values stored in v[1..n].
function sortv(n,    i, j, t) {
    for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
}
function quantile(n, q,    pos, lo) {
    pos = 1 + q * (n - 1); lo = int(pos)
    return lo >= n ? v[n] : v[lo] + (pos - lo) * (v[lo + 1] - v[lo])
}
function stat(prog, key, scale,    n, i) {
    n = 0
    for (i = 1; i <= count[prog]; i++) v[++n] = field(line[prog, i], key) * scale
    sortv(n)
    med = quantile(n, 0.5); q1 = quantile(n, 0.25); q3 = quantile(n, 0.75)
}
function row(title, key, scale, unit, goal,    mv, mb, ml, sv, sb, sl) {
    stat("velorata", key, scale); mv = med; sv = sprintf("%.1f-%.1f", q1, q3)
    stat("bare", key, scale); mb = med; sb = sprintf("%.1f-%.1f", q1, q3)
    stat("label", key, scale); ml = med; sl = sprintf("%.1f-%.1f", q1, q3)
    printf "%-30s %9.1f %-13s %9.1f %-13s %6.2f   %9.1f %6.2f   %s\n", title " (" unit ")", mv, "(" sv ")", mb, "(" sb ")", mv / mb, ml, mv / ml, goal
}
{ line[$1, ++count[$1]] = $0 }
END {
    for (p in count) if (count[p] != runs) { print "bench: " p " has " count[p] " of " runs " launches" > "/dev/stderr"; exit 1 }
    for (i = 1; i <= count["velorata"]; i++)
        if (field(line["velorata", i], "width") != 379 || field(line["velorata", i], "height") != 395)
            print "bench: warning: a Velorata window was mapped at " field(line["velorata", i], "width") "x" field(line["velorata", i], "height") > "/dev/stderr"

    printf "Velorata benchmark: medians of %d interleaved launches per program (interquartile range)\n", runs
    printf "Xvfb 800x600x24 at 96 dpi, RelWithDebInfo build; %d CPUs, load average %s before, %s after\n\n", cpus, before, after
    printf "%-30s %23s %23s %6s   %9s %6s   %s\n", "", "Velorata", "bare Qt window", "ratio", "bare+text", "ratio", "goal"
    row("launch to first paint", "paint_ms", 1, "ms", "ratio <= 1.15")
    row("  launch to window mapped", "map_ms", 1, "ms", "")
    row("  CPU time by first paint", "cpu_ms", 1, "ms", "")
    row("peak resident memory", "hwm_kib", 1 / 1024, "MiB", "ratio <= 1.15")
    printf "first paint: the first X DAMAGE inside the mapped window of the program, timed from fork;\n"
    printf "CPU time: all its threads at that moment; memory: VmHWM 0.3 s after the first paint.\n"

    getline keys < keysfile
    printf "\nKey press in Edit1 to the new result painted in Label5 (%s keystrokes, %s platform)\n", field(keys, "keystrokes"), field(keys, "platform")
    printf "%-30s %9s %9s %9s   %s\n", "", "median", "p95", "max", "of a 16 ms frame (median)"
    printf "%-30s %9.3f %9.3f %9.3f   %5.1f%%\n", "  handler done (ms)", field(keys, "handler_ms"), field(keys, "handler_p95_ms"), field(keys, "handler_max_ms"), field(keys, "handler_ms") / 16 * 100
    printf "%-30s %9.3f %9.3f %9.3f   %5.1f%%\n", "  Label5 painted (ms)", field(keys, "paint_ms"), field(keys, "paint_p95_ms"), field(keys, "paint_max_ms"), field(keys, "paint_ms") / 16 * 100
    printf "%-30s %9.3f %9.3f %9.3f   %5.1f%%\n", "  frame flushed, loop idle (ms)", field(keys, "frame_ms"), field(keys, "frame_p95_ms"), field(keys, "frame_max_ms"), field(keys, "frame_ms") / 16 * 100

    printf "\nEngine, per computation (Google Benchmark, median of 10 repetitions)\n"
    printf "%-30s %9s   %s\n", "", "ns", "of a 16 ms frame"
    FS = ","
    while ((getline e < enginefile) > 0) {
        if (e !~ /_median"?,/) continue
        split(e, c, ",")
        name = c[1]; gsub(/"/, "", name); sub(/_median$/, "", name)
        # cpu_time column, in the unit of the time_unit column
        ns = c[4]; unit = c[5]; gsub(/"/, "", unit)
        if (unit == "us") ns *= 1000; else if (unit == "ms") ns *= 1e6
        printf "%-30s %9.1f   %.5f%%\n", "  " name, ns, ns / 16e6 * 100
    }

    getline calc < calcfile
    printf "\nvelorata-calc, start to exit (%s runs, standard output to /dev/null)\n", field(calc, "runs")
    printf "%-30s %9s %9s %9s\n", "", "median", "p95", "max"
    printf "%-30s %9.3f %9.3f %9.3f\n", "  velorata-calc (ms)", field(calc, "median_ms"), field(calc, "p95_ms"), field(calc, "max_ms")
    printf "%-30s %9.3f %9.3f\n", "  /bin/true, the floor (ms)", field(calc, "floor_median_ms"), field(calc, "floor_p95_ms")
    printf "%-30s %9.2f\n", "  ratio of the medians", field(calc, "median_ms") / field(calc, "floor_median_ms")
}' "$work/launches"

film_row() {  # title file
    awk -v t="$1" '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = kv[2] } }
        END { printf "%-30s %9.3f %9.3f %9.3f %9.1f\n", t, f["median_ms"], f["p95_ms"], f["max_ms"], f["median_ms"] / f["floor_median_ms"] }' "$2"
}
printf "\nvelorata-calc reading a film, start to exit (%s runs each)\n" "$film_runs"
printf "%-30s %9s %9s %9s %9s\n" "" median p95 max "x true"
film_row "  --film, MP4 10 s (ms)" "$work/film_header"
film_row "  check, MKV 10 s (ms)" "$work/film_count"

first_use_row() {  # title key
    local wall cpu
    wall="$(median_of "$work/first_use" "$2_ms")"
    cpu="$(median_of "$work/first_use" "$2_cpu_ms")"
    awk -v t="$1" -v w="$wall" -v c="$cpu" 'BEGIN { printf "%-50s %8.3f %8.3f   %5.1f%%\n", t, w, c, w / 16 * 100 }'
}
printf "\nFirst use, median of %d runs of the program              ms   CPU ms   of a 16 ms frame\n" "$runs"
first_use_row "  question mark clicked, handled" help_click
first_use_row "  first press in help mode to its note painted" help_press
first_use_row "  first Info click to the dialog's first frame" info_click

if [ -n "$floor" ]; then
    awk -v runs="$runs" -v iv="$iv" -v if_="$if_" -v mv="$(median_of "$work/floor_v" hwm_kib)" \
        -v mf="$(median_of "$work/floor_f" hwm_kib)" 'BEGIN {
        printf "\nAgainst the toolkit'"'"'s floor (../shared/perf-floor: floors --inventory --no-hidden --classic)\n"
        printf "%-44s %10s %10s %6s   %s\n", "", "Velorata", "floor", "ratio", "goal"
        printf "%-44s %9.1fM %9.1fM %6.2f   %s\n", "instructions, exec to first paint", iv / 1e6, if_ / 1e6, iv / if_, "<= 1.00"
        printf "%-44s %10.1f %10.1f %6.2f   %s\n", "peak resident memory (MiB, median of " runs ")", mv / 1024, mf / 1024, mv / mf, "<= 1.00"
    }'
fi

web_field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<" $web_line"; }
printf "\nThe page in chromium (medians of %s interleaved loads; %s keystrokes)\n" "$(web_field loads)" "$(web_field keystrokes)"
printf "%-44s %10s %10s %6s   %s\n" "" "page" "floor" "ratio" "goal"
printf "%-44s %10s %10s %6s\n" "navigation start to first painted result (ms)" "$(web_field page_ms)" "$(web_field floor_ms)" "$(web_field ratio)"
printf "%-44s %10s %10s %6s   %s\n" "key press to the new result painted (ms)" "$(web_field key_ms)" "$(web_field key_floor_ms)" "$(web_field key_ratio)" "< 16 ms"
printf "%-44s %10s %10s %6s   %s\n" "  the same, 95th percentile (ms)" "$(web_field key_p95_ms)" "$(web_field key_floor_p95_ms)" "$(web_field key_p95_ratio)" "max $(web_field key_max_ms)"
printf "%-44s %10s   %s\n" "transfer of a load at scale 1, gzipped (KiB)" "$(web_field transfer_kb)" "< 250"
printf "%-44s %10s\n" "the whole site, gzipped (KiB)" "$(web_field site_kb)"
