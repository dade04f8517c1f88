#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Gives every tracked file that lacks one an SPDX header naming its copyright
# and licence, so that `reuse lint` passes; files that already carry one are
# left alone, so it can run again after new files came in. Files that cannot
# carry a comment are covered by .reuse/dep5 instead.
set -euo pipefail
cd "$(dirname "$0")/.."

main() {
    local copyright="Velorata developers <velorata@example.org>" year=2026
    local annotate=(reuse annotate --copyright "$copyright" --year "$year" --skip-existing)
    local gpl=() hash_style=() man_pages=() metadata=() file page

    while IFS= read -r -d '' file; do
        case "$file" in
        fuzz/corpus/* | LICENSE | LICENSES/* | .reuse/* | packaging/deb/changelog | packaging/deb/copyright) ;;
        *.metainfo.xml) metadata+=("$file") ;;
        *.[1-8]) man_pages+=("$file") ;;
        .ci/* | *.in | *.supp | */lintian-overrides) hash_style+=("$file") ;;
        *) gpl+=("$file") ;;
        esac
    done < <(git ls-files -z)

    "${annotate[@]}" --license GPL-3.0-or-later "${gpl[@]}"
    "${annotate[@]}" --license GPL-3.0-or-later --style python "${hash_style[@]}"
    # Software centres want the metadata under a permissive licence.
    "${annotate[@]}" --license CC0-1.0 "${metadata[@]}"
    # reuse knows no style for manual pages; the header goes first, or below
    # a line that names the preprocessors, which must stay the first. (The
    # tags are spelt in two parts here, or reuse would read this script's own
    # text as a licence.)
    local spdx=SPDX keep
    for page in "${man_pages[@]}"; do
        grep -q "$spdx-License-Identifier" "$page" && continue
        keep=0
        head -n 1 "$page" | grep -q "^'\\\\\"" && keep=1
        {
            head -n "$keep" "$page"
            printf '.\\" %s-FileCopyrightText: %s %s\n' "$spdx" "$year" "$copyright"
            printf '.\\" %s-License-Identifier: GPL-3.0-or-later\n' "$spdx"
            tail -n +"$((keep + 1))" "$page"
        } >"$page.new"
        mv "$page.new" "$page"
    done
}

# It annotates itself too: bash must have read the whole script, this last
# line included, before the file changes.
main "$@"; exit
