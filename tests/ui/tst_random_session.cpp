// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A long seeded random session on a running main window, driven through the
// window system's own paths: mouse presses land on whatever lies on top at the
// point, keys go to the focused widget (or the open list), error boxes and the
// Info dialog are closed as a user closes them. After every computing handler
// the registers must hold what an oracle written apart from the program
// predicts (SessionOracle.h), the handler must raise the error it predicts and
// the error box must show it; after every event the window must still hold a
// consistent state. Any break names its seed so the session can be replayed:
//   VELORATA_SEEDS="7,8"           seeds to run (default: a few fixed ones)
//   VELORATA_SESSION_EVENTS=4000   events per seed
#include "SessionOracle.h"
#include "UiFixture.h"
#include "WeightedDraw.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QPointer>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <exception>
#include <functional>
#include <vector>

using namespace vcl;

namespace {

const QString kTitle = QStringLiteral("Velorata  v1.1");
const char* const kMarkers[] = {"velora_it.inf", "velora_us.inf"};  // by language index

// The offscreen platform warns on every popup and resize that it cannot
// raise or grab; thousands of events would bury a real message under them.
QtMessageHandler platformHandler = nullptr;
void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) return;
    platformHandler(type, context, message);
}

QList<quint32> Seeds() {
    QList<quint32> seeds;
    for (const QString& part : qEnvironmentVariable("VELORATA_SEEDS").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const quint32 seed = part.trimmed().toUInt(&ok);
        if (ok) seeds << seed;
    }
    if (seeds.isEmpty()) seeds = {1, 2, 3, 20010725};
    return seeds;
}

int EventsPerSeed() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VELORATA_SESSION_EVENTS", &ok);
    return ok && n > 0 ? n : 1000;
}

// Characters a user may type: digits, letters, signs, separators, blanks and
// characters outside ASCII.
const QStringList kTyped = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "5", "9",
    "a", "Z", "e", "x", "-", ".", ",", " ", "+", "è", "€", "ß", "'",
};

// Whole texts a user may type over a selection: numbers and the near misses
// the guards and the number rules have to sort out.
const QStringList kTokens = {
    "90", "1", "9", "120", "999", "0", "05", "00", "-5", "-90", "-0", "+5", " 9", "9 ", "9.5", "9,5",
    "0.5", "1e2", "ab", "1-", "--1", "€9", "9è", "4000", "9999", "10000", "1000", "-999",
};

class Session {
public:
    Session(uitest::Window& w, quint32 seed, int events)
        : w_(w), seed_(seed), events_(events), rng_(seed), window_(w.form().Widget()->windowHandle()) {
        Arm();
        WatchHandlers();
    }

    // Runs the session; returns the first broken invariant, with the seed and
    // the last actions, or an empty text.
    QString Run() {
        const QString start = Check();
        if (!start.isEmpty()) return Report(0, start);
        for (int i = 1; i <= events_; ++i) {
            event_ = i;
            clock_.start();
            Step();
            // What the message loop does between two user actions.
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QString broken = problems_.isEmpty() ? Check() : problems_.join(QLatin1String("; "));
            if (!broken.isEmpty()) return Report(i, broken);
        }
        // Leave no list open behind.
        if (QApplication::activePopupWidget()) Key(Qt::Key_Escape);
        return {};
    }

    int errorBoxes = 0;
    int infoDialogs = 0;
    int handlersPredicted = 0;

private:
    // ---------------------------------------------------------------- modal windows

    // A fresh single-shot timer each millisecond: Qt never fires a timer again
    // while its own slot runs, so one repeating timer would stay silent in a
    // modal loop nested inside CloseModal().
    void Arm() {
        QTimer::singleShot(1, &alive_, [this] {
            Arm();
            // Something waits in a loop of its own that nothing here closes:
            // stop with the seed rather than at the test's time limit.
            if (clock_.isValid() && clock_.elapsed() > kEventTimeLimitMs)
                qFatal("%s", qPrintable(Report(event_, QStringLiteral("the event has not ended after %1 s")
                                                           .arg(kEventTimeLimitMs / 1000))));
            CloseModal();
        });
    }

    // Runs inside the modal's own loop: an error box is acknowledged with OK,
    // the Info dialog closed with its button or the close box; anything else
    // is a fault.
    void CloseModal() {
        // A right press on a scroll bar (of an open list) brings up the
        // platform's scroll menu, which waits in a loop of its own.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            Log(QStringLiteral("Escape in a context menu"));
            QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || closing_.contains(modal)) return;
        // Nothing runs while a box waits for OK, so closing one must never
        // open another. Boxes nesting deeper and deeper would never unwind.
        if (!closing_.isEmpty()) {
            problems_ << QStringLiteral("a modal window opened while another was being closed");
            if (closing_.size() >= 3) qFatal("%s", qPrintable(Report(event_, problems_.join(QLatin1String("; ")))));
        }
        closing_.append(modal);
        const auto done = qScopeGuard([this] { closing_.removeLast(); });
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++errorBoxes;
            // The error the handler just raised, with a full stop.
            const QString expected = expectedBoxes_.isEmpty() ? QString() : expectedBoxes_.takeFirst();
            if (box->windowTitle() != kTitle || box->text() != expected || box->icon() != QMessageBox::Critical)
                problems_ << QStringLiteral("message box \"%1\": \"%2\" where \"%3\" was due")
                                 .arg(box->windowTitle(), box->text(), expected);
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ClickIn(box, ok);
            // A click is lost while a note's drag holds the mouse; OK is the
            // box's default button.
            if (QApplication::activeModalWidget() == box) QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            if (QApplication::activeModalWidget() == box) {
                problems_ << QStringLiteral("the error box does not close with OK");
                box->done(0);
            }
            return;
        }
        if (modal->objectName() == QLatin1String("Form2")) {
            ++infoDialogs;
            const int language = w_->ComboBox2->ItemIndex();
            auto* italian = modal->findChild<QWidget*>(QStringLiteral("Memo1"));
            auto* english = modal->findChild<QWidget*>(QStringLiteral("Memo2"));
            if (!italian || !english || italian->isVisible() != (language == 0) ||
                english->isVisible() != (language == 1))
                problems_ << QStringLiteral("Info dialog shows the wrong text for language %1").arg(language);
            if (rng_.bounded(3) == 0) {
                // Escape is bound to nothing in the dialog: it stays open.
                QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
                if (QApplication::activeModalWidget() != modal)
                    problems_ << QStringLiteral("the Info dialog closed on Escape");
            }
            if (QApplication::activeModalWidget() != modal) return;
            if (rng_.bounded(2) == 0) ClickIn(modal, modal->findChild<QPushButton*>(QStringLiteral("Button1")));
            if (QApplication::activeModalWidget() == modal) modal->windowHandle()->close();  // the close box
            if (QApplication::activeModalWidget() == modal) {
                problems_ << QStringLiteral("the Info dialog does not close");
                modal->close();
            }
            return;
        }
        problems_ << QStringLiteral("unexpected modal window %1 \"%2\"").arg(modal->objectName(), modal->windowTitle());
        modal->close();
    }

    // A left click on a widget of a top-level window, through that window.
    static void ClickIn(QWidget* top, QWidget* target) {
        if (!target) return;
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, target->rect().center()));
    }

    // ---------------------------------------------------------------- input

    QPoint At(QWidget* widget, QPoint local) const { return widget->mapTo(w_.form().Widget(), local); }
    QPoint At(QWidget* widget) const { return At(widget, widget->rect().center()); }

    // Usable by the user: on screen and enabled.
    static bool Usable(QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); }

    void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(window_, button, {}, p); }

    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
        QTest::sendKeyEvent(QTest::Click, window_, key, text, mods);
    }

    void Type(const QString& ch) {
        const QChar c = ch.at(0);
        const Qt::Key key = c.isDigit() || (c.unicode() < 128 && c.isLetter()) ? Qt::Key(c.toUpper().unicode())
                            : c == QLatin1Char(' ')                             ? Qt::Key_Space
                                                                                : Qt::Key_unknown;
        Key(key, {}, ch);
    }

    QWidget* Focused() const { return w_.form().Widget()->focusWidget(); }

    // Gives an edit the keyboard focus with a click, as a user does.
    bool FocusEdit(TEdit* edit) {
        QWidget* widget = edit->Widget();
        if (!Usable(widget)) return false;
        if (Focused() != widget || QApplication::activePopupWidget()) {
            const QPoint local(2 + static_cast<int>(rng_.bounded(widget->width() - 4)), widget->height() / 2);
            Log(QStringLiteral("click %1").arg(widget->objectName()));
            Click(At(widget, local));
        }
        return Focused() == widget && !QApplication::activePopupWidget();
    }

    // Gives a combo box the focus: the click opens its list, Escape closes it.
    bool FocusCombo(TComboBox* combo) {
        QWidget* widget = combo->Widget();
        if (!Usable(widget)) return false;
        if (Focused() != widget || QApplication::activePopupWidget()) {
            Log(QStringLiteral("click %1, Escape").arg(widget->objectName()));
            Click(At(widget));
            if (QApplication::activePopupWidget()) Key(Qt::Key_Escape);
        }
        return Focused() == widget && !QApplication::activePopupWidget();
    }

    TEdit* AnEdit() { return rng_.bounded(3) == 0 ? w_->Edit3 : w_->Edit1; }

    void Log(const QString& action) {
        log_ << action;
        if (log_.size() > 16) log_.removeFirst();
    }

    QString RandomText(int length) {
        QString text;
        for (int i = 0; i < length; ++i) text += kTyped.at(static_cast<int>(rng_.bounded(kTyped.size())));
        return text;
    }

    QPoint RandomPointInWindow() {
        QWidget* form = w_.form().Widget();
        return QPoint(static_cast<int>(rng_.bounded(form->width())), static_cast<int>(rng_.bounded(form->height())));
    }

    // ---------------------------------------------------------------- one event

    void Step() {
        const std::vector<uitest::WeightedAction> actions = {
            {30, [this] { return TypeCharacter(); }},
            {12, [this] { return EditingKey(); }},
            {10, [this] { return TypeOverSelection(); }},
            {4, [this] { return Paste(); }},
            {6, [this] { return ArrowKey(); }},
            {8, [this] { return UpDownArrow(); }},
            {6, [this] { return DiscClick(); }},
            {8, [this] { return AudioKeyboard(); }},
            {1, [this] { return AudioList(); }},
            {5, [this] { return CheckBoxClick(); }},
            {4, [this] { return HelpPicture(); }},
            // A user in help mode mostly explores the notes.
            {w_->Edit1->Cursor() == crHelp ? 60 : 6, [this] { return HelpPressRelease(); }},
            {4, [this] { return PressAnywhere(); }},
            {3, [this] { return KeysWhileHeld(); }},
            {3, [this] { return LanguageKeyboard(); }},
            {1, [this] { return InfoDialog(); }},
            {3, [this] { return FocusKey(); }},
        };
        if (!uitest::RunWeighted(rng_, actions)) Log(QStringLiteral("(no action possible)"));
    }

    bool TypeCharacter() {
        TEdit* edit = AnEdit();
        if (!FocusEdit(edit)) return false;
        const QString ch = kTyped.at(static_cast<int>(rng_.bounded(kTyped.size())));
        Log(QStringLiteral("type \"%1\" into %2").arg(ch, edit->Widget()->objectName()));
        Type(ch);
        return true;
    }

    // Selects the whole text and types a token over it, one key at a time.
    bool TypeOverSelection() {
        TEdit* edit = AnEdit();
        if (!FocusEdit(edit)) return false;
        const QString token = kTokens.at(static_cast<int>(rng_.bounded(kTokens.size())));
        Log(QStringLiteral("Ctrl+A, type \"%1\" into %2").arg(token, edit->Widget()->objectName()));
        Key(Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : token) {
            Type(QString(c));
            if (QApplication::activePopupWidget() || Focused() != edit->Widget()) break;
        }
        return true;
    }

    bool EditingKey() {
        TEdit* edit = AnEdit();
        if (!FocusEdit(edit)) return false;
        static const struct {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            const char* name;
        } keys[] = {
            {Qt::Key_Backspace, {}, "Backspace"}, {Qt::Key_Backspace, {}, "Backspace"},
            {Qt::Key_Delete, {}, "Delete"},       {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
            {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"}, {Qt::Key_Home, {}, "Home"},
            {Qt::Key_End, {}, "End"},             {Qt::Key_Left, {}, "Left"},
            {Qt::Key_Right, Qt::ShiftModifier, "Shift+Right"}, {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
            {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
            {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"}, {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
        };
        const auto& k = keys[rng_.bounded(static_cast<quint32>(std::size(keys)))];
        Log(QStringLiteral("%1 in %2").arg(QLatin1String(k.name), edit->Widget()->objectName()));
        Key(k.key, k.mods);
        return true;
    }

    // Pastes a text longer than the edit takes, sometimes over a selection,
    // now and then a very long one.
    bool Paste() {
        TEdit* edit = AnEdit();
        if (!FocusEdit(edit)) return false;
        const int length = rng_.bounded(10) == 0 ? 5000 : 5 + static_cast<int>(rng_.bounded(30));
        const QString text = RandomText(length);
        QGuiApplication::clipboard()->setText(text);
        if (rng_.bounded(2) == 0) Key(Qt::Key_A, Qt::ControlModifier);
        Log(QStringLiteral("paste \"%1\"%2 into %3")
                .arg(text.left(40), text.size() > 40 ? QStringLiteral("... (%1 characters)").arg(text.size()) : QString(),
                     edit->Widget()->objectName()));
        Key(Qt::Key_V, Qt::ControlModifier);
        return true;
    }

    bool ArrowKey() {
        TEdit* edit = AnEdit();
        if (!FocusEdit(edit)) return false;
        const bool up = rng_.bounded(2) == 0;
        Log(QStringLiteral("%1 key in %2").arg(up ? "Up" : "Down", edit->Widget()->objectName()));
        Key(up ? Qt::Key_Up : Qt::Key_Down);
        return true;
    }

    bool UpDownArrow() {
        TUpDown* upDown = rng_.bounded(3) == 0 ? w_->UpDown2 : w_->UpDown1;
        const bool up = rng_.bounded(2) == 0;
        auto* arrow = upDown->Widget()->findChild<QToolButton*>(up ? QStringLiteral("up") : QStringLiteral("down"));
        if (!Usable(arrow)) return false;
        Log(QStringLiteral("click %1 %2").arg(upDown->Widget()->objectName(), up ? "up" : "down"));
        Click(At(arrow));
        return true;
    }

    bool DiscClick() {
        TRadioButton* buttons[] = {w_->RadioButton1, w_->RadioButton2, w_->RadioButton3, w_->RadioButton4};
        TRadioButton* b = buttons[rng_.bounded(4)];
        if (!Usable(b->Widget())) return false;
        Log(QStringLiteral("click %1").arg(b->Widget()->objectName()));
        Click(At(b->Widget(), QPoint(6, b->Widget()->height() / 2)));
        return true;
    }

    bool AudioKeyboard() {
        if (!FocusCombo(w_->ComboBox3)) return false;
        static const struct {
            Qt::Key key;
            const char* text;
        } keys[] = {
            {Qt::Key_Down, ""}, {Qt::Key_Down, ""}, {Qt::Key_Up, ""},     {Qt::Key_Up, ""},
            {Qt::Key_Home, ""}, {Qt::Key_End, ""},  {Qt::Key_PageDown, ""}, {Qt::Key_PageUp, ""},
            {Qt::Key_1, "1"},   {Qt::Key_S, "s"},   {Qt::Key_9, "9"},
        };
        const auto& k = keys[rng_.bounded(static_cast<quint32>(std::size(keys)))];
        Log(QStringLiteral("key %1 \"%2\" in ComboBox3").arg(k.key).arg(QLatin1String(k.text)));
        Key(k.key, {}, QLatin1String(k.text));
        return true;
    }

    // Opens the audio list with a click and picks a row with the keys or the
    // mouse, or dismisses it.
    bool AudioList() {
        QComboBox* combo = static_cast<QComboBox*>(w_->ComboBox3->Widget());
        if (!Usable(combo)) return false;
        Log(QStringLiteral("open ComboBox3 list"));
        Click(At(combo));
        QAbstractItemView* view = combo->view();
        if (!view->isVisible()) return true;
        switch (rng_.bounded(3)) {
        case 0: {
            const int downs = static_cast<int>(rng_.bounded(6));
            Log(QStringLiteral("%1 x Down, Return in the list").arg(downs));
            for (int i = 0; i < downs; ++i) Key(Qt::Key_Down);
            Key(Qt::Key_Return);
            break;
        }
        case 1: {
            // The list ignores a release that follows its opening press too closely.
            QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 20);
            QWidget* popup = view->window();
            const QPoint local(view->viewport()->width() / 2,
                               static_cast<int>(rng_.bounded(view->viewport()->height())));
            const QPoint p = view->viewport()->mapTo(popup, local);
            Log(QStringLiteral("click row at y %1 of the list").arg(local.y()));
            QTest::mouseMove(popup->windowHandle(), p);
            QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, p);
            break;
        }
        default:
            Log(QStringLiteral("Escape in the list"));
            Key(Qt::Key_Escape);
        }
        return true;
    }

    // Anywhere on the box: a note left on screen may cover part of it.
    bool CheckBoxClick() {
        QWidget* box = w_->CheckBox1->Widget();
        if (!Usable(box)) return false;
        const QPoint local(static_cast<int>(rng_.bounded(box->width())), box->height() / 2);
        Log(QStringLiteral("click CheckBox1 at x %1").arg(local.x()));
        Click(At(box, local));
        return true;
    }

    bool HelpPicture() {
        QWidget* picture = w_->Image6->Widget();
        if (!Usable(picture)) return false;
        Log(QStringLiteral("click Image6"));
        Click(At(picture));
        return true;
    }

    // A press and a release, left, right or middle, on a help control; the
    // release sometimes elsewhere, over a note that appeared in between.
    bool HelpPressRelease() {
        struct Target {
            TControl* control;
            QPoint local;  // a point of the control itself, not of a child
        };
        const Target targets[] = {
            {w_->Edit1, {5, 10}},      {w_->Edit3, {5, 10}},     {w_->CheckBox1, {6, 8}},
            {w_->Label5, {3, 5}},      {w_->Label9, {3, 5}},     {w_->Label16, {5, 5}},
            {w_->GroupBox1, {15, 70}}, {w_->GroupBox2, {20, 80}}, {w_->Label2, {5, 5}},
            {w_->Label3, {5, 5}},      {w_->Bevel5, {40, 3}},
        };
        const Target& t = targets[rng_.bounded(static_cast<quint32>(std::size(targets)))];
        if (!Usable(t.control->Widget())) return false;
        static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                                  Qt::RightButton, Qt::MiddleButton};
        const Qt::MouseButton button = buttons[rng_.bounded(5)];
        const QPoint p = At(t.control->Widget(), t.local);
        const bool moveAway = rng_.bounded(3) == 0;
        const QPoint q = moveAway ? p + QPoint(static_cast<int>(rng_.bounded(41)) - 20,
                                               static_cast<int>(rng_.bounded(41)) - 20)
                                  : p;
        const QPoint release(std::clamp(q.x(), 0, w_.form().Widget()->width() - 1),
                             std::clamp(q.y(), 0, w_.form().Widget()->height() - 1));
        Log(QStringLiteral("press button %1 on %2, release at (%3,%4)")
                .arg(int(button))
                .arg(t.control->Widget()->objectName())
                .arg(release.x())
                .arg(release.y()));
        QTest::mousePress(window_, button, {}, p);
        if (release != p) QTest::mouseMove(window_, release);
        QTest::mouseRelease(window_, button, {}, release);
        return true;
    }

    // A click or double click anywhere but on Exit, which would end the session.
    bool PressAnywhere() {
        const QPoint p = RandomPointInWindow();
        const QRect exit(At(w_->Button1->Widget(), QPoint(0, 0)), w_->Button1->Widget()->size());
        if (exit.contains(p)) return false;
        static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton};
        const Qt::MouseButton button = buttons[rng_.bounded(3)];
        const bool twice = rng_.bounded(4) == 0;
        QWidget* hit = w_.form().Widget()->childAt(p);
        Log(QStringLiteral("%1 button %2 at (%3,%4) on %5")
                .arg(twice ? "double-click" : "click")
                .arg(int(button))
                .arg(p.x())
                .arg(p.y())
                .arg(hit ? hit->objectName() : QStringLiteral("the window")));
        if (twice) QTest::mouseDClick(window_, button, {}, p);
        else Click(p, button);
        return true;
    }

    // A button held down anywhere but on Exit while keys go to the focused
    // control: what a press started (a note, a drag, a held arrow, an open
    // list) meets what the keys change, and the release comes last.
    bool KeysWhileHeld() {
        const QPoint p = RandomPointInWindow();
        const QRect exit(At(w_->Button1->Widget(), QPoint(0, 0)), w_->Button1->Widget()->size());
        if (exit.contains(p)) return false;
        const Qt::MouseButton button = rng_.bounded(3) == 0 ? Qt::RightButton : Qt::LeftButton;
        QWidget* hit = w_.form().Widget()->childAt(p);
        const QString ch = kTyped.at(static_cast<int>(rng_.bounded(kTyped.size())));
        const bool arrow = rng_.bounded(3) == 0;
        Log(QStringLiteral("hold button %1 at (%2,%3) on %4, %5 to %6, release")
                .arg(int(button))
                .arg(p.x())
                .arg(p.y())
                .arg(hit ? hit->objectName() : QStringLiteral("the window"),
                     arrow ? QStringLiteral("Up key") : QStringLiteral("type \"%1\"").arg(ch),
                     Focused() ? Focused()->objectName() : QStringLiteral("-")));
        QTest::mousePress(window_, button, {}, p);
        if (arrow) Key(Qt::Key_Up);
        else Type(ch);
        QTest::mouseRelease(window_, button, {}, p);
        return true;
    }

    bool LanguageKeyboard() {
        if (!FocusCombo(w_->ComboBox2)) return false;
        static const struct {
            Qt::Key key;
            const char* text;
        } keys[] = {{Qt::Key_Down, ""}, {Qt::Key_Up, ""}, {Qt::Key_End, ""}, {Qt::Key_Home, ""}, {Qt::Key_I, "i"}};
        const auto& k = keys[rng_.bounded(static_cast<quint32>(std::size(keys)))];
        Log(QStringLiteral("key %1 \"%2\" in ComboBox2").arg(k.key).arg(QLatin1String(k.text)));
        Key(k.key, {}, QLatin1String(k.text));
        return true;
    }

    bool InfoDialog() {
        QWidget* button = w_->Button2->Widget();
        if (!Usable(button)) return false;
        Log(QStringLiteral("click Button2 (Info)"));
        Click(At(button));
        return true;
    }

    // Keys that move the focus or press the focused control. Space and Return
    // on Exit would end the session, so they skip it.
    bool FocusKey() {
        static const struct {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            const char* text;
        } keys[] = {{Qt::Key_Tab, {}, ""},    {Qt::Key_Backtab, Qt::ShiftModifier, ""},
                    {Qt::Key_Space, {}, " "}, {Qt::Key_Return, {}, "\r"},
                    {Qt::Key_Escape, {}, ""}, {Qt::Key_Enter, Qt::KeypadModifier, "\r"}};
        const auto& k = keys[rng_.bounded(static_cast<quint32>(std::size(keys)))];
        const bool presses = k.key == Qt::Key_Space || k.key == Qt::Key_Return || k.key == Qt::Key_Enter;
        if (presses && Focused() == w_->Button1->Widget()) return false;
        Log(QStringLiteral("key %1 on %2").arg(k.key).arg(Focused() ? Focused()->objectName() : QStringLiteral("-")));
        Key(k.key, k.mods, QLatin1String(k.text));
        return true;
    }

    // ---------------------------------------------------------------- the oracle

    // Each computing handler, as the window calls it, is followed by the
    // oracle's prediction for the inputs it ran with; the handler's own error
    // still reaches the error display.
    void WatchHandlers() {
        velorata::TForm1& f = w_.form();
        Watch(f.Edit1->OnChange, QStringLiteral("Edit1Change"), [this](const oracle::Inputs& in) {
            handled_.edit1 = in.edit1;
            return oracle_.Edit1Change(in);
        });
        Watch(f.Edit3->OnChange, QStringLiteral("Edit3Change"), [this](const oracle::Inputs& in) {
            handled_.edit3 = in.edit3;
            return oracle_.Edit3Change(in);
        });
        TRadioButton* buttons[] = {f.RadioButton1, f.RadioButton2, f.RadioButton3, f.RadioButton4};
        for (int b = 0; b < 4; ++b) {
            Watch(buttons[b]->OnClick, QStringLiteral("RadioButton%1Click").arg(b + 1),
                  [this, b](const oracle::Inputs& in) {
                      handled_.checkedDisc = b;
                      return oracle_.RadioButtonClick(in, b);
                  });
        }
        Watch(f.ComboBox3->OnChange, QStringLiteral("ComboBox3Change"), [this](const oracle::Inputs& in) {
            handled_.audioRow = in.audioRow;
            return oracle_.ComboBox3Change(in);
        });
        Watch(f.CheckBox1->OnClick, QStringLiteral("CheckBox1Click"), [this](const oracle::Inputs& in) {
            handled_.diskSpaceOn = in.diskSpaceOn;
            return oracle_.CheckBox1Click(in);
        });
    }

    using Prediction = std::function<std::string(const oracle::Inputs&)>;

    void Watch(vcl::TNotifyEvent& handler, const QString& name, Prediction predict) {
        handler = [this, name, predict, run = handler](vcl::TObject* sender) {
            try {
                run(sender);
            } catch (const std::exception& e) {
                Compare(name, predict, e.what());
                throw;
            }
            Compare(name, predict, {});
        };
    }

    void Compare(const QString& name, const Prediction& predict, const std::string& raised) {
        ++handlersPredicted;
        // The box that shows the error comes after the handler.
        if (!raised.empty()) expectedBoxes_ << QString::fromStdString(raised) + QLatin1Char('.');
        const oracle::Inputs in = Inputs();
        const QString call = QStringLiteral("%1 with Edit1 \"%2\", Edit3 \"%3\", disc %4, row %5, function %6")
                                 .arg(name, QString::fromStdString(in.edit1), QString::fromStdString(in.edit3))
                                 .arg(in.checkedDisc + 1)
                                 .arg(in.audioRow)
                                 .arg(in.diskSpaceOn ? "on" : "off");
        std::string expected;
        try {
            expected = predict(in);
        } catch (const std::logic_error& e) {
            problems_ << QStringLiteral("%1: %2").arg(call, QLatin1String(e.what()));
            return;
        }
        if (raised != expected)
            problems_ << QStringLiteral("%1 raised \"%2\" where \"%3\" was due")
                             .arg(call, QString::fromStdString(raised), QString::fromStdString(expected));
        const QString wrong = WrongRegisters();
        if (!wrong.isEmpty()) problems_ << QStringLiteral("after %1: %2").arg(call, wrong);
    }

    // What the handlers read, from the controls themselves.
    oracle::Inputs Inputs() const {
        oracle::Inputs in;
        in.edit1 = w_.find<QLineEdit>("Edit1")->text().toStdString();
        in.edit3 = w_.find<QLineEdit>("Edit3")->text().toStdString();
        in.diskSpaceOn = w_.find<QCheckBox>("CheckBox1")->isChecked();
        in.checkedDisc = -1;
        for (int b = 0; b < 4; ++b)
            if (w_.find<QRadioButton>(qPrintable(QStringLiteral("RadioButton%1").arg(b + 1)))->isChecked())
                in.checkedDisc = b;
        in.audioRow = w_.find<QComboBox>("ComboBox3")->currentIndex();
        return in;
    }

    // The registers that differ from the oracle's, or an empty text.
    QString WrongRegisters() const {
        const oracle::Registers& due = oracle_.registers();
        const std::pair<const char*, const std::string*> registers[] = {
            {"Edit2", &due.Edit2}, {"Label5", &due.Label5}, {"Label9", &due.Label9},
            {"Label11", &due.Label11}, {"Label13", &due.Label13}};
        QStringList wrong;
        for (const auto& [name, text] : registers) {
            const QString shown = name[0] == 'E' ? w_.find<QLineEdit>(name)->text() : w_.find<QLabel>(name)->text();
            if (shown.toStdString() != *text)
                wrong << QStringLiteral("%1 \"%2\" where \"%3\" was due")
                             .arg(QLatin1String(name), shown, QString::fromStdString(*text));
        }
        return wrong.join(QLatin1String(", "));
    }

    // Every change of an input reached its handler.
    QString UnhandledInput() const {
        const oracle::Inputs now = Inputs();
        if (now.edit1 != handled_.edit1) return QStringLiteral("Edit1 changed with no Edit1Change");
        if (now.edit3 != handled_.edit3) return QStringLiteral("Edit3 changed with no Edit3Change");
        if (now.diskSpaceOn != handled_.diskSpaceOn) return QStringLiteral("CheckBox1 changed with no CheckBox1Click");
        if (now.checkedDisc != handled_.checkedDisc)
            return QStringLiteral("RadioButton%1 checked with no click handler").arg(now.checkedDisc + 1);
        if (now.audioRow != handled_.audioRow) return QStringLiteral("ComboBox3 changed with no ComboBox3Change");
        return {};
    }

    // ---------------------------------------------------------------- invariants

    QString Check() {
        velorata::TForm1& f = w_.form();
        if (!f.Widget()->isVisible()) return QStringLiteral("the main window is gone");
        if (QApplication::activeModalWidget()) return QStringLiteral("a modal window stayed open");
        if (!expectedBoxes_.isEmpty())
            return QStringLiteral("no error box showed \"%1\"").arg(expectedBoxes_.join(QLatin1String("\", \"")));

        // Exactly one disc button is checked.
        TRadioButton* buttons[] = {f.RadioButton1, f.RadioButton2, f.RadioButton3, f.RadioButton4};
        int count = 0;
        for (TRadioButton* b : buttons) count += b->Checked() ? 1 : 0;
        if (count != 1) return QStringLiteral("%1 disc buttons checked").arg(count);
        const bool on = f.CheckBox1->Checked();

        // The registers hold what the oracle predicts, also between handlers.
        if (const QString wrong = UnhandledInput(); !wrong.isEmpty()) return wrong;
        if (const QString wrong = WrongRegisters(); !wrong.isEmpty()) return wrong;

        // The layout follows the check box.
        if (f.GroupBox3->Widget()->isVisible() != on || f.GroupBox1->Widget()->isVisible() == on ||
            f.Label5->Widget()->isVisible() == on || f.Edit3->Widget()->isEnabled() != on ||
            f.RadioButton1->Widget()->isEnabled() == on)
            return QStringLiteral("the layout does not match the disk-space function %1").arg(on ? "on" : "off");
        const int height = on ? 403 : 395;
        if (f.Height() != height || f.Widget()->frameGeometry().height() != height)
            return QStringLiteral("window height %1 (frame %2) with the function %3")
                .arg(f.Height())
                .arg(f.Widget()->frameGeometry().height())
                .arg(on ? "on" : "off");

        // No button is held after an event, so an arrow still down (its
        // release went elsewhere) must let go at its next repeat, without
        // stepping on by itself.
        for (TUpDown* upDown : {f.UpDown1, f.UpDown2}) {
            for (auto* arrow : upDown->Widget()->findChildren<QToolButton*>()) {
                if (!arrow->isDown()) continue;
                const QString before = static_cast<QLineEdit*>(f.Edit1->Widget())->text() + QLatin1Char('|') +
                                       static_cast<QLineEdit*>(f.Edit3->Widget())->text();
                // Its next repeat comes within the repeat delay; a loaded machine may be slower.
                const bool letGo = QTest::qWaitFor([arrow] { return !arrow->isDown(); }, 5000);
                const QString after = static_cast<QLineEdit*>(f.Edit1->Widget())->text() + QLatin1Char('|') +
                                      static_cast<QLineEdit*>(f.Edit3->Widget())->text();
                if (!letGo || after != before)
                    return QStringLiteral("the %1 arrow of %2 stays down and steps on its own (%3 -> %4)")
                        .arg(arrow->objectName(), upDown->Widget()->objectName(), before, after);
                if (!problems_.isEmpty()) return problems_.join(QLatin1String("; "));
            }
        }

        // What the user typed stays within the length limits (an up-down may
        // write 10000 into Edit3).
        const QString edit1 = static_cast<QLineEdit*>(f.Edit1->Widget())->text();
        const QString edit3 = static_cast<QLineEdit*>(f.Edit3->Widget())->text();
        if (edit1.size() > 3 || edit3.size() > 5)
            return QStringLiteral("Edit1 \"%1\" / Edit3 \"%2\" exceed their limits").arg(edit1, edit3);

        // Language: captions and marker file agree with ComboBox2.
        const int language = f.ComboBox2->ItemIndex();
        if (language != 0 && language != 1) return QStringLiteral("ComboBox2 index %1").arg(language);
        if (f.Button1->Caption() != (language == 0 ? "Esci" : "Exit") ||
            f.Label16->Caption() != (language == 0 ? "Lingua : " : "Language : "))
            return QStringLiteral("captions \"%1\"/\"%2\" for language %3")
                .arg(QString::fromStdString(f.Button1->Caption()), QString::fromStdString(f.Label16->Caption()))
                .arg(language);
        const QStringList entries =
            w_.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (entries.size() > 1) return QStringLiteral("working directory holds %1").arg(entries.join(", "));
        if (entries.size() == 1) {
            markerSeen_ = true;
            if (entries.first() != QLatin1String(kMarkers[language]))
                return QStringLiteral("marker %1 with language %2").arg(entries.first()).arg(language);
            QFile file(w_.dir().filePath(entries.first()));
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != QByteArray(1, char(0x8D)))
                return QStringLiteral("marker %1 does not hold the single byte 0x8D").arg(entries.first());
        } else if (markerSeen_) {
            return QStringLiteral("the marker file disappeared");
        }

        // Help mode is on for all thirteen help controls or for none.
        const bool help = f.Edit1->Cursor() == crHelp;
        for (TControl* c : std::initializer_list<TControl*>{f.Bevel5, f.Label3, f.Label2, f.Label9, f.Memo5,
                                                            f.Image6, f.Label16, f.CheckBox1, f.GroupBox1,
                                                            f.GroupBox2, f.Label5, f.Edit3})
            if ((c->Cursor() == crHelp) != help)
                return QStringLiteral("%1 has cursor %2 while Edit1 has %3")
                    .arg(c->Widget()->objectName())
                    .arg(c->Cursor())
                    .arg(f.Edit1->Cursor());
        return {};
    }

    QString Report(int event, const QString& broken) const {
        return QStringLiteral("seed %1, event %2 of %3: %4\n  last actions: %5\n  replay: VELORATA_SEEDS=%1 "
                              "VELORATA_SESSION_EVENTS=%3")
            .arg(seed_)
            .arg(event)
            .arg(events_)
            .arg(broken, log_.join(QLatin1String(" | ")));
    }

    uitest::Window& w_;
    quint32 seed_;
    int events_;
    QRandomGenerator rng_;
    QWindow* window_;
    QObject alive_;  // cancels the pending timer with the session
    static constexpr qint64 kEventTimeLimitMs = 20000;
    int event_ = 0;
    QElapsedTimer clock_;  // since the current event began
    QList<QPointer<QWidget>> closing_;  // modal windows being closed, outermost first
    bool markerSeen_ = false;
    oracle::Window oracle_;
    // The inputs as the handlers last saw them, from the design's start texts.
    oracle::Inputs handled_{"90", "0", false, 0, 0};
    QStringList expectedBoxes_;  // error texts raised and not yet shown
    QStringList problems_;
    QStringList log_;
};

}  // namespace

class TestRandomSession : public QObject {
    Q_OBJECT

private slots:
    // The oracle writes the audio size with a decimal point.
    void initTestCase() { qputenv("LC_ALL", "C"); }

    void cleanup() { QVERIFY2(uitest::TakeUnexpectedModals().isEmpty(), "an unexpected modal box appeared"); }

    void session_data() {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : Seeds()) QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }

    void session() {
        QFETCH(quint32, seed);
        uitest::ModalsLeftToTest modals;
        platformHandler = qInstallMessageHandler(QuietPlatform);
        const auto restore = qScopeGuard([] { qInstallMessageHandler(platformHandler); });
        uitest::Window w;
        QVERIFY(w.form().Widget()->windowHandle());
        w.form().Widget()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form().Widget()));
        QElapsedTimer clock;
        clock.start();
        Session session(w, seed, EventsPerSeed());
        const QString broken = session.Run();
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        qInfo("seed %u: %d events, %d handlers predicted, %d error boxes, %d Info dialogs, %lld ms", seed,
              EventsPerSeed(), session.handlersPredicted, session.errorBoxes, session.infoDialogs,
              static_cast<long long>(clock.elapsed()));
    }
};

VELORATA_UI_TEST_MAIN(TestRandomSession)
#include "tst_random_session.moc"
