// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Build-time tool: renders the pictures and the window icon with the drawing
// code and writes their pixels as C++ arrays, so that the program shows them
// at start without drawing or decoding anything.
//   velorata_picture_data OUT.cpp
#include "PictureData.h"
#include "PictureDrawing.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Rendered {
    int picture;
    int ratio;
    QImage image;  // 32 bits a pixel, as the program wraps it
};

void WritePixels(std::FILE* out, const std::string& name, const QImage& image) {
    std::fprintf(out, "alignas(16) const quint32 %s[] = {", name.c_str());
    int column = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            std::fprintf(out, "%s0x%08x,", column % 8 == 0 ? "\n    " : " ", row[x]);
            ++column;
        }
    }
    std::fprintf(out, "\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velorata_picture_data OUT.cpp\n");
        return 2;
    }
    using namespace pictures;

    // The pictures at ratio 1 and the icon, which a window at one device pixel
    // per pixel reads when it first shows, come together ahead of the larger
    // renderings: the pages a start maps from the program file lie side by
    // side instead of spread among data it never reads.
    std::vector<Rendered> all;
    for (int ratio : drawing::kRenderedRatios) {
        for (Picture p : drawing::kPictures) all.push_back({static_cast<int>(p), ratio, drawing::Render(p, ratio)});
        if (ratio != 1) continue;
        for (int size : drawing::kRenderedIconSizes)
            all.push_back({data::kIcon, 1, drawing::Icon(size).convertToFormat(QImage::Format_ARGB32_Premultiplied)});
    }

    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "velorata_picture_data: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated at build time by velorata_picture_data from the drawing code.\n"
                      "#include \"PictureData.h\"\n\nnamespace pictures::data {\n\nnamespace {\n\n");
    for (size_t i = 0; i < all.size(); ++i) WritePixels(out, "kPixels" + std::to_string(i), all[i].image);
    std::fprintf(out, "\n}  // namespace\n\nconst Bitmap kBitmaps[] = {\n");
    for (size_t i = 0; i < all.size(); ++i)
        std::fprintf(out, "    {%d, %d, %d, %d, kPixels%zu},\n", all[i].picture, all[i].ratio, all[i].image.width(),
                     all[i].image.height(), i);
    std::fprintf(out, "};\nconst int kBitmapCount = %zu;\n\n}  // namespace pictures::data\n", all.size());
    const bool written = std::ferror(out) == 0;
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "velorata_picture_data: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
