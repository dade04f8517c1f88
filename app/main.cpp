// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Velorata's entry: the application object, the two forms, the message loop.
#include "Unit1.h"
#include "Unit2.h"

#include <vcl/Forms.h>
#include <velorata/version.h>

#include <QGuiApplication>

#include <exception>

int main(int, char** argv) {
    // The program takes no command line. Qt is handed the program's name
    // alone, so that none of its own options (-reverse, -style, -platform,
    // -qwindowgeometry and the like) can change the window; Qt's environment
    // variables stay the user's to set.
    char name[] = "velorata";
    int qtArgc = 1;
    char* qtArgv[] = {argv && argv[0] ? argv[0] : name, nullptr};
    vcl::TApplication application(qtArgc, qtArgv);
    // The installed launcher's id: Wayland shells match the window to the
    // launcher and its icon by it (X11 ones by the launcher's StartupWMClass).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Velorata"));
    try {
        application.Initialize();
        application.SetTitle(velorata::kWindowTitle);
        application.CreateForm(velorata::Form1);
        application.CreateForm(velorata::Form2);
        application.Run();
    } catch (const std::exception& e) {
        application.ShowException(e.what());
    }
    return 0;
}
