// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// velorata-calc as a script runs it: the built program started with a table
// of command lines and locales, its exit status, standard output and standard
// error compared whole; its JSON read back; a standard output that cannot be
// written; and every example of its manual page run as printed.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one run of a process left behind. Finish() fills it for velorata-calc itself and also for
// the shell and groff runs further down, so the tests compare the same three values whichever
// program ran.
struct Result {
    // Stays -1 when the process did not start, ran out of time or crashed. The tables expect 0, 1,
    // 2 or 3, so such a run cannot pass a comparison of exit statuses by chance.
    int exitCode = -1;
    QString out;
    QString err;
};

// The program with only the given locale variables set ("LC_ALL=C" ...).
QProcess* Start(QProcess& p, const QStringList& args, const QStringList& locale) {
    // The messages are compared word for word in a given language, so the locale of the machine
    // running the tests must not leak in. The rest of the environment is kept, the five locale
    // variables are removed, and the assignments of the row are then put in.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANG", "LANGUAGE"}) env.remove(QLatin1String(name));
    // The text is cut at the first '=': "LC_ALL=it_IT.UTF-8" gives the name LC_ALL and the value
    // it_IT.UTF-8. "LC_ALL=" gives an empty value, so the variable exists but is empty, which is a
    // different case from one that was removed.
    for (const QString& assignment : locale) env.insert(assignment.section('=', 0, 0), assignment.section('=', 1));
    p.setProcessEnvironment(env);
    // VELORATA_CALC is a macro that must expand to a string literal, the program's path. The
    // environment has to be set before this call, because the child gets it when it starts; the
    // same holds for a channel mode or output file set by the caller.
    p.start(QStringLiteral(VELORATA_CALC), args);
    return &p;
}

// Waits for a started process and collects what it wrote. QProcess reads the pipes while it waits,
// so a long output cannot block the child. The caller keeps the QProcess, which must outlive this
// call.
Result Finish(QProcess& p) {
    Result r;
    // The wait fails after 10 seconds and also when the program could not be started. A crash ends
    // the wait normally, so the exit status has to be asked for as well: the exit code means
    // nothing after a crash.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        // Waits again after the kill so that the QProcess is not destroyed while its child still
        // runs.
        p.waitForFinished();
        // The marker takes the place of the real standard error, so a comparison that fails shows
        // that the process hung or crashed instead of an empty text.
        r.err = QStringLiteral("<did not finish normally>");
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    // With merged channels the standard error is already part of the standard output, in the order
    // it was written, and err stays empty.
    if (p.processChannelMode() != QProcess::MergedChannels) r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Runs the program once from start to end. Without a locale it runs under LC_ALL=C, whose messages
// are the English ones, so a test that compares Italian text has to pass its own locale.
Result RunCalc(const QStringList& args, const QStringList& locale = {QStringLiteral("LC_ALL=C")}) {
    QProcess p;
    return Finish(*Start(p, args, locale));
}

// The hint that ends the usage errors in the tables, those with exit status 2. optionsAccepted()
// relies on it: when this line is absent from the standard error, the command line was understood.
const QString kTryHelp = QStringLiteral("Try 'velorata-calc --help'.\n");
const QString kProvaHelp = QStringLiteral("Prova 'velorata-calc --help'.\n");
// The window's message for a value it cannot compute with. It carries no program name and goes
// with exit status 1. When a single option is to blame, a second line naming that option and its
// value follows.
const QString kConversion = QStringLiteral("Invalid variant type conversion.\n");
const QString kDivision = QStringLiteral("Floating point division by zero.\n");
const QString kNegativeBitRate = QStringLiteral(
    "velorata-calc: the bit rate would be negative: the audio needs more than the space holds, or the length is "
    "negative\n");

// Expected output of the manual's examples: the command after "$ ", then what
// it prints (standard output, then standard error), as roff source.
struct Example {
    // The words after the program's name, passed to the process directly and not through a shell.
    QStringList args;
    QString output;
};

// Turns the two roff escapes the examples use back into the characters a reader sees: \- becomes a
// hyphen and \(aq a straight quote. Another escape used in an example would stay as it is, and
// manualExamples() would then report a difference.
QString Unroff(QString line) {
    return line.replace(QLatin1String("\\-"), QLatin1String("-")).replace(QLatin1String("\\(aq"), QLatin1String("'"));
}

// Reads the page line by line and keeps one state, whether it is between .EX and .EE. A line
// starting with the program's name after "$ " opens a new example, and the other lines of the
// block are added to the output of the last one opened.
QList<Example> ManualExamples(const QString& path) {
    QFile file(path);
    QList<Example> examples;
    // An unreadable page gives an empty list, which the caller turns into a failure by asking for
    // at least five examples.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return examples;
    bool inExample = false;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split('\n')) {
        if (raw == QLatin1String(".EX")) inExample = true;
        else if (raw == QLatin1String(".EE")) inExample = false;
        else if (inExample && raw.startsWith(QLatin1String("$ velorata\\-calc"))) {
            // The words are split at blanks with no shell quoting, so an argument in the manual's
            // examples cannot contain a blank. The first two words, "$" and the program's name,
            // are dropped.
            QStringList words = Unroff(raw).split(' ', Qt::SkipEmptyParts);
            examples.append({words.mid(2), {}});
        } else if (inExample && !examples.isEmpty()) {
            // The newline that the split took away is put back, since the whole output is
            // compared. Lines before the very first command have no example to belong to and are
            // skipped.
            examples.last().output += Unroff(raw) + '\n';
        }
    }
    return examples;
}

}  // namespace

// Most tests here come in pairs: a function ending in _data fills a table, and Qt Test runs the
// function of the same name once for each row. QFETCH looks a column up by name and type, so both
// must agree with the addColumn() calls. Each row starts its own process, so no row depends on the
// result of another.
class TestVelorataCalc : public QObject {
    Q_OBJECT

    QTemporaryDir m_films;  // what the tests make with ffmpeg

private slots:
    void commandLines_data() {
        // The values of a row are streamed in the order of these columns: arguments, locale, exit
        // status, standard output, standard error. The statuses in this table are 0 for a result,
        // 1 for values that give none and 2 for a command line that is refused.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("locale");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QStringList c{"LC_ALL=C"};
        const QStringList it{"LC_ALL=it_IT.UTF-8"};

        // Results, as the window shows them.
        QTest::newRow("no options: the window's start") << QStringList{} << c << 0 << "666\n" << "";
        QTest::newRow("bitrate word") << QStringList{"bitrate"} << c << 0 << "666\n" << "";
        // The result is cut, not rounded: 700 x 8192 = 5,734,400 kbit over 5400 s is 1061.9, less
        // 320 is 741.9, and 741 is printed.
        QTest::newRow("700 MB disc") << QStringList{"--disc", "700"} << c << 0 << "741\n" << "";
        // A size without a unit counts in MB of 1,048,576 bytes, so it must give the same 741 as
        // the disc. As 700MB, with 10^6 bytes each, it would be 5,468,750 kbit and the result 692.
        QTest::newRow("bare size is window MB") << QStringList{"--size", "700"} << c << 0 << "741\n" << "";
        QTest::newRow("values after =") << QStringList{"--disc=1400", "--length=999", "--audio=0"} << c << 0
                                        << "191\n" << "";
        // A repeated --disc replaces the one before: 650 gives 666, where 700 would give 741.
        // --audio behaves differently, because each one adds a track.
        QTest::newRow("last value counts") << QStringList{"--disc", "700", "--disc", "650"} << c << 0 << "666\n" << "";
        // 1400 x 8192 = 11,468,800 kbit over 2:15:00, which is 8100 s, is 1415.9, and less 192 it
        // is 1223.9, cut to 1223.
        QTest::newRow("two discs, H:MM:SS") << QStringList{"--disc", "1400", "--length", "2:15:00", "--audio", "192"}
                                            << c << 0 << "1223\n" << "";
        // --si turns the rate from units of 1024 bits into units of 1000: 36,718,750 kbit over
        // 8100 s less 192 is 4341.2, times 1.024 is 4445.4. The json table has both numbers for
        // the same input.
        QTest::newRow("DVD for the encoder")
            << QStringList{"--size", "4.7GB", "--length", "2:15:00", "--audio", "192", "--si"} << c << 0 << "4445\n"
            << "";
        // The other direction: 1000 + 320 kbit/s over 5400 s is 7,128,000 kbit, divided by 8192
        // that is 870.1 MB. The audio is part of the file even when the command line does not
        // mention it.
        QTest::newRow("file size") << QStringList{"size", "--rate", "1000"} << c << 0 << "870\n" << "";
        // An audio rate of 0 has to replace the default of 320, not be taken for an option left
        // out: 1000 x 5400 / 8192 is 659.2.
        QTest::newRow("no audio adds nothing") << QStringList{"size", "--rate", "1000", "--audio", "0"} << c << 0
                                               << "659\n" << "";
        // The decimal separator is the full stop even in a locale that writes a comma: 92.5
        // minutes are 5550 s, 5,324,800 / 5550 is 959.4, and less 320 it is 639.4. "comma in
        // Italian" below is the opposite case.
        QTest::newRow("full stop in Italian") << QStringList{"--length", "92.5"} << it << 0 << "639\n" << "";
        // 4,707,319,808 bytes over 90 minutes: 36,775,936 kbit / 5400 s - 128.
        QTest::newRow("named DVD") << QStringList{"--disc", "dvd", "--audio", "128"} << c << 0 << "6682\n" << "";
        // The tracks' sum is the audio's share: 96 + 32 as one 128.
        QTest::newRow("two audio tracks") << QStringList{"--disc", "dvd", "--audio", "96", "--audio", "32"} << c << 0
                                          << "6682\n" << "";
        // 10^7 bytes less 2 % and 747 + 7.09 x 60 x (25 + 50) bytes of MKV
        // with Opus: 9,767,348 bytes = 76,307.4 kbit over 60 s, less 128.
        QTest::newRow("container and its margin")
            << QStringList{"--size", "10MB", "--length", "1", "--audio", "128", "--container", "mkv", "--fps", "25"}
            << c << 0
            << "1143\naudio 1: 128 kbit/s\ncontainer: mkv, 32652 bytes of overhead (4500 packets)\nmargin: 2.0 %\n"
               "video bit rate: 1171 kbit/s of 1000 bits (-b:v 1171k)\n"
            << "";
        // The same without the margin: 9,967,348 bytes.
        QTest::newRow("no margin") << QStringList{"--size", "10MB", "--length", "1", "--audio", "128", "--container",
                                                  "mkv", "--fps", "25", "--margin", "0", "--si"}
                                   << c << 0
                                   << "1197\naudio 1: 128 kbit/s\ncontainer: mkv, 32652 bytes of overhead (4500 "
                                      "packets)\nvideo bit rate: 1197 kbit/s of 1000 bits (-b:v 1197k)\n"
                                   << "";
        // 1,202,000 bits a second over 640 x 360 x 25 pixels.
        QTest::newRow("bits per pixel")
            << QStringList{"--frame", "640x360", "--fps", "25", "--size", "10MB", "--length", "1", "--audio", "128"}
            << c << 0
            << "1174\naudio 1: 128 kbit/s\nvideo bit rate: 1202 kbit/s of 1000 bits (-b:v 1202k)\n"
               "0.209 bits per pixel and frame\n"
            << "";

        // The window's "Errore" and its error messages.
        QTest::newRow("Errore") << QStringList{"--length", "300"} << c << 1 << "Errore\n" << kNegativeBitRate;
        // The word takes the place of the number in both units. 5,324,800 kbit over 300 minutes is
        // 295.8 kbit/s, less than the 320 of the audio, so the rate would be about -24.
        QTest::newRow("Errore with --si") << QStringList{"--length", "300", "--si"} << c << 1 << "Errore\n"
                                          << kNegativeBitRate;
        // A negative value after --rate is read as a number and not as an option. The sum with the
        // audio, -500 + 256 = -244, is what makes the size negative.
        QTest::newRow("Errore of a file size")
            << QStringList{"size", "--rate", "-500", "--audio", "256"} << c << 1 << "Errore\n"
            << "velorata-calc: the file size would be negative: the rate or the length is negative\n";
        // The word on standard output is the same in both languages, and only the explanation on
        // standard error is translated. A script can therefore look for one word whatever the
        // locale.
        QTest::newRow("Errore in Italian")
            << QStringList{"--length", "300"} << it << 1 << "Errore\n"
            << "velorata-calc: il bit rate sarebbe negativo: l'audio richiede più spazio di quello disponibile, "
               "oppure la durata è negativa\n";
        // A length of 0 is a readable number, so no option is blamed. The division fails, standard
        // output stays empty and the status is 1.
        QTest::newRow("length 0") << QStringList{"--length", "0"} << c << 1 << "" << kDivision;
        // The window's message, then the option and the value it could not read.
        QTest::newRow("seconds as a length")
            << QStringList{"--length", "30s"} << c << 1 << ""
            << kConversion + "velorata-calc: '--length': cannot read '30s' as minutes (90, 92.5) or H:MM:SS (1:32:30)\n";
        QTest::newRow("letters in length")
            << QStringList{"--length", "abc"} << c << 1 << ""
            << kConversion + "velorata-calc: '--length': cannot read 'abc' as minutes (90, 92.5) or H:MM:SS (1:32:30)\n";
        // The text after "as" depends on the option: a rate is described in kbit/s, a length as
        // minutes or H:MM:SS.
        QTest::newRow("letters in rate")
            << QStringList{"size", "--rate", "abc"} << c << 1 << ""
            << kConversion + "velorata-calc: '--rate': cannot read 'abc' as kbit/s (1000, 1234.5)\n";
        QTest::newRow("comma in Italian")
            << QStringList{"--length", "92,5"} << it << 1 << ""
            << kConversion + "velorata-calc: '--length': impossibile leggere '92,5' come minuti (90, 92.5) o H:MM:SS "
                             "(1:32:30)\n";
        // A 1 followed by 400 zeros is a well-formed number, but a double ends near 1.8 x 10^308.
        // The message therefore speaks of the range and not of a form that cannot be read.
        QTest::newRow("beyond the double range")
            << QStringList{"--audio", "1" + QString(400, '0')} << c << 1 << ""
            << kConversion + "velorata-calc: '--audio': cannot read '1" + QString(400, '0') +
                   "': the number is beyond the range of numbers\n";
        // Its packets, and the bytes they cost, beyond the range of numbers.
        QTest::newRow("a length no container can count")
            << QStringList{"--length", QString(308, '9'), "--container", "mkv"} << c << 1 << "" << kConversion;
        // The value is repeated in the message, so a newline or an escape character in it must be
        // printed as \n or \x1b. Printed raw, it could start a new line or change the terminal.
        QTest::newRow("control characters in a value are shown escaped")
            << QStringList{"--length", "1\n2\x1b"} << c << 1 << ""
            << kConversion + "velorata-calc: '--length': cannot read '1\\n2\\x1b' as minutes (90, 92.5) or "
                             "H:MM:SS (1:32:30)\n";

        // Usage errors.
        QTest::newRow("unknown disc")
            << QStringList{"--disc", "800"} << c << 2 << ""
            << "velorata-calc: '800' is not a disc set: give 650, 700, 1300, 1400, dvd, dvd-dl, bd or bd-dl\n" +
                   kTryHelp;
        QTest::newRow("unknown disc in Italian")
            << QStringList{"--disc", "800"} << it << 2 << ""
            << "velorata-calc: '800' non è un set di dischi: indica 650, 700, 1300, 1400, dvd, dvd-dl, bd o bd-dl\n" +
                   kProvaHelp;
        QTest::newRow("unknown container")
            << QStringList{"--container", "mov"} << c << 2 << ""
            << "velorata-calc: 'mov' is not a container: give mp4, mkv, webm or avi\n" + kTryHelp;
        // The upper end of the range is excluded, so 50 itself is refused, while 0 is a value that
        // "no margin" above uses.
        QTest::newRow("margin of half the target")
            << QStringList{"--margin", "50"} << c << 2 << ""
            << "velorata-calc: '--margin': cannot read '50' as a percentage from 0 to below 50\n" + kTryHelp;
        QTest::newRow("negative margin")
            << QStringList{"--margin", "-1"} << c << 2 << ""
            << "velorata-calc: '--margin': cannot read '-1' as a percentage from 0 to below 50\n" + kTryHelp;
        QTest::newRow("frame without height")
            << QStringList{"--frame", "640x"} << c << 2 << ""
            << "velorata-calc: '--frame': cannot read '640x' as a frame size: give WIDTHxHEIGHT (1280x720)\n" +
                   kTryHelp;
        QTest::newRow("frame rate over zero")
            << QStringList{"--fps", "25/0"} << c << 2 << ""
            << "velorata-calc: '--fps': cannot read '25/0' as a frame rate: give 25, 29.97 or 30000/1001\n" +
                   kTryHelp;
        // The container may come from --container or from the ending of the output name. The
        // ending .mov stands for none of the four, so the command cannot be built.
        QTest::newRow("ffmpeg without a container")
            << QStringList{"--ffmpeg", "--output", "film.mov"} << c << 2 << ""
            << "velorata-calc: '--ffmpeg' needs the container: --container mp4|mkv|webm|avi, or --output NAME.mp4\n" +
                   kTryHelp;
        QTest::newRow("x264 in webm")
            << QStringList{"--codec", "x264", "--container", "webm"} << c << 2 << ""
            << "velorata-calc: the container does not hold this codec: x264 webm\n" + kTryHelp;
        QTest::newRow("check without a file")
            << QStringList{"check", "--size", "8MB"} << c << 2 << ""
            << "velorata-calc: 'check' needs the file to check: velorata-calc check FILE --size SIZE\n" + kTryHelp;
        // The file named here need not exist: the missing limit is reported before the film is
        // opened, so the row needs no film.
        QTest::newRow("check without a limit")
            << QStringList{"check", "film.mp4"} << c << 2 << ""
            << "velorata-calc: 'check' needs the limit: --size SIZE or --disc D\n" + kTryHelp;
        QTest::newRow("check under a size of 0")
            << QStringList{"check", "film.mp4", "--size", "0"} << c << 2 << ""
            << "velorata-calc: '--size': '0' is no limit for 'check': give a size above 0 (8MB, 4.7GB)\n" + kTryHelp;
        // The zero is recognised by its value and not by its text, so 0.0GB is refused as 0 is,
        // and the message repeats what was typed.
        QTest::newRow("check under a size of 0 in Italian")
            << QStringList{"check", "film.mp4", "--size", "0.0GB"} << it << 2 << ""
            << "velorata-calc: '--size': '0.0GB' non è un limite per 'check': indica una dimensione maggiore di 0 "
               "(8MB, 4.7GB)\n" + kProvaHelp;
        // An option that the program knows but this mode does not take gets a message listing the
        // ones it does take. A new option of the mode changes this text, here and in the --speed
        // row further down.
        QTest::newRow("check takes no audio")
            << QStringList{"check", "film.mp4", "--size", "8MB", "--audio", "128"} << c << 2 << ""
            << "velorata-calc: '--audio' is not for 'check': it takes --size or --disc, --rate, --margin and "
               "--json\n" + kTryHelp;
        // fit's command line, refused before any film is read or ffmpeg run.
        QTest::newRow("fit without a film")
            << QStringList{"fit", "--size", "8MB", "--output", "o.mp4"} << c << 2 << ""
            << "velorata-calc: 'fit' needs the film: velorata-calc fit FILM --size SIZE --output OUT\n" + kTryHelp;
        QTest::newRow("fit without an output")
            << QStringList{"fit", "film.mkv", "--size", "8MB"} << c << 2 << ""
            << "velorata-calc: 'fit' needs the file to write: --output OUT (.mp4, .mkv, .webm or .avi)\n" + kTryHelp;
        QTest::newRow("fit into no container")
            << QStringList{"fit", "film.mkv", "--size", "8MB", "--output", "o.mov"} << c << 2 << ""
            << "velorata-calc: '--output': 'o.mov' does not end in .mp4, .m4v, .mkv, .webm or .avi\n" + kTryHelp;
        QTest::newRow("fit under nothing")
            << QStringList{"fit", "film.mkv", "--size", "0", "--output", "o.mp4"} << c << 2 << ""
            << "velorata-calc: '--size': '0' is no limit for 'fit': give a size above 0 (8MB, 4.7GB)\n" + kTryHelp;
        QTest::newRow("fit prints no commands")
            << QStringList{"fit", "film.mkv", "--size", "8MB", "--output", "o.mp4", "--ffmpeg"} << c << 2 << ""
            << "velorata-calc: '--ffmpeg' is not for 'fit': it takes --size or --disc, --audio, --output, --margin, "
               "--frame, --fps, --codec, --start, --end or --duration, --speed, --keep-hdr, --max-height, --fill, "
               "--no-video, --force and --json\n" + kTryHelp;
        // The same list as in the row before with "or" and "and" translated. The two rows have to
        // be changed together when fit gains an option.
        QTest::newRow("fit's list in Italian")
            << QStringList{"fit", "film.mkv", "--size", "8MB", "--output", "o.mp4", "--si"} << it << 2 << ""
            << "velorata-calc: '--si' non vale per 'fit': accetta --size o --disc, --audio, --output, --margin, "
               "--frame, --fps, --codec, --start, --end o --duration, --speed, --keep-hdr, --max-height, --fill, "
               "--no-video, --force e --json\n" + kProvaHelp;
        // Pass 2 aims at 99 % of the limit: a fill above it is never reached.
        for (const char* fill : {"99.5", "100", "49"})
            QTest::addRow("fit with a fill of %s", fill)
                << QStringList{"fit", "film.mkv", "--size", "8MB", "--output", "o.mp4", "--fill", fill} << c << 2 << ""
                << "velorata-calc: '--fill': cannot read '" + QString::fromLatin1(fill) +
                       "' as a percentage from 50 to 99: pass 2 aims at 99 % of the limit\n" + kTryHelp;
        QTest::newRow("x264 in webm for fit")
            << QStringList{"fit", "film.mkv", "--size", "8MB", "--output", "o.webm", "--codec", "x264"} << c << 2 << ""
            << "velorata-calc: the container does not hold this codec: x264 webm\n" + kTryHelp;
        // Outside fit this option is reported as unknown, not as one that belongs to another mode.
        // --no-video below is treated the same way, while --fill gets a message that names fit.
        QTest::newRow("--force is fit's")
            << QStringList{"--size", "8MB", "--force"} << c << 2 << ""
            << "velorata-calc: unknown option '--force'\n" + kTryHelp;
        QTest::newRow("a container is not for the file size")
            << QStringList{"size", "--rate", "1000", "--container", "mp4"} << c << 2 << ""
            << "velorata-calc: '--container' is for the bit rate: leave out 'size'\n" + kTryHelp;
        QTest::newRow("unknown option") << QStringList{"--bogus"} << c << 2 << ""
                                        << "velorata-calc: unknown option '--bogus'\n" + kTryHelp;
        // A flag takes no value, so the whole word, with its "=1", counts as an option that does
        // not exist.
        QTest::newRow("flag with a value") << QStringList{"--si=1"} << c << 2 << ""
                                           << "velorata-calc: unknown option '--si=1'\n" + kTryHelp;
        QTest::newRow("missing value") << QStringList{"--length"} << c << 2 << ""
                                       << "velorata-calc: option '--length' needs a value\n" + kTryHelp;
        QTest::newRow("stray argument") << QStringList{"90"} << c << 2 << ""
                                        << "velorata-calc: unexpected argument '90'\n" + kTryHelp;
        // The words size, check and fit choose the mode in first place only. Later on the word is
        // an ordinary argument, and the bit rate mode takes none.
        QTest::newRow("function word not first") << QStringList{"--length", "90", "size"} << c << 2 << ""
                                                 << "velorata-calc: unexpected argument 'size'\n" + kTryHelp;
        QTest::newRow("size without rate") << QStringList{"size"} << c << 2 << ""
                                           << "velorata-calc: 'size' needs the video data rate: --rate KBITS\n" + kTryHelp;
        QTest::newRow("disc and size") << QStringList{"--disc", "700", "--size", "1GB"} << c << 2 << ""
                                       << "velorata-calc: give either --disc or --size, not both\n" + kTryHelp;
        QTest::newRow("--si with size") << QStringList{"size", "--rate", "1000", "--si"} << c << 2 << ""
                                        << "velorata-calc: '--si' is for the bit rate: leave out 'size'\n" + kTryHelp;
        QTest::newRow("--rate without size")
            << QStringList{"--rate", "1000"} << c << 2 << ""
            << "velorata-calc: '--rate' is for the file size: use 'velorata-calc size'\n" + kTryHelp;
        // After "--" only the film comes.
        QTest::newRow("an option after --")
            << QStringList{"fit", "--", "-x.mp4", "--size", "5MB", "--output", "o.mp4"} << c << 2 << ""
            << "velorata-calc: unexpected argument '--size': options come before '--'\n" + kTryHelp;
        // The option is shown as it was typed, with its value after "=". After "--" it is not
        // split or read, even though check would take it before the two dashes.
        QTest::newRow("an option after -- in Italian")
            << QStringList{"check", "--", "-x.mp4", "--size=5MB"} << it << 2 << ""
            << "velorata-calc: argomento inatteso '--size=5MB': le opzioni vanno prima di '--'\n" + kProvaHelp;
        // The two dashes let a name begin with a dash, but there is still room for one film. The
        // second name is no option of the program, so the hint about options before "--" is left
        // out.
        QTest::newRow("a second film after --")
            << QStringList{"check", "--size", "5MB", "--", "-x.mp4", "--y.mp4"} << c << 2 << ""
            << "velorata-calc: unexpected argument '--y.mp4'\n" + kTryHelp;
        // A value holding a quote is shown between double quotes.
        QTest::newRow("a quote in a value")
            << QStringList{"--length", "it's"} << c << 1 << ""
            << kConversion + "velorata-calc: '--length': cannot read \"it's\" as minutes (90, 92.5) or H:MM:SS "
                             "(1:32:30)\n";
        // With one colon the value could mean an hour and a half or a minute and a half, so a
        // length needs all three fields. The times of --start, --end and --duration do accept
        // MM:SS.
        QTest::newRow("minutes and seconds only")
            << QStringList{"--length", "1:30"} << c << 2 << ""
            << "velorata-calc: '1:30' is not a length: give minutes (90, 92.5) or H:MM:SS (1:32:30)\n" + kTryHelp;
        QTest::newRow("negative audio")
            << QStringList{"--audio", "-1"} << c << 2 << ""
            << "velorata-calc: '-1' is not an audio rate: give kbit/s, 0 or more (320, 128, 0 for no audio)\n" +
                   kTryHelp;

        // fit's cut, speed, picture and frame, refused before any film is read.
        const QStringList fit{"fit", "film.mkv", "--size", "8MB", "--output", "o.mp4"};
        // The part of the message after the refused value, beginning with the quote that closes
        // it. A row supplies the option and the value in front of it.
        const QString time = "' as a time: give seconds (12.5) or [H:]MM:SS[.mmm] (1:02:03.250)\n" + kTryHelp;
        // In a time with a colon the seconds end at 59, so 1:60 is not read as two minutes.
        QTest::newRow("sixty seconds") << fit + QStringList{"--start", "1:60"} << c << 2 << ""
                                       << "velorata-calc: '--start': cannot read '1:60" + time;
        QTest::newRow("an end that is no time") << fit + QStringList{"--end", "2m"} << c << 2 << ""
                                                << "velorata-calc: '--end': cannot read '2m" + time;
        QTest::newRow("a start that is no time, in Italian")
            << fit + QStringList{"--start=-1"} << it << 2 << ""
            << "velorata-calc: '--start': '-1' non è un istante: indica i secondi (12.5) oppure [H:]MM:SS[.mmm] "
               "(1:02:03.250)\n" + kProvaHelp;
        // Times are compared as seconds and not as text: 1:00 and 60 are the same moment, and a
        // cut of no length is refused. optionsAccepted_data() has the other side of the limit, an
        // end one millisecond after the start.
        QTest::newRow("an end at the start") << fit + QStringList{"--start", "1:00", "--end", "60"} << c << 2 << ""
                                             << "velorata-calc: '--end': '60' is not after the start: give an end "
                                                "after --start (0 if not given)\n" + kTryHelp;
        // Without --start the cut begins at 0, so an end of 0 fails the same rule.
        QTest::newRow("an end of 0") << fit + QStringList{"--end", "0"} << c << 2 << ""
                                     << "velorata-calc: '--end': '0' is not after the start: give an end after "
                                        "--start (0 if not given)\n" + kTryHelp;
        // Named in the order given.
        QTest::newRow("end and duration") << fit + QStringList{"--end", "20", "--duration", "5"} << c << 2 << ""
                                          << "velorata-calc: give either --end or --duration, not both\n" + kTryHelp;
        QTest::newRow("duration and end") << fit + QStringList{"--duration", "5", "--end", "20"} << c << 2 << ""
                                          << "velorata-calc: give either --duration or --end, not both\n" + kTryHelp;
        QTest::newRow("size and disc, in Italian")
            << QStringList{"--size", "1GB", "--disc", "700"} << it << 2 << ""
            << "velorata-calc: indica --size oppure --disc, non entrambi\n" + kProvaHelp;
        // 0:00 is well formed as a time, but a duration must be above 0. The message therefore
        // asks for a length above 0 and not just for a time.
        QTest::newRow("a duration of 0")
            << fit + QStringList{"--duration", "0:00"} << c << 2 << ""
            << "velorata-calc: '--duration': cannot read '0:00' as a length above 0: give seconds (12.5) or "
               "[H:]MM:SS[.mmm] (1:02:03.250)\n" + kTryHelp;
        // The names of the speeds are matched with their case, unlike the units of a size, where
        // gb and GB are the same.
        QTest::newRow("no such speed") << fit + QStringList{"--speed", "Fast"} << c << 2 << ""
                                       << "velorata-calc: 'Fast' is not a speed: give fast, medium or slow\n" + kTryHelp;
        // One below the smallest height, one above the largest, and a number with a letter after
        // it. The limits themselves, 16 and 8192, are accepted in optionsAccepted_data().
        for (const char* height : {"15", "8193", "720p"})
            QTest::addRow("a maximum height of %s", height)
                << fit + QStringList{"--max-height", height} << c << 2 << ""
                << "velorata-calc: '--max-height': cannot read '" + QString::fromLatin1(height) +
                       "' as a height from 16 to 8192 pixels\n" + kTryHelp;
        // The same options outside 'fit'.
        QTest::newRow("a cut without --ffmpeg") << QStringList{"--start", "10"} << c << 2 << ""
                                                << "velorata-calc: '--start' is for 'fit', or with --ffmpeg\n" + kTryHelp;
        QTest::newRow("HDR without --ffmpeg, in Italian")
            << QStringList{"--keep-hdr"} << it << 2 << ""
            << "velorata-calc: '--keep-hdr' vale per 'fit', oppure con --ffmpeg\n" + kProvaHelp;
        QTest::newRow("a fill outside fit") << QStringList{"--fill", "90"} << c << 2 << ""
                                            << "velorata-calc: '--fill' is for 'fit' only\n" + kTryHelp;
        QTest::newRow("--no-video is fit's") << QStringList{"--no-video"} << c << 2 << ""
                                             << "velorata-calc: unknown option '--no-video'\n" + kTryHelp;
        QTest::newRow("a cut is not for the file size")
            << QStringList{"size", "--rate", "1000", "--duration", "5"} << c << 2 << ""
            << "velorata-calc: '--duration' is for the bit rate: leave out 'size'\n" + kTryHelp;
        QTest::newRow("a speed is not for check")
            << QStringList{"check", "film.mp4", "--size", "8MB", "--speed", "fast"} << c << 2 << ""
            << "velorata-calc: '--speed' is not for 'check': it takes --size or --disc, --rate, --margin and "
               "--json\n" + kTryHelp;
        // A bare m may mean either of two units that differ by almost 5 %: 700,000,000 bytes
        // against 734,003,200. The message writes out both, with the blank and the case put right.
        QTest::newRow("an ambiguous size, in Italian")
            << QStringList{"--size", "700 m"} << it << 2 << ""
            << "velorata-calc: '700 m' è ambiguo: scrivi 700MB (10^6 byte) oppure 700MiB (2^20 byte)\n" + kProvaHelp;

        // The language of messages: LC_ALL, then LC_MESSAGES, then LANG.
        const QString english = "velorata-calc: unknown option '--x'\n" + kTryHelp;
        // The rows below give the same unknown option and differ in the locale alone, so the
        // language of this one message shows which variable was used.
        const QString italian = "velorata-calc: opzione sconosciuta '--x'\n" + kProvaHelp;
        // LC_ALL decides alone, although LANG asks for Italian.
        QTest::newRow("LC_ALL before LANG") << QStringList{"--x"} << QStringList{"LC_ALL=C", "LANG=it_IT.UTF-8"} << 2
                                            << "" << english;
        QTest::newRow("LC_MESSAGES before LANG")
            << QStringList{"--x"} << QStringList{"LC_MESSAGES=it_IT.UTF-8", "LANG=en_US.UTF-8"} << 2 << "" << italian;
        // The language is the part before the country: it_CH gives Italian just as it_IT does.
        // "ita" below must not, which a plain test for a text beginning with "it" would get wrong.
        QTest::newRow("LANG alone") << QStringList{"--x"} << QStringList{"LANG=it_CH"} << 2 << "" << italian;
        // An empty LC_ALL must not count as a choice of English. The search goes on to LANG, where
        // the bare "it" is enough.
        QTest::newRow("empty LC_ALL is unset") << QStringList{"--x"} << QStringList{"LC_ALL=", "LANG=it"} << 2 << ""
                                               << italian;
        // None of the five variables is set here, and the messages are in English.
        QTest::newRow("no locale") << QStringList{"--x"} << QStringList{} << 2 << "" << english;
        QTest::newRow("a language starting with it") << QStringList{"--x"} << QStringList{"LANG=ita"} << 2 << ""
                                                     << english;
    }

    void commandLines() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, locale);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Result r = RunCalc(args, locale);
        // Qt Test leaves the function at the first comparison that fails. The standard error comes
        // first because it explains why the output or the status differs.
        QCOMPARE(r.err, err);
        QCOMPARE(r.out, out);
        QCOMPARE(r.exitCode, exitCode);
    }

    // Options the mode takes, with values it reads: no usage error. 'fit' goes
    // on to read a film that does not exist.
    void optionsAccepted_data() {
        QTest::addColumn<QStringList>("args");
        const QStringList fit{"fit", "/nonexistent/film.mkv", "--size", "8MB", "--output", "o.mp4"};
        QTest::newRow("seconds") << fit + QStringList{"--start", "12.5"};
        QTest::newRow("hours, minutes, seconds") << fit + QStringList{"--start", "1:02:03.250", "--end", "1:10:00"};
        QTest::newRow("minutes and seconds") << fit + QStringList{"--end", "2:30"};
        // The end may be as little as a millisecond after the start. This row and "an end at the
        // start" in commandLines_data() hold the limit from both sides.
        QTest::newRow("just after the start") << fit + QStringList{"--start", "10", "--end", "10.001"};
        QTest::newRow("start and duration") << fit + QStringList{"--start=5", "--duration=0:05.250"};
        QTest::newRow("audio alone, slow") << fit + QStringList{"--no-video", "--speed", "slow"};
        QTest::newRow("HDR, smallest frame") << fit + QStringList{"--keep-hdr", "--max-height", "16", "--speed", "fast"};
        QTest::newRow("largest frame") << fit + QStringList{"--max-height", "8192"};
        QTest::newRow("fills at the ends") << fit + QStringList{"--fill", "50", "--fill", "99"};
        // The fit list already has a --size, and this one replaces it, so it is the blank and the
        // small letters that are being read.
        QTest::newRow("a size as people write it") << fit + QStringList{"--size", "7.5 mb"};
        // A value that is replaced later is not an error by itself: turbo is no speed, but medium
        // is the one that counts.
        QTest::newRow("the last value counts") << fit + QStringList{"--speed", "turbo", "--speed", "medium"};
        QTest::newRow("--ffmpeg takes the cut")
            << QStringList{"--ffmpeg", "--container", "mkv", "--start", "10", "--duration", "60", "--speed", "slow",
                           "--keep-hdr", "--max-height", "720"};
        // --end is refused in the bit rate mode unless commands are printed. Accepting it here
        // without --ffmpeg shows that --codec has switched that on, with the container taken from
        // the ending .mkv.
        QTest::newRow("--codec implies --ffmpeg")
            << QStringList{"--codec", "x265", "--output", "o.mkv", "--end", "1:00"};
    }

    void optionsAccepted() {
        QFETCH(QStringList, args);
        const Result r = RunCalc(args);
        // Works because the default locale is C: the hint looked for is the English one. A run in
        // Italian would end with the other hint and get past this check.
        QVERIFY2(!r.err.contains(kTryHelp), qPrintable(r.err));
        // fit goes on to a film that does not exist, so its status cannot be 0, and the absence of
        // the hint is what counts. The other rows have all they need and must end with 0.
        QVERIFY2(r.exitCode == 0 || args.first() == QLatin1String("fit"), qPrintable(r.err));
    }

    // Sizes as people write them: the window's capacity register, in kilobits
    // of 1024 bits, that they become, or why they are refused.
    void sizes_data() {
        QTest::addColumn<QString>("size");
        // An empty capacity marks a row that must be refused with status 2; sizes() chooses what
        // to check by it.
        QTest::addColumn<QString>("capacity");  // none: refused
        QTest::addColumn<QString>("err");
        // The forms taken before, to the same register text.
        QTest::newRow("4.7GB") << "4.7GB" << "36718750" << "";
        QTest::newRow("700MB") << "700MB" << "5468750" << "";
        QTest::newRow("2GiB") << "2GiB" << "16777216" << "";
        QTest::newRow("700MiB") << "700MiB" << "5734400" << "";
        QTest::newRow("700") << "700" << "5734400" << "";
        // The forms new to it.
        QTest::newRow("blank before the unit") << "4.7 GB" << "36718750" << "";
        QTest::newRow("lower case") << "4.7gb" << "36718750" << "";
        // The register may hold a fraction: 5,000,000 x 8 / 1024 is 39062.5. Cutting it to a whole
        // number would lose bytes the user asked for.
        QTest::newRow("megabytes in lower case") << "5 mb" << "39062.5" << "";
        QTest::newRow("kilobytes") << "8kB" << "62.5" << "";
        QTest::newRow("kibibytes") << "8KiB" << "64" << "";
        QTest::newRow("bytes") << "1500B" << "11.71875" << "";
        // %1 is the value as typed, %2 the number with the bare letter in capitals, %3 and %4 the
        // sizes of the two units. For "4.7 g" the message offers 4.7GB and 4.7GiB.
        const QString ambiguous = "velorata-calc: '%1' is ambiguous: write %2B (%3 bytes) or %2iB (%4 bytes)\n";
        QTest::newRow("a bare M") << "700M" << "" << ambiguous.arg("700M", "700M", "10^6", "2^20") + kTryHelp;
        QTest::newRow("a bare g") << "4.7 g" << "" << ambiguous.arg("4.7 g", "4.7G", "10^9", "2^30") + kTryHelp;
        QTest::newRow("a bare k") << "8k" << "" << ambiguous.arg("8k", "8K", "10^3", "2^10") + kTryHelp;
        const QString tooLarge = "velorata-calc: '%1' is too large a size: at most 2^53 bytes (8388608GiB)\n";
        // The limit is 2^53 bytes, up to which a double holds each whole number exactly. That is
        // 2^23 = 8,388,608 GiB, so 8388609GiB is the first whole number of GiB that is refused.
        // The other values are far above it, one of them beyond the range of a double.
        for (const QString& size : {QStringLiteral("99999999999999999999GB"), QStringLiteral("1e30"),
                                    "1" + QString(400, '0') + "GB", QStringLiteral("8388609GiB")})
            QTest::addRow("too large: %s", qPrintable(size.left(24))) << size << "" << tooLarge.arg(size) + kTryHelp;
        QTest::newRow("terabytes") << "1TB" << ""
                                   << "velorata-calc: '1TB' is not a size: give a number with MB, GB, MiB or GiB "
                                      "(4.7GB, 700MiB), or a number of the window's MB (650)\n" + kTryHelp;
    }

    void sizes() {
        QFETCH(QString, size);
        QFETCH(QString, capacity);
        QFETCH(QString, err);
        // No audio: a small size still leaves a bit rate.
        const Result r = RunCalc({QStringLiteral("--size"), size, QStringLiteral("--audio"), QStringLiteral("0"),
                                  QStringLiteral("--json")});
        QCOMPARE(r.err, err);
        // The message is compared before this, so a row without a capacity has been checked in
        // full once its status is known to be 2. There is no JSON to read then.
        QCOMPARE(r.exitCode, capacity.isEmpty() ? 2 : 0);
        if (capacity.isEmpty()) return;
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(json.value("capacity").toObject().value("text").toString(), capacity);
    }

    // A limit is the bytes its text says: 'check' holds a film it makes to it.
    void checkLimitInBytes_data() {
        QTest::addColumn<QStringList>("limit");
        QTest::addColumn<QString>("bytes");
        // The limit is expected in bytes, not as the register's kilobits: 1.5 x 10^6 here, 3 x
        // 1024 for 3KiB, and 0.5 x 1,048,576 = 524,288 for the size without a unit.
        QTest::newRow("decimal megabytes, a blank") << QStringList{"--size", "1.5 MB"} << "1500000";
        QTest::newRow("kibibytes") << QStringList{"--size", "3KiB"} << "3072";
        QTest::newRow("kilobytes in lower case") << QStringList{"--size=2kb"} << "2000";
        QTest::newRow("bytes") << QStringList{"--size", "1500 B"} << "1500";
        QTest::newRow("the window's MB") << QStringList{"--size", "0.5"} << "524288";
        QTest::newRow("a named disc") << QStringList{"--disc", "dvd"} << "4707319808";
        QTest::newRow("a disc of the window") << QStringList{"--disc", "700"} << "734003200";
    }

    void checkLimitInBytes() {
        QFETCH(QStringList, limit);
        QFETCH(QString, bytes);
        QVERIFY(m_films.isValid());
        const QString film = m_films.filePath(QStringLiteral("film.mp4"));
        // The first row makes the film and the later ones use it again. The folder belongs to the
        // test object, so the film stays until all rows have run.
        if (!QFile::exists(film)) {
            QProcess ffmpeg;
            // The testsrc source has no end of its own, so "-t 1" is what lets this command
            // finish. The film has 5 frames of 64 x 64 pixels.
            ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x64:rate=5",
                                                    "-t", "1", "-c:v", "mpeg4", film});
            QVERIFY2(ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0, "ffmpeg could not make the film");
        }
        const Result r = RunCalc(QStringList{"check", film} + limit);
        // The film's size depends on the ffmpeg installed, so it is matched as a number, and both
        // verdicts are allowed. The limit has to appear exactly, held between "/ " and " bytes".
        QVERIFY2(r.out.contains(QRegularExpression("^(fits|over): [0-9]+ / " + bytes + " bytes, ")), qPrintable(r.out));
        // The status must agree with the verdict in the text: 0 for a film that fits, 1 for one
        // that is over. A script may read either.
        QCOMPARE(r.exitCode, r.out.startsWith(QLatin1String("fits")) ? 0 : 1);
    }

    void helpAndVersion_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("help") << QStringList{"--help"} << "LC_ALL=C"
                              << "Usage: velorata-calc fit FILM (--size SIZE | --disc D) --output OUT";
        QTest::newRow("help in Italian") << QStringList{"--help"} << "LC_ALL=it_IT.UTF-8"
                                         << "Uso: velorata-calc fit FILM (--size SIZE | --disc D) --output OUT";
        // Without --help this line would have two faults, the missing --rate and the unknown
        // option. The help is still printed, with status 0.
        QTest::newRow("help wins over the rest") << QStringList{"size", "--help", "--bogus"} << "LC_ALL=C"
                                                 << "Usage: velorata-calc fit FILM (--size SIZE | --disc D) --output OUT";
        // The two string literals are joined when the code is compiled, so VELORATA_VERSION must
        // be a literal as well.
        QTest::newRow("version") << QStringList{"--version"} << "LC_ALL=C" << "velorata-calc " VELORATA_VERSION;
    }

    void helpAndVersion() {
        QFETCH(QStringList, args);
        QFETCH(QString, locale);
        QFETCH(QString, firstLine);
        const Result r = RunCalc(args, {locale});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        // The first line stands for the whole text, so the help can be reworded further down
        // without changing the table.
        QCOMPARE(r.out.section('\n', 0, 0), firstLine);
        QVERIFY(r.out.endsWith('\n'));
    }

    // Every option of the help text is one the program takes.
    void helpNamesEveryOption() {
        const QString help = RunCalc({QStringLiteral("--help")}).out;
        // The list is kept by hand: a new option is looked for in the help only once it is added
        // here.
        for (const char* option : {"--length", "--disc", "--size", "--audio", "--rate", "--si", "--json", "--help",
                                   "--version", "--film", "--container", "--output", "--margin", "--frame", "--fps",
                                   "--ffmpeg", "--codec", "check", "fit", "--fill", "--force", "--start", "--end",
                                   "--duration", "--no-video", "--speed", "--keep-hdr", "--max-height"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
    }

    void json_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected");  // the whole object, compact
        // The expected text has its keys in alphabetical order because QJsonObject sorts them.
        // 36,718,750 kbit over 8100 s less 192 gives 4341, and 4445 in units of 1000 bits, both
        // whole numbers here as in the plain output.
        QTest::newRow("bit rate") << QStringList{"--size", "4.7GB", "--length", "2:15:00", "--audio", "192"} << 0
                                  << R"({"audio":{"text":"192","unit":"kilobits of 1024 bits per second","value":192},)"
                                     R"("bitrate":{"unit":"kilobits of 1024 bits per second","value":4341},)"
                                     R"("bitrate_si":{"unit":"kilobits of 1000 bits per second","value":4445},)"
                                     R"("capacity":{"text":"36718750","unit":"kilobits of 1024 bits","value":36718750},)"
                                     R"("error":null,"function":"bitrate",)"
                                     R"("length":{"text":"135","unit":"minutes","value":135},"shown":"4341"})";
        // The size mode counts audio in kilobytes a second: 100 / 8 is 12.5. The total is 1100
        // kbit/s x 5550 s / 8192 = 745.2, shown as 745.
        QTest::newRow("file size, rate of its own")
            << QStringList{"size", "--rate", "1000", "--length", "92.5", "--audio", "100"} << 0
            << R"({"audio":{"text":"12.5","unit":"kilobytes of 1024 bytes per second","value":12.5},)"
               R"("error":null,"function":"size",)"
               R"("length":{"text":"92.5","unit":"minutes","value":92.5},)"
               R"("rate":{"text":"1000","unit":"kilobits of 1024 bits per second","value":1000},)"
               R"("shown":"745","size":{"unit":"megabytes of 1048576 bytes","value":745}})";
        // The label keeps the text of the last action that succeeded.
        QTest::newRow("error") << QStringList{"--length", "abc", "--audio", "0"} << 1
                               << R"({"audio":{"text":"0","unit":"kilobits of 1024 bits per second","value":0},)"
                                  R"("bitrate":{"unit":"kilobits of 1024 bits per second","value":null},)"
                                  R"("bitrate_si":{"unit":"kilobits of 1000 bits per second","value":null},)"
                                  R"("capacity":{"text":"5324800","unit":"kilobits of 1024 bits","value":5324800},)"
                                  R"("error":"Invalid variant type conversion.","function":"bitrate",)"
                                  R"("length":{"text":"abc","unit":"minutes","value":null},"shown":"666"})";
        // A negative result is not an "error" in the JSON: that field stays null, "shown" holds
        // the word and the size has no value. The exit status of 1 is what this case shares with
        // the failed conversion above.
        QTest::newRow("Errore") << QStringList{"size", "--rate", "-500", "--audio", "256"} << 1
                                << R"({"audio":{"text":"32","unit":"kilobytes of 1024 bytes per second","value":32},)"
                                   R"("error":null,"function":"size",)"
                                   R"("length":{"text":"90","unit":"minutes","value":90},)"
                                   R"("rate":{"text":"-500","unit":"kilobits of 1024 bits per second","value":-500},)"
                                   R"("shown":"Errore","size":{"unit":"megabytes of 1048576 bytes","value":null}})";
    }

    // Read back as JSON, whatever the locale's decimal separator.
    void json() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        // args is this function's own copy of the row, so adding to it does not change the table.
        // In the Italian locale a number written with the locale's comma, 12,5 for example, would
        // break the JSON.
        const Result r = RunCalc(args << QStringLiteral("--json"), {QStringLiteral("LC_ALL=it_IT.UTF-8")});
        QCOMPARE(r.exitCode, exitCode);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString() + '\n' + r.out));
        // Parsing and writing the object again removes differences in blanks and key order, so the
        // comparison is about the keys and values alone.
        QCOMPARE(QString::fromUtf8(doc.toJson(QJsonDocument::Compact)), expected);
    }

    // Texts that are not UTF-8 or hold control characters still give JSON.
    void jsonOfAnyText() {
        QProcess p;
        // A QString cannot carry the single byte 0xFF to a process, so the shell's printf makes
        // it. The argument becomes: a, the byte 0xFF, a double quote, a backslash and a tab. The
        // program's path comes in as $0, and exec lets its exit status be the one seen.
        p.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --json --length \"$(printf 'a\\377\"\\\\\\t')\""),
                 QStringLiteral(VELORATA_CALC)});
        const Result r = Finish(p);
        QCOMPARE(r.exitCode, 1);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString() + '\n' + r.out));
        // The invalid byte comes back as U+FFFD, and the quote, the backslash and the tab survive
        // their escaping unchanged. The status is 1 because the text is no length.
        QCOMPARE(doc.object().value("length").toObject().value("text").toString(), QStringLiteral("a\uFFFD\"\\\t"));
    }

    // The printed commands run through sh hand FFmpeg each file name whole,
    // whatever it holds: a stand-in ffmpeg records the arguments it gets.
    void ffmpegCommandsKeepNames_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("asGiven");  // what FFmpeg must receive
        QTest::newRow("plain") << "film.mp4" << "./film.mp4";
        QTest::newRow("blanks") << "my film.mkv" << "./my film.mkv";
        // A relative name gets "./" in front. Without it ffmpeg would take "-y.mkv" for an option,
        // and "pipe:1.mp4" below for its pipe protocol. Names that begin with "/" or "../" need no
        // such help and stay as they are.
        QTest::newRow("leading dash") << "-y.mkv" << "./-y.mkv";
        QTest::newRow("single quote") << "it's.avi" << "./it's.avi";
        QTest::newRow("double quotes, $ and backticks") << "\"$HOME\" `touch x`.webm" << "./\"$HOME\" `touch x`.webm";
        QTest::newRow("newline") << "two\nlines.mp4" << "./two\nlines.mp4";
        QTest::newRow("a protocol's name") << "pipe:1.mp4" << "./pipe:1.mp4";
        QTest::newRow("semicolon and ampersand") << "a;b&c|d.mkv" << "./a;b&c|d.mkv";
        QTest::newRow("absolute") << "/tmp/a b/c.mp4" << "/tmp/a b/c.mp4";
        QTest::newRow("already relative") << "../up.mp4" << "../up.mp4";
    }

    void ffmpegCommandsKeepNames() {
        QFETCH(QString, output);
        QFETCH(QString, asGiven);
        QTemporaryDir fake;
        QVERIFY(fake.isValid());
        QFile script(fake.filePath(QStringLiteral("ffmpeg")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Each call counts the call files already there and takes the next number, so the first
        // run writes call0 and the second call1. The arguments end in NUL bytes, the one character
        // an argument cannot contain, so blanks and newlines in a name stay visible.
        script.write("#!/bin/sh\nn=$(ls \"$FAKE_DIR\" | grep -c '^call')\nprintf '%s\\0' \"$@\" > \"$FAKE_DIR/call$n\"\n");
        script.close();
        // The shell runs only a file with execute permission as a command, and a newly written
        // file has none.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

        // 10^7 bytes less 2 % and 747 + 7.09 x 120 x (30 + 2 x 46.875) bytes
        // of MKV (at an assumed 30 fps), over 120 s, less 160 kbit/s of audio:
        // 471.1 kbit/s of 1024 bits, 482.4 of 1000.
        const Result printed = RunCalc({"--output", output, "--container", "mkv", "--audio", "96", "--audio", "64",
                                        "--ffmpeg", "--length", "2", "--size", "10MB"});
        // The endings in the table differ, but --container mkv decides, which is why one expected
        // plan with "-f matroska" serves all rows.
        QCOMPARE(printed.exitCode, 0);
        QProcess sh;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The folder comes first in PATH, so the name ffmpeg in the printed commands finds the
        // script and not the installed program.
        env.insert(QStringLiteral("PATH"), fake.path() + ':' + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("FAKE_DIR"), fake.path());
        sh.setProcessEnvironment(env);
        // A name that the shell misread would leave its traces in this folder, where the files are
        // counted below.
        sh.setWorkingDirectory(fake.path());
        // The whole standard output is given to the shell as one script, the way a user would
        // paste it. Anything in it that is not a command would appear on the standard error.
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), printed.out});
        const Result ran = Finish(sh);
        QCOMPARE(ran.err, QString());
        QCOMPARE(ran.exitCode, 0);

        QStringList calls[2];
        for (int n = 0; n < 2; ++n) {
            QFile call(fake.filePath(QStringLiteral("call%1").arg(n)));
            QVERIFY2(call.open(QIODevice::ReadOnly), qPrintable(printed.out));
            // Split at the NUL bytes. An argument with a newline, as in the row "newline", stays
            // one element.
            calls[n] = QString::fromUtf8(call.readAll()).split(QChar(0));
            calls[n].removeLast();  // after the last terminator
        }
        // Two runs of ffmpeg and nothing else: no file a backtick made.
        QCOMPARE(QDir(fake.path()).entryList(QDir::Files).size(), 3);
        // The plan fit makes, at the window's rate: the video's stream
        // and the tracks each by number.
        const QStringList video{"-map", "0:0", "-c:0", "libx264", "-preset:0", "medium", "-filter:0", "setsar=1/1",
                                "-pix_fmt:0", "yuv420p", "-profile:0", "high", "-fps_mode:0", "passthrough",
                                "-b:0", "482k"};
        const QStringList pass1 = QStringList{"-nostdin", "-y", "-i", "INPUT"} + video +
                                  QStringList{"-pass:0", "1", "-passlogfile:0", "ffmpeg2pass", "-an", "-sn", "-dn",
                                              "-f", "matroska", "/dev/null"};
        QCOMPARE(calls[0], pass1);
        // There is no -y here. Together with -nostdin that makes ffmpeg stop when the output
        // exists, instead of asking or writing over it. Both passes must use the same passlogfile,
        // through which the second finds the statistics of the first.
        const QStringList pass2 = QStringList{"-nostdin", "-i", "INPUT"} + video +
                                  QStringList{"-pass:0", "2", "-passlogfile:0", "ffmpeg2pass", "-map", "0:1", "-c:1",
                                              "libopus", "-b:1", "96k", "-vbr:1", "off", "-map", "0:2", "-c:2",
                                              "libopus", "-b:2", "64k", "-vbr:2", "off", "-max_muxing_queue_size",
                                              "4096", "-f", "matroska", asGiven};
        QCOMPARE(calls[1], pass2);
    }

    // A film that cannot be read: a message naming it, status 2, nothing on
    // standard output; the name shown so that it cannot forge a line.
    void filmErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("start");  // of standard error; libavformat's words follow
        // The manual page serves as a file that exists and can be read but is no film, so the rows
        // using it get past the check for a missing file.
        const QString manual = QStringLiteral(VELORATA_CALC_MANUAL);
        QTest::newRow("missing") << QStringList{"--film", "/nonexistent/x.mkv"} << "LC_ALL=C"
                                 << "velorata-calc: '/nonexistent/x.mkv': no such file";
        QTest::newRow("missing, in Italian") << QStringList{"--film", "/nonexistent/x.mkv"} << "LC_ALL=it_IT.UTF-8"
                                             << "velorata-calc: '/nonexistent/x.mkv': file inesistente";
        QTest::newRow("a folder") << QStringList{"--film", "/"} << "LC_ALL=C" << "velorata-calc: '/': cannot be read";
        QTest::newRow("not a film") << QStringList{"--film", manual, "--size", "10MB"} << "LC_ALL=C"
                                    << "velorata-calc: '" + manual + "': not a film libavformat can read";
        QTest::newRow("checking what is not a film") << QStringList{"check", manual, "--size", "10MB"} << "LC_ALL=C"
                                                     << "velorata-calc: '" + manual + "': not a film libavformat can read";
        // The name begins with a dash, so it has to come after "--". The escape sequence in it
        // would clear a terminal if it were printed raw.
        QTest::newRow("leading dash, escapes and a newline")
            << QStringList{"check", "--size", "1MB", "--", "-x\x1b[2J\n.mp4"} << "LC_ALL=C"
            << "velorata-calc: '-x\\x1b[2J\\n.mp4': no such file";
        // A quote in a name: between double quotes, a double quote escaped.
        QTest::newRow("a single quote") << QStringList{"check", "--size", "1MB", "it's.mp4"} << "LC_ALL=C"
                                        << "velorata-calc: \"it's.mp4\": no such file";
        // With both kinds of quote in the name, the double quotes around it are kept, and a double
        // quote or a backslash inside gets a backslash in front.
        QTest::newRow("both quotes") << QStringList{"check", "--size", "1MB", "a'b\"c\\.mp4"} << "LC_ALL=C"
                                     << "velorata-calc: \"a'b\\\"c\\\\.mp4\": no such file";
        QTest::newRow("double quotes alone") << QStringList{"check", "--size", "1MB", "\"x\".mp4"} << "LC_ALL=C"
                                             << "velorata-calc: '\"x\".mp4': no such file";
    }

    void filmErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, locale);
        QFETCH(QString, start);
        const Result r = RunCalc(args, {locale});
        QVERIFY2(r.err.startsWith(start), qPrintable(r.err));
        // Exactly one newline means that the message is one line, even for the row whose name
        // contains a newline.
        QCOMPARE(r.err.count('\n'), 1);
        QCOMPARE(r.out, QString());
        // A film that cannot be read ends with the same status as a usage error, but without the
        // hint to try --help, as the single line shows.
        QCOMPARE(r.exitCode, 2);
    }

    // A result that never reached its reader is no result.
    void outputThatCannotBeWritten() {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("cannot occur on this machine: it has no /dev/full to stand for a full disc");
        QProcess p;
        // Must be set before the start. Each write to /dev/full fails with "No space left on
        // device", which a program notices only if it checks its output up to the last flush.
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        Start(p, {}, {QStringLiteral("LC_ALL=C")});
        const Result r = Finish(p);
        QCOMPARE(r.err, QStringLiteral("velorata-calc: the result was not written: No space left on device\n"));
        // Status 3 belongs to this case alone in these tests, so a script can tell a result that
        // was lost from one that could not be computed.
        QCOMPARE(r.exitCode, 3);
    }

    // The manual shows what the program prints.
    void manualExamples() {
        const QList<Example> examples = ManualExamples(QStringLiteral(VELORATA_CALC_MANUAL));
        // Guards against a loop over nothing: if the page is missing or its markup changes, the
        // list would be empty and the test would pass without running a command.
        QVERIFY(examples.size() >= 5);
        for (const Example& example : examples) {
            QProcess p;
            // The manual shows both channels as a terminal does, in one text, so they are merged
            // here too. It has to be set before Start().
            p.setProcessChannelMode(QProcess::MergedChannels);
            Start(p, example.args, {QStringLiteral("LC_ALL=C")});
            const Result r = Finish(p);
            QVERIFY2(r.out == example.output,
                     qPrintable(example.args.join(' ') + "\nprints:\n" + r.out + "manual:\n" + example.output));
        }
    }

    // groff finds nothing to warn about in the manual page.
    void manualFormats() {
        const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
        // scripts/setup.sh installs it: missing, the page would go unchecked.
        QVERIFY2(!groff.isEmpty(), "groff is not installed (Debian package groff-base)");
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // -z suppresses the formatted page and -ww turns on all warnings, so whatever groff prints
        // is a complaint. The merged channels bring it into r.out, where the comparison with an
        // empty text shows it.
        p.start(groff, {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"), QStringLiteral("-Tutf8"),
                        QStringLiteral(VELORATA_CALC_MANUAL)});
        const Result r = Finish(p);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestVelorataCalc)
#include "tst_velorata_calc.moc"
