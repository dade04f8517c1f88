// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The pictures as the program shows them: the renderings compiled in at
// build time where there is one for the requested ratio or size, drawn by the
// drawing code otherwise; each cached after the first request.
#include "Pictures.h"

#include "PictureData.h"
#include "PictureDrawing.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>
#include <utility>

namespace pictures {

namespace {

// A compiled-in rendering, wrapped without copying its pixels.
QImage Wrap(const data::Bitmap& b, QImage::Format format) {
    return QImage(reinterpret_cast<const uchar*>(b.pixels), b.width, b.height, b.width * 4, format);
}

// The picture as the build rendered it for the ratio; a null image when the
// build rendered none for that ratio.
QImage CompiledPicture(Picture p, qreal ratio) {
    for (int i = 0; i < data::kBitmapCount; ++i) {
        const data::Bitmap& b = data::kBitmaps[i];
        if (b.picture != static_cast<int>(p) || std::abs(ratio - b.ratio) > 1e-9) continue;
        QImage image = Wrap(b, QImage::Format_RGB32);
        image.setDevicePixelRatio(b.ratio);
        return image;
    }
    return {};
}

QImage CompiledIcon(int size) {
    for (int i = 0; i < data::kBitmapCount; ++i) {
        const data::Bitmap& b = data::kBitmaps[i];
        if (b.picture == data::kIcon && b.width == size) return Wrap(b, QImage::Format_ARGB32_Premultiplied);
    }
    return {};
}

// Key: picture and the ratio in thousandths (ratios compare exactly that way).
using CacheKey = std::pair<int, qint64>;
QHash<CacheKey, QPixmap> *pixmapCache = nullptr;
QIcon *iconCache = nullptr;

// Pixmaps must not outlive the application; the cache goes with it, and a
// later application starts a fresh one.
bool cleanupRegistered = false;

void dropCaches()
{
    delete pixmapCache;
    pixmapCache = nullptr;
    delete iconCache;
    iconCache = nullptr;
    cleanupRegistered = false;
}

void watchApplicationEnd()
{
    if (!cleanupRegistered) {
        cleanupRegistered = true;
        qAddPostRoutine(dropCaches);
    }
}

}  // namespace

QPixmap pixmap(Picture p, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const CacheKey key{static_cast<int>(p), std::llround(ratio * 1000)};
    if (!pixmapCache) {
        watchApplicationEnd();
        pixmapCache = new QHash<CacheKey, QPixmap>;
    }
    auto it = pixmapCache->constFind(key);
    if (it == pixmapCache->constEnd()) {
        QImage image = CompiledPicture(p, ratio);
        if (image.isNull()) image = drawing::Render(p, ratio);
        it = pixmapCache->insert(key, QPixmap::fromImage(std::move(image)));
    }
    return *it;
}

std::function<QPixmap(qreal)> source(Picture p)
{
    return [p](qreal devicePixelRatio) { return pixmap(p, devicePixelRatio); };
}

QImage iconImage(int size)
{
    const QImage compiled = CompiledIcon(size);
    return compiled.isNull() ? drawing::Icon(size) : compiled;
}

QIcon windowIcon()
{
    if (!iconCache) {
        watchApplicationEnd();
        iconCache = new QIcon;
        // Every size goes to the window system with the window when it is
        // first shown (on X11 as one property, 4 bytes a pixel), so only the
        // title and task bars' sizes, up to 2x; launchers take the icon theme.
        for (int size : drawing::kRenderedIconSizes)
            iconCache->addPixmap(QPixmap::fromImage(iconImage(size)));
    }
    return *iconCache;
}

}  // namespace pictures
