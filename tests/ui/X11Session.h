// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A private X display for the tests that only X11 can show: Xvfb on a
// display number the server picks itself (so runs side by side never meet),
// with or without the openbox window manager, and real input through xdotool.
// The session sets DISPLAY and the xcb platform for everything started after
// it, the test's own application object included.
#pragma once

#include <QDir>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace uitest {

class X11Session {
public:
    enum class Manager { None, Openbox };

    // The manager named by VELORATA_TEST_WM ("openbox" or "none").
    static Manager ManagerFromEnvironment();

    explicit X11Session(Manager manager);
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    // Empty when the display (and the manager) are up.
    QString error() const { return error_; }
    QString display() const { return display_; }
    Manager manager() const { return manager_; }

    // openbox binds Super+F to full screen and Super+M to maximise here, as a
    // user may have it bind them: the way a manager forces either on a window.
    static constexpr const char* kFullScreenKey = "super+f";
    static constexpr const char* kMaximiseKey = "super+m";

private:
    bool StartServer();
    bool StartManager();

    Manager manager_;
    QTemporaryDir dir_;
    QString display_, error_;
    pid_t server_ = -1, wm_ = -1;
};

// Runs xdotool with args and waits for it, handling the program's events
// meanwhile; false when it failed. Its standard output goes to output.
bool Xdotool(const QStringList& args, QString* output = nullptr, int timeoutMs = 10000);
// A property of an X window as xprop prints it.
QString Xprop(const QString& window, const QString& property);
// The X window id of a top-level widget, as xdotool and xprop take it.
QString WindowId(QWidget* topLevel);
// A window's client area on the screen as the X server has it (xdotool's
// getwindowgeometry); a null rectangle when it cannot be read.
QRect ScreenGeometry(const QString& window);
// A point of a widget on the screen, for xdotool's mousemove.
QStringList ScreenPoint(QWidget* widget, QPoint local = {});
// xdotool's arguments for a click of button (1 left, 3 right, 4 and 5 the
// wheel) on a point of a widget, its centre by default.
QStringList ClickOn(QWidget* widget, int button = 1, QPoint local = {});
// Makes a top-level window the active one, through the window manager when
// there is one; false when it never became active.
bool Activate(QWidget* topLevel);
// Lets the events of input already sent reach the program and be handled.
void Settle(int ms = 150);

// A user's actions, each an xdotool command run once its condition holds and
// the one before has ended. The steps go on inside modal loops (a dialog or
// an error box opened by a step), where a test's own code cannot go on.
class UserScript {
public:
    struct Step {
        QString what;
        std::function<bool()> ready;           // null: at once
        std::function<QStringList()> command;  // xdotool's arguments, made when ready; null: only wait
    };
    explicit UserScript(std::vector<Step> steps) : steps_(std::move(steps)) {}
    // Runs every step. When one waits longer than timeoutMs or its command
    // fails, it returns false with that step in failure(), after closing the
    // modal windows still open so that their loops end.
    bool Run(int timeoutMs = 10000);
    // A condition that holds once ms have passed since it was first asked.
    static std::function<bool()> After(int ms);
    QString failure() const { return failure_; }

private:
    std::vector<Step> steps_;
    QString failure_;
};

}  // namespace uitest

// main() of a window test on its own X display: the session comes up before
// the application object, which then opens that display.
#define VELORATA_X11_TEST_MAIN(TestClass)                                                             \
    int main(int argc, char** argv) {                                                                  \
        uitest::X11Session session(uitest::X11Session::ManagerFromEnvironment());                      \
        if (!session.error().isEmpty()) {                                                              \
            std::fprintf(stderr, "no X session: %s\n", qPrintable(session.error()));                   \
            return 1;                                                                                  \
        }                                                                                              \
        vcl::TApplication application(argc, argv);                                                     \
        uitest::SetUpApplication();                                                                    \
        TestClass test;                                                                                \
        return QTest::qExec(&test, argc, argv);                                                        \
    }
