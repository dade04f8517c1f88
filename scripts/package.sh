#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds Velorata's Debian package as a release, the way Debian builds its
# packages, and checks it the way Debian does:
#   - lintian -EvIL +pedantic: no tag at all, except those the package
#     overrides (each override carries its reason);
#   - hardening-check on the programs as the package installs them;
#   - reuse lint on the source tree.
# Leaves the package in build-package/ and prints its path last.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=build-package

# Debian's flags for a package build with every hardening feature. CMake reads
# no CPPFLAGS, so they join the compiler's flags; the checked functions go to
# level 3, as the project's own build has them (see CMakeLists.txt).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all \
        DEB_CPPFLAGS_MAINT_STRIP=-D_FORTIFY_SOURCE=2 DEB_CPPFLAGS_MAINT_APPEND=-D_FORTIFY_SOURCE=3 \
        dpkg-buildflags --export=sh)"
# Configured for the package's prefix, so that the film module's private
# directory is Debian's multiarch one, /usr/lib/<triplet>/velorata.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    -DCMAKE_MODULE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build "$build" -j"$(nproc)"

# A release build makes what ships and nothing else.
for tools in tests bench; do
    if [ -e "$build/$tools" ]; then
        echo "package: the release build made $tools/" >&2
        exit 1
    fi
done

rm -f "$build"/velorata_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/velorata_*.deb)
deb="${debs[0]}"

echo "== lintian -EvIL +pedantic $deb"
lintian -EvIL +pedantic --fail-on error,warning,info,pedantic,experimental "$deb"

echo "== hardening-check"
installed="$(mktemp -d)"
trap 'rm -rf "$installed"' EXIT
dpkg-deb -x "$deb" "$installed"
# Debian 12's C start-up files (Scrt1.o, crti.o, crtn.o) carry no IBT or
# SHSTK property, so no program linked on it has control-flow protection.
hardening-check --nocfprotection "$installed"/usr/bin/*
# The film module copies and reads only into buffers whose sizes are known at
# run time (libavformat's, the standard library's), so no call of it can be
# one of glibc's checked forms; lintian's override says the same.
module="$(find "$installed"/usr/lib -name velorata-film.so)"
[ -n "$module" ] || { echo "package: no velorata-film.so" >&2; exit 1; }
hardening-check --nocfprotection --nofortify "$module"

echo "== reuse lint"
reuse lint

echo "$deb"
