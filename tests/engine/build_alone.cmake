# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Configures and builds ENGINE_DIR on its own in SCRATCH_DIR, with Qt disabled.
# Usage: cmake -DENGINE_DIR=... -DSCRATCH_DIR=... [-DGENERATOR=...] [-DCXX_COMPILER=...] -P build_alone.cmake
foreach(var ENGINE_DIR SCRATCH_DIR)
    if(NOT ${var})
        message(FATAL_ERROR "${var} not given")
    endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH_DIR}")
set(configure ${CMAKE_COMMAND} -S "${ENGINE_DIR}" -B "${SCRATCH_DIR}" --no-warn-unused-cli
    -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt5=ON)
if(GENERATOR)
    list(APPEND configure -G "${GENERATOR}")
endif()
if(CXX_COMPILER)
    list(APPEND configure -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
endif()

execute_process(COMMAND ${configure} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the engine does not configure on its own")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${SCRATCH_DIR}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the engine does not build on its own")
endif()
