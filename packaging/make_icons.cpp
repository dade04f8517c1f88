// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Build-time tool: draws the program icon with the program's own picture code
// and writes it for the hicolor icon theme.
//   velorata_icons DIR SIZE...   writes DIR/<SIZE>x<SIZE>/apps/velorata.png
#include "Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: velorata_icons DIR SIZE...\n");
        return 2;
    }
    const QDir theme(args.at(1));
    for (const QString& arg : args.mid(2)) {
        bool ok = false;
        const int size = arg.toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "velorata_icons: not a size: %s\n", qPrintable(arg));
            return 2;
        }
        const QString dir = QStringLiteral("%1x%1/apps").arg(size);
        const QString file = theme.filePath(dir + QStringLiteral("/velorata.png"));
        if (!theme.mkpath(dir) || !pictures::iconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "velorata_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
