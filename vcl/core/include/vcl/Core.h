// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What every control kit of the form platform shares, with no toolkit in it:
// the kinds and event types the forms are written with, the one guard around
// every handler, and the decisions the platform's controls take on input
// (where a release goes, when a release clicks, how far an arrow steps).
// The desktop kit (vcl/, over Qt Widgets) and the headless kit (vcl/headless/,
// the page's) both take these decisions from here, so a rule changed here
// changes both faces.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

class TComponent {
public:
    virtual ~TComponent() = default;
};
using TObject = TComponent;

// Cursor kinds, by the platform's numbers: readable back as the number.
enum TCursor : int { crDefault = 0, crArrow = -2, crHelp = -20 };

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Shift state bits, as a plain set.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32;

enum class TAlign { alNone, alBottom, alClient };
enum class TDragMode { dmManual, dmAutomatic };
enum TBorderStyle { bsSingle, bsToolWindow };

// Colours of the form platform, as 0xRRGGBB.
using TColor = std::uint32_t;
inline constexpr TColor clNavy = 0x000080, clRed = 0xFF0000, clBlue = 0x0000FF, clBlack = 0x000000;

using TStrings = std::vector<std::string>;

// The kinds of control, one per class of the platform; every control says
// its own, so no code needs to try one cast after another.
enum class TControlKind { Label, Edit, ComboBox, RadioButton, CheckBox, GroupBox, Memo, Button, Image, Bevel, UpDown, StatusBar };
// A kind's short name ("label", "edit", "combo", "radio", "check", "group",
// "memo", "button", "image", "bevel", "updown", "status"), as the page's
// markup and the window's state files name it.
const char* KindName(TControlKind kind);

struct TStatusPanel {
    int width;
    std::string text;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton, TShiftState, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState, int x, int y)>;
using TDragOverEvent = std::function<void(TObject* sender, TObject* source, int x, int y, bool& accept)>;
using TDragDropEvent = std::function<void(TObject* sender, TObject* source, int x, int y)>;

// Runs one handler; an error escaping it (engine::Exception or any other
// std::exception) goes to the error display and the program carries on.
// Nothing leaves it, yet it is not declared noexcept: WebKit's WebAssembly
// interpreter can let an exception that frames above the engine passed on
// escape this catch, and past a noexcept function it would end the module;
// past this one it reaches the page's own last catch (web/wasm/bindings.cpp).
void Guarded(const std::function<void()>& body);
// Where Guarded sends an error's message: the application's error display.
// Until one is set, errors are dropped.
void SetErrorDisplay(std::function<void(const std::string& message)> display);

// ------------------------------------------------------------ input rules

// Only the left button keeps the mouse on the control it pressed: the
// release of any other button goes to the control under the pointer then.
inline bool KeepsMouse(TMouseButton button) { return button == TMouseButton::mbLeft; }

// A left press on a control whose drag mode is automatic starts a drag at
// once instead of reaching the control's press handler.
inline bool StartsDrag(TMouseButton button, TDragMode mode) {
    return button == TMouseButton::mbLeft && mode == TDragMode::dmAutomatic;
}

// A graphic control (one with no window of its own) is clicked by a left
// release inside it that ends its own press; windowed controls click by
// their own kind's rule (a button's, a box's).
inline bool ReleaseClicks(TMouseButton button, bool windowed, bool sameControl, bool inside) {
    return button == TMouseButton::mbLeft && !windowed && sameControl && inside;
}

// Mouse moves while only a button other than the left is held go to the
// control under the pointer, as that button's release would.
inline bool MoveGoesUnderPointer(bool leftHeld, bool otherHeld) { return otherHeld && !leftHeld; }

// An up-down's step: from the whole number its edit shows, or from its own
// position when the edit shows anything else; never past the range and never
// wrapping. Nothing when the step would not move (at a limit).
std::optional<int> SteppedPosition(std::string_view shown, int position, int min, int max, int delta);

// A position set from code, kept inside the range.
int ClampedPosition(int position, int min, int max);

}  // namespace vcl
