// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the main window tells assistive technology. Each edit and combo box is
// the buddy of the caption beside it: Qt names an edit after that label and
// reports the label as what labels any control, so both follow the caption
// set without being told. The results are labelled by their headings and say
// what they hold; pictures and arrows get names in the window's language; the
// controls with a help note carry its text as their description; the hidden
// registers stay out of reach.
#include "Unit1.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include <initializer_list>

namespace velorata {

namespace {

// Index 0 Italian, 1 English, as the language index.
struct Texts {
    const char* italian;
    const char* english;
    QString In(int language) const { return QString::fromLatin1(language == 1 ? english : italian); }
};

void Labels(TLabel* caption, TControl* control) {
    static_cast<QLabel*>(caption->Widget())->setBuddy(control->Widget());
}

void NameArrows(TUpDown* upDown, const Texts& name, int language) {
    static const Texts up{"Su", "Up"}, down{"Giu'", "Down"};
    QWidget* w = upDown->Widget();
    w->setAccessibleName(name.In(language));
    w->findChild<QToolButton*>(QStringLiteral("up"))->setAccessibleName(up.In(language));
    w->findChild<QToolButton*>(QStringLiteral("down"))->setAccessibleName(down.In(language));
}

void ApplyTexts(TForm1& f, int language) {
    const struct {
        TControl* control;
        Texts name;
    } pictures[] = {
        {f.Image1, {"Velorata", "Velorata"}},  // the banner shows the product name
        {f.Image4, {"Cronometro", "Stopwatch"}},
        {f.Image6, {"Aiuto (punto interrogativo)", "Help (question mark)"}},
        {f.Image3, {"CD su un'unita', 74 e 80 minuti", "CD over a drive, 74 and 80 minutes"}},
        {f.Image2, {"Altoparlante", "Loudspeaker"}},
        {f.Image5, {"CD su un'unita'", "CD over a drive"}},
    };
    for (const auto& picture : pictures) picture.control->Widget()->setAccessibleName(picture.name.In(language));

    // Each control with a help note describes itself with the note's text:
    // what help mode shows to the mouse, a keyboard or screen-reader user
    // hears. A result's name stays its text, the number a reader speaks
    // whenever it changes.
    for (TControl* c : std::initializer_list<TControl*>{f.Edit1, f.Edit3, f.CheckBox1, f.Label5, f.Label9, f.Label16,
                                                        f.GroupBox1, f.GroupBox2}) {
        const HelpNote* note = HelpNoteOf(c->Name(), language);
        QStringList lines;
        if (note)
            for (const std::string& line : note->Lines()) lines << QString::fromStdString(line);
        c->Widget()->setAccessibleDescription(lines.join(QLatin1Char('\n')).trimmed());
    }

    NameArrows(f.UpDown1, {"Frecce della lunghezza del video", "Video length arrows"}, language);
    NameArrows(f.UpDown2, {"Frecce del Data Rate", "Data Rate arrows"}, language);
}

}  // namespace

void TForm1::SetUpAccessibility() {
    Labels(Label1, Edit1);
    Labels(Label16, ComboBox2);
    Labels(Label2, ComboBox1);
    Labels(Label3, ComboBox3);
    Labels(Label10, Edit3);
    Labels(Label4, Label5);
    Labels(Label8, Label9);

    // Hidden widgets are reported invisible; the one edit among the hidden
    // registers must not be offered as focusable either.
    Edit2->Widget()->setFocusPolicy(Qt::NoFocus);

    // The language index lives in ComboBox2; its own texts follow it, whether
    // the start-up choice or the user set it.
    ApplyTexts(*this, ComboBox2->ItemIndex());
    auto* languages = static_cast<QComboBox*>(ComboBox2->Widget());
    QObject::connect(languages, &QComboBox::currentIndexChanged, languages,
                     [this](int language) { ApplyTexts(*this, language); });
}

}  // namespace velorata
