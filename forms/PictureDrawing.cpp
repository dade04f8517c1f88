// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// All coordinates below are logical 96-dpi pixels; the painter is scaled by
// the device pixel ratio before drawing, so every shape is a vector at the
// target resolution. Coordinates ending in .5 put a 1 px stroke on a whole
// pixel at 1x.
#include "PictureDrawing.h"

#include <vcl/Forms.h>
#include <velorata/version.h>

#include <QConicalGradient>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace pictures {

namespace {

// The window ground (a light grey menu colour); the control pictures sit on it.
const QColor kGround(212, 208, 200);
const QColor kOutline(64, 64, 72);

QFont sansFont(qreal pixelSize, bool bold)
{
    QFont f;
    f.setFamily(vcl::TApplication::InstalledFamily(
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    return f;
}

QFont monoFont(qreal pixelSize)
{
    QFont f;
    f.setFamily(vcl::TApplication::InstalledFamily(
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")}));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(true);
    return f;
}

// Text as a path, so gradients fill the glyphs and the scale applies exactly.
QPainterPath textPath(const QFont &font, const QString &text)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

// A CD seen face-on: silver with rainbow sheen, a clear hub and the hole
// showing the ground behind it.
void drawDisc(QPainter &p, QPointF c, qreal r)
{
    p.save();
    p.setPen(QPen(QColor(90, 90, 100), 1.0));
    QConicalGradient sheen(c, 30);
    sheen.setColorAt(0.00, QColor(250, 250, 255));
    sheen.setColorAt(0.08, QColor(200, 225, 245));
    sheen.setColorAt(0.18, QColor(180, 185, 200));
    sheen.setColorAt(0.30, QColor(235, 205, 235));
    sheen.setColorAt(0.42, QColor(205, 235, 205));
    sheen.setColorAt(0.50, QColor(250, 250, 255));
    sheen.setColorAt(0.58, QColor(245, 230, 190));
    sheen.setColorAt(0.68, QColor(175, 180, 198));
    sheen.setColorAt(0.80, QColor(200, 220, 245));
    sheen.setColorAt(0.92, QColor(235, 210, 230));
    sheen.setColorAt(1.00, QColor(250, 250, 255));
    p.setBrush(sheen);
    p.drawEllipse(c, r, r);

    p.setPen(QPen(QColor(150, 150, 160), 0.8));
    p.setBrush(QColor(232, 234, 238));
    p.drawEllipse(c, r * 0.36, r * 0.36);
    p.setPen(QPen(QColor(110, 110, 120), 0.8));
    p.setBrush(kGround);
    p.drawEllipse(c, r * 0.15, r * 0.15);

    // Soft highlight on the upper left.
    QRadialGradient glow(c + QPointF(-r * 0.45, -r * 0.45), r * 0.6);
    glow.setColorAt(0.0, QColor(255, 255, 255, 170));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    QPainterPath ring;
    ring.addEllipse(c, r - 0.5, r - 0.5);
    QPainterPath hub;
    hub.addEllipse(c, r * 0.36, r * 0.36);
    p.drawPath(ring.subtracted(hub));
    p.restore();
}

// A drive seen from slightly above: top face, front face with a tray slot.
// Returns the front face so the caller can put marks on it.
QRectF drawDrive(QPainter &p, const QRectF &front)
{
    p.save();
    const qreal depth = 3;
    QPolygonF top;
    top << QPointF(front.left(), front.top()) << QPointF(front.left() + depth, front.top() - depth)
        << QPointF(front.right() + depth, front.top() - depth) << QPointF(front.right(), front.top());
    QPolygonF side;
    side << QPointF(front.right(), front.top()) << QPointF(front.right() + depth, front.top() - depth)
         << QPointF(front.right() + depth, front.bottom() - depth) << QPointF(front.right(), front.bottom());

    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(QColor(236, 236, 232));
    p.drawPolygon(top);
    p.setBrush(QColor(150, 150, 148));
    p.drawPolygon(side);

    QLinearGradient face(front.topLeft(), front.bottomLeft());
    face.setColorAt(0.0, QColor(226, 226, 222));
    face.setColorAt(1.0, QColor(178, 178, 172));
    p.setBrush(face);
    p.drawRect(front);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 46));
    p.drawRect(QRectF(front.left() + 3, front.top() + 2, front.width() - 6, 1.5));
    p.restore();
    return front;
}

void drawTitleBanner(QPainter &p, QSizeF size)
{
    const qreal w = size.width();
    const qreal h = 33;  // the 34th row is cut off where the banner is shown

    // Deep blue band fading into the ground towards the right.
    QLinearGradient band(0, 0, w, 0);
    band.setColorAt(0.0, QColor(16, 40, 110));
    band.setColorAt(0.45, QColor(52, 92, 170));
    band.setColorAt(1.0, QColor(196, 204, 216));
    p.fillRect(QRectF(0, 0, w, size.height()), kGround);
    p.fillRect(QRectF(0, 0, w, h), band);

    QLinearGradient gloss(0, 0, 0, h);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 90));
    gloss.setColorAt(0.5, QColor(255, 255, 255, 20));
    gloss.setColorAt(0.51, QColor(255, 255, 255, 0));
    gloss.setColorAt(1.0, QColor(0, 0, 0, 30));
    p.fillRect(QRectF(0, 0, w, h), gloss);

    p.setPen(QPen(QColor(255, 255, 255, 120), 1.0));
    p.drawLine(QPointF(0, 0.5), QPointF(w, 0.5));
    p.setPen(QPen(QColor(10, 20, 60, 160), 1.0));
    p.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));

    // A disc peeking in at the left.
    drawDisc(p, QPointF(17, 16.5), 13);

    // Product name: bold italic, warm gradient, dark shadow.
    QFont nameFont = sansFont(25, true);
    nameFont.setItalic(true);
    const QPainterPath name = textPath(nameFont, QStringLiteral("Velorata"));
    const QPointF at(38, 25);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 30, 150));
    p.drawPath(name.translated(at + QPointF(1.5, 1.5)));
    QLinearGradient fill(0, at.y() - 18, 0, at.y());
    fill.setColorAt(0.0, QColor(255, 250, 210));
    fill.setColorAt(0.55, QColor(255, 205, 70));
    fill.setColorAt(1.0, QColor(235, 140, 20));
    p.setBrush(fill);
    p.setPen(QPen(QColor(90, 40, 0), 0.6));
    p.drawPath(name.translated(at));

    const qreal nameRight = at.x() + name.boundingRect().right();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 236, 255));
    p.drawPath(textPath(sansFont(11, true), QLatin1StringView(velorata::kVersionLabel)).translated(nameRight + 6, 25));

    // Tagline on the pale end of the band.
    p.setBrush(QColor(24, 40, 90));
    const QPainterPath tag = textPath(sansFont(11, false), QStringLiteral("bit rate for CD-R video"));
    p.drawPath(tag.translated(w - 8 - tag.boundingRect().right(), 21));
}

void drawStopwatch(QPainter &p, QSizeF size)
{
    p.fillRect(QRectF(QPointF(0, 0), size), kGround);
    const QPointF c(12, 15.5);
    const qreal r = 10.5;

    // Crown: stem and push button on top, a small side button at 45 degrees.
    p.setPen(QPen(kOutline, 0.8));
    QLinearGradient metal(0, 0, 24, 0);
    metal.setColorAt(0.0, QColor(150, 150, 155));
    metal.setColorAt(0.5, QColor(245, 245, 248));
    metal.setColorAt(1.0, QColor(130, 130, 136));
    p.setBrush(metal);
    p.drawRect(QRectF(10.5, 2.5, 3, 3));
    p.drawRoundedRect(QRectF(8.5, 0.5, 7, 2.5), 1, 1);
    p.save();
    p.translate(c);
    p.rotate(45);
    p.drawRect(QRectF(-1.2, -r - 2.5, 2.4, 3));
    p.restore();

    QLinearGradient rim(c.x() - r, c.y() - r, c.x() + r, c.y() + r);
    rim.setColorAt(0.0, QColor(245, 245, 250));
    rim.setColorAt(0.5, QColor(150, 152, 160));
    rim.setColorAt(1.0, QColor(90, 92, 100));
    p.setPen(QPen(kOutline, 0.8));
    p.setBrush(rim);
    p.drawEllipse(c, r, r);

    const qreal fr = r - 2;
    QRadialGradient face(c + QPointF(-2, -3), fr * 1.4);
    face.setColorAt(0.0, Qt::white);
    face.setColorAt(1.0, QColor(214, 220, 230));
    p.setPen(QPen(QColor(120, 120, 130), 0.6));
    p.setBrush(face);
    p.drawEllipse(c, fr, fr);

    // Ticks: heavier at the quarters.
    p.save();
    p.translate(c);
    for (int i = 0; i < 12; ++i) {
        const bool quarter = i % 3 == 0;
        p.setPen(QPen(QColor(30, 30, 40), quarter ? 1.2 : 0.6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(0, -fr + 0.6), QPointF(0, -fr + (quarter ? 2.6 : 1.8)));
        p.rotate(30);
    }
    p.restore();

    // Hands: a long red seconds hand and a short dark one.
    p.save();
    p.translate(c);
    p.setPen(QPen(QColor(30, 30, 40), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.rotate(-60);
    p.drawLine(QPointF(0, 0), QPointF(0, -fr * 0.55));
    p.rotate(60 + 60);
    p.setPen(QPen(QColor(200, 20, 20), 0.9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 1.8), QPointF(0, -fr + 1.2));
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 20, 20));
    p.drawEllipse(c, 1.2, 1.2);
}

void drawHelpMark(QPainter &p, QSizeF size)
{
    p.fillRect(QRectF(QPointF(0, 0), size), kGround);
    // A hook and a dot, stroked rather than taken from a font so the shape
    // holds at 13 x 16.
    QPainterPath hook;
    hook.moveTo(3.0, 5.2);
    hook.cubicTo(3.0, 2.4, 4.8, 1.6, 6.5, 1.6);
    hook.cubicTo(8.4, 1.6, 10.0, 2.8, 10.0, 4.8);
    hook.cubicTo(10.0, 6.6, 8.8, 7.3, 7.6, 8.1);
    hook.cubicTo(6.8, 8.7, 6.5, 9.3, 6.5, 10.6);

    const QPointF dot(6.5, 13.6);
    // Light shadow to lift it off the ground.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255), 2.4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(hook.translated(0.7, 0.7));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(dot + QPointF(0.7, 0.7), 1.4, 1.4);

    const QColor ink(0, 40, 160);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 2.4, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(dot, 1.4, 1.4);
}

void drawDiscOverDrive(QPainter &p, QSizeF size, bool marked)
{
    p.fillRect(QRectF(QPointF(0, 0), size), kGround);
    // Only the top-left 33 x 33 is shown, so everything stays inside it.
    drawDisc(p, QPointF(15.5, 11.5), 11);
    const QRectF front = drawDrive(p, QRectF(1.5, 20.5, 27, 11));
    if (marked) {
        p.setPen(Qt::NoPen);
        const QFont f = sansFont(7, true);
        const QPainterPath m74 = textPath(f, QStringLiteral("74"));
        const QPainterPath m80 = textPath(f, QStringLiteral("80"));
        const qreal base = front.bottom() - 1.5;
        p.setBrush(QColor(0, 50, 160));
        p.drawPath(m74.translated(front.left() + 2, base));
        p.setBrush(QColor(170, 20, 20));
        p.drawPath(m80.translated(front.right() - 2 - m80.boundingRect().right(), base));
    } else {
        // Activity light and eject button where the marks would go.
        p.setPen(QPen(QColor(20, 80, 20), 0.6));
        p.setBrush(QColor(60, 220, 60));
        p.drawEllipse(QPointF(front.left() + 4, front.bottom() - 3.2), 1.3, 1.3);
        p.setPen(QPen(kOutline, 0.6));
        p.setBrush(QColor(200, 200, 196));
        p.drawRoundedRect(QRectF(front.right() - 9, front.bottom() - 4.8, 6.5, 3.2), 0.8, 0.8);
    }
}

void drawLoudspeaker(QPainter &p, QSizeF size)
{
    p.fillRect(QRectF(QPointF(0, 0), size), kGround);
    const qreal cy = 16.5;

    QLinearGradient body(0, cy - 11, 0, cy + 11);
    body.setColorAt(0.0, QColor(120, 124, 136));
    body.setColorAt(0.5, QColor(60, 62, 72));
    body.setColorAt(1.0, QColor(25, 25, 30));
    p.setPen(QPen(QColor(20, 20, 24), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(body);
    p.drawRect(QRectF(2.5, cy - 4.5, 6, 9));
    QPolygonF cone;
    cone << QPointF(8.5, cy - 4.5) << QPointF(16.5, cy - 11.5) << QPointF(16.5, cy + 11.5)
         << QPointF(8.5, cy + 4.5);
    p.drawPolygon(cone);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    QPolygonF sheen;
    sheen << QPointF(9.5, cy - 4) << QPointF(15.5, cy - 9.5) << QPointF(15.5, cy - 5)
          << QPointF(9.5, cy - 1.5);
    p.drawPolygon(sheen);

    p.setBrush(Qt::NoBrush);
    const QPointF src(15.0, cy);
    const qreal radii[] = {5.0, 9.5, 14.0};
    for (qreal r : radii) {
        p.setPen(QPen(QColor(0, 60, 170), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(src.x() - r, src.y() - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
    }
}

void drawInfoBanner(QPainter &p, QSizeF size)
{
    const QRectF all(QPointF(0, 0), size);
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0.0, QColor(255, 255, 250));
    ground.setColorAt(1.0, QColor(236, 234, 222));
    p.fillRect(all, ground);
    p.setPen(QPen(QColor(160, 156, 146), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));

    const QPainterPath name = textPath(monoFont(26), QStringLiteral("Velorata"));
    const QRectF b = name.boundingRect();
    const QPointF at((size.width() - b.width()) / 2 - b.left(),
                     (size.height() - b.height()) / 2 - b.top());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawPath(name.translated(at + QPointF(1.2, 1.2)));
    p.setBrush(QColor(30, 34, 60));
    p.drawPath(name.translated(at));
}

void draw(QPainter &p, Picture pic, QSizeF size)
{
    switch (pic) {
    case Picture::TitleBanner: drawTitleBanner(p, size); break;
    case Picture::Stopwatch: drawStopwatch(p, size); break;
    case Picture::HelpMark: drawHelpMark(p, size); break;
    case Picture::DiscDrive7480: drawDiscOverDrive(p, size, true); break;
    case Picture::Loudspeaker: drawLoudspeaker(p, size); break;
    case Picture::DiscDrive: drawDiscOverDrive(p, size, false); break;
    case Picture::InfoBanner: drawInfoBanner(p, size); break;
    }
}

QPainter::RenderHints smooth()
{
    return QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
}

}  // namespace

QImage drawing::Render(Picture pic, qreal ratio)
{
    const QSize logical = logicalSize(pic);
    const QSize physical(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
    QImage img(physical, QImage::Format_ARGB32_Premultiplied);
    img.fill(kGround);
    {
        QPainter p(&img);
        p.setRenderHints(smooth());
        p.scale(ratio, ratio);
        draw(p, pic, QSizeF(logical));
    }
    // Every control picture is opaque; drop the alpha channel.
    img = img.convertToFormat(QImage::Format_RGB32);
    img.setDevicePixelRatio(ratio);
    return img;
}

QSize logicalSize(Picture p)
{
    switch (p) {
    case Picture::TitleBanner: return {377, 34};
    case Picture::Stopwatch: return {24, 27};
    case Picture::HelpMark: return {13, 16};
    case Picture::DiscDrive7480: return {35, 36};
    case Picture::Loudspeaker: return {40, 36};
    case Picture::DiscDrive: return {35, 36};
    case Picture::InfoBanner: return {258, 33};
    }
    return {};
}

QImage drawing::Icon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(smooth());
    if (size > 64) {
        // Launchers show the large renderings whole, so they keep a margin of
        // a sixteenth of the size on every side: the drawing, which reaches
        // past its 32-unit box (the film strip from -5.5 to 37.5 across and
        // down to 35.4), is scaled into what the margin leaves and centred.
        // The title and task bars' sizes fill their box as before.
        const QRectF drawn(-5.5, -0.4, 43.0, 35.8);
        const qreal scale = size * (14.0 / 16.0) / drawn.width();
        p.translate(size / 2.0, size / 2.0);
        p.scale(scale, scale);
        p.translate(-drawn.center());
    } else {
        p.scale(size / 32.0, size / 32.0);
    }

    // A disc with a strip of film across its lower part. Below 24 px the
    // sprocket holes would only blur, so the strip keeps just its frames.
    drawDisc(p, QPointF(16, 13.5), 13.2);
    // A rim of at least about one physical pixel keeps the disc's outline
    // against light panels at the small sizes.
    p.setPen(QPen(QColor(70, 70, 82), qMax(1.2, 40.0 / size)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 13.5), 13.2, 13.2);

    p.translate(16, 24.5);
    p.rotate(-14);
    const QRectF strip(-20, -5.5, 40, 11);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
    p.setBrush(QColor(34, 32, 38));
    p.drawRect(strip);
    const bool holes = size >= 24;
    const qreal frameH = holes ? 6.0 : 7.4;
    p.setPen(Qt::NoPen);
    for (int i = -2; i <= 1; ++i) {
        const QRectF frame(i * 9.0 + 1.0, -frameH / 2, 7.0, frameH);
        QLinearGradient sky(frame.topLeft(), frame.bottomLeft());
        sky.setColorAt(0.0, QColor(90, 170, 255));
        sky.setColorAt(0.6, QColor(255, 200, 90));
        sky.setColorAt(1.0, QColor(200, 90, 40));
        p.setBrush(sky);
        p.drawRect(frame);
    }
    if (holes) {
        p.setBrush(QColor(235, 235, 230));
        for (qreal x = -19.0; x < 20.0; x += 3.0) {
            p.drawRect(QRectF(x, -4.7, 1.5, 1.2));
            p.drawRect(QRectF(x, 3.5, 1.5, 1.2));
        }
    }
    p.end();
    return img;
}

}  // namespace pictures
