// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The error display: a failing conversion or division in a handler shows a
// modal stop box and the window keeps working afterwards.
#include "UiFixture.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

class TestErrorDisplay : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    void letterInLengthShowsConversionError() {
        uitest::Window w;
        auto* edit = w.find<QLineEdit>("Edit1");
        QVERIFY(edit);
        edit->selectAll();
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QAbstractButton*> buttons;
        QMessageBox::StandardButtons standard;
        QFont font, titleFont;
        const bool shown = uitest::ExpectModal([&] { QTest::keyClicks(edit, "a"); }, [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            standard = box->standardButtons();
            font = box->font();
            titleFont = QApplication::font("QMdiSubWindowTitleBar");  // what it measures its title with
        });
        QVERIFY(shown);
        QCOMPARE(caption, QStringLiteral("Velorata  v1.1"));
        QCOMPARE(text, QStringLiteral("Invalid variant type conversion."));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(standard, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The platform's font, whole and also for its title, though the forms'
        // font is the application's.
        const QFont platform = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        QCOMPARE(font, platform);
        QCOMPARE(font.letterSpacing(), platform.letterSpacing());
        QCOMPARE(titleFont, platform);
        QCOMPARE(QApplication::font(), vcl::TApplication::DefaultFont());
        // The handler stopped at the conversion: the result keeps its text.
        QCOMPARE(w->Label5->Caption(), std::string("666"));

        // After OK the window computes again.
        edit->selectAll();
        QTest::keyClicks(edit, "120");
        QCOMPARE(w->Label5->Caption(), std::string("419"));  // 5324800 / 7200 - 320 = 419.56
    }

    void zeroLengthThenDiscShowsDivisionError() {
        uitest::Window w;
        auto* edit = w.find<QLineEdit>("Edit1");
        edit->selectAll();
        QTest::keyClicks(edit, "0");
        QCOMPARE(w->Label5->Caption(), std::string("0"));
        QString text;
        const bool shown = uitest::ExpectModal(
            [&] { QTest::mouseClick(w.find<QRadioButton>("RadioButton2"), Qt::LeftButton); },
            [&](QWidget* modal) { text = qobject_cast<QMessageBox*>(modal)->text(); });
        QVERIFY(shown);
        QCOMPARE(text, QStringLiteral("Floating point division by zero."));
        QCOMPARE(w->Edit2->Text(), std::string("5734400"));
        QCOMPARE(w->Label5->Caption(), std::string("0"));
    }
};

VELORATA_UI_TEST_MAIN(TestErrorDisplay)
#include "tst_error_display.moc"
