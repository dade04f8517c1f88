# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails if any file under ENGINE_DIR includes a Qt header: <QString>,
# <QtCore/QObject>, <qt6/QtCore/qstring.h>, "qtconcurrentrun.h".
# Usage: cmake -DENGINE_DIR=... -P no_qt_includes.cmake
if(NOT ENGINE_DIR)
    message(FATAL_ERROR "ENGINE_DIR not given")
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false "${ENGINE_DIR}/*")
set(offenders "")
set(scanned 0)
foreach(file IN LISTS files)
    math(EXPR scanned "${scanned} + 1")
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|qt|[^>\"]*/(Q|qt[0-9]*/))")
    foreach(line IN LISTS lines)
        list(APPEND offenders "${file}: ${line}")
    endforeach()
endforeach()

if(scanned EQUAL 0)
    message(FATAL_ERROR "no files found under ${ENGINE_DIR}")
endif()
if(offenders)
    list(JOIN offenders "\n  " text)
    message(FATAL_ERROR "Qt headers included by the engine:\n  ${text}")
endif()
message(STATUS "${scanned} engine files, no Qt include")
