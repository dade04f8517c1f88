// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit2.h"

#include "Pictures.h"
#include "Unit1.h"

namespace velorata {

TForm2* Form2 = nullptr;

namespace {

QString Blanks(int n) { return QString(n, QLatin1Char(' ')); }

// Lines 4 and 5 credit the program; the last line is the contact line.
QStringList ItalianText() {
    return {
        Blanks(10) + ";-)-----Velorata-----;-)",
        Blanks(12),
        Blanks(13) + "Versione 1.1 (25.07.2001)",
        Blanks(6) + "Calcolatore di bitrate per video su CD-R",
        Blanks(12) + "dagli sviluppatori di Velorata",
        QString(),
        Blanks(11) + "********FREEWARE********",
        Blanks(6),
        "QUESTO CALCOLATORE E' BASATO SUL",
        "CONTEGGIO DEI BITRATE USANDO IL ",
        Blanks(11) + "\"LOW MOTION CODEC\". ",
        "E NON IL \"FAST MOTION CODEC\" !!!!",
        QString(),
        "Versioni rilasciate al pubblico :",
        QString(),
        QString(22, QLatin1Char('-')) + "] versione 1.1 [" + QString(22, QLatin1Char('-')),
        QString(),
        "--> Aggiunta lingua inglese.",
        "--> Bugs risolti.",
        QString(),
        QString(22, QLatin1Char('-')) + "] versione 1.0 [" + QString(22, QLatin1Char('-')),
        QString(),
        "--> Il primo programma rilasciato al pubblico.",
        QString(),
        Blanks(7),
        Blanks(22) + "ATTENZIONE:",
        Blanks(21),
        "Copiare DVD senza averne una copia ",
        "originale  e' illegale! !!!! ",
        Blanks(5),
        QString(51, QLatin1Char('*')) + " ",
        "E-Mail : velorata@example.org",
    };
}

QStringList EnglishText() {
    return {
        Blanks(10) + ";-)-----Velorata-----;-)",
        Blanks(12),
        Blanks(13) + "Version 1.1 (25.07.2001)",
        Blanks(6) + "Bit rate calculator for video on CD-R",
        Blanks(12) + "by the Velorata developers",
        QString(),
        Blanks(11) + "********FREEWARE********",
        QString(),
        QString(),
        "THIS CALCULATOR IS BASED ON ",
        "\"LOW MOTION CODEC \" BITRATE ",
        "COUNTING , NOT ON THE",
        "\"FAST MOTION CODEC\"!",
        QString(),
        "Version public releases :",
        QString(),
        QString(22, QLatin1Char('-')) + "] versione 1.1 [" + QString(22, QLatin1Char('-')),
        QString(),
        "--> Add english language.",
        "--> Bugs fixed.",
        QString(),
        QString(22, QLatin1Char('-')) + "] versione 1.0 [" + QString(22, QLatin1Char('-')),
        QString(),
        "--> The first public release.",
        QString(),
        QString(),
        Blanks(25) + "WARNING!",
        Blanks(22),
        "COPYING DVD WITHOUT HAVING THE ",
        "ORIGINAL COPY IS ILLEGAL!",
        QString(),
        QString(50, QLatin1Char('*')) + " ",
        "E-Mail : velorata@example.org",
    };
}

// The scroll-bar colour of the classic desktop, behind the about texts.
const QColor kScrollBarColor(212, 208, 200);

void DesignAboutMemo(TMemo* memo, const QStringList& lines, bool wordWrap, bool tabStop) {
    memo->SetBounds(16, 56, 225, 225);
    memo->SetBackground(kScrollBarColor);
    memo->SetFontColor(clNavy);
    memo->SetReadOnly(true);
    memo->SetVerticalScrollBar(true);
    memo->SetWordWrap(wordWrap);
    memo->SetTabStop(tabStop);
    memo->DragMode = TDragMode::dmAutomatic;
    memo->SetLines(lines);
    memo->Hide();
}

}  // namespace

TForm2::TForm2(TComponent* owner) : TForm(owner, QStringLiteral("Form2"), bsToolWindow) {
    SetCaption("Info");
    SetClientSize(257, 327);
    Widget()->setWindowIcon(pictures::windowIcon());

    Image1 = Make<TImage>(nullptr, "Image1");
    Image1->SetBounds(0, 0, 257, 33);
    Image1->SetPicture(pictures::source(pictures::Picture::InfoBanner));
    Memo1 = Make<TMemo>(nullptr, "Memo1", TMemoEditor::MadeWithForm);
    DesignAboutMemo(Memo1, ItalianText(), false, false);
    Button1 = Make<TButton>(nullptr, "Button1");
    Button1->SetBounds(88, 296, 75, 25);
    Button1->SetCaption("Esci");
    Button1->ModalResult = 6;
    Bevel1 = Make<TBevel>(nullptr, "Bevel1");
    Bevel1->SetBounds(8, 48, 241, 241);
    Bevel2 = Make<TBevel>(nullptr, "Bevel2");
    Bevel2->Align = TAlign::alClient;
    Bevel2->SetBounds(0, 0, 257, 327);
    Bevel3 = Make<TBevel>(nullptr, "Bevel3");
    Bevel3->SetBounds(0, 0, 257, 33);
    Memo2 = Make<TMemo>(nullptr, "Memo2", TMemoEditor::MadeWithForm);
    DesignAboutMemo(Memo2, EnglishText(), true, true);

    // Names for assistive technology: the banner shows the product's name,
    // and each memo is the about text in its own language.
    Image1->Widget()->setAccessibleName(QStringLiteral("Velorata"));
    Memo1->Widget()->setAccessibleName(QStringLiteral("Informazioni su Velorata"));
    Memo2->Widget()->setAccessibleName(QStringLiteral("About Velorata"));

    ArrangeStacking();
    SetTabOrder({Memo1, Button1, Memo2});
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    Created();
}

void TForm2::FormCreate(TObject*) {
    Bevel3->SetHeight(35);
    const int language = Form1 ? Form1->ComboBox2->ItemIndex() : -1;
    if (language == 0) {
        Memo1->Show();
        Memo2->Hide();
    } else if (language == 1) {
        Memo2->Show();
        Memo1->Hide();
    }
}

}  // namespace velorata
