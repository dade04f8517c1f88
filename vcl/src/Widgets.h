// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt widgets behind the controls. Each one hands its mouse events to its
// control after Qt's own handling, so that a button's click (emitted on
// release) comes before the control's mouse-up, as on the form platform.
#pragma once

#include <vcl/Controls.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <type_traits>
#include <utility>
#include <vector>

namespace vcl::detail {

// Tells Qt how to describe the layer's windows and surfaces to assistive
// technology, before the first of them is asked about; once is enough.
void InstallAccessibleFactory();

template <class Base>
class Bridged : public Base {
public:
    template <class... Args>
    explicit Bridged(Args&&... args) : Base(std::forward<Args>(args)...) {}
    TControl* control = nullptr;

protected:
    // Every press is taken by the control it lands on: a label or picture
    // inside a group box must not pass it on to the group box.
    void mousePressEvent(QMouseEvent* e) override {
        if (!PastesSelection(e)) Base::mousePressEvent(e);
        e->accept();
        if (control) control->MousePressed(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!PastesSelection(e)) Base::mouseReleaseEvent(e);
        e->accept();
        if (control) control->MouseReleased(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        Base::mouseMoveEvent(e);
        if (control) control->MouseMoved(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // The platform reports a double click's second press as a press.
        Base::mouseDoubleClickEvent(e);
        e->accept();
        if (control) control->MousePressed(e);
    }

private:
    // Where the window system has a selection clipboard, Qt's edits paste it
    // on a middle click; the form platform's edits and memos ignore that
    // button, so it reaches only the control's own mouse handlers.
    static bool PastesSelection(const QMouseEvent* e) {
        return (std::is_base_of_v<QLineEdit, Base> || std::is_base_of_v<QPlainTextEdit, Base>) &&
               e->button() == Qt::MiddleButton;
    }
};

// Check boxes and radio buttons of the form platform take a click anywhere in
// their bounds; Qt's take it only on the indicator and the caption's text,
// which leaves a short caption's blank strip dead.
template <class Base>
class WholeAreaButton : public Bridged<Base> {
public:
    using Bridged<Base>::Bridged;

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// The focused push button of the form platform is its active one: Enter
// clicks it, as Space does. No button is a window's default one, so Enter
// with no button focused still does nothing.
class PushButtonWidget : public Bridged<QPushButton> {
public:
    using Bridged<QPushButton>::Bridged;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            click();
            return;
        }
        Bridged<QPushButton>::keyPressEvent(e);
    }
};

// A plain surface for the controls Qt has no widget of its own for. Its own
// meta class lets assistive technology be told what each one is (a plain
// QWidget would be reported as an anonymous client area).
class Surface : public QWidget {
    Q_OBJECT
public:
    explicit Surface(QWidget* parent = nullptr);
    virtual QAccessible::Role AccessibleRole() const { return QAccessible::Client; }
    // Spoken when the form gives the widget no accessible name.
    virtual QString AccessibleText() const { return {}; }
};

class ImageWidget : public Bridged<Surface> {
public:
    using Bridged<Surface>::Bridged;
    QPixmap picture;        // shown when there is no source
    TPictureSource source;  // asked at the widget's ratio on every paint
    QPixmap Current() const { return source ? source(devicePixelRatioF()) : picture; }
    QAccessible::Role AccessibleRole() const override { return QAccessible::Graphic; }

protected:
    void paintEvent(QPaintEvent*) override;
};

class BevelWidget : public Bridged<Surface> {
public:
    using Bridged<Surface>::Bridged;
    // Pure decoration: blank space to a reader, not a frame that wants a name.
    QAccessible::Role AccessibleRole() const override { return QAccessible::Whitespace; }

protected:
    void paintEvent(QPaintEvent*) override;
};

class StatusBarWidget : public Bridged<Surface> {
public:
    using Bridged<Surface>::Bridged;
    std::vector<TStatusPanel> panels;
    QAccessible::Role AccessibleRole() const override { return QAccessible::StatusBar; }
    QString AccessibleText() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

class UpDownWidget : public Bridged<Surface> {
public:
    explicit UpDownWidget(QWidget* parent);
    QToolButton* up;
    QToolButton* down;
    QAccessible::Role AccessibleRole() const override { return QAccessible::Grouping; }

protected:
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};

}  // namespace vcl::detail
