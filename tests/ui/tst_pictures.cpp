// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PictureDrawing.h"
#include "Pictures.h"

#include <vcl/Controls.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTest>
#include <QWidget>

using pictures::Picture;

Q_DECLARE_METATYPE(Picture)

namespace {

int distinctColours(const QImage &image)
{
    QSet<QRgb> seen;
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            seen.insert(img.pixel(x, y));
    return int(seen.size());
}

// Worst difference of one channel, and the mean over all channels, 0..255.
struct Difference {
    int worst = 0;
    double mean = 0;
};

Difference compare(const QImage &a, const QImage &b)
{
    Difference d;
    const QImage ia = a.convertToFormat(QImage::Format_RGB32);
    const QImage ib = b.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    for (int y = 0; y < ia.height(); ++y) {
        for (int x = 0; x < ia.width(); ++x) {
            const QRgb pa = ia.pixel(x, y);
            const QRgb pb = ib.pixel(x, y);
            for (int diff : {qAbs(qRed(pa) - qRed(pb)), qAbs(qGreen(pa) - qGreen(pb)),
                             qAbs(qBlue(pa) - qBlue(pb))}) {
                d.worst = qMax(d.worst, diff);
                sum += diff;
            }
        }
    }
    d.mean = double(sum) / (3.0 * ia.width() * ia.height());
    return d;
}

void addPictureRows()
{
    QTest::addColumn<Picture>("picture");
    QTest::addColumn<QSize>("size");
    QTest::newRow("TitleBanner") << Picture::TitleBanner << QSize(377, 34);
    QTest::newRow("Stopwatch") << Picture::Stopwatch << QSize(24, 27);
    QTest::newRow("HelpMark") << Picture::HelpMark << QSize(13, 16);
    QTest::newRow("DiscDrive7480") << Picture::DiscDrive7480 << QSize(35, 36);
    QTest::newRow("Loudspeaker") << Picture::Loudspeaker << QSize(40, 36);
    QTest::newRow("DiscDrive") << Picture::DiscDrive << QSize(35, 36);
    QTest::newRow("InfoBanner") << Picture::InfoBanner << QSize(258, 33);
}

}  // namespace

class TestPictures : public QObject {
    Q_OBJECT

    static void checkEdges(const QImage& img, const QRect& box, const QColor& topLeft, const QColor& bottomRight)
    {
        QCOMPARE(img.devicePixelRatio(), 1.0);
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const bool lowerRight = x == box.right() || y == box.bottom();
                if (!lowerRight && x != box.left() && y != box.top()) continue;
                const QColor want = lowerRight ? bottomRight : topLeft;
                QVERIFY2(img.pixel(x, y) == want.rgb(), qPrintable(QStringLiteral("(%1,%2) is %3, not %4")
                                                                      .arg(x).arg(y)
                                                                      .arg(img.pixelColor(x, y).name(),
                                                                           want.name())));
            }
    }

private slots:
    void sizeAtEachRatio_data() { addPictureRows(); }
    void sizeAtEachRatio()
    {
        QFETCH(Picture, picture);
        QFETCH(QSize, size);
        QCOMPARE(pictures::logicalSize(picture), size);
        for (int ratio : {1, 2}) {
            const QPixmap pm = pictures::pixmap(picture, ratio);
            QCOMPARE(pm.devicePixelRatio(), qreal(ratio));
            QCOMPARE(pm.size(), size * ratio);
            QCOMPARE(pm.deviceIndependentSize(), QSizeF(size));
        }
    }

    // Opaque, and more than a fill with a few shapes.
    void notBlank_data() { addPictureRows(); }
    void notBlank()
    {
        QFETCH(Picture, picture);
        for (int ratio : {1, 2}) {
            const QPixmap pm = pictures::pixmap(picture, ratio);
            QVERIFY(!pm.hasAlphaChannel());
            const int colours = distinctColours(pm.toImage());
            QVERIFY2(colours > 16, qPrintable(QStringLiteral("%1 colours at %2x").arg(colours).arg(ratio)));
        }
    }

    // The 2x rendering, and one at 1.5x that the build did not render, brought
    // down to 1x, must be the same drawing: catches a picture drawn in
    // physical instead of logical pixels (a quarter-size drawing in the
    // corner) or drawn differently per ratio.
    void sameDrawingAtBothRatios_data() { addPictureRows(); }
    void sameDrawingAtBothRatios()
    {
        QFETCH(Picture, picture);
        QFETCH(QSize, size);
        const QImage one = pictures::pixmap(picture, 1).toImage();
        for (qreal ratio : {2.0, 1.5}) {
            const QPixmap pm = pictures::pixmap(picture, ratio);
            QCOMPARE(pm.devicePixelRatio(), ratio);
            QCOMPARE(pm.size(), size * ratio);
            const QImage down = pm.toImage().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const Difference d = compare(one, down);
            QVERIFY2(d.mean < 12, qPrintable(QStringLiteral("mean difference %1 at %2x").arg(d.mean).arg(ratio)));
        }
    }

    // What the program shows from its compiled-in pixel data is, pixel for
    // pixel, what the drawing code draws now: catches data that went stale
    // or was written or read wrong (row length, channel order, alpha).
    void compiledDataIsTheDrawing_data() { addPictureRows(); }
    void compiledDataIsTheDrawing()
    {
        QFETCH(Picture, picture);
        for (int ratio : pictures::drawing::kRenderedRatios) {
            const QImage shown = pictures::pixmap(picture, ratio).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage drawn = pictures::drawing::Render(picture, ratio);
            QCOMPARE(shown.devicePixelRatio(), drawn.devicePixelRatio());
            QVERIFY2(shown == drawn, qPrintable(QStringLiteral("differs at %1x").arg(ratio)));
        }
    }
    void compiledIconIsTheDrawing()
    {
        for (int size : pictures::drawing::kRenderedIconSizes) {
            const QImage drawn = pictures::drawing::Icon(size);
            QVERIFY2(pictures::iconImage(size) == drawn, qPrintable(QStringLiteral("icon %1").arg(size)));
            const QImage inIcon = pictures::windowIcon().pixmap(QSize(size, size), 1.0).toImage();
            QVERIFY2(inIcon.convertToFormat(QImage::Format_ARGB32_Premultiplied) == drawn,
                     qPrintable(QStringLiteral("window icon %1").arg(size)));
        }
    }

    // The forms show these pictures in a smaller area from the top-left corner;
    // whatever lies in the cut strip must be plain ground, nothing drawn.
    void nothingDrawnWhereCut_data()
    {
        QTest::addColumn<Picture>("picture");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("TitleBanner") << Picture::TitleBanner << QSize(377, 33);
        QTest::newRow("DiscDrive7480") << Picture::DiscDrive7480 << QSize(33, 33);
        QTest::newRow("Loudspeaker") << Picture::Loudspeaker << QSize(33, 33);
        QTest::newRow("DiscDrive") << Picture::DiscDrive << QSize(33, 33);
    }
    void nothingDrawnWhereCut()
    {
        QFETCH(Picture, picture);
        QFETCH(QSize, shown);
        for (int ratio : {1, 2}) {
            const QImage img = pictures::pixmap(picture, ratio).toImage();
            const QRgb ground = img.pixel(img.width() - 1, img.height() - 1);
            const QRect visible(QPoint(0, 0), shown * ratio);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (!visible.contains(x, y) && img.pixel(x, y) != ground)
                        QFAIL(qPrintable(QStringLiteral("drawn at (%1,%2) at %3x, outside %4x%5")
                                             .arg(x).arg(y).arg(ratio)
                                             .arg(shown.width()).arg(shown.height())));
        }
    }

    // The two drives differ only by the 74/80 marks; they must show.
    void marksTellTheDrivesApart()
    {
        const QImage marked = pictures::pixmap(Picture::DiscDrive7480).toImage();
        const QImage plain = pictures::pixmap(Picture::DiscDrive).toImage();
        QVERIFY(compare(marked.copy(0, 0, 33, 33), plain.copy(0, 0, 33, 33)).worst > 100);
    }

    void cacheReturnsSamePixmap_data() { addPictureRows(); }
    void cacheReturnsSamePixmap()
    {
        QFETCH(Picture, picture);
        const qint64 one = pictures::pixmap(picture, 1).cacheKey();
        const qint64 two = pictures::pixmap(picture, 2).cacheKey();
        QCOMPARE(pictures::pixmap(picture, 1).cacheKey(), one);
        QCOMPARE(pictures::pixmap(picture, 2).cacheKey(), two);
        QVERIFY(one != two);
    }

    // Bevels and status-bar panels draw edges one pixel wide from corner to
    // corner: top and left in one colour, bottom and right in the other,
    // which takes the two corners they share. Down to boxes two pixels wide.
    void frameEdges_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("64x24") << QSize(64, 24);
        QTest::newRow("2x2") << QSize(2, 2);
        QTest::newRow("3x7") << QSize(3, 7);
        QTest::newRow("7x3") << QSize(7, 3);
    }
    void frameEdges()
    {
        QFETCH(QSize, size);
        QWidget parent;
        // A bevel's box leaves its last column and row to the ground.
        vcl::TBevel bevel(&parent, QStringLiteral("Bevel"));
        bevel.SetBounds(3, 4, size.width() + 1, size.height() + 1);
        const QPalette colours = bevel.Widget()->palette();
        checkEdges(bevel.Widget()->grab().toImage(), QRect(QPoint(0, 0), size), colours.color(QPalette::Dark),
                   colours.color(QPalette::Light));
        if (QTest::currentTestFailed()) return;

        // A panel's box lies two pixels down and is two pixels narrower than
        // the panel; the second one starts where the first one's width ends.
        vcl::TStatusBar bar(&parent, QStringLiteral("Bar"));
        bar.SetBounds(0, 40, 2 * (size.width() + 2), size.height() + 2);
        bar.SetPanels({{size.width() + 2, ""}, {size.width() + 2, ""}});
        const QImage panels = bar.Widget()->grab().toImage();
        for (int left : {0, size.width() + 2}) {
            checkEdges(panels, QRect(QPoint(left, 2), size), colours.color(QPalette::Light),
                       colours.color(QPalette::Dark));
            if (QTest::currentTestFailed()) return;
        }
    }

    void windowIconHas32()
    {
        const QIcon icon = pictures::windowIcon();
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        const QImage img = icon.pixmap(QSize(32, 32), 1.0).toImage();
        QCOMPARE(img.size(), QSize(32, 32));
        QVERIFY(distinctColours(img) > 16);
        QCOMPARE(pictures::windowIcon().cacheKey(), icon.cacheKey());
    }

    // Launcher sizes: right size, drawn, round on a transparent ground.
    void iconImage_data()
    {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }
    void iconImage()
    {
        QFETCH(int, size);
        const QImage img = pictures::iconImage(size);
        QCOMPARE(img.size(), QSize(size, size));
        QVERIFY(img.hasAlphaChannel());
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(img.pixel(size / 2, size / 2)), 255);
        QVERIFY(distinctColours(img) > 16);
    }

    // Launchers show the large renderings whole: the drawing keeps clear of
    // a band of a sixteenth of the size on every side (less one pixel for
    // its smoothed edge) and still spans most of the width.
    void iconMarginAtLauncherSizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("128") << 128;
        QTest::newRow("256") << 256;
    }
    void iconMarginAtLauncherSizes()
    {
        QFETCH(int, size);
        const QImage img = pictures::iconImage(size).convertToFormat(QImage::Format_ARGB32);
        QRect drawn;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (qAlpha(img.pixel(x, y)) > 0)
                    drawn |= QRect(x, y, 1, 1);
        const int band = size / 16 - 1;
        const QRect inside = img.rect().marginsRemoved(QMargins(band, band, band, band));
        QVERIFY2(inside.contains(drawn), qPrintable(QStringLiteral("drawn %1,%2 %3x%4 in %5 px")
                                                        .arg(drawn.x()).arg(drawn.y())
                                                        .arg(drawn.width()).arg(drawn.height()).arg(size)));
        QVERIFY2(drawn.width() >= size * 13 / 16, qPrintable(QString::number(drawn.width())));
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
