// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window for the web page: the forms' own code over the headless control
// kit (vcl/headless), behind a C interface. The page draws the state it is
// given and hands over the user's input; every handler runs here, as on the
// desktop.
//
// Loading. build.sh writes velorata-engine.mjs (emscripten's loader, built
// with -sMODULARIZE -sEXPORT_ES6) and velorata-engine.wasm side by side. The
// page's own module imports the loader and lets it fetch the .wasm next to
// it:
//     import createEngine from './velorata-engine.mjs';
//     const engine = await createEngine();
//     const start = (separator, remembered) => JSON.parse(engine.ccall('vel_start', 'string',
//         ['number', 'string'], [separator.charCodeAt(0), remembered]));
//     const input = (kind, control, value, text) => JSON.parse(engine.ccall('vel_input', 'string',
//         ['string', 'string', 'number', 'string'], [kind, control, value, text]));
// Under node, hand the bytes over instead of letting it fetch a path (the
// loader is built for the web only, which node runs too when given them):
//     await createEngine({ wasmBinary: fs.readFileSync('velorata-engine.wasm') })
// Exported runtime helpers: ccall, cwrap, UTF8ToString. C++ exceptions are
// WebAssembly's own (-fwasm-exceptions): the browser needs WebAssembly
// exception handling (Chromium 95, Firefox 100, Safari 15.2 and later). The
// Content-Security-Policy needs 'wasm-unsafe-eval' and nothing else.
//
//   void vel_set_frame_height(int height)
//       The height of the frame the page draws around the main form (title
//       bar and borders, as the desktop measured it), before vel_start: the
//       form's outer height less it is its client height, as on the desktop.
//   const char* vel_start(int separatorChar, const char* remembered)
//       Starts the program afresh: the decimal separator ('.' or ','; the C
//       library here reports '.' for every locale, so the page decides from
//       the browser's language; anything else keeps the C library's), the
//       language record ("it", "en", or "" for none), then the application
//       and its forms as the desktop program makes them: the main form, whose
//       create handler runs, and the hidden Info dialog. Answers with the
//       whole state.
//   const char* vel_input(const char* kind, const char* control, int value,
//                         const char* text)
//       One input, by control name over the main form (see vcl/Input.h for
//       where each goes); answers with what changed:
//         "press"    value: the browser's button, 0 left, 1 middle, 2 right
//         "release"  value: the button as for "press"; control: the control
//                    under the pointer, "" for none
//         "move"     value: the browser's buttons held, 1 left, 2 right,
//                    4 middle; control: under the pointer, "" for none
//         "type"     text: what the user left in the edit
//         "pick"     value: the combo box's row picked
//         "click"    a button, check box or radio button clicked by other
//                    means than the mouse (a mouse click is press + release)
//         "key"      text: "ArrowUp" or "ArrowDown" in an edit
//         "arrow"    value: +1 or -1 on an up-down's arrow
//       After the main form is closed, input changes nothing.
//
// The answer, valid until the next call:
//   {"form":{"name":"Form1","caption":…,"clientWidth":N,"clientHeight":N,
//            "closed":B,"tabOrder":[NAME,…]},
//    "controls":{NAME:{…},…},
//    "dialog":null|{"name":"Form2",…as "form"…,"controls":{every control}},
//    "error":null|"the error box's text.",
//    "remember":null|"it"|"en"|""}
// "controls" holds every control of the main form whose state changed since
// the last answer (all of them for vel_start); "dialog" a form shown modally
// during this input, which the page shows and closes itself; "error" the
// first error box this input raised; "remember" the language record when it
// changed, for the page to store. A control's state:
//   {"kind":"label"|"image"|"bevel"|"edit"|"combo"|"radio"|"check"|"group"|
//            "memo"|"button"|"updown"|"status" (vcl::KindName, as the
//            page's markup names them),
//    "parent":NAME|null, "visible":B (its own flag), "enabled":B (its own),
//    "cursor":N (0 default, -2 arrow, -20 help), "left","top","width",
//    "height":N, "align":"none"|"bottom"|"client",
//    "dragMode":"manual"|"automatic", "fontColor":"#rrggbb"|null, "bold":B,
//    "underline":B, and by kind:
//    TLabel, TGroupBox: "caption"; TEdit: "text", "maxLength";
//    TComboBox: "items", "itemIndex", "dropDownCount";
//    TRadioButton, TCheckBox: "caption", "checked";
//    TMemo: "lines", "readOnly", "tabStop", "wordWrap", "verticalScrollBar";
//    TButton: "caption", "modalResult"; TUpDown: "min", "max", "position",
//    "associate"; TStatusBar: "panels":[{"width":N,"text":…},…]}
// Texts are UTF-8; JSON strings are engine::appendJsonString's.

#include "PageMarkers.h"
#include "Unit1.h"
#include "Unit2.h"

#include <vcl/Forms.h>
#include <vcl/Input.h>

#include <velorata/engine.h>
#include <velorata/json.h>
#include <velorata/version.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

using vcl::TMouseButton;

std::unique_ptr<vcl::TApplication> application;
std::string remembered;  // the record as the last answer left it

void AppendOptional(std::string& out, const char* key, const std::optional<std::string>& text, bool raw) {
    out += key;
    if (!text) out += "null";
    else if (raw) out += *text;
    else engine::appendJsonString(out, *text);
}

const char* Answer(bool all) {
    static std::string out;
    out = "{\"form\":";
    const vcl::TForm* main = application ? application->MainForm() : nullptr;
    if (main) {
        out += vcl::input::FormJson(*main);
        out += ",\"controls\":" + vcl::input::ControlsJson(*main, all);
    } else {
        out += "null,\"controls\":{}";
    }
    AppendOptional(out, ",\"dialog\":", application ? application->TakeDialog() : std::nullopt, true);
    AppendOptional(out, ",\"error\":", application ? application->TakeError() : std::nullopt, false);
    std::optional<std::string> record;
    if (std::string now = velorata::markers::page::Remembered(); now != remembered) record = remembered = now;
    AppendOptional(out, ",\"remember\":", record, false);
    out += '}';
    return out.c_str();
}

// The browser's button number: 0 left, 1 middle, 2 right.
TMouseButton BrowserButton(int button) {
    return button == 2 ? TMouseButton::mbRight : button == 1 ? TMouseButton::mbMiddle : TMouseButton::mbLeft;
}

// The browser's mask of buttons held: 1 left, 2 right, 4 middle.
vcl::TShiftState BrowserButtons(int mask) {
    vcl::TShiftState held = 0;
    if (mask & 1) held |= vcl::ssLeft;
    if (mask & 2) held |= vcl::ssRight;
    if (mask & 4) held |= vcl::ssMiddle;
    return held;
}

}  // namespace

extern "C" {

void vel_set_frame_height(int height) { vcl::TForm::SetFrameHeight(height); }

const char* vel_start(int separatorChar, const char* rememberedRecord) {
    velorata::Form1 = nullptr;
    velorata::Form2 = nullptr;
    application.reset();
    vcl::input::Reset();
    if (separatorChar == '.' || separatorChar == ',') engine::setDecimalSeparatorOverride(static_cast<char>(separatorChar));
    else engine::setDecimalSeparatorOverride(std::nullopt);
    velorata::markers::page::Seed(rememberedRecord ? rememberedRecord : "");
    remembered = velorata::markers::page::Remembered();
    application = std::make_unique<vcl::TApplication>();
    // As the desktop program's entry does.
    try {
        application->Initialize();
        application->SetTitle(velorata::kWindowTitle);
        application->CreateForm(velorata::Form1);
        application->CreateForm(velorata::Form2);
        application->MainForm()->Show();
    } catch (const std::exception& e) {
        application->ShowException(e.what());
    }
    return Answer(true);
}

const char* vel_input(const char* kind, const char* control, int value, const char* text) {
    namespace input = vcl::input;
    const std::string_view k = kind ? kind : "";
    const std::string name = control ? control : "";
    const std::string t = text ? text : "";
    if (application && !application->Terminated()) {
        // Every handler runs inside its guard, which shows an error that
        // escapes it. WebKit's WebAssembly interpreter (WebKitGTK 2.50) lets
        // an exception that the engine's frames passed on through their
        // cleanups escape every catch but the one in the function JavaScript
        // called: here, where it is shown as the guard would have.
        try {
            if (k == "press") input::Press(name, BrowserButton(value), 0);
            else if (k == "release") input::Release(BrowserButton(value), name);
            else if (k == "move") input::Move(name, BrowserButtons(value));
            else if (k == "type") input::Type(name, t);
            else if (k == "pick") input::Pick(name, value);
            else if (k == "click") input::Click(name);
            else if (k == "key") input::Key(name, t);
            else if (k == "arrow") input::Arrow(name, value);
        } catch (const std::exception& e) {
            application->ShowException(e.what());
        }
    }
    return Answer(false);
}

}  // extern "C"
