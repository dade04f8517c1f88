// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What assistive technology is told about the controls drawn on plain
// surfaces: pictures are graphics, bevels decoration to pass over, the status
// bar a status bar that speaks its panels, an up-down a group of two arrow
// buttons. Qt's own factory would report each of them as an anonymous client
// area. And a form's window is an application window, or a dialog when it is
// a tool window; Qt reports every dialog-based window as a dialog.
#include "Widgets.h"

#include <QAccessibleWidget>

namespace vcl::detail {

namespace {

class SurfaceAccessible : public QAccessibleWidget {
public:
    explicit SurfaceAccessible(Surface* surface) : QAccessibleWidget(surface) {}

    QAccessible::Role role() const override { return surface()->AccessibleRole(); }

    QString text(QAccessible::Text t) const override {
        // Decoration says nothing, not even the title of the group it lies in.
        if (role() == QAccessible::Whitespace) return {};
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) text = surface()->AccessibleText();
        return text;
    }

private:
    Surface* surface() const { return static_cast<Surface*>(widget()); }
};

// Qt asks every factory for the most derived class name first, so the
// surfaces' own meta class reaches this one before Qt's answers for QWidget.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("vcl::FormWindow")) {
        auto* window = static_cast<QWidget*>(object);
        return new QAccessibleWidget(window, window->windowType() == Qt::Tool ? QAccessible::Dialog
                                                                             : QAccessible::Window);
    }
    if (className != QLatin1String(Surface::staticMetaObject.className())) return nullptr;
    auto* surface = qobject_cast<Surface*>(object);
    return surface ? new SurfaceAccessible(surface) : nullptr;
}

}  // namespace

void InstallAccessibleFactory() {
    static const bool installed = (QAccessible::installFactory(Factory), true);
    (void)installed;
}

Surface::Surface(QWidget* parent) : QWidget(parent) { InstallAccessibleFactory(); }

QString StatusBarWidget::AccessibleText() const {
    QStringList texts;
    for (const TStatusPanel& panel : panels) texts << QString::fromStdString(panel.text);
    return texts.join(QStringLiteral(", "));
}

}  // namespace vcl::detail
