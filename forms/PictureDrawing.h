// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The drawing code of the pictures and the icon. The program shows the
// renderings made from it at build time (PictureData.h) and draws with it
// only at device pixel ratios and icon sizes that were not rendered then.
#pragma once

#include "Pictures.h"

#include <QImage>

namespace pictures::drawing {

// The picture drawn for the device pixel ratio: opaque (RGB32), its ratio set.
QImage Render(Picture p, qreal devicePixelRatio);
// The icon drawn at size x size physical pixels, on a transparent ground
// (premultiplied ARGB).
QImage Icon(int size);

// What the build renders into the program.
inline constexpr Picture kPictures[] = {Picture::TitleBanner,   Picture::Stopwatch,   Picture::HelpMark,
                                        Picture::DiscDrive7480, Picture::Loudspeaker, Picture::DiscDrive,
                                        Picture::InfoBanner};
inline constexpr int kRenderedRatios[] = {1, 2};
// The window icon's sizes: the title and task bars' at 1x and 2x.
inline constexpr int kRenderedIconSizes[] = {16, 32, 48, 64};

}  // namespace pictures::drawing
