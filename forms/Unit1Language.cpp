// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's two languages: the caption sets, the start-up choice from the
// marker files and the switch in ComboBox2.
#include "MarkerFiles.h"
#include "Unit1.h"

namespace velorata {

namespace {

struct CaptionSet {
    const char* Label1;
    const char* Label2;
    const char* Label3;
    const char* Label8;
    const char* Label16;
    const char* GroupBox2;
    const char* GroupBox3;
    const char* CheckBox1;
    const char* Button2;
    const char* Button1;
};

// Index 0 Italian, 1 English; trailing blanks belong to the texts.
const CaptionSet kCaptionSets[2] = {
    {"Lunghezza del video (minuti) : ", "Formato Audio : ", "Velocita' audio : ", "Spazio su HD/CD (MB) : ",
     "Lingua : ", "Input Audio", "Spazio su HD/CD : ", "Seleziona la funzione \"Spazio su disco\"", "Info",
     "Esci"},
    {"Video lenght (in minutes) : ", "Format Sound : ", "Sound Rate : ", "Need HD/CD space (MB) : ",
     "Language : ", "Input Sound", "HD/CD Space : ", "Select function \"HD/CD Space\"", "About", "Exit"},
};

}  // namespace

void TForm1::ApplyCaptionSet(int language) {
    const CaptionSet& set = kCaptionSets[language == 1 ? 1 : 0];
    Label1->SetCaption(set.Label1);
    Label2->SetCaption(set.Label2);
    Label3->SetCaption(set.Label3);
    Label8->SetCaption(set.Label8);
    Label16->SetCaption(set.Label16);
    GroupBox2->SetCaption(set.GroupBox2);
    GroupBox3->SetCaption(set.GroupBox3);
    CheckBox1->SetCaption(set.CheckBox1);
    Button2->SetCaption(set.Button2);
    Button1->SetCaption(set.Button1);
}

// The language recorded by the marker files; never creates a file.
void TForm1::StartupLanguage() {
    using namespace markers;
    if (MarkerFile italian = MarkerFile::OpenForReading(kItalian)) {
        ComboBox2->SetItemIndex(0);
        Delete(kEnglish);
        ApplyCaptionSet(0);
    }
    if (MarkerFile english = MarkerFile::OpenForReading(kEnglish)) {
        ComboBox2->SetItemIndex(1);
        Delete(kItalian);
        ApplyCaptionSet(1);
    } else {
        ComboBox2->SetItemIndex(0);
        Delete(kEnglish);
        ApplyCaptionSet(0);
    }
}

void TForm1::ComboBox2Change(TObject*) {
    using namespace markers;
    // The new marker is written before the other one is deleted.
    if (ComboBox2->ItemIndex() == 0) {
        ApplyCaptionSet(0);
        MarkerFile file = MarkerFile::OpenForWriting(kItalian);
        file.WriteMarker();
        Delete(kEnglish);
        file.Close();
    }
    if (ComboBox2->ItemIndex() == 1) {
        ApplyCaptionSet(1);
        MarkerFile file = MarkerFile::OpenForWriting(kEnglish);
        file.WriteMarker();
        Delete(kItalian);
        file.Close();
    }
    LeaveHelpMode();
}

}  // namespace velorata
