// Qt widgets behind the controls. Each one hands its mouse events to its
// control after Qt's own handling, so that a button's click (emitted on
// release) comes before the control's mouse-up, as on the form platform.
#pragma once

#include <vcl/Controls.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <utility>
#include <vector>

namespace vcl::detail {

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
        Base::mousePressEvent(e);
        e->accept();
        if (control) control->MousePressed(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Base::mouseReleaseEvent(e);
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
};

// A plain surface for graphic controls.
class Surface : public QWidget {
public:
    using QWidget::QWidget;
};

class ImageWidget : public Bridged<Surface> {
public:
    using Bridged<Surface>::Bridged;
    QPixmap picture;

protected:
    void paintEvent(QPaintEvent*) override;
};

class BevelWidget : public Bridged<Surface> {
public:
    using Bridged<Surface>::Bridged;

protected:
    void paintEvent(QPaintEvent*) override;
};

class StatusBarWidget : public Bridged<Surface> {
public:
    using Bridged<Surface>::Bridged;
    std::vector<TStatusPanel> panels;

protected:
    void paintEvent(QPaintEvent*) override;
};

class UpDownWidget : public Bridged<Surface> {
public:
    explicit UpDownWidget(QWidget* parent);
    QToolButton* up;
    QToolButton* down;

protected:
    void resizeEvent(QResizeEvent*) override;
};

}  // namespace vcl::detail
