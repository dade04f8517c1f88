// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's own pictures: drawn with QPainter as vectors, so they stay
// sharp at any device pixel ratio. The build renders them at ratios 1 and 2
// (and the icon at its window sizes) into the program, which then shows them
// without drawing; other ratios are drawn on first request. Every picture is
// cached after its first request.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <functional>

namespace pictures {

enum class Picture {
    TitleBanner,     // main window Image1: 377 x 34, product name across the top
    Stopwatch,       // Image4: 24 x 27
    HelpMark,        // Image6: 13 x 16, a question mark
    DiscDrive7480,   // Image3: 35 x 36, a disc over a drive, marked 74 and 80
    Loudspeaker,     // Image2: 40 x 36, a loudspeaker with sound waves
    DiscDrive,       // Image5: 35 x 36, a disc over a drive
    InfoBanner,      // Info dialog Image1: 258 x 33, product name, typewriter-like, light ground
};

// Logical size in 96-dpi pixels of the bitmap (not of the control showing it).
QSize logicalSize(Picture p);

// The picture at the given device pixel ratio (pixmap->devicePixelRatio() is
// set, so its logical size is logicalSize(p)).
QPixmap pixmap(Picture p, qreal devicePixelRatio = 1.0);

// The picture as a source for an image control, which asks for it at its
// widget's device pixel ratio whenever it paints.
std::function<QPixmap(qreal)> source(Picture p);

// The window icon: 32 x 32 at 1x, with renderings for 16 to 64 pixels.
QIcon windowIcon();
// One rendering of the icon at size x size physical pixels (premultiplied
// ARGB); sizes the build did not render are drawn.
QImage iconImage(int size);

}  // namespace pictures
