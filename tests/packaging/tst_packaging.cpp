// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Velorata as a system receives it: the build installed under /usr in a
// temporary DESTDIR, each file checked for what a desktop needs of it, the
// launcher and the metadata put through the freedesktop validators, the
// installed program started as a terminal and as the menu start it, the
// manual page rendered by man, and the Debian package built by cpack.
#include "Pictures.h"
#include "Unit2.h"

#include <QDate>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QXmlStreamReader>

namespace {

const QString kAppId = QStringLiteral("org.example.Velorata");

struct Run {
    int exitCode = -1;
    QString output;  // stdout and stderr together
};

Run RunTool(const QString& program, const QStringList& args,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 90000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted()) {
        r.output = program + QStringLiteral(": does not start");
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.output = program + QStringLiteral(": timed out");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

// Keys of the [Desktop Entry] group of a desktop file.
QHash<QString, QString> DesktopEntry(const QString& path) {
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return keys;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

// Relative paths of the files (not directories) under dir.
QStringList FilesUnder(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The working directory of a running process, as the system sees it.
QString WorkingDirectoryOf(const QProcess& p) {
    return QFileInfo(QStringLiteral("/proc/%1/cwd").arg(p.processId())).symLinkTarget();
}

// Starts a program and waits until its window has come up, which also means
// that any script in front of it has exec'd it. Returns the still-running
// process's output so far on failure.
bool StartsAndStays(QProcess& p, const QString& program, QString* output) {
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {});
    if (!p.waitForStarted()) return false;
    // Still showing its window after a while: it neither crashed nor quit.
    const bool stays = !p.waitForFinished(1500);
    *output = QString::fromLocal8Bit(p.readAll());
    return stays;
}

void Stop(QProcess& p) {
    p.kill();
    p.waitForFinished();
}

// Version and release date as the Info dialog states them, from the third
// line of its English text: "Version 1.1 (25.07.2001)" -> {"1.1", 2001-07-25}.
std::pair<QString, QDate> AboutBoxRelease() {
    velorata::TForm2 about(nullptr);
    const QString line = about.Memo2->Lines().value(2);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Version ([0-9.]+) \\(([0-9]{2})\\.([0-9]{2})\\.([0-9]{4})\\)")).match(line);
    if (!m.hasMatch()) return {};
    return {m.captured(1), QDate(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(2).toInt())};
}

}  // namespace

class TestPackaging : public QObject {
    Q_OBJECT

    QTemporaryDir root_;  // DESTDIR
    QString usr_;         // the /usr prefix inside it

    QString Installed(const QString& relative) const { return usr_ + QLatin1Char('/') + relative; }

private slots:
    void initTestCase() {
        QVERIFY(root_.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), root_.path());
        const Run r = RunTool(QStringLiteral(VELORATA_CMAKE),
                              {QStringLiteral("--install"), QStringLiteral(VELORATA_BINARY_DIR),
                               QStringLiteral("--prefix"), QStringLiteral("/usr")},
                              env);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        usr_ = root_.path() + QStringLiteral("/usr");
    }

    // The program lands in bin and runs from there, away from the build tree,
    // in the directory it is started in (where its marker files live).
    void installedProgramStarts() {
        const QString program = Installed(QStringLiteral("bin/velorata"));
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QTemporaryDir workDir;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(workDir.path());
        QString output;
        QVERIFY2(StartsAndStays(p, program, &output), qPrintable(output));
        QCOMPARE(WorkingDirectoryOf(p), workDir.path());
        Stop(p);
    }

    // The command-line calculator lands beside the program and runs from
    // there; its manual page lies where man looks for section 1 (plain or
    // compressed).
    void calculatorInstalled() {
        const QString program = Installed(QStringLiteral("bin/velorata-calc"));
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        const Run r = RunTool(program, {QStringLiteral("--disc"), QStringLiteral("700")}, env);
        QCOMPARE(r.output, QStringLiteral("741\n"));
        QCOMPARE(r.exitCode, 0);
        const QString page = Installed(QStringLiteral("share/man/man1/velorata-calc.1"));
        QVERIFY2(QFile::exists(page) || QFile::exists(page + QStringLiteral(".gz")), qPrintable(page));
    }

    // The launcher starts the installed program and shows the installed icon.
    void launcherNamesProgramAndIcon() {
        const QString path = Installed("share/applications/" + kAppId + ".desktop");
        const QHash<QString, QString> entry = DesktopEntry(path);
        QVERIFY2(!entry.isEmpty(), qPrintable(path));
        QCOMPARE(entry.value("Type"), QStringLiteral("Application"));
        QCOMPARE(entry.value("Name"), QStringLiteral("Velorata"));
        QVERIFY(!entry.value("Comment").isEmpty());
        // The menu starts the program through a script of the package, named
        // by its path under the prefix; the program takes no arguments.
        QCOMPARE(entry.value("Exec"), QStringLiteral("/usr/libexec/velorata/start-from-menu"));
        QVERIFY(QFileInfo(root_.path() + entry.value("Exec")).isExecutable());
        // Qt names the window's class after the executable; shells match it
        // to the launcher by this key.
        QCOMPARE(entry.value("StartupWMClass"), QStringLiteral("velorata"));
        QCOMPARE(entry.value("StartupNotify"), QStringLiteral("true"));
        QCOMPARE(entry.value("Icon"), QStringLiteral("velorata"));
        QVERIFY(QFile::exists(Installed("share/icons/hicolor/32x32/apps/" + entry.value("Icon") + ".png")));
        const QStringList categories = entry.value("Categories").split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QVERIFY2(categories.contains("Utility") && categories.contains("Calculator"),
                 qPrintable(entry.value("Categories")));
    }

    // Started from the menu, the program runs in its own configuration
    // directory, made when missing, so its marker file does not land in
    // whatever directory the desktop starts programs in. Where that directory
    // cannot be made, it still starts, where it was started.
    void launcherRunsInConfigDirectory_data() {
        QTest::addColumn<QString>("configHome");  // XDG_CONFIG_HOME; "-" unset; paths below the test's dir
        QTest::addColumn<QString>("home");        // HOME, below the test's dir
        QTest::addColumn<QString>("expected");    // working directory, below the test's dir
        QTest::newRow("XDG_CONFIG_HOME") << "xdg" << "home" << "xdg/velorata";
        QTest::newRow("XDG_CONFIG_HOME unset") << "-" << "home" << "home/.config/velorata";
        QTest::newRow("XDG_CONFIG_HOME empty") << "" << "home" << "home/.config/velorata";
        QTest::newRow("XDG_CONFIG_HOME relative, so ignored") << "relative/xdg" << "home" << "home/.config/velorata";
        QTest::newRow("directory cannot be made") << "-" << "file" << "desktop";
    }
    void launcherRunsInConfigDirectory() {
        QFETCH(QString, configHome);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString base = dir.path() + QLatin1Char('/');
        QFile file(base + QStringLiteral("file"));  // a home below which nothing can be made
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QDir().mkpath(base + QStringLiteral("desktop")));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), base + home);
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        if (configHome != QLatin1String("-"))
            env.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       configHome.isEmpty() || configHome.startsWith(QLatin1String("relative/"))
                           ? configHome : base + configHome);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(base + QStringLiteral("desktop"));
        const QString exec = root_.path() + DesktopEntry(Installed("share/applications/" + kAppId + ".desktop")).value("Exec");
        QString output;
        QVERIFY2(StartsAndStays(p, exec, &output), qPrintable(output));
        const QString cwd = WorkingDirectoryOf(p);
        const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(p.processId())).symLinkTarget();
        Stop(p);
        QCOMPARE(cwd, base + expected);
        QCOMPARE(program, Installed(QStringLiteral("bin/velorata")));
        // Not even a relative XDG_CONFIG_HOME is made below the desktop's directory.
        QVERIFY(!QFileInfo::exists(base + QStringLiteral("desktop/relative")));
    }

    // Each size of the theme holds the program's own drawing at that size:
    // not a stale file, not one size scaled into another.
    void iconDrawnAtEachSize_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 48, 64, 128, 256}) QTest::addRow("%dx%d", size, size) << size;
    }
    void iconDrawnAtEachSize() {
        QFETCH(int, size);
        const QString path = Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/velorata.png").arg(size));
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), QSize(size, size));
        const QImage installed = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(installed.hasAlphaChannel());
        QVERIFY(installed == pictures::iconImage(size).convertToFormat(QImage::Format_ARGB32));
    }

    // The metadata names the installed launcher, the installed program, the
    // licence, and this version with the release date the Info dialog gives.
    void metainfoDescribesTheInstall() {
        QFile file(Installed("share/metainfo/" + kAppId + ".metainfo.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString type, id, launchable, binary, release, releaseDate, license;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            const auto name = xml.name();
            if (name == QLatin1String("component")) type = xml.attributes().value("type").toString();
            else if (name == QLatin1String("id")) id = xml.readElementText();
            else if (name == QLatin1String("launchable")) launchable = xml.readElementText();
            else if (name == QLatin1String("binary")) binary = xml.readElementText();
            else if (name == QLatin1String("project_license")) license = xml.readElementText();
            else if (name == QLatin1String("release") && release.isEmpty()) {
                release = xml.attributes().value("version").toString();
                releaseDate = xml.attributes().value("date").toString();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(type, QStringLiteral("desktop-application"));
        QCOMPARE(id, kAppId);
        QCOMPARE(launchable, kAppId + ".desktop");
        QVERIFY(QFile::exists(Installed("share/applications/" + launchable)));
        QCOMPARE(binary, QStringLiteral("velorata"));
        QVERIFY(QFileInfo(Installed("bin/" + binary)).isExecutable());
        QCOMPARE(release, QStringLiteral(VELORATA_VERSION));
        QCOMPARE(license, QStringLiteral("GPL-3.0-or-later"));
        const auto [aboutVersion, aboutDate] = AboutBoxRelease();
        QCOMPARE(release, aboutVersion);
        QCOMPARE(QDate::fromString(releaseDate, Qt::ISODate), aboutDate);
    }

    // What Debian asks of every package: the copyright in the machine-readable
    // format and the changelog, compressed, whose newest entry is this
    // version, released on the Info dialog's date.
    void copyrightAndChangelog() {
        const QString doc = Installed(QStringLiteral("share/doc/velorata/"));
        QFile copyright(doc + QStringLiteral("copyright"));
        QVERIFY(copyright.open(QIODevice::ReadOnly));
        QCOMPARE(copyright.readLine().trimmed(),
                 QByteArray("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));

        const auto field = [&](const char* name) {
            const Run r = RunTool(QStringLiteral("dpkg-parsechangelog"),
                                  {QStringLiteral("-l"), doc + QStringLiteral("changelog.gz"), QStringLiteral("-S"),
                                   QLatin1String(name)});
            return r.exitCode == 0 ? r.output.trimmed() : QStringLiteral("error: ") + r.output;
        };
        QCOMPARE(field("Version"), QStringLiteral(VELORATA_VERSION));
        const QDate released = QDateTime::fromSecsSinceEpoch(field("Timestamp").toLongLong(), QTimeZone::utc()).date();
        QCOMPARE(released, AboutBoxRelease().second);
    }

    // man renders the page without a complaint; its whatis line is what
    // apropos and man -k show.
    void manualPage() {
        const QString page = Installed(QStringLiteral("share/man/man1/velorata.1.gz"));
        QVERIFY(QFile::exists(page));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        QProcess man;
        man.setProcessEnvironment(env);
        man.start(QStringLiteral("man"), {QStringLiteral("--warnings"), QStringLiteral("-l"), page});
        QVERIFY(man.waitForFinished(30000));
        const QString warnings = QString::fromLocal8Bit(man.readAllStandardError());
        const QString text = QString::fromLocal8Bit(man.readAllStandardOutput());
        QVERIFY2(man.exitCode() == 0 && warnings.isEmpty(), qPrintable(warnings));
        for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "UNITS", "ENVIRONMENT", "FILES"})
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^%1$").arg(QLatin1String(section)),
                                                      QRegularExpression::MultilineOption)),
                     section);
        const Run whatis = RunTool(QStringLiteral("lexgrog"), {page});
        QVERIFY2(whatis.output.contains(QLatin1String("velorata - video bit rate calculator")), qPrintable(whatis.output));
    }

    void launcherValidates() {
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // scripts/setup.sh installs it: missing, the launcher would go unchecked.
        QVERIFY2(!validator.isEmpty(), "desktop-file-validate is not installed (Debian package desktop-file-utils)");
        const Run r = RunTool(validator, {Installed("share/applications/" + kAppId + ".desktop")});
        // Not even a hint: the validator prints nothing for a clean file.
        QVERIFY2(r.exitCode == 0 && r.output.trimmed().isEmpty(), qPrintable(r.output));
    }

    // The file alone, and the tree: that cross-checks the launchable against
    // the installed launcher.
    void metainfoValidates() {
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        QVERIFY2(!validator.isEmpty(), "appstreamcli is not installed (Debian package appstream)");
        const Run file = RunTool(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                             Installed("share/metainfo/" + kAppId + ".metainfo.xml")});
        QVERIFY2(file.exitCode == 0, qPrintable(file.output));
        const Run tree = RunTool(validator, {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), usr_});
        QVERIFY2(tree.exitCode == 0, qPrintable(tree.output));
    }

    // cpack's .deb: named and versioned, depending on the libraries the
    // programs and the film module link and on the font its layout needs,
    // and holding exactly the install tree.
    void debianPackage() {
        QTemporaryDir out;
        const Run cpack = RunTool(QStringLiteral(VELORATA_CPACK),
                                  {QStringLiteral("--config"), QStringLiteral(VELORATA_BINARY_DIR "/CPackConfig.cmake"),
                                   QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out.path()});
        QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.output));
        const QStringList debs = QDir(out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^velorata_" VELORATA_VERSION "_[a-z0-9]+\\.deb$"))
                     .match(debs.first())
                     .hasMatch(),
                 qPrintable(debs.first()));
        const QString deb = out.filePath(debs.first());

        const auto field = [&](const char* name) {
            return RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QLatin1String(name)}).output.trimmed();
        };
        QCOMPARE(field("Package"), QStringLiteral("velorata"));
        QCOMPARE(field("Version"), QStringLiteral(VELORATA_VERSION));
        const QString depends = field("Depends");
        for (const char* library : {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6", "libstdc++6",
                                    "fonts-liberation", "libavformat59", "libavcodec59", "libavutil57"})
            QVERIFY2(depends.contains(QRegularExpression(QStringLiteral("(^|, )%1( |,|$)").arg(QRegularExpression::escape(QLatin1String(library))))),
                     qPrintable(depends));

        QTemporaryDir unpacked;
        const Run extract = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, unpacked.path()});
        QVERIFY2(extract.exitCode == 0, qPrintable(extract.output));
        QCOMPARE(FilesUnder(unpacked.path()), FilesUnder(root_.path()));
        for (const char* program : {"usr/bin/velorata", "usr/bin/velorata-calc"}) {
            const Run kind = RunTool(QStringLiteral("file"), {QStringLiteral("-b"), unpacked.filePath(program)});
            QVERIFY2(kind.output.startsWith(QLatin1String("ELF")) && !kind.output.contains(QLatin1String("not stripped")),
                     qPrintable(program + QStringLiteral(": ") + kind.output));
        }
    }
};

QTEST_MAIN(TestPackaging)
#include "tst_packaging.moc"
