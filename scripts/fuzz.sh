#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the engine and film fuzzers (fuzz/, clang + libFuzzer + ASan/UBSan)
# and runs them.
#
#   scripts/fuzz.sh                   run the engine fuzzer FUZZ_SECONDS
#                                     (default 60) over a copy of fuzz/corpus,
#                                     then the film fuzzer FILM_FUZZ_SECONDS
#                                     (default 40) over films made by
#                                     fuzz/make_film_seeds.py; fails on any
#                                     crash
#   scripts/fuzz.sh --grow            the same run, then minimises what it
#                                     found together with fuzz/corpus back into
#                                     fuzz/corpus (a set-cover -merge: the
#                                     fewest files that keep every feature;
#                                     seed-* files stay)
#   scripts/fuzz.sh --minimize FILE   shrinks a crashing input and prints it as
#                                     C++ statements, to turn into a unit test
#                                     in tests/engine
#   scripts/fuzz.sh --replay FILE...  runs inputs once, printing each as C++
#   scripts/fuzz.sh --film FILE...    runs the film fuzzer once over files
#
# The build goes to build-fuzz/ (FUZZ_BUILD_DIR overrides). Under CI=true
# nothing is written into the work tree: build, corpus copy and crash files
# live in a temporary directory, and a crash is printed in base64.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=run
case "${1:-}" in
    "") ;;
    --grow) mode=grow ;;
    --minimize) mode=minimize; [ $# -eq 2 ] || { echo "usage: $0 --minimize FILE" >&2; exit 2; } ;;
    --replay) mode=replay; [ $# -ge 2 ] || { echo "usage: $0 --replay FILE..." >&2; exit 2; } ;;
    --film) mode=film; [ $# -ge 2 ] || { echo "usage: $0 --film FILE..." >&2; exit 2; } ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
esac
shift || true

ci=false
[ "${CI:-}" = "true" ] && ci=true
if $ci && [ "$mode" = grow ]; then
    echo "--grow rewrites fuzz/corpus; it is not for CI" >&2
    exit 2
fi

bash scripts/setup.sh

scratch=$(mktemp -d "${TMPDIR:-/tmp}/velorata-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
if $ci; then
    build=${FUZZ_BUILD_DIR:-$scratch/build-fuzz}
    artifacts=$scratch/artifacts
else
    build=${FUZZ_BUILD_DIR:-build-fuzz}
    artifacts=$build/artifacts
fi
mkdir -p "$artifacts"

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"$(( $(nproc) < 2 ? $(nproc) : 2 ))"
fuzzer=$build/engine_fuzzer

case "$mode" in
    replay)
        VELORATA_FUZZ_TRACE=1 "$fuzzer" "$@"
        exit
        ;;
    film)
        "$build/film_fuzzer" "$@"
        exit
        ;;
    minimize)
        out=$artifacts/minimized-$(basename "$1")
        "$fuzzer" -minimize_crash=1 -max_total_time=120 -exact_artifact_path="$out" "$1"
        echo "minimized input: $out"
        VELORATA_FUZZ_TRACE=1 "$fuzzer" "$out" || true
        exit
        ;;
esac

# Runs one fuzzer over a corpus folder; on a crash prints the end of its log
# and each crash input in base64, and exits with the fuzzer's status.
fuzz() {  # name fuzzer corpus seconds timeout
    local name=$1 fuzzer=$2 corpus=$3 seconds=$4 timeout=$5 status=0
    echo "fuzzing the $name for ${seconds}s over $(ls "$corpus" | wc -l) corpus files"
    "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout="$timeout" -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" 2>"$scratch/log" || status=$?
    grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::|==== (engine|film) property' "$scratch/log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$scratch/log"
        for crash in "$artifacts"/*; do
            [ -f "$crash" ] || continue
            echo "crash input $crash, base64:"
            base64 -w0 "$crash"
            echo
        done
        $ci || echo "reproduce: $fuzzer FILE; the engine's, shrink: scripts/fuzz.sh --minimize FILE"
        exit "$status"
    fi
}

corpus=$scratch/corpus
mkdir -p "$corpus"
cp fuzz/corpus/* "$corpus"/
fuzz engine "$fuzzer" "$corpus" "${FUZZ_SECONDS:-60}" 30

# The film reader starts from tiny real films, cut and garbled; what it finds
# is not kept (the seeds are made again each run).
films=$scratch/films
python3 fuzz/make_film_seeds.py "$films"
fuzz "film reader" "$build/film_fuzzer" "$films" "${FILM_FUZZ_SECONDS:-40}" 10

if [ "$mode" = grow ]; then
    merged=$scratch/merged
    mkdir -p "$merged"
    cp fuzz/corpus/seed-* "$merged"/
    "$fuzzer" -set_cover_merge=1 -rss_limit_mb=2048 "$merged" fuzz/corpus "$corpus" 2>"$scratch/merge.log" ||
        { tail -n 20 "$scratch/merge.log"; exit 1; }
    grep -E 'MERGE-OUTER: [0-9]+ new files' "$scratch/merge.log" || true
    find fuzz/corpus -maxdepth 1 -type f ! -name 'seed-*' -delete
    find "$merged" -maxdepth 1 -type f ! -name 'seed-*' -exec cp {} fuzz/corpus/ \;
    echo "fuzz/corpus: $(ls fuzz/corpus | wc -l) files, $(du -sh fuzz/corpus | cut -f1)"
fi
