// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A left-button drag of a help note or of the about text whose release never
// reaches the program is over: the next press works the first time. Driven
// on X11 with xdotool, where a release can truly go elsewhere (outside the
// program, to a window that has closed, or past a modal box).
#include "UiFixture.h"
#include "X11Session.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

namespace {

bool LeftHeld() { return QGuiApplication::mouseButtons() & Qt::LeftButton; }

// The Info dialog, up and holding the keyboard.
QWidget* InfoDialog() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->objectName() == QLatin1String("Form2") && modal->isActiveWindow() ? modal : nullptr;
}

QMessageBox* ErrorBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() ? box : nullptr;
}

QWidget* ShownAboutText() {
    QWidget* dialog = InfoDialog();
    if (!dialog) return nullptr;
    for (auto* memo : dialog->findChildren<QPlainTextEdit*>())
        if (memo->isVisible()) return memo->viewport();
    return nullptr;
}

}  // namespace

class TestX11Drags : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    // The about text held, the dialog closed with Tab and Space, the button
    // released outside: the first click on the check box ticks it.
    void dragEndedByClosedDialog() {
        uitest::Window w;
        uitest::ModalsLeftToTest modalsHere;
        QVERIFY(uitest::Activate(w->Widget()));
        auto* box = w.find<QCheckBox>("CheckBox1");
        uitest::UserScript script({
            {"click Info", nullptr, [&] { return uitest::ClickOn(w.find("Button2")); }},
            {"hold the left button on the about text", [] { return ShownAboutText() != nullptr; },
             [] { return uitest::ScreenPoint(ShownAboutText()) << QStringLiteral("mousedown") << "1"; }},
            {"Tab and Space close the dialog", LeftHeld, [] { return QStringList{"key", "Tab", "space"}; }},
            {"release outside the window", [] { return !QApplication::activeModalWidget(); },
             [] { return QStringList{"mousemove", "5", "5", "mouseup", "1"}; }},
            {"one click on the check box", uitest::UserScript::After(300), [&] { return uitest::ClickOn(box); }},
        });
        QVERIFY2(script.Run(), qPrintable(script.failure()));
        QTRY_VERIFY_WITH_TIMEOUT(box->isChecked(), 3000);
        QVERIFY(w->GroupBox3->Widget()->isVisible());
    }

    // A note held while the wheel over the audio list opens an error box,
    // and the button released: one click on OK closes the box.
    void dragEndedByErrorBox() {
        uitest::Window w;
        uitest::ModalsLeftToTest modalsHere;
        auto* length = w.find<QLineEdit>("Edit1");
        QVERIFY(uitest::Activate(w->Widget()));
        QVERIFY(uitest::Xdotool(uitest::ClickOn(w.find("CheckBox1")) << "sleep" << "0.2" << uitest::ClickOn(length)
                                << "key" << "ctrl+a" << "BackSpace"));
        QTRY_VERIFY(w->CheckBox1->Checked() && length->text().isEmpty());
        // Help mode, and the data rate's note left on screen by a right click.
        QVERIFY(uitest::Xdotool(uitest::ClickOn(w.find("Image6"))));
        QTRY_VERIFY(w->Edit1->Cursor() == vcl::crHelp);
        QVERIFY(uitest::Xdotool(uitest::ClickOn(w.find("Edit3"), 3)));
        QTRY_VERIFY(w->Memo5->Widget()->isVisible());

        uitest::UserScript script({
            {"hold the left button on the note", nullptr,
             [&] { return uitest::ScreenPoint(w->Memo5->Widget()) << QStringLiteral("mousedown") << "1"; }},
            {"wheel over the audio list", LeftHeld,
             [&] { return uitest::ClickOn(w.find("ComboBox3"), 5); }},
            {"release", [] { return ErrorBox() != nullptr; }, [] { return QStringList{"mouseup", "1"}; }},
            {"one click on OK", uitest::UserScript::After(300),
             [] { return uitest::ClickOn(ErrorBox()->button(QMessageBox::Ok)); }},
            {"the box closed with that click", [] { return !QApplication::activeModalWidget(); }, nullptr},
        });
        QVERIFY2(script.Run(3000), qPrintable(script.failure()));
    }
};

VELORATA_X11_TEST_MAIN(TestX11Drags)
#include "tst_x11_drags.moc"
