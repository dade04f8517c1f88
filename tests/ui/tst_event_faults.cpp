// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Event orders that once broke the window, each found by the random session
// and kept here as a plain replay through the window system's own paths.
#include "UiFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <QWindow>

class TestEventFaults : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    // An arrow steps on its press. When that step raises an error, the box
    // takes the mouse: the release never reaches the arrow, which must not
    // go on repeating (and opening box after box) once the box is closed.
    void heldArrowStopsWhenItsStepFails_data() {
        QTest::addColumn<QString>("upDown");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<QString>("stepped");   // the edit the arrow writes
        QTest::addColumn<QString>("expected");  // its text after one step
        QTest::addColumn<QString>("other");     // the edit that holds "9a"
        // With the disk-space function on, each arrow's step runs the
        // disk-space computation, which reads both edits.
        QTest::newRow("data-rate up, length not a number") << "UpDown2" << "up" << "Edit3" << "1" << "Edit1";
        QTest::newRow("length down, data rate not a number") << "UpDown1" << "down" << "Edit1" << "89" << "Edit3";
    }

    void heldArrowStopsWhenItsStepFails() {
        QFETCH(QString, upDown);
        QFETCH(QString, arrow);
        QFETCH(QString, stepped);
        QFETCH(QString, expected);
        QFETCH(QString, other);
        uitest::Window w;
        QWindow* window = w.form().Widget()->windowHandle();
        auto at = [&](QWidget* widget) { return widget->mapTo(w.form().Widget(), widget->rect().center()); };

        QTest::mouseClick(window, Qt::LeftButton, {}, at(w.find("CheckBox1")));
        QVERIFY(w->CheckBox1->Checked());
        // A text that passes the input guard but is no number.
        auto* bad = w.find<QLineEdit>(qPrintable(other));
        bad->selectAll();
        QTest::keyClicks(bad, "9");
        QVERIFY(uitest::ExpectModal([&] { QTest::keyClicks(bad, "a"); }, [](QWidget*) {}));
        QCOMPARE(bad->text(), QStringLiteral("9a"));

        auto* edit = w.find<QLineEdit>(qPrintable(stepped));
        auto* button = w.find(qPrintable(upDown))->findChild<QToolButton*>(arrow);
        QVERIFY(button && button->isVisible());
        QString text;
        const bool shown = uitest::ExpectModal(
            [&] { QTest::mousePress(window, Qt::LeftButton, {}, at(button)); },
            [&](QWidget* modal) { text = qobject_cast<QMessageBox*>(modal)->text(); });
        QVERIFY(shown);
        QCOMPARE(text, QStringLiteral("Invalid variant type conversion."));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(button));
        QCOMPARE(edit->text(), expected);

        // Well past the platform's repeat delay and several repeat intervals.
        QTest::qWait(button->autoRepeatDelay() + 4 * button->autoRepeatInterval());
        QCOMPARE(edit->text(), expected);
        QVERIFY(!button->isDown());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Held down, an arrow repeats until the release; a list that opens under
    // the held button takes the mouse and the release with it, and the arrow
    // must let go rather than step on by itself once the list is closed.
    void heldArrowRepeatsUntilTheMouseIsGone_data() {
        QTest::addColumn<bool>("listOpens");
        QTest::newRow("released on the arrow") << false;
        QTest::newRow("a list opens before the release") << true;
    }

    void heldArrowRepeatsUntilTheMouseIsGone() {
        QFETCH(bool, listOpens);
        uitest::Window w;
        w.form().Widget()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form().Widget()));
        QWindow* window = w.form().Widget()->windowHandle();
        auto at = [&](QWidget* widget) { return widget->mapTo(w.form().Widget(), widget->rect().center()); };
        auto* length = w.find<QLineEdit>("Edit1");
        auto* button = w.find("UpDown1")->findChild<QToolButton*>("up");
        auto* audio = w.find<QComboBox>("ComboBox3");
        // The keyboard goes to the audio list: its list opens and closes.
        QTest::mouseClick(window, Qt::LeftButton, {}, at(audio));
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), audio);

        QTest::mousePress(window, Qt::LeftButton, {}, at(button));
        QCOMPARE(length->text(), QStringLiteral("91"));
        if (listOpens) {
            QTest::keyClick(window, Qt::Key_Space);
            QVERIFY(audio->view()->isVisible());
            QTest::mouseRelease(window, Qt::LeftButton, {}, at(button));
            QTest::keyClick(window, Qt::Key_Escape);
            QVERIFY(!audio->view()->isVisible());
            QTest::qWait(button->autoRepeatDelay() + 4 * button->autoRepeatInterval());
            QCOMPARE(length->text(), QStringLiteral("91"));
            QVERIFY(!button->isDown());
            return;
        }
        // The press and at least two repeats, however slow the machine.
        QTRY_VERIFY_WITH_TIMEOUT(length->text().toInt() >= 93, 5000);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(button));
        const int reached = length->text().toInt();
        QTest::qWait(2 * button->autoRepeatInterval());
        QCOMPARE(length->text().toInt(), reached);
        QVERIFY(!button->isDown());
    }
};

VELORATA_UI_TEST_MAIN(TestEventFaults)
#include "tst_event_faults.moc"
