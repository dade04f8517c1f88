// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Forms and the application object of the headless control kit. A form has
// no window-system frame: its client height is its outer height, as the
// desktop's on a platform without decoration. A modal display cannot wait
// for the page, which shows a dialog as a layer it closes itself: ShowModal
// records what the page must draw and returns at once.
#pragma once

#include <vcl/Controls.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vcl {

// The base of every form, owning its controls. Derived forms build their
// controls in the constructor and then call Created(), which runs the create
// handler inside the guard.
class TForm : public TComponent {
public:
    TForm(TComponent* owner, const std::string& name, TBorderStyle border);
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    std::string Name() const { return name_; }
    TBorderStyle BorderStyle() const { return border_; }

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption) { caption_ = caption; }

    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientSize(int width, int height);
    // Outer height: the client area and the frame the page draws around a
    // form (its title bar and borders), whose height the page measured on the
    // desktop; with no frame, the client area takes all of it.
    int Height() const { return clientHeight_ + frameHeight_; }
    void SetHeight(int outerHeight);
    static void SetFrameHeight(int height) { frameHeight_ = height < 0 ? 0 : height; }

    void Show();
    // Closing the main form ends the application.
    void Close();
    // Records the form as the dialog the page shows now and returns 2
    // (cancel), as a dialog closed by its close box does.
    int ShowModal();
    void SetModalResult(int result) { modalResult_ = result; }
    int ModalResult() const { return modalResult_; }

    bool Shown() const { return shown_; }
    bool Closed() const { return closed_; }

    TControl* FindControl(const std::string& name) const;
    const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }
    // Keyboard order of the windowed controls, first to last.
    const std::vector<TControl*>& TabOrder() const { return tabOrder_; }

    TNotifyEvent OnCreate;

protected:
    // Creates a control as a child of parent (the form's client area when
    // parent is null) and registers it; creation order is the stacking order.
    template <class T, class... Options>
    T* Make(TControl* parent, const char* name, Options... options) {
        auto control = std::make_unique<T>(parent, std::string(name), options...);
        T* raw = control.get();
        Adopt(std::move(control));
        return raw;
    }
    // Windowed controls lie above the graphic ones of the same parent; within
    // each kind a control created later lies above an earlier one. The page
    // stacks by kind and creation order itself: nothing to do here.
    void ArrangeStacking() {}
    void SetTabOrder(std::initializer_list<TControl*> order) { tabOrder_.assign(order); }
    // Runs OnCreate inside the guard; the form exists whatever it raises.
    void Created();

private:
    void Adopt(std::unique_ptr<TControl> control);
    // Bottom-aligned controls take the client area's foot, client-aligned
    // ones what is left, as the desktop's form does on every resize.
    void Realign();

    std::string name_;
    TBorderStyle border_;
    std::string caption_;
    int clientWidth_ = 0, clientHeight_ = 0;
    static inline int frameHeight_ = 0;
    bool shown_ = false, closed_ = false;
    int modalResult_ = 0;
    std::vector<std::unique_ptr<TControl>> controls_;
    std::vector<TControl*> tabOrder_;
};

// The process's one application object.
class TApplication : public TComponent {
public:
    TApplication(int& argc, char** argv);
    TApplication();
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize() {}
    std::string Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }

    // Creates a form owned by the application; the first becomes the main form.
    template <class T>
    void CreateForm(T*& reference) {
        auto form = std::make_unique<T>(this);
        reference = form.get();
        if (!mainForm_) mainForm_ = reference;
        forms_.push_back(std::move(form));
    }
    TForm* MainForm() const { return mainForm_; }

    // The error display: records the box's text, the message followed by a
    // full stop, for the page to show. The first of one input's errors is
    // kept: the box the user would see first.
    void ShowException(const std::string& message) noexcept;

    // What the page shows beside the main form, each taken once: the error
    // box's text, and the state of the dialog a ShowModal opened (as JSON,
    // written when it opened: a dialog form may be gone once it returns).
    std::optional<std::string> TakeError();
    std::optional<std::string> TakeDialog();
    // The main form was closed: the program has ended.
    bool Terminated() const { return terminated_; }

private:
    friend class TForm;
    std::string title_;
    TForm* mainForm_ = nullptr;
    std::vector<std::unique_ptr<TForm>> forms_;
    std::optional<std::string> error_;
    std::optional<std::string> dialog_;
    bool terminated_ = false;
};

extern TApplication* Application;

}  // namespace vcl
