// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window and velorata-calc side by side: the same inputs given to a fresh
// window through real input, in the order of user actions the program
// follows (length typed, disc clicked or the disk-space box switched on and
// the rate typed, audio row picked last), and to the program through its
// command line. Over every disc set, every audio row, both functions and the
// error cases, the program must print what the window shows.
#include "RealInput.h"
#include "UiFixture.h"
#include "velorata/engine.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>

namespace {

const char* const kDiscs[] = {"650", "700", "1300", "1400"};
const char* const kRadioButtons[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"};

// What the window shows once the last action is over: the result label and
// the text of the error box that action opened (empty for none).
struct Shown {
    QString result;
    QString errorBox;
};

// Runs an action, closing each error box it opens with OK and keeping the
// last one's text: the user reads it and carries on.
QString ErrorBoxDuring(const std::function<void()>& action) {
    QString text;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        text = box->text();
        QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    });
    poll.start();
    action();
    return text;
}

// Replaces an edit's text by typing, as a user does.
void Retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
    else QTest::keyClicks(edit, text);
}

// Opens the list with Alt+Down and picks the row with the arrow keys and
// Return; the list reports the pick also for the row already chosen.
bool PickWithKeys(QComboBox* combo, int row) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = combo->view();
    if (!QTest::qWaitFor([&] { return view->isVisible(); }, 2000)) return false;
    for (int at = view->currentIndex().row(); at != row; at += at < row ? 1 : -1)
        QTest::keyClick(view, at < row ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    return QTest::qWaitFor([&] { return !view->isVisible(); }, 2000);
}

struct Input {
    bool fileSize = false;
    std::optional<QString> length;  // typed into Edit1
    int disc = 0;
    int row = 0;
    QString rate;  // typed into Edit3
};

Shown ThroughTheWindow(const Input& in) {
    uitest::Window w;
    QString box;
    if (in.length) box = ErrorBoxDuring([&] { Retype(w.find<QLineEdit>("Edit1"), *in.length); });
    if (!in.fileSize) {
        if (in.disc > 0) box = ErrorBoxDuring([&] { uitest::ClickAt(w.find<QRadioButton>(kRadioButtons[in.disc]), {}); });
    } else {
        box = ErrorBoxDuring([&] { uitest::ClickAt(w.find<QCheckBox>("CheckBox1"), {}); });
        box = ErrorBoxDuring([&] { Retype(w.find<QLineEdit>("Edit3"), in.rate); });
    }
    bool picked = false;
    box = ErrorBoxDuring([&] { picked = PickWithKeys(w.find<QComboBox>("ComboBox3"), in.row); });
    if (!picked) return {QStringLiteral("<the audio list did not take the pick>"), {}};
    return {w.find<QLabel>(in.fileSize ? "Label9" : "Label5")->text(), box};
}

// The command line for the same inputs.
QStringList ArgumentsFor(const Input& in) {
    QStringList args;
    if (in.fileSize) args << "size" << "--rate" << in.rate;
    else args << "--disc" << kDiscs[in.disc];
    if (in.length) args << "--length" << *in.length;
    args << "--audio" << QString::fromLatin1(engine::kAudioRows[static_cast<std::size_t>(in.row)].kbits);
    return args;
}

struct Printed {
    int exitCode = -1;
    QString out, err;
};

Printed ThroughTheProgram(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELORATA_CALC), args);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

Q_DECLARE_METATYPE(Input)

class TestCalcCrossCheck : public QObject {
    Q_OBJECT

    static void addCase(const QByteArray& name, const Input& in, const QStringList& args = {}) {
        QTest::newRow(name.constData()) << in << (args.isEmpty() ? ArgumentsFor(in) : args);
    }

private slots:
    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    void sameAsTheWindow_data() {
        QTest::addColumn<Input>("input");
        QTest::addColumn<QStringList>("args");

        // Lengths the window takes, some of them too long for the audio.
        const QString lengths[] = {"90", "120", "45", "999", "1", "300", "7"};
        int n = 0;
        for (int disc = 0; disc < engine::kDiscCount; ++disc)
            for (int row = 0; row < engine::kAudioRowCount; ++row, ++n)
                addCase(QByteArray("bit rate, ") + kDiscs[disc] + " MB, row " + QByteArray::number(row),
                        {false, lengths[n % 7], disc, row, {}});
        const QString rates[] = {"1000", "0", "-500", "4000", "10", "9999"};
        for (int row = 0; row < engine::kAudioRowCount; ++row)
            addCase("file size, row " + QByteArray::number(row), {true, lengths[row % 7], 0, row, rates[row % 6]});
        addCase("file size, length untouched", {true, std::nullopt, 0, 0, "1000"});
        addCase("bit rate, nothing typed", {false, std::nullopt, 0, 0, {}});

        // The window's errors and guards.
        addCase("bit rate, letters", {false, "abc", 1, 0, {}});
        addCase("bit rate, empty length", {false, "", 0, 3, {}});
        addCase("bit rate, length 0", {false, "0", 2, 0, {}});
        addCase("bit rate, leading zero", {false, "05", 0, 0, {}});
        addCase("bit rate, half a minute", {false, "0.5", 3, 18, {}});
        addCase("bit rate, negative length", {false, "-5", 0, 0, {}});
        addCase("file size, letters in rate", {true, "90", 0, 0, "abc"});
        addCase("file size, empty rate", {true, "90", 0, 2, ""});
        addCase("file size, letters in length", {true, "x", 0, 0, "1000"});
        addCase("file size, length 0", {true, "0", 0, 0, "1000"});
        addCase("file size, negative rate", {true, "90", 0, 1, "-500"});

        // The program's own forms for inputs the window takes.
        addCase("H:MM:SS, MiB and a decimal rate", {false, "90", 1, 5, {}},
                {"--length", "1:30:00", "--size", "700MiB", "--audio", "128.0"});
        addCase("bare size", {false, "120", 2, 0, {}}, {"--length", "2:00:00", "--size", "1300"});
        addCase("defaults", {false, std::nullopt, 0, 0, {}}, {"bitrate"});
        addCase("file size, H:MM:SS", {true, "95", 0, 14, "700"},
                {"size", "--length", "1:35:00", "--rate", "700", "--audio", "20"});
    }

    void sameAsTheWindow() {
        QFETCH(Input, input);
        QFETCH(QStringList, args);
        const uitest::ModalsLeftToTest boxesClosedHere;
        const Shown shown = ThroughTheWindow(input);
        const Printed printed = ThroughTheProgram(args);
        const QString context = QStringLiteral("window: \"%1\", box \"%2\"; velorata-calc %3: status %4, out \"%5\", err \"%6\"")
                                    .arg(shown.result, shown.errorBox, args.join(' '))
                                    .arg(printed.exitCode)
                                    .arg(printed.out, printed.err);
        if (!shown.errorBox.isEmpty()) {
            // The window's error box: its message on standard error, then at
            // most one line that names the option whose value it could not read.
            const QString after = printed.err.mid(shown.errorBox.size() + 1);
            QVERIFY2(printed.exitCode == 1 && printed.out.isEmpty() && printed.err.startsWith(shown.errorBox + '\n') &&
                         (after.isEmpty() || (after.startsWith(QLatin1String("velorata-calc: '--")) &&
                                              after.count('\n') == 1 && after.endsWith('\n'))),
                     qPrintable(context));
        } else {
            const bool errore = shown.result == QLatin1String("Errore");
            QVERIFY2(printed.out == shown.result + '\n' && printed.exitCode == (errore ? 1 : 0) &&
                         printed.err.isEmpty() == !errore,
                     qPrintable(context));
        }
    }
};

VELORATA_UI_TEST_MAIN(TestCalcCrossCheck)
#include "tst_calc_crosscheck.moc"
