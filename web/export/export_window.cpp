// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Build-time tool for the page: creates the real main window on Qt's
// offscreen platform and writes what the page shows of it, so that the page
// copies no text, place or picture by hand and its layout test compares
// against the window itself.
//   velorata_export_window OUTDIR
// writes OUTDIR/window.json (every control in both languages and both
// layouts, the help notes, the Info dialog, the keyboard order),
// OUTDIR/pictures/*.png at device pixel ratios 1, 2 and 3 (the indicators of
// the check box and the radio buttons and their focus frame's dots among
// them, painted by the window's style), the icons an installed page shows
// (OUTDIR/pictures/app-*.png), and OUTDIR/desktop/, the window as Qt paints
// it at the screen's ratio, for comparing screenshots: *.png whole,
// indicators/*.png the check box and a radio button in each indicator state.
//   velorata_export_window --indicator-grabs DIR
// writes only the latter into DIR: run with QT_SCALE_FACTOR=2, the window
// as a screen of ratio 2 shows them.
#include "Pictures.h"
#include "Unit1.h"
#include "Unit2.h"

#include <vcl/Forms.h>
#include <velorata/version.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

using namespace velorata;

namespace {

QString Kind(const TControl* c) { return QLatin1String(KindName(c->Kind())); }

QString Hex(QColor c) { return c.name(QColor::HexRgb); }

QString Text(const TControl* c) { return QString::fromStdString(c->ShownText()); }

bool IsRadio(const QWidget* w) { return w->inherits("QRadioButton"); }

// Where the style puts a check box's or radio button's indicator and its
// text, in the control's own coordinates, as its paint event asks.
QStyleOptionButton IndicatorOption(const QWidget* w) {
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.rect = w->rect();
    return opt;
}

QJsonArray IndicatorRect(const QWidget* w) {
    const QStyleOptionButton opt = IndicatorOption(w);
    const auto element = IsRadio(w) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
    const QRect r = w->style()->subElementRect(element, &opt, w);
    return QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

int TextLeft(const QWidget* w) {
    const QStyleOptionButton opt = IndicatorOption(w);
    const auto element = IsRadio(w) ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents;
    return w->style()->subElementRect(element, &opt, w).x();
}

// The states of an indicator the page can show: the column of each in the
// indicator sprite, left to right. "down" is the mouse held on the control
// (the style's sunken indicator).
struct IndicatorState {
    const char* name;
    bool on, down, enabled;
};
constexpr IndicatorState kIndicatorStates[] = {
    {"off", false, false, true},      {"on", true, false, true},
    {"off-down", false, true, true},  {"on-down", true, true, true},
    {"off-disabled", false, false, false}, {"on-disabled", true, false, false},
};

// The indicators as the window's style paints them, one row per kind
// (check box, radio button) and one column per state, at a device pixel
// ratio. What the style leaves unpainted (the radio button's corners)
// stays transparent, so the page's ground shows there as the window's does.
QPixmap IndicatorSprite(const QWidget* check, const QWidget* radio, QSize cell, int ratio) {
    const int columns = int(std::size(kIndicatorStates));
    QPixmap sprite(QSize(cell.width() * columns, cell.height() * 2) * ratio);
    sprite.setDevicePixelRatio(ratio);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    const QWidget* kinds[] = {check, radio};
    for (int row = 0; row < 2; ++row) {
        const QWidget* w = kinds[row];
        const QJsonArray r = IndicatorRect(w);
        for (int column = 0; column < columns; ++column) {
            const IndicatorState& s = kIndicatorStates[column];
            QStyleOptionButton opt = IndicatorOption(w);
            opt.rect = QRect(column * cell.width(), row * cell.height(), r[2].toInt(), r[3].toInt());
            opt.state &= ~(QStyle::State_Enabled | QStyle::State_On | QStyle::State_Off | QStyle::State_Sunken
                           | QStyle::State_HasFocus | QStyle::State_MouseOver);
            opt.state |= s.on ? QStyle::State_On : QStyle::State_Off;
            if (s.down) opt.state |= QStyle::State_Sunken;
            if (s.enabled) opt.state |= QStyle::State_Enabled;
            // The window's own palette, in the group its paint event uses
            // (the window in use when enabled).
            opt.palette = w->palette();
            opt.palette.setCurrentColorGroup(s.enabled ? QPalette::Active : QPalette::Disabled);
            painter.save();
            const auto element = row == 0 ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton;
            w->style()->drawPrimitive(element, &opt, &painter, w);
            painter.restore();
        }
    }
    return sprite;
}

// The style's focus frame around a check box's or radio button's text is a
// 1 px line of every other device pixel, in the colour opposite the ground,
// its phase set by where the frame lies. One 2 x 2 device pixel tile of it,
// painted by the style where the control's frame starts in the window, so
// that the page, repeating it from its frame's corner, has the same dots.
QImage FocusTile(const QWidget* window, const QWidget* w, int ratio) {
    QStyleOptionButton button = IndicatorOption(w);
    button.text = static_cast<const QAbstractButton*>(w)->text();
    const auto element = IsRadio(w) ? QStyle::SE_RadioButtonFocusRect : QStyle::SE_CheckBoxFocusRect;
    const QPoint origin = w->mapTo(window, QPoint(0, 0));
    QStyleOptionFocusRect opt;
    opt.QStyleOption::operator=(button);
    opt.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    // A frame of 2 x 2: its four sides cover it whole.
    opt.rect = QRect(w->style()->subElementRect(element, &button, w).topLeft(), QSize(2, 2));
    const QPoint corner = origin + opt.rect.topLeft();
    QPixmap canvas(QSize(corner.x() + 2, corner.y() + 2) * ratio);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // As in the widget's own painter, whose ground is its palette's.
    painter.setBackground(w->palette().brush(w->backgroundRole()));
    painter.translate(origin);
    w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &painter, w);
    painter.end();
    QImage tile = canvas.toImage().copy(QRect(corner * ratio, QSize(2, 2)));
    tile.setDevicePixelRatio(ratio);
    return tile;
}

// The window's own check box and radio buttons put in each indicator state,
// grabbed from the window at the screen's device pixel ratio (QWidget::render
// into a pixmap of another ratio would paint the style's hairlines scaled,
// not as a screen of that ratio shows them) and cut out at each control's
// box: what the page's indicators are compared with. The form's handlers are
// kept out of it; every control is put back as it was.
bool GrabIndicators(const TForm1& form, const QString& dir) {
    QWidget* window = form.Widget();
    auto* check = static_cast<QAbstractButton*>(form.CheckBox1->Widget());
    auto* radioOn = static_cast<QAbstractButton*>(form.RadioButton1->Widget());
    auto* radioOff = static_cast<QAbstractButton*>(form.RadioButton2->Widget());
    QAbstractButton* const buttons[] = {check, radioOn, radioOff};
    for (const IndicatorState& s : kIndicatorStates) {
        const bool checkWas = check->isChecked();
        bool enabledWas[std::size(buttons)];
        for (std::size_t i = 0; i < std::size(buttons); ++i) enabledWas[i] = buttons[i]->isEnabled();
        {
            const QSignalBlocker blocker(check);
            check->setChecked(s.on);
        }
        for (QAbstractButton* b : buttons) {
            b->setEnabled(s.enabled);
            b->setDown(s.down);
        }
        const QPixmap all = window->grab();
        const qreal ratio = all.devicePixelRatio();
        for (QAbstractButton* b : {check, s.on ? radioOn : radioOff}) {
            const QRect box(b->mapTo(window, QPoint(0, 0)) * ratio, b->size() * ratio);
            const QString kind = IsRadio(b) ? QStringLiteral("radio") : QStringLiteral("check");
            const QString path = QStringLiteral("%1/%2-%3@%4x.png").arg(dir, kind, QLatin1String(s.name)).arg(ratio);
            if (!all.copy(box).save(path)) return false;
        }
        for (std::size_t i = 0; i < std::size(buttons); ++i) {
            buttons[i]->setDown(false);
            buttons[i]->setEnabled(enabledWas[i]);
        }
        const QSignalBlocker blocker(check);
        check->setChecked(checkWas);
    }
    return true;
}

// The parent control's name, or "" for the window's client area.
QString ParentName(const TForm& form, const TControl* c) {
    for (QWidget* w = c->Widget()->parentWidget(); w && w != form.Widget(); w = w->parentWidget())
        if (TControl* p = TControl::FromWidget(w); p && p != c) return QString::fromStdString(p->Name());
    return {};
}

// What changes with the language or the layout: texts, places, visibility.
QJsonObject State(const TForm1& form) {
    QJsonObject controls;
    for (const auto& owned : form.Controls()) {
        const TControl* c = owned.get();
        const QWidget* w = c->Widget();
        QJsonObject o;
        o[QStringLiteral("text")] = Text(c);
        o[QStringLiteral("left")] = c->Left();
        o[QStringLiteral("top")] = c->Top();
        o[QStringLiteral("width")] = c->Width();
        o[QStringLiteral("height")] = c->Height();
        // As the screen shows it: relative to the client area.
        const QPoint at = w->mapTo(form.Widget(), QPoint(0, 0));
        o[QStringLiteral("x")] = at.x();
        o[QStringLiteral("y")] = at.y();
        o[QStringLiteral("visible")] = c->Visible();
        o[QStringLiteral("shown")] = w->isVisibleTo(form.Widget());
        o[QStringLiteral("enabled")] = c->Enabled();
        // What a screen reader is given: the page gives the same.
        o[QStringLiteral("accessibleName")] = w->accessibleName();
        if (c->Kind() == TControlKind::RadioButton || c->Kind() == TControlKind::CheckBox) {
            o[QStringLiteral("indicator")] = IndicatorRect(w);
            o[QStringLiteral("textLeft")] = TextLeft(w);
        }
        if (c->Kind() == TControlKind::UpDown) {
            o[QStringLiteral("upName")] = w->findChild<QWidget*>(QStringLiteral("up"))->accessibleName();
            o[QStringLiteral("downName")] = w->findChild<QWidget*>(QStringLiteral("down"))->accessibleName();
        }
        controls[QString::fromStdString(c->Name())] = o;
    }
    QJsonObject state;
    state[QStringLiteral("clientWidth")] = form.ClientWidth();
    state[QStringLiteral("clientHeight")] = form.ClientHeight();
    state[QStringLiteral("controls")] = controls;
    return state;
}

// What stays: kind, parent, stacking, fonts, colours, items, limits.
QJsonArray Design(const TForm1& form) {
    QJsonArray list;
    for (const auto& owned : form.Controls()) {
        const TControl* c = owned.get();
        const QWidget* w = c->Widget();
        QJsonObject o;
        o[QStringLiteral("name")] = QString::fromStdString(c->Name());
        o[QStringLiteral("kind")] = Kind(c);
        o[QStringLiteral("parent")] = ParentName(form, c);
        o[QStringLiteral("windowed")] = c->IsWindowed();
        o[QStringLiteral("bold")] = w->font().bold();
        o[QStringLiteral("underline")] = w->font().underline();
        o[QStringLiteral("color")] = Hex(w->palette().color(QPalette::Active, QPalette::WindowText));
        o[QStringLiteral("fontFamily")] = QFontInfo(w->font()).family();
        o[QStringLiteral("fontPixelSize")] = QFontInfo(w->font()).pixelSize();
        if (auto* e = dynamic_cast<const TEdit*>(c)) o[QStringLiteral("maxLength")] = e->MaxLength();
        if (auto* b = dynamic_cast<const TComboBox*>(c)) o[QStringLiteral("items")] = QJsonArray::fromStringList(b->Items());
        if (auto* u = dynamic_cast<const TUpDown*>(c)) {
            o[QStringLiteral("min")] = u->Min();
            o[QStringLiteral("max")] = u->Max();
            // The edit whose number it steps: the arrows are that edit's.
            if (const TEdit* e = u->Associate()) o[QStringLiteral("associate")] = QString::fromStdString(e->Name());
        }
        if (auto* s = dynamic_cast<const TStatusBar*>(c)) {
            QJsonArray panels;
            for (const TStatusPanel& p : s->Panels())
                panels.append(QJsonObject{{QStringLiteral("width"), p.width}, {QStringLiteral("text"), QString::fromStdString(p.text)}});
            o[QStringLiteral("panels")] = panels;
        }
        list.append(o);
    }
    return list;
}

// How the result labels size themselves to a number they show, which no
// state can list: a label's box is its text's advance (the font's letter
// spacing included), with the ink of a last glyph that overhangs its
// advance, rounded up to whole pixels, and one line high (QLabel's size for
// plain text, with no margin). Each character a number can hold has its
// advance and right bearing in pixels of the label's own font; "Errore", a
// text with kerning, is measured whole. The samples, numbers of every length
// as the label itself sizes them, are for the page's build to check its
// rule against.
QJsonObject NumberMetrics(const TForm1& form) {
    static const QString kNumberCharacters = QStringLiteral("0123456789-.,");
    QJsonObject out;
    for (const TLabel* label : {form.Label5, form.Label9}) {
        const QFont font = label->Widget()->font();
        const QFontMetricsF metrics(font);
        QJsonObject characters;
        for (const QChar ch : kNumberCharacters)
            characters[QString(ch)] = QJsonArray{metrics.horizontalAdvance(QString(ch)), metrics.rightBearing(ch)};
        QLabel scratch;
        scratch.setTextFormat(Qt::PlainText);
        scratch.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        scratch.setFont(font);
        const auto box = [&scratch](const QString& text) {
            scratch.setText(text);
            return QJsonArray{scratch.sizeHint().width(), scratch.sizeHint().height()};
        };
        QJsonObject samples;
        quint32 x = 12345;  // a fixed sequence: the same samples every build
        for (int i = 0; i < 400; ++i) {
            x = x * 1103515245u + 12345u;
            QString text = i % 7 == 0 ? QStringLiteral("-") : QString();
            for (int n = 1 + static_cast<int>((x >> 16) % 12); n > 0; --n) {
                x = x * 1103515245u + 12345u;
                text += kNumberCharacters.at(static_cast<int>((x >> 16) % 10 + (i % 5 == 0 ? (x >> 8) % 3 : 0)));
            }
            samples[text] = box(text);
        }
        out[QString::fromStdString(label->Name())] = QJsonObject{
            {QStringLiteral("characters"), characters},
            {QStringLiteral("height"), box(QStringLiteral("0"))[1]},
            {QStringLiteral("boxes"), QJsonObject{{QStringLiteral("Errore"), box(QStringLiteral("Errore"))}}},
            {QStringLiteral("samples"), samples},
        };
    }
    return out;
}

QJsonArray Notes() {
    QJsonArray notes;
    for (int i = 1; i <= 16; ++i) {
        const QString name = QStringLiteral("Memo%1").arg(i);
        const HelpNote* n = FindHelpNote(name.toStdString());
        if (!n) continue;
        QJsonArray lines;
        for (const std::string& line : n->Lines()) lines.append(QString::fromStdString(line));
        notes.append(QJsonObject{
            {QStringLiteral("note"), name},
            {QStringLiteral("control"), QString::fromLatin1(n->control)},
            {QStringLiteral("language"), n->language},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("readOnly"), n->readOnly},
            {QStringLiteral("tabStop"), n->tabStop},
            {QStringLiteral("dragsItself"), n->dragsItself},
        });
    }
    return notes;
}

QJsonObject Info() {
    TForm2 dialog(Application);
    QJsonObject o;
    o[QStringLiteral("caption")] = QString::fromStdString(dialog.Caption());
    o[QStringLiteral("clientWidth")] = dialog.ClientWidth();
    o[QStringLiteral("clientHeight")] = dialog.ClientHeight();
    o[QStringLiteral("button")] = QString::fromStdString(dialog.Button1->Caption());
    o[QStringLiteral("italian")] = QJsonArray::fromStringList(dialog.Memo1->Lines());
    o[QStringLiteral("english")] = QJsonArray::fromStringList(dialog.Memo2->Lines());
    // A memo paints its ground in its viewport.
    const QWidget* memo = dialog.Memo1->Widget();
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(memo)) memo = area->viewport();
    o[QStringLiteral("memoBackground")] = Hex(memo->palette().color(QPalette::Active, memo->backgroundRole()));
    QJsonObject places;
    for (const auto& owned : dialog.Controls()) {
        const TControl* c = owned.get();
        places[QString::fromStdString(c->Name())] = QJsonArray{c->Left(), c->Top(), c->Width(), c->Height()};
    }
    o[QStringLiteral("controls")] = places;
    return o;
}

// The window's keyboard order: Qt's focus chain from the window round to
// itself, by name, keeping the controls Tab stops at: those whose focus
// policy takes Tab, hidden ones too (a help note once shown), and every radio
// button of a group, which Qt gives Tab only while it is the checked one.
// Widgets inside a control (a combo box's parts) are not controls.
QJsonArray TabOrder(const TForm1& form) {
    QJsonArray order;
    QWidget* window = form.Widget();
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        const TControl* c = TControl::FromWidget(w);
        if (!c || c->Widget() != w) continue;
        const auto* button = qobject_cast<const QAbstractButton*>(w);
        const bool radio = button && button->isCheckable() && button->autoExclusive();
        if (radio || (w->focusPolicy() & Qt::TabFocus)) order.append(w->objectName());
    }
    return order;
}

void Grab(const TForm1& form, const QString& path) { form.Widget()->grab().save(path); }

}  // namespace

int main(int argc, char** argv) {
    const bool grabsOnly = argc == 3 && std::strcmp(argv[1], "--indicator-grabs") == 0;
    if (argc != 2 && !grabsOnly) {
        std::fprintf(stderr, "usage: velorata_export_window OUTDIR\n"
                             "       velorata_export_window --indicator-grabs DIR\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[argc - 1])).absolutePath();
    TApplication application(argc, argv);
    // The start-up language choice reads and writes its marker files in the
    // working directory: a scratch one, so that nothing of the builder's is read.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) return 1;
    application.Initialize();
    application.SetTitle(velorata::kWindowTitle);
    application.CreateForm(Form1);
    TForm1& form = *Form1;
    form.Show();
    if (grabsOnly) return QDir().mkpath(out) && GrabIndicators(form, out) ? 0 : 1;
    QDir().mkpath(out + "/pictures");
    QDir().mkpath(out + "/desktop");

    QJsonObject states;
    const char* const languages[] = {"it", "en"};
    auto* check = static_cast<QAbstractButton*>(form.CheckBox1->Widget());
    for (int language = 0; language < 2; ++language) {
        form.ComboBox2->SetItemIndex(language);
        form.ComboBox2Change(nullptr);
        for (bool on : {false, true}) {
            if (check->isChecked() != on) check->click();
            const QString key = QStringLiteral("%1-%2").arg(QLatin1String(languages[language]), on ? "on" : "off");
            states[key] = State(form);
            Grab(form, out + "/desktop/" + key + ".png");
        }
        if (check->isChecked()) check->click();
    }
    form.ComboBox2->SetItemIndex(0);
    form.ComboBox2Change(nullptr);

    QJsonObject root;
    root[QStringLiteral("title")] = QString::fromStdString(form.Caption());
    root[QStringLiteral("palette")] = QJsonObject{
        {QStringLiteral("window"), Hex(form.Widget()->palette().color(QPalette::Window))},
        {QStringLiteral("text"), Hex(form.Widget()->palette().color(QPalette::WindowText))},
        {QStringLiteral("base"), Hex(form.Widget()->palette().color(QPalette::Base))},
        {QStringLiteral("disabledText"), Hex(form.Widget()->palette().color(QPalette::Disabled, QPalette::WindowText))},
        {QStringLiteral("light"), Hex(form.Widget()->palette().color(QPalette::Light))},
        {QStringLiteral("midlight"), Hex(form.Widget()->palette().color(QPalette::Midlight))},
        {QStringLiteral("mid"), Hex(form.Widget()->palette().color(QPalette::Mid))},
        {QStringLiteral("dark"), Hex(form.Widget()->palette().color(QPalette::Dark))},
        {QStringLiteral("shadow"), Hex(form.Widget()->palette().color(QPalette::Shadow))},
        {QStringLiteral("highlight"), Hex(form.Widget()->palette().color(QPalette::Highlight))},
        {QStringLiteral("tooltip"), Hex(form.Widget()->palette().color(QPalette::ToolTipBase))},
    };
    root[QStringLiteral("controls")] = Design(form);
    root[QStringLiteral("states")] = states;
    // What the window system's frame takes of the form's outer height.
    root[QStringLiteral("frameHeight")] = form.Widget()->frameGeometry().height() - form.Widget()->geometry().height();
    root[QStringLiteral("notes")] = Notes();
    root[QStringLiteral("numberMetrics")] = NumberMetrics(form);
    root[QStringLiteral("tabOrder")] = TabOrder(form);
    root[QStringLiteral("info")] = Info();

    const struct {
        pictures::Picture picture;
        const char* file;
    } pictureFiles[] = {
        {pictures::Picture::TitleBanner, "Image1"},   {pictures::Picture::Stopwatch, "Image4"},
        {pictures::Picture::HelpMark, "Image6"},      {pictures::Picture::DiscDrive7480, "Image3"},
        {pictures::Picture::Loudspeaker, "Image2"},   {pictures::Picture::DiscDrive, "Image5"},
        {pictures::Picture::InfoBanner, "InfoImage1"},
    };
    QJsonObject pictureSizes;
    for (const auto& p : pictureFiles) {
        for (int ratio : {1, 2, 3}) {
            const QString path = QStringLiteral("%1/pictures/%2@%3x.png").arg(out, QLatin1String(p.file)).arg(ratio);
            if (!pictures::pixmap(p.picture, ratio).save(path)) return 1;
        }
        const QSize size = pictures::logicalSize(p.picture);
        pictureSizes[QLatin1String(p.file)] = QJsonArray{size.width(), size.height()};
    }
    root[QStringLiteral("pictures")] = pictureSizes;
    if (!pictures::iconImage(32).save(out + "/pictures/icon.png")) return 1;
    // The installed page's icons: the program's icon at the sizes a home
    // screen or a dock asks for, and one a launcher may cut to any shape
    // (a circle, a rounded square): the icon within the middle circle of 80%
    // of the side that every such shape keeps, on the window's ground.
    for (int size : {192, 512}) {
        if (!pictures::iconImage(size).save(QStringLiteral("%1/pictures/app-%2.png").arg(out).arg(size), "PNG", 0)) return 1;
    }
    {
        const int side = 512;
        // A square of side s fits a circle of diameter 0.8 * side when
        // s * sqrt(2) <= 0.8 * side: s <= 289 px.
        const int inner = 288;
        QImage maskable(side, side, QImage::Format_ARGB32_Premultiplied);
        maskable.fill(form.Widget()->palette().color(QPalette::Window));
        QPainter painter(&maskable);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPoint((side - inner) / 2, (side - inner) / 2), pictures::iconImage(inner));
        painter.end();
        if (!maskable.save(out + "/pictures/app-maskable-512.png", "PNG", 0)) return 1;
    }

    {
        const QWidget* check = form.CheckBox1->Widget();
        const QWidget* radio = form.RadioButton1->Widget();
        const QJsonArray c = IndicatorRect(check), r = IndicatorRect(radio);
        const QSize cell(std::max(c[2].toInt(), r[2].toInt()), std::max(c[3].toInt(), r[3].toInt()));
        for (int ratio : {1, 2, 3}) {
            // At zlib's strongest compression: every load of the page fetches it.
            const QString path = QStringLiteral("%1/pictures/indicators@%2x.png").arg(out).arg(ratio);
            if (!IndicatorSprite(check, radio, cell, ratio).save(path, "PNG", 0)) return 1;
        }
        QJsonArray names;
        for (const IndicatorState& s : kIndicatorStates) names.append(QLatin1String(s.name));
        root[QStringLiteral("indicators")] = QJsonObject{
            {QStringLiteral("cell"), QJsonArray{cell.width(), cell.height()}},
            {QStringLiteral("states"), names},
            {QStringLiteral("check"), QJsonArray{c[2], c[3]}},
            {QStringLiteral("radio"), QJsonArray{r[2], r[3]}},
        };
        for (int ratio : {1, 2, 3}) {
            const QImage tile = FocusTile(form.Widget(), check, ratio);
            // The page has one tile for all: every control's frame must start in the same phase.
            for (const auto& owned : form.Controls()) {
                const TControl* c = owned.get();
                if (c->Kind() != TControlKind::RadioButton && c->Kind() != TControlKind::CheckBox) continue;
                if (FocusTile(form.Widget(), c->Widget(), ratio) != tile) {
                    std::fprintf(stderr, "%s's focus frame has dots of another phase\n", c->Name().c_str());
                    return 1;
                }
            }
            if (!tile.save(QStringLiteral("%1/pictures/focus@%2x.png").arg(out).arg(ratio))) return 1;
        }
        QDir().mkpath(out + "/desktop/indicators");
        if (!GrabIndicators(form, out + "/desktop/indicators")) return 1;
    }

    QFile file(out + "/window.json");
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return 0;
}
