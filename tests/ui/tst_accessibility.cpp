// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window as a screen reader meets it: an application window whose
// every control shown has a role and something to speak, bevels that are
// blank space rather than frames, edits and combo boxes labelled by the
// captions beside them in the current language, each control with a help note
// described by that note, the hidden registers out of reach, and the whole
// calculator working from the keyboard in the window's tab order. The same
// tree over a real AT-SPI bus: tests/atspi.
#include "RealInput.h"
#include "UiFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

using Role = QAccessible::Role;

QAccessibleInterface* Iface(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

// The text of the first label (a QLabel, not a group box) that labels the
// control: what a screen reader speaks before a combo box's current item.
QString CaptionOf(QAccessibleInterface* iface) {
    for (const auto& [label, relation] : iface->relations(QAccessible::Label))
        if (qobject_cast<QLabel*>(label->object())) return label->text(QAccessible::Name);
    return {};
}

// Every interface under root whose own state and whose ancestors' states are
// all visible: what assistive technology presents on screen.
void CollectShown(QAccessibleInterface* iface, QList<QAccessibleInterface*>& shown) {
    if (!iface || iface->state().invisible) return;
    shown << iface;
    for (int i = 0; i < iface->childCount(); ++i) CollectShown(iface->child(i), shown);
}

QString DesignName(QAccessibleInterface* iface) {
    QObject* o = iface->object();
    if (!o) return QStringLiteral("(item)");
    QString name = o->objectName();
    if (o->parent() && !o->property("vclControl").isValid()) name = o->parent()->objectName() + "/" + name;
    return name;
}

void PrepareEnglish(const QDir& dir) {
    QFile marker(dir.filePath(QStringLiteral("velora_us.inf")));
    QVERIFY(marker.open(QIODevice::WriteOnly));
}

// Presses Tab (or Shift+Tab) on whatever has the focus.
QString TabFrom(bool backwards) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return {};
    QTest::keyClick(focus, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// The window, active, with the keyboard focus where it lands by itself.
bool Activate(uitest::Window& w) {
    QApplication::setActiveWindow(w->Widget());
    return QTest::qWaitForWindowActive(w->Widget());
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QAccessible::setActive(true); }
    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    // Whatever is shown, in either language and either function: a real role
    // (not an anonymous client area) and a name; an edit or combo box also a
    // caption that labels it. Bevels are decoration: blank space that needs no
    // name, never a frame that wants one.
    void everythingShownSpeaks_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("diskSpace");
        QTest::newRow("Italian, bit rate") << false << false;
        QTest::newRow("English, disk space") << true << true;
    }
    void everythingShownSpeaks() {
        QFETCH(bool, english);
        QFETCH(bool, diskSpace);
        uitest::Window w(english ? PrepareEnglish : std::function<void(const QDir&)>());
        if (diskSpace) QTest::mouseClick(w.find("CheckBox1"), Qt::LeftButton);
        QCOMPARE(w->CheckBox1->Checked(), diskSpace);

        QList<QAccessibleInterface*> shown;
        CollectShown(Iface(w->Widget()), shown);
        QCOMPARE(shown.first()->role(), QAccessible::Window);
        QStringList faults;
        for (QAccessibleInterface* iface : shown) {
            const Role role = iface->role();
            const QString who = DesignName(iface);
            if (role == QAccessible::NoRole || role == QAccessible::Client) faults << who + ": no role";
            if (role == QAccessible::Border) faults << who + ": a frame";
            if (role != QAccessible::Whitespace && iface->text(QAccessible::Name).isEmpty()) faults << who + ": no name";
            if ((role == QAccessible::EditableText || role == QAccessible::ComboBox) && CaptionOf(iface).isEmpty())
                faults << who + ": no caption labels it";
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

        // What the layout shows, a reader is told about, and nothing else.
        QStringList shownControls;
        for (QAccessibleInterface* iface : shown)
            if (iface->object() && iface->object()->property("vclControl").isValid())
                shownControls << iface->object()->objectName();
        const QStringList expected = diskSpace
            ? QStringList{"GroupBox3", "Edit3", "Label9", "Label10", "UpDown2", "Image5"}
            : QStringList{"GroupBox1", "RadioButton1", "Label5", "Label4", "Image3"};
        const QStringList absent = diskSpace ? QStringList{"GroupBox1", "RadioButton1", "Label5"}
                                             : QStringList{"GroupBox3", "Edit3", "Label9"};
        for (const QString& name : expected) QVERIFY2(shownControls.contains(name), qPrintable(name + " not shown"));
        for (const QString& name : absent) QVERIFY2(!shownControls.contains(name), qPrintable(name + " shown"));
        for (const char* hidden : {"Edit2", "Label11", "Label13", "Memo1", "Memo3"})
            QVERIFY2(!shownControls.contains(QLatin1String(hidden)), hidden);
    }

    // The hidden registers hold working values; a reader must neither show
    // them nor move to them, in either layout.
    void hiddenRegistersOutOfReach() {
        uitest::Window w;
        for (bool diskSpace : {false, true}) {
            if (diskSpace) QTest::mouseClick(w.find("CheckBox1"), Qt::LeftButton);
            for (const char* name : {"Edit2", "Label11", "Label13"}) {
                QAccessibleInterface* iface = Iface(w.find(name));
                QVERIFY(iface);
                QVERIFY2(iface->state().invisible, name);
                QVERIFY2(!iface->state().focusable, name);
            }
        }
    }

    // Names and captions in the start language, then in the other one after
    // the user switched with the keyboard: they follow the caption set.
    void namesFollowTheLanguage_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("text");  // which text: name, caption or description
        QTest::addColumn<QString>("italian");
        QTest::addColumn<QString>("english");
        const int edit = QAccessible::EditableText, combo = QAccessible::ComboBox, label = QAccessible::StaticText,
                  graphic = QAccessible::Graphic;
        QTest::newRow("Edit1 named by Label1") << "Edit1" << edit << "name" << "Lunghezza del video (minuti) : "
                                               << "Video lenght (in minutes) : ";
        QTest::newRow("Edit3 named by Label10") << "Edit3" << edit << "name" << "Data Rate (Kilobits/s) : "
                                                << "Data Rate (Kilobits/s) : ";
        QTest::newRow("ComboBox2 labelled by Label16") << "ComboBox2" << combo << "caption" << "Lingua : "
                                                       << "Language : ";
        QTest::newRow("ComboBox1 labelled by Label2") << "ComboBox1" << combo << "caption" << "Formato Audio : "
                                                      << "Format Sound : ";
        QTest::newRow("ComboBox3 labelled by Label3") << "ComboBox3" << combo << "caption" << "Velocita' audio : "
                                                      << "Sound Rate : ";
        QTest::newRow("Label5 labelled by Label4") << "Label5" << label << "caption" << "Data Rate (Kilobits/s)"
                                                   << "Data Rate (Kilobits/s)";
        QTest::newRow("Edit1 described by its help note")
            << "Edit1" << edit << "description" << "Inserire qui la durata \ndel filmato video in \"minuti\"."
            << "Insert here the video length \n(in minutes).";
        QTest::newRow("Label9 labelled by Label8") << "Label9" << label << "caption" << "Spazio su HD/CD (MB) : "
                                                   << "Need HD/CD space (MB) : ";
        QTest::newRow("CheckBox1") << "CheckBox1" << int(QAccessible::CheckBox) << "name"
                                   << "Seleziona la funzione \"Spazio su disco\"" << "Select function \"HD/CD Space\"";
        QTest::newRow("Button1") << "Button1" << int(QAccessible::Button) << "name" << "Esci" << "Exit";
        QTest::newRow("GroupBox2") << "GroupBox2" << int(QAccessible::Grouping) << "name" << "Input Audio"
                                   << "Input Sound";
        QTest::newRow("Image1 title banner") << "Image1" << graphic << "name" << "Velorata" << "Velorata";
        QTest::newRow("Image4 stopwatch") << "Image4" << graphic << "name" << "Cronometro" << "Stopwatch";
        QTest::newRow("Image6 help") << "Image6" << graphic << "name" << "Aiuto (punto interrogativo)"
                                     << "Help (question mark)";
        QTest::newRow("Image2 loudspeaker") << "Image2" << graphic << "name" << "Altoparlante" << "Loudspeaker";
        QTest::newRow("UpDown1 arrows") << "UpDown1" << int(QAccessible::Grouping) << "name"
                                        << "Frecce della lunghezza del video" << "Video length arrows";
    }
    void namesFollowTheLanguage() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, text);
        QFETCH(QString, italian);
        QFETCH(QString, english);
        const auto spoken = [&](QAccessibleInterface* iface) {
            if (text == QLatin1String("caption")) return CaptionOf(iface);
            if (text == QLatin1String("description")) return iface->text(QAccessible::Description);
            return iface->text(QAccessible::Name);
        };

        for (bool startEnglish : {false, true}) {
            uitest::Window w(startEnglish ? PrepareEnglish : std::function<void(const QDir&)>());
            QAccessibleInterface* iface = Iface(w.find(qPrintable(control)));
            QVERIFY(iface);
            QCOMPARE(int(iface->role()), role);
            QCOMPARE(spoken(iface), startEnglish ? english : italian);

            // The user picks the other language from the keyboard.
            auto* languages = w.find<QComboBox>("ComboBox2");
            languages->setFocus();
            QTest::keyClick(languages, startEnglish ? Qt::Key_Up : Qt::Key_Down);
            QCOMPARE(w->ComboBox2->ItemIndex(), startEnglish ? 0 : 1);
            QCOMPARE(w->Button1->Caption(), std::string(startEnglish ? "Esci" : "Exit"));
            QCOMPARE(spoken(iface), startEnglish ? italian : english);
        }
    }

    // Each control with a help note carries, as its description, the text
    // that help mode shows for it, in the window's language.
    void helpNoteIsTheDescription_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("diskSpace");  // the function under which the control takes presses
        QTest::addColumn<QPoint>("at");       // where to press, in the control; null for its centre
        QTest::addColumn<bool>("english");
        const struct {
            const char* control;
            bool diskSpace;
            QPoint at;
        } controls[] = {
            {"Edit1", false, {}},   {"Edit3", true, {}},       {"CheckBox1", false, {190, 8}}, {"Label5", false, {}},
            {"Label9", true, {}},   {"Label16", false, {}},    {"GroupBox1", false, {20, 70}}, {"GroupBox2", false, {20, 80}},
        };
        for (const auto& c : controls)
            for (bool english : {false, true})
                QTest::addRow("%s, %s", c.control, english ? "English" : "Italian")
                    << QString::fromLatin1(c.control) << c.diskSpace << c.at << english;
    }
    void helpNoteIsTheDescription() {
        QFETCH(QString, control);
        QFETCH(bool, diskSpace);
        QFETCH(QPoint, at);
        QFETCH(bool, english);
        uitest::Window w(english ? PrepareEnglish : std::function<void(const QDir&)>());
        if (diskSpace) QTest::mouseClick(w.find("CheckBox1"), Qt::LeftButton);
        QWidget* widget = w.find(qPrintable(control));
        const QString description = Iface(widget)->text(QAccessible::Description);

        QTest::mouseClick(w.find("Image6"), Qt::LeftButton);
        uitest::HeldButton held(widget, at, Qt::LeftButton);
        QCOMPARE(held.pressedControl(), control);
        QStringList shown;
        for (const auto& c : w->Controls())
            if (auto* note = qobject_cast<QPlainTextEdit*>(c->Widget()); note && note->isVisible())
                shown << note->toPlainText().trimmed();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(description, shown.first());
    }

    // The Info dialog is a dialog; its banner and its about text have names.
    void infoDialogNames() {
        uitest::Window w;
        QList<QPair<int, QStringList>> seen;
        QVERIFY(uitest::ExpectModal([&] { QTest::mouseClick(w.find("Button2"), Qt::LeftButton); },
                                    [&](QWidget* dialog) {
                                        QStringList names;
                                        for (const char* name : {"Image1", "Memo1"})
                                            names << Iface(dialog->findChild<QWidget*>(name))->text(QAccessible::Name);
                                        seen.append({int(Iface(dialog)->role()), names});
                                    }));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().first, int(QAccessible::Dialog));
        QCOMPARE(seen.first().second, (QStringList{"Velorata", "Informazioni su Velorata"}));
    }

    // Tab walks the controls in the window's order and comes round again;
    // Shift+Tab walks it backwards. Disabled radio buttons and the hidden
    // group drop out with the function switched.
    void tabOrder_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("diskSpace");
        QTest::addColumn<QStringList>("cycle");
        QTest::newRow("Italian, bit rate")
            << false << false
            << QStringList{"RadioButton1", "ComboBox1", "ComboBox3", "Edit1", "Button1", "CheckBox1", "Button2",
                           "ComboBox2"};
        QTest::newRow("English, bit rate")
            << true << false
            << QStringList{"RadioButton1", "ComboBox1", "ComboBox3", "Edit1", "Button1", "CheckBox1", "Button2",
                           "ComboBox2"};
        QTest::newRow("Italian, disk space")
            << false << true
            << QStringList{"CheckBox1", "Button2", "ComboBox2", "ComboBox1", "ComboBox3", "Edit1", "Edit3",
                           "Button1"};
    }
    void tabOrder() {
        QFETCH(bool, english);
        QFETCH(bool, diskSpace);
        QFETCH(QStringList, cycle);
        uitest::Window w(english ? PrepareEnglish : std::function<void(const QDir&)>());
        QVERIFY(Activate(w));
        QVERIFY(QApplication::focusWidget());
        // The focus starts on the first control of the order.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("RadioButton1"));
        if (diskSpace) {
            for (int i = 0; i < 10 && QApplication::focusWidget()->objectName() != "CheckBox1"; ++i) TabFrom(false);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QVERIFY(w->CheckBox1->Checked());
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), cycle.first());

        QStringList forwards{cycle.first()};
        for (int i = 0; i < cycle.size(); ++i) forwards << TabFrom(false);
        QCOMPARE(forwards, cycle + QStringList{cycle.first()});

        QStringList backwards{cycle.first()};
        for (int i = 0; i < cycle.size(); ++i) backwards << TabFrom(true);
        QStringList reversed{cycle.first()};
        for (auto it = cycle.crbegin(); it != cycle.crend(); ++it) reversed << *it;
        QCOMPARE(backwards, reversed);
    }

    // One whole calculation with the keyboard alone: arrows pick the disc and
    // the audio row, Up steps the length, Space switches the disk-space
    // function, Up steps the data rate, Down picks English.
    void calculatorByKeyboardAlone() {
        uitest::Window w;
        QVERIFY(Activate(w));
        const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(QApplication::focusWidget(), k, m);
        };
        const auto focused = [] { return QApplication::focusWidget()->objectName(); };

        QCOMPARE(focused(), QStringLiteral("RadioButton1"));
        key(Qt::Key_Down);  // 700 MB: 5734400 / 5400 - 320 = 741.9
        QCOMPARE(focused(), QStringLiteral("RadioButton2"));
        QVERIFY(w->RadioButton2->Checked());
        QCOMPARE(w->Label5->Caption(), std::string("741"));

        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("ComboBox3"));
        key(Qt::Key_Down);  // 256 kbit/s: 5734400 / 5400 - 256 = 805.9
        QCOMPARE(w->ComboBox3->ItemIndex(), 1);
        QCOMPARE(w->Label5->Caption(), std::string("805"));

        key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("Edit1"));
        key(Qt::Key_Up);  // 91 minutes: 5734400 / 5460 - 256 = 794.3
        QCOMPARE(w->Edit1->Text(), std::string("91"));
        QCOMPARE(w->Label5->Caption(), std::string("794"));

        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("CheckBox1"));
        key(Qt::Key_Space);  // 0 kbit/s video + 32 KB/s audio for 5460 s = 170.6 MB
        QVERIFY(w->CheckBox1->Checked());
        QCOMPARE(w->Label9->Caption(), std::string("170"));

        key(Qt::Key_Tab, Qt::ShiftModifier);
        key(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), QStringLiteral("Edit3"));
        key(Qt::Key_Up);  // 1 kbit/s adds 5460 / 1024 / 8 = 0.67 MB
        QCOMPARE(w->Edit3->Text(), std::string("1"));
        QCOMPARE(w->Label9->Caption(), std::string("171"));

        for (int i = 0; i < 4; ++i) key(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("ComboBox2"));
        key(Qt::Key_Down);
        QCOMPARE(w->ComboBox2->ItemIndex(), 1);
        QCOMPARE(w->Button1->Caption(), std::string("Exit"));
    }
};

VELORATA_UI_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
