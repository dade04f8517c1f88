// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The user's input over the main form, routed as the desktop kit routes it
// (vcl/src/Controls.cpp), with every decision taken from vcl/core; and the
// forms' state as JSON.
#include <vcl/Input.h>

#include <velorata/json.h>

#include "Guard.h"
#include "Mouse.h"

#include <cstdio>
#include <utility>

namespace vcl {

namespace {

// The mouse, as the desktop's window system keeps it: the buttons held, the
// control that took the press that began holding them (it keeps the mouse
// until they are all released), and an automatic drag in progress.
struct MouseState {
    TShiftState held = 0;
    TControl* pressed = nullptr;
    TControl* dragSource = nullptr;
    TControl* dragTarget = nullptr;
    bool accepted = false;
};

MouseState& Mouse() {
    static MouseState mouse;
    return mouse;
}

TShiftState ButtonBit(TMouseButton button) {
    switch (button) {
    case TMouseButton::mbRight: return ssRight;
    case TMouseButton::mbMiddle: return ssMiddle;
    default: return ssLeft;
    }
}

// A control of the main form that is on screen, by name.
TControl* Shown(const std::string& name) {
    if (!Application || !Application->MainForm() || name.empty()) return nullptr;
    TControl* c = Application->MainForm()->FindControl(name);
    return c && c->Showing() ? c : nullptr;
}

// Where a press, or a release without capture, lands: the control under the
// pointer, or its first enabled parent (a disabled control passes the mouse
// on to its parent, as the desktop's does).
TControl* EnabledAt(const std::string& underPointer) {
    for (TControl* c = Shown(underPointer); c; c = c->Parent())
        if (c->TakesInput()) return c;
    return nullptr;
}

bool Within(const TControl* control, const TControl* outer) {
    for (const TControl* c = control; c; c = c->Parent())
        if (c == outer) return true;
    return false;
}

// The drag offers itself to the control under the pointer; the last one
// that accepted gets the drop.
void DragOver(const std::string& underPointer) {
    MouseState& m = Mouse();
    m.dragTarget = EnabledAt(underPointer);
    m.accepted = false;
    TControl* target = m.dragTarget;
    if (!target || !target->OnDragOver) return;
    TControl* source = m.dragSource;
    detail::Guard([&] {
        bool accept = true;
        target->OnDragOver(target, source, 0, 0, accept);
        // The handler may have ended the drag (its source gone).
        if (Mouse().dragTarget == target) Mouse().accepted = accept;
    });
}

void EndDrag() {
    MouseState& m = Mouse();
    m.dragSource = m.dragTarget = nullptr;
    m.accepted = false;
}

}  // namespace

namespace detail {

void GuardedThunk(void (*body)(void*), void* context) {
    Guarded([body, context] { body(context); });
}

void Forget(const TControl* control) {
    MouseState& m = Mouse();
    if (m.pressed == control) m.pressed = nullptr;
    // A drag from a control that goes is over.
    if (m.dragSource == control) EndDrag();
    if (m.dragTarget == control) {
        m.dragTarget = nullptr;
        m.accepted = false;
    }
}

}  // namespace detail

namespace input {

void Reset() {
    Mouse() = MouseState{};
}

void Press(const std::string& name, TMouseButton button, TShiftState shift) {
    MouseState& m = Mouse();
    if (m.dragSource) {
        // A left press, or any press with the left button up, comes after a
        // release the drag never saw: the drag is over and the press goes
        // where it was aimed. Other presses during the drag are its own.
        if (button != TMouseButton::mbLeft && (m.held & ssLeft)) return;
        EndDrag();
    }
    const bool first = m.held == 0;
    m.held |= ButtonBit(button);
    TControl* target = EnabledAt(name);
    // The control that took the first press keeps the mouse; a press while
    // other buttons are held goes to it as well.
    if (first) m.pressed = target;
    else target = m.pressed;
    if (!target) return;
    if (StartsDrag(button, target->DragMode)) {
        // The drag starts at once; its first position is the control itself.
        m.dragSource = target;
        DragOver(target->Name());
        return;
    }
    if (target->OnMouseDown) {
        const TShiftState state = shift | m.held;
        detail::Guard([&] { target->OnMouseDown(target, button, state, 0, 0); });
    }
}

void Release(TMouseButton button, const std::string& underPointer) {
    MouseState& m = Mouse();
    const TShiftState bit = ButtonBit(button);
    if (!(m.held & bit)) return;  // its press went elsewhere
    m.held &= ~bit;
    TControl* pressed = m.pressed;
    if (m.held == 0) m.pressed = nullptr;
    if (m.dragSource) {
        if (button != TMouseButton::mbLeft) return;
        DragOver(underPointer);
        if (TControl* target = Mouse().dragTarget; target && Mouse().accepted && target->OnDragDrop) {
            TControl* source = Mouse().dragSource;
            detail::Guard([&] { target->OnDragDrop(target, source, 0, 0); });
        }
        EndDrag();
        return;
    }
    if (!pressed) return;
    TControl* target = KeepsMouse(button) ? pressed : EnabledAt(underPointer);
    if (!target) return;
    const bool inside = Within(EnabledAt(underPointer), pressed);
    // A windowed control's own click comes first (a button's, a box's), as
    // the desktop's widget takes the release before the control's handlers.
    if (button == TMouseButton::mbLeft && target == pressed && pressed->IsWindowed() && inside) pressed->Click();
    if (ReleaseClicks(button, pressed->IsWindowed(), target == pressed, inside) && pressed->OnClick) {
        detail::Guard([&] { pressed->OnClick(pressed); });
    }
    if (target->OnMouseUp) {
        const TShiftState state = m.held;
        detail::Guard([&] { target->OnMouseUp(target, button, state, 0, 0); });
    }
}

void Move(const std::string& underPointer, TShiftState held) {
    MouseState& m = Mouse();
    const bool leftHeld = held & ssLeft;
    if (m.dragSource) {
        if (leftHeld) {
            DragOver(underPointer);
            return;
        }
        // The left button's release went elsewhere: the drag is over, and
        // the move goes on as any other.
        EndDrag();
    }
    TControl* target = nullptr;
    if (held == 0) target = EnabledAt(underPointer);
    else if (MoveGoesUnderPointer(leftHeld, (held & ~ssLeft) != 0)) target = EnabledAt(underPointer);
    else target = m.pressed;
    if (!target || !target->OnMouseMove) return;
    detail::Guard([&] { target->OnMouseMove(target, held, 0, 0); });
}

void Type(const std::string& name, const std::string& text) {
    TControl* c = Shown(name);
    if (!c || c->Kind() != TControlKind::Edit || !c->TakesInput()) return;
    static_cast<TEdit*>(c)->Type(text);
}

void Pick(const std::string& name, int index) {
    TControl* c = Shown(name);
    if (!c || c->Kind() != TControlKind::ComboBox || !c->TakesInput()) return;
    static_cast<TComboBox*>(c)->Pick(index);
}

void Click(const std::string& name) {
    TControl* c = Shown(name);
    if (!c || !c->TakesInput()) return;
    c->Click();
}

void Key(const std::string& name, std::string_view key) {
    TControl* c = Shown(name);
    if (!c || c->Kind() != TControlKind::Edit || !c->TakesInput()) return;
    if (key == "ArrowUp") static_cast<TEdit*>(c)->ArrowKey(+1);
    else if (key == "ArrowDown") static_cast<TEdit*>(c)->ArrowKey(-1);
}

void Arrow(const std::string& upDownName, int delta) {
    TControl* c = Shown(upDownName);
    if (!c || c->Kind() != TControlKind::UpDown || !c->TakesInput() || (delta != 1 && delta != -1)) return;
    static_cast<TUpDown*>(c)->Step(delta);
}

// ------------------------------------------------------------------ JSON

namespace {

// One JSON object, member by member.
class Object {
public:
    Object() { out_ = "{"; }
    Object& Key(const char* key) {
        if (out_.size() > 1) out_ += ',';
        engine::appendJsonString(out_, key);
        out_ += ':';
        return *this;
    }
    Object& String(const char* key, std::string_view value) {
        Key(key);
        engine::appendJsonString(out_, value);
        return *this;
    }
    Object& Number(const char* key, long long value) {
        Key(key);
        out_ += std::to_string(value);
        return *this;
    }
    Object& Bool(const char* key, bool value) {
        Key(key);
        out_ += value ? "true" : "false";
        return *this;
    }
    Object& Raw(const char* key, const std::string& json) {
        Key(key);
        out_ += json;
        return *this;
    }
    Object& Strings(const char* key, const TStrings& values) {
        Key(key);
        out_ += '[';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0) out_ += ',';
            engine::appendJsonString(out_, values[i]);
        }
        out_ += ']';
        return *this;
    }
    std::string Done() { return out_ + '}'; }

private:
    std::string out_;
};

const char* AlignName(TAlign align) {
    switch (align) {
    case TAlign::alBottom: return "bottom";
    case TAlign::alClient: return "client";
    default: return "none";
    }
}

std::string Colour(TColor color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(color & 0xFFFFFFu));
    return text;
}

}  // namespace

std::string ControlJson(const TControl& c) {
    Object o;
    o.String("kind", vcl::KindName(c.Kind()));
    if (c.Parent()) o.String("parent", c.Parent()->Name());
    else o.Raw("parent", "null");
    o.Bool("visible", c.Visible()).Bool("enabled", c.Enabled()).Number("cursor", c.Cursor());
    o.Number("left", c.Left()).Number("top", c.Top()).Number("width", c.Width()).Number("height", c.Height());
    o.String("align", AlignName(c.Align));
    o.String("dragMode", c.DragMode == TDragMode::dmAutomatic ? "automatic" : "manual");
    if (c.HasFontColor()) o.String("fontColor", Colour(c.FontColor()));
    else o.Raw("fontColor", "null");
    o.Bool("bold", c.Bold()).Bool("underline", c.Underline());
    switch (c.Kind()) {
    case TControlKind::Label: o.String("caption", c.ShownText()); break;
    case TControlKind::Edit: {
        const auto& e = static_cast<const TEdit&>(c);
        o.String("text", e.Text()).Number("maxLength", e.MaxLength());
        break;
    }
    case TControlKind::ComboBox: {
        const auto& b = static_cast<const TComboBox&>(c);
        o.Strings("items", b.Items()).Number("itemIndex", b.ItemIndex()).Number("dropDownCount", b.DropDownCount());
        break;
    }
    case TControlKind::RadioButton: {
        const auto& r = static_cast<const TRadioButton&>(c);
        o.String("caption", r.Caption()).Bool("checked", r.Checked());
        break;
    }
    case TControlKind::CheckBox: {
        const auto& b = static_cast<const TCheckBox&>(c);
        o.String("caption", b.Caption()).Bool("checked", b.Checked());
        break;
    }
    case TControlKind::GroupBox: o.String("caption", c.ShownText()); break;
    case TControlKind::Memo: {
        const auto& m = static_cast<const TMemo&>(c);
        o.Strings("lines", m.Lines()).Bool("readOnly", m.ReadOnly()).Bool("tabStop", m.TabStop());
        o.Bool("wordWrap", m.WordWrap()).Bool("verticalScrollBar", m.VerticalScrollBar());
        break;
    }
    case TControlKind::Button: {
        const auto& b = static_cast<const TButton&>(c);
        o.String("caption", b.Caption()).Number("modalResult", b.ModalResult);
        break;
    }
    case TControlKind::UpDown: {
        const auto& u = static_cast<const TUpDown&>(c);
        o.Number("min", u.Min()).Number("max", u.Max()).Number("position", u.Position());
        if (u.Associate()) o.String("associate", u.Associate()->Name());
        else o.Raw("associate", "null");
        break;
    }
    case TControlKind::StatusBar: {
        std::string panels = "[";
        for (const TStatusPanel& p : static_cast<const TStatusBar&>(c).Panels()) {
            if (panels.size() > 1) panels += ',';
            panels += Object().Number("width", p.width).String("text", p.text).Done();
        }
        o.Raw("panels", panels + ']');
        break;
    }
    case TControlKind::Image:
    case TControlKind::Bevel: break;
    }
    return o.Done();
}

std::string FormJson(const TForm& form) {
    std::string order = "[";
    for (const TControl* c : form.TabOrder()) {
        if (order.size() > 1) order += ',';
        engine::appendJsonString(order, c->Name());
    }
    order += ']';
    return Object()
        .String("name", form.Name())
        .String("caption", form.Caption())
        .Number("clientWidth", form.ClientWidth())
        .Number("clientHeight", form.ClientHeight())
        .Bool("closed", form.Closed())
        .Raw("tabOrder", order)
        .Done();
}

std::string ControlsJson(const TForm& form, bool all) {
    std::string out = "{";
    for (const auto& c : form.Controls()) {
        std::string json = ControlJson(*c);
        std::string& before = c->written_;
        if (!all && json == before) continue;
        if (out.size() > 1) out += ',';
        engine::appendJsonString(out, c->Name());
        out += ':';
        out += json;
        before = std::move(json);
    }
    return out + '}';
}

}  // namespace input
}  // namespace vcl
