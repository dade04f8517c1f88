// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop side of the window-against-page cross-check: drives the real
// main window (started with no marker files, so Italian) through a seeded
// random sequence of user actions, delivered as window-system events, and
// writes what the window shows after each one. The page replays the same
// actions with real browser input and must show the same after each.
//   velorata_window_trace SEED COUNT TRACE.jsonl
// (QT_QPA_PLATFORM=offscreen, LC_ALL=C: the decimal point.)
//
// Trace format: one JSON object per line, UTF-8.
//   {"n":0,"action":{"do":"start"},"registers":{...},"controls":{...},
//    "focus":"Edit1","caret":2,"error":null}
// n counts the actions; line 0 is the window as started. "action" is one of
//   {"do":"click","target":NAME}            a left click on the control:
//                                            RadioButton1..4, CheckBox1, and
//                                            Edit1/Edit3 (near their right end,
//                                            so the caret lands after the text)
//   {"do":"type","target":NAME,"text":C}    one character typed into the
//                                            focused Edit1/Edit3 (target names
//                                            it; a click line came before)
//   {"do":"key","target":NAME,"key":K}      K one of "Backspace", "Delete",
//                                            "Home", "End", "Left", "Right",
//                                            "Ctrl+A", in the focused field
//   {"do":"pick","target":NAME,"index":I}   ComboBox3 (audio row) or ComboBox2
//                                            (0 Italian, 1 English): the list
//                                            opened with a click and row I
//                                            chosen with the arrow keys and
//                                            Return
//   {"do":"arrow","target":NAME,"dir":D}    a click on UpDown1/UpDown2's "up" or
//                                            "down" arrow
//   {"do":"ok"}                             the error box's OK clicked
// and the rest is the state after it:
//   "registers": the seven registers Edit1, Edit2, Edit3, Label5, Label9,
//                Label11, Label13 by name, their texts whether shown or not;
//   "controls":  every control of the window that shows a text, by its
//                object name: {"visible":bool,"text":T} (labels, fields,
//                buttons, boxes' captions, a list's shown row);
//   "focus":     the object name of the control with the keyboard focus, or
//                null; "caret": the caret's position in a focused field (in
//                UTF-16 units, as the browser counts), else null;
//   "error":     the error box's text, full stop included, while the box is
//                open, else null. An action that raises an error is followed
//                by an "ok" line, the box closed.
// No help mode, no Info dialog and no Esci: the sequences keep to what both
// the window and the page do alike.

#include "UiFixture.h"
#include "WeightedDraw.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>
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

class Trace {
public:
    Trace(uitest::Window& w, quint32 seed, QFile& out)
        : w_(w), rng_(seed), out_(out), window_(w.form().Widget()->windowHandle()) {}

    void Run(int count) {
        Write(QJsonObject{{"do", "start"}}, QJsonValue());
        for (int i = 0; i < count; ++i) Step();
    }

private:
    // ---------------------------------------------------------------- state

    QJsonObject State() const {
        QJsonObject registers;
        const std::pair<const char*, engine::TextRegister*> regs[] = {
            {"Edit1", w_.form().Edit1},   {"Edit2", w_.form().Edit2},   {"Edit3", w_.form().Edit3},
            {"Label5", w_.form().Label5}, {"Label9", w_.form().Label9}, {"Label11", w_.form().Label11},
            {"Label13", w_.form().Label13}};
        for (const auto& [name, reg] : regs) registers[QLatin1String(name)] = QString::fromStdString(reg->text());

        QJsonObject controls;
        QWidget* form = w_.form().Widget();
        for (QWidget* widget : form->findChildren<QWidget*>()) {
            if (!widget->property("vclControl").isValid()) continue;
            QJsonValue text;
            if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
            else if (auto* edit = qobject_cast<QLineEdit*>(widget)) text = edit->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
            else if (auto* combo = qobject_cast<QComboBox*>(widget)) text = combo->currentText();
            else if (auto* group = qobject_cast<QGroupBox*>(widget)) text = group->title();
            else continue;
            controls[widget->objectName()] = QJsonObject{{"visible", widget->isVisibleTo(form)}, {"text", text}};
        }

        QJsonObject state{{"registers", registers}, {"controls", controls}};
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

    QPoint At(QWidget* widget, QPoint local) const { return widget->mapTo(w_.form().Widget(), local); }
    static bool Usable(QWidget* widget) { return widget && widget->isVisible() && widget->isEnabled(); }
    void Click(QPoint p) { QTest::mouseClick(window_, Qt::LeftButton, {}, p); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}, const QString& text = {}) {
        QTest::sendKeyEvent(QTest::Click, window_, key, text, mods);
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
        if (boxSeen) Write(QJsonObject{{"do", "ok"}}, QJsonValue());
        else Write(action, QJsonValue());
    }

    QLineEdit* AnEdit() {
        auto* edit = qobject_cast<QLineEdit*>((rng_.bounded(3) == 0 ? w_.form().Edit3 : w_.form().Edit1)->Widget());
        return Usable(edit) ? edit : nullptr;
    }

    // Gives the field the focus with a click of its own line, when it lacks it.
    void Focus(QLineEdit* edit) {
        if (w_.form().Widget()->focusWidget() == edit) return;
        Act(QJsonObject{{"do", "click"}, {"target", edit->objectName()}},
            [&] { Click(At(edit, QPoint(edit->width() - 3, edit->height() / 2))); });
    }

    bool TypeCharacter() {
        QLineEdit* edit = AnEdit();
        if (!edit) return false;
        Focus(edit);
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
        if (!edit) return false;
        Focus(edit);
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

    bool ClickControl() {
        TControl* controls[] = {w_.form().RadioButton1, w_.form().RadioButton2, w_.form().RadioButton3,
                                w_.form().RadioButton4, w_.form().CheckBox1};
        QWidget* widget = controls[rng_.bounded(static_cast<quint32>(std::size(controls)))]->Widget();
        if (!Usable(widget)) return false;
        // On the indicator: a note never lies there outside help mode.
        Act(QJsonObject{{"do", "click"}, {"target", widget->objectName()}},
            [&] { Click(At(widget, QPoint(6, widget->height() / 2))); });
        return true;
    }

    bool Pick(TComboBox* control, int row) {
        auto* combo = qobject_cast<QComboBox*>(control->Widget());
        if (!Usable(combo)) return false;
        Act(QJsonObject{{"do", "pick"}, {"target", combo->objectName()}, {"index", row}}, [&] {
            Click(At(combo, combo->rect().center()));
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
        if (!Usable(arrow)) return false;
        Act(QJsonObject{{"do", "arrow"}, {"target", upDown->Widget()->objectName()}, {"dir", up ? "up" : "down"}},
            [&] { Click(At(arrow, arrow->rect().center())); });
        return true;
    }

    void Step() {
        const std::vector<uitest::WeightedAction> actions = {
            {30, [this] { return TypeCharacter(); }},
            {12, [this] { return EditingKey(); }},
            {8, [this] { return ClickControl(); }},
            {6, [this] { return Pick(w_.form().ComboBox3, static_cast<int>(rng_.bounded(19))); }},
            {8, [this] { return UpDownArrow(); }},
            {2, [this] { return Pick(w_.form().ComboBox2, static_cast<int>(rng_.bounded(2))); }},
        };
        uitest::RunWeighted(rng_, actions);
    }

    uitest::Window& w_;
    QRandomGenerator rng_;
    QFile& out_;
    QWindow* window_;
    int n_ = 0;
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
