// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop's own look of the two forms: window icons, pictures, palette
// colours and fonts. The forms' design and behaviour are written once, with
// no toolkit, and built for the desktop and for the page alike; what only Qt
// can paint is set here, after the controls are made and before the forms
// are first shown. The page draws the same look from files the window
// exporter writes.
#include "Pictures.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QFont>
#include <QPalette>

#include <utility>

namespace velorata {

// The window's background is the menu colour, the buttons' face. The classic
// look's palette already paints it so in every colour group; a palette of the
// window's own would then change no pixel, yet make every control made inside
// it resolve its palette against the window's, colour by colour.
void TForm1::ApplyWindowLook() {
    Widget()->setWindowIcon(pictures::windowIcon());
    QPalette palette = Widget()->palette();
    const QColor menu = palette.color(QPalette::Button);
    bool differs = false;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        differs = differs || palette.color(group, QPalette::Window) != menu;
    if (!differs) return;
    palette.setColor(QPalette::Window, menu);
    Widget()->setPalette(palette);
}

void TForm1::ApplyControlLook() {
    using pictures::Picture;
    const std::pair<TImage*, Picture> pictures[] = {
        {Image1, Picture::TitleBanner}, {Image4, Picture::Stopwatch},   {Image6, Picture::HelpMark},
        {Image3, Picture::DiscDrive7480}, {Image2, Picture::Loudspeaker}, {Image5, Picture::DiscDrive},
    };
    for (const auto& [image, picture] : pictures) image->SetPicture(pictures::source(picture));

    // Help notes look like tooltips.
    for (const auto& control : Controls())
        if (FindHelpNote(control->Name()))
            static_cast<TMemo*>(control.get())->SetBackground(control->Widget()->palette().color(QPalette::ToolTipBase));

    QFont font = TApplication::DefaultFont();
    font.setFamily(TApplication::InstalledFamily(
        {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}));
    StatusBar1->Widget()->setFont(font);
}

void TForm2::ApplyLook() {
    Widget()->setWindowIcon(pictures::windowIcon());
    Image1->SetPicture(pictures::source(pictures::Picture::InfoBanner));
    // The scroll-bar colour of the classic desktop, behind the about texts.
    const QColor scrollBar(212, 208, 200);
    Memo1->SetBackground(scrollBar);
    Memo2->SetBackground(scrollBar);

    // Names for assistive technology: the banner shows the product's name,
    // and each memo is the about text in its own language.
    Image1->Widget()->setAccessibleName(QStringLiteral("Velorata"));
    Memo1->Widget()->setAccessibleName(QStringLiteral("Informazioni su Velorata"));
    Memo2->Widget()->setAccessibleName(QStringLiteral("About Velorata"));
}

}  // namespace velorata
