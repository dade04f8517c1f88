// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Faults of the working directory, where the language markers live. Each
// case is one the root user meets as well (permission bits stop no root): a
// marker's name taken by a directory, a symbolic link or a FIFO, and the
// directory itself removed. The window starts, switches language both ways
// and ends without a crash, a hang or a message, and leaves on disk exactly
// what the marker rules allow.
#include "UiFixture.h"

#include <QComboBox>
#include <QAbstractItemView>
#include <QFile>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kNames[] = {"velora_it.inf", "velora_us.inf"};  // by language index

enum class Kind { Directory, DanglingLink, LinkToFile, Fifo };

// What lies at a path, without following a link.
enum class Entry { Absent, Marker, OtherFile, Directory, Link, Fifo };

Entry EntryAt(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return Entry::Absent;
    if (S_ISDIR(st.st_mode)) return Entry::Directory;
    if (S_ISLNK(st.st_mode)) return Entry::Link;
    if (S_ISFIFO(st.st_mode)) return Entry::Fifo;
    QFile file(path);
    if (S_ISREG(st.st_mode) && file.open(QIODevice::ReadOnly) && file.readAll() == QByteArray(1, char(0x8D)))
        return Entry::Marker;
    return Entry::OtherFile;
}

const char* Describe(Entry e) {
    switch (e) {
    case Entry::Absent: return "absent";
    case Entry::Marker: return "the marker byte";
    case Entry::OtherFile: return "another file";
    case Entry::Directory: return "a directory";
    case Entry::Link: return "a symbolic link";
    case Entry::Fifo: return "a FIFO";
    }
    return "?";
}

Entry EntryOf(Kind k) {
    switch (k) {
    case Kind::Directory: return Entry::Directory;
    case Kind::DanglingLink:
    case Kind::LinkToFile: return Entry::Link;
    case Kind::Fifo: return Entry::Fifo;
    }
    return Entry::Absent;
}

// The marker rules applied to a directory whose marker names may be taken by
// something that is not a marker file. None of these can be written: a
// directory cannot be opened for writing, a link is not followed and a FIFO
// without a reader does not open. All but a directory can be deleted, and only
// a link to a regular file opens for reading.
struct Model {
    Kind kind;
    Entry at[2] = {Entry::Absent, Entry::Absent};
    int language = 0;

    bool Present(int i) const { return at[i] == Entry::Marker || (at[i] == Entry::Link && kind == Kind::LinkToFile); }
    void Delete(int i) {
        if (at[i] != Entry::Directory) at[i] = Entry::Absent;
    }
    void Start() {
        if (Present(0)) {
            language = 0;
            Delete(1);
        }
        if (Present(1)) {
            language = 1;
            Delete(0);
        } else {
            language = 0;
            Delete(1);
        }
    }
    void Switch(int to) {
        language = to;
        if (at[to] == Entry::Absent || at[to] == Entry::Marker) at[to] = Entry::Marker;
        Delete(1 - to);
    }
};

// Unblocks a FIFO open that hangs, after a deadline, by opening the other
// end; the test then fails instead of waiting forever.
class FifoRescue {
public:
    void Start(const QStringList& paths) {
        paths_ = paths;
        thread_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            if (cv_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) return;
            fired_ = true;
            for (const QString& path : paths_) {
                const QByteArray name = QFile::encodeName(path);
                for (int mode : {O_RDONLY, O_WRONLY}) {
                    const int fd = ::open(name.constData(), mode | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) fds_.push_back(fd);  // kept open: a writer let through must not meet SIGPIPE
                }
            }
        });
    }
    bool Fired() const { return fired_; }
    ~FifoRescue() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
        for (int fd : fds_) ::close(fd);
    }

private:
    QStringList paths_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    std::vector<int> fds_;
};

QPoint Center(uitest::Window& w, QWidget* widget) { return widget->mapTo(w.form().Widget(), widget->rect().center()); }

// Picks a language as a user does: a click opens the list, Home and Down move
// to the row, Return picks it.
void PickLanguage(uitest::Window& w, int index) {
    QWindow* window = w.form().Widget()->windowHandle();
    auto* combo = w.find<QComboBox>("ComboBox2");
    QTest::mouseClick(window, Qt::LeftButton, {}, Center(w, combo));
    QVERIFY(QTest::qWaitFor([&] { return combo->view()->isVisible(); }, 2000));
    QTest::keyClick(window, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return !combo->view()->isVisible(); }, 2000));
    QCOMPARE(w->ComboBox2->ItemIndex(), index);
}

void CheckLanguage(uitest::Window& w, int language) {
    QCOMPARE(w->ComboBox2->ItemIndex(), language);
    QCOMPARE(w->Button1->Caption(), std::string(language == 0 ? "Esci" : "Exit"));
    QCOMPARE(w->Label16->Caption(), std::string(language == 0 ? "Lingua : " : "Language : "));
}

// Exit, as the user ends the program.
void Exit(uitest::Window& w) {
    QTest::mouseClick(w.form().Widget()->windowHandle(), Qt::LeftButton, {}, Center(w, w->Button1->Widget()));
    QVERIFY(QTest::qWaitFor([&] { return !w.form().Widget()->isVisible(); }, 2000));
}

}  // namespace

class TestWorkdirFaults : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    void markerNameTaken_data() {
        QTest::addColumn<int>("kindIndex");  // a Kind
        QTest::addColumn<QList<int>>("taken");  // language indexes whose marker name is taken
        const struct {
            const char* name;
            Kind kind;
        } kinds[] = {{"directory", Kind::Directory},
                     {"dangling link", Kind::DanglingLink},
                     {"link to a file", Kind::LinkToFile},
                     {"FIFO", Kind::Fifo}};
        for (const auto& k : kinds) {
            QTest::addRow("%s at the Italian name", k.name) << int(k.kind) << QList<int>{0};
            QTest::addRow("%s at the English name", k.name) << int(k.kind) << QList<int>{1};
            QTest::addRow("%s at both names", k.name) << int(k.kind) << QList<int>{0, 1};
        }
    }

    void markerNameTaken() {
        QFETCH(int, kindIndex);
        const auto kind = static_cast<Kind>(kindIndex);
        QFETCH(QList<int>, taken);
        // Link targets live outside the working directory: a write through a
        // link must not reach them.
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("target"));
        const QByteArray targetText("not a marker");
        if (kind == Kind::LinkToFile) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(targetText) == targetText.size());
        }

        Model model{kind};
        FifoRescue rescue;
        bool laid = true;
        uitest::Window w([&](const QDir& dir) {
            QStringList fifos;
            for (int i : taken) {
                const QString path = dir.filePath(QLatin1String(kNames[i]));
                const QByteArray name = QFile::encodeName(path);
                switch (kind) {
                case Kind::Directory:
                    // Something inside, so a recursive removal would show.
                    laid = laid && dir.mkdir(QLatin1String(kNames[i])) &&
                           QFile(path + QStringLiteral("/keep")).open(QIODevice::WriteOnly);
                    break;
                case Kind::DanglingLink:
                case Kind::LinkToFile:
                    laid = laid && ::symlink(QFile::encodeName(target).constData(), name.constData()) == 0;
                    break;
                case Kind::Fifo:
                    laid = laid && ::mkfifo(name.constData(), 0644) == 0;
                    fifos << path;
                    break;
                }
                model.at[i] = EntryOf(kind);
            }
            if (!fifos.isEmpty()) rescue.Start(fifos);
        });
        QVERIFY(laid);

        auto checkDisk = [&](const char* when) {
            for (int i : {0, 1}) {
                const Entry seen = EntryAt(w.dir().filePath(QLatin1String(kNames[i])));
                QVERIFY2(seen == model.at[i], qPrintable(QStringLiteral("%1: %2 is %3, expected %4")
                                                             .arg(QLatin1String(when), QLatin1String(kNames[i]),
                                                                  QLatin1String(Describe(seen)),
                                                                  QLatin1String(Describe(model.at[i])))));
                if (model.at[i] == Entry::Directory)
                    QVERIFY(QFile::exists(w.dir().filePath(QLatin1String(kNames[i])) + QStringLiteral("/keep")));
            }
            if (kind == Kind::DanglingLink) QVERIFY2(!QFile::exists(target), "a write followed the link");
            if (kind == Kind::LinkToFile) {
                QFile file(target);
                QVERIFY(file.open(QIODevice::ReadOnly));
                QVERIFY2(file.readAll() == targetText, "a write followed the link");
            }
            QVERIFY2(!rescue.Fired(), "a FIFO open blocked");
        };

        model.Start();
        CheckLanguage(w, model.language);
        checkDisk("after start");
        if (QTest::currentTestFailed()) return;
        // The language already chosen first: its name may still be taken.
        for (int to : {model.language, 1 - model.language, model.language}) {
            PickLanguage(w, to);
            model.Switch(to);
            CheckLanguage(w, to);
            checkDisk(to == 0 ? "after picking Italiano" : "after picking Inglese");
            if (QTest::currentTestFailed()) return;
        }
        Exit(w);
    }

    void workingDirectoryRemoved_data() {
        QTest::addColumn<bool>("beforeStart");
        QTest::newRow("before the window starts") << true;
        QTest::newRow("while the window runs") << false;
    }

    void workingDirectoryRemoved() {
        QFETCH(bool, beforeStart);
        QString path;
        uitest::Window w([&](const QDir& dir) {
            path = dir.path();
            if (beforeStart) QDir(path).removeRecursively();
        });
        CheckLanguage(w, 0);
        if (!beforeStart) QVERIFY(QDir(path).removeRecursively());
        QVERIFY(!QFileInfo::exists(path));

        for (int to : {1, 0}) {
            PickLanguage(w, to);
            CheckLanguage(w, to);
            if (QTest::currentTestFailed()) return;
        }
        // Nothing brought the directory back.
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(w->Label5->Caption(), std::string("666"));
        Exit(w);
    }
};

VELORATA_UI_TEST_MAIN(TestWorkdirFaults)
#include "tst_workdir_faults.moc"
