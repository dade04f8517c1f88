// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <vcl/Core.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <utility>

namespace vcl {

namespace {
// The function-local static is built on first call, so setting a display or reporting an error
// works even during another file's static initialisation.
std::function<void(const std::string&)>& ErrorDisplay() {
    static std::function<void(const std::string&)> display;
    return display;
}
}  // namespace

void SetErrorDisplay(std::function<void(const std::string& message)> display) {
    ErrorDisplay() = std::move(display);
}

// The message is copied out because what() may point into the exception, which is gone once its
// catch block ends, before the display runs.
void Guarded(const std::function<void()>& body) {
    std::string message;
    try {
        body();
        return;
    } catch (const std::exception& e) {
        // engine::Exception is a std::exception; others are shown the same way.
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    // Calling an empty std::function would throw, hence the test.
    if (ErrorDisplay()) ErrorDisplay()(message);
}

std::optional<int> SteppedPosition(std::string_view shown, int position, int min, int max, int delta) {
    long long current = position;
    long long value = 0;
    const char* first = shown.data();
    const char* last = first + shown.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole text must parse: "12a" stops at the a, and "+5" or " 5" fails at once, so all
    // three step from position.
    if (!shown.empty() && ec == std::errc() && ptr == last) current = value;
    // Needs min <= max. With range 0 to 100 and delta 1, a shown 500 gives 100, while a shown 100
    // stays put and returns nothing.
    const long long next = std::clamp<long long>(current + delta, min, max);
    if (next == current) return std::nullopt;
    return static_cast<int>(next);
}

int ClampedPosition(int position, int min, int max) { return std::clamp(position, min, max); }

const char* KindName(TControlKind kind) {
    switch (kind) {
    case TControlKind::Label: return "label";
    case TControlKind::Edit: return "edit";
    case TControlKind::ComboBox: return "combo";
    case TControlKind::RadioButton: return "radio";
    case TControlKind::CheckBox: return "check";
    case TControlKind::GroupBox: return "group";
    case TControlKind::Memo: return "memo";
    case TControlKind::Button: return "button";
    case TControlKind::Image: return "image";
    case TControlKind::Bevel: return "bevel";
    case TControlKind::UpDown: return "updown";
    case TControlKind::StatusBar: return "status";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

}  // namespace vcl
