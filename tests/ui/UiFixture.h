// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Shared fixture of the window tests: the program's own application object,
// a fresh main window in a fresh working directory for each test, and a
// watchdog that closes any modal box a test did not expect (recording it as a
// failure instead of hanging the run).
#pragma once

#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace uitest {

// Plain text lines (a help note's design) as the desktop's memos give them back.
inline QStringList QtLines(const vcl::TStrings& lines) {
    QStringList out;
    for (const std::string& line : lines) out << QString::fromStdString(line);
    return out;
}

// The application object every test executable runs under, as the program
// sets it up.
void SetUpApplication();

// Texts of modal boxes that appeared while no expectation was set; each was
// closed by the watchdog. Tests check it stays empty.
QStringList TakeUnexpectedModals();

// While an instance lives the watchdog stands aside and the test closes
// every modal window itself: a long session that expects many of them and
// must check each one as it comes.
class ModalsLeftToTest {
public:
    ModalsLeftToTest();
    ~ModalsLeftToTest();
    ModalsLeftToTest(const ModalsLeftToTest&) = delete;
    ModalsLeftToTest& operator=(const ModalsLeftToTest&) = delete;
};

// Runs trigger(), which is expected to open a modal window. When it is up,
// inspect(modal) runs and the box is closed (QMessageBox: its OK/first
// button; other dialogs: reject()). Returns false when no modal appeared
// within timeoutMs.
bool ExpectModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& inspect,
                 int timeoutMs = 5000);

// A fresh main window, shown and exposed, in its own temporary working
// directory; prepare() may lay files there before the window is created.
class Window {
public:
    explicit Window(const std::function<void(const QDir&)>& prepare = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    velorata::TForm1& form() { return *form_; }
    velorata::TForm1* operator->() { return form_.get(); }
    QDir dir() const { return QDir(tmp_.path()); }

    // A control's widget found by its design name.
    template <class T = QWidget>
    T* find(const char* name) const {
        return form_->Widget()->findChild<T*>(QString::fromLatin1(name));
    }

private:
    QTemporaryDir tmp_;
    QString previousDir_;
    std::unique_ptr<velorata::TForm1> form_;
};

}  // namespace uitest

// main() of a window test executable.
#define VELORATA_UI_TEST_MAIN(TestClass)                   \
    int main(int argc, char** argv) {                       \
        vcl::TApplication application(argc, argv);         \
        uitest::SetUpApplication();                         \
        TestClass test;                                     \
        return QTest::qExec(&test, argc, argv);             \
    }
