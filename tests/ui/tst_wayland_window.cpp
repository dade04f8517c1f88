// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window natively on Wayland, on a private weston at the scale
// VELORATA_TEST_SCALE names: its start-up client area as X11 shows it, the
// decoration's maximise left without effect, the modal Info dialog, the error
// box, the language, a help note's drag, the disk-space layout and Esci.
// weston's headless back end has no seat, so no client can inject input:
// every press and key here is one of Qt's test events, delivered to the
// window the compositor shows.
#include "UiFixture.h"
#include "WaylandSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// The program's client area at start-up as X11 shows it at scale: the real
// executable on a private Xvfb without a window manager, read by import.
QImage X11StartupShot(int scale) {
    QTemporaryDir dir;
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "DISPLAY"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(dir.path());
    const QString screen = QStringLiteral("-screen 0 %1x%2x24 -dpi 96").arg(800 * scale).arg(600 * scale);
    shell.start(QStringLiteral("xvfb-run"),
                {QStringLiteral("-a"), QStringLiteral("-s"), screen, QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("\"$0\" & program=$!; "
                                "id=$(xdotool search --sync --onlyvisible --name '^Velorata  v1.1$' | head -n 1); "
                                "sleep 1; import -window \"$id\" png:-; kill $program"),
                 QStringLiteral(VELORATA_EXECUTABLE)});
    if (!shell.waitForFinished(60000)) {
        shell.kill();
        shell.waitForFinished();
        return {};
    }
    return QImage::fromData(shell.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

// Empty when a and b hold the same pixels; else where they first differ.
QString Difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return QStringLiteral("sizes differ");
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff) && count++ == 0) first = {x, y};
    if (count == 0) return {};
    return QStringLiteral("%1 pixels differ, the first at %2,%3").arg(count).arg(first.x()).arg(first.y());
}

// Runs trigger(), which opens a modal window, and act(modal) from inside its
// loop once the compositor shows it. act must close it; what it leaves open
// is closed afterwards, and counts as a failure.
bool WithModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& act) {
    uitest::ModalsLeftToTest modalsHere;
    bool acted = false, leftOpen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->windowHandle() || !modal->windowHandle()->isExposed()) return;
        poll.stop();
        acted = true;
        act(modal);
        if (QApplication::activeModalWidget() == modal) {
            leftOpen = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(0);
        }
    });
    poll.start();
    QTimer::singleShot(10000, &poll, &QTimer::stop);
    trigger();
    const bool ended = QTest::qWaitFor([&] { return !poll.isActive(); }, 11000);
    return ended && acted && !leftOpen;
}

// A click through the window system's path: a window a modal one blocks
// takes none.
void Click(QWidget* control, QPoint at = {}, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), button, {},
                      control->mapTo(window, at.isNull() ? control->rect().center() : at));
}

}  // namespace

class TestWaylandWindow : public QObject {
    Q_OBJECT

public:
    explicit TestWaylandWindow(uitest::WaylandSession& session) : session_(session) {}

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        QCOMPARE(qApp->devicePixelRatio(), qreal(session_.scale()));
    }
    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    // The client area the compositor shows is what the window drew, and it
    // holds, pixel for pixel, what the program shows on X11 at the same
    // scale. The outer height counts the frame: none on X11 without a
    // manager, Qt's own title bar on Wayland, so the client areas differ in
    // height by it; the controls keep their place from the top, the status
    // bar (aligned to the bottom) from the bottom, and the form's ground lies
    // between. (The start layout sets the outer height whatever the frame
    // takes: Qt's title bar is taller than X11 managers' and the status bar
    // covers the bottoms of Esci and the notes' frame.)
    void startupLooksAsOnX11() {
        const int scale = session_.scale();
        const QImage x11 = X11StartupShot(scale);
        QVERIFY2(!x11.isNull(), "no X11 screenshot");
        QCOMPARE(x11.size(), QSize(379, 395) * scale);
        uitest::Window w;
        QWidget* window = w->Widget();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::qWait(300);
        const QImage shown = session_.Screenshot();
        QVERIFY2(!shown.isNull(), "no Wayland screenshot");
        session_.Keep(QStringLiteral("startup-italian"));
        QImage client = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        client.setDevicePixelRatio(1);
        QVERIFY2(uitest::FindImage(shown, client) != QPoint(-1, -1), "the client area is not on the output");
        QCOMPARE(client.width(), x11.width());
        QCOMPARE(client.height(), (395 - (w->Height() - window->height())) * scale);
        // Three rows above the status bar hold, on the shorter client area,
        // the lower edge of the frame around the content (which follows the
        // status bar) over the bottoms of the buttons and the notes' frame.
        const int bar = w->StatusBar1->Height() * scale, width = client.width();
        const int above = client.height() - bar - 3 * scale;
        const QString top = Difference(client.copy(0, 0, width, above), x11.copy(0, 0, width, above));
        QVERIFY2(top.isEmpty(), qPrintable(top));
        const QString bottom =
            Difference(client.copy(0, client.height() - bar, width, bar), x11.copy(0, x11.height() - bar, width, bar));
        QVERIFY2(bottom.isEmpty(), qPrintable(bottom));
    }

    // The decoration's maximise button asks for the maximised state, as the
    // compositor's own binding would: the window keeps its size and its
    // state, and is offered no full screen either.
    void maximiseLeavesTheWindowAlone() {
        uitest::Window w;
        QWidget* window = w->Widget();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QSize size = window->size();
        const int outer = w->Height();
        window->windowHandle()->setWindowStates(Qt::WindowMaximized);
        QTest::qWait(500);
        QCOMPARE(window->size(), size);
        QCOMPARE(w->Height(), outer);
        QVERIFY(!(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint)));
    }

    // Info: modal, transient for the main window, which takes no click
    // meanwhile; Escape closes nothing; Esci closes it, clicked or with Enter
    // (it has the focus).
    void infoDialog_data() {
        QTest::addColumn<bool>("enter");
        QTest::newRow("Esci clicked") << false;
        QTest::newRow("Enter on Esci") << true;
    }

    void infoDialog() {
        QFETCH(bool, enter);
        uitest::Window w;
        QWidget* window = w->Widget();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        bool modal = false, transient = false, survivedEscape = false, blocked = false, closed = false;
        const bool ok = WithModal([&] { Click(w.find("Button2")); }, [&](QWidget* dialog) {
            modal = dialog->objectName() == QLatin1String("Form2") && dialog->isModal();
            transient = dialog->windowHandle()->transientParent() == window->windowHandle();
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
            survivedEscape = dialog->isVisible();
            if (!enter) session_.Keep(QStringLiteral("info-dialog"));
            Click(w.find("Button1"));
            blocked = window->isVisible();
            auto* esci = dialog->findChild<QPushButton*>(QStringLiteral("Button1"));
            if (enter) QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
            else Click(esci);
            closed = QTest::qWaitFor([&] { return !dialog->isVisible(); }, 3000);
        });
        QVERIFY(ok);
        QVERIFY(modal);
        QVERIFY(transient);
        QVERIFY(survivedEscape);
        QVERIFY(blocked);
        QVERIFY(closed);
    }

    // The error box of a letter in the length closes with OK and with Enter.
    void errorBox_data() {
        QTest::addColumn<bool>("enter");
        QTest::newRow("OK") << false;
        QTest::newRow("Enter") << true;
    }

    void errorBox() {
        QFETCH(bool, enter);
        uitest::Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w->Widget()));
        auto* edit = w.find<QLineEdit>("Edit1");
        edit->selectAll();
        QString text;
        bool transient = false, closed = false;
        const bool ok = WithModal([&] { QTest::keyClicks(edit, "a"); }, [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            text = box->text();
            if (!enter) session_.Keep(QStringLiteral("error-box"));
            transient = box->windowHandle()->transientParent() == w->Widget()->windowHandle();
            if (enter) QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            else Click(box->button(QMessageBox::Ok));
            closed = QTest::qWaitFor([&] { return !box->isVisible(); }, 3000);
        });
        QVERIFY(ok);
        QCOMPARE(text, QStringLiteral("Invalid variant type conversion."));
        QVERIFY(transient);
        QVERIFY(closed);
        edit->selectAll();
        QTest::keyClicks(edit, "120");
        QCOMPARE(w->Label5->Caption(), std::string("419"));
    }

    // The language list, picked with the keyboard (its pop-up list needs a
    // press the compositor saw): the captions follow.
    void languageSwitch() {
        uitest::Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w->Widget()));
        auto* language = w.find<QComboBox>("ComboBox2");
        language->setFocus();
        QTest::keyClick(language, Qt::Key_Down);
        QCOMPARE(w->ComboBox2->ItemIndex(), 1);
        QCOMPARE(w->Button1->Caption(), std::string("Exit"));
        QTest::qWait(200);
        session_.Keep(QStringLiteral("startup-english"));
        QTest::keyClick(language, Qt::Key_Up);
        QCOMPARE(w->Button1->Caption(), std::string("Esci"));
    }

    // Help mode, the data rate's note shown by a right click, and a left
    // press on the note drags it away.
    void helpNoteDragged() {
        uitest::Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w->Widget()));
        Click(w.find("CheckBox1"), QPoint(190, 8));
        QVERIFY(w->CheckBox1->Checked());
        Click(w.find("Image6"));
        QVERIFY(w->Edit1->Cursor() == vcl::crHelp);
        Click(w.find("Edit3"), {}, Qt::RightButton);
        QTRY_VERIFY(w->Memo5->Widget()->isVisible());
        QTest::qWait(200);
        session_.Keep(QStringLiteral("help-note"));
        auto* note = w.find<QPlainTextEdit>("Memo5")->viewport();
        QTest::mousePress(note, Qt::LeftButton, {}, note->rect().center());
        QVERIFY(!w->Memo5->Widget()->isVisible());
        QTest::mouseRelease(w.find("Edit3"), Qt::LeftButton);
    }

    // The disk-space function adds its group below and the outer height
    // grows by it; the width stays.
    void diskSpaceLayout() {
        uitest::Window w;
        QWidget* window = w->Widget();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const int width = window->width(), outer = w->Height(), client = window->height();
        QCOMPARE(outer, 395);
        Click(w.find("CheckBox1"), QPoint(190, 8));
        QVERIFY(w->GroupBox3->Widget()->isVisible());
        QTRY_COMPARE(w->Height(), 403);
        QCOMPARE(window->width(), width);
        QCOMPARE(window->height(), client + 8);
    }

    // Esci ends the program's loop: the window closes.
    void esciCloses() {
        uitest::Window w;
        QWidget* window = w->Widget();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        Click(w.find("Button1"));
        QTRY_VERIFY(!window->isVisible());
    }

private:
    uitest::WaylandSession& session_;
};

VELORATA_WAYLAND_TEST_MAIN(TestWaylandWindow)
#include "tst_wayland_window.moc"
