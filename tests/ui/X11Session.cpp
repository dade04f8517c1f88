// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "X11Session.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace uitest {

namespace {

// Starts a program with its output thrown away; keepFd stays open in it.
pid_t Spawn(const std::vector<std::string>& args, int keepFd = -1) {
    const pid_t pid = fork();
    // The parent leaves here with the child's pid, or with -1 when fork() failed; only the child
    // goes on.
    if (pid != 0) return pid;
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // keepFd keeps its number, which the program has been told in its arguments.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // When the program cannot be run, ending the child also closes its end of the pipe, which is
    // how StartServer notices.
    _exit(127);
}

void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // Forgetting the pid makes a second Stop() do nothing.
    pid = -1;
}

// openbox's own configuration with two key bindings more.
QByteArray OpenboxConfig() {
    const QByteArray bindings = QByteArray("<keybind key=\"W-f\"><action name=\"ToggleFullscreen\"/></keybind>"
                                           "<keybind key=\"W-m\"><action name=\"ToggleMaximize\"/></keybind>");
    QFile system(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    QByteArray config = system.open(QIODevice::ReadOnly) ? system.readAll() : QByteArray();
    // Putting the bindings just before the closing tag keeps the system's own. Without that file,
    // or without the tag in it, the small configuration below holds these two alone.
    if (config.contains("</keyboard>")) return config.replace("</keyboard>", bindings + "</keyboard>");
    return "<?xml version=\"1.0\"?><openbox_config xmlns=\"http://openbox.org/3.4/rc\"><keyboard>" + bindings +
           "</keyboard></openbox_config>";
}

}  // namespace

X11Session::Manager X11Session::ManagerFromEnvironment() {
    return qgetenv("VELORATA_TEST_WM") == "openbox" ? Manager::Openbox : Manager::None;
}

X11Session::X11Session(Manager manager) : manager_(manager) {
    // The server comes first because its display number goes into DISPLAY; openbox comes last
    // because it inherits that variable.
    if (!StartServer()) return;
    qputenv("DISPLAY", display_.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    if (manager_ == Manager::Openbox) StartManager();
}

X11Session::~X11Session() {
    // The manager is a client of the server, so it ends while its display still exists.
    Stop(wm_);
    Stop(server_);
}

bool X11Session::StartServer() {
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = QStringLiteral("no pipe");
        return false;
    }
    // Xvfb picks a free display number and writes it to the descriptor.
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-dpi", "96",
                     "-nolisten", "tcp"},
                    fds[1]);
    // With the test's own copy of the writing end open, a server that died would never show as end
    // of file, and the read below would wait out its 20 seconds.
    close(fds[1]);
    // Collected byte by byte up to the newline: "7\n" gives "7" and the display ":7". A timeout or
    // end of file before the first digit leaves it empty, which counts as a failed start.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        error_ = QStringLiteral("Xvfb did not start");
        return false;
    }
    display_ = QStringLiteral(":") + QString::fromStdString(number);
    return true;
}

bool X11Session::StartManager() {
    const QString config = dir_.filePath(QStringLiteral("rc.xml"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(OpenboxConfig()) < 0) {
        error_ = QStringLiteral("cannot write the openbox configuration");
        return false;
    }
    // Closing writes out what QFile still buffers, before openbox reads the file.
    file.close();
    // openbox runs its start-up command once it manages the screen; a window
    // mapped before then would be managed without the focus.
    const QString ready = dir_.filePath(QStringLiteral("ready"));
    wm_ = Spawn({"openbox", "--config-file", config.toStdString(), "--startup",
                 "touch " + ready.toStdString()});
    // About 20 seconds in all, at 50 ms a try.
    for (int i = 0; i < 400; ++i) {
        if (QFile::exists(ready)) return true;
        usleep(50 * 1000);
    }
    error_ = QStringLiteral("openbox did not start");
    return false;
}

bool Xdotool(const QStringList& args, QString* output, int timeoutMs) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), args);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        process.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        process.waitForFinished();
        return false;
    }
    if (output) *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString Xprop(const QString& window, const QString& property) {
    QProcess process;
    process.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, property});
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000)) return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QString WindowId(QWidget* topLevel) { return QString::number(topLevel->winId()); }

QRect ScreenGeometry(const QString& window) {
    QString shell;
    if (!Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, &shell)) return {};
    auto value = [&](const char* key) {
        // Reads one KEY=number line of the output, so "WIDTH=400" gives 400. The minus sign allows
        // for a window partly off the left or top edge; a key that is absent gives 0.
        return QRegularExpression(QStringLiteral("%1=(-?\\d+)").arg(QLatin1String(key))).match(shell).captured(1).toInt();
    };
    return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

QStringList ScreenPoint(QWidget* widget, QPoint local) {
    // A null point is (0, 0), so that corner also means the centre: for a widget of 100 by 20 it
    // gives (49, 9).
    const QPoint p = widget->mapToGlobal(local.isNull() ? widget->rect().center() : local);
    return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())};
}

QStringList ClickOn(QWidget* widget, int button, QPoint local) {
    // One xdotool call takes both commands in a row, for example "mousemove 49 9 click 1".
    return ScreenPoint(widget, local) << QStringLiteral("click") << QString::number(button);
}

bool Activate(QWidget* topLevel) {
    topLevel->activateWindow();
    return QTest::qWaitForWindowActive(topLevel);
}

void Settle(int ms) {
    // A round trip to the server: every event it sent before the reply has
    // reached the connection by then.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* c = x11->connection();
        // Only the wait for the reply matters, not its content. xcb allocates replies with malloc,
        // hence free(), which also accepts the null of a failed request.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    // Turns the event loop, so that what the round trip brought in is handled by the widgets.
    QTest::qWait(ms);
}

bool UserScript::Run(int timeoutMs) {
    // The index of the current step. It moves on only when the step's command has succeeded, or
    // when a step without a command is ready, so on failure it still names the step to report.
    size_t next = 0;
    std::unique_ptr<QProcess> running;
    QElapsedTimer waiting;
    QTimer tick, unwind;
    tick.setInterval(10);
    unwind.setInterval(10);
    // After a failure, the modal windows still open are closed from inside
    // their own loops, which then end.
    QObject::connect(&unwind, &QTimer::timeout, [&] {
        // Closes one window per tick, the active one first. Two nested boxes take two ticks, and a
        // later tick that finds none stops the timer.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) unwind.stop();
        else if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(0);
        else modal->close();
    });
    // Does not end Run() by itself: the wait at the end goes on until unwind has stopped too.
    auto fail = [&](const QString& why) {
        failure_ = why;
        tick.stop();
        unwind.start();
    };
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (running) {
            if (running->state() != QProcess::NotRunning) return;
            const bool failed = running->exitStatus() != QProcess::NormalExit || running->exitCode() != 0;
            running.reset();
            if (failed) return fail(steps_[next].what + QStringLiteral(" (xdotool failed)"));
            ++next;
            // Each step's time limit counts from the end of the step before, not from the start of
            // the script.
            waiting.restart();
        }
        if (next >= steps_.size()) return tick.stop();
        const Step& step = steps_[next];
        // Asked again on every tick until it holds, so a condition has to bear repeated calls. The
        // time limit is looked at only after a refusal, so a step that is ready late still runs.
        if (step.ready && !step.ready()) {
            if (waiting.elapsed() > timeoutMs) fail(step.what);
            return;
        }
        if (!step.command) {
            ++next;
            waiting.restart();
            return;
        }
        // Started without waiting. The handler returns, the input reaches the program, and the
        // ticks go on even inside a modal loop that the input opens.
        running = std::make_unique<QProcess>();
        running->start(QStringLiteral("xdotool"), step.command());
    });
    waiting.start();
    tick.start();
    // The steps time out one by one; this bound only keeps a stuck run finite.
    const bool ended = QTest::qWaitFor([&] { return !tick.isActive() && !unwind.isActive(); },
                                       timeoutMs * int(steps_.size() + 1));
    // With three steps and 10000 ms each, the bound is 40000 ms. Reaching it replaces the message
    // of a step that failed earlier.
    if (!ended) failure_ = QStringLiteral("the script did not end");
    return failure_.isEmpty();
}

std::function<bool()> UserScript::After(int ms) {
    // Shared, because copying a std::function copies its captures: the copies of a step all read
    // one clock. It stays invalid until the first call, so the time spent on earlier steps does
    // not count.
    auto clock = std::make_shared<QElapsedTimer>();
    return [clock, ms] {
        if (!clock->isValid()) clock->start();
        return clock->elapsed() >= ms;
    };
}

}  // namespace uitest
