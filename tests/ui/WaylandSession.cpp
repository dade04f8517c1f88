// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WaylandSession.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace uitest {

namespace {

// True once something accepts connections on the socket at path.
bool Accepts(const QString& path) {
    const QByteArray p = path.toLocal8Bit();
    sockaddr_un address{};
    // The path must leave room for its terminating zero, which the zeroed address supplies: with
    // the 108 bytes Linux gives sun_path, 107 pass and 108 are refused.
    if (size_t(p.size()) >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, p.constData(), size_t(p.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

}  // namespace

int WaylandSession::ScaleFromEnvironment() { return qgetenv("VELORATA_TEST_SCALE") == "2" ? 2 : 1; }

WaylandSession::WaylandSession(int scale) : scale_(scale), socket_(QStringLiteral("velorata-test")) {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no runtime directory");
        return;
    }
    // libwayland wants the runtime directory private to its user.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Made before fork(), so the child needs no Qt calls to set its environment and arguments.
    const std::string runtime = dir_.path().toStdString();
    const std::string log = dir_.filePath(QStringLiteral("weston.log")).toStdString();
    // The headless back end takes its size in logical pixels.
    const std::vector<std::string> args = {
        "weston", "--backend=headless-backend.so", "--use-pixman", "--socket=" + socket_.toStdString(), "--debug",
        "--no-config", "--idle-time=0", "--width=800",
        "--height=600", "--scale=" + std::to_string(scale), "--log=" + log};
    weston_ = fork();
    if (weston_ == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        // Weston must not hold on to descriptors the test has open; 0 to 2 already lead to
        // /dev/null.
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("DISPLAY");
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit() skips the exit handlers and stdio buffers copied
        // from the test, and the parent's loop then finds the child ended.
        _exit(127);
    }
    if (weston_ < 0) {
        error_ = QStringLiteral("cannot start weston");
        return;
    }
    const QString socketPath = dir_.filePath(socket_);
    bool up = false;
    // 400 tries with 50 ms between them allow about 20 seconds.
    for (int i = 0; i < 400 && !up; ++i) {
        // With WNOHANG this gives 0 while weston runs and its pid once it has ended. That call
        // also reaps it, so the pid is forgotten at once: the system may give the number to
        // another process, which the destructor must not signal.
        if (waitpid(weston_, nullptr, WNOHANG) == weston_) {
            weston_ = -1;
            error_ = QStringLiteral("weston ended; its log is lost with its runtime directory");
            return;
        }
        // A connection is the test, not the socket file, which can exist before anything listens
        // on it.
        up = Accepts(socketPath);
        if (!up) usleep(50 * 1000);
    }
    if (!up) {
        error_ = QStringLiteral("weston did not open its socket");
        return;
    }
    // The environment changes only now, so a session that failed above leaves it as it was. Qt
    // reads these variables when the application object is made, which must therefore come later.
    qputenv("XDG_RUNTIME_DIR", dir_.path().toLocal8Bit());
    qputenv("WAYLAND_DISPLAY", socket_.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "wayland");
    qunsetenv("DISPLAY");
    // A factor from the caller's desktop would multiply the output's own scale, and the windows
    // would no longer have the expected size in device pixels.
    qunsetenv("QT_SCALE_FACTOR");
    // Qt's Wayland input method asks the seat's keyboard for its text input
    // on every key an edit takes, and a compositor without a seat has none:
    // a null dereference (Qt 6.4). Compose is what it falls back to anyway.
    qputenv("QT_IM_MODULE", "compose");
}

WaylandSession::~WaylandSession() {
    // Covers both a failed start and a weston already reaped. The check matters because kill()
    // with -1 signals every process the user may signal.
    if (weston_ <= 0) return;
    kill(weston_, SIGTERM);
    // Waits for the end, so that weston is gone before dir_, destroyed after this body, removes
    // its runtime directory.
    waitpid(weston_, nullptr, 0);
}

QImage WaylandSession::Screenshot() const {
    // weston-screenshooter writes wayland-screenshot-<time>.png into its
    // working directory.
    QTemporaryDir shots;
    QProcess shooter;
    shooter.setWorkingDirectory(shots.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
    shooter.setProcessEnvironment(environment);
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    if (!shooter.waitForFinished(10000) || shooter.exitStatus() != QProcess::NormalExit || shooter.exitCode() != 0)
        return {};
    const QFileInfoList files = QDir(shots.path()).entryInfoList({QStringLiteral("*.png")}, QDir::Files);
    // The directory is new for each call, so a single file can only be this call's picture.
    if (files.size() != 1) return {};
    return QImage(files.first().filePath()).convertToFormat(QImage::Format_RGB32);
}

void WaylandSession::Keep(const QString& name) const {
    const QString folder = qEnvironmentVariable("VELORATA_SHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    Screenshot().save(QDir(folder).filePath(QStringLiteral("%1-scale%2.png").arg(name).arg(scale_)));
}

QPoint FindImage(const QImage& haystack, const QImage& needle) {
    const QImage h = haystack.convertToFormat(QImage::Format_RGB32);
    const QImage n = needle.convertToFormat(QImage::Format_RGB32);
    if (n.isNull() || n.width() > h.width() || n.height() > h.height()) return {-1, -1};
    // Both images are RGB32 by now, four bytes a pixel, so a row can be compared as plain memory
    // whatever formats came in.
    const size_t rowBytes = size_t(n.width()) * 4;
    // Only positions where the needle fits whole are tried: 100 pixels wide in 800, x runs from 0
    // to 700. Of several matches the topmost wins, then the leftmost.
    for (int y = 0; y + n.height() <= h.height(); ++y)
        for (int x = 0; x + n.width() <= h.width(); ++x) {
            bool same = true;
            for (int row = 0; row < n.height() && same; ++row)
                same = std::memcmp(h.constScanLine(y + row) + size_t(x) * 4, n.constScanLine(row), rowBytes) == 0;
            if (same) return {x, y};
        }
    return {-1, -1};
}

}  // namespace uitest
