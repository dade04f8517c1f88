// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Pixel data of the pictures and the icon, rendered at build time by
// velorata_picture_data from the drawing code (the generated PictureData.cpp).
#pragma once

#include <QtGlobal>

namespace pictures::data {

struct Bitmap {
    int picture;  // a Picture value, or kIcon
    int ratio;    // device pixel ratio of a picture; 1 for the icon
    int width;    // physical pixels
    int height;
    // width x height pixels, row by row, as 0xAARRGGBB with premultiplied
    // alpha (QImage's ARGB32_Premultiplied; opaque pictures have AA = FF)
    const quint32* pixels;
};

inline constexpr int kIcon = -1;

extern const Bitmap kBitmaps[];
extern const int kBitmapCount;

}  // namespace pictures::data
