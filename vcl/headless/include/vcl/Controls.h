// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The headless control kit: the same classes and methods as the desktop kit
// (vcl/include, over Qt Widgets), with each control's state held in plain
// C++ and the platform's event semantics taken from vcl/core. The forms'
// own sources compile against either; the page draws the state this kit
// holds and hands the user's input to vcl/Input.h.
//
// Nothing here draws or measures: a label keeps the bounds code gave it
// (the desktop's label sizes itself to its text), and pictures, palettes
// and fonts other than a colour and a style are the page's.
#pragma once

#include <vcl/Core.h>
#include <velorata/engine.h>

#include <string>
#include <vector>

namespace vcl {

class TForm;
class TEdit;
class TUpDown;
namespace input {
std::string ControlsJson(const TForm& form, bool all);
}

class TControl : public TComponent {
public:
    // parent null: the form's client area.
    TControl(TControl* parent, const std::string& name, TControlKind kind, bool windowed);
    ~TControl() override;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    std::string Name() const { return name_; }
    TControlKind Kind() const { return kind_; }
    // The text the control shows: a caption, an edit's text; empty for the
    // kinds that show none.
    virtual std::string ShownText() const { return {}; }
    bool IsWindowed() const { return windowed_; }
    TControl* Parent() const { return parent_; }
    // The form that made the control (set by TForm::Make).
    TForm* Form() const { return form_; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int left, int top, int width, int height);
    void SetTop(int top) { top_ = top; }
    void SetHeight(int height) { height_ = height; }

    // The control's own flags, as the form design sets them; a control inside
    // a hidden group keeps Visible() true.
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Shown: its own flag and every parent's. Takes input: its own enabled
    // flag and every parent's, as a disabled group disables what it holds.
    bool Showing() const;
    bool TakesInput() const;

    int Cursor() const { return cursor_; }
    void SetCursor(int kind) { cursor_ = kind; }

    // Font colour and style of a control whose font differs from its parent's.
    void SetFontColor(TColor color);
    void SetFontStyle(bool bold, bool underline);
    bool HasFontColor() const { return hasFontColor_; }
    TColor FontColor() const { return fontColor_; }
    bool Bold() const { return bold_; }
    bool Underline() const { return underline_; }

    TAlign Align = TAlign::alNone;
    TDragMode DragMode = TDragMode::dmManual;

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TNotifyEvent OnClick;

    // Called by the form just before it shows.
    virtual void FormShowing() {}

    // The user's click on the control itself (the mouse's, once released
    // inside, or the keyboard's): what the control's kind does with it.
    // Graphic controls click through the mouse rules instead (ReleaseClicks).
    virtual void Click() {}

protected:
    void Fire(const TNotifyEvent& handler);

private:
    friend class TForm;
    friend std::string input::ControlsJson(const TForm& form, bool all);
    std::string name_;
    TControlKind kind_;
    bool windowed_;
    TControl* parent_;
    TForm* form_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    int cursor_ = crDefault;
    bool hasFontColor_ = false;
    TColor fontColor_ = clBlack;
    bool bold_ = false, underline_ = false;
    std::string written_;  // the state as the page was last told it, as JSON
};

// A control that shows a caption: a label, a button, a box's title.
class TCaptionedControl : public TControl {
public:
    using TControl::TControl;
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption) { caption_ = caption; }
    std::string ShownText() const override { return caption_; }

private:
    std::string caption_;
};

// ------------------------------------------------------------ graphic controls

class TLabel : public TCaptionedControl, public engine::TextRegister {
public:
    TLabel(TControl* parent, const std::string& name);
    std::string text() const override { return Caption(); }
    void setText(const std::string& text) override { SetCaption(text); }
};

// The picture itself is the page's: it has every picture by the image's name.
class TImage : public TControl {
public:
    TImage(TControl* parent, const std::string& name);
};

// A lowered box frame.
class TBevel : public TControl {
public:
    TBevel(TControl* parent, const std::string& name);
};

// ------------------------------------------------------------ windowed controls

class TEdit : public TControl, public engine::TextRegister {
public:
    TEdit(TControl* parent, const std::string& name);
    ~TEdit() override;
    std::string ShownText() const override { return text_; }
    std::string Text() const { return text_; }
    // Fires OnChange when the text changes, from code as from the user.
    void SetText(const std::string& text);
    // Code may write any length; MaxLength limits what is typed (the page's
    // field enforces it while the user types).
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int maxLength) { maxLength_ = maxLength; }
    std::string text() const override { return Text(); }
    void setText(const std::string& text) override { SetText(text); }

    TNotifyEvent OnChange;

    // The text the user's edit left in the field. An edit is a change even
    // where it put back the same text (a selection typed over with itself),
    // as the desktop's field reports it; code writing the same text is none.
    void Type(const std::string& text);
    // An arrow key in the field: steps the up-down whose edit this is.
    void ArrowKey(int delta);

private:
    friend class TUpDown;
    std::string text_;
    int maxLength_ = 0;
    TUpDown* upDown_ = nullptr;
};

class TComboBox : public TControl {
public:
    TComboBox(TControl* parent, const std::string& name);
    void SetItems(const TStrings& items);
    const TStrings& Items() const { return items_; }
    int ItemIndex() const { return itemIndex_; }
    // Selecting from code runs no change handler.
    void SetItemIndex(int index);
    void SetDropDownCount(int rows) { dropDownCount_ = rows; }
    int DropDownCount() const { return dropDownCount_; }

    // The user picked an item (the same one again included).
    TNotifyEvent OnChange;
    void Pick(int index);

private:
    TStrings items_;
    int itemIndex_ = -1;
    int dropDownCount_ = 8;
};

class TRadioButton : public TCaptionedControl {
public:
    TRadioButton(TControl* parent, const std::string& name);
    bool Checked() const { return checked_; }
    // Checking unchecks the other radio buttons of the same parent and fires
    // OnClick; the checked button of a parent holding others cannot be
    // unchecked, as on the desktop, and unchecking fires nothing.
    void SetChecked(bool checked);
    // OnClick (inherited) fires when the button becomes checked.
    void Click() override { SetChecked(true); }

private:
    bool checked_ = false;
};

class TCheckBox : public TCaptionedControl {
public:
    TCheckBox(TControl* parent, const std::string& name);
    bool Checked() const { return checked_; }
    // OnClick (inherited) fires after the box has taken its new state.
    void Click() override;

private:
    bool checked_ = false;
};

class TGroupBox : public TCaptionedControl {
public:
    TGroupBox(TControl* parent, const std::string& name);
};

// When a memo makes its editor. The page makes no editors; the memo keeps
// the choice because a memo made when shown starts hidden, as on the desktop.
enum class TMemoEditor {
    MadeNow,
    // When its form is first shown: a form that is never shown never makes it.
    MadeWithForm,
    // When the memo is first shown, when its form is shown with the memo
    // visible, or when a cursor kind is set on it. Starts hidden.
    MadeWhenShown,
    // When the memo is on screen: when its form is shown with the memo
    // visible, or when it is shown (or takes a cursor kind) while its form is
    // on screen. Starts visible.
    MadeWhenSeen,
};

class TMemo : public TControl {
public:
    TMemo(TControl* parent, const std::string& name, TMemoEditor making = TMemoEditor::MadeNow);
    void SetLines(const TStrings& lines) { lines_ = lines; }
    const TStrings& Lines() const { return lines_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool ReadOnly() const { return readOnly_; }
    void SetWordWrap(bool wrap) { wordWrap_ = wrap; }
    bool WordWrap() const { return wordWrap_; }
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
    bool TabStop() const { return tabStop_; }
    void SetVerticalScrollBar(bool always) { verticalScrollBar_ = always; }
    bool VerticalScrollBar() const { return verticalScrollBar_; }

private:
    TStrings lines_;
    bool readOnly_ = false;
    bool wordWrap_ = true;
    bool tabStop_ = true;
    bool verticalScrollBar_ = false;
};

class TButton : public TCaptionedControl {
public:
    TButton(TControl* parent, const std::string& name);
    // A non-zero result ends the modal display of the button's form.
    int ModalResult = 0;
    void Click() override;
};

// A pair of arrows fixed to the right edge of its edit; the arrows and the
// edit's Up/Down keys step the number in the edit by 1 within the range.
class TUpDown : public TControl {
public:
    TUpDown(TControl* parent, const std::string& name);
    ~TUpDown() override;
    void SetRange(int min, int max);
    void SetPosition(int position);
    int Position() const { return position_; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetAssociate(TEdit* edit);
    TEdit* Associate() const { return associate_; }
    // One step (+1 up, -1 down), as a press on an arrow does.
    void Step(int delta);

private:
    friend class TEdit;
    TEdit* associate_ = nullptr;
    int min_ = 0, max_ = 100, position_ = 0;
};

class TStatusBar : public TControl {
public:
    TStatusBar(TControl* parent, const std::string& name);
    void SetPanels(std::vector<TStatusPanel> panels) { panels_ = std::move(panels); }
    const std::vector<TStatusPanel>& Panels() const { return panels_; }

private:
    std::vector<TStatusPanel> panels_;
};

}  // namespace vcl
