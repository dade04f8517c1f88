// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A thin layer of form-platform controls over Qt Widgets: the forms are
// written against these classes (captions, visibility, enabled state, top and
// height, cursor kinds, change/click/mouse/drag events) and never touch the Qt
// widgets' own signals. Every event handler runs inside one guard that sends an
// escaping error to the application's error display.
#pragma once

#include <vcl/Core.h>
#include <velorata/engine.h>

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QMouseEvent;

namespace vcl {

class TControl : public TComponent {
public:
    TControl(QWidget* widget, const QString& name, bool windowed);
    ~TControl() override;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    QWidget* Widget() const { return widget_; }
    std::string Name() const;
    virtual TControlKind Kind() const = 0;
    // The text the control shows: a caption, an edit's text; empty for the
    // kinds that show none.
    virtual std::string ShownText() const { return {}; }
    bool IsWindowed() const { return windowed_; }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);
    void SetTop(int top);
    void SetHeight(int height);

    // The control's own flags, as the form design sets them; a control inside
    // a hidden group keeps Visible() true.
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    int Cursor() const { return cursor_; }
    void SetCursor(int kind);

    // Font colour and style of a control whose font differs from its parent's.
    void SetFontColor(TColor color);
    void SetFontStyle(bool bold, bool underline);

    TAlign Align = TAlign::alNone;
    TDragMode DragMode = TDragMode::dmManual;

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TNotifyEvent OnClick;

    // The control a widget belongs to (walking up through inner widgets).
    static TControl* FromWidget(QWidget* widget);

    // Called by the widget bridge after Qt's own handling of the event.
    void MousePressed(QMouseEvent* event);
    void MouseReleased(QMouseEvent* event);
    void MouseMoved(QMouseEvent* event);

    // Called by the form just before it shows its window.
    virtual void FormShowing() {}

protected:
    // Called before the control is shown (SetVisible(true)) or takes a
    // cursor kind: a control that makes its widget on demand makes it here.
    virtual void WidgetNeeded() {}
    // Puts a new widget in place of the control's widget, which it deletes:
    // same name, bounds, enabled state, focus policy, palette and font set on
    // it, place among its siblings and in the focus chain, visibility and
    // cursor kind.
    void ReplaceWidget(QWidget* replacement);
    void Fire(const TNotifyEvent& handler);
    // The widget whose pointer shape the cursor kind sets (a memo's viewport).
    virtual QWidget* CursorWidget() const { return widget_; }
    // Pointer shape of the default kind; Qt::BitmapCursor means "as the parent"
    // (graphic controls, which have no window of their own).
    virtual Qt::CursorShape DefaultShape() const;
    void ApplyCursor();

private:
    QPointer<QWidget> widget_;
    bool windowed_;
    bool visible_ = true;
    bool enabled_ = true;
    int cursor_ = crDefault;
};

// A control that shows a caption: a label, a button, a box's title. The
// caption is the widget's own text property, named by the derived class.
class TCaptionedControl : public TControl {
public:
    TCaptionedControl(QWidget* widget, const QString& name, bool windowed, const char* captionProperty)
        : TControl(widget, name, windowed), captionProperty_(captionProperty) {}
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    std::string ShownText() const override { return Caption(); }

protected:
    // After the widget has taken a new caption.
    virtual void CaptionSet() {}

private:
    const char* captionProperty_;
};

// ------------------------------------------------------------ graphic controls

class TLabel : public TCaptionedControl, public engine::TextRegister {
public:
    TLabel(QWidget* parent, const QString& name);
    TControlKind Kind() const override { return TControlKind::Label; }
    std::string text() const override { return Caption(); }
    void setText(const std::string& text) override { SetCaption(text); }

protected:
    void CaptionSet() override;
};

// A picture rendered for a device pixel ratio (physical pixels per 96-dpi
// pixel). The image asks for it at its widget's ratio each time it paints, so
// a scaled window shows it sharp instead of enlarging a 1x bitmap.
using TPictureSource = std::function<QPixmap(qreal devicePixelRatio)>;

class TImage : public TControl {
public:
    TImage(QWidget* parent, const QString& name);
    TControlKind Kind() const override { return TControlKind::Image; }
    // Drawn from the top-left corner, neither stretched nor centred.
    void SetPicture(const QPixmap& pixmap);
    void SetPicture(TPictureSource source);
    // The picture as the image paints it now, at its widget's ratio.
    QPixmap Picture() const;
};

// A lowered box frame.
class TBevel : public TControl {
public:
    TBevel(QWidget* parent, const QString& name);
    TControlKind Kind() const override { return TControlKind::Bevel; }
};

// ------------------------------------------------------------ windowed controls

class TEdit : public TControl, public engine::TextRegister {
public:
    TEdit(QWidget* parent, const QString& name);
    TControlKind Kind() const override { return TControlKind::Edit; }
    std::string ShownText() const override { return Text(); }
    std::string Text() const;
    // Code may write any length; MaxLength limits what is typed or pasted.
    void SetText(const std::string& text);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int maxLength);
    std::string text() const override { return Text(); }
    void setText(const std::string& text) override { SetText(text); }

    TNotifyEvent OnChange;

protected:
    Qt::CursorShape DefaultShape() const override { return Qt::IBeamCursor; }

private:
    friend class LengthLimit;
    int maxLength_ = 0;
    bool writingFromCode_ = false;
};

class TComboBox : public TControl {
public:
    TComboBox(QWidget* parent, const QString& name);
    TControlKind Kind() const override { return TControlKind::ComboBox; }
    void SetItems(const TStrings& items);
    QStringList Items() const;
    int ItemIndex() const;
    // Selecting from code runs no change handler.
    void SetItemIndex(int index);
    void SetDropDownCount(int rows);

    // The user picked an item (the same one again included).
    TNotifyEvent OnChange;
};

class TRadioButton : public TCaptionedControl {
public:
    TRadioButton(QWidget* parent, const QString& name);
    TControlKind Kind() const override { return TControlKind::RadioButton; }
    bool Checked() const;
    void SetChecked(bool checked);
    // OnClick (inherited) fires when the button becomes checked.
};

class TCheckBox : public TCaptionedControl {
public:
    TCheckBox(QWidget* parent, const QString& name);
    TControlKind Kind() const override { return TControlKind::CheckBox; }
    bool Checked() const;
    // OnClick (inherited) fires after the box has taken its new state.
};

class TGroupBox : public TCaptionedControl {
public:
    TGroupBox(QWidget* parent, const QString& name);
    TControlKind Kind() const override { return TControlKind::GroupBox; }
};

// When a memo makes its editor, the Qt text widget behind it. A text widget
// costs much more to make than any other control, and a hidden memo shows
// nothing: until its editor is made, a bare placeholder widget holds the
// memo's name, place, bounds and visibility, and the memo keeps its text and
// settings.
enum class TMemoEditor {
    MadeNow,
    // When its form is first shown: a form that is never shown never makes it.
    MadeWithForm,
    // When the memo is first shown, when its form is shown with the memo
    // visible, or when a cursor kind is set on it. Starts hidden.
    MadeWhenShown,
    // When the memo is on screen: when its form is shown with the memo
    // visible, or when it is shown (or takes a cursor kind) while its form is
    // on screen. A memo its form never shows never makes it.
    MadeWhenSeen,
};

class TMemo : public TControl {
public:
    TMemo(QWidget* parent, const QString& name, TMemoEditor making = TMemoEditor::MadeNow);
    TControlKind Kind() const override { return TControlKind::Memo; }
    void SetLines(const TStrings& lines);
    void SetLines(const QStringList& lines);
    QStringList Lines() const;
    void SetReadOnly(bool readOnly);
    void SetWordWrap(bool wrap);
    void SetTabStop(bool tabStop);
    void SetVerticalScrollBar(bool always);
    void SetBackground(QColor color);

    // Makes the editor now if it is not made yet.
    void HandleNeeded();
    bool HandleAllocated() const { return made_; }

    void FormShowing() override;

protected:
    void WidgetNeeded() override;
    QWidget* CursorWidget() const override;
    Qt::CursorShape DefaultShape() const override { return Qt::IBeamCursor; }

private:
    void Apply();

    TMemoEditor making_;
    bool made_;
    QStringList lines_;
    bool readOnly_ = false;
    bool wordWrap_ = true;
    bool verticalScrollBar_ = false;
    QColor background_;  // invalid: the palette's own
};

class TButton : public TCaptionedControl {
public:
    TButton(QWidget* parent, const QString& name);
    TControlKind Kind() const override { return TControlKind::Button; }
    // A non-zero result ends the modal display of the button's form.
    int ModalResult = 0;
};

// A pair of arrow buttons fixed to the right edge of its edit; the arrows and
// the edit's Up/Down keys step the number in the edit by 1 within the range.
class TUpDown : public TControl {
public:
    TUpDown(QWidget* parent, const QString& name);
    TControlKind Kind() const override { return TControlKind::UpDown; }
    void SetRange(int min, int max);
    void SetPosition(int position);
    int Position() const { return position_; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetAssociate(TEdit* edit);
    TEdit* Associate() const { return associate_; }
    // One step (+1 up, -1 down), as a click on an arrow does.
    void Step(int delta);

private:
    TEdit* associate_ = nullptr;
    int min_ = 0, max_ = 100, position_ = 0;
};

class TStatusBar : public TControl {
public:
    TStatusBar(QWidget* parent, const QString& name);
    TControlKind Kind() const override { return TControlKind::StatusBar; }
    void SetPanels(std::vector<TStatusPanel> panels);
    const std::vector<TStatusPanel>& Panels() const;
};

}  // namespace vcl
