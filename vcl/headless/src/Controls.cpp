// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <vcl/Forms.h>

#include "Guard.h"

#include "Mouse.h"

#include <optional>
#include <vector>
#include <utility>

namespace vcl {

// ------------------------------------------------------------------ TControl

TControl::TControl(TControl* parent, const std::string& name, TControlKind kind, bool windowed)
    : name_(name), kind_(kind), windowed_(windowed), parent_(parent) {}

// The kit's mouse state holds plain pointers to the pressed control and to a drag's source and
// target. Forget drops those that name this control, and ends the drag if this was its source.
TControl::~TControl() { detail::Forget(this); }

void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

// One hidden ancestor hides the control, whatever its own flag says. Whether the form itself is
// shown plays no part.
bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

// Disabling a group box shuts out everything inside it, while each child keeps its own enabled_
// flag.
bool TControl::TakesInput() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->enabled_) return false;
    return true;
}

void TControl::SetFontColor(TColor color) {
    hasFontColor_ = true;
    fontColor_ = color;
}

void TControl::SetFontStyle(bool bold, bool underline) {
    bold_ = bold;
    underline_ = underline;
}

// With no handler set, the guard is never entered.
void TControl::Fire(const TNotifyEvent& handler) {
    if (handler) detail::Guard([&] { handler(this); });
}

// ------------------------------------------------------------------ graphic

TLabel::TLabel(TControl* parent, const std::string& name) : TCaptionedControl(parent, name, TControlKind::Label, false) {}
TImage::TImage(TControl* parent, const std::string& name) : TControl(parent, name, TControlKind::Image, false) {}
TBevel::TBevel(TControl* parent, const std::string& name) : TControl(parent, name, TControlKind::Bevel, false) {}

// ------------------------------------------------------------------ TEdit

TEdit::TEdit(TControl* parent, const std::string& name) : TControl(parent, name, TControlKind::Edit, true) {}

TEdit::~TEdit() {
    // Edit and up-down hold plain pointers to each other, so the link back is cleared here, and
    // only if it still names this edit.
    if (upDown_ && upDown_->associate_ == this) upDown_->associate_ = nullptr;
}

void TEdit::SetText(const std::string& text) {
    // The desktop's field reports every change of its text, from code or
    // from the user, and nothing for a text written again unchanged.
    if (text == text_) return;
    text_ = text;
    Fire(OnChange);
}

// Nothing is compared here: text equal to the current one still fires OnChange, where SetText
// would stay silent.
void TEdit::Type(const std::string& text) {
    text_ = text;
    Fire(OnChange);
}

// The step comes back through SetText on this edit, so OnChange follows only if the text differs.
void TEdit::ArrowKey(int delta) {
    if (upDown_) upDown_->Step(delta);
}

// ------------------------------------------------------------------ TComboBox

TComboBox::TComboBox(TControl* parent, const std::string& name)
    : TControl(parent, name, TControlKind::ComboBox, true) {}

void TComboBox::SetItems(const TStrings& items) {
    items_ = items;
    // An index into the old list means nothing in the new one. Select again after setting items;
    // no OnChange is fired here.
    itemIndex_ = -1;
}

void TComboBox::SetItemIndex(int index) {
    // An index past the items selects nothing.
    itemIndex_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
}

void TComboBox::Pick(int index) {
    // Unlike SetItemIndex, a bad index keeps the current selection. Picking the selected item
    // again does fire OnChange.
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    itemIndex_ = index;
    Fire(OnChange);
}

// ------------------------------------------------------------------ buttons

TRadioButton::TRadioButton(TControl* parent, const std::string& name)
    : TCaptionedControl(parent, name, TControlKind::RadioButton, true) {}

// A group is the radio buttons of one form that share a parent, a null parent included. A button
// not yet adopted by a form has no group.
void TRadioButton::SetChecked(bool checked) {
    if (checked == checked_) return;
    std::vector<TRadioButton*> others;
    if (TForm* form = Form()) {
        for (const auto& c : form->Controls())
            if (c.get() != this && c->Kind() == TControlKind::RadioButton && c->Parent() == Parent())
                others.push_back(static_cast<TRadioButton*>(c.get()));
    }
    if (!checked) {
        // The checked button of a group cannot be unchecked, as on the
        // desktop; a button alone in its parent forms no group and can.
        if (others.empty()) checked_ = false;
        return;
    }
    // The others are cleared directly, without their OnClick, and before this button's own handler
    // runs, so the handler finds a single checked button in the group.
    for (TRadioButton* other : others) other->checked_ = false;
    checked_ = true;
    Fire(OnClick);
}

TCheckBox::TCheckBox(TControl* parent, const std::string& name)
    : TCaptionedControl(parent, name, TControlKind::CheckBox, true) {}

void TCheckBox::Click() {
    // Toggled first, so the handler reads the new state.
    checked_ = !checked_;
    Fire(OnClick);
}

TGroupBox::TGroupBox(TControl* parent, const std::string& name)
    : TCaptionedControl(parent, name, TControlKind::GroupBox, true) {}

TButton::TButton(TControl* parent, const std::string& name) : TCaptionedControl(parent, name, TControlKind::Button, true) {}

void TButton::Click() {
    // The owning form ends its modal display with the button's result.
    if (ModalResult != 0 && Form()) Form()->SetModalResult(ModalResult);
    Fire(OnClick);
}

// ------------------------------------------------------------------ TMemo

TMemo::TMemo(TControl* parent, const std::string& name, TMemoEditor making)
    : TControl(parent, name, TControlKind::Memo, true) {
    // Such a memo starts hidden, and Showing() stays false until something makes it visible.
    if (making == TMemoEditor::MadeWhenShown) SetVisible(false);
}

// ------------------------------------------------------------------ TUpDown

TUpDown::TUpDown(TControl* parent, const std::string& name) : TControl(parent, name, TControlKind::UpDown, true) {}

TUpDown::~TUpDown() {
    // If another up-down has since taken the edit, its link must survive this one's end.
    if (associate_ && associate_->upDown_ == this) associate_->upDown_ = nullptr;
}

void TUpDown::SetRange(int min, int max) {
    min_ = min;
    max_ = max;
    // The old position was fitted to the former limits, so it is fitted again. The edit's text is
    // not rewritten.
    position_ = ClampedPosition(position_, min_, max_);
}

void TUpDown::SetPosition(int position) { position_ = ClampedPosition(position, min_, max_); }

void TUpDown::SetAssociate(TEdit* edit) {
    // The former edit lets go first, or its arrow keys would go on stepping this up-down. Null
    // just detaches; passing the same edit again restores the link.
    if (associate_ && associate_->upDown_ == this) associate_->upDown_ = nullptr;
    associate_ = edit;
    if (edit) edit->upDown_ = this;
}

void TUpDown::Step(int delta) {
    if (!associate_) return;
    // The next position is worked out from the edit's text as well as the stored position; with no
    // result, both stay as they are.
    const std::optional<int> next = SteppedPosition(associate_->Text(), position_, min_, max_, delta);
    if (!next) return;
    // Stored before the text changes, so an OnChange handler that reads the position sees the new
    // one.
    position_ = *next;
    detail::Guard([&] { associate_->SetText(std::to_string(position_)); });
}

// ------------------------------------------------------------------ TStatusBar

TStatusBar::TStatusBar(TControl* parent, const std::string& name)
    : TControl(parent, name, TControlKind::StatusBar, true) {}

}  // namespace vcl
