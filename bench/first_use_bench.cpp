// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The first use of what the window makes only when it is first needed, timed
// in one run of the program as it starts (each is a first only once a run):
//   help_click_ms  a click on the question mark, handled (it gives the help
//                  pointer to thirteen controls and makes Memo5's editor)
//   help_press_ms  the first press in help mode, on Edit1, to its note Memo3
//                  painted (the note's editor is made at that press)
//   info_click_ms  the first click on Button2 to the Info dialog's first frame
//                  flushed (the dialog and its memo's editor are made then)
// Each also as the main thread's CPU time over the same span (*_cpu_ms), which
// other load on the machine disturbs less. Prints them as key=value fields.
// Runs in a fresh temporary working directory so no marker file is touched.
#include "StartWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <utility>

namespace {

// Notes when a widget of a window (by its name), or one widget, has painted.
class PaintWatch : public QObject {
public:
    PaintWatch(const QElapsedTimer& clock, QString window) : clock_(clock), window_(std::move(window)) {}
    QWidget* widget = nullptr;  // watched instead of a window when set
    qint64 paintedAt = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || paintedAt >= 0 || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (widget ? w != widget : w->window()->objectName() != window_ || !w->window()->isVisible()) return false;
        watched->event(event);
        paintedAt = clock_.nsecsElapsed();
        return true;
    }

private:
    const QElapsedTimer& clock_;
    QString window_;
};

double Ms(qint64 ns) { return static_cast<double>(ns) / 1e6; }

qint64 ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir workDir;
    if (!workDir.isValid() || !QDir::setCurrent(workDir.path())) return 2;

    vcl::TApplication application(argc, argv);
    QWidget* window = StartMainWindow(application, "first_use_bench");
    if (!window) return 2;
    window->activateWindow();
    QTest::qWait(200);
    QWidget* mark = window->findChild<QWidget*>(QStringLiteral("Image6"));
    QWidget* length = window->findChild<QWidget*>(QStringLiteral("Edit1"));
    QWidget* info = window->findChild<QWidget*>(QStringLiteral("Button2"));

    QElapsedTimer clock;
    clock.start();

    const qint64 clickStart = clock.nsecsElapsed(), clickCpu = ThreadCpuNs();
    QTest::mouseClick(mark, Qt::LeftButton);
    const qint64 clicked = clock.nsecsElapsed(), clickedCpu = ThreadCpuNs();
    QCoreApplication::processEvents();

    PaintWatch notePainted(clock, {});
    const qint64 pressStart = clock.nsecsElapsed(), pressCpu = ThreadCpuNs();
    QTest::mousePress(length, Qt::LeftButton);
    auto* note = window->findChild<QPlainTextEdit*>(QStringLiteral("Memo3"));
    if (!note || !note->isVisible()) {
        std::fprintf(stderr, "first_use_bench: the press in help mode showed no note Memo3\n");
        return 1;
    }
    notePainted.widget = note->viewport();
    note->viewport()->installEventFilter(&notePainted);
    while (notePainted.paintedAt < 0 && clock.nsecsElapsed() - pressStart < 2'000'000'000)
        QCoreApplication::processEvents();
    const qint64 notePaintedCpu = ThreadCpuNs();
    QTest::mouseRelease(length, Qt::LeftButton);
    if (notePainted.paintedAt < 0) {
        std::fprintf(stderr, "first_use_bench: the note was never painted\n");
        return 1;
    }
    QTest::qWait(100);

    // The dialog runs its own loop inside the click: its first frame is
    // flushed when that loop first goes idle after the first paint.
    PaintWatch dialogPainted(clock, QStringLiteral("Form2"));
    qApp->installEventFilter(&dialogPainted);
    qint64 frameDone = -1, frameDoneCpu = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialogPainted.paintedAt < 0 || !dialog) return;
        QTimer::singleShot(0, dialog, [&, dialog] {
            if (frameDone < 0) frameDone = clock.nsecsElapsed(), frameDoneCpu = ThreadCpuNs();
            static_cast<QDialog*>(dialog)->done(0);
        });
        poll.stop();
    });
    poll.start(0);
    const qint64 infoStart = clock.nsecsElapsed(), infoCpu = ThreadCpuNs();
    QTest::mouseClick(info, Qt::LeftButton);
    qApp->removeEventFilter(&dialogPainted);
    if (frameDone < 0) {
        std::fprintf(stderr, "first_use_bench: the Info dialog was never painted\n");
        return 1;
    }

    std::printf("platform=%s help_click_ms=%.3f help_press_ms=%.3f info_click_ms=%.3f help_click_cpu_ms=%.3f "
                "help_press_cpu_ms=%.3f info_click_cpu_ms=%.3f\n",
                qPrintable(QGuiApplication::platformName()), Ms(clicked - clickStart),
                Ms(notePainted.paintedAt - pressStart), Ms(frameDone - infoStart), Ms(clickedCpu - clickCpu),
                Ms(notePaintedCpu - pressCpu), Ms(frameDoneCpu - infoCpu));
    return 0;
}
