// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Mouse and keyboard input for the window tests, delivered the way the window
// system delivers it: a press goes to the deepest visible widget under the
// point, and its release to that same widget (Qt's implicit grab), whatever
// appeared under the pointer in between.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace uitest {

// The widget a press at pos (in widget's coordinates) lands on.
inline QWidget* HitAt(QWidget* widget, QPoint pos) {
    QWidget* window = widget->window();
    return window->childAt(widget->mapTo(window, pos));
}

// The design name of the control owning a widget (a memo's viewport, a combo's
// inner parts), or an empty text.
inline QString OwnerName(QWidget* widget) {
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (w->property("vclControl").isValid()) return w->objectName();
    return {};
}

class HeldButton {
public:
    // Presses button at pos of widget (its centre for a null pos), on whatever
    // lies on top there.
    HeldButton(QWidget* widget, QPoint pos, Qt::MouseButton button) : button_(button) {
        if (pos.isNull()) pos = widget->rect().center();
        hit_ = HitAt(widget, pos);
        if (!hit_) return;
        local_ = hit_->mapFrom(widget->window(), widget->mapTo(widget->window(), pos));
        QTest::mousePress(hit_, button_, {}, local_);
    }
    ~HeldButton() { release(); }
    HeldButton(const HeldButton&) = delete;
    HeldButton& operator=(const HeldButton&) = delete;

    // The control the press landed on.
    QString pressedControl() const { return hit_ ? OwnerName(hit_) : QString(); }
    // Releases where it was pressed; the widget that took the press gets it.
    void release() {
        if (!hit_ || released_) return;
        released_ = true;
        QTest::mouseRelease(hit_, button_, {}, local_);
    }

private:
    Qt::MouseButton button_;
    QPointer<QWidget> hit_;
    QPoint local_;
    bool released_ = false;
};

// A full click, press and release, on whatever lies on top at pos.
inline QString ClickAt(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    HeldButton held(widget, pos, button);
    return held.pressedControl();
}

// Opens a combo box's list with a click and picks row with a click on it; the
// platform reports the pick even when the row was already chosen.
inline bool PickInList(QComboBox* combo, int row) {
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* view = combo->view();
    if (!QTest::qWaitFor([&] { return view->isVisible(); }, 2000)) return false;
    // The list ignores a release that follows its opening press too closely.
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    const QRect rect = view->visualRect(view->model()->index(row, combo->modelColumn()));
    QTest::mouseMove(view->viewport(), rect.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    return QTest::qWaitFor([&] { return !view->isVisible(); }, 2000);
}

}  // namespace uitest
