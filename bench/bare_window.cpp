// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The floors for the launch figures: a Qt Widgets window of the main window's
// size (379 x 395), started and shown the plainest way.
//
//   bare_window           nothing on it
//   bare_window --label   one line of text on it, which is what brings in
//                         Qt's font system (fontconfig, a font file, shaping)
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(379, 395);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
        auto* label = new QLabel(QStringLiteral("Video lenght (in minutes) :"), &window);
        label->move(184, 72);
    }
    window.show();
    return app.exec();
}
