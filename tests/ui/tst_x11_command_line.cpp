// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program takes no command line: started with any arguments, Qt's own
// options among them, it shows exactly the window it shows without them.
// The real executable runs on the test's X display; its window is found by
// its process id and compared with the one of a start without arguments:
// title, class, place and size, and every pixel.
#include "UiFixture.h"
#include "X11Session.h"

#include <QFile>
#include <QImage>
#include <QProcess>

namespace {

struct Seen {
    QString failure;  // empty when a window was seen
    QString title, windowClass;
    QRect geometry;
    QImage image;
};

QImage Capture(const QString& window) {
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("png:-")});
    if (!import.waitForFinished(10000)) return {};
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

// Starts the program as a user would, in an empty directory, with args; looks
// at its window once it is painted, then ends it.
Seen Launch(const QStringList& args) {
    Seen seen;
    QTemporaryDir dir;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(VELORATA_EXECUTABLE), args);
    if (!program.waitForStarted(5000)) {
        seen.failure = QStringLiteral("did not start");
        return seen;
    }
    QString window;
    (void)QTest::qWaitFor(
        [&] {
            QString out;
            if (program.state() != QProcess::Running) return true;
            if (!uitest::Xdotool({"search", "--onlyvisible", "--pid", QString::number(program.processId())}, &out))
                return false;
            window = out.section(QLatin1Char('\n'), 0, 0).trimmed();
            return !window.isEmpty();
        },
        10000);
    if (window.isEmpty()) {
        program.kill();
        program.waitForFinished();
        seen.failure = QStringLiteral("no window appeared; exit code %1, said: %2")
                           .arg(program.exitCode())
                           .arg(QString::fromLocal8Bit(program.readAllStandardError()).trimmed());
        return seen;
    }
    // Painted: two captures in a row alike.
    const bool settled = QTest::qWaitFor(
        [&] {
            QTest::qWait(150);
            const QImage now = Capture(window);
            const bool alike = !now.isNull() && now == seen.image;
            seen.image = now;
            return alike;
        },
        10000);
    if (!settled) seen.failure = QStringLiteral("the window never looked the same twice in a row");
    uitest::Xdotool({"getwindowname", window}, &seen.title);
    seen.windowClass = uitest::Xprop(window, QStringLiteral("WM_CLASS"));
    seen.geometry = uitest::ScreenGeometry(window);
    program.terminate();
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished();
    }
    return seen;
}

}  // namespace

class TestX11CommandLine : public QObject {
    Q_OBJECT

    Seen plain_;
    QTemporaryDir files_;

private slots:
    void initTestCase() {
        plain_ = Launch({});
        QVERIFY2(plain_.failure.isEmpty(), qPrintable(plain_.failure));
        QCOMPARE(plain_.title.trimmed(), QStringLiteral("Velorata  v1.1"));
        QVERIFY(!plain_.image.isNull());
    }

    void argumentsChangeNothing_data() {
        QFile sheet(files_.filePath(QStringLiteral("red.qss")));
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write("* { background: red; color: yellow; }");
        sheet.close();
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("mirrored") << QStringList{"-reverse"};
        QTest::newRow("another title") << QStringList{"-qwindowtitle", "Foo"};
        QTest::newRow("a place of its own") << QStringList{"-qwindowgeometry", "+5+5"};
        QTest::newRow("another style") << QStringList{"-style", "Fusion"};
        QTest::newRow("a style sheet") << QStringList{"-stylesheet", sheet.fileName()};
        QTest::newRow("another platform") << QStringList{"-platform", "offscreen"};
        QTest::newRow("another display") << QStringList{"-display", ":4321"};
        QTest::newRow("another class name") << QStringList{"-name", "Foo"};
        QTest::newRow("a file") << QStringList{"film.avi"};
    }

    void argumentsChangeNothing() {
        QFETCH(QStringList, arguments);
        const Seen seen = Launch(arguments);
        QVERIFY2(seen.failure.isEmpty(), qPrintable(seen.failure));
        QCOMPARE(seen.title, plain_.title);
        QCOMPARE(seen.windowClass, plain_.windowClass);
        QCOMPARE(seen.geometry, plain_.geometry);
        QVERIFY2(seen.image == plain_.image, "the window looks different");
    }
};

VELORATA_X11_TEST_MAIN(TestX11CommandLine)
#include "tst_x11_command_line.moc"
