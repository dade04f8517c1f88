// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's start sequence and its end: both forms created through the
// application object as the entry does, the message loop run until the main
// window closes, and the real executable started in an empty directory.
#include "UiFixture.h"

#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// Clicks a control through the window system, the way the user's mouse
// arrives (a modal window in front would swallow it).
void ClickThroughWindow(QWidget* control) {
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, control->rect().center()));
}

// The start sequence of the entry on a fresh application object (the test's
// own stays in place for the watchdog and comes back afterwards), in a fresh
// working directory.
class Program {
public:
    Program() : previousApplication_(vcl::Application), previousDir_(QDir::currentPath()) {
        QDir::setCurrent(dir_.path());
        application_ = std::make_unique<vcl::TApplication>(argc_, argv_);
        application_->Initialize();
        application_->SetTitle("Velorata  v1.1");
        application_->CreateForm(velorata::Form1);
        application_->CreateForm(velorata::Form2);
    }
    ~Program() {
        application_.reset();
        velorata::Form1 = nullptr;
        velorata::Form2 = nullptr;
        vcl::Application = previousApplication_;
        QDir::setCurrent(previousDir_);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    vcl::TApplication& application() { return *application_; }

    // Runs the message loop; a safety timer ends a loop that never would.
    int Run(bool& endedBySafety) {
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [&] {
            endedBySafety = true;
            QCoreApplication::quit();
        });
        safety.start(10000);
        return application_->Run();
    }

private:
    QTemporaryDir dir_;
    vcl::TApplication* previousApplication_;
    QString previousDir_;
    int argc_ = 1;
    char name_[9] = "velorata";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<vcl::TApplication> application_;
};

}  // namespace

class TestApplication : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    void startSequence() {
        Program program;
        QCOMPARE(program.application().Title(), std::string("Velorata  v1.1"));
        QVERIFY(velorata::Form1 && velorata::Form2);
        QCOMPARE(program.application().MainForm(), static_cast<vcl::TForm*>(velorata::Form1));
        QCOMPARE(velorata::Form1->Label5->Caption(), std::string("666"));
        QCOMPARE(velorata::Form1->Caption(), std::string("Velorata  v1.1"));
        QVERIFY(velorata::Form2->Memo1->Visible());
        QVERIFY(!velorata::Form1->Widget()->isVisible());  // the loop shows it
        QVERIFY(!velorata::Form2->Widget()->isVisible());
    }

    void endsThroughExitOrCloseBox_data() {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Exit button") << false;
        QTest::newRow("close box") << true;
    }

    void endsThroughExitOrCloseBox() {
        QFETCH(bool, closeBox);
        Program program;
        bool shownByLoop = false, startupInstanceHidden = false, endedBySafety = false;
        QTimer user;
        user.setSingleShot(true);
        QObject::connect(&user, &QTimer::timeout, [&] {
            shownByLoop = velorata::Form1->Widget()->isVisible();
            startupInstanceHidden = !velorata::Form2->Widget()->isVisible();
            if (closeBox) velorata::Form1->Widget()->close();
            else ClickThroughWindow(velorata::Form1->Button1->Widget());
        });
        user.start(200);
        const int result = program.Run(endedBySafety);
        QCOMPARE(result, 0);
        QVERIFY(!endedBySafety);
        QVERIFY(shownByLoop);
        QVERIFY(startupInstanceHidden);
        QVERIFY(!velorata::Form1->Widget()->isVisible());
    }

    // The Info dialog opens and closes inside the loop, which goes on until
    // the main window closes.
    void closingInfoKeepsTheProgramRunning() {
        Program program;
        bool infoSeen = false, stillRunning = false, endedBySafety = false;
        QTimer afterwards, openInfo;
        for (QTimer* t : {&afterwards, &openInfo}) t->setSingleShot(true);
        QObject::connect(&afterwards, &QTimer::timeout, [&] {
            stillRunning = velorata::Form1->Widget()->isVisible();
            ClickThroughWindow(velorata::Form1->Button1->Widget());
        });
        QObject::connect(&openInfo, &QTimer::timeout, [&] {
            const bool opened = uitest::ExpectModal([&] { ClickThroughWindow(velorata::Form1->Button2->Widget()); },
                                                    [&](QWidget* modal) {
                                                        infoSeen = modal->objectName() == QLatin1String("Form2") &&
                                                                   modal != velorata::Form2->Widget();
                                                        modal->close();
                                                    });
            infoSeen = infoSeen && opened;
            afterwards.start(300);
        });
        openInfo.start(200);
        const int result = program.Run(endedBySafety);
        QCOMPARE(result, 0);
        QVERIFY(infoSeen);
        QVERIFY(stillRunning);
        QVERIFY(!endedBySafety);
    }

    // The executable itself starts, stays up, and writes no file on its own.
    void executableStartsAndStaysUp() {
        QTemporaryDir dir;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(VELORATA_EXECUTABLE), {});
        QVERIFY2(process.waitForStarted(5000), qPrintable(process.errorString()));
        QVERIFY2(!process.waitForFinished(2000), qPrintable(process.readAllStandardError()));
        QCOMPARE(process.state(), QProcess::Running);
        process.terminate();
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Where no display can be opened, one line says what to set and the
    // program ends with code 1, instead of Qt's advice to reinstall and an
    // abort.
    void noDisplayIsOneClearLine_data() {
        QTest::addColumn<QString>("display");   // empty: not set
        QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM, empty: not set
        // XDG_RUNTIME_DIR: an empty private directory, or not set. Without
        // it, libwayland says so on standard error by itself.
        QTest::addColumn<bool>("runtimeDir");
        QTest::newRow("no display at all") << "" << "" << true;
        QTest::newRow("a display that is not there") << ":4321" << "" << true;
        QTest::newRow("X11 forced, no display") << "" << "xcb" << true;
        QTest::newRow("Wayland forced, no compositor") << "" << "wayland" << true;
        QTest::newRow("Wayland forced, no runtime directory") << "" << "wayland" << false;
        QTest::newRow("a platform that does not exist") << ":4321" << "nosuchplatform" << true;
    }

    void noDisplayIsOneClearLine() {
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QFETCH(bool, runtimeDir);
        QTemporaryDir dir, runtime;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
            environment.remove(QString::fromLatin1(variable));
        if (runtimeDir) environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        if (!display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display);
        if (!platform.isEmpty()) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(VELORATA_EXECUTABLE), {});
        QVERIFY(process.waitForFinished(10000));
        const QString said = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(said.count(QLatin1Char('\n')) == 1, qPrintable(said));
        QVERIFY2(said.startsWith(QLatin1String("velorata needs a graphical display: set DISPLAY (X11) or "
                                              "WAYLAND_DISPLAY (Wayland)")),
                 qPrintable(said));
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }
};

VELORATA_UI_TEST_MAIN(TestApplication)
#include "tst_application.moc"
