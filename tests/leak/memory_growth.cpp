// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Memory that stays flat while the program runs. Each repeated action of the
// window is driven thousands of times through input from the window system,
// on the X11 platform the program runs on (its own Xvfb); after a warm-up, in
// which Qt fills its caches of fonts, glyphs and style pixmaps once, the
// resident memory of the process must stay flat. A leak check at exit cannot
// see memory that grows while the program runs and is freed when it ends.
#include "RealInput.h"
#include "UiFixture.h"
#include "X11Session.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace {

// Resident memory of the process, in KiB, with the heap's free pages given
// back first: what is left is what the program still holds.
long ResidentKiB() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

QPoint At(QWidget* top, QWidget* w, QPoint local = {}) {
    return w->mapTo(top, local.isNull() ? w->rect().center() : local);
}

// A left click through the window system on a widget of a top-level window.
void Click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), button, {}, At(top, w));
}

void Key(QWidget* top, Qt::Key key, const QString& text = {}) {
    QTest::sendKeyEvent(QTest::Click, top->windowHandle(), key, text, {});
}

// Closes each modal window once it is up and painted, with a click on its
// button (the Info dialog's Esci, the error box's OK), and counts them.
class ModalCloser : public QObject {
public:
    ModalCloser() {
        qApp->installEventFilter(this);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || !painted_.contains(modal)) return;
            QWidget* button = nullptr;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) button = box->button(QMessageBox::Ok);
            else button = modal->findChild<QPushButton*>(QStringLiteral("Button1"));
            if (!button) return;
            ++closed;
            painted_.remove(modal);
            Click(button);
        });
        timer_.start();
    }
    ~ModalCloser() override { qApp->removeEventFilter(this); }
    int closed = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (auto* w = qobject_cast<QWidget*>(watched)) painted_.insert(w->window());
        }
        return false;
    }

private:
    QSet<QWidget*> painted_;
    uitest::ModalsLeftToTest aside_;
    QTimer timer_;
};

enum Action { InfoDialog, ErrorBox, DiskSpace, Language, HelpNotes, NoteDrag, Arrows, AudioList };

}  // namespace

class TestMemoryGrowth : public QObject {
    Q_OBJECT

    // One round of an action: the modal windows it opened, or -1 when it did
    // not do what it does. Each pair of rounds goes and comes back.
    static int Once(uitest::Window& w, Action action, int round) {
        QWidget* top = w->Widget();
        const bool back = round % 2;
        QWidget* arrow = w.find("UpDown1")->findChild<QToolButton*>(back ? "up" : "down");
        const QString length = back ? QStringLiteral("90") : QStringLiteral("89");
        auto helpOn = [&] { return w->Edit1->Cursor() == vcl::crHelp; };
        switch (action) {
        case InfoDialog:
            Click(w.find("Button2"));
            return 1;
        case ErrorBox: {
            // "9a" is no number: the box; Backspace back to "9".
            auto* edit = w.find<QLineEdit>("Edit1");
            Key(top, Qt::Key_A, QStringLiteral("a"));
            Key(top, Qt::Key_Backspace);
            return edit->text() == QLatin1String("9") ? 1 : -1;
        }
        case DiskSpace:
            Click(w.find("CheckBox1"));
            return w->CheckBox1->Checked() != back ? 0 : -1;
        case Language:
            // Down and Up on the closed list pick the other language.
            Key(top, back ? Qt::Key_Up : Qt::Key_Down);
            return w->ComboBox2->ItemIndex() == (back ? 0 : 1) ? 0 : -1;
        case HelpNotes: {
            Click(w.find("Image6"));
            if (!helpOn()) return -1;
            for (const char* name : {"Label5", "Label16", "GroupBox1", "GroupBox2", "Edit1"}) {
                uitest::ClickAt(w.find(name), QPoint(2, 2));
                uitest::ClickAt(w.find(name), QPoint(2, 2), Qt::RightButton);
            }
            // A step of the length leaves help mode.
            Click(arrow);
            return !helpOn() && w.find<QLineEdit>("Edit1")->text() == length ? 0 : -1;
        }
        case NoteDrag: {
            // The length's note, left on screen by a right click on the top
            // row of the field (the note covers it), dragged away.
            Click(w.find("Image6"));
            uitest::ClickAt(w.find("Edit1"), QPoint(2, 0), Qt::RightButton);
            if (!w->Memo3->Widget()->isVisible()) return -1;
            uitest::ClickAt(w.find("Memo3"), QPoint(), Qt::LeftButton);
            if (w->Memo3->Widget()->isVisible()) return -1;
            Click(arrow);
            return !helpOn() ? 0 : -1;
        }
        case Arrows:
            Click(arrow);
            return w.find<QLineEdit>("Edit1")->text() == length ? 0 : -1;
        case AudioList:
            // Space opens the list, a row is picked with the keys.
            Key(top, Qt::Key_Space, QStringLiteral(" "));
            Key(top, back ? Qt::Key_Up : Qt::Key_Down);
            Key(top, Qt::Key_Return, QStringLiteral("\r"));
            return w->ComboBox3->ItemIndex() == (back ? 0 : 1) ? 0 : -1;
        }
        return -1;
    }

    static void Prepare(uitest::Window& w, Action action) {
        QWidget* top = w->Widget();
        top->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(top));
        switch (action) {
        case ErrorBox: {
            auto* edit = w.find<QLineEdit>("Edit1");
            edit->setFocus();
            edit->selectAll();
            Key(top, Qt::Key_9, QStringLiteral("9"));
            QCOMPARE(edit->text(), QStringLiteral("9"));
            break;
        }
        case Language: w.find("ComboBox2")->setFocus(); break;
        case AudioList: w.find("ComboBox3")->setFocus(); break;
        default: break;
        }
    }

private slots:
    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    void repeatedActionHoldsMemoryFlat_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("rounds");
        QTest::newRow("Info dialog opened and closed") << int(InfoDialog) << 2000;
        QTest::newRow("error box closed with OK") << int(ErrorBox) << 2000;
        QTest::newRow("disk-space function on and off") << int(DiskSpace) << 2000;
        QTest::newRow("language switched") << int(Language) << 2000;
        QTest::newRow("help notes shown and hidden") << int(HelpNotes) << 1000;
        QTest::newRow("note dragged away") << int(NoteDrag) << 1000;
        QTest::newRow("length arrows") << int(Arrows) << 2000;
        QTest::newRow("audio list opened and picked") << int(AudioList) << 2000;
    }

    void repeatedActionHoldsMemoryFlat() {
        QFETCH(int, action);
        QFETCH(int, rounds);
        ModalCloser closer;
        uitest::Window w;
        Prepare(w, Action(action));
        if (QTest::currentTestFailed()) return;
        int expectedModals = 0;
        auto run = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                const int modals = Once(w, Action(action), i);
                QVERIFY2(modals >= 0, qPrintable(QStringLiteral("round %1 did not do what it does").arg(i)));
                expectedModals += modals;
            }
        };
        const int warmUp = rounds / 4;
        run(0, warmUp);
        if (QTest::currentTestFailed()) return;
        const long before = ResidentKiB();
        run(warmUp, rounds);
        if (QTest::currentTestFailed()) return;
        const long after = ResidentKiB();
        QCOMPARE(closer.closed, expectedModals);
        QVERIFY(!QApplication::activeModalWidget());
        const long grown = after - before;
        std::printf("%s: %ld KiB before, %+ld KiB after %d rounds\n", QTest::currentDataTag(), before, grown,
                    rounds - warmUp);
        QVERIFY2(grown < 512, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
    }
};

VELORATA_X11_TEST_MAIN(TestMemoryGrowth)
#include "memory_growth.moc"
