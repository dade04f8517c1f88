// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The page's side of the headless kit: the user's input, by control name
// over the main form, and the forms' state as JSON for the page to draw.
//
// The page forwards a mouse click as Press and Release (the release inside
// the pressed control clicks a button, box or radio button, as the
// desktop's does), and a keyboard or other non-mouse activation as Click;
// never both for one click. A name the main form does not hold, or a control
// not shown, takes nothing.
#pragma once

#include <vcl/Forms.h>

#include <string>
#include <string_view>

namespace vcl::input {

// A button pressed on the control under the pointer. A disabled control
// passes it to its first enabled parent, as the desktop's does.
void Press(const std::string& name, TMouseButton button, TShiftState shift);
// The button released; underPointer names the control under the pointer,
// "" for none (outside the form).
void Release(TMouseButton button, const std::string& underPointer);
// The pointer moved over underPointer ("" for none) with these buttons held
// (ssLeft, ssRight, ssMiddle).
void Move(const std::string& underPointer, TShiftState held);
// The text the user left in an edit.
void Type(const std::string& name, const std::string& text);
// The user picked an item of a combo box.
void Pick(const std::string& name, int index);
// A non-mouse click of a button, check box or radio button.
void Click(const std::string& name);
// A key in an edit: "ArrowUp" and "ArrowDown" step its up-down.
void Key(const std::string& name, std::string_view key);
// An up-down's arrow: +1 up, -1 down.
void Arrow(const std::string& upDownName, int delta);

// Ends any press and drag, as when the page starts afresh.
void Reset();

// A control's state as a JSON object (strings by engine::appendJsonString).
std::string ControlJson(const TControl& control);
// A form's state: {"name":…,"caption":…,"clientWidth":N,"clientHeight":N,
// "closed":B,"tabOrder":[names]}.
std::string FormJson(const TForm& form);
// {NAME:{…},…}: every control of the form when all is true, else only those
// whose state differs from the last time this form's controls were written.
std::string ControlsJson(const TForm& form, bool all);

}  // namespace vcl::input
