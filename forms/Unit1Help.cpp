// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Help mode: a click on the question mark gives the help controls the help
// pointer; while they carry it, a press on one of eight controls shows its
// note in the current language and the release hides it again. The state
// lives only in the cursor kinds, tested on Edit1 (or on the control itself).
// The notes' texts and places are one table; each note's editor is made when
// the note first shows.
#include "Unit1.h"

namespace velorata {

namespace {

// Each control's Italian note, then its English one.
const HelpNote kHelpNotes[] = {
    // Edit1, the film length.
    {"Memo3", "Edit1", 0, 208, 32, 137, 33, {"Inserire qui la durata ", "del filmato video in \"minuti\"."},
     true, true, true},
    {"Memo11", "Edit1", 1, 208, 32, 137, 33, {"Insert here the video length ", "(in minutes)."}, true, true, false},
    // CheckBox1, the disk-space function.
    {"Memo4", "CheckBox1", 0, 8, 32, 169, 97,
     {"Selezionare questa funzione", "se si vuole calcolare la grandezza",
      "del filmato video di uscita in \"Mb\".", "Funzioni necessarie.....", "   --- Audio: formato, velocita'.",
      "   --- Lunghezza del video (minuti).", "   --- Data Rate (Kilobits/s)."},
     true, true, true},
    {"Memo10", "CheckBox1", 1, 8, 32, 169, 97,
     {"Select this function if you want to ", "estimate the size (in Megabytes) ", "of the output video.",
      "needed functions...", "--- Audio: format, rate", "--- video length (minutes)", "--- Data Rate (Kilobits/s)."},
     false, false, false},
    // Label16, the language choice.
    {"Memo14", "Label16", 0, 8, 32, 161, 41, {"Seleziona la lingua desiderata.", "\"Italiano\" o \"Inglese\"."},
     true, true, false},
    {"Memo15", "Label16", 1, 8, 32, 153, 33, {"Select desired language.", "\"Italian\" or \"English\"."}, true,
     true, false},
    // GroupBox2, the audio group.
    {"Memo1", "GroupBox2", 0, 72, 8, 185, 41,
     {"Selezionare il formato audio che", "che si desidera utilizzare per il calcolo",
      "del BitRate e/o del Spazio su disco."},
     true, true, true},
    {"Memo12", "GroupBox2", 1, 72, 8, 185, 49,
     {"Select audio rate you are interested ", "to use to calculate Bitrate and/or ", "disk space."}, true, true,
     false},
    // GroupBox1, the disc choice.
    {"Memo8", "GroupBox1", 0, 40, 8, 193, 33,
     {"Scegliere su quanti CD si e' deciso", "di decodificare il filmato video DVD."}, true, false, false},
    {"Memo9", "GroupBox1", 1, 40, 8, 185, 41,
     {"Select the number of CD you are ", "planning to use for the storage of ", "the Avi file."}, false, false,
     false},
    // Label5, the bit-rate result.
    {"Memo7", "Label5", 0, 160, 192, 169, 57,
     {"Visualizza il BitRate calcolato", "dalla scelta dell'audio, durata ", "del filmato video (min.) e dal",
      "numero di CD selezionati.", "."},
     true, false, false},
    {"Memo2", "Label5", 1, 160, 192, 169, 41,
     {"Visualize the estimated Bitrate ", "using \"Audio\" and \"Video lenght\"", "and \"number of CD options\"."},
     true, false, false},
    // Edit3, the data rate.
    {"Memo5", "Edit3", 0, 24, 8, 201, 81,
     {"Inserire i Data Rate (Kilobits/s)", "per calcolare la grandezza del filmato",
      "video di uscita in \"Mb\".", "Funzioni necessarie.....", "   --- Audio: formato, velocita'.",
      "   --- Lunghezza del video (minuti).", "   "},
     true, true, true},
    {"Memo16", "Edit3", 1, 24, 8, 201, 81,
     {"Insert Data Rates (Kilobits/s) to calculate", "the size (in Megabytes) of the output Avi ", "file.",
      "Needed functions ...", "--- Audio: format, rate.", "--- video length (minutes)."},
     true, true, false},
    // Label9, the disk-space result.
    {"Memo6", "Label9", 0, 160, 0, 169, 57,
     {"Visualizza la grandezza del file", "(Mb) ottenuto dagli inserimenti",
      "della durata del filmato video (min.),", "dell' audio e del DataRate."},
     true, false, false},
    {"Memo13", "Label9", 1, 160, 0, 177, 49,
     {"Visualize the file size using \"Audio\", ", "\"Video lenght\", \"Data Rate\" and ", "\"Bitrate\" options."},
     true, true, false},
};

}  // namespace

TStrings HelpNote::Lines() const {
    TStrings result;
    for (const char* line : lines)
        if (line) result.emplace_back(line);
    return result;
}

const HelpNote* FindHelpNote(std::string_view note) {
    for (const HelpNote& n : kHelpNotes)
        if (note == n.note) return &n;
    return nullptr;
}

const HelpNote* HelpNoteOf(std::string_view control, int language) {
    for (const HelpNote& n : kHelpNotes)
        if (control == n.control && language == n.language) return &n;
    return nullptr;
}

TMemo* TForm1::MakeNote(TControl* parent, const char* name) {
    TMemo* memo = Make<TMemo>(parent, name, TMemoEditor::MadeWhenShown);
    const HelpNote& d = *FindHelpNote(name);
    memo->SetBounds(d.left, d.top, d.width, d.height);
    memo->SetLines(d.Lines());
    memo->SetReadOnly(d.readOnly);
    memo->SetTabStop(d.tabStop);
    if (d.dragsItself) memo->DragMode = TDragMode::dmAutomatic;
    return memo;
}

// ------------------------------------------------------------------ help mode on and off

void TForm1::Image6Click(TObject*) {
    for (TControl* c : std::initializer_list<TControl*>{Bevel5, Label3, Label2, Label9, Memo5, Image6, Label16,
                                                        CheckBox1, GroupBox1, GroupBox2, Label5, Edit1, Edit3})
        c->SetCursor(crHelp);
}

// Leaving help mode does not restore the default pointer everywhere: from the
// first exit on, these controls keep the arrow, and only the edits get their
// I-beam back. Notes on screen stay.
void TForm1::LeaveHelpMode() {
    if (Edit1->Cursor() != crHelp) return;
    for (TControl* c : std::initializer_list<TControl*>{Label16, Label3, Label2, Label9, Memo5, Bevel2, Bevel5,
                                                        Image6, CheckBox1, ComboBox1, ComboBox3, GroupBox1,
                                                        GroupBox2, Label5})
        c->SetCursor(crArrow);
    Edit1->SetCursor(crDefault);
    Edit3->SetCursor(crDefault);
}

// ------------------------------------------------------------------ notes on press and release

TMemo* TForm1::ShowNote(const TControl* own, TMemo* italian, TMemo* english) {
    if (own->Cursor() != crHelp) return nullptr;
    switch (ComboBox2->ItemIndex()) {
    case 0: italian->Show(); return italian;
    case 1: english->Show(); return english;
    default: return nullptr;
    }
}

void TForm1::Edit1MouseDown(TObject*, TMouseButton, TShiftState, int, int) { ShowNote(Edit1, Memo3, Memo11); }

void TForm1::Edit1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    Memo3->Hide();
    Memo11->Hide();
}

void TForm1::Edit3MouseDown(TObject*, TMouseButton, TShiftState, int, int) { ShowNote(Edit3, Memo5, Memo16); }

void TForm1::Edit3MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    if (Edit3->Cursor() != crHelp) return;
    if (ComboBox2->ItemIndex() == 0) Memo5->Hide();
    else if (ComboBox2->ItemIndex() == 1) Memo16->Hide();
}

void TForm1::CheckBox1MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // The language combo lies above the note and would show through it.
    if (ShowNote(CheckBox1, Memo4, Memo10)) ComboBox2->Hide();
}

void TForm1::CheckBox1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    Memo4->Hide();
    ComboBox2->Show();
    Memo10->Hide();
}

void TForm1::Label5MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    if (TMemo* note = ShowNote(Label5, Memo7, Memo2)) note->SetCursor(crArrow);
}

void TForm1::Label5MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    if (Label5->Cursor() != crHelp) return;
    TMemo* note = ComboBox2->ItemIndex() == 0 ? Memo7 : ComboBox2->ItemIndex() == 1 ? Memo2 : nullptr;
    if (!note) return;
    note->Hide();
    note->SetCursor(crArrow);
}

void TForm1::Label9MouseDown(TObject*, TMouseButton, TShiftState, int, int) { ShowNote(Label9, Memo6, Memo13); }

void TForm1::Label9MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    if (Label9->Cursor() == crHelp && ComboBox2->ItemIndex() == 0) Memo6->Hide();
    else Memo13->Hide();
}

void TForm1::Label16MouseDown(TObject*, TMouseButton, TShiftState, int, int) { ShowNote(Label16, Memo14, Memo15); }

void TForm1::Label16MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    if (Label16->Cursor() == crHelp && ComboBox2->ItemIndex() == 0) Memo14->Hide();
    else Memo15->Hide();
}

void TForm1::GroupBox1MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    if (TMemo* note = ShowNote(GroupBox1, Memo8, Memo9)) note->SetCursor(crArrow);
}

void TForm1::GroupBox1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    Memo8->Hide();
    Memo9->Hide();
}

void TForm1::GroupBox2MouseDown(TObject*, TMouseButton, TShiftState, int, int) { ShowNote(GroupBox2, Memo1, Memo12); }

void TForm1::GroupBox2MouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    if (GroupBox2->Cursor() == crHelp && ComboBox2->ItemIndex() == 0) Memo1->Hide();
    else Memo12->Hide();
}

// ------------------------------------------------------------------ notes left on screen

void TForm1::Memo1DragDrop(TObject*, TObject*, int, int) { Memo1->Hide(); }
void TForm1::Memo1DragOver(TObject*, TObject*, int, int, bool&) { Memo1->Hide(); }
void TForm1::Memo1MouseMove(TObject*, TShiftState, int, int) { Memo1->Hide(); }
void TForm1::Memo3DragOver(TObject*, TObject*, int, int, bool&) { Memo3->Hide(); }
void TForm1::Memo4DragOver(TObject*, TObject*, int, int, bool&) { Memo4->Hide(); }
void TForm1::Memo5DragOver(TObject*, TObject*, int, int, bool&) { Memo5->Hide(); }

}  // namespace velorata
