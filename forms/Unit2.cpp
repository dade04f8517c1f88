// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit2.h"

#include "Unit1.h"

#include <string>

namespace velorata {

// Builds a fixed-layout dialog that holds both languages' texts in two memos at the same position
// and shows the one matching the main window's ComboBox2. The constructor makes the controls,
// fills and hides both memos, applies look, stacking and tab order, and calls Created() last.
// FormCreate, attached as the OnCreate handler, then picks the memo from the index it reads
// through the global Form1. The choice is made there only, so an existing instance does not follow
// a later language switch.
TForm2* Form2 = nullptr;

namespace {

// n must not be negative: the cast would turn -1 into the largest size_t and the string
// constructor would throw std::length_error.
std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Lines 4 and 5 credit the program; the last line is the contact line.
TStrings ItalianText() {
    // Each element is one memo line, with leading blanks placing the text and an empty string
    // giving an empty line. The version rules are 22 + 16 + 22 = 60 characters long and stay on
    // one line because this memo does not wrap.
    return {
        Blanks(10) + ";-)-----Velorata-----;-)",
        Blanks(12),
        Blanks(13) + "Versione 1.1 (25.07.2001)",
        Blanks(6) + "Calcolatore di bitrate per video su CD-R",
        Blanks(12) + "dagli sviluppatori di Velorata",
        std::string(),
        Blanks(11) + "********FREEWARE********",
        Blanks(6),
        "QUESTO CALCOLATORE E' BASATO SUL",
        "CONTEGGIO DEI BITRATE USANDO IL ",
        Blanks(11) + "\"LOW MOTION CODEC\". ",
        "E NON IL \"FAST MOTION CODEC\" !!!!",
        std::string(),
        "Versioni rilasciate al pubblico :",
        std::string(),
        std::string(22, '-') + "] versione 1.1 [" + std::string(22, '-'),
        std::string(),
        "--> Aggiunta lingua inglese.",
        "--> Bugs risolti.",
        std::string(),
        std::string(22, '-') + "] versione 1.0 [" + std::string(22, '-'),
        std::string(),
        "--> Il primo programma rilasciato al pubblico.",
        std::string(),
        Blanks(7),
        Blanks(22) + "ATTENZIONE:",
        Blanks(21),
        "Copiare DVD senza averne una copia ",
        "originale  e' illegale! !!!! ",
        Blanks(5),
        std::string(51, '*') + " ",
        "E-Mail : velorata@example.org",
    };
}

TStrings EnglishText() {
    return {
        Blanks(10) + ";-)-----Velorata-----;-)",
        Blanks(12),
        Blanks(13) + "Version 1.1 (25.07.2001)",
        Blanks(6) + "Bit rate calculator for video on CD-R",
        Blanks(12) + "by the Velorata developers",
        std::string(),
        Blanks(11) + "********FREEWARE********",
        std::string(),
        std::string(),
        "THIS CALCULATOR IS BASED ON ",
        "\"LOW MOTION CODEC \" BITRATE ",
        "COUNTING , NOT ON THE",
        "\"FAST MOTION CODEC\"!",
        std::string(),
        "Version public releases :",
        std::string(),
        std::string(22, '-') + "] versione 1.1 [" + std::string(22, '-'),
        std::string(),
        "--> Add english language.",
        "--> Bugs fixed.",
        std::string(),
        std::string(22, '-') + "] versione 1.0 [" + std::string(22, '-'),
        std::string(),
        "--> The first public release.",
        std::string(),
        std::string(),
        Blanks(25) + "WARNING!",
        Blanks(22),
        "COPYING DVD WITHOUT HAVING THE ",
        "ORIGINAL COPY IS ILLEGAL!",
        std::string(),
        std::string(50, '*') + " ",
        "E-Mail : velorata@example.org",
    };
}

// Gives both memos identical bounds, so at most one should be visible at a time. Wrapping and the
// tab stop are the only settings that differ between them.
void DesignAboutMemo(TMemo* memo, const TStrings& lines, bool wordWrap, bool tabStop) {
    memo->SetBounds(16, 56, 225, 225);
    memo->SetFontColor(clNavy);
    memo->SetReadOnly(true);
    memo->SetVerticalScrollBar(true);
    memo->SetWordWrap(wordWrap);
    memo->SetTabStop(tabStop);
    memo->DragMode = TDragMode::dmAutomatic;
    memo->SetLines(lines);
    // Both memos start hidden; FormCreate has to show one.
    memo->Hide();
}

}  // namespace

TForm2::TForm2(TComponent* owner) : TForm(owner, "Form2", bsToolWindow) {
    SetCaption("Info");
    SetClientSize(257, 327);

    Image1 = Make<TImage>(nullptr, "Image1");
    Image1->SetBounds(0, 0, 257, 33);
    // Only the memo of the current language ever shows: the other one's
    // editor is never made.
    Memo1 = Make<TMemo>(nullptr, "Memo1", TMemoEditor::MadeWhenSeen);
    DesignAboutMemo(Memo1, ItalianText(), false, false);
    Button1 = Make<TButton>(nullptr, "Button1");
    Button1->SetBounds(88, 296, 75, 25);
    Button1->SetCaption("Esci");
    Button1->ModalResult = 6;
    Bevel1 = Make<TBevel>(nullptr, "Bevel1");
    // Frames the memo area with an 8-pixel margin: the memos span 16 to 241 across and 56 to 281
    // down, this bevel 8 to 249 and 48 to 289.
    Bevel1->SetBounds(8, 48, 241, 241);
    Bevel2 = Make<TBevel>(nullptr, "Bevel2");
    Bevel2->Align = TAlign::alClient;
    Bevel2->SetBounds(0, 0, 257, 327);
    Bevel3 = Make<TBevel>(nullptr, "Bevel3");
    Bevel3->SetBounds(0, 0, 257, 33);
    Memo2 = Make<TMemo>(nullptr, "Memo2", TMemoEditor::MadeWhenSeen);
    DesignAboutMemo(Memo2, EnglishText(), true, true);

    ApplyLook();

    ArrangeStacking();
    SetTabOrder({Memo1, Button1, Memo2});
    // Attached before Created(), and after Bevel3 and both memos exist, since the handler
    // dereferences all three.
    OnCreate = [this](TObject* sender) { FormCreate(sender); };
    Created();
}

void TForm2::FormCreate(TObject*) {
    // Two pixels taller than the 33 set in the constructor, so the bevel's lower edge falls below
    // Image1.
    Bevel3->SetHeight(35);
    // Without a main window the index becomes -1, which matches neither branch and leaves both
    // memos hidden.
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
