// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Forms and the application object of the control layer.
#pragma once

#include <vcl/Controls.h>

#include <QFont>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class QApplication;

namespace vcl {

class FormWindow;

// The base of every form: a top-level window owning its controls. Derived
// forms build their controls in the constructor and then call Created(),
// which runs the create handler inside the guard.
class TForm : public TComponent {
public:
    TForm(TComponent* owner, const std::string& name, TBorderStyle border);
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    QWidget* Widget() const;
    std::string Name() const;

    std::string Caption() const;
    void SetCaption(const std::string& caption);

    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientSize(int width, int height);
    // Outer height, frame and title bar included where the window system has
    // them; the client area takes what the frame leaves.
    int Height() const;
    void SetHeight(int outerHeight);

    void Show();
    void Close();
    // Shows the form modally and returns its modal result (2, cancel, when
    // closed by the close box).
    int ShowModal();
    void SetModalResult(int result);

    TControl* FindControl(const std::string& name) const;
    const std::vector<std::unique_ptr<TControl>>& Controls() const { return controls_; }

    TNotifyEvent OnCreate;

protected:
    // Creates a control as a child of parent (the form's client area when
    // parent is null) and registers it; creation order sets the stacking.
    template <class T, class... Options>
    T* Make(TControl* parent, const char* name, Options... options) {
        auto control =
            std::make_unique<T>(parent ? parent->Widget() : ClientArea(), QString::fromLatin1(name), options...);
        T* raw = control.get();
        controls_.push_back(std::move(control));
        return raw;
    }
    QWidget* ClientArea() const;
    // Windowed controls lie above the graphic ones of the same parent; within
    // each kind a control created later lies above an earlier one.
    void ArrangeStacking();
    // Keyboard order of the windowed controls, first to last.
    void SetTabOrder(std::initializer_list<TControl*> order);
    // Runs OnCreate inside the guard; the form exists whatever it raises.
    void Created();

private:
    friend class FormWindow;
    void Realign();
    void ApplyHeight();
    void CentreOnFirstShow();
    void ControlsShowing();
    void FollowOpeningWindow();

    FormWindow* window_;
    std::vector<std::unique_ptr<TControl>> controls_;
    int outerHeight_ = -1;
    int frameHeight_ = 0;  // the window manager's frame, title bar included, when last seen
    bool shownOnce_ = false;
};

// The process's one application object.
class TApplication : public TComponent {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();
    std::string Title() const { return title_; }
    void SetTitle(const std::string& title);

    // Creates a form owned by the application; the first becomes the main form.
    template <class T>
    void CreateForm(T*& reference) {
        auto form = std::make_unique<T>(this);
        reference = form.get();
        if (!mainForm_) mainForm_ = reference;
        forms_.push_back(std::move(form));
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and handles events until it closes.
    int Run();

    // The error display: a modal stop box captioned with the title, the
    // message followed by a full stop, one OK button.
    void ShowException(const std::string& message) noexcept;

    // The font every form uses unless a control says otherwise.
    static QFont DefaultFont();
    // The families of the list that are installed, in its order; the whole
    // list when none is. Qt answers each family that is missing with a
    // fontconfig fallback search, once per style of each font, before it
    // tries the next family: at start-up that costs more than the rest of
    // the font matching together.
    static QStringList InstalledFamilies(const QStringList& families);
    // The first installed family of the list (the list's first when none
    // is): what Qt would pick from the whole list. A font naming one family
    // has Qt look for fallback faces only when a glyph is missing; a list
    // makes it sort the fallbacks through fontconfig for every font and style
    // it loads.
    static QString InstalledFamily(const QStringList& families);

private:
    std::unique_ptr<QApplication> qt_;
    std::string title_;
    QFont messageFont_;  // the platform's, for the error display
    TForm* mainForm_ = nullptr;
    std::vector<std::unique_ptr<TForm>> forms_;
};

extern TApplication* Application;

}  // namespace vcl
