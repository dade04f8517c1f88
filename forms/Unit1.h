// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window: every input, result and text register of the calculator.
#pragma once

#include <vcl/Forms.h>

#include <velorata/engine.h>

#include <array>
#include <string_view>

namespace velorata {

using namespace vcl;

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* owner);

    // Title banner, captions, results and frames.
    TImage* Image1;
    TLabel* Label1;
    TBevel* Bevel1;
    TLabel* Label4;
    TImage* Image4;
    TBevel* Bevel2;
    TBevel* Bevel3;
    TLabel* Label6;
    TLabel* Label7;
    TBevel* Bevel4;
    TImage* Image6;
    TLabel* Label11;  // hidden register: audio size, MB, unrounded
    TLabel* Label5;   // bit-rate result, kbit/s
    TLabel* Label13;  // hidden register: audio rate, kbit/s or KB/s
    TLabel* Label16;

    // The disc choice.
    TGroupBox* GroupBox1;
    TImage* Image3;
    TRadioButton* RadioButton1;
    TRadioButton* RadioButton2;
    TRadioButton* RadioButton3;
    TRadioButton* RadioButton4;
    TMemo* Memo8;
    TMemo* Memo9;

    // The audio group.
    TGroupBox* GroupBox2;
    TLabel* Label3;
    TLabel* Label2;
    TImage* Image2;
    TComboBox* ComboBox1;
    TComboBox* ComboBox3;
    TMemo* Memo1;
    TMemo* Memo12;

    TEdit* Edit1;  // length register, minutes
    TEdit* Edit2;  // hidden register: capacity, kilobits

    // The disk-space group.
    TGroupBox* GroupBox3;
    TImage* Image5;
    TBevel* Bevel5;
    TLabel* Label8;
    TLabel* Label9;  // disk-space result, MB
    TLabel* Label10;
    TEdit* Edit3;    // data-rate register, kbit/s
    TMemo* Memo5;
    TMemo* Memo6;
    TMemo* Memo13;
    TMemo* Memo16;
    TUpDown* UpDown2;

    TButton* Button1;
    TCheckBox* CheckBox1;
    TButton* Button2;
    TMemo* Memo3;
    TMemo* Memo4;
    TStatusBar* StatusBar1;
    TMemo* Memo7;
    TComboBox* ComboBox2;  // language index: 0 Italian, 1 English
    TMemo* Memo2;
    TUpDown* UpDown1;
    TMemo* Memo10;
    TMemo* Memo11;
    TMemo* Memo14;
    TMemo* Memo15;

    // Event handlers, by control and event.
    void FormCreate(TObject* Sender);
    void Edit1Change(TObject* Sender);
    // The four disc buttons share one handler; the sender tells them apart.
    void RadioButtonClick(TObject* Sender);
    void ComboBox1Change(TObject* Sender);
    void ComboBox3Change(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void Edit3Change(TObject* Sender);
    void ComboBox2Change(TObject* Sender);
    void Image6Click(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);

    void Edit1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Edit1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Edit3MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Edit3MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void CheckBox1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void CheckBox1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Label5MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Label5MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Label9MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Label9MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Label16MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Label16MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void GroupBox1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void GroupBox1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void GroupBox2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void GroupBox2MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    void Memo1DragDrop(TObject* Sender, TObject* Source, int X, int Y);
    void Memo1DragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
    void Memo1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Memo3DragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
    void Memo4DragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
    void Memo5DragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);

private:
    // The toolkit's own look of the window and its controls (pictures,
    // palette, fonts, icon), which the page draws from its own files.
    void ApplyWindowLook();
    void ApplyControlLook();
    void CreateControls();
    void WireEvents();
    // A help note, designed from its row of the note table; its editor is
    // made when it first shows.
    TMemo* MakeNote(TControl* parent, const char* name);
    engine::Registers Registers();
    int CheckedDisc() const;
    // The disc buttons in disc-set order: RadioButton1 is set 0.
    std::array<TRadioButton*, engine::kDiscCount> DiscButtons() const;

    void SetUpAccessibility();
    void StartupLanguage();
    void ApplyCaptionSet(int language);
    void StartLayout();
    void ApplyDiskSpaceLayout(bool on);
    void LeaveHelpMode();
    // Shows the control's note of the current language if help mode is on
    // for it; returns the note shown, or nothing.
    TMemo* ShowNote(const TControl* own, TMemo* italian, TMemo* english);
};

extern TForm1* Form1;

// The design of a help note: which control it explains in which language, its
// place and its lines. Readable without the window, and without the note's
// editor, which the window makes only when the note first shows.
struct HelpNote {
    const char* note;     // the memo's name
    const char* control;  // the control whose press in help mode shows it
    int language;         // language index: 0 Italian, 1 English
    int left, top, width, height;  // in the memo's parent, 96-dpi pixels
    const char* lines[8];  // one per line, blanks included; the rest null
    bool readOnly;
    bool tabStop;
    bool dragsItself;  // a left press on it starts a drag of it

    TStrings Lines() const;
};

// The sixteen notes' rows; nullptr for a name that is no note.
const HelpNote* FindHelpNote(std::string_view note);
// The note of a control in a language; nullptr when it has none.
const HelpNote* HelpNoteOf(std::string_view control, int language);

}  // namespace velorata
