// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Help mode through real mouse and keyboard input: the question mark turns it
// on, a press on one of eight controls shows its note and the release hides
// it, every changed input or language switch ends it, and notes left on screen
// go with a left press or, for one of them, a pointer move.
#include "RealInput.h"
#include "UiFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>

namespace {

using vcl::crArrow;
using vcl::crDefault;
using vcl::crHelp;

// In the order the question mark sets them.
const QStringList kHelpControls{"Bevel5",    "Label3",    "Label2",    "Label9", "Memo5", "Image6", "Label16",
                                "CheckBox1", "GroupBox1", "GroupBox2", "Label5", "Edit1", "Edit3"};
// The controls that keep the arrow after the first exit.
const QStringList kArrowAfterExit{"Label16",   "Label3",    "Label2",    "Label9",    "Memo5",
                                  "Bevel2",    "Bevel5",    "Image6",    "CheckBox1", "ComboBox1",
                                  "ComboBox3", "GroupBox1", "GroupBox2", "Label5"};
// VisibleNotes reports names in this order, not in the order the notes were shown, so expected
// lists must follow it too: dragPassesOverAnotherNote opens Memo4 first and still expects Memo3,
// then Memo4.
const QStringList kNotes{"Memo1", "Memo2",  "Memo3",  "Memo4",  "Memo5",  "Memo6",  "Memo7",  "Memo8",
                         "Memo9", "Memo10", "Memo11", "Memo12", "Memo13", "Memo14", "Memo15", "Memo16"};

// Spots inside controls, in the control's coordinates. Group boxes are
// pressed on empty space, away from their children.
const QPoint kGroupBox1Empty(20, 70);
// Memo1 and Memo12 start at x 72 inside this box, so a press at x 20 stays clear of them and the
// release reaches the box whatever button is used.
const QPoint kGroupBox2Empty(20, 80);
// Memo1 takes up x 72 to 256 and y 8 to 48 of the box, so (100, 20) falls well inside it once it
// shows.
const QPoint kGroupBox2UnderNote(100, 20);  // Memo1 and Memo12 cover it
const QPoint kCheckBox1UnderNote(20, 8);     // Memo4 and Memo10 cover it
const QPoint kCheckBox1Beside(190, 8);       // right of the notes
const QPoint kEdit1UnderNote(2, 0);          // the top row, under Memo3 and Memo11

// Maps each control's name to its cursor kind. The tests compare whole maps, so a control that
// changes its pointer without being expected to fails the comparison as surely as one that does
// not change.
QMap<QString, int> Cursors(uitest::Window& w) {
    QMap<QString, int> kinds;
    for (const auto& c : w->Controls()) kinds[QString::fromStdString(c->Name())] = c->Cursor();
    return kinds;
}

// All controls at the default kind except the named ones.
QMap<QString, int> CursorsWith(uitest::Window& w, const QStringList& names, int kind) {
    // The defaults go in first so that the named controls can overwrite them. A misspelt name
    // would add an entry of its own, which Cursors() never returns, and the comparison would fail
    // rather than pass unnoticed.
    QMap<QString, int> kinds;
    for (const auto& c : w->Controls()) kinds[QString::fromStdString(c->Name())] = crDefault;
    for (const QString& n : names) kinds[n] = kind;
    return kinds;
}

// Asks the controls, not their editor widgets, because a note that has not shown yet has no editor
// to ask. The lookup result is used unchecked, so each name in kNotes must exist in the window.
QStringList VisibleNotes(uitest::Window& w) {
    QStringList shown;
    for (const QString& n : kNotes)
        if (w->FindControl(n.toStdString())->Visible()) shown << n;
    return shown;
}

// Edit1 is a reliable sign because it has the help pointer while the mode is on and goes back to
// its default on exit. It is in kHelpControls but not in kArrowAfterExit.
bool HelpModeOn(uitest::Window& w) { return w->Edit1->Cursor() == crHelp; }

// The converted name lives until the end of this statement, long enough for the lookup but not for
// a caller to keep the pointer.
QWidget* Find(uitest::Window& w, const QString& name) { return w.find(name.toLatin1().constData()); }

// Starts a window in the given language (by its marker) with the disk-space
// function on or off, help mode still off.
std::unique_ptr<uitest::Window> Start(int language, bool diskSpace) {
    // The callback prepares the directory the window works with. Language 0 leaves it without a
    // marker, which gives Italian; language 1 writes a marker of exactly one byte, which gives
    // English. The file object goes out of scope inside the callback, so the marker is closed and
    // on disk when the callback returns.
    auto w = std::make_unique<uitest::Window>([language](const QDir& dir) {
        if (language == 1) {
            QFile marker(dir.filePath("velora_us.inf"));
            if (marker.open(QIODevice::WriteOnly)) marker.write("\x8D", 1);
        }
    });
    // This click has to come before the question mark: switching the function is one of the input
    // changes that end help mode, and in help mode the press would also show a note.
    if (diskSpace) QTest::mouseClick(w->find("CheckBox1"), Qt::LeftButton);
    return w;
}

// Safe to repeat: a second click leaves help mode on instead of toggling it, as
// questionMarkTurnsHelpModeOn checks.
void ClickHelpMark(uitest::Window& w) { QTest::mouseClick(w.find("Image6"), Qt::LeftButton); }

}  // namespace

// Qt Test runs each slot once per row of its _data companion, with cleanup() after each run. The
// class holds no data of its own and each run builds its own window, so a row does not depend on
// what an earlier row did to the controls.
class TestHelpMode : public QObject {
    Q_OBJECT

    enum Action {
        // The actions from here to PickLanguage end help mode and serve inputChangeEndsHelpMode;
        // the later ones leave it on and serve otherActionsKeepHelpMode. Rows carry them as int,
        // and the tests cast them back.
        TypeInLength,
        LengthArrow,
        OtherDisc,
        OtherDiscBesideCaption,
        RepickAudioFormat,
        PickAudioRate,
        ToggleDiskSpace,
        TypeInDataRate,
        PickLanguage,
        // From here on the actions change no input, so help mode has to survive them.
        HelpMarkAgain,
        InfoDialog,
        CheckedDisc,
        TypeBeyondLengthLimit,
        LanguageListDismissed,
    };

    // Performs one action through real input and, where there is an effect to see, checks that it
    // happened; otherwise a click that missed would look like an action that keeps help mode. A
    // failed check returns from this function alone, so a caller has to ask
    // QTest::currentTestFailed() before it goes on.
    static void act(uitest::Window& w, Action action) {
        switch (action) {
        case TypeInLength:
            QTest::mouseClick(w.find("Edit1"), Qt::LeftButton);
            QTest::keyClicks(w.find("Edit1"), "1");
            // The size is compared and not the text, because the click decides where the caret
            // stands: a 1 typed into "90" may give "190", "910" or "901", three characters each
            // time.
            QCOMPARE(w.find<QLineEdit>("Edit1")->text().size(), 3);
            break;
        case LengthArrow:
            QTest::mouseClick(w.find("UpDown1")->findChild<QWidget*>("up"), Qt::LeftButton);
            // A new window holds a length of 90, so one step up gives 91. The check fails if the
            // length was changed before this action.
            QCOMPARE(w->Edit1->Text(), std::string("91"));
            break;
        case OtherDisc:
            QTest::mouseClick(w.find("RadioButton2"), Qt::LeftButton);
            QVERIFY(w->RadioButton2->Checked());
            break;
        case OtherDiscBesideCaption: {
            // The blank strip right of the caption belongs to the button too.
            QWidget* radio = w.find("RadioButton2");
            // Two pixels in from the right edge and halfway down, far from the caption's text.
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(radio->width() - 2, radio->height() / 2));
            QVERIFY(w->RadioButton2->Checked());
            break;
        }
        // The pick itself has to count as an input change, since the new value is not looked at.
        // Compare CheckedDisc, where clicking the chosen disc again leaves help mode on.
        case RepickAudioFormat: QVERIFY(uitest::PickInList(w.find<QComboBox>("ComboBox1"), 0)); break;
        case PickAudioRate:
            QVERIFY(uitest::PickInList(w.find<QComboBox>("ComboBox3"), 2));
            QCOMPARE(w->ComboBox3->ItemIndex(), 2);
            break;
        case ToggleDiskSpace:
            QTest::mouseClick(w.find("CheckBox1"), Qt::LeftButton, {}, kCheckBox1Beside);
            // The click toggles, so this holds only when the box was off before; the row that uses
            // this action starts with the disk-space function off.
            QVERIFY(w->CheckBox1->Checked());
            break;
        case TypeInDataRate:
            // Needs the disk-space function on, which is why its row is the one in
            // inputChangeEndsHelpMode_data with diskSpace set.
            QTest::mouseClick(w.find("Edit3"), Qt::LeftButton);
            QTest::keyClicks(w.find("Edit3"), "5");
            // The starting "0" and the typed digit, wherever the caret stood.
            QCOMPARE(w.find<QLineEdit>("Edit3")->text().size(), 2);
            break;
        case PickLanguage:
            QVERIFY(uitest::PickInList(w.find<QComboBox>("ComboBox2"), 1));
            // The button's English caption shows that the switch to entry 1 really took place, not
            // just that the list closed.
            QCOMPARE(w->Button1->Caption(), std::string("Exit"));
            break;
        case HelpMarkAgain: ClickHelpMark(w); break;
        case InfoDialog:
            // The handler does nothing because the dialog's contents do not matter here. Going
            // through ExpectModal marks the dialog as expected, so cleanup() does not report it.
            QVERIFY(uitest::ExpectModal([&] { QTest::mouseClick(w.find("Button2"), Qt::LeftButton); },
                                        [](QWidget*) {}));
            break;
        case CheckedDisc:
            // A radio button that is already checked stays checked when clicked, so no input
            // changes.
            QTest::mouseClick(w.find("RadioButton1"), Qt::LeftButton);
            QVERIFY(w->RadioButton1->Checked());
            break;
        case TypeBeyondLengthLimit:
            QTest::mouseClick(w.find("Edit1"), Qt::LeftButton);
            QTest::keyClicks(w.find("Edit1"), "5");
            // Relies on the caller having set the length to 120 beforehand. The extra digit is
            // refused at any caret position and the text stays as it was, so there is no change
            // that could end help mode.
            QCOMPARE(w->Edit1->Text(), std::string("120"));
            break;
        case LanguageListDismissed: {
            // The list opens and closes through the event loop, hence the waiting checks. Escape
            // is sent to the list's view, which has the keyboard while it is open, and closes it
            // without choosing an entry.
            auto* combo = w.find<QComboBox>("ComboBox2");
            QTest::mouseClick(combo, Qt::LeftButton);
            QTRY_VERIFY(combo->view()->isVisible());
            QTest::keyClick(combo->view(), Qt::Key_Escape);
            QTRY_VERIFY(!combo->view()->isVisible());
            break;
        }
        }
    }

private slots:
    // Runs after each row, so a box that opened outside ExpectModal is blamed on the row that
    // caused it.
    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    // Takes the cursor kinds of the whole window three times: all default at the start, help on
    // exactly the kHelpControls after one click, and the same map again after a second click.
    void questionMarkTurnsHelpModeOn() {
        uitest::Window w;
        const QMap<QString, int> atStart = Cursors(w);
        QCOMPARE(atStart, CursorsWith(w, {}, crDefault));

        ClickHelpMark(w);
        const QMap<QString, int> on = Cursors(w);
        QCOMPARE(on, CursorsWith(w, kHelpControls, crHelp));
        QVERIFY(VisibleNotes(w).isEmpty());
        // The pointer shapes behind the kinds: the edit's own, and a picture
        // in a group box showing its group box's.
        QCOMPARE(w.find("Edit1")->cursor().shape(), Qt::WhatsThisCursor);
        QCOMPARE(w.find("Label2")->cursor().shape(), Qt::WhatsThisCursor);
        // Image2 and Image3 keep the default kind and are not in kHelpControls. A Qt widget
        // without a cursor of its own shows its parent's, so they follow their group box.
        QCOMPARE(w.find("Image2")->cursor().shape(), Qt::WhatsThisCursor);
        QCOMPARE(w.find("Image3")->cursor().shape(), Qt::WhatsThisCursor);
        // ComboBox3 is not given the help pointer and shows the arrow even while help mode is on.
        QCOMPARE(w.find("ComboBox3")->cursor().shape(), Qt::ArrowCursor);

        // The question mark switches help mode on but not off; leaving takes an input change or a
        // language switch.
        ClickHelpMark(w);
        QCOMPARE(Cursors(w), on);
    }

    void inputChangeEndsHelpMode_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("diskSpace");
        QTest::newRow("typing in the length") << int(TypeInLength) << false;
        QTest::newRow("arrow of the length") << int(LengthArrow) << false;
        QTest::newRow("another disc") << int(OtherDisc) << false;
        QTest::newRow("another disc, beside its caption") << int(OtherDiscBesideCaption) << false;
        QTest::newRow("audio format picked again") << int(RepickAudioFormat) << false;
        QTest::newRow("audio rate picked") << int(PickAudioRate) << false;
        QTest::newRow("disk-space function switched") << int(ToggleDiskSpace) << false;
        // The one row that starts with the disk-space function on, as the data rate cannot be
        // typed otherwise.
        QTest::newRow("typing in the data rate") << int(TypeInDataRate) << true;
        QTest::newRow("language picked") << int(PickLanguage) << false;
    }

    void inputChangeEndsHelpMode() {
        QFETCH(int, action);
        QFETCH(bool, diskSpace);
        auto started = Start(0, diskSpace);
        uitest::Window& w = *started;
        ClickHelpMark(w);
        // Without this check a question mark that did nothing would still let some of the later
        // pointer checks pass.
        QVERIFY(HelpModeOn(w));

        act(w, Action(action));
        // The checks inside act() end act() alone; this stops the row there and keeps the failure
        // message to the real cause.
        if (QTest::currentTestFailed()) return;
        // The exit leaves the arrow behind; only the edits get their I-beam back.
        QCOMPARE(Cursors(w), CursorsWith(w, kArrowAfterExit, crArrow));
        // The two edits are missing from kArrowAfterExit, so their kind is default again and Qt's
        // own I-beam shows.
        QCOMPARE(w.find("Edit1")->cursor().shape(), Qt::IBeamCursor);
        QCOMPARE(w.find("Edit3")->cursor().shape(), Qt::IBeamCursor);
        // In a QPlainTextEdit the viewport is the widget under the pointer, so its cursor is the
        // one the user sees. Memo5 can be looked up here without having been shown, because the
        // question mark already made its editor.
        QCOMPARE(w.find<QPlainTextEdit>("Memo5")->viewport()->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(w.find("Image2")->cursor().shape(), Qt::ArrowCursor);
    }

    void otherActionsKeepHelpMode_data() {
        QTest::addColumn<int>("action");
        QTest::newRow("question mark again") << int(HelpMarkAgain);
        QTest::newRow("info dialog") << int(InfoDialog);
        QTest::newRow("disc already chosen") << int(CheckedDisc);
        QTest::newRow("typing past the length limit") << int(TypeBeyondLengthLimit);
        QTest::newRow("language list closed without a pick") << int(LanguageListDismissed);
    }

    void otherActionsKeepHelpMode() {
        QFETCH(int, action);
        uitest::Window w;
        auto* length = w.find<QLineEdit>("Edit1");
        // With the old text selected, typing replaces it and gives "120" instead of adding to
        // "90". This comes before the question mark because typing in the length would end help
        // mode, and TypeBeyondLengthLimit needs the text at 120.
        length->selectAll();
        QTest::keyClicks(length, "120");
        ClickHelpMark(w);
        const QMap<QString, int> on = Cursors(w);

        act(w, Action(action));
        if (QTest::currentTestFailed()) return;
        // The whole map has to be unchanged: an action that disturbed a single pointer would fail
        // here even with HelpModeOn() still true.
        QCOMPARE(Cursors(w), on);
        QVERIFY(VisibleNotes(w).isEmpty());
    }

    // Each note in each language: shown by a press in help mode, with its
    // lines, place and look, and hidden by the release.
    void pressShowsNoteReleaseHidesIt_data() {
        QTest::addColumn<QString>("control");
        // In the coordinates of the pressed control, with a null point standing for its centre.
        QTest::addColumn<QPoint>("spot");
        QTest::addColumn<bool>("diskSpace");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("parent");
        // In the coordinates of the parent named in the column before, so the same numbers mean
        // different places for a note on the form and one in a group box.
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("tabStop");
        // Memo5 expects the help pointer because it is itself one of kHelpControls. Memo2, Memo7,
        // Memo8 and Memo9 expect the arrow although they still have the default kind right after
        // the question mark, so the arrow comes with the press that shows them.
        QTest::addColumn<int>("noteCursor");

        // Qt's mouse functions take a null point as the middle of the widget. That makes (0, 0)
        // unusable as a spot, since it is the same null point; kEdit1UnderNote gets to the top row
        // with (2, 0) instead.
        const QPoint centre;
        const QString form("Form1");
        // The lines are compared character for character. Spaces at the end of a line, blank lines
        // and unusual spellings are part of the expected text in these rows and must not be tidied
        // up.
        QTest::newRow("Edit1 italian")
            << "Edit1" << centre << false << 0 << "Memo3"
            << QStringList{"Inserire qui la durata ", "del filmato video in \"minuti\"."} << form
            << QRect(208, 32, 137, 33) << true << true << int(crDefault);
        QTest::newRow("Edit1 english") << "Edit1" << centre << false << 1 << "Memo11"
                                       << QStringList{"Insert here the video length ", "(in minutes)."} << form
                                       << QRect(208, 32, 137, 33) << true << true << int(crDefault);
        // Pressed to the right of the note, though any spot on the control shows it;
        // leftClickOnCheckBoxInHelpMode presses under the note as well.
        QTest::newRow("CheckBox1 italian")
            << "CheckBox1" << kCheckBox1Beside << false << 0 << "Memo4"
            << QStringList{"Selezionare questa funzione",
                           "se si vuole calcolare la grandezza",
                           "del filmato video di uscita in \"Mb\".",
                           "Funzioni necessarie.....",
                           "   --- Audio: formato, velocita'.",
                           "   --- Lunghezza del video (minuti).",
                           "   --- Data Rate (Kilobits/s)."}
            << form << QRect(8, 32, 169, 97) << true << true << int(crDefault);
        QTest::newRow("CheckBox1 english")
            << "CheckBox1" << kCheckBox1Beside << false << 1 << "Memo10"
            << QStringList{"Select this function if you want to ",
                           "estimate the size (in Megabytes) ",
                           "of the output video.",
                           "needed functions...",
                           "--- Audio: format, rate",
                           "--- video length (minutes)",
                           "--- Data Rate (Kilobits/s)."}
            << form << QRect(8, 32, 169, 97) << false << false << int(crDefault);
        QTest::newRow("Label16 italian")
            << "Label16" << centre << false << 0 << "Memo14"
            << QStringList{"Seleziona la lingua desiderata.", "\"Italiano\" o \"Inglese\"."} << form
            << QRect(8, 32, 161, 41) << true << true << int(crDefault);
        QTest::newRow("Label16 english")
            << "Label16" << centre << false << 1 << "Memo15"
            << QStringList{"Select desired language.", "\"Italian\" or \"English\"."} << form
            << QRect(8, 32, 153, 33) << true << true << int(crDefault);
        QTest::newRow("GroupBox2 italian")
            << "GroupBox2" << kGroupBox2Empty << false << 0 << "Memo1"
            << QStringList{"Selezionare il formato audio che", "che si desidera utilizzare per il calcolo",
                           "del BitRate e/o del Spazio su disco."}
            << "GroupBox2" << QRect(72, 8, 185, 41) << true << true << int(crDefault);
        QTest::newRow("GroupBox2 english")
            << "GroupBox2" << kGroupBox2Empty << false << 1 << "Memo12"
            << QStringList{"Select audio rate you are interested ", "to use to calculate Bitrate and/or ",
                           "disk space."}
            << "GroupBox2" << QRect(72, 8, 185, 49) << true << true << int(crDefault);
        QTest::newRow("GroupBox1 italian")
            << "GroupBox1" << kGroupBox1Empty << false << 0 << "Memo8"
            << QStringList{"Scegliere su quanti CD si e' deciso", "di decodificare il filmato video DVD."}
            << "GroupBox1" << QRect(40, 8, 193, 33) << true << false << int(crArrow);
        QTest::newRow("GroupBox1 english")
            << "GroupBox1" << kGroupBox1Empty << false << 1 << "Memo9"
            << QStringList{"Select the number of CD you are ", "planning to use for the storage of ",
                           "the Avi file."}
            << "GroupBox1" << QRect(40, 8, 185, 41) << false << false << int(crArrow);
        QTest::newRow("Label5 italian")
            << "Label5" << centre << false << 0 << "Memo7"
            << QStringList{"Visualizza il BitRate calcolato", "dalla scelta dell'audio, durata ",
                           "del filmato video (min.) e dal", "numero di CD selezionati.", "."}
            << form << QRect(160, 192, 169, 57) << true << false << int(crArrow);
        QTest::newRow("Label5 english")
            << "Label5" << centre << false << 1 << "Memo2"
            << QStringList{"Visualize the estimated Bitrate ", "using \"Audio\" and \"Video lenght\"",
                           "and \"number of CD options\"."}
            << form << QRect(160, 192, 169, 41) << true << false << int(crArrow);
        // Edit3 and Label9 can be pressed only with the disk-space function on, and their notes
        // lie in GroupBox3, which that function shows.
        QTest::newRow("Edit3 italian")
            << "Edit3" << centre << true << 0 << "Memo5"
            << QStringList{"Inserire i Data Rate (Kilobits/s)", "per calcolare la grandezza del filmato",
                           "video di uscita in \"Mb\".", "Funzioni necessarie.....",
                           "   --- Audio: formato, velocita'.", "   --- Lunghezza del video (minuti).", "   "}
            << "GroupBox3" << QRect(24, 8, 201, 81) << true << true << int(crHelp);
        QTest::newRow("Edit3 english")
            << "Edit3" << centre << true << 1 << "Memo16"
            << QStringList{"Insert Data Rates (Kilobits/s) to calculate", "the size (in Megabytes) of the output Avi ",
                           "file.", "Needed functions ...", "--- Audio: format, rate.", "--- video length (minutes)."}
            << "GroupBox3" << QRect(24, 8, 201, 81) << true << true << int(crDefault);
        QTest::newRow("Label9 italian")
            << "Label9" << centre << true << 0 << "Memo6"
            << QStringList{"Visualizza la grandezza del file", "(Mb) ottenuto dagli inserimenti",
                           "della durata del filmato video (min.),", "dell' audio e del DataRate."}
            << "GroupBox3" << QRect(160, 0, 169, 57) << true << false << int(crDefault);
        QTest::newRow("Label9 english")
            << "Label9" << centre << true << 1 << "Memo13"
            << QStringList{"Visualize the file size using \"Audio\", ", "\"Video lenght\", \"Data Rate\" and ",
                           "\"Bitrate\" options."}
            << "GroupBox3" << QRect(160, 0, 177, 49) << true << true << int(crDefault);
    }

    // Everything about the note is checked between the press and the release, the time it is on
    // screen. The lookup of the editor has to follow the press too, since before the first show
    // there is usually nothing to find.
    void pressShowsNoteReleaseHidesIt() {
        QFETCH(QString, control);
        QFETCH(QPoint, spot);
        QFETCH(bool, diskSpace);
        QFETCH(int, language);
        QFETCH(QString, note);
        QFETCH(QStringList, lines);
        QFETCH(QString, parent);
        QFETCH(QRect, bounds);
        QFETCH(bool, readOnly);
        QFETCH(bool, tabStop);
        QFETCH(int, noteCursor);
        auto started = Start(language, diskSpace);
        uitest::Window& w = *started;
        ClickHelpMark(w);

        uitest::HeldButton press(Find(w, control), spot, Qt::LeftButton);
        // Confirms that the press landed on the intended control and not on something lying over
        // the spot.
        QCOMPARE(press.pressedControl(), control);
        // A note's editor is made when the note first shows.
        auto* memo = w.find<QPlainTextEdit>(note.toLatin1().constData());
        QVERIFY(memo);
        QCOMPARE(VisibleNotes(w), QStringList{note});
        // Ties the note table to what the window does: for this control and language the table
        // must name the same note that just appeared. It uses the same language numbers as
        // Start().
        QCOMPARE(QString::fromLatin1(velorata::HelpNoteOf(control.toStdString(), language)->note), note);
        QCOMPARE(w->FindControl(note.toStdString())->Cursor(), noteCursor);
        // Splitting keeps empty and blank lines, so Memo5's last line of three spaces counts as a
        // line of its own.
        QCOMPARE(memo->toPlainText().split('\n'), lines);
        QCOMPARE(memo->parentWidget()->objectName(), parent);
        QCOMPARE(memo->geometry(), bounds);
        QCOMPARE(memo->frameWidth(), 0);
        QCOMPARE(memo->isReadOnly(), readOnly);
        // The focus policy is a set of flags; testing the Tab bit alone leaves it open whether a
        // click may focus the note as well.
        QCOMPARE(bool(memo->focusPolicy() & Qt::TabFocus), tabStop);
        QCOMPARE(memo->font(), memo->parentWidget()->font());
        // Tooltip colour on screen, at the note's blank bottom-right corner,
        // and the note on top of whatever it covers.
        const QImage look = memo->grab().toImage();
        // One pixel in from the last row and column, where no text reaches. For Memo3, 137 by 33,
        // that is (135, 31), so the colour read is the background.
        QCOMPARE(QColor(look.pixel(look.width() - 2, look.height() - 2)),
                 QApplication::palette().color(QPalette::ToolTipBase));
        // Asks which control a hit at the note's centre would reach. A note drawn behind another
        // control would still count as visible but would fail here.
        QCOMPARE(uitest::OwnerName(uitest::HitAt(memo, memo->rect().center())), note);
        // Pressing CheckBox1 also hides the language combo while its note is up; a press on the
        // other controls leaves the combo alone.
        QCOMPARE(w->ComboBox2->Visible(), control != "CheckBox1");

        press.release();
        QVERIFY(VisibleNotes(w).isEmpty());
        // For CheckBox1 this shows that the release brought the combo back; for the other controls
        // it never went away.
        QVERIFY(w->ComboBox2->Visible());
    }

    // A note's editor is made only when the note first shows (and Memo5's
    // when the question mark gives it the help pointer); until then the note
    // holds its lines all the same.
    void noteEditorsMadeOnFirstShow() {
        // Starts without Start() because the notes must not have been touched by any click before
        // the first check.
        uitest::Window w;
        QVERIFY(w->Widget()->findChildren<QPlainTextEdit*>().isEmpty());
        // The text comes from the note table while no editor exists yet, so reading the lines must
        // not depend on one.
        QCOMPARE(w->Memo3->Lines(), uitest::QtLines(velorata::FindHelpNote("Memo3")->Lines()));
        ClickHelpMark(w);
        uitest::HeldButton press(w.find("Edit1"), QPoint(), Qt::LeftButton);
        QStringList made;
        for (const QPlainTextEdit* editor : w->Widget()->findChildren<QPlainTextEdit*>()) made << editor->objectName();
        // findChildren follows the widget tree, not the names, so the list is sorted before it is
        // compared. Memo5 is there because of the question mark, Memo3 because of the press.
        made.sort();
        QCOMPARE(made, (QStringList{"Memo3", "Memo5"}));
        // Making the editor must not alter the text: the lines read the same before and after.
        QCOMPARE(w->Memo3->Lines(), uitest::QtLines(velorata::FindHelpNote("Memo3")->Lines()));
    }

    void pressWithHelpModeOffShowsNothing_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QPoint>("spot");
        QTest::addColumn<bool>("diskSpace");
        QTest::newRow("Edit1") << "Edit1" << QPoint() << false;
        QTest::newRow("CheckBox1") << "CheckBox1" << kCheckBox1UnderNote << false;
        QTest::newRow("Label16") << "Label16" << QPoint() << false;
        QTest::newRow("GroupBox2") << "GroupBox2" << kGroupBox2Empty << false;
        QTest::newRow("GroupBox1") << "GroupBox1" << kGroupBox1Empty << false;
        QTest::newRow("Label5") << "Label5" << QPoint() << false;
        QTest::newRow("Edit3") << "Edit3" << QPoint() << true;
        QTest::newRow("Label9") << "Label9" << QPoint() << true;
    }

    // The second pass switches help mode on and off first, which shows that the exit leaves
    // nothing armed. The passes also use different languages, Italian first and then English, so
    // notes of both languages get their chance to appear by mistake.
    void pressWithHelpModeOffShowsNothing() {
        QFETCH(QString, control);
        QFETCH(QPoint, spot);
        QFETCH(bool, diskSpace);
        // Before help mode was ever on, and after it was left.
        for (bool afterExit : {false, true}) {
            auto started = Start(afterExit ? 1 : 0, diskSpace);
            uitest::Window& w = *started;
            if (afterExit) {
                ClickHelpMark(w);
                // Any input change would do; the arrow works with the disk-space function on or
                // off and moves the length from 90 to 91.
                act(w, LengthArrow);
                QVERIFY(!HelpModeOn(w));
            }
            // Declared after the window, so at the end of each pass it is destroyed first and lets
            // go of the button while the window still exists.
            uitest::HeldButton press(Find(w, control), spot, Qt::LeftButton);
            QCOMPARE(press.pressedControl(), control);
            QVERIFY(VisibleNotes(w).isEmpty());
            QVERIFY(w->ComboBox2->Visible());
        }
    }

    // Help mode ends while the button is still held, by a key press that
    // changes the focused input; the release then finds help mode off.
    void releaseAfterHelpModeEndedDuringPress_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QPoint>("spot");
        QTest::addColumn<bool>("diskSpace");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("focusFirst");  // input focused before help mode, if the press does not
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("note");
        // Whether the release finds the note still up once help mode is over. On Edit1, CheckBox1
        // and GroupBox1 it hides the note in both languages; on Edit3 and Label5 the note stays in
        // both; on Label9, GroupBox2 and Label16 it stays in Italian and goes in English.
        QTest::addColumn<bool>("noteStays");
        const QPoint centre;
        for (int language : {0, 1}) {
            const bool it = language == 0;
            const char* lang = it ? " italian" : " english";
            // Names the row after the control and the language, for example "Edit1 italian", since
            // each control comes up twice and row names should differ.
            auto row = [&](const char* control) -> QTestData& { return QTest::newRow(qPrintable(control + QString(lang))); };
            // No input to focus beforehand: the press itself puts the keyboard in Edit1, and the
            // Up key then steps the length.
            row("Edit1") << "Edit1" << centre << false << language << "" << int(Qt::Key_Up)
                         << (it ? "Memo3" : "Memo11") << false;
            row("CheckBox1") << "CheckBox1" << kCheckBox1UnderNote << false << language << "" << int(Qt::Key_Space)
                             << (it ? "Memo4" : "Memo10") << false;
            // A press on the group box takes no focus, so Edit1 is focused beforehand to receive
            // the key.
            row("GroupBox1") << "GroupBox1" << kGroupBox1Empty << false << language << "Edit1" << int(Qt::Key_Up)
                             << (it ? "Memo8" : "Memo9") << false;
            row("Edit3") << "Edit3" << centre << true << language << "" << int(Qt::Key_Up)
                         << (it ? "Memo5" : "Memo16") << true;
            row("Label5") << "Label5" << centre << false << language << "Edit1" << int(Qt::Key_Up)
                          << (it ? "Memo7" : "Memo2") << true;
            // The language flag doubles as the expected result here: true for Italian, where the
            // note stays, and false for English, where the release hides it.
            row("Label9") << "Label9" << centre << true << language << "Edit1" << int(Qt::Key_Up)
                          << (it ? "Memo6" : "Memo13") << it;
            // Here the focused input is the audio rate list, where the Down key moves to the next
            // entry and so changes the input.
            row("GroupBox2") << "GroupBox2" << kGroupBox2Empty << false << language << "ComboBox3"
                             << int(Qt::Key_Down) << (it ? "Memo1" : "Memo12") << it;
            row("Label16") << "Label16" << centre << false << language << "Edit1" << int(Qt::Key_Up)
                           << (it ? "Memo14" : "Memo15") << it;
        }
    }

    // Follows one held press through the end of help mode: the note shows, a key changes the
    // focused input and ends the mode, and the release then meets a control whose help mode is
    // off.
    void releaseAfterHelpModeEndedDuringPress() {
        QFETCH(QString, control);
        QFETCH(QPoint, spot);
        QFETCH(bool, diskSpace);
        QFETCH(int, language);
        QFETCH(QString, focusFirst);
        QFETCH(int, key);
        QFETCH(QString, note);
        QFETCH(bool, noteStays);
        auto started = Start(language, diskSpace);
        uitest::Window& w = *started;
        // Keys go to the focused control of the active window.
        w.form().Widget()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form().Widget()));
        // A click on a combo focuses it but also opens its list, which would swallow the later
        // press, so Escape closes it without a pick. With an empty focusFirst neither branch
        // clicks anything.
        if (auto* combo = qobject_cast<QComboBox*>(Find(w, focusFirst))) {
            QTest::mouseClick(combo, Qt::LeftButton);
            QTRY_VERIFY(combo->view()->isVisible());
            QTest::keyClick(combo->view(), Qt::Key_Escape);
            QTRY_VERIFY(!combo->view()->isVisible());
        } else if (!focusFirst.isEmpty()) {
            QTest::mouseClick(Find(w, focusFirst), Qt::LeftButton);
        }
        // Comes after the focusing click, because in help mode a click on Edit1 would show its
        // note.
        ClickHelpMark(w);

        uitest::HeldButton press(Find(w, control), spot, Qt::LeftButton);
        QCOMPARE(press.pressedControl(), control);
        QCOMPARE(VisibleNotes(w), QStringList{note});
        QWidget* focused = QApplication::focusWidget();
        // Makes sure the key goes where the row says: to the pressed control, or to the input
        // focused earlier when the press takes no focus. A key sent elsewhere would not end help
        // mode.
        QCOMPARE(uitest::OwnerName(focused), focusFirst.isEmpty() ? control : focusFirst);
        QTest::keyClick(focused, Qt::Key(key));
        QVERIFY(!HelpModeOn(w));
        QCOMPARE(VisibleNotes(w), QStringList{note});  // the exit hides no note

        press.release();
        // No key or click comes in between, so a note that has gone was hidden by this release.
        QCOMPARE(VisibleNotes(w), noteStays ? QStringList{note} : QStringList{});
    }

    // Other buttons do not keep the mouse: a release over the note just shown
    // reaches the note, which stays; elsewhere it reaches the control.
    void otherButtons_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QPoint>("spot");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("diskSpace");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("noteStays");
        // Plain int variables, because the value streamed into a row must have exactly the type of
        // its column, which is int.
        const int right = Qt::RightButton, middle = Qt::MiddleButton;
        // This note opens away from the label's centre, so the release still reaches the label and
        // hides it.
        QTest::newRow("right on Label16") << "Label16" << QPoint() << right << false << "Memo14" << false;
        QTest::newRow("middle on GroupBox1") << "GroupBox1" << kGroupBox1Empty << middle << false << "Memo8" << false;
        QTest::newRow("right on Label9") << "Label9" << QPoint() << right << true << "Memo6" << false;
        QTest::newRow("right on CheckBox1 beside its note")
            << "CheckBox1" << kCheckBox1Beside << right << false << "Memo4" << false;
        // The centre of Edit3 is covered by Memo5, so no special spot is needed for the release to
        // reach the note.
        QTest::newRow("right on Edit3 under its note") << "Edit3" << QPoint() << right << true << "Memo5" << true;
        // Memo3 overlaps just the top of the edit. At the centre the release would reach Edit1 and
        // hide the note, as it does in middleClickPastesNothing with Memo11, which has the same
        // bounds.
        QTest::newRow("middle on Edit1 under its note") << "Edit1" << kEdit1UnderNote << middle << false << "Memo3"
                                                       << true;
        QTest::newRow("right on GroupBox2 under its note")
            << "GroupBox2" << kGroupBox2UnderNote << right << false << "Memo1" << true;
        QTest::newRow("right on CheckBox1 under its note")
            << "CheckBox1" << kCheckBox1UnderNote << right << false << "Memo4" << true;
    }

    void otherButtons() {
        QFETCH(QString, control);
        QFETCH(QPoint, spot);
        QFETCH(int, button);
        QFETCH(bool, diskSpace);
        QFETCH(QString, note);
        QFETCH(bool, noteStays);
        auto started = Start(0, diskSpace);
        uitest::Window& w = *started;
        ClickHelpMark(w);
        // Kept for the comparison at the end: a right click on the check box must show its note
        // without toggling it.
        const bool checked = w->CheckBox1->Checked();

        uitest::HeldButton press(Find(w, control), spot, Qt::MouseButton(button));
        QCOMPARE(press.pressedControl(), control);
        QCOMPARE(VisibleNotes(w), QStringList{note});
        press.release();
        QCOMPARE(VisibleNotes(w), noteStays ? QStringList{note} : QStringList{});
        // The combo comes back with the release that hides CheckBox1's note. When the note catches
        // that release, the combo stays hidden; rows for other controls never hide it.
        QCOMPARE(w->ComboBox2->Visible(), !(noteStays && control == "CheckBox1"));
        QCOMPARE(w->CheckBox1->Checked(), checked);
        // Neither button changes an input, so help mode stays on.
        QVERIFY(HelpModeOn(w));
    }

    // A CheckBox1 note left on screen keeps the language combo hidden until
    // the next release on CheckBox1.
    void checkBoxNoteLeftOnScreen() {
        auto started = Start(0, false);
        uitest::Window& w = *started;
        ClickHelpMark(w);
        // The press shows Memo4 over the spot, and the right button's release goes to the note.
        // CheckBox1 never sees it, so neither the note is hidden nor the combo brought back.
        uitest::ClickAt(w.find("CheckBox1"), kCheckBox1UnderNote, Qt::RightButton);
        QCOMPARE(VisibleNotes(w), QStringList{"Memo4"});
        // A right click on the note itself, and one elsewhere, leave it.
        QCOMPARE(uitest::ClickAt(w.find("Memo4"), QPoint(), Qt::RightButton), QStringLiteral("Memo4"));
        QCOMPARE(uitest::ClickAt(w.find("StatusBar1"), QPoint(), Qt::RightButton), QStringLiteral("StatusBar1"));
        QCOMPARE(VisibleNotes(w), QStringList{"Memo4"});
        QVERIFY(!w->ComboBox2->Visible());

        // Beside the note both the press and the release reach CheckBox1, and the release clears
        // up what the earlier click left behind.
        QCOMPARE(uitest::ClickAt(w.find("CheckBox1"), kCheckBox1Beside, Qt::RightButton),
                 QStringLiteral("CheckBox1"));
        QVERIFY(VisibleNotes(w).isEmpty());
        QVERIFY(w->ComboBox2->Visible());
        // None of the right clicks toggled the box, so help mode had no reason to end.
        QVERIFY(!w->CheckBox1->Checked());
        QVERIFY(HelpModeOn(w));
    }

    // Press, click and release arrive in that order: the note is up when the
    // box toggles and help mode ends, and goes only with the release. The
    // whole control takes the click, also the blank part right of a short
    // caption.
    void leftClickOnCheckBoxInHelpMode_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QPoint>("spot");
        QTest::addColumn<QString>("note");
        QTest::newRow("italian, under the note") << 0 << kCheckBox1UnderNote << "Memo4";
        QTest::newRow("italian, beside the note") << 0 << kCheckBox1Beside << "Memo4";
        QTest::newRow("english, beside the note") << 1 << kCheckBox1Beside << "Memo10";
    }

    // Records the state at three moments and compares them in one go, so that both the order of
    // the events and what the window looked like at each are checked.
    void leftClickOnCheckBoxInHelpMode() {
        QFETCH(int, language);
        QFETCH(QPoint, spot);
        QFETCH(QString, note);
        auto started = Start(language, false);
        uitest::Window& w = *started;
        ClickHelpMark(w);
        auto* box = w.find<QCheckBox>("CheckBox1");
        QStringList seen;
        auto snapshot = [&](const char* when) {
            // The flags are written as 0 or 1, the form the expected strings below use.
            seen << QString("%1: notes=%2 combo=%3 help=%4 diskSpace=%5")
                        .arg(when, VisibleNotes(w).join(','))
                        .arg(w->ComboBox2->Visible())
                        .arg(HelpModeOn(w))
                        .arg(w->GroupBox3->Visible());
        };
        // Connected after the control's own handler, so it sees its result.
        connect(box, &QCheckBox::clicked, this, [&] { snapshot("click"); });

        // The constructor delivers the press and release() the rest. Qt emits clicked while it
        // handles the release, so the "click" entry lands between the other two.
        uitest::HeldButton press(box, spot, Qt::LeftButton);
        snapshot("press");
        press.release();
        snapshot("release");
        // At the click the disk-space function is already on and help mode off, yet the note and
        // the hidden combo last until the release has been handled.
        QCOMPARE(seen, (QStringList{"press: notes=" + note + " combo=0 help=1 diskSpace=0",
                                    "click: notes=" + note + " combo=0 help=0 diskSpace=1",
                                    "release: notes= combo=1 help=0 diskSpace=1"}));
        QVERIFY(w->CheckBox1->Checked());
    }

    // Notes left on screen by a release that reached the note: a left press
    // on Memo1, Memo3, Memo4 or Memo5 drags it and so hides it, and the pointer
    // moving over Memo1 hides it; the other notes stay.
    void noteLeftOnScreenGoes_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QPoint>("spot");
        QTest::addColumn<bool>("diskSpace");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("byMove");
        QTest::addColumn<bool>("goes");
        QTest::newRow("left press on Memo3") << "Edit1" << kEdit1UnderNote << false << 0 << "Memo3" << false << true;
        QTest::newRow("left press on Memo4") << "CheckBox1" << kCheckBox1UnderNote << false << 0 << "Memo4" << false
                                             << true;
        QTest::newRow("left press on Memo5") << "Edit3" << QPoint() << true << 0 << "Memo5" << false << true;
        QTest::newRow("left press on Memo1") << "GroupBox2" << kGroupBox2UnderNote << false << 0 << "Memo1" << false
                                             << true;
        QTest::newRow("pointer over Memo1") << "GroupBox2" << kGroupBox2UnderNote << false << 0 << "Memo1" << true
                                            << true;
        QTest::newRow("left press on Memo11") << "Edit1" << kEdit1UnderNote << false << 1 << "Memo11" << false
                                              << false;
        QTest::newRow("left press on Memo16") << "Edit3" << QPoint() << true << 1 << "Memo16" << false << false;
        QTest::newRow("pointer over Memo12") << "GroupBox2" << kGroupBox2UnderNote << false << 1 << "Memo12" << true
                                             << false;
    }

    // A right click under the note leaves it on screen, as otherButtons shows; the row then tries
    // either a left press or a bare pointer move on it.
    void noteLeftOnScreenGoes() {
        QFETCH(QString, control);
        QFETCH(QPoint, spot);
        QFETCH(bool, diskSpace);
        QFETCH(int, language);
        QFETCH(QString, note);
        QFETCH(bool, byMove);
        QFETCH(bool, goes);
        auto started = Start(language, diskSpace);
        uitest::Window& w = *started;
        ClickHelpMark(w);
        uitest::ClickAt(Find(w, control), spot, Qt::RightButton);
        QCOMPARE(VisibleNotes(w), QStringList{note});

        // The viewport is the part of the editor that receives mouse events.
        auto* viewport = w.find<QPlainTextEdit>(note.toLatin1().constData())->viewport();
        if (byMove) {
            // Takes the pointer off the note first, so that the next move is a real arrival on it.
            QTest::mouseMove(w.find("Image1"), QPoint(5, 5));
            QTest::mouseMove(viewport, viewport->rect().center());
        } else {
            uitest::HeldButton press(viewport, viewport->rect().center(), Qt::LeftButton);
            QCOMPARE(press.pressedControl(), note);
            // Checked while the button is still down: the note has to go with the press and not
            // wait for the release. The same check after the block covers the time after it.
            QCOMPARE(VisibleNotes(w), goes ? QStringList{} : QStringList{note});
        }
        QCOMPARE(VisibleNotes(w), goes ? QStringList{} : QStringList{note});
    }

    // A middle click shows and hides a note like any button and changes no
    // text, even where the window system has a selection clipboard that Qt's
    // edits would paste. ctest runs it on X11 under Xvfb (tst_help_mode_xcb).
    void middleClickPastesNothing() {
        // Where there is no selection clipboard the case cannot be tested and is skipped. On X11
        // its absence is a failure instead, so the run meant to cover this cannot skip without
        // notice.
        if (!QGuiApplication::clipboard()->supportsSelection()) {
            QVERIFY2(QGuiApplication::platformName() != QLatin1String("xcb"), "X11 has a selection clipboard");
            QSKIP("cannot occur on this platform: it has no selection clipboard to paste from");
        }
        // A digit, so the length edit would take it: a paste would turn "90" into three characters
        // and show up in the check below.
        QGuiApplication::clipboard()->setText("7", QClipboard::Selection);
        auto started = Start(1, false);
        uitest::Window& w = *started;
        ClickHelpMark(w);
        {
            // The inner block ends the press: the destructor releases the button, and the checks
            // after it see the state following the release.
            uitest::HeldButton press(w.find("Edit1"), QPoint(), Qt::MiddleButton);
            QCOMPARE(VisibleNotes(w), QStringList{"Memo11"});
        }
        QVERIFY(VisibleNotes(w).isEmpty());
        QCOMPARE(w->Edit1->Text(), std::string("90"));
        QVERIFY(HelpModeOn(w));

        // Memo9, the one editable note, left on screen by a press under it.
        uitest::ClickAt(w.find("GroupBox1"), QPoint(150, 20), Qt::RightButton);
        // Memo9 takes up x 40 to 224 and y 8 to 48 of GroupBox1, so the spot (150, 20) lies under
        // it and the release reaches the note.
        QCOMPARE(VisibleNotes(w), QStringList{"Memo9"});
        const QStringList lines = w->Memo9->Lines();
        // Memo9 is not read-only, so a middle click could paste into it; its lines were taken just
        // before for comparison.
        QCOMPARE(uitest::ClickAt(w.find("Memo9"), QPoint(), Qt::MiddleButton), QStringLiteral("Memo9"));
        QCOMPARE(w->Memo9->Lines(), lines);
    }

    // A drag started on one note hides each of the four notes it passes over.
    void dragPassesOverAnotherNote() {
        auto started = Start(0, false);
        uitest::Window& w = *started;
        ClickHelpMark(w);
        // The two notes do not overlap, with Memo4 ending at x 176 of the form and Memo3 starting
        // at x 208, so both can be left up together. The right click on Edit1 does not disturb
        // Memo4.
        uitest::ClickAt(w.find("CheckBox1"), kCheckBox1UnderNote, Qt::RightButton);
        uitest::ClickAt(w.find("Edit1"), kEdit1UnderNote, Qt::RightButton);
        QCOMPARE(VisibleNotes(w), (QStringList{"Memo3", "Memo4"}));

        auto* memo4 = w.find<QPlainTextEdit>("Memo4")->viewport();
        auto* memo3 = w.find<QPlainTextEdit>("Memo3")->viewport();
        // The left press hides Memo4 at once and starts the drag. The button stays down until the
        // end of the test.
        uitest::HeldButton press(memo4, memo4->rect().center(), Qt::LeftButton);
        QCOMPARE(VisibleNotes(w), QStringList{"Memo3"});
        // With the button held, moving onto Memo3 is enough to hide it; no new press is made.
        QTest::mouseMove(memo3, memo3->rect().center());
        QVERIFY(VisibleNotes(w).isEmpty());
    }
};

// Supplies the program's main(). The include after it brings in the generated meta-object code,
// needed because a class with Q_OBJECT is defined in this source file and not in a header.
VELORATA_UI_TEST_MAIN(TestHelpMode)
#include "tst_help_mode.moc"
