// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Widgets.h"

#include <vcl/Forms.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QValidator>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace vcl {

namespace {

const char* const kControlProperty = "vclControl";

TMouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return TMouseButton::mbLeft;
    }
}

// The button as the input rules see it: the extra buttons (back, forward)
// are "another button", which keeps nothing and clicks nothing.
TMouseButton RoutedButton(Qt::MouseButton button) {
    return button == Qt::LeftButton ? TMouseButton::mbLeft
           : button == Qt::RightButton ? TMouseButton::mbRight
                                       : TMouseButton::mbMiddle;
}

TShiftState ShiftOf(const QMouseEvent* e) {
    TShiftState s = 0;
    if (e->modifiers() & Qt::ShiftModifier) s |= ssShift;
    if (e->modifiers() & Qt::AltModifier) s |= ssAlt;
    if (e->modifiers() & Qt::ControlModifier) s |= ssCtrl;
    if (e->buttons() & Qt::LeftButton) s |= ssLeft;
    if (e->buttons() & Qt::RightButton) s |= ssRight;
    if (e->buttons() & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

// The enabled control under a global position inside the same top-level
// window: where a press, or a release without capture, would land.
TControl* ControlAt(QWidget* anyInWindow, QPoint global) {
    QWidget* window = anyInWindow->window();
    QWidget* w = window->childAt(window->mapFromGlobal(global));
    for (TControl* c = TControl::FromWidget(w); c; c = TControl::FromWidget(c->Widget()->parentWidget())) {
        if (c->Widget()->isEnabled()) return c;
    }
    return nullptr;
}

// An automatic drag started by a left press on a control whose DragMode is
// automatic. It follows the pointer over the whole application until the
// left button is released, offering itself to each control's drag-over
// handler; the last one that accepted gets the drop.
//
// The drag is over, with no drop, as soon as an event shows that the left
// button's release went elsewhere: outside the application, to a window that
// has since closed, or to a window that a modal box blocks. The next press
// then works the first time.
class DragTracker : public QObject {
public:
    explicit DragTracker(TControl* source) : source_(source) { qApp->installEventFilter(this); }
    ~DragTracker() override { qApp->removeEventFilter(this); }
    TControl* Source() const { return source_; }

    void Over(QWidget* anyInWindow, QPoint global) {
        target_ = ControlAt(anyInWindow, global);
        accepted_ = false;
        if (!target_ || !target_->OnDragOver) return;
        const QPoint local = target_->Widget()->mapFromGlobal(global);
        TControl* target = target_;
        Guarded([&] {
            bool accept = true;
            target->OnDragOver(target, source_, local.x(), local.y(), accept);
            accepted_ = accept;
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (!(me->buttons() & Qt::LeftButton)) return End();
            Over(widget, me->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // A left press, or any press with the left button up, comes after
            // a release the drag never saw: it goes where it was aimed.
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton || !(me->buttons() & Qt::LeftButton)) return End();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton) return true;
            Over(widget, me->globalPosition().toPoint());
            if (target_ && accepted_ && target_->OnDragDrop) {
                const QPoint local = target_->Widget()->mapFromGlobal(me->globalPosition().toPoint());
                TControl* target = target_;
                Guarded([&] { target->OnDragDrop(target, source_, local.x(), local.y()); });
            }
            End();
            return true;
        }
        case QEvent::WindowBlocked:
            // A modal window takes the mouse, and the release with it.
            if (QWidget* source = source_->Widget(); !source || widget == source->window()) End();
            return false;
        default:
            return false;
        }
    }

private:
    // Ends the drag without a drop; the event goes on to its receiver.
    bool End() {
        qApp->removeEventFilter(this);
        deleteLater();
        return false;
    }

    TControl* source_;
    TControl* target_ = nullptr;
    bool accepted_ = false;
};

QPointer<DragTracker> activeDrag;

// Gives a widget and its inner parts (a memo's scroll bars) other colours.
// The style caches what it draws, such as a scroll bar's arrows, under the
// identity of the palette, not its colours, and Qt keeps the name of each
// cache entry for good: a palette resolved afresh for every new dialog would
// make memory grow with each opening. A palette with every colour of every
// group set is taken by a widget as it is, so one such palette is kept for
// each set of colours and shared by every widget that shows them.
void SetColors(QWidget* widget, QPalette palette) {
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            palette.setBrush(g, r, palette.brush(g, r));
        }
    static std::vector<QPalette> kept;
    const auto known = std::find(kept.begin(), kept.end(), palette);
    const QPalette shared = known != kept.end() ? *known : kept.emplace_back(palette);
    widget->setPalette(shared);
    for (QWidget* part : widget->findChildren<QWidget*>()) part->setPalette(shared);
}

// The edges of a box, as the default pen draws them from corner to corner
// with both corners included: top and left in one colour, then bottom and
// right in the other, over them at the corners they share. At one device
// pixel per pixel they are filled as spans, the same pixels at a fraction of
// the cost of stroking them pixel by pixel; at other ratios the pen lays its
// lines on device pixels of its own choosing, so it draws them itself.
void DrawEdges(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    const std::pair<QPoint, QPoint> edges[] = {{r.topLeft(), r.topRight()},
                                               {r.topLeft(), r.bottomLeft()},
                                               {r.bottomLeft(), r.bottomRight()},
                                               {r.topRight(), r.bottomRight()}};
    const bool spans = p.device()->devicePixelRatio() == 1.0;
    for (int i = 0; i < 4; ++i) {
        const QColor& color = i < 2 ? topLeft : bottomRight;
        const auto& [from, to] = edges[i];
        if (spans) {
            p.fillRect(QRect(from, to), color);
        } else {
            p.setPen(color);
            p.drawLine(from, to);
        }
    }
}

}  // namespace

// ------------------------------------------------------------------ TControl

TControl::TControl(QWidget* widget, const QString& name, bool windowed) : widget_(widget), windowed_(windowed) {
    widget->setObjectName(name);
    widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
}

TControl::~TControl() {
    if (widget_) widget_->setProperty(kControlProperty, QVariant());
    // A drag from a control that goes (a dialog closed under the held
    // button) is over.
    if (activeDrag && activeDrag->Source() == this) delete activeDrag;
}

TControl* TControl::FromWidget(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kControlProperty);
        if (v.isValid()) return static_cast<TControl*>(v.value<void*>());
        if (w->isWindow()) break;
    }
    return nullptr;
}

std::string TControl::Name() const { return widget_->objectName().toStdString(); }
int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }

void TControl::SetBounds(int left, int top, int width, int height) { widget_->setGeometry(left, top, width, height); }
void TControl::SetTop(int top) { widget_->move(widget_->x(), top); }
void TControl::SetHeight(int height) { widget_->resize(widget_->width(), height); }

void TControl::SetVisible(bool visible) {
    visible_ = visible;
    if (visible) WidgetNeeded();
    widget_->setVisible(visible);
}

void TControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    widget_->setEnabled(enabled);
}

void TControl::SetCursor(int kind) {
    cursor_ = kind;
    WidgetNeeded();
    ApplyCursor();
}

void TControl::ReplaceWidget(QWidget* replacement) {
    QWidget* old = widget_;
    replacement->setObjectName(old->objectName());
    replacement->setProperty(kControlProperty, old->property(kControlProperty));
    old->setProperty(kControlProperty, QVariant());
    replacement->setGeometry(old->geometry());
    replacement->setFocusPolicy(old->focusPolicy());
    replacement->setAccessibleName(old->accessibleName());
    replacement->setAccessibleDescription(old->accessibleDescription());
    if (old->testAttribute(Qt::WA_SetPalette)) replacement->setPalette(old->palette());
    if (old->testAttribute(Qt::WA_SetFont)) replacement->setFont(old->font());
    if (!enabled_) replacement->setEnabled(false);
    // Right below the old widget and right after it in the focus chain: once
    // it is gone, exactly its place.
    replacement->stackUnder(old);
    QWidget::setTabOrder(old, replacement);
    widget_ = replacement;
    delete old;
    replacement->setVisible(visible_);
    ApplyCursor();
}

Qt::CursorShape TControl::DefaultShape() const {
    // A windowed control shows its own class pointer; a graphic control has
    // no window and shows its parent's.
    return windowed_ ? Qt::ArrowCursor : Qt::BitmapCursor;
}

void TControl::ApplyCursor() {
    QWidget* target = CursorWidget();
    if (!target) return;
    switch (cursor_) {
    case crArrow: target->setCursor(Qt::ArrowCursor); break;
    case crHelp: target->setCursor(Qt::WhatsThisCursor); break;
    default: {
        const Qt::CursorShape shape = DefaultShape();
        if (shape == Qt::BitmapCursor) target->unsetCursor();
        else target->setCursor(shape);
    }
    }
}

void TControl::SetFontColor(TColor color) {
    QPalette p = widget_->palette();
    p.setColor(QPalette::WindowText, QColor(color));
    p.setColor(QPalette::Text, QColor(color));
    SetColors(widget_, p);
}

void TControl::SetFontStyle(bool bold, bool underline) {
    QFont f = widget_->font();
    f.setBold(bold);
    f.setUnderline(underline);
    widget_->setFont(f);
}

void TControl::Fire(const TNotifyEvent& handler) {
    if (handler) Guarded([&] { handler(this); });
}

void TControl::MousePressed(QMouseEvent* e) {
    if (StartsDrag(RoutedButton(e->button()), DragMode)) {
        // The drag starts at once; its first position is the control itself.
        delete activeDrag;
        activeDrag = new DragTracker(this);
        activeDrag->Over(widget_, e->globalPosition().toPoint());
        return;
    }
    if (OnMouseDown) {
        const QPoint p = widget_->mapFromGlobal(e->globalPosition().toPoint());
        Guarded([&] { OnMouseDown(this, ButtonOf(e->button()), ShiftOf(e), p.x(), p.y()); });
    }
}

void TControl::MouseReleased(QMouseEvent* e) {
    const QPoint global = e->globalPosition().toPoint();
    const TMouseButton button = RoutedButton(e->button());
    TControl* target = KeepsMouse(button) ? this : ControlAt(widget_, global);
    if (!target) return;
    const QPoint p = target->Widget()->mapFromGlobal(global);
    if (ReleaseClicks(button, windowed_, target == this, widget_->rect().contains(p))) Fire(OnClick);
    if (target->OnMouseUp) {
        Guarded([&] { target->OnMouseUp(target, ButtonOf(e->button()), ShiftOf(e), p.x(), p.y()); });
    }
}

void TControl::MouseMoved(QMouseEvent* e) {
    const QPoint global = e->globalPosition().toPoint();
    const bool underPointer = MoveGoesUnderPointer(e->buttons() & Qt::LeftButton, e->buttons() & ~Qt::LeftButton);
    TControl* target = underPointer ? ControlAt(widget_, global) : this;
    if (!target || !target->OnMouseMove) return;
    const QPoint p = target->Widget()->mapFromGlobal(global);
    Guarded([&] { target->OnMouseMove(target, ShiftOf(e), p.x(), p.y()); });
}

// ------------------------------------------------------------------ graphic

namespace {
template <class W>
W* MakeWidget(QWidget* parent) {
    auto* w = new W(parent);
    return w;
}
template <class W>
W* Bridge(W* w, TControl* c) {
    w->control = c;
    return w;
}
}  // namespace

std::string TCaptionedControl::Caption() const {
    return Widget()->property(captionProperty_).toString().toStdString();
}

void TCaptionedControl::SetCaption(const std::string& caption) {
    Widget()->setProperty(captionProperty_, QString::fromStdString(caption));
    CaptionSet();
}

TLabel::TLabel(QWidget* parent, const QString& name)
    : TCaptionedControl(MakeWidget<detail::Bridged<QLabel>>(parent), name, false, "text") {
    auto* w = static_cast<detail::Bridged<QLabel>*>(Widget());
    Bridge(w, this);
    w->setTextFormat(Qt::PlainText);
    w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Labels size themselves to their text, keeping their left and top.
void TLabel::CaptionSet() { Widget()->resize(Widget()->sizeHint()); }

TImage::TImage(QWidget* parent, const QString& name)
    : TControl(MakeWidget<detail::ImageWidget>(parent), name, false) {
    Bridge(static_cast<detail::ImageWidget*>(Widget()), this);
}

void TImage::SetPicture(const QPixmap& pixmap) {
    auto* w = static_cast<detail::ImageWidget*>(Widget());
    w->source = nullptr;
    w->picture = pixmap;
    w->update();
}

void TImage::SetPicture(TPictureSource source) {
    auto* w = static_cast<detail::ImageWidget*>(Widget());
    w->source = std::move(source);
    w->picture = QPixmap();
    w->update();
}

QPixmap TImage::Picture() const { return static_cast<detail::ImageWidget*>(Widget())->Current(); }

void detail::ImageWidget::paintEvent(QPaintEvent*) {
    // The pixmap carries its own ratio, so it lands 1:1 on the device pixels
    // at the 96-dpi position (0, 0).
    QPainter p(this);
    p.drawPixmap(0, 0, Current());
}

TBevel::TBevel(QWidget* parent, const QString& name)
    : TControl(MakeWidget<detail::BevelWidget>(parent), name, false) {
    Bridge(static_cast<detail::BevelWidget*>(Widget()), this);
}

void detail::BevelWidget::paintEvent(QPaintEvent*) {
    // A lowered box: shadow on the top and left edges, highlight on the
    // bottom and right ones; the inside stays transparent.
    QPainter p(this);
    DrawEdges(p, rect().adjusted(0, 0, -1, -1), palette().color(QPalette::Dark), palette().color(QPalette::Light));
}

// ------------------------------------------------------------------ TEdit

// Limits what the user types or pastes to MaxLength characters, keeping the
// part that fits, while code may write a longer text (an up-down's "10000").
class LengthLimit : public QValidator {
public:
    LengthLimit(TEdit* edit, QObject* parent) : QValidator(parent), edit_(edit) {}
    State validate(QString& input, int& pos) const override {
        const int max = edit_->maxLength_;
        if (edit_->writingFromCode_ || max <= 0) return Acceptable;
        // What the insertion may bring is the limit less the text it keeps; a
        // text already over the limit (an up-down's "10000") takes nothing more.
        const qsizetype allowed = std::max<qsizetype>(max, kept_);
        if (input.size() <= allowed) return Acceptable;
        const qsizetype excess = input.size() - allowed;
        const qsizetype cut = std::clamp<qsizetype>(pos - excess, 0, input.size());
        input.remove(cut, excess);
        pos = static_cast<int>(cut);
        // Nothing typed fitted: the keystroke is refused and, as on the form
        // platform, reported as no change.
        refused = input == lastText;
        return Acceptable;
    }
    QString lastText;
    mutable bool refused = false;

protected:
    // Before each user input, the text it will keep: the edit's text less the
    // selection a typed or pasted text replaces.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::MouseButtonRelease: {
            const auto* line = static_cast<QLineEdit*>(watched);
            kept_ = line->text().size() - line->selectedText().size();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    TEdit* edit_;
    qsizetype kept_ = 0;
};

TEdit::TEdit(QWidget* parent, const QString& name)
    : TControl(MakeWidget<detail::Bridged<QLineEdit>>(parent), name, true) {
    auto* w = static_cast<detail::Bridged<QLineEdit>*>(Widget());
    Bridge(w, this);
    w->setContextMenuPolicy(Qt::NoContextMenu);
    auto* limit = new LengthLimit(this, w);
    w->setValidator(limit);
    w->installEventFilter(limit);
    QObject::connect(w, &QLineEdit::textChanged, w, [this, limit](const QString& t) {
        // Qt reports the restored text of a refused keystroke as a change.
        if (std::exchange(limit->refused, false) && t == limit->lastText) return;
        limit->lastText = t;
        Fire(OnChange);
    });
    ApplyCursor();
}

std::string TEdit::Text() const { return static_cast<QLineEdit*>(Widget())->text().toStdString(); }

void TEdit::SetText(const std::string& text) {
    writingFromCode_ = true;
    static_cast<QLineEdit*>(Widget())->setText(QString::fromStdString(text));
    writingFromCode_ = false;
}

void TEdit::SetMaxLength(int maxLength) { maxLength_ = maxLength; }

// ------------------------------------------------------------------ TComboBox

TComboBox::TComboBox(QWidget* parent, const QString& name)
    : TControl(MakeWidget<detail::Bridged<QComboBox>>(parent), name, true) {
    auto* w = static_cast<detail::Bridged<QComboBox>*>(Widget());
    Bridge(w, this);
    w->setEditable(false);
    w->setCurrentIndex(-1);
    // activated() comes only from the user, also for the item already chosen.
    QObject::connect(w, &QComboBox::activated, w, [this](int) { Fire(OnChange); });
    ApplyCursor();
}

void TComboBox::SetItems(const TStrings& items) {
    auto* w = static_cast<QComboBox*>(Widget());
    w->clear();
    for (const std::string& item : items) w->addItem(QString::fromStdString(item));
    w->setCurrentIndex(-1);
}

QStringList TComboBox::Items() const {
    auto* w = static_cast<QComboBox*>(Widget());
    QStringList items;
    for (int i = 0; i < w->count(); ++i) items << w->itemText(i);
    return items;
}

int TComboBox::ItemIndex() const { return static_cast<QComboBox*>(Widget())->currentIndex(); }
void TComboBox::SetItemIndex(int index) { static_cast<QComboBox*>(Widget())->setCurrentIndex(index); }
void TComboBox::SetDropDownCount(int rows) { static_cast<QComboBox*>(Widget())->setMaxVisibleItems(rows); }

// ------------------------------------------------------------------ buttons

TRadioButton::TRadioButton(QWidget* parent, const QString& name)
    : TCaptionedControl(MakeWidget<detail::WholeAreaButton<QRadioButton>>(parent), name, true, "text") {
    auto* w = static_cast<detail::Bridged<QRadioButton>*>(Widget());
    Bridge(w, this);
    QObject::connect(w, &QRadioButton::toggled, w, [this](bool checked) {
        if (checked) Fire(OnClick);
    });
    ApplyCursor();
}

bool TRadioButton::Checked() const { return static_cast<QRadioButton*>(Widget())->isChecked(); }
void TRadioButton::SetChecked(bool checked) { static_cast<QRadioButton*>(Widget())->setChecked(checked); }

TCheckBox::TCheckBox(QWidget* parent, const QString& name)
    : TCaptionedControl(MakeWidget<detail::WholeAreaButton<QCheckBox>>(parent), name, true, "text") {
    auto* w = static_cast<detail::Bridged<QCheckBox>*>(Widget());
    Bridge(w, this);
    QObject::connect(w, &QCheckBox::clicked, w, [this](bool) { Fire(OnClick); });
    ApplyCursor();
}

bool TCheckBox::Checked() const { return static_cast<QCheckBox*>(Widget())->isChecked(); }

TGroupBox::TGroupBox(QWidget* parent, const QString& name)
    : TCaptionedControl(MakeWidget<detail::Bridged<QGroupBox>>(parent), name, true, "title") {
    Bridge(static_cast<detail::Bridged<QGroupBox>*>(Widget()), this);
    ApplyCursor();
}


TButton::TButton(QWidget* parent, const QString& name)
    : TCaptionedControl(MakeWidget<detail::PushButtonWidget>(parent), name, true, "text") {
    auto* w = static_cast<detail::PushButtonWidget*>(Widget());
    Bridge(w, this);
    w->setAutoDefault(false);
    w->setDefault(false);
    QObject::connect(w, &QPushButton::clicked, w, [this, w](bool) {
        if (ModalResult != 0) {
            // The owning form ends its modal display with the button's result.
            if (auto* dialog = qobject_cast<QDialog*>(w->window())) dialog->done(ModalResult);
        }
        Fire(OnClick);
    });
    ApplyCursor();
}


// ------------------------------------------------------------------ TMemo

namespace {

QWidget* NewMemoWidget(QWidget* parent, TMemoEditor making) {
    if (making != TMemoEditor::MadeNow) {
        auto* placeholder = new QWidget(parent);
        // The editor's own policy, so that the placeholder holds its place in
        // the focus chain.
        placeholder->setFocusPolicy(Qt::StrongFocus);
        if (making == TMemoEditor::MadeWhenShown) placeholder->hide();
        return placeholder;
    }
    auto* w = new detail::Bridged<QPlainTextEdit>(parent);
    w->setFrameShape(QFrame::NoFrame);
    w->setContextMenuPolicy(Qt::NoContextMenu);
    w->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    w->setWordWrapMode(QTextOption::WordWrap);
    w->document()->setDocumentMargin(1);
    w->viewport()->setMouseTracking(true);
    return w;
}

}  // namespace

TMemo::TMemo(QWidget* parent, const QString& name, TMemoEditor making)
    : TControl(NewMemoWidget(parent, making), name, true), making_(making), made_(making == TMemoEditor::MadeNow) {
    if (made_) Bridge(static_cast<detail::Bridged<QPlainTextEdit>*>(Widget()), this);
    else if (making == TMemoEditor::MadeWhenShown) SetVisible(false);
    ApplyCursor();
}

void TMemo::HandleNeeded() {
    if (made_) return;
    made_ = true;
    auto* editor = static_cast<detail::Bridged<QPlainTextEdit>*>(NewMemoWidget(Widget()->parentWidget(),
                                                                              TMemoEditor::MadeNow));
    Bridge(editor, this);
    ReplaceWidget(editor);
    Apply();
}

void TMemo::WidgetNeeded() {
    if (making_ == TMemoEditor::MadeWhenShown || Widget()->window()->isVisible()) HandleNeeded();
}

void TMemo::FormShowing() {
    if (making_ == TMemoEditor::MadeWithForm || Visible()) HandleNeeded();
}

// The settings kept so far, onto the editor, through the setters, which
// reach it now that it is made.
void TMemo::Apply() {
    SetReadOnly(readOnly_);  // also puts back the pointer, which Qt resets with it
    SetWordWrap(wordWrap_);
    SetVerticalScrollBar(verticalScrollBar_);
    // The colours set so far (the placeholder's, and the background), with
    // the editor's scroll bars and viewport given the same kept palette.
    if (background_.isValid()) SetBackground(background_);
    else if (Widget()->testAttribute(Qt::WA_SetPalette)) SetColors(Widget(), Widget()->palette());
    if (!lines_.isEmpty()) SetLines(lines_);
}

QWidget* TMemo::CursorWidget() const {
    if (!made_) return nullptr;
    auto* w = static_cast<QPlainTextEdit*>(Widget());
    return w ? w->viewport() : nullptr;
}

void TMemo::SetLines(const TStrings& lines) {
    QStringList converted;
    for (const std::string& line : lines) converted << QString::fromStdString(line);
    SetLines(converted);
}

void TMemo::SetLines(const QStringList& lines) {
    lines_ = lines;
    if (made_) static_cast<QPlainTextEdit*>(Widget())->setPlainText(lines.join(QLatin1Char('\n')));
}

// The editor's text once made: a memo that is not read-only takes typing.
QStringList TMemo::Lines() const {
    if (!made_) return lines_;
    return static_cast<QPlainTextEdit*>(Widget())->toPlainText().split(QLatin1Char('\n'));
}

void TMemo::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (!made_) return;
    static_cast<QPlainTextEdit*>(Widget())->setReadOnly(readOnly);
    ApplyCursor();  // Qt resets the viewport's pointer when read-only changes
}

void TMemo::SetWordWrap(bool wrap) {
    wordWrap_ = wrap;
    if (made_)
        static_cast<QPlainTextEdit*>(Widget())->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth
                                                                     : QPlainTextEdit::NoWrap);
}

void TMemo::SetTabStop(bool tabStop) { Widget()->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus); }

void TMemo::SetVerticalScrollBar(bool always) {
    verticalScrollBar_ = always;
    if (made_)
        static_cast<QPlainTextEdit*>(Widget())->setVerticalScrollBarPolicy(always ? Qt::ScrollBarAlwaysOn
                                                                                  : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetBackground(QColor color) {
    background_ = color;
    if (!made_) return;
    QPalette p = Widget()->palette();
    p.setColor(QPalette::Base, color);
    SetColors(Widget(), p);
}

// ------------------------------------------------------------------ TUpDown

detail::UpDownWidget::UpDownWidget(QWidget* parent)
    : Bridged<Surface>(parent), up(new QToolButton(this)), down(new QToolButton(this)) {
    up->setObjectName(QStringLiteral("up"));
    down->setObjectName(QStringLiteral("down"));
    for (QToolButton* b : {up, down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->installEventFilter(this);
    }
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
}

void detail::UpDownWidget::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up->setGeometry(0, 0, width(), half);
    down->setGeometry(0, half, width(), height() - half);
}

// A modal window that opens while an arrow is held, such as the error box of
// the step the press itself ran, takes the mouse: the release will never reach
// the arrow. Let go of it, as the platform's control ends its repeat when it
// loses the capture; held down, it would keep stepping under the box and
// open one box inside another.
bool detail::UpDownWidget::event(QEvent* e) {
    if (e->type() == QEvent::WindowBlocked) {
        up->setDown(false);
        down->setDown(false);
    }
    return Bridged<Surface>::event(e);
}

// An arrow repeats only while the left button holds it. A list opened under
// the held button takes the mouse, and the release goes to the list: at its
// next repeat the arrow lets go instead of stepping on by itself.
bool detail::UpDownWidget::eventFilter(QObject* watched, QEvent* e) {
    auto* arrow = qobject_cast<QToolButton*>(watched);
    if (e->type() == QEvent::Timer && arrow && arrow->isDown() &&
        (QApplication::activePopupWidget() || !(QGuiApplication::mouseButtons() & Qt::LeftButton))) {
        arrow->setDown(false);
        return true;
    }
    return Bridged<Surface>::eventFilter(watched, e);
}

namespace {

class ArrowKeys : public QObject {
public:
    ArrowKeys(TUpDown* upDown, QObject* parent) : QObject(parent), upDown_(upDown) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up) upDown_->Step(+1);
        else if (key == Qt::Key_Down) upDown_->Step(-1);
        else return false;
        return true;
    }

private:
    TUpDown* upDown_;
};

}  // namespace

TUpDown::TUpDown(QWidget* parent, const QString& name)
    : TControl(MakeWidget<detail::UpDownWidget>(parent), name, true) {
    auto* w = static_cast<detail::UpDownWidget*>(Widget());
    Bridge(w, this);
    w->setFocusPolicy(Qt::NoFocus);
    // The platform's arrows step on the press, and repeat while held.
    QObject::connect(w->up, &QToolButton::pressed, w, [this] { Step(+1); });
    QObject::connect(w->down, &QToolButton::pressed, w, [this] { Step(-1); });
    ApplyCursor();
}

void TUpDown::SetRange(int min, int max) {
    min_ = min;
    max_ = max;
    position_ = ClampedPosition(position_, min_, max_);
}

void TUpDown::SetPosition(int position) { position_ = ClampedPosition(position, min_, max_); }

void TUpDown::SetAssociate(TEdit* edit) {
    associate_ = edit;
    edit->Widget()->installEventFilter(new ArrowKeys(this, Widget()));
}

void TUpDown::Step(int delta) {
    if (!associate_) return;
    const std::optional<int> next = SteppedPosition(associate_->Text(), position_, min_, max_, delta);
    if (!next) return;
    position_ = *next;
    Guarded([&] { associate_->SetText(std::to_string(position_)); });
}

// ------------------------------------------------------------------ TStatusBar

TStatusBar::TStatusBar(QWidget* parent, const QString& name)
    : TControl(MakeWidget<detail::StatusBarWidget>(parent), name, true) {
    Bridge(static_cast<detail::StatusBarWidget*>(Widget()), this);
    ApplyCursor();
}

void TStatusBar::SetPanels(std::vector<TStatusPanel> panels) {
    auto* w = static_cast<detail::StatusBarWidget*>(Widget());
    w->panels = std::move(panels);
    w->update();
}

const std::vector<TStatusPanel>& TStatusBar::Panels() const {
    return static_cast<detail::StatusBarWidget*>(Widget())->panels;
}

void detail::StatusBarWidget::paintEvent(QPaintEvent*) {
    // Raised panels side by side from the left edge, text centred; panels
    // reaching past the bar are cut at its right edge.
    QPainter p(this);
    int x = 0;
    for (const TStatusPanel& panel : panels) {
        const QRect r(x, 2, panel.width - 2, height() - 2);
        DrawEdges(p, r, palette().color(QPalette::Light), palette().color(QPalette::Dark));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, Qt::AlignCenter, QString::fromStdString(panel.text));
        x += panel.width;
    }
}

}  // namespace vcl
