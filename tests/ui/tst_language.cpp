// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's language: the choice at start from the marker files in the
// working directory, and the switch in the language combo, driven by the
// keyboard and by clicks in the combo's list.
#include "RealInput.h"
#include "UiFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

const char* const kItalian = "velora_it.inf";
const char* const kEnglish = "velora_us.inf";

// The ten captions that follow the language: control, Italian, English.
struct Caption {
    const char* control;
    const char* italian;
    const char* english;
};
const Caption kCaptionSets[] = {
    {"Label1", "Lunghezza del video (minuti) : ", "Video lenght (in minutes) : "},
    {"Label2", "Formato Audio : ", "Format Sound : "},
    {"Label3", "Velocita' audio : ", "Sound Rate : "},
    {"Label8", "Spazio su HD/CD (MB) : ", "Need HD/CD space (MB) : "},
    {"Label16", "Lingua : ", "Language : "},
    {"GroupBox2", "Input Audio", "Input Sound"},
    {"GroupBox3", "Spazio su HD/CD : ", "HD/CD Space : "},
    {"CheckBox1", "Seleziona la funzione \"Spazio su disco\"", "Select function \"HD/CD Space\""},
    {"Button2", "Info", "About"},
    {"Button1", "Esci", "Exit"},
};

// The text a control shows: a label's caption, a group box's title, a
// button's caption.
QString ShownText(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    return QStringLiteral("<no text>");
}

// Every entry of the working directory with its kind and, for a file, its
// bytes in hex: "velora_us.inf=file:8d".
QStringList Entries(const QDir& dir) {
    QStringList out;
    const auto infos = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                         QDir::Name);
    for (const QFileInfo& info : infos) {
        if (info.isSymLink()) {
            out << info.fileName() + "=link";
        } else if (info.isDir()) {
            out << info.fileName() + "=dir";
        } else {
            QFile file(info.filePath());
            file.open(QIODevice::ReadOnly);
            out << info.fileName() + "=file:" + QString::fromLatin1(file.readAll().toHex());
        }
    }
    return out;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

enum class Lay { Absent, Marker, Empty, Directory };

void LayMarker(const QDir& dir, const char* name, Lay lay) {
    switch (lay) {
    case Lay::Absent: break;
    case Lay::Marker: WriteFile(dir.filePath(name), QByteArray(1, '\x8D')); break;
    case Lay::Empty: WriteFile(dir.filePath(name), {}); break;
    case Lay::Directory: QVERIFY(dir.mkdir(name)); break;
    }
}

// Texts that stay the same in both languages, numbers included.
QStringList FixedTexts(uitest::Window& w) {
    QStringList texts{QString::fromStdString(w->Caption())};
    for (const char* name : {"Label4", "Label10", "Label6", "Label7", "GroupBox1", "RadioButton1", "RadioButton2",
                             "RadioButton3", "RadioButton4", "Label5", "Label9"})
        texts << QString::fromLatin1(name) + "=" + ShownText(w.find(name));
    for (const char* name : {"ComboBox1", "ComboBox2", "ComboBox3"}) {
        auto* combo = w.find<QComboBox>(name);
        for (int i = 0; i < combo->count(); ++i) texts << QString::fromLatin1(name) + "=" + combo->itemText(i);
    }
    for (const vcl::TStatusPanel& panel : w->StatusBar1->Panels()) texts << "panel=" + QString::fromStdString(panel.text);
    return texts;
}

}  // namespace

Q_DECLARE_METATYPE(Lay)

class TestLanguage : public QObject {
    Q_OBJECT

    // What the window shows of its language: the combo's choice and the ten
    // captions, compared whole against the expected set.
    static QStringList languageShown(uitest::Window& w) {
        QStringList shown{QString::number(w->ComboBox2->ItemIndex()) + " " +
                          w.find<QComboBox>("ComboBox2")->currentText()};
        for (const Caption& c : kCaptionSets)
            shown << QString::fromLatin1(c.control) + "=" + ShownText(w.find(c.control));
        return shown;
    }
    static QStringList captionSet(int language) {
        QStringList set{language == 0 ? "0 Italiano" : "1 Inglese"};
        for (const Caption& c : kCaptionSets)
            set << QString::fromLatin1(c.control) + "=" + QString::fromLatin1(language == 0 ? c.italian : c.english);
        return set;
    }

    // The language a window started now, in the same working directory, comes
    // up in.
    static int languageOfNextStart() {
        velorata::TForm1 next(vcl::Application);
        return next.ComboBox2->ItemIndex();
    }

    // Gives the language combo the keyboard focus with a click, closing the
    // list it opens.
    static void focusLanguageCombo(uitest::Window& w) {
        w.form().Widget()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form().Widget()));
        auto* combo = w.find<QComboBox>("ComboBox2");
        QTest::mouseClick(combo, Qt::LeftButton);
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Escape);
        QTRY_VERIFY(!combo->view()->isVisible());
        // The focus comes back from the closed list when the window system says so.
        QTRY_COMPARE(QApplication::focusWidget(), combo);
    }

private slots:
    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    void startChoosesFromMarkers_data() {
        QTest::addColumn<Lay>("italian");
        QTest::addColumn<Lay>("english");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("afterwards");
        const QString it = QString::fromLatin1(kItalian), us = QString::fromLatin1(kEnglish);
        QTest::newRow("no marker") << Lay::Absent << Lay::Absent << 0 << QStringList{};
        QTest::newRow("italian only") << Lay::Marker << Lay::Absent << 0 << QStringList{it + "=file:8d"};
        QTest::newRow("english only") << Lay::Absent << Lay::Marker << 1 << QStringList{us + "=file:8d"};
        QTest::newRow("both: italian wins, english deleted")
            << Lay::Marker << Lay::Marker << 0 << QStringList{it + "=file:8d"};
        QTest::newRow("empty english file counts") << Lay::Absent << Lay::Empty << 1 << QStringList{us + "=file:"};
        // A directory in a marker's place can be neither opened nor deleted.
        QTest::newRow("english name is a directory")
            << Lay::Marker << Lay::Directory << 0 << QStringList{it + "=file:8d", us + "=dir"};
        QTest::newRow("italian name is a directory")
            << Lay::Directory << Lay::Marker << 1 << QStringList{it + "=dir", us + "=file:8d"};
    }

    void startChoosesFromMarkers() {
        QFETCH(Lay, italian);
        QFETCH(Lay, english);
        QFETCH(int, language);
        QFETCH(QStringList, afterwards);
        uitest::Window w([&](const QDir& dir) {
            LayMarker(dir, kItalian, italian);
            LayMarker(dir, kEnglish, english);
        });
        QCOMPARE(languageShown(w), captionSet(language));
        QCOMPARE(Entries(w.dir()), afterwards);
    }

    // A marker that can be read but not deleted. Permission bits do not stop
    // root; the file system's immutable flag does, where the file system and
    // the process's privileges allow setting it. Elsewhere the case is skipped.
    void startWithUndeletableEnglishMarker() {
        QTemporaryDir probeDir;
        const QString probe = probeDir.filePath("probe");
        WriteFile(probe, "x");
        auto setImmutable = [](const QString& path, bool on) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
            if (fd < 0) return false;
            int flags = 0;
            bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            ::close(fd);
            return ok;
        };
        if (!setImmutable(probe, true) || ::unlink(QFile::encodeName(probe).constData()) == 0)
            QSKIP("cannot occur on this machine: no file can be made undeletable here (the immutable flag "
                  "needs CAP_LINUX_IMMUTABLE and a file system that keeps it)");
        setImmutable(probe, false);

        QString locked;
        uitest::Window w([&](const QDir& dir) {
            LayMarker(dir, kItalian, Lay::Marker);
            WriteFile(dir.filePath(kEnglish), "readable");
            if (setImmutable(dir.filePath(kEnglish), true)) locked = dir.filePath(kEnglish);
        });
        // Cleared before the working directory goes, even when a check fails.
        struct Unlock {
            std::function<void()> run;
            ~Unlock() { run(); }
        } unlock{[&] {
            if (!locked.isEmpty()) setImmutable(locked, false);
        }};
        QVERIFY(!locked.isEmpty());
        // Step 1 fails to delete the English marker, so step 2 opens it.
        QCOMPARE(languageShown(w), captionSet(1));
        QCOMPARE(Entries(w.dir()), QStringList{QString::fromLatin1(kEnglish) + "=file:" + QByteArray("readable").toHex()});
    }

    void switchByKeyboard() {
        uitest::Window w;
        // Numbers in both results, so that a switch that recomputed would show.
        auto* length = w.find<QLineEdit>("Edit1");
        length->selectAll();
        QTest::keyClicks(length, "120");
        QTest::mouseClick(w.find("CheckBox1"), Qt::LeftButton);
        QVERIFY(w->CheckBox1->Checked());
        auto* rate = w.find<QLineEdit>("Edit3");
        rate->selectAll();
        QTest::keyClicks(rate, "1000");
        QCOMPARE(rate->text(), QStringLiteral("1000"));
        const QStringList fixed = FixedTexts(w);
        QVERIFY(fixed.contains("Label5=419"));
        QVERIFY(!fixed.contains("Label9=0"));

        focusLanguageCombo(w);
        auto* combo = w.find<QComboBox>("ComboBox2");
        QVERIFY(Entries(w.dir()).isEmpty());

        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(languageShown(w), captionSet(1));
        QCOMPARE(Entries(w.dir()), QStringList{QString::fromLatin1(kEnglish) + "=file:8d"});
        QCOMPARE(FixedTexts(w), fixed);
        QCOMPARE(languageOfNextStart(), 1);

        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(languageShown(w), captionSet(0));
        QCOMPARE(Entries(w.dir()), QStringList{QString::fromLatin1(kItalian) + "=file:8d"});
        QCOMPARE(FixedTexts(w), fixed);
        QCOMPARE(languageOfNextStart(), 0);
    }

    void textsSameInBothLanguages() {
        uitest::Window w([](const QDir& dir) { LayMarker(dir, kEnglish, Lay::Marker); });
        const QStringList texts = FixedTexts(w);
        const QStringList expected{
            "Velorata  v1.1",
            "Label4=Data Rate (Kilobits/s)",
            "Label10=Data Rate (Kilobits/s) : ",
            "Label6=1 CD (74 min.) = 650 Mb - 2 CD (74 min.) = 1300 Mb",
            "Label7=1 CD (80 min.) = 700 Mb - 2 CD (80 min.) = 1400 Mb",
            "GroupBox1=Input CD (Mb)",
            "RadioButton1=1 CD (74 min)",
            "RadioButton2=1 CD (80 min)",
            "RadioButton3=2 CD (2x74 min)",
            "RadioButton4=2 CD (2x80 min)",
        };
        QCOMPARE(texts.mid(0, expected.size()), expected);
        QVERIFY(texts.contains("ComboBox2=Italiano"));
        QVERIFY(texts.contains("ComboBox2=Inglese"));
        QVERIFY(texts.contains("ComboBox3=Senza audio"));
        QVERIFY(texts.contains("panel=v1.1"));
        QCOMPARE(texts.filter(QRegularExpression("^panel=E-Mail : \\S+@\\S+$")).size(), 1);
    }

    // Picking the language already chosen repeats the switch: the marker is
    // rewritten as the single marker byte and a stray other marker goes.
    void repickRewritesMarker_data() {
        QTest::addColumn<int>("language");
        QTest::newRow("italian") << 0;
        QTest::newRow("english") << 1;
    }

    void repickRewritesMarker() {
        QFETCH(int, language);
        const char* own = language == 0 ? kItalian : kEnglish;
        const char* other = language == 0 ? kEnglish : kItalian;
        uitest::Window w([&](const QDir& dir) { WriteFile(dir.filePath(own), "an old, longer marker\r\n"); });
        QCOMPARE(languageShown(w), captionSet(language));
        WriteFile(w.dir().filePath(other), QByteArray(1, '\x8D'));

        QVERIFY(uitest::PickInList(w.find<QComboBox>("ComboBox2"), language));
        QCOMPARE(languageShown(w), captionSet(language));
        QCOMPARE(Entries(w.dir()), QStringList{QString::fromLatin1(own) + "=file:8d"});
    }

    // A marker that cannot be created is skipped silently; the captions, the
    // deletion of the other marker and the end of help mode still happen.
    void switchThatCannotWriteItsMarker_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::newRow("to english") << 0 << int(Qt::Key_Down);
        QTest::newRow("to italian") << 1 << int(Qt::Key_Up);
    }

    void switchThatCannotWriteItsMarker() {
        QFETCH(int, from);
        QFETCH(int, key);
        const int to = 1 - from;
        const char* target = to == 0 ? kItalian : kEnglish;
        const char* current = to == 0 ? kEnglish : kItalian;
        uitest::Window w([&](const QDir& dir) {
            LayMarker(dir, current, Lay::Marker);
            LayMarker(dir, target, Lay::Directory);
        });
        QCOMPARE(languageShown(w), captionSet(from));
        focusLanguageCombo(w);
        QTest::mouseClick(w.find("Image6"), Qt::LeftButton);
        QCOMPARE(w->Edit1->Cursor(), int(vcl::crHelp));

        QTest::keyClick(w.find<QComboBox>("ComboBox2"), Qt::Key(key));
        QVERIFY(uitest::TakeUnexpectedModals().isEmpty());
        QCOMPARE(languageShown(w), captionSet(to));
        QCOMPARE(Entries(w.dir()), QStringList{QString::fromLatin1(target) + "=dir"});
        QVERIFY(QDir(w.dir().filePath(target)).isEmpty());
        QCOMPARE(w->Edit1->Cursor(), int(vcl::crDefault));
    }

    // A link planted in the marker's place is not followed: its target, or
    // the place it points to, stays as it was.
    void plantedLinkIsNotFollowed_data() {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("link to a file") << true;
        QTest::newRow("dangling link") << false;
    }

    void plantedLinkIsNotFollowed() {
        QFETCH(bool, targetExists);
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("precious.txt");
        if (targetExists) WriteFile(target, "keep me");
        uitest::Window w;
        QVERIFY(QFile::link(target, w.dir().filePath(kEnglish)));

        focusLanguageCombo(w);
        QTest::keyClick(w.find<QComboBox>("ComboBox2"), Qt::Key_Down);
        QCOMPARE(languageShown(w), captionSet(1));
        QCOMPARE(Entries(w.dir()), QStringList{QString::fromLatin1(kEnglish) + "=link"});
        QCOMPARE(Entries(QDir(elsewhere.path())),
                 targetExists ? QStringList{"precious.txt=file:" + QByteArray("keep me").toHex()} : QStringList{});
    }
};

VELORATA_UI_TEST_MAIN(TestLanguage)
#include "tst_language.moc"
