// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window driven by real events: its start state, control inventory
// and stacking, the computing handlers reached through typing, clicks, list
// picks and up-down arrows, and the two layouts of the disk-space function.
#include "UiFixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace vcl;

namespace {

enum class Kind { Label, Edit, Combo, Radio, Check, Group, Memo, Button, Picture, Bevel, UpDown, StatusBar };

bool IsWindowed(Kind k) { return k != Kind::Label && k != Kind::Picture && k != Kind::Bevel; }

// The control says its kind, and its widget is of the Qt class that kind is
// drawn with.
bool IsKind(TControl* c, Kind k) {
    const struct {
        TControlKind kind;
        const char* widgetClass;  // nullptr: a widget of the layer's own
    } expected[] = {
        {TControlKind::Label, "QLabel"},         {TControlKind::Edit, "QLineEdit"},
        {TControlKind::ComboBox, "QComboBox"},   {TControlKind::RadioButton, "QRadioButton"},
        {TControlKind::CheckBox, "QCheckBox"},   {TControlKind::GroupBox, "QGroupBox"},
        {TControlKind::Memo, "QPlainTextEdit"},  {TControlKind::Button, "QPushButton"},
        {TControlKind::Image, nullptr},          {TControlKind::Bevel, nullptr},
        {TControlKind::UpDown, nullptr},         {TControlKind::StatusBar, nullptr},
    };
    const auto& e = expected[static_cast<int>(k)];
    return c->Kind() == e.kind && (!e.widgetClass || c->Widget()->inherits(e.widgetClass));
}

// A label sizes itself to its text: only its left and top are fixed.
constexpr int kSizedToText = -1;
// A hidden register has no position that matters.
constexpr int kHidden = -1;
// Where the client area's bottom, less the status bar, lies: the outer height
// is fixed, so the client height depends on the platform's frame.
constexpr int kAboveStatusBar = -2;

struct Item {
    const char* name;
    const char* parent;  // nullptr: the window's client area
    Kind kind;
    int left, top, width, height;
};

// In creation order per parent, which is also the stacking order within the
// windowed and within the graphic controls. Positions after the start layout.
const Item kInventory[] = {
    {"Image1", nullptr, Kind::Picture, 0, 0, 377, 33},
    {"Label1", nullptr, Kind::Label, 184, 72, kSizedToText, 0},
    {"Bevel1", nullptr, Kind::Bevel, 280, 240, 65, 25},
    {"Label4", nullptr, Kind::Label, 256, 208, kSizedToText, 0},
    {"Image4", nullptr, Kind::Picture, 152, 64, 24, 27},
    {"Bevel2", nullptr, Kind::Bevel, 0, 0, 379, kAboveStatusBar},
    {"Bevel3", nullptr, Kind::Bevel, 0, 0, 385, 35},
    {"Label6", nullptr, Kind::Label, 64, 304, kSizedToText, 0},
    {"Label7", nullptr, Kind::Label, 64, 320, kSizedToText, 0},
    {"Bevel4", nullptr, Kind::Bevel, 56, 296, 265, 41},
    {"Image6", nullptr, Kind::Picture, 24, 312, 13, 16},
    {"Label11", nullptr, Kind::Label, kHidden, 0, 0, 0},
    {"Label5", nullptr, Kind::Label, 288, 248, kSizedToText, 0},
    {"Label13", nullptr, Kind::Label, kHidden, 0, 0, 0},
    {"Label16", nullptr, Kind::Label, 8, 80, kSizedToText, 0},
    {"GroupBox1", nullptr, Kind::Group, 8, 200, 233, 89},
    {"Image3", "GroupBox1", Kind::Picture, 8, 16, 33, 33},
    {"RadioButton1", "GroupBox1", Kind::Radio, 40, 40, 89, 17},
    {"RadioButton2", "GroupBox1", Kind::Radio, 40, 64, 89, 17},
    {"RadioButton3", "GroupBox1", Kind::Radio, 128, 40, 97, 17},
    {"RadioButton4", "GroupBox1", Kind::Radio, 128, 64, 97, 17},
    {"Memo8", "GroupBox1", Kind::Memo, 40, 8, 193, 33},
    {"Memo9", "GroupBox1", Kind::Memo, 40, 8, 185, 41},
    {"GroupBox2", nullptr, Kind::Group, 8, 96, 361, 97},
    {"Label3", "GroupBox2", Kind::Label, 64, 72, kSizedToText, 0},
    {"Label2", "GroupBox2", Kind::Label, 64, 40, kSizedToText, 0},
    {"Image2", "GroupBox2", Kind::Picture, 8, 24, 33, 33},
    {"ComboBox1", "GroupBox2", Kind::Combo, 144, 32, 201, 21},
    {"ComboBox3", "GroupBox2", Kind::Combo, 144, 64, 201, 21},
    {"Memo1", "GroupBox2", Kind::Memo, 72, 8, 185, 41},
    {"Memo12", "GroupBox2", Kind::Memo, 72, 8, 185, 49},
    {"Edit1", nullptr, Kind::Edit, 328, 64, 33, 21},
    {"Edit2", nullptr, Kind::Edit, kHidden, 0, 0, 0},
    {"GroupBox3", nullptr, Kind::Group, 8, 300, 361, 97},
    {"Image5", "GroupBox3", Kind::Picture, 8, 16, 33, 33},
    {"Bevel5", "GroupBox3", Kind::Bevel, 264, 56, 49, 25},
    {"Label8", "GroupBox3", Kind::Label, 224, 24, kSizedToText, 0},
    {"Label9", "GroupBox3", Kind::Label, 272, 64, kSizedToText, 0},
    {"Label10", "GroupBox3", Kind::Label, 40, 72, kSizedToText, 0},
    {"Edit3", "GroupBox3", Kind::Edit, 160, 64, 41, 21},
    {"Memo5", "GroupBox3", Kind::Memo, 24, 8, 201, 81},
    {"Memo6", "GroupBox3", Kind::Memo, 160, 0, 169, 57},
    {"Memo13", "GroupBox3", Kind::Memo, 160, 0, 177, 49},
    {"Memo16", "GroupBox3", Kind::Memo, 24, 8, 201, 81},
    {"UpDown2", "GroupBox3", Kind::UpDown, 201, 64, 15, 21},
    {"Button1", nullptr, Kind::Button, 336, 317, 35, 25},
    {"CheckBox1", nullptr, Kind::Check, 8, 40, 201, 17},
    {"Button2", nullptr, Kind::Button, 336, 291, 35, 25},
    {"Memo3", nullptr, Kind::Memo, 208, 32, 137, 33},
    {"Memo4", nullptr, Kind::Memo, 8, 32, 169, 97},
    {"StatusBar1", nullptr, Kind::StatusBar, 0, kAboveStatusBar, 379, 19},
    {"Memo7", nullptr, Kind::Memo, 160, 192, 169, 57},
    {"ComboBox2", nullptr, Kind::Combo, 64, 72, 81, 21},
    {"Memo2", nullptr, Kind::Memo, 160, 192, 169, 41},
    {"UpDown1", nullptr, Kind::UpDown, 361, 64, 15, 21},
    {"Memo10", nullptr, Kind::Memo, 8, 32, 169, 97},
    {"Memo11", nullptr, Kind::Memo, 208, 32, 137, 33},
    {"Memo14", nullptr, Kind::Memo, 8, 32, 161, 41},
    {"Memo15", nullptr, Kind::Memo, 8, 32, 153, 33},
};

// The text of a label or an edit, found by its design name.
QString Text(const uitest::Window& w, const char* name) {
    if (auto* label = w.find<QLabel>(name)) return label->text();
    if (auto* edit = w.find<QLineEdit>(name)) return edit->text();
    return QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// Replaces an edit's whole text by typing, as a user does: select all, then
// type (or delete when the new text is empty).
void Retype(QLineEdit* edit, const QString& text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
    else QTest::keyClicks(edit, text);
}

// Clicks a radio button or check box on its indicator.
void ClickIndicator(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

// Moves ComboBox3 to a row with the keyboard, from its current row.
void KeyToRow(QComboBox* combo, int row) {
    combo->setFocus();
    while (combo->currentIndex() < row) {
        const int before = combo->currentIndex();
        QTest::keyClick(combo, Qt::Key_Down);
        if (combo->currentIndex() == before) return;
    }
    while (combo->currentIndex() > row) {
        const int before = combo->currentIndex();
        QTest::keyClick(combo, Qt::Key_Up);
        if (combo->currentIndex() == before) return;
    }
}

// Opens a combo's list with a click on the combo; nothing if it did not open.
QAbstractItemView* OpenList(QComboBox* combo) {
    QTest::mouseClick(combo, Qt::LeftButton);
    if (!QTest::qWaitFor([combo] { return combo->view()->isVisible(); }, 2000)) return nullptr;
    // The open list ignores a release that follows its opening too closely.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    return combo->view();
}

// Clicks a row of an open combo list; the row must be on screen.
void ClickRow(QAbstractItemView* view, int row) {
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Picks a row of a combo with the mouse; false if the list misbehaved.
bool PickWithMouse(QComboBox* combo, int row) {
    QAbstractItemView* view = OpenList(combo);
    if (!view) return false;
    ClickRow(view, row);
    return QTest::qWaitFor([view] { return !view->isVisible(); }, 2000);
}

// True when trigger() opens no modal box within a short while.
bool NoModal(const std::function<void()>& trigger) {
    return !uitest::ExpectModal(trigger, [](QWidget*) {}, 300);
}

// The message of the error box trigger() opens, or a note that none opened.
QString ErrorBoxText(const std::function<void()>& trigger) {
    QString text = QStringLiteral("<no error box>");
    uitest::ExpectModal(trigger, [&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) text = box->text();
        else text = QStringLiteral("<not a message box>");
    });
    return text;
}

// The window's layout with the disk-space function on or off.
void CheckLayout(const uitest::Window& w, bool on) {
    const QWidget* window = w.find<QWidget>("Edit1")->window();
    QCOMPARE(window->frameGeometry().height(), on ? 403 : 395);
    QCOMPARE(window->width(), 379);
    QCOMPARE(w.find<QWidget>("GroupBox3")->isVisible(), on);
    QCOMPARE(w.find<QWidget>("GroupBox3")->y(), on ? 200 : 300);
    for (const char* name : {"GroupBox1", "Label4", "Label5", "Bevel1"})
        QVERIFY2(w.find<QWidget>(name)->isVisible() == !on, name);
    for (const char* name : {"Label4", "Label5"}) QVERIFY2(w.find<QWidget>(name)->isEnabled() == !on, name);
    for (const char* name : {"Label8", "Label9", "Label10", "Edit3"})
        QVERIFY2(w.find<QWidget>(name)->isEnabledTo(w.find<QWidget>("GroupBox3")) == on, name);
    for (const char* name : {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"})
        QVERIFY2(w.find<QWidget>(name)->isEnabledTo(w.find<QWidget>("GroupBox1")) == !on, name);
    const int shift = on ? 8 : 0;
    const std::pair<const char*, int> tops[] = {{"Button1", 317}, {"Button2", 291}, {"Image6", 312},
                                                {"Label6", 304},  {"Label7", 320},  {"Bevel4", 296}};
    for (const auto& [name, top] : tops) {
        const int actual = w.find<QWidget>(name)->y();
        QVERIFY2(actual == top + shift, qPrintable(QStringLiteral("%1 top %2").arg(QLatin1String(name)).arg(actual)));
    }
    // The status bar and the frame around the content follow the client height.
    const QWidget* status = w.find<QWidget>("StatusBar1");
    QCOMPARE(status->geometry(), QRect(0, window->height() - 19, 379, 19));
    QCOMPARE(w.find<QWidget>("Bevel2")->geometry(), QRect(0, 0, 379, window->height() - 19));
}

}  // namespace

Q_DECLARE_METATYPE(Kind)

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    // ------------------------------------------------------------ start

    // The window's background is the buttons' face (the menu colour) in every
    // colour group, whether the application's palette paints it so already
    // or gives the window background a colour of its own in one group.
    void menuColour_data() {
        QTest::addColumn<QPalette::ColorGroup>("group");
        QTest::addColumn<bool>("ownWindowColour");
        QTest::newRow("classic palette") << QPalette::Active << false;
        QTest::newRow("own window colour, active") << QPalette::Active << true;
        QTest::newRow("own window colour, inactive") << QPalette::Inactive << true;
        QTest::newRow("own window colour, disabled") << QPalette::Disabled << true;
    }

    void menuColour() {
        QFETCH(QPalette::ColorGroup, group);
        QFETCH(bool, ownWindowColour);
        const QPalette classic = QApplication::palette();
        struct Restore {
            QPalette palette;
            ~Restore() { QApplication::setPalette(palette); }
        } restore{classic};
        if (ownWindowColour) {
            QPalette palette = classic;
            palette.setColor(group, QPalette::Window, QColor(0x12, 0x34, 0x56));
            QApplication::setPalette(palette);
        }
        uitest::Window w;
        const QPalette shown = w->Widget()->palette();
        const QColor menu = QApplication::palette().color(QPalette::Active, QPalette::Button);
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QCOMPARE(shown.color(g, QPalette::Window), menu);
        QVERIFY(w->Widget()->autoFillBackground());
    }

    void startState() {
        uitest::Window w;
        QCOMPARE(Text(w, "Label5"), QStringLiteral("666"));
        QCOMPARE(Text(w, "Label13"), QStringLiteral("320"));
        QCOMPARE(Text(w, "Edit2"), QStringLiteral("5324800"));
        QCOMPARE(Text(w, "Edit1"), QStringLiteral("90"));
        QCOMPARE(Text(w, "Edit3"), QStringLiteral("0"));
        QCOMPARE(Text(w, "Label9"), QStringLiteral("0"));
        QCOMPARE(Text(w, "Label11"), QString());
        for (const char* name : {"Edit2", "Label11", "Label13"}) QVERIFY2(w.find<QWidget>(name)->isHidden(), name);

        CheckLayout(w, false);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(w.find<QWidget>("Bevel3")->height(), 35);
        QVERIFY(!w.find<QWidget>("Label8")->isEnabledTo(w.find<QWidget>("GroupBox3")));
        QCOMPARE(w.find<QComboBox>("ComboBox1")->currentIndex(), 0);
        QCOMPARE(w.find<QComboBox>("ComboBox1")->currentText(), QStringLiteral("MPEG Layer-3"));
        QCOMPARE(w.find<QComboBox>("ComboBox3")->currentIndex(), 0);
        QCOMPARE(w.find<QComboBox>("ComboBox3")->count(), 19);
        QVERIFY(w.find<QRadioButton>("RadioButton1")->isChecked());
        QVERIFY(!w.find<QCheckBox>("CheckBox1")->isChecked());
        for (const auto& control : w->Controls())
            if (dynamic_cast<TMemo*>(control.get()))
                QVERIFY2(!control->Widget()->isVisible(), control->Name().c_str());

        QWidget* window = w->Widget();
        QCOMPARE(window->windowTitle(), QStringLiteral("Velorata  v1.1"));
        QCOMPARE(window->width(), 379);
        // The outer height is 395 whatever the frame takes; the client gets the rest.
        QCOMPARE(window->frameGeometry().height(), 395);
        const int frame = window->frameGeometry().height() - window->geometry().height();
        QVERIFY(frame >= 0);
        QCOMPARE(window->height(), 395 - frame);
        QCOMPARE(w->ClientHeight(), 395 - frame);
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    void inventory_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QRect>("bounds");
        for (const Item& item : kInventory) {
            QTest::newRow(item.name) << QString::fromLatin1(item.name)
                                     << (item.parent ? QString::fromLatin1(item.parent) : QStringLiteral("Form1"))
                                     << item.kind << QRect(item.left, item.top, item.width, item.height);
        }
    }

    void inventory() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(Kind, kind);
        QFETCH(QRect, bounds);
        uitest::Window w;
        TControl* control = w->FindControl(name.toStdString());
        QVERIFY(control);
        // A help note's editor is made when the note first shows: make it.
        if (auto* memo = dynamic_cast<TMemo*>(control)) memo->HandleNeeded();
        QWidget* widget = w.find<QWidget>(qPrintable(name));
        QCOMPARE(widget, control->Widget());
        QVERIFY(IsKind(control, kind));
        QVERIFY(widget->parentWidget());
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        if (bounds.left() == kHidden) {
            QVERIFY(widget->isHidden());
            return;
        }
        const int aboveStatusBar = w->Widget()->height() - 19;
        if (bounds.top() == kAboveStatusBar) bounds.moveTop(aboveStatusBar);
        if (bounds.height() == kAboveStatusBar) bounds.setHeight(aboveStatusBar);
        if (bounds.width() == kSizedToText) {
            QCOMPARE(widget->pos(), bounds.topLeft());
            QCOMPARE(widget->size(), widget->sizeHint());
        } else {
            QCOMPARE(widget->geometry(), bounds);
        }
    }

    // Windowed controls lie above graphic ones of the same parent, and within
    // each kind a later control lies above an earlier one. The help notes'
    // editors, made when the notes first show (here all at once, last note
    // first), take exactly their notes' places: among their siblings and in
    // the focus chain.
    void stacking() {
        uitest::Window w;
        QMap<QString, QStringList> graphic, windowed;
        for (const Item& item : kInventory) {
            const QString parent = item.parent ? QString::fromLatin1(item.parent) : QStringLiteral("Form1");
            (IsWindowed(item.kind) ? windowed : graphic)[parent] << QString::fromLatin1(item.name);
        }
        const auto focusChain = [&] {
            QStringList names;
            QWidget* window = w->Widget();
            for (QWidget* x = window->nextInFocusChain(); x != window; x = x->nextInFocusChain())
                if (w->FindControl(x->objectName().toStdString())) names << x->objectName();
            return names;
        };
        const QStringList chainAtStart = focusChain();
        for (bool editorsMade : {false, true}) {
            if (editorsMade) {
                for (auto c = w->Controls().rbegin(); c != w->Controls().rend(); ++c)
                    if (auto* memo = dynamic_cast<TMemo*>(c->get())) memo->HandleNeeded();
                QVERIFY(w.find<QPlainTextEdit>("Memo4"));
                QCOMPARE(focusChain(), chainAtStart);
            }
            for (const QString& parent : {QStringLiteral("Form1"), QStringLiteral("GroupBox1"),
                                          QStringLiteral("GroupBox2"), QStringLiteral("GroupBox3")}) {
                QWidget* p = parent == QLatin1String("Form1") ? w->Widget() : w.find<QWidget>(qPrintable(parent));
                QStringList actual;  // bottom to top
                for (QObject* child : p->children())
                    if (child->isWidgetType() && w->FindControl(child->objectName().toStdString()))
                        actual << child->objectName();
                QCOMPARE(actual, graphic[parent] + windowed[parent]);
            }
            const auto above = [&](const char* upper, const char* lower) {
                const QObjectList siblings = w.find<QWidget>(upper)->parentWidget()->children();
                return siblings.indexOf(w.find<QWidget>(upper)) > siblings.indexOf(w.find<QWidget>(lower));
            };
            QVERIFY(above("ComboBox2", "Memo4"));
            QVERIFY(above("UpDown2", "Memo5"));
            QVERIFY(above("UpDown2", "Memo16"));
            QVERIFY(above("Memo4", "CheckBox1"));
            QVERIFY(above("Label5", "Bevel1"));
        }
    }

    // ------------------------------------------------------------ the film length

    void lengthTyping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("bitRate");
        QTest::newRow("120 min") << "120" << "419";   // 5324800 / 7200 - 320 = 419.56
        QTest::newRow("1 min") << "1" << "88426";     // 5324800 / 60 - 320 = 88426.67
        QTest::newRow("300 min is negative") << "300" << "Errore";  // -24.18
        QTest::newRow("leading zero") << "05" << "0";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("emptied") << "" << "0";
    }

    // Guarded texts give "0" without any error box (the watchdog would catch one).
    void lengthTyping() {
        QFETCH(QString, typed);
        QFETCH(QString, bitRate);
        uitest::Window w;
        Retype(w.find<QLineEdit>("Edit1"), typed);
        QCOMPARE(Text(w, "Edit1"), typed);
        QCOMPARE(Text(w, "Label5"), bitRate);
    }

    void lengthTakesThreeCharacters() {
        uitest::Window w;
        auto* edit = w.find<QLineEdit>("Edit1");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, "12");
        QCOMPARE(edit->text(), QStringLiteral("901"));
        QCOMPARE(Text(w, "Label5"), QStringLiteral("Errore"));  // 5324800 / 54060 - 320 < 0

        // A paste keeps what fits, at the cursor.
        Retype(edit, "");
        QApplication::clipboard()->setText(QStringLiteral("12345"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("123"));
        QCOMPARE(Text(w, "Label5"), QStringLiteral("401"));  // 5324800 / 7380 - 320 = 401.51
    }

    // A refused keystroke changes no text, so no change handler runs: with a
    // length that is no number, a rerun would show the error box again.
    void refusedKeystrokeRunsNothing() {
        uitest::Window w;
        auto* edit = w.find<QLineEdit>("Edit1");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(QStringLiteral("9x9"));
        QCOMPARE(ErrorBoxText([&] { QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); }),
                 QStringLiteral("Invalid variant type conversion."));
        QCOMPARE(edit->text(), QStringLiteral("9x9"));
        QVERIFY(NoModal([&] { QTest::keyClick(edit, Qt::Key_7); }));
        QVERIFY(NoModal([&] { QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier); }));
        QCOMPARE(edit->text(), QStringLiteral("9x9"));
    }

    // The arrows may write "10000", five characters; what the user then
    // types or pastes over a selection still keeps the text at four.
    void rateTypedOverArrowsKeepsFourCharacters() {
        uitest::Window w;
        ClickIndicator(w.find<QCheckBox>("CheckBox1"));
        auto* edit = w.find<QLineEdit>("Edit3");
        Retype(edit, "9999");
        QTest::mouseClick(w.find<QWidget>("UpDown2")->findChild<QToolButton*>("up"), Qt::LeftButton);
        QCOMPARE(edit->text(), QStringLiteral("10000"));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(QStringLiteral("123456"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), QStringLiteral("1234"));
        QCOMPARE(Text(w, "Label9"), QStringLiteral("1024"));  // 813.43 + 210.94
    }

    // Neither button is the default or the cancel button of the window.
    void escapeAndEnterCloseNothing() {
        uitest::Window w;
        QWidget* window = w->Widget();
        w.find<QLineEdit>("Edit1")->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(window));
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(window->windowHandle(), key);
            QVERIFY2(window->isVisible(), qPrintable(QKeySequence(key).toString()));
        }
        QCOMPARE(Text(w, "Label5"), QStringLiteral("666"));
    }

    // The focused push button is the active one: Enter clicks it, as Space
    // does; Escape, or Enter with Shift, presses nothing. The Info dialog
    // opens with the focus on Esci, so Enter closes it again.
    void keysOnAFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("effect");  // "info", "exit" or "none"
        QTest::newRow("Return on Info") << "Button2" << int(Qt::Key_Return) << 0 << "info";
        QTest::newRow("keypad Enter on Info") << "Button2" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "info";
        QTest::newRow("Space on Info") << "Button2" << int(Qt::Key_Space) << 0 << "info";
        QTest::newRow("Escape on Info") << "Button2" << int(Qt::Key_Escape) << 0 << "none";
        QTest::newRow("Shift+Return on Info") << "Button2" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << "none";
        QTest::newRow("Return on Exit") << "Button1" << int(Qt::Key_Return) << 0 << "exit";
    }

    void keysOnAFocusedButton() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, effect);
        uitest::Window w;
        QWidget* window = w->Widget();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        w.find(qPrintable(button))->setFocus();
        auto press = [&] { QTest::keyClick(window->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers)); };
        if (effect == QLatin1String("info")) {
            bool closedByEnter = false;
            QVERIFY(uitest::ExpectModal(press, [&](QWidget* modal) {
                QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
                closedByEnter = !modal->isVisible();
            }));
            QVERIFY(closedByEnter);
        } else {
            press();
        }
        QCOMPARE(window->isVisible(), effect != QLatin1String("exit"));
        QCOMPARE(Text(w, "Label5"), QStringLiteral("666"));
    }

    // 120 min on a 700 MB disc with 128 kbit/s audio, then every disc set.
    void discButtonsRecompute() {
        uitest::Window w;
        Retype(w.find<QLineEdit>("Edit1"), "120");
        ClickIndicator(w.find<QRadioButton>("RadioButton2"));
        QCOMPARE(Text(w, "Edit2"), QStringLiteral("5734400"));
        QCOMPARE(Text(w, "Label5"), QStringLiteral("476"));  // 5734400 / 7200 - 320
        KeyToRow(w.find<QComboBox>("ComboBox3"), 5);
        QCOMPARE(Text(w, "Label13"), QStringLiteral("128"));
        QCOMPARE(Text(w, "Label5"), QStringLiteral("668"));  // 5734400 / 7200 - 128 = 668.44

        const struct {
            const char* button;
            const char* capacity;
            const char* bitRate;
        } discs[] = {{"RadioButton3", "10649600", "1351"},  // 1479.11 - 128
                     {"RadioButton4", "11468800", "1464"},  // 1592.89 - 128
                     {"RadioButton1", "5324800", "611"}};   //  739.56 - 128
        for (const auto& disc : discs) {
            ClickIndicator(w.find<QRadioButton>(disc.button));
            QVERIFY(w.find<QRadioButton>(disc.button)->isChecked());
            QCOMPARE(Text(w, "Edit2"), QString::fromLatin1(disc.capacity));
            QCOMPARE(Text(w, "Label5"), QString::fromLatin1(disc.bitRate));
        }
    }

    // With a length of 0 any bit-rate computation would fail with an error
    // box, so a silent click proves that no handler ran.
    void clickingTheCheckedDiscRunsNothing() {
        uitest::Window w;
        Retype(w.find<QLineEdit>("Edit1"), "0");
        QVERIFY(NoModal([&] { ClickIndicator(w.find<QRadioButton>("RadioButton1")); }));
        QVERIFY(w.find<QRadioButton>("RadioButton1")->isChecked());
        QCOMPARE(Text(w, "Label5"), QStringLiteral("0"));
    }

    // ------------------------------------------------------------ the audio rate

    void audioRowByKeyboard() {
        uitest::Window w;
        auto* combo = w.find<QComboBox>("ComboBox3");
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 1);
        QCOMPARE(Text(w, "Label13"), QStringLiteral("256"));
        QCOMPARE(Text(w, "Label5"), QStringLiteral("730"));  // 986.07 - 256
        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(Text(w, "Label13"), QStringLiteral("320"));
        QCOMPARE(Text(w, "Label5"), QStringLiteral("666"));
    }

    void audioRowByMouse() {
        uitest::Window w;
        auto* combo = w.find<QComboBox>("ComboBox3");
        QCOMPARE(combo->maxVisibleItems(), 4);
        QAbstractItemView* view = OpenList(combo);
        QVERIFY(view);
        QVERIFY(qobject_cast<QListView*>(view));
        // The open list shows four rows: the fourth is on screen, the fifth is not.
        const QRect shown = view->viewport()->rect();
        QVERIFY(shown.contains(view->visualRect(view->model()->index(3, 0))));
        QVERIFY(!shown.intersects(view->visualRect(view->model()->index(4, 0))));
        ClickRow(view, 3);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(combo->currentIndex(), 3);
        QCOMPARE(Text(w, "Label13"), QStringLiteral("192"));
        QCOMPARE(Text(w, "Label5"), QStringLiteral("794"));  // 986.07 - 192
    }

    // Picking the row already chosen runs the handler again: with a length of
    // 0 it fails on the division.
    void repickingTheSameRowRerunsTheHandler() {
        uitest::Window w;
        Retype(w.find<QLineEdit>("Edit1"), "0");
        QCOMPARE(ErrorBoxText([&] { QVERIFY(PickWithMouse(w.find<QComboBox>("ComboBox3"), 0)); }),
                 QStringLiteral("Floating point division by zero."));
        QCOMPARE(Text(w, "Label13"), QStringLiteral("320"));
        QCOMPARE(Text(w, "Label5"), QStringLiteral("0"));
    }

    void formatPickComputesNothing() {
        uitest::Window w;
        Retype(w.find<QLineEdit>("Edit1"), "0");
        auto* format = w.find<QComboBox>("ComboBox1");
        QVERIFY(NoModal([&] { QVERIFY(PickWithMouse(format, 0)); }));
        QCOMPARE(format->currentText(), QStringLiteral("MPEG Layer-3"));
        QCOMPARE(Text(w, "Label5"), QStringLiteral("0"));
        QCOMPARE(Text(w, "Label13"), QStringLiteral("320"));
        QCOMPARE(Text(w, "Edit2"), QStringLiteral("5324800"));
    }

    // As the start layout does: selecting a row from code is no user pick.
    void selectingFromCodeRunsNoHandler() {
        uitest::Window w;
        Retype(w.find<QLineEdit>("Edit1"), "0");
        QVERIFY(NoModal([&] { w->ComboBox3->SetItemIndex(4); }));
        QCOMPARE(Text(w, "Label13"), QStringLiteral("320"));
    }

    // ------------------------------------------------------------ up-downs

    void upDown_data() {
        QTest::addColumn<bool>("diskSpace");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");   // typed first; null keeps the start text
        QTest::addColumn<QString>("action");  // arrow "up"/"down", or key "Up"/"Down" in the edit
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");

        QTest::newRow("length arrow up") << false << "Edit1" << QString() << "up" << 1 << "91" << "655";
        QTest::newRow("length arrow down") << false << "Edit1" << QString() << "down" << 2 << "88" << "688";
        QTest::newRow("length key up") << false << "Edit1" << QString() << "Up" << 1 << "91" << "655";
        QTest::newRow("length key down") << false << "Edit1" << QString() << "Down" << 1 << "89" << "677";
        QTest::newRow("length stops at 999") << false << "Edit1" << "998" << "up" << 3 << "999" << "Errore";
        QTest::newRow("length stops at 1") << false << "Edit1" << "2" << "Down" << 3 << "1" << "88426";
        // Label9 is 210 after switching on: an arrow that did nothing keeps it.
        QTest::newRow("rate arrow up") << true << "Edit3" << QString() << "up" << 1 << "1" << "211";
        QTest::newRow("rate stops at 0") << true << "Edit3" << QString() << "down" << 1 << "0" << "210";
        QTest::newRow("rate key down from 1000") << true << "Edit3" << "1000" << "Down" << 1 << "999" << "869";
        QTest::newRow("rate arrow to 10000") << true << "Edit3" << "9998" << "up" << 2 << "10000" << "6802";
        QTest::newRow("rate stops at 10000") << true << "Edit3" << "9999" << "up" << 3 << "10000" << "6802";
        QTest::newRow("rate key up to 10000") << true << "Edit3" << "9999" << "Up" << 1 << "10000" << "6802";
    }

    void upDown() {
        QFETCH(bool, diskSpace);
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(int, times);
        QFETCH(QString, text);
        QFETCH(QString, result);
        uitest::Window w;
        if (diskSpace) ClickIndicator(w.find<QCheckBox>("CheckBox1"));
        auto* line = w.find<QLineEdit>(qPrintable(edit));
        QVERIFY(line->isEnabled() && line->isVisible());
        if (!typed.isNull()) Retype(line, typed);
        QWidget* upDown = w.find<QWidget>(edit == QLatin1String("Edit1") ? "UpDown1" : "UpDown2");
        for (int i = 0; i < times; ++i) {
            if (action == QLatin1String("Up") || action == QLatin1String("Down")) {
                line->setFocus();
                QTest::keyClick(line, action == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Down);
            } else {
                auto* arrow = upDown->findChild<QToolButton*>(action);
                QVERIFY(arrow && arrow->isVisible());
                QTest::mouseClick(arrow, Qt::LeftButton);
            }
        }
        QCOMPARE(line->text(), text);
        QCOMPARE(Text(w, diskSpace ? "Label9" : "Label5"), result);
    }

    // ------------------------------------------------------------ the disk-space function

    void diskSpaceOnAndOff() {
        uitest::Window w;
        auto* box = w.find<QCheckBox>("CheckBox1");
        ClickIndicator(box);
        QVERIFY(box->isChecked());
        CheckLayout(w, true);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(Text(w, "Label13"), QStringLiteral("40"));
        QCOMPARE(Text(w, "Label11"), QStringLiteral("210%1").arg(QChar::fromLatin1(engine::decimalSeparator())) +
                                         QStringLiteral("9375"));
        QCOMPARE(Text(w, "Label9"), QStringLiteral("210"));  // the audio alone: no guard on the rate

        ClickIndicator(box);
        QVERIFY(!box->isChecked());
        CheckLayout(w, false);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(Text(w, "Label13"), QStringLiteral("320"));
        QCOMPARE(Text(w, "Label5"), QStringLiteral("666"));
        QCOMPARE(Text(w, "Label9"), QStringLiteral("210"));  // kept, hidden in the group
    }

    void diskSpaceValues_data() {
        QTest::addColumn<QString>("length");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("rates");  // typed into Edit3 in turn
        QTest::addColumn<QString>("size");

        QTest::newRow("1000 kbit/s") << "90" << 0 << QStringList{"1000"} << "870";  // 659.18 + 210.94
        QTest::newRow("rate back to 0") << "90" << 0 << QStringList{"1000", "0"} << "0";
        QTest::newRow("rate with leading zero") << "90" << 0 << QStringList{"05"} << "0";
        QTest::newRow("negative rate") << "90" << 0 << QStringList{"-5"} << "0";
        QTest::newRow("no audio") << "90" << 18 << QStringList{"1000"} << "659";  // 659.18 + 0
        QTest::newRow("8 kbit/s audio") << "90" << 17 << QStringList{"1000"} << "664";  // 659.18 + 5.27
        QTest::newRow("length emptied") << "" << 0 << QStringList{} << "0";
        QTest::newRow("length 999") << "999" << 0 << QStringList{"1000"} << "9658";  // 7316.89 + 2341.41
    }

    void diskSpaceValues() {
        QFETCH(QString, length);
        QFETCH(int, row);
        QFETCH(QStringList, rates);
        QFETCH(QString, size);
        uitest::Window w;
        ClickIndicator(w.find<QCheckBox>("CheckBox1"));
        if (length != Text(w, "Edit1")) Retype(w.find<QLineEdit>("Edit1"), length);
        KeyToRow(w.find<QComboBox>("ComboBox3"), row);
        QCOMPARE(w.find<QComboBox>("ComboBox3")->currentIndex(), row);
        for (const QString& rate : rates) Retype(w.find<QLineEdit>("Edit3"), rate);
        QCOMPARE(Text(w, "Label9"), size);
    }

    void largestFileSize() {
        uitest::Window w;
        ClickIndicator(w.find<QCheckBox>("CheckBox1"));
        Retype(w.find<QLineEdit>("Edit1"), "999");
        auto* up = w.find<QWidget>("UpDown2")->findChild<QToolButton*>("up");
        Retype(w.find<QLineEdit>("Edit3"), "9999");
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(Text(w, "Edit3"), QStringLiteral("10000"));
        QCOMPARE(Text(w, "Label9"), QStringLiteral("75510"));  // 73168.95 + 2341.41
    }

    // A negative result is never shown as a number, whichever handler wrote it.
    void negativeBitRateOnSwitchingOff() {
        uitest::Window w;
        auto* box = w.find<QCheckBox>("CheckBox1");
        ClickIndicator(box);
        Retype(w.find<QLineEdit>("Edit1"), "999");
        ClickIndicator(box);
        QCOMPARE(Text(w, "Label5"), QStringLiteral("Errore"));  // 5324800 / 59940 - 320 = -231.16
    }

    void negativeFileSize() {
        uitest::Window w;
        auto* box = w.find<QCheckBox>("CheckBox1");
        ClickIndicator(box);
        Retype(w.find<QLineEdit>("Edit3"), "-500");
        QCOMPARE(Text(w, "Edit3"), QStringLiteral("-500"));
        QCOMPARE(Text(w, "Label9"), QStringLiteral("0"));
        KeyToRow(w.find<QComboBox>("ComboBox3"), 1);
        QCOMPARE(Text(w, "Label9"), QStringLiteral("Errore"));  // -329.59 + 168.75 = -160.84
        ClickIndicator(box);
        ClickIndicator(box);
        QCOMPARE(Text(w, "Label9"), QStringLiteral("Errore"));
    }

    // When the computation of the switch fails, the error is shown and the
    // window still takes the layout and the audio unit of the box's new state.
    void failedSwitchTakesTheNewLayout_data() {
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("audioRate");
        QTest::newRow("on with empty length") << true << "" << "Invalid variant type conversion." << "40";
        QTest::newRow("off with zero length") << false << "0" << "Floating point division by zero." << "320";
    }

    void failedSwitchTakesTheNewLayout() {
        QFETCH(bool, switchOn);
        QFETCH(QString, length);
        QFETCH(QString, message);
        QFETCH(QString, audioRate);
        uitest::Window w;
        auto* box = w.find<QCheckBox>("CheckBox1");
        if (!switchOn) ClickIndicator(box);
        Retype(w.find<QLineEdit>("Edit1"), length);
        const QString resultBefore = Text(w, switchOn ? "Label9" : "Label5");
        QCOMPARE(ErrorBoxText([&] { ClickIndicator(box); }), message);
        QCOMPARE(box->isChecked(), switchOn);
        CheckLayout(w, switchOn);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(Text(w, "Label13"), audioRate);
        QCOMPARE(Text(w, switchOn ? "Label9" : "Label5"), resultBefore);
    }
};

VELORATA_UI_TEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
