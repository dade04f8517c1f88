// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window under a window manager (openbox): the main window offers it no
// maximise; a full screen it forces anyway gives the window back where it
// was, at its outer size; the modal Info dialog minimises together with the
// window it blocks.
#include "UiFixture.h"
#include "X11Session.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QWindow>

namespace {

// The client area's place and size on the screen, as the X server has them.
QRect ClientOnScreen(QWidget* window) { return uitest::ScreenGeometry(uitest::WindowId(window)); }

// The outer height: the client area and the frame the manager put around it.
int OuterHeight(QWidget* window) {
    const QString extents = uitest::Xprop(uitest::WindowId(window), QStringLiteral("_NET_FRAME_EXTENTS"));
    const auto m = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (!m.hasMatch()) return -1;
    return ClientOnScreen(window).height() + m.captured(3).toInt() + m.captured(4).toInt();
}

QWidget* InfoDialog() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->objectName() == QLatin1String("Form2") ? modal : nullptr;
}

bool Exposed(QWidget* w) { return w && w->windowHandle() && w->windowHandle()->isExposed(); }

}  // namespace

class TestX11WindowStates : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(uitest::X11Session::ManagerFromEnvironment() == uitest::X11Session::Manager::Openbox,
                 "these cases need a window manager: run with VELORATA_TEST_WM=openbox");
    }
    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    // Fixed size and no maximise function: the manager lists no maximise
    // among its actions, and its maximise binding leaves the window as it is.
    void maximiseIsNotOffered() {
        uitest::Window w;
        QWidget* window = w->Widget();
        QVERIFY(uitest::Activate(window));
        const QString id = uitest::WindowId(window);
        const QString hints = uitest::Xprop(id, QStringLiteral("WM_NORMAL_HINTS"));
        const QString size = QStringLiteral("%1 by %2").arg(window->width()).arg(window->height());
        QVERIFY2(hints.contains(QStringLiteral("minimum size: ") + size) &&
                     hints.contains(QStringLiteral("maximum size: ") + size),
                 qPrintable(hints));
        QTRY_VERIFY(uitest::Xprop(id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")).contains("_NET_WM_ACTION_MOVE"));
        QVERIFY(!uitest::Xprop(id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")).contains("MAXIMIZE"));

        const QRect before = ClientOnScreen(window);
        QVERIFY(uitest::Xdotool({"key", uitest::X11Session::kMaximiseKey}));
        uitest::Settle(300);
        QCOMPARE(ClientOnScreen(window), before);
        QVERIFY(!(window->windowState() & Qt::WindowMaximized));
    }

    // The manager's full-screen binding, pressed twice, with the disk-space
    // function switched on or not in between: the window comes back to its
    // place with its title bar on screen, at its outer height.
    void forcedFullScreenGivesTheWindowBack_data() {
        QTest::addColumn<bool>("switchOnMeanwhile");
        QTest::addColumn<int>("outerHeight");
        QTest::newRow("left as it was") << false << 395;
        QTest::newRow("disk-space function switched on meanwhile") << true << 403;
    }

    void forcedFullScreenGivesTheWindowBack() {
        QFETCH(bool, switchOnMeanwhile);
        QFETCH(int, outerHeight);
        uitest::Window w;
        QWidget* window = w->Widget();
        QVERIFY(uitest::Activate(window));
        QTRY_COMPARE(OuterHeight(window), 395);
        const QRect before = ClientOnScreen(window);

        QVERIFY(uitest::Xdotool({"key", uitest::X11Session::kFullScreenKey}));
        QTRY_VERIFY2(window->windowState() & Qt::WindowFullScreen, "the window did not stay in full screen");
        uitest::Settle();
        if (switchOnMeanwhile) {
            QVERIFY(uitest::Xdotool(uitest::ClickOn(w.find("CheckBox1"))));
            QTRY_VERIFY(w->CheckBox1->Checked());
        }
        QVERIFY(uitest::Xdotool({"key", uitest::X11Session::kFullScreenKey}));
        QTRY_VERIFY(!(window->windowState() & Qt::WindowFullScreen));
        uitest::Settle(300);

        QTRY_COMPARE(ClientOnScreen(window).topLeft(), before.topLeft());
        QCOMPARE(ClientOnScreen(window).width(), 379);
        QCOMPARE(OuterHeight(window), outerHeight);
        QCOMPARE(w->Height(), outerHeight);
    }

    // Minimised by the manager, the modal dialog takes its blocked window
    // along; restored from the window (as from a task bar), both come back
    // and the dialog still closes with its button.
    void minimisedInfoDialogTakesItsWindowAlong() {
        uitest::Window w;
        QWidget* window = w->Widget();
        QVERIFY(uitest::Activate(window));
        uitest::ModalsLeftToTest modalsHere;
        QString dialogId;
        bool windowLeftAlone = true;
        uitest::UserScript script({
            {"click Info", nullptr, [&] { return uitest::ClickOn(w.find("Button2")); }},
            {"minimise the dialog", [] { return Exposed(InfoDialog()) && InfoDialog()->isActiveWindow(); },
             [&] {
                 dialogId = uitest::WindowId(InfoDialog());
                 return QStringList{"windowminimize", dialogId};
             }},
            {"the dialog is gone from the screen", [] { return !Exposed(InfoDialog()); }, nullptr},
            {"the blocked window went with it", [&] { return !(windowLeftAlone = Exposed(window)); }, nullptr},
            {"restore the window", nullptr, [&] { return QStringList{"windowactivate", uitest::WindowId(window)}; }},
            {"both are back", [&] { return Exposed(InfoDialog()) && Exposed(window); }, nullptr},
            {"click Esci", uitest::UserScript::After(200),
             [] { return uitest::ClickOn(InfoDialog()->findChild<QPushButton*>(QStringLiteral("Button1"))); }},
            {"the dialog closed", [] { return !QApplication::activeModalWidget(); }, nullptr},
        });
        QVERIFY2(script.Run(), qPrintable(script.failure()));
        QVERIFY(!windowLeftAlone);
        QVERIFY(!dialogId.isEmpty());
    }
};

VELORATA_X11_TEST_MAIN(TestX11WindowStates)
#include "tst_x11_window_states.moc"
