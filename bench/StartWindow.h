// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's start sequence for the window benchmarks: both forms made as
// the program makes them, the main window shown and exposed.
#pragma once

#include "Unit1.h"
#include "Unit2.h"

#include <vcl/Forms.h>
#include <velorata/version.h>

#include <QTest>

#include <cstdio>

// The exposed main window, or null (with a message naming the tool).
inline QWidget* StartMainWindow(vcl::TApplication& application, const char* tool) {
    application.Initialize();
    application.SetTitle(velorata::kWindowTitle);
    application.CreateForm(velorata::Form1);
    application.CreateForm(velorata::Form2);
    velorata::Form1->Show();
    QWidget* window = velorata::Form1->Widget();
    if (QTest::qWaitForWindowExposed(window)) return window;
    std::fprintf(stderr, "%s: the window was never exposed\n", tool);
    return nullptr;
}
