// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop side of the window-against-page cross-check: drives the real
// main window (started with no marker files, so Italian) through a seeded
// random sequence of user actions, delivered as window-system events, and
// writes what the whole window shows after each one. The page replays the
// same actions with browser input and must show the same after each.
//   velorata_window_trace SEED COUNT TRACE.jsonl
// (QT_QPA_PLATFORM=offscreen, LC_ALL=C: the decimal point.)
//
// Trace format: one JSON object per line, UTF-8.
//   {"n":0,"action":{"do":"start"},"registers":{...},"controls":{...},
//    "clientHeight":403,"info":null,"focus":"Edit1","caret":2,"error":null}
// n counts the lines; line 0 is the window as started. Points X, Y are in
// pixels of the main window's client area, from its top-left corner. A
// pointer action first moves the pointer to its point when it is elsewhere
// (a move the window system reports before the press or release), and
// "target" names the control on top at that point when the action starts
// (a note included), for the reader: the point decides. "action" is one of
//   {"do":"click","target":N,"x":X,"y":Y}   a left click (press and release at
//                                            the point) on N: RadioButton1..4,
//                                            CheckBox1 (on the indicator),
//                                            Edit1/Edit3 (near the right end,
//                                            so the caret lands after the
//                                            text), Image6 (help mode on), or
//                                            Button2, which opens the Info
//                                            dialog: the line is written with
//                                            the dialog open
//   {"do":"type","target":N,"text":C}       one character typed into the
//                                            focused Edit1/Edit3 (target names
//                                            it; a click line came before)
//   {"do":"key","target":N,"key":K}         K one of "Backspace", "Delete",
//                                            "Home", "End", "Left", "Right",
//                                            "Ctrl+A", in the focused field; or
//                                            N "Form2" and K "Escape": Escape
//                                            in the open Info dialog, which is
//                                            bound to nothing there
//   {"do":"pick","target":N,"index":I,"x":X,"y":Y}
//                                            ComboBox3 (audio row) or ComboBox2
//                                            (0 Italian, 1 English): the list
//                                            opened with a click at the point
//                                            and row I chosen with the arrow
//                                            keys and Return
//   {"do":"arrow","target":N,"dir":D,"x":X,"y":Y}
//                                            a click on UpDown1/UpDown2's "up"
//                                            or "down" arrow
//   {"do":"press","target":N,"button":B,"x":X,"y":Y}
//                                            B ("left", "right", "middle")
//                                            pressed and held. With no button
//                                            held: on one of the eight help
//                                            controls (Edit1, Edit3, CheckBox1,
//                                            Label5, Label9, Label16, and the
//                                            group boxes GroupBox1 and
//                                            GroupBox2 on their own area), or
//                                            a left press on a visible note
//                                            that drags itself (Memo1, Memo3,
//                                            Memo4, Memo5), which is followed
//                                            by a move. With a button held: at
//                                            the pointer, wherever it is (the
//                                            press goes to the control the
//                                            first press took)
//   {"do":"move","target":N,"x":X,"y":Y}    the pointer moved to the point,
//                                            with the buttons held, or with
//                                            none over a visible Memo1
//   {"do":"release","target":N,"button":B,"x":X,"y":Y}
//                                            a held button released at the
//                                            point: where it was pressed, or
//                                            after the pointer moved to
//                                            another control or onto a visible
//                                            note. Every press is released by
//                                            such a line before any action
//                                            that is not a press, move or
//                                            release
//   {"do":"ok"}                             the error box's OK clicked
//   {"do":"close","target":T}               the Info dialog closed with its
//                                            button Esci/Exit (T "Button1") or
//                                            its title bar's close box (T
//                                            "closebox"); while the dialog is
//                                            open only "key" Escape in it and
//                                            this come
// and the rest is the state after it:
//   "registers":    the seven registers Edit1, Edit2, Edit3, Label5, Label9,
//                   Label11, Label13 by name, their texts whether shown or not;
//   "controls":     every control of the main window by its object name, each
//                   {"visible", "enabled", "cursor", "left", "top", "width",
//                   "height", ...}: its own visible and enabled flags (a
//                   control inside a hidden group keeps visible true), its
//                   cursor kind (0 default, -2 arrow, -20 help), its place in
//                   its parent in pixels (a label has no width and height: it
//                   sizes itself to its font), and as the control has them
//                   "text" (a label's or button's caption, an edit's text, a
//                   box's or group's caption, a combo's shown row, a memo's
//                   lines joined by "\n", a status bar's panels joined by
//                   "\t"), "checked" (radio buttons, check box), "itemIndex"
//                   (combos, -1 for none), "position" (up-downs);
//   "clientHeight": the main window's client height in pixels;
//   "info":         null while the Info dialog is closed, else
//                   {"Memo1":bool,"Memo2":bool}, its memos' visible flags
//                   (Italian, English);
//   "focus":        the object name of the main window's control with the
//                   keyboard focus, or null; "caret": the caret's position in
//                   a focused field (in UTF-16 units, as the browser counts),
//                   else null;
//   "error":        the error box's text, full stop included, while the box is
//                   open, else null. An action that raises an error is followed
//                   by an "ok" line, the box closed.
// No Esci of the main window: it would end the session.

#include "RealInput.h"
#include "UiFixture.h"
#include "WeightedDraw.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

using namespace vcl;

namespace {

// The offscreen platform warns on every popup it cannot raise or grab.
QtMessageHandler platformHandler = nullptr;
void QuietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support"))) return;
    platformHandler(type, context, message);
}

// Characters a user may type: digits, separators, signs, letters, a blank
// and a character outside ASCII.
const QStringList kTyped = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "5", "9",
                            ".", ",", "-", "a", "e", " ", "è"};

// The controls whose press shows a note in help mode. The audio group comes
// twice: its Italian note is the one a move hides, and it stays on screen
// only after a release elsewhere.
const char* const kHelpControls[] = {"Edit1",   "Edit3",   "CheckBox1", "Label5",    "Label9",
                                     "Label16", "GroupBox1", "GroupBox2", "GroupBox2"};
// The notes that a left press drags away.
const char* const kDraggingNotes[] = {"Memo1", "Memo3", "Memo4", "Memo5"};

struct Button {
    Qt::MouseButton qt;
    const char* name;
};
const Button kButtons[] = {{Qt::LeftButton, "left"}, {Qt::RightButton, "right"}, {Qt::MiddleButton, "middle"}};

[[noreturn]] void Fail(const QString& why) {
    std::fprintf(stderr, "velorata_window_trace: %s\n", qPrintable(why));
    std::exit(1);
}

class Trace {
public:
    Trace(uitest::Window& w, quint32 seed, QFile& out)
        : w_(w), rng_(seed), out_(out), window_(w.form().Widget()->windowHandle()) {}

    void Run(int count) {
        Write(QJsonObject{{"do", "start"}}, QJsonValue());
        for (int i = 0; i < count; ++i) Step();
        // Nothing left held at the end: the last press gets its release.
        while (!held_.empty()) Release(true);
    }

private:
    // ---------------------------------------------------------------- state

    static QJsonObject ControlState(const TControl& c) {
        // The cursor kind as the forms read it back, by the control's name.
        const int cursor = velorata::Form1->FindControl(c.Name())->Cursor();
        QJsonObject o{{"visible", c.Visible()}, {"enabled", c.Enabled()}, {"cursor", cursor},
                      {"left", c.Left()},       {"top", c.Top()}};
        if (!dynamic_cast<const TLabel*>(&c)) {
            o["width"] = c.Width();
            o["height"] = c.Height();
        }
        const auto str = [](const std::string& s) { return QString::fromStdString(s); };
        if (auto* label = dynamic_cast<const TLabel*>(&c)) {
            o["text"] = str(label->Caption());
        } else if (auto* edit = dynamic_cast<const TEdit*>(&c)) {
            o["text"] = str(edit->Text());
        } else if (auto* button = dynamic_cast<const TButton*>(&c)) {
            o["text"] = str(button->Caption());
        } else if (auto* radio = dynamic_cast<const TRadioButton*>(&c)) {
            o["text"] = str(radio->Caption());
            o["checked"] = radio->Checked();
        } else if (auto* box = dynamic_cast<const TCheckBox*>(&c)) {
            o["text"] = str(box->Caption());
            o["checked"] = box->Checked();
        } else if (auto* group = dynamic_cast<const TGroupBox*>(&c)) {
            o["text"] = str(group->Caption());
        } else if (auto* combo = dynamic_cast<const TComboBox*>(&c)) {
            const int index = combo->ItemIndex();
            o["itemIndex"] = index;
            o["text"] = index >= 0 ? combo->Items().value(index) : QString();
        } else if (auto* memo = dynamic_cast<const TMemo*>(&c)) {
            o["text"] = memo->Lines().join(QLatin1Char('\n'));
        } else if (auto* bar = dynamic_cast<const TStatusBar*>(&c)) {
            QStringList panels;
            for (const TStatusPanel& p : bar->Panels()) panels << QString::fromStdString(p.text);
            o["text"] = panels.join(QLatin1Char('\t'));
        } else if (auto* upDown = dynamic_cast<const TUpDown*>(&c)) {
            o["position"] = upDown->Position();
        }
        return o;
    }

    // The Info dialog on screen, or null.
    static QWidget* OpenInfo() {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("Form2") && top->isVisible()) return top;
        return nullptr;
    }

    QJsonObject State() const {
        QJsonObject registers;
        const std::pair<const char*, engine::TextRegister*> regs[] = {
            {"Edit1", w_.form().Edit1},   {"Edit2", w_.form().Edit2},   {"Edit3", w_.form().Edit3},
            {"Label5", w_.form().Label5}, {"Label9", w_.form().Label9}, {"Label11", w_.form().Label11},
            {"Label13", w_.form().Label13}};
        for (const auto& [name, reg] : regs) registers[QLatin1String(name)] = QString::fromStdString(reg->text());

        QJsonObject controls;
        for (const auto& c : w_.form().Controls())
            controls[QString::fromStdString(c->Name())] = ControlState(*c);

        QJsonValue info;
        if (QWidget* dialog = OpenInfo()) {
            QJsonObject memos;
            for (const char* name : {"Memo1", "Memo2"}) {
                const TControl* memo = TControl::FromWidget(dialog->findChild<QWidget*>(QLatin1String(name)));
                if (!memo) Fail(QStringLiteral("the Info dialog has no %1").arg(QLatin1String(name)));
                memos[QLatin1String(name)] = memo->Visible();
            }
            info = memos;
        }

        QWidget* form = w_.form().Widget();
        QJsonObject state{{"registers", registers},
                          {"controls", controls},
                          {"clientHeight", w_.form().ClientHeight()},
                          {"info", info}};
        QWidget* focus = form->focusWidget();
        state["focus"] = focus ? QJsonValue(focus->objectName()) : QJsonValue();
        auto* edit = qobject_cast<QLineEdit*>(focus);
        state["caret"] = edit ? QJsonValue(edit->cursorPosition()) : QJsonValue();
        return state;
    }

    void Write(const QJsonObject& action, const QJsonValue& error) {
        QJsonObject line{{"n", n_++}, {"action", action}};
        const QJsonObject state = State();
        for (auto it = state.begin(); it != state.end(); ++it) line[it.key()] = it.value();
        line["error"] = error;
        out_.write(QJsonDocument(line).toJson(QJsonDocument::Compact));
        out_.write("\n");
    }

    // ---------------------------------------------------------------- input

    QWidget* Form() const { return w_.form().Widget(); }
    QPoint At(QWidget* widget, QPoint local) const { return widget->mapTo(Form(), local); }
    static bool Usable(QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); }
    QWidget* Find(const char* name) const { return w_.form().FindControl(name)->Widget(); }
    // The control on top at a point of the client area: what a press there
    // reaches (a note over a control included).
    QString OwnerAt(QPoint p) const { return uitest::OwnerName(uitest::HitAt(Form(), p)); }
    // A point of the widget's own that nothing lies over.
    bool Reaches(QWidget* widget, QPoint local) const {
        return OwnerAt(At(widget, local)) == uitest::OwnerName(widget);
    }

    void Click(QPoint p) {
        QTest::mouseClick(window_, Qt::LeftButton, {}, p);
        pointer_ = p;
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
        QTest::sendKeyEvent(QTest::Click, window_, key, text, mods);
    }
    QJsonObject PointerAction(const char* what, QPoint p) const {
        return QJsonObject{{"do", QLatin1String(what)}, {"target", OwnerAt(p)}, {"x", p.x()}, {"y", p.y()}};
    }

    // Runs one action. An error box it opens is written with the action's
    // line while it is up, then closed with OK, which gets a line of its own.
    void Act(const QJsonObject& action, const std::function<void()>& input) {
        bool boxSeen = false;
        // The box runs a loop of its own inside input(): a timer reaches it.
        std::function<void()> poll;
        QObject guard;
        poll = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(1, &guard, poll);
                return;
            }
            boxSeen = true;
            Write(action, box->text());
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
            if (QApplication::activeModalWidget() == box) box->done(0);
        };
        QTimer::singleShot(1, &guard, poll);
        input();
        QCoreApplication::processEvents();
        if (boxSeen) {
            pointer_.reset();  // it went to the box
            Write(QJsonObject{{"do", "ok"}}, QJsonValue());
        } else {
            Write(action, QJsonValue());
        }
    }

    QLineEdit* AnEdit() {
        auto* edit = qobject_cast<QLineEdit*>((rng_.bounded(3) == 0 ? w_.form().Edit3 : w_.form().Edit1)->Widget());
        return Usable(edit) ? edit : nullptr;
    }

    // Gives the field the focus with a click of its own line, when it lacks it;
    // false when a note lies over the place of the click.
    bool Focus(QLineEdit* edit) {
        if (Form()->focusWidget() == edit) return true;
        const QPoint local(edit->width() - 3, edit->height() / 2);
        if (!Reaches(edit, local)) return false;
        const QPoint p = At(edit, local);
        Act(PointerAction("click", p), [&] { Click(p); });
        return true;
    }

    bool TypeCharacter() {
        QLineEdit* edit = AnEdit();
        if (!edit || !Focus(edit)) return false;
        const QString ch = kTyped.at(static_cast<int>(rng_.bounded(kTyped.size())));
        const QChar c = ch.at(0);
        const Qt::Key key = c.isDigit() || (c.unicode() < 128 && c.isLetter()) ? Qt::Key(c.toUpper().unicode())
                            : c == QLatin1Char(' ')                             ? Qt::Key_Space
                                                                                : Qt::Key_unknown;
        Act(QJsonObject{{"do", "type"}, {"target", edit->objectName()}, {"text", ch}}, [&] { Key(key, {}, ch); });
        return true;
    }

    bool EditingKey() {
        QLineEdit* edit = AnEdit();
        if (!edit || !Focus(edit)) return false;
        static const struct {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            const char* name;
        } keys[] = {
            {Qt::Key_Backspace, {}, "Backspace"}, {Qt::Key_Backspace, {}, "Backspace"}, {Qt::Key_Delete, {}, "Delete"},
            {Qt::Key_Home, {}, "Home"},           {Qt::Key_End, {}, "End"},             {Qt::Key_Left, {}, "Left"},
            {Qt::Key_Right, {}, "Right"},         {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"},
        };
        const auto& k = keys[rng_.bounded(static_cast<quint32>(std::size(keys)))];
        Act(QJsonObject{{"do", "key"}, {"target", edit->objectName()}, {"key", QLatin1String(k.name)}},
            [&] { Key(k.key, k.mods); });
        return true;
    }

    // A left click on a control that nothing covers there.
    bool ClickOn(QWidget* widget, QPoint local) {
        if (!Usable(widget) || !Reaches(widget, local)) return false;
        const QPoint p = At(widget, local);
        Act(PointerAction("click", p), [&] { Click(p); });
        return true;
    }

    bool ClickControl() {
        static const char* const names[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                                            "CheckBox1"};
        QWidget* widget = Find(names[rng_.bounded(static_cast<quint32>(std::size(names)))]);
        // On the indicator.
        return ClickOn(widget, QPoint(6, widget->height() / 2));
    }

    bool HelpModeOn() {
        QWidget* picture = Find("Image6");
        return ClickOn(picture, picture->rect().center());
    }

    bool Pick(TComboBox* control, int row) {
        auto* combo = qobject_cast<QComboBox*>(control->Widget());
        if (!Usable(combo) || !Reaches(combo, combo->rect().center())) return false;
        const QPoint p = At(combo, combo->rect().center());
        Act(QJsonObject{{"do", "pick"}, {"target", combo->objectName()}, {"index", row}, {"x", p.x()}, {"y", p.y()}},
            [&] {
                Click(p);
                if (!QApplication::activePopupWidget()) return;
                const int from = std::max(combo->currentIndex(), 0);
                for (int i = from; i < row; ++i) Key(Qt::Key_Down);
                for (int i = from; i > row; --i) Key(Qt::Key_Up);
                Key(Qt::Key_Return);
            });
        return true;
    }

    bool UpDownArrow() {
        TUpDown* upDown = rng_.bounded(3) == 0 ? w_.form().UpDown2 : w_.form().UpDown1;
        const bool up = rng_.bounded(2) == 0;
        auto* arrow = upDown->Widget()->findChild<QToolButton*>(up ? QStringLiteral("up") : QStringLiteral("down"));
        if (!Usable(arrow) || !Reaches(arrow, arrow->rect().center())) return false;
        const QPoint p = At(arrow, arrow->rect().center());
        Act(QJsonObject{{"do", "arrow"},
                        {"target", upDown->Widget()->objectName()},
                        {"dir", up ? "up" : "down"},
                        {"x", p.x()},
                        {"y", p.y()}},
            [&] { Click(p); });
        return true;
    }

    // ------------------------------------------------------- held buttons

    bool Held(Qt::MouseButton b) const { return std::find(held_.begin(), held_.end(), b) != held_.end(); }
    static const char* NameOf(Qt::MouseButton b) {
        for (const Button& k : kButtons)
            if (k.qt == b) return k.name;
        return "?";
    }
    // The left button held in a field drags a selection to wherever the
    // pointer goes: the pointer stays put then.
    bool PointerStays() const { return Held(Qt::LeftButton) && qobject_cast<QLineEdit*>(grab_.data()); }

    void Press(Qt::MouseButton button, QPoint p) {
        if (held_.empty()) {
            grab_ = uitest::HitAt(Form(), p);
            grabPoint_ = p;
        }
        Act(QJsonObject{{"do", "press"}, {"target", OwnerAt(p)}, {"button", NameOf(button)}, {"x", p.x()}, {"y", p.y()}},
            [&] { QTest::mousePress(window_, button, {}, p); });
        held_.push_back(button);
        pointer_ = p;
    }

    // A random point of a control's own, up to a few tries; none when every
    // try lands on a child or on something over it.
    std::optional<QPoint> PointOn(QWidget* widget) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const QPoint local(static_cast<int>(rng_.bounded(widget->width())),
                               static_cast<int>(rng_.bounded(widget->height())));
            if (Reaches(widget, local)) return At(widget, local);
        }
        return std::nullopt;
    }

    // A press of one button on a help control, with no button held. On a
    // field near its right end: the caret goes after the text, where the
    // browser puts it too.
    bool HelpPress() {
        QWidget* widget = Find(kHelpControls[rng_.bounded(static_cast<quint32>(std::size(kHelpControls)))]);
        if (!Usable(widget)) return false;
        std::optional<QPoint> p;
        if (qobject_cast<QLineEdit*>(widget)) {
            const QPoint local(widget->width() - 3, widget->height() / 2);
            if (Reaches(widget, local)) p = At(widget, local);
        } else {
            p = PointOn(widget);
        }
        if (!p) return false;
        static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::RightButton,
                                                  Qt::MiddleButton};
        Press(buttons[rng_.bounded(static_cast<quint32>(std::size(buttons)))], *p);
        return true;
    }

    // A left press on a visible note that drags itself, and a move away. The
    // move before a press hides Memo1 when it passes over it, so Memo1 is
    // pressed only where the pointer already rests on it.
    bool DragNote() {
        std::vector<QPoint> points;
        for (const char* name : kDraggingNotes) {
            QWidget* note = Find(name);
            if (!Usable(note)) continue;
            if (pointer_ && OwnerAt(*pointer_) == QLatin1String(name)) points.push_back(*pointer_);
            else if (qstrcmp(name, "Memo1") != 0)
                if (const auto p = PointOn(note)) points.push_back(*p);
        }
        if (points.empty()) return false;
        Press(Qt::LeftButton, points[rng_.bounded(static_cast<quint32>(points.size()))]);
        Move();
        return true;
    }

    // Where the pointer goes with buttons held: onto a visible note (one the
    // press showed, most likely), or anywhere in the client area but Esci.
    QPoint Elsewhere() {
        std::vector<QWidget*> notes;
        for (const auto& c : w_.form().Controls())
            if (dynamic_cast<const TMemo*>(c.get()) && Usable(c->Widget())) notes.push_back(c->Widget());
        if (!notes.empty() && rng_.bounded(2) == 0)
            if (const auto p = PointOn(notes[rng_.bounded(static_cast<quint32>(notes.size()))])) return *p;
        const QRect exit(At(Find("Button1"), QPoint(0, 0)), Find("Button1")->size());
        for (;;) {
            const QPoint p(static_cast<int>(rng_.bounded(Form()->width())),
                           static_cast<int>(rng_.bounded(Form()->height())));
            if (!exit.contains(p)) return p;
        }
    }

    bool Move() {
        if (PointerStays()) return false;
        const QPoint p = Elsewhere();
        Act(PointerAction("move", p), [&] { QTest::mouseMove(window_, p); });
        pointer_ = p;
        return true;
    }

    // A move over a visible Memo1 with no button held.
    bool MoveOverMemo1() {
        QWidget* note = Find("Memo1");
        if (!Usable(note)) return false;
        const auto p = PointOn(note);
        if (!p) return false;
        Act(PointerAction("move", *p), [&] { QTest::mouseMove(window_, *p); });
        pointer_ = *p;
        return true;
    }

    // Another button pressed while one is held, at the pointer.
    bool PressChord() {
        const Button& b = kButtons[rng_.bounded(3)];
        if (Held(b.qt) || !pointer_) return false;
        // A left press reaching a field from elsewhere would put the caret
        // under a point of its text.
        if (b.qt == Qt::LeftButton && qobject_cast<QLineEdit*>(grab_.data()) && *pointer_ != grabPoint_) return false;
        Press(b.qt, *pointer_);
        return true;
    }

    // A held button released: where the pointer is, or after a move. With
    // last, at the end of the session, where the pointer is, the left button
    // after the others.
    bool Release(bool last = false) {
        Qt::MouseButton button = held_[rng_.bounded(static_cast<quint32>(held_.size()))];
        if (last) button = held_.size() > 1 && held_.front() == Qt::LeftButton ? held_.back() : held_.front();
        // The check box's click may open an error box, which takes the other
        // buttons' releases: the left one goes last there.
        if (!last && button == Qt::LeftButton && held_.size() > 1 && uitest::OwnerName(grab_) == QLatin1String("CheckBox1"))
            return false;
        const QPoint at = pointer_.value_or(grabPoint_);
        const QPoint p = last || PointerStays() || rng_.bounded(2) == 0 ? at : Elsewhere();
        Act(QJsonObject{{"do", "release"}, {"target", OwnerAt(p)}, {"button", NameOf(button)}, {"x", p.x()}, {"y", p.y()}},
            [&] {
                if (p != at) QTest::mouseMove(window_, p);
                QTest::mouseRelease(window_, button, {}, p);
            });
        held_.erase(std::find(held_.begin(), held_.end(), button));
        pointer_ = p;
        return true;
    }

    // ------------------------------------------------------- Info dialog

    // Info opened with a click on Button2; while it is open, Escape (bound to
    // nothing there) a few times, then closed with its button or close box.
    bool InfoDialog() {
        QWidget* button = Find("Button2");
        if (!Usable(button) || !Reaches(button, button->rect().center())) return false;
        const QPoint p = At(button, button->rect().center());
        const QJsonObject open = PointerAction("click", p);
        QString closedWith;
        bool seen = false;
        std::function<void()> poll;
        QObject guard;
        // The dialog runs a loop of its own inside the click: a timer reaches it.
        poll = [&] {
            QWidget* dialog = OpenInfo();
            if (!dialog || QApplication::activeModalWidget() != dialog) {
                QTimer::singleShot(1, &guard, poll);
                return;
            }
            seen = true;
            Write(open, QJsonValue());
            QWindow* handle = dialog->windowHandle();
            for (int i = static_cast<int>(rng_.bounded(3)); i > 0; --i) {
                QTest::sendKeyEvent(QTest::Click, handle, Qt::Key_Escape, QString(), {});
                Write(QJsonObject{{"do", "key"}, {"target", "Form2"}, {"key", "Escape"}}, QJsonValue());
            }
            if (rng_.bounded(3) == 0) {
                closedWith = QStringLiteral("closebox");
                handle->close();
            } else {
                closedWith = QStringLiteral("Button1");
                QWidget* exit = dialog->findChild<QWidget*>(QStringLiteral("Button1"));
                QTest::mouseClick(handle, Qt::LeftButton, {}, exit->mapTo(dialog, exit->rect().center()));
            }
        };
        QTimer::singleShot(1, &guard, poll);
        Click(p);
        QCoreApplication::processEvents();
        if (!seen) Fail(QStringLiteral("line %1: Button2 opened no Info dialog").arg(n_));
        if (OpenInfo()) Fail(QStringLiteral("line %1: the Info dialog stays open after %2").arg(n_).arg(closedWith));
        pointer_.reset();  // it went to the dialog
        Write(QJsonObject{{"do", "close"}, {"target", closedWith}}, QJsonValue());
        return true;
    }

    // ---------------------------------------------------------------- steps

    template <size_t N>
    bool AnyVisible(const char* const (&names)[N]) const {
        return std::any_of(std::begin(names), std::end(names), [this](const char* n) { return Usable(Find(n)); });
    }

    void Step() {
        if (!held_.empty()) {
            // Presses, moves and releases until every button is up again.
            uitest::RunWeighted(rng_, {
                                          {10, [this] { return Release(); }},
                                          {4, [this] { return Move(); }},
                                          {2, [this] { return PressChord(); }},
                                      });
            return;
        }
        const bool help = w_.form().Edit1->Cursor() == crHelp;
        const std::vector<uitest::WeightedAction> actions = {
            {30, [this] { return TypeCharacter(); }},
            {12, [this] { return EditingKey(); }},
            {8, [this] { return ClickControl(); }},
            {6, [this] { return Pick(w_.form().ComboBox3, static_cast<int>(rng_.bounded(19))); }},
            {8, [this] { return UpDownArrow(); }},
            {3, [this] { return Pick(w_.form().ComboBox2, static_cast<int>(rng_.bounded(2))); }},
            {4, [this] { return HelpModeOn(); }},
            // A user in help mode mostly explores the notes.
            {help ? 50 : 8, [this] { return HelpPress(); }},
            // Notes stay on screen only after some releases: while they do,
            // they draw the pointer.
            {AnyVisible(kDraggingNotes) ? 12 : 0, [this] { return DragNote(); }},
            {Usable(Find("Memo1")) ? 30 : 0, [this] { return MoveOverMemo1(); }},
            {3, [this] { return InfoDialog(); }},
        };
        uitest::RunWeighted(rng_, actions);
    }

    uitest::Window& w_;
    QRandomGenerator rng_;
    QFile& out_;
    QWindow* window_;
    int n_ = 0;
    std::vector<Qt::MouseButton> held_;  // in the order pressed
    QPointer<QWidget> grab_;             // the widget the first held press landed on
    QPoint grabPoint_;
    std::optional<QPoint> pointer_;      // in the client area; none when over another window
};

}  // namespace

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    uitest::SetUpApplication();
    platformHandler = qInstallMessageHandler(QuietPlatform);
    const QStringList args = QCoreApplication::arguments();
    bool seedOk = false, countOk = false;
    const quint32 seed = args.value(1).toUInt(&seedOk);
    const int count = args.value(2).toInt(&countOk);
    if (args.size() != 4 || !seedOk || !countOk || count < 0) {
        std::fprintf(stderr, "usage: velorata_window_trace SEED COUNT TRACE.jsonl\n");
        return 2;
    }
    QFile out(args.value(3));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args.value(3)));
        return 1;
    }
    const uitest::ModalsLeftToTest boxesClosedHere;
    uitest::Window w;
    Trace(w, seed, out).Run(count);
    return out.flush() ? 0 : 1;
}
