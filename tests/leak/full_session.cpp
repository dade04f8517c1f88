// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// One whole run of the program, built as the program's entry builds it (the
// application object, Form1, the hidden Form2, the message loop) and driven
// by real events from inside the loop: typing with an error box, the
// disk-space function on and off, help mode with its notes, a language
// switch, the Info dialog opened and closed, and Exit. It exits 0 only when
// every step did what it should; run under valgrind or LeakSanitizer it also
// shows that nothing the program allocates outlives it.
#include "UiFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <string>

namespace {

int failures = 0;

void Expect(bool ok, const char* what) {
    if (ok) return;
    ++failures;
    std::fprintf(stderr, "full session: %s\n", what);
}

void ExpectText(const std::string& seen, const char* wanted, const char* what) {
    if (seen == wanted) return;
    ++failures;
    std::fprintf(stderr, "full session: %s is \"%s\", expected \"%s\"\n", what, seen.c_str(), wanted);
}

velorata::TForm1& Form() { return *velorata::Form1; }
QWidget* Window() { return Form().Widget(); }
QWindow* Handle() { return Window()->windowHandle(); }
QPoint At(vcl::TControl* c) { return c->Widget()->mapTo(Window(), c->Widget()->rect().center()); }

void Click(vcl::TControl* c, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(Handle(), button, {}, At(c));
}

void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
    QTest::sendKeyEvent(QTest::Click, Handle(), key, text, mods);
}

void Type(const char* text) {
    for (const char* p = text; *p; ++p) Key(Qt::Key(QChar::fromLatin1(*p).toUpper().unicode()), {}, QString(QChar::fromLatin1(*p)));
}

void Drive() {
    Expect(QTest::qWaitForWindowExposed(Window()), "the main window was never shown");
    Window()->activateWindow();
    Expect(QTest::qWaitForWindowActive(Window()), "the main window never became active");
    ExpectText(Form().Label5->Caption(), "666", "the start bit rate");

    // A length that is no number: the error box, closed with OK.
    Click(Form().Edit1);
    Key(Qt::Key_A, Qt::ControlModifier);
    QString error;
    Expect(uitest::ExpectModal([] { Type("1a"); },
                               [&](QWidget* m) {
                                   if (auto* box = qobject_cast<QMessageBox*>(m)) error = box->text();
                               }),
           "no error box for \"1a\"");
    Expect(error == QLatin1String("Invalid variant type conversion."), "the error box's text");
    Key(Qt::Key_A, Qt::ControlModifier);
    Type("120");
    ExpectText(Form().Label5->Caption(), "419", "the bit rate for 120 minutes");

    // The disk-space function on, a data rate, and off again.
    Click(Form().CheckBox1);
    Expect(Form().CheckBox1->Checked() && Form().Height() == 403, "the disk-space function did not switch on");
    Click(Form().Edit3);
    Key(Qt::Key_A, Qt::ControlModifier);
    Type("1000");
    ExpectText(Form().Label9->Caption(), "1160", "the file size");  // 878.9 + 281.25
    Click(Form().CheckBox1);
    Expect(!Form().CheckBox1->Checked() && Form().Height() == 395, "the disk-space function did not switch off");

    // Help mode: notes shown and hidden with the left and the right button.
    Click(Form().Image6);
    Expect(Form().Edit1->Cursor() == vcl::crHelp, "help mode did not start");
    QTest::mousePress(Handle(), Qt::LeftButton, {}, At(Form().Label5));
    Expect(Form().Memo7->Widget()->isVisible(), "Label5's note did not show");
    QTest::mouseRelease(Handle(), Qt::LeftButton, {}, At(Form().Label5));
    Expect(!Form().Memo7->Widget()->isVisible(), "Label5's note did not hide");
    Click(Form().Label16, Qt::RightButton);

    // English, by keyboard in the opened list.
    auto* combo = static_cast<QComboBox*>(Form().ComboBox2->Widget());
    Click(Form().ComboBox2);
    Expect(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, 2000), "the language list did not open");
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    ExpectText(Form().Button1->Caption(), "Exit", "the Exit button's caption");
    Expect(Form().Edit1->Cursor() != vcl::crHelp, "help mode outlived the language switch");

    // The Info dialog, opened and closed with its button.
    bool english = false;
    Expect(uitest::ExpectModal([] { Click(Form().Button2); },
                               [&](QWidget* m) {
                                   auto* memo = m->findChild<QWidget*>(QStringLiteral("Memo2"));
                                   english = memo && memo->isVisible();
                               }),
           "the Info dialog did not open");
    Expect(english, "the Info dialog did not show the English text");

    Expect(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared");
    // Exit ends the message loop; the program's entry then returns.
    Click(Form().Button1);
}

}  // namespace

int main(int argc, char** argv) {
    vcl::TApplication application(argc, argv);
    // The marker file goes to a directory of its own.
    QTemporaryDir workdir;
    QDir::setCurrent(workdir.path());
    uitest::SetUpApplication();  // the program's own start, plus the modal watchdog
    application.CreateForm(velorata::Form1);
    application.CreateForm(velorata::Form2);
    QTimer::singleShot(0, Drive);
    const int code = application.Run();
    Expect(code == 0, "the message loop did not return 0");
    Expect(QFile::exists(QStringLiteral("velora_us.inf")), "no English marker was written");
    QDir::setCurrent(QDir::tempPath());
    std::fprintf(stderr, "full session: %s\n", failures == 0 ? "passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}
