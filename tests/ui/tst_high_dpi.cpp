// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window on a screen scaled 2x (ctest runs this with QT_SCALE_FACTOR=2):
// Qt scales the 96-dpi layout as a whole, and every picture and the icon are
// drawn for the device pixels instead of being enlarged from 1x bitmaps.
#include "Pictures.h"
#include "UiFixture.h"

#include <QCheckBox>
#include <QIcon>
#include <QImage>

#include <algorithm>

using pictures::Picture;

Q_DECLARE_METATYPE(Picture)

namespace {

constexpr qreal kRatio = 2.0;

// Largest difference of one channel between two images of the same size.
int worstDifference(const QImage& a, const QImage& b) {
    const QImage ia = a.convertToFormat(QImage::Format_RGB32);
    const QImage ib = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int y = 0; y < ia.height(); ++y)
        for (int x = 0; x < ia.width(); ++x) {
            const QRgb pa = ia.pixel(x, y), pb = ib.pixel(x, y);
            worst = std::max({worst, qAbs(qRed(pa) - qRed(pb)), qAbs(qGreen(pa) - qGreen(pb)),
                              qAbs(qBlue(pa) - qBlue(pb))});
        }
    return worst;
}

// Physical pixels, without the ratio tag, so images compare pixel by pixel.
QImage physical(QImage image) {
    image.setDevicePixelRatio(1.0);
    return image.convertToFormat(QImage::Format_RGB32);
}

// Why the image control does not show the 2x rendering of its picture, cut to
// the control from its top-left corner; empty when it does. An image that
// enlarged the 1x bitmap would match an enlarged copy instead.
QString notDrawnForDevicePixels(QWidget* image, Picture picture) {
    const QSize shown = image->size();
    const QImage shot = physical(image->grab().toImage());
    if (shot.size() != shown * 2) return QStringLiteral("grabbed %1x%2").arg(shot.width()).arg(shot.height());
    const QImage sharp = physical(pictures::pixmap(picture, kRatio).toImage()).copy(QRect(QPoint(0, 0), shown * 2));
    const QImage one = physical(pictures::pixmap(picture, 1.0).toImage()).copy(QRect(QPoint(0, 0), shown));
    if (const int d = worstDifference(shot, sharp); d > 2)
        return QStringLiteral("differs from the 2x rendering by %1").arg(d);
    if (worstDifference(shot, one.scaled(shown * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)) <= 64)
        return QStringLiteral("looks like the 1x bitmap enlarged");
    if (worstDifference(shot, one.scaled(shown * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)) <= 64)
        return QStringLiteral("looks like the 1x bitmap enlarged and smoothed");
    return {};
}

}  // namespace

class TestHighDpi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(qFuzzyCompare(qApp->devicePixelRatio(), kRatio),
                 "run with QT_SCALE_FACTOR=2 (the ctest registration sets it)");
    }

    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    // Each picture of the main window, where it is visible.
    void picturesDrawnForDevicePixels_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Picture>("picture");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<bool>("diskSpace");
        QTest::newRow("Image1 title banner") << "Image1" << Picture::TitleBanner << QSize(377, 33) << false;
        QTest::newRow("Image4 stopwatch") << "Image4" << Picture::Stopwatch << QSize(24, 27) << false;
        QTest::newRow("Image6 question mark") << "Image6" << Picture::HelpMark << QSize(13, 16) << false;
        QTest::newRow("Image3 disc choice") << "Image3" << Picture::DiscDrive7480 << QSize(33, 33) << false;
        QTest::newRow("Image2 loudspeaker") << "Image2" << Picture::Loudspeaker << QSize(33, 33) << false;
        QTest::newRow("Image5 disk space") << "Image5" << Picture::DiscDrive << QSize(33, 33) << true;
    }
    void picturesDrawnForDevicePixels() {
        QFETCH(QString, control);
        QFETCH(Picture, picture);
        QFETCH(QSize, shown);
        QFETCH(bool, diskSpace);

        uitest::Window w;
        if (diskSpace) QTest::mouseClick(w.find<QCheckBox>("CheckBox1"), Qt::LeftButton);
        QWidget* image = w.find(qPrintable(control));
        QVERIFY(image);
        QVERIFY(image->isVisible());
        QCOMPARE(image->size(), shown);  // 96-dpi pixels, as laid out
        QCOMPARE(image->devicePixelRatioF(), kRatio);
        const QString fault = notDrawnForDevicePixels(image, picture);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Positions and sizes stay those of the 96-dpi layout; the window as a
    // whole is twice as many device pixels.
    void layoutScalesAsAWhole() {
        uitest::Window w;
        QCOMPARE(w->ClientWidth(), 379);
        QCOMPARE(w.find("Edit1")->geometry(), QRect(328, 64, 33, 21));
        QCOMPARE(w.find("Image6")->geometry(), QRect(24, 312, 13, 16));
        QCOMPARE(w.find("Button1")->geometry(), QRect(336, 317, 35, 25));
        QWidget* window = w->Widget();
        QCOMPARE(window->grab().toImage().size(), window->size() * 2);
    }

    // The title-bar and task-bar icon has a rendering for 2x: a 32-pixel icon
    // is 64 device pixels drawn at that size, not the 32-pixel one enlarged.
    void windowIconDrawnForDevicePixels() {
        uitest::Window w;
        const QIcon icon = w->Widget()->windowIcon();
        const QImage shot = physical(icon.pixmap(QSize(32, 32), kRatio).toImage());
        QCOMPARE(shot.size(), QSize(64, 64));
        QCOMPARE(worstDifference(shot, physical(pictures::iconImage(64))), 0);
        const QImage enlarged = physical(pictures::iconImage(32)).scaled(64, 64);
        QVERIFY(worstDifference(shot, enlarged) > 64);
    }

    // The Info dialog's banner too.
    void infoBannerDrawnForDevicePixels() {
        uitest::Window w;
        QString fault = QStringLiteral("no banner");
        const bool shown = uitest::ExpectModal([&] { QTest::mouseClick(w.find("Button2"), Qt::LeftButton); },
                                               [&](QWidget* dialog) {
                                                   if (auto* banner = dialog->findChild<QWidget*>(QStringLiteral("Image1")))
                                                       fault = notDrawnForDevicePixels(banner, Picture::InfoBanner);
                                               });
        QVERIFY(shown);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

VELORATA_UI_TEST_MAIN(TestHighDpi)
#include "tst_high_dpi.moc"
