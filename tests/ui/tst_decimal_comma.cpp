// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window under an Italian locale (ctest runs this with LC_ALL=it_IT.UTF-8),
// where the decimal separator is the comma: a length or a data rate written
// with a comma is a number, one written with a point is the conversion error,
// and the audio size register writes its decimals with a comma. Whole numbers
// never take a digit-group separator.
#include "UiFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

#include <clocale>

namespace {

QString Text(const uitest::Window& w, const char* name) {
    if (auto* label = w.find<QLabel>(name)) return label->text();
    return w.find<QLineEdit>(name)->text();
}

// Pastes text over the whole of an edit: one change, so no half-typed text
// such as "1," raises an error on the way.
void PasteOver(QLineEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// The text of the error box trigger() opens, or an empty text when none opens.
QString ErrorBoxText(const std::function<void()>& trigger) {
    QString text;
    uitest::ExpectModal(
        trigger,
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            text = box ? box->text() : QStringLiteral("<not a message box>");
        },
        300);
    return text;
}

}  // namespace

class TestDecimalComma : public QObject {
    Q_OBJECT

private slots:
    // The application object has taken the locale of the environment.
    void initTestCase() {
        QVERIFY2(QByteArray(std::setlocale(LC_NUMERIC, nullptr)) == "it_IT.UTF-8",
                 "it_IT.UTF-8 is not in effect; scripts/setup.sh generates it");
    }

    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    void length_data() {
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("bitRate");
        QTest::addColumn<QString>("error");
        QTest::newRow("comma") << "1,5" << "58844" << "";  // 5324800 / 90 - 320 = 58844.44
        QTest::newRow("point") << "1.5" << "666" << "Invalid variant type conversion.";
        QTest::newRow("no grouping") << "1" << "88426" << "";  // 5324800 / 60 - 320
    }

    void length() {
        QFETCH(QString, length);
        QFETCH(QString, bitRate);
        QFETCH(QString, error);
        uitest::Window w;
        QCOMPARE(ErrorBoxText([&] { PasteOver(w.find<QLineEdit>("Edit1"), length); }), error);
        QCOMPARE(Text(w, "Edit1"), length);
        QCOMPARE(Text(w, "Label5"), bitRate);
    }

    void diskSpace_data() {
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("audioSize");
        QTest::addColumn<QString>("fileSize");
        QTest::addColumn<QString>("error");
        // 40 KB/s: 40 * 5400 / 1024 = 210.9375 MB of audio.
        QTest::newRow("switched on") << "90" << "0" << "210,9375" << "210" << "";
        // 40 * 90 / 1024 = 3.515625
        QTest::newRow("length with comma") << "1,5" << "0" << "3,515625" << "3" << "";
        // 1000 * 90 / 1024 / 8 = 10.986328125, plus 3.515625
        QTest::newRow("length with comma, rate") << "1,5" << "1000" << "3,515625" << "14" << "";
        // 2.5 * 5400 / 1024 / 8 = 1.64794921875, plus 210.9375
        QTest::newRow("rate with comma") << "90" << "2,5" << "210,9375" << "212" << "";
        // The audio size is written before the rate fails; the file size stays.
        QTest::newRow("rate with point") << "1,5" << "2.5" << "3,515625" << "3" << "Invalid variant type conversion.";
    }

    void diskSpace() {
        QFETCH(QString, length);
        QFETCH(QString, rate);
        QFETCH(QString, audioSize);
        QFETCH(QString, fileSize);
        QFETCH(QString, error);
        uitest::Window w;
        auto* box = w.find<QCheckBox>("CheckBox1");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(box->isChecked());
        if (length != Text(w, "Edit1")) PasteOver(w.find<QLineEdit>("Edit1"), length);
        if (rate != Text(w, "Edit3"))
            QCOMPARE(ErrorBoxText([&] { PasteOver(w.find<QLineEdit>("Edit3"), rate); }), error);
        QCOMPARE(Text(w, "Label11"), audioSize);
        QCOMPARE(Text(w, "Label9"), fileSize);
    }

    // The up-down writes its position as plain digits, not "1.000".
    void upDownWritesPlainDigits() {
        uitest::Window w;
        auto* box = w.find<QCheckBox>("CheckBox1");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        PasteOver(w.find<QLineEdit>("Edit3"), "999");
        QTest::mouseClick(w.find<QWidget>("UpDown2")->findChild<QToolButton*>("up"), Qt::LeftButton);
        QCOMPARE(Text(w, "Edit3"), QStringLiteral("1000"));
        QCOMPARE(Text(w, "Label9"), QStringLiteral("870"));  // 659.1796875 + 210.9375
    }
};

VELORATA_UI_TEST_MAIN(TestDecimalComma)
#include "tst_decimal_comma.moc"
