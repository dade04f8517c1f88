// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Build-time tool for the page: creates the real main window on Qt's
// offscreen platform and writes what the page shows of it, so that the page
// copies no text, place or picture by hand and its layout test compares
// against the window itself.
//   velorata_export_window OUTDIR
// writes OUTDIR/window.json (every control in both languages and both
// layouts, the help notes, the Info dialog), OUTDIR/pictures/*.png at device
// pixel ratios 1 and 2, and OUTDIR/desktop/*.png, the window as Qt paints it
// at ratio 1, for comparing screenshots.
#include "Pictures.h"
#include "Unit1.h"
#include "Unit2.h"

#include <vcl/Forms.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

using namespace velorata;

namespace {

QString Kind(const TControl* c) {
    if (dynamic_cast<const TLabel*>(c)) return QStringLiteral("label");
    if (dynamic_cast<const TEdit*>(c)) return QStringLiteral("edit");
    if (dynamic_cast<const TComboBox*>(c)) return QStringLiteral("combo");
    if (dynamic_cast<const TRadioButton*>(c)) return QStringLiteral("radio");
    if (dynamic_cast<const TCheckBox*>(c)) return QStringLiteral("check");
    if (dynamic_cast<const TGroupBox*>(c)) return QStringLiteral("group");
    if (dynamic_cast<const TMemo*>(c)) return QStringLiteral("memo");
    if (dynamic_cast<const TButton*>(c)) return QStringLiteral("button");
    if (dynamic_cast<const TImage*>(c)) return QStringLiteral("image");
    if (dynamic_cast<const TBevel*>(c)) return QStringLiteral("bevel");
    if (dynamic_cast<const TUpDown*>(c)) return QStringLiteral("updown");
    if (dynamic_cast<const TStatusBar*>(c)) return QStringLiteral("status");
    return QStringLiteral("other");
}

QString Hex(QColor c) { return c.name(QColor::HexRgb); }

QString Text(const TControl* c) {
    if (auto* l = dynamic_cast<const TLabel*>(c)) return QString::fromStdString(l->Caption());
    if (auto* e = dynamic_cast<const TEdit*>(c)) return QString::fromStdString(e->Text());
    if (auto* r = dynamic_cast<const TRadioButton*>(c)) return QString::fromStdString(r->Caption());
    if (auto* k = dynamic_cast<const TCheckBox*>(c)) return QString::fromStdString(k->Caption());
    if (auto* g = dynamic_cast<const TGroupBox*>(c)) return QString::fromStdString(g->Caption());
    if (auto* b = dynamic_cast<const TButton*>(c)) return QString::fromStdString(b->Caption());
    return {};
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
        if (dynamic_cast<const TUpDown*>(c)) {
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
        }
        if (auto* s = dynamic_cast<const TStatusBar*>(c)) {
            QJsonArray panels;
            for (const TStatusPanel& p : s->Panels())
                panels.append(QJsonObject{{QStringLiteral("width"), p.width}, {QStringLiteral("text"), p.text}});
            o[QStringLiteral("panels")] = panels;
        }
        list.append(o);
    }
    return list;
}

QJsonArray Notes() {
    QJsonArray notes;
    for (int i = 1; i <= 16; ++i) {
        const QString name = QStringLiteral("Memo%1").arg(i);
        const HelpNote* n = FindHelpNote(name.toStdString());
        if (!n) continue;
        notes.append(QJsonObject{
            {QStringLiteral("note"), name},
            {QStringLiteral("control"), QString::fromLatin1(n->control)},
            {QStringLiteral("language"), n->language},
            {QStringLiteral("lines"), QJsonArray::fromStringList(n->Lines())},
            {QStringLiteral("readOnly"), n->readOnly},
            {QStringLiteral("tabStop"), n->tabStop},
            {QStringLiteral("dragsItself"), n->dragsItself},
        });
    }
    return notes;
}

QJsonObject Info(const TForm1& main) {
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
    (void)main;
    return o;
}

void Grab(const TForm1& form, const QString& path) { form.Widget()->grab().save(path); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velorata_export_window OUTDIR\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    TApplication application(argc, argv);
    // The start-up language choice reads and writes its marker files in the
    // working directory: a scratch one, so that nothing of the builder's is read.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) return 1;
    application.Initialize();
    application.SetTitle("Velorata  v1.1");
    application.CreateForm(Form1);
    TForm1& form = *Form1;
    form.Show();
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
    root[QStringLiteral("notes")] = Notes();
    root[QStringLiteral("info")] = Info(form);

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
        for (int ratio : {1, 2}) {
            const QString path = QStringLiteral("%1/pictures/%2@%3x.png").arg(out, QLatin1String(p.file)).arg(ratio);
            if (!pictures::pixmap(p.picture, ratio).save(path)) return 1;
        }
        const QSize size = pictures::logicalSize(p.picture);
        pictureSizes[QLatin1String(p.file)] = QJsonArray{size.width(), size.height()};
    }
    root[QStringLiteral("pictures")] = pictureSizes;
    if (!pictures::iconImage(32).save(out + "/pictures/icon.png")) return 1;

    QFile file(out + "/window.json");
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return 0;
}
