// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <vcl/Forms.h>

#include "Guard.h"
#include <vcl/Input.h>

#include <utility>

namespace vcl {

// Set by the application's constructor and null again after its destructor, so users here test it
// first.
TApplication* Application = nullptr;

// ------------------------------------------------------------------ TForm

TForm::TForm(TComponent*, const std::string& name, TBorderStyle border) : name_(name), border_(border) {}

// Controls are destroyed while the form's other members are still alive.
TForm::~TForm() { controls_.clear(); }

void TForm::Adopt(std::unique_ptr<TControl> control) {
    // A control learns its form only here, after its constructor has finished.
    control->form_ = this;
    controls_.push_back(std::move(control));
}

void TForm::SetClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    Realign();
}

void TForm::SetHeight(int outerHeight) {
    // With a frame of 30, an outer height of 400 leaves 370 for the client; 20 leaves 0, and
    // Height() then reports 30.
    clientHeight_ = outerHeight - frameHeight_ < 0 ? 0 : outerHeight - frameHeight_;
    Realign();
}

// Only controls without a parent are placed. With a client height of 300 and bottom controls of 20
// and 30, the first sits at 280, the next at 250, and client-aligned ones get 0 to 250. The second
// pass needs the final bottom, whatever the creation order.
void TForm::Realign() {
    int bottom = clientHeight_;
    for (const auto& c : controls_) {
        if (c->Align != TAlign::alBottom || c->Parent()) continue;
        bottom -= c->Height();
        c->SetBounds(0, bottom, clientWidth_, c->Height());
    }
    for (const auto& c : controls_) {
        if (c->Align != TAlign::alClient || c->Parent()) continue;
        c->SetBounds(0, 0, clientWidth_, bottom);
    }
}

void TForm::Show() {
    for (const auto& c : controls_) c->FormShowing();
    Realign();
    shown_ = true;
    closed_ = false;
}

void TForm::Close() {
    shown_ = false;
    closed_ = true;
    // Showing the main form again resets closed_ but not terminated_.
    if (Application && Application->MainForm() == this) Application->terminated_ = true;
}

int TForm::ShowModal() {
    for (const auto& c : controls_) c->FormShowing();
    Realign();
    modalResult_ = 0;
    if (Application) {
        // The whole dialog, as it opens: the page draws it as a layer and
        // closes it itself.
        std::string json = input::FormJson(*this);
        // Drops the closing brace so that the controls can join the same object. Writing all of
        // them also refreshes what each last wrote, so a later partial ControlsJson lists only
        // changes since this moment.
        json.pop_back();
        json += ",\"controls\":" + input::ControlsJson(*this, true) + '}';
        Application->dialog_ = std::move(json);
    }
    return 2;
}

TControl* TForm::FindControl(const std::string& name) const {
    // If names repeat, the control created first is found.
    for (const auto& c : controls_)
        if (c->Name() == name) return c.get();
    return nullptr;
}

void TForm::Created() {
    if (OnCreate) detail::Guard([&] { OnCreate(this); });
}

// ------------------------------------------------------------------ TApplication

TApplication::TApplication() {
    Application = this;
    // The callback holds this object's pointer, which is why the destructor must unset it.
    SetErrorDisplay([this](const std::string& message) { ShowException(message); });
}

TApplication::TApplication(int&, char**) : TApplication() {}

TApplication::~TApplication() {
    // Forms go while Application still points here. The globals are reset only if no later
    // application object has replaced this one.
    forms_.clear();
    if (Application == this) {
        Application = nullptr;
        SetErrorDisplay(nullptr);
    }
}

void TApplication::ShowException(const std::string& message) noexcept {
    try {
        if (!error_) error_ = message + ".";
    } catch (...) {
        // Nothing may escape into the page's call; the error has no other outlet.
    }
}

// Taking the error empties the slot, so the next one can be recorded.
std::optional<std::string> TApplication::TakeError() { return std::exchange(error_, std::nullopt); }
std::optional<std::string> TApplication::TakeDialog() { return std::exchange(dialog_, std::nullopt); }

}  // namespace vcl
