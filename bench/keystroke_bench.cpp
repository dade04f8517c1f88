// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Keystroke to result: the program's main window, started as the program
// starts it, gets key presses in the length field Edit1 and the time is taken
// until the new bit rate is painted in Label5.
//
//   keystroke_bench [count]      (default 400 keystrokes)
//
// The keys alternate Backspace and "0", so Edit1 goes 90 -> 9 -> 90 and every
// keystroke changes the result (666 <-> 9540); each one is checked. Per
// keystroke, from just before the key press is sent:
//   handler_ms  key press and release handled (Edit1Change has run)
//   paint_ms    Label5 has finished painting the new text
//   frame_ms    the event loop is idle again: the window's backing store has
//               been flushed to the window system
// Prints the median, 95th percentile and maximum of each as key=value fields.
// Runs in a fresh temporary working directory so no marker file is touched.
#include "StartWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Lets the label paint, then notes when it has finished.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(const QElapsedTimer& clock) : clock_(clock) {}
    qint64 paintedAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || inside_) return false;
        inside_ = true;
        watched->event(event);  // QObject::event is public; this is QLabel::event
        inside_ = false;
        paintedAt = clock_.nsecsElapsed();
        return true;
    }

private:
    const QElapsedTimer& clock_;
    bool inside_ = false;
};

struct Stats {
    double median, p95, max;
};

Stats statsOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)]; };
    return {at(0.5), at(0.95), v.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(2, std::atoi(argv[1])) : 400;
    QTemporaryDir workDir;
    if (!workDir.isValid() || !QDir::setCurrent(workDir.path())) return 2;

    vcl::TApplication application(argc, argv);
    QWidget* window = StartMainWindow(application, "keystroke_bench");
    if (!window) return 2;
    auto* edit = window->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    auto* label = window->findChild<QLabel*>(QStringLiteral("Label5"));
    if (!edit || !label || edit->text() != QLatin1String("90") || label->text() != QLatin1String("666")) {
        std::fprintf(stderr, "keystroke_bench: the window does not start with 90 minutes and 666 kbit/s\n");
        return 2;
    }
    window->activateWindow();
    edit->setFocus();
    edit->end(false);
    QTest::qWait(200);

    QElapsedTimer clock;
    clock.start();
    PaintWatch watch(clock);
    label->installEventFilter(&watch);

    const int warmUp = 20;
    std::vector<double> handler, paint, frame;
    for (int i = 0; i < warmUp + count; ++i) {
        const bool erase = i % 2 == 0;
        const char* expected = erase ? "9540" : "666";
        watch.paintedAt = -1;
        const qint64 start = clock.nsecsElapsed();
        if (erase) QTest::keyClick(edit, Qt::Key_Backspace);
        else QTest::keyClick(edit, Qt::Key_0);
        const qint64 handled = clock.nsecsElapsed();
        while (watch.paintedAt < 0 && clock.nsecsElapsed() - start < 2'000'000'000)
            QCoreApplication::processEvents();
        // Whatever the paint left pending (the flush) runs before the loop idles.
        QCoreApplication::processEvents();
        const qint64 idle = clock.nsecsElapsed();
        if (watch.paintedAt < 0 || label->text() != QLatin1String(expected)) {
            std::fprintf(stderr, "keystroke_bench: keystroke %d: Label5 shows \"%s\", expected \"%s\"%s\n", i,
                         qPrintable(label->text()), expected, watch.paintedAt < 0 ? ", and was not repainted" : "");
            return 1;
        }
        if (i < warmUp) continue;
        handler.push_back(static_cast<double>(handled - start) / 1e6);
        paint.push_back(static_cast<double>(watch.paintedAt - start) / 1e6);
        frame.push_back(static_cast<double>(idle - start) / 1e6);
    }

    const Stats h = statsOf(handler), p = statsOf(paint), f = statsOf(frame);
    std::printf("keystrokes=%d platform=%s handler_ms=%.4f handler_p95_ms=%.4f handler_max_ms=%.4f "
                "paint_ms=%.4f paint_p95_ms=%.4f paint_max_ms=%.4f frame_ms=%.4f frame_p95_ms=%.4f "
                "frame_max_ms=%.4f\n",
                count, qPrintable(QGuiApplication::platformName()), h.median, h.p95, h.max, p.median, p.p95, p.max,
                f.median, f.p95, f.max);
    return 0;
}
