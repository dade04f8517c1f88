// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The engine's C ABI for the web page: the page's only way to compute.
//
// Loading. build.sh writes velorata-engine.mjs (emscripten's loader, built
// with -sMODULARIZE -sEXPORT_ES6) and velorata-engine.wasm side by side. The
// page's own module imports the loader and lets it fetch the .wasm next to
// it:
//     import createEngine from './velorata-engine.mjs';
//     const engine = await createEngine();
//     const call = (name, ...args) => engine.ccall(name, 'string',
//         args.map(a => typeof a === 'string' ? 'string' : 'number'), args);
// Under node, hand the bytes over instead of letting it fetch a path:
//     await createEngine({ wasmBinary: fs.readFileSync('velorata-engine.wasm') })
// Exported runtime helpers: ccall, cwrap, UTF8ToString.
//
// Registers. The module keeps the seven registers of the window, by their
// control names "Edit1", "Edit2", "Edit3", "Label5", "Label9", "Label11",
// "Label13", between calls. Their start texts are those of the form design
// (Edit1 "90", Edit2 "", Edit3 "0", Label5 "0", Label9 "0", Label11 "",
// Label13 "Label13"); vel_reset() brings them back.
//
//   const char* vel_get(const char* reg)          a register's text ("" for an
//                                                  unknown name); valid until
//                                                  the next vel_get
//   void vel_set(const char* reg, const char* t)  what the user typed into a
//                                                  field, before its handler
//   void vel_set_separator(int c)                 '.' or ',' (anything else is
//                                                  ignored); the C library here
//                                                  reports '.' for every
//                                                  locale, so the page decides
//                                                  from the browser's language
//   void vel_reset()                              registers back to the start
//
// Handler bodies, the window's state as int arguments (0 false, 1 true;
// checkedDisc and button 0..3 for RadioButton1..4, -1 none; audioRow is
// ComboBox3's selected index, -1 none):
//   vel_FormCreateStartTexts()
//   vel_FormCreateFirstComputation(int radioButton1Checked)
//   vel_Edit1Change(int diskSpaceOn, int checkedDisc)
//   vel_RadioButtonClick(int button, int ownChecked, int audioRow)
//   vel_ComboBox3Change(int diskSpaceOn, int audioRow)
//   vel_CheckBox1Click(int nowChecked, int audioRow)
//   vel_Edit3Change()
// each returning JSON text, valid until the next handler call:
//   {"writes":[["Label5","666"],["Label13","320"]],"error":null}
// "writes" lists every register write in the order written, a write of the
// same text included; what was written before an error stays written.
// "error" is the error's message without the full stop the error box adds
// ("Invalid variant type conversion", "Floating point division by zero"),
// or null. The window applies the layout of CheckBox1 itself, also when its
// computation fails.
//
// Tables: vel_tables() returns
//   {"discSets":[{"caption":"1 CD (74 min)","capacity":"5324800","megabytes":650},...4],
//    "audioRows":[{"item":"320 kBit/s, Stereo - 40 KB/s","kbits":"320","kbytes":"40"},...19]}
//
// Texts are UTF-8; JSON strings escape '"', '\\' and control bytes.

#include "velorata/engine.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A register that logs each write, so the page can replay them in order.
class LoggedRegister : public engine::TextRegister {
public:
    LoggedRegister(const char* name, std::string initial, std::vector<std::pair<std::string, std::string>>& log)
        : name_(name), value_(std::move(initial)), log_(log) {}
    std::string text() const override { return value_; }
    void setText(const std::string& text) override {
        value_ = text;
        log_.emplace_back(name_, text);
    }
    void assign(const std::string& text) { value_ = text; }
    const char* name() const { return name_; }

private:
    const char* name_;
    std::string value_;
    std::vector<std::pair<std::string, std::string>>& log_;
};

struct Window {
    std::vector<std::pair<std::string, std::string>> log;
    LoggedRegister edit1{"Edit1", "90", log}, edit2{"Edit2", "", log}, edit3{"Edit3", "0", log};
    LoggedRegister label5{"Label5", "0", log}, label9{"Label9", "0", log}, label11{"Label11", "", log},
        label13{"Label13", "Label13", log};
    engine::Registers r{edit1, edit2, edit3, label5, label9, label11, label13};

    LoggedRegister* find(std::string_view name) {
        for (LoggedRegister* reg : {&edit1, &edit2, &edit3, &label5, &label9, &label11, &label13})
            if (name == reg->name()) return reg;
        return nullptr;
    }
};

Window& window() {
    static Window w;
    return w;
}

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Runs one handler body and reports its writes and its error, if any.
template <class Body>
const char* run(Body&& body) {
    static std::string result;
    Window& w = window();
    w.log.clear();
    std::string error;
    bool failed = false;
    try {
        body(w.r);
    } catch (const engine::Exception& e) {
        failed = true;
        error = e.message();
    }
    result = "{\"writes\":[";
    for (std::size_t i = 0; i < w.log.size(); ++i) {
        if (i > 0) result += ',';
        result += '[';
        appendJsonString(result, w.log[i].first);
        result += ',';
        appendJsonString(result, w.log[i].second);
        result += ']';
    }
    result += "],\"error\":";
    if (failed) appendJsonString(result, error);
    else result += "null";
    result += '}';
    w.log.clear();
    return result.c_str();
}

}  // namespace

extern "C" {

const char* vel_get(const char* reg) {
    static std::string text;
    const LoggedRegister* found = window().find(reg != nullptr ? reg : "");
    text = found != nullptr ? found->text() : std::string();
    return text.c_str();
}

void vel_set(const char* reg, const char* text) {
    if (LoggedRegister* found = window().find(reg != nullptr ? reg : ""))
        found->assign(text != nullptr ? text : "");
}

void vel_set_separator(int c) {
    if (c == '.' || c == ',') engine::setDecimalSeparatorOverride(static_cast<char>(c));
}

void vel_reset() {
    Window& w = window();
    w.edit1.assign("90");
    w.edit2.assign("");
    w.edit3.assign("0");
    w.label5.assign("0");
    w.label9.assign("0");
    w.label11.assign("");
    w.label13.assign("Label13");
}

const char* vel_FormCreateStartTexts() {
    return run([](engine::Registers& r) { engine::FormCreateStartTexts(r); });
}

const char* vel_FormCreateFirstComputation(int radioButton1Checked) {
    return run([=](engine::Registers& r) { engine::FormCreateFirstComputation(r, radioButton1Checked != 0); });
}

const char* vel_Edit1Change(int diskSpaceOn, int checkedDisc) {
    return run([=](engine::Registers& r) { engine::Edit1Change(r, diskSpaceOn != 0, checkedDisc); });
}

const char* vel_RadioButtonClick(int button, int ownChecked, int audioRow) {
    return run([=](engine::Registers& r) { engine::RadioButtonClick(r, button, ownChecked != 0, audioRow); });
}

const char* vel_ComboBox3Change(int diskSpaceOn, int audioRow) {
    return run([=](engine::Registers& r) { engine::ComboBox3Change(r, diskSpaceOn != 0, audioRow); });
}

const char* vel_CheckBox1Click(int nowChecked, int audioRow) {
    return run([=](engine::Registers& r) { engine::CheckBox1Click(r, nowChecked != 0, audioRow); });
}

const char* vel_Edit3Change() {
    return run([](engine::Registers& r) { engine::Edit3Change(r); });
}

const char* vel_tables() {
    static std::string json;
    if (!json.empty()) return json.c_str();
    json = "{\"discSets\":[";
    for (std::size_t i = 0; i < engine::kDiscSets.size(); ++i) {
        const engine::DiscSet& d = engine::kDiscSets[i];
        if (i > 0) json += ',';
        json += "{\"caption\":";
        appendJsonString(json, d.caption);
        json += ",\"capacity\":";
        appendJsonString(json, d.capacity);
        json += ",\"megabytes\":" + std::to_string(d.megabytes) + '}';
    }
    json += "],\"audioRows\":[";
    for (std::size_t i = 0; i < engine::kAudioRows.size(); ++i) {
        const engine::AudioRow& a = engine::kAudioRows[i];
        if (i > 0) json += ',';
        json += "{\"item\":";
        appendJsonString(json, a.item);
        json += ",\"kbits\":";
        appendJsonString(json, a.kbits);
        json += ",\"kbytes\":";
        appendJsonString(json, a.kbytes);
        json += '}';
    }
    json += "]}";
    return json.c_str();
}

}  // extern "C"
