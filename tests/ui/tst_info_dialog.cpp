// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Info dialog: opened modally and fresh by the main window's Info
// button, its about text in the window's language, its two ways to close, and
// the hidden instance made at start-up.
#include "UiFixture.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

QString Blanks(int n) { return QString(n, QLatin1Char(' ')); }
QString Repeat(char c, int n) { return QString(n, QLatin1Char(c)); }
QString Hyphens(const char* version) {
    return Repeat('-', 22) + QStringLiteral("] versione %1 [").arg(QLatin1String(version)) + Repeat('-', 22);
}

// A null entry is a line of our own (credit block, contact line): it must
// just not be empty.
QStringList ItalianLines() {
    return {
        Blanks(10) + ";-)-----Velorata-----;-)",
        Blanks(12),
        Blanks(13) + "Versione 1.1 (25.07.2001)",
        QString(),
        QString(),
        QStringLiteral(""),
        Blanks(11) + "********FREEWARE********",
        Blanks(6),
        "QUESTO CALCOLATORE E' BASATO SUL",
        "CONTEGGIO DEI BITRATE USANDO IL" + Blanks(1),
        Blanks(11) + "\"LOW MOTION CODEC\"." + Blanks(1),
        "E NON IL \"FAST MOTION CODEC\" !!!!",
        QStringLiteral(""),
        "Versioni rilasciate al pubblico :",
        QStringLiteral(""),
        Hyphens("1.1"),
        QStringLiteral(""),
        "--> Aggiunta lingua inglese.",
        "--> Bugs risolti.",
        QStringLiteral(""),
        Hyphens("1.0"),
        QStringLiteral(""),
        "--> Il primo programma rilasciato al pubblico.",
        QStringLiteral(""),
        Blanks(7),
        Blanks(22) + "ATTENZIONE:",
        Blanks(21),
        "Copiare DVD senza averne una copia" + Blanks(1),
        "originale" + Blanks(2) + "e' illegale! !!!!" + Blanks(1),
        Blanks(5),
        Repeat('*', 51) + Blanks(1),
        QString(),
    };
}

QStringList EnglishLines() {
    return {
        Blanks(10) + ";-)-----Velorata-----;-)",
        Blanks(12),
        Blanks(13) + "Version 1.1 (25.07.2001)",
        QString(),
        QString(),
        QStringLiteral(""),
        Blanks(11) + "********FREEWARE********",
        QStringLiteral(""),
        QStringLiteral(""),
        "THIS CALCULATOR IS BASED ON" + Blanks(1),
        "\"LOW MOTION CODEC" + Blanks(1) + "\" BITRATE" + Blanks(1),
        "COUNTING , NOT ON THE",
        "\"FAST MOTION CODEC\"!",
        QStringLiteral(""),
        "Version public releases :",
        QStringLiteral(""),
        Hyphens("1.1"),
        QStringLiteral(""),
        "--> Add english language.",
        "--> Bugs fixed.",
        QStringLiteral(""),
        Hyphens("1.0"),
        QStringLiteral(""),
        "--> The first public release.",
        QStringLiteral(""),
        QStringLiteral(""),
        Blanks(25) + "WARNING!",
        Blanks(22),
        "COPYING DVD WITHOUT HAVING THE" + Blanks(1),
        "ORIGINAL COPY IS ILLEGAL!",
        QStringLiteral(""),
        Repeat('*', 50) + Blanks(1),
        QString(),
    };
}

void LayEnglishMarker(const QDir& dir) {
    QFile marker(dir.filePath(QStringLiteral("velora_us.inf")));
    if (marker.open(QIODevice::WriteOnly)) marker.write("1", 1);
}

// Where an about text differs from the expected lines; empty when it does not.
QString LinesDiffer(const QStringList& actual, const QStringList& expected) {
    if (actual.size() != expected.size()) return QStringLiteral("%1 lines, not %2").arg(actual.size()).arg(expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const bool ok = expected[i].isNull() ? !actual[i].trimmed().isEmpty() : actual[i] == expected[i];
        if (!ok) return QStringLiteral("line %1: \"%2\"").arg(i + 1).arg(actual[i]);
    }
    return {};
}

// What a test saw of the dialog while it was open.
struct Seen {
    QPointer<QWidget> dialog;
    bool isModal = false;
    QString name, caption, button;
    QSize clientSize;
    QString visibleMemo;
    bool otherMemoHidden = false;
    QStringList lines;
    QPlainTextEdit::LineWrapMode wrap = QPlainTextEdit::NoWrap;
    int scrollPosition = -1;  // when it opened
    int scrolledTo = -1;      // after a turn of the mouse wheel
    bool focusOnButton = false;
    bool survivedEscape = false;
    bool mainWindowStayed = false;
    bool closedByAction = false;
};

// Opens the dialog with a click on the Info button; while it is up, looks at
// it, then runs close(dialog), which must close it by itself.
Seen OpenInfo(uitest::Window& w, const std::function<void(QWidget*)>& close) {
    Seen seen;
    const bool opened = uitest::ExpectModal(
        [&] { QTest::mouseClick(w.find<QWidget>("Button2"), Qt::LeftButton); },
        [&](QWidget* modal) {
            seen.dialog = modal;
            seen.isModal = modal->isModal() && QApplication::activeModalWidget() == modal;
            seen.name = modal->objectName();
            seen.caption = modal->windowTitle();
            seen.clientSize = modal->size();
            if (auto* button = modal->findChild<QPushButton*>(QStringLiteral("Button1"))) seen.button = button->text();
            // The memo of the other language may never have made its editor.
            auto* memo1 = modal->findChild<QWidget*>(QStringLiteral("Memo1"));
            auto* memo2 = modal->findChild<QWidget*>(QStringLiteral("Memo2"));
            if (!memo1 || !memo2) return;
            auto* shown = qobject_cast<QPlainTextEdit*>(memo1->isVisible() ? memo1
                                                        : memo2->isVisible() ? memo2
                                                                             : nullptr);
            if (shown) {
                QWidget* other = shown == memo1 ? memo2 : memo1;
                seen.visibleMemo = shown->objectName();
                seen.otherMemoHidden = other->isHidden();
                seen.lines = shown->toPlainText().split(QLatin1Char('\n'));
                seen.wrap = shown->lineWrapMode();
                seen.scrollPosition = shown->verticalScrollBar()->value();
                // Leave the next opening something to inherit, if it could.
                const QPoint at = shown->viewport()->rect().center();
                QWheelEvent wheel(at, shown->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(shown->viewport(), &wheel);
                seen.scrolledTo = shown->verticalScrollBar()->value();
            }
            // It opens with the focus on its button; Escape closes nothing.
            seen.focusOnButton = modal->focusWidget() &&
                                 modal->focusWidget()->objectName() == QLatin1String("Button1");
            QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
            seen.survivedEscape = modal->isVisible();
            // The main window takes no input meanwhile: its Exit does nothing.
            // (Sent through the window system, which knows about modality.)
            QWidget* exit = w.find<QWidget>("Button1");
            QTest::mouseClick(w->Widget()->windowHandle(), Qt::LeftButton, {},
                              exit->mapTo(w->Widget(), exit->rect().center()));
            seen.mainWindowStayed = w->Widget()->isVisible();
            close(modal);
            seen.closedByAction = !modal->isVisible();
        });
    if (!opened) seen.name = QStringLiteral("<no modal dialog>");
    return seen;
}

void ClickEsci(QWidget* dialog) { QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("Button1")), Qt::LeftButton); }
void CloseBox(QWidget* dialog) { dialog->close(); }

}  // namespace

class TestInfoDialog : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    void opensInTheWindowsLanguage_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("wordWrap");
        QTest::newRow("Italian") << false << "Memo1" << ItalianLines() << false;
        QTest::newRow("English") << true << "Memo2" << EnglishLines() << true;
    }

    void opensInTheWindowsLanguage() {
        QFETCH(bool, english);
        QFETCH(QString, memo);
        QFETCH(QStringList, lines);
        QFETCH(bool, wordWrap);
        uitest::Window w(english ? LayEnglishMarker : std::function<void(const QDir&)>());
        QCOMPARE(w->ComboBox2->ItemIndex(), english ? 1 : 0);

        const Seen seen = OpenInfo(w, ClickEsci);
        QCOMPARE(seen.name, QStringLiteral("Form2"));
        QVERIFY(seen.isModal);
        QCOMPARE(seen.caption, QStringLiteral("Info"));
        QCOMPARE(seen.clientSize, QSize(257, 327));
        QCOMPARE(seen.button, QStringLiteral("Esci"));
        QCOMPARE(seen.visibleMemo, memo);
        QVERIFY(seen.otherMemoHidden);
        QCOMPARE(seen.wrap, wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        QCOMPARE(seen.scrollPosition, 0);
        const QString linesFault = LinesDiffer(seen.lines, lines);
        QVERIFY2(linesFault.isEmpty(), qPrintable(linesFault));
        QVERIFY(seen.focusOnButton);
        QVERIFY(seen.survivedEscape);
        QVERIFY(seen.mainWindowStayed);
        QVERIFY(seen.closedByAction);
        // The dialog lived only while it was shown.
        QTRY_VERIFY(seen.dialog.isNull());
        QVERIFY(w->Widget()->isVisible());
    }

    void closeBoxClosesIt() {
        uitest::Window w;
        const Seen seen = OpenInfo(w, CloseBox);
        QCOMPARE(seen.name, QStringLiteral("Form2"));
        QVERIFY(seen.closedByAction);
        QTRY_VERIFY(seen.dialog.isNull());
        QTest::qWait(100);
        QVERIFY(w->Widget()->isVisible());
    }

    // Each opening is a new dialog: nothing passes on, not even the scroll
    // position, and it shows the language chosen at the moment of the click.
    void eachOpeningIsFresh() {
        uitest::Window w;
        const Seen first = OpenInfo(w, ClickEsci);
        QCOMPARE(first.visibleMemo, QStringLiteral("Memo1"));
        QVERIFY(first.scrolledTo > 0);
        QTRY_VERIFY(first.dialog.isNull());

        w->ComboBox2->SetItemIndex(1);  // English, without the language switch's own handler
        const Seen second = OpenInfo(w, CloseBox);
        QCOMPARE(second.name, QStringLiteral("Form2"));
        QCOMPARE(second.visibleMemo, QStringLiteral("Memo2"));
        QCOMPARE(second.scrollPosition, 0);

        w->ComboBox2->SetItemIndex(0);
        const Seen third = OpenInfo(w, ClickEsci);
        QCOMPARE(third.visibleMemo, QStringLiteral("Memo1"));
        QCOMPARE(third.scrollPosition, 0);
    }

    // The instance made at start-up picks its memo and is never shown.
    void startupInstanceStaysHidden_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("Italian") << false;
        QTest::newRow("English") << true;
    }

    void startupInstanceStaysHidden() {
        QFETCH(bool, english);
        uitest::Window w(english ? LayEnglishMarker : std::function<void(const QDir&)>());
        velorata::TForm2 form(vcl::Application);
        QTest::qWait(100);
        QVERIFY(!form.Widget()->isVisible());
        QCOMPARE(form.Memo1->Visible(), !english);
        QCOMPARE(form.Memo2->Visible(), english);
        // Never shown, it never makes its memos' editors; their texts stay.
        QVERIFY(form.Widget()->findChildren<QPlainTextEdit*>().isEmpty());
        for (const auto& [memo, lines] : {std::pair(form.Memo1, ItalianLines()), std::pair(form.Memo2, EnglishLines())}) {
            const QString fault = LinesDiffer(memo->Lines(), lines);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        QCOMPARE(form.Bevel3->Height(), 35);
        QCOMPARE(form.Widget()->objectName(), QStringLiteral("Form2"));
    }
};

VELORATA_UI_TEST_MAIN(TestInfoDialog)
#include "tst_info_dialog.moc"
