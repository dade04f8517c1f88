// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UiFixture.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QTimer>

#include <utility>

namespace uitest {

namespace {

// Keeps modal boxes from blocking the window tests, and gives each test its own main window to
// drive. A repeating timer looks for an active modal window, notes its text in a shared list and
// closes it, unless ExpectModal or a live ModalsLeftToTest makes it stand aside. Both pollers are
// timers, so they also fire inside the nested loop of a dialog's exec(). The watchdog belongs to
// qApp, so the application object must exist before SetUpApplication runs.
QStringList unexpected;
bool expecting = false;
int leftToTest = 0;  // live ModalsLeftToTest instances

QString Describe(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) return box->windowTitle() + ": " + box->text();
    return modal->objectName() + ": " + modal->windowTitle();
}

void CloseModal(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        const auto buttons = box->buttons();
        if (!buttons.isEmpty()) {
            QTest::mouseClick(buttons.first(), Qt::LeftButton);
            return;
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
}

// Polls for modal windows nobody asked for.
void StartWatchdog() {
    auto* timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (expecting || leftToTest > 0) return;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            unexpected << Describe(modal);
            CloseModal(modal);
        }
    });
    timer->start();
}

}  // namespace

void SetUpApplication() {
    vcl::Application->Initialize();
    vcl::Application->SetTitle("Velorata  v1.1");
    StartWatchdog();
}

ModalsLeftToTest::ModalsLeftToTest() { ++leftToTest; }
// A count, not a flag, lets instances overlap: with two alive, ending one leaves 1 and the
// watchdog still stands aside.
ModalsLeftToTest::~ModalsLeftToTest() { --leftToTest; }

QStringList TakeUnexpectedModals() { return std::exchange(unexpected, {}); }

bool ExpectModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& inspect, int timeoutMs) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (clock.elapsed() > timeoutMs) poll.stop();
            return;
        }
        // Stopped before inspect(), which may turn the event loop itself; another tick would then
        // handle the same box twice.
        poll.stop();
        seen = true;
        inspect(modal);
        CloseModal(modal);
    });
    expecting = true;
    poll.start();
    trigger();
    // A modal opened without a nested loop (show() rather than exec()) is
    // still caught here.
    while (poll.isActive()) QTest::qWait(10);
    expecting = false;
    return seen;
}

Window::Window(const std::function<void(const QDir&)>& prepare) : previousDir_(QDir::currentPath()) {
    QDir::setCurrent(tmp_.path());
    if (prepare) prepare(QDir(tmp_.path()));
    form_ = std::make_unique<velorata::TForm1>(vcl::Application);
    velorata::Form1 = form_.get();
    form_->Show();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(form_->Widget());
}

Window::~Window() {
    velorata::Form1 = nullptr;
    form_.reset();
    // Leaves the temporary directory before tmp_, destroyed after this body, removes it.
    QDir::setCurrent(previousDir_);
}

}  // namespace uitest
