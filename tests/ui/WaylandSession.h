// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A private Wayland compositor for the window tests on Wayland: weston with
// its headless back end and desktop shell, on its own socket in its own
// XDG_RUNTIME_DIR, its output at scale 1 or 2. The session sets
// XDG_RUNTIME_DIR, WAYLAND_DISPLAY and the wayland platform for everything
// started after it, the test's own application object included.
//
// The headless back end has no seat: no client can send it input, so the
// tests drive the window with Qt's test events, delivered to the windows the
// compositor shows.
#pragma once

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

#include <cstdio>

namespace uitest {

class WaylandSession {
public:
    // The output: 800x600 logical pixels at scale (1 or 2) device pixels
    // each.
    explicit WaylandSession(int scale);
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // Empty when the compositor is up and its shell takes windows.
    QString error() const { return error_; }
    int scale() const { return scale_; }
    QString socket() const { return socket_; }
    QString runtimeDir() const { return dir_.path(); }

    // The whole output as the compositor shows it, in device pixels, through
    // weston-screenshooter (the debug protocol); null when none was taken.
    QImage Screenshot() const;

    // Where VELORATA_SHOTS names a folder, saves a screenshot there as
    // <name>-scale<N>.png, for a person to look at.
    void Keep(const QString& name) const;

    // The scale VELORATA_TEST_SCALE names (1 unless it says 2).
    static int ScaleFromEnvironment();

private:
    QTemporaryDir dir_;
    int scale_;
    QString socket_, error_;
    pid_t weston_ = -1;
};

// Where needle lies in haystack pixel for pixel; (-1, -1) when nowhere.
QPoint FindImage(const QImage& haystack, const QImage& needle);

}  // namespace uitest

// main() of a window test on its own compositor: the session comes up before
// the application object, which then connects to it.
#define VELORATA_WAYLAND_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char** argv) {                                                                  \
        uitest::WaylandSession session(uitest::WaylandSession::ScaleFromEnvironment());                \
        if (!session.error().isEmpty()) {                                                              \
            std::fprintf(stderr, "no Wayland session: %s\n", qPrintable(session.error()));             \
            return 1;                                                                                  \
        }                                                                                              \
        vcl::TApplication application(argc, argv);                                                     \
        uitest::SetUpApplication();                                                                    \
        TestClass test(session);                                                                       \
        return QTest::qExec(&test, argc, argv);                                                        \
    }
