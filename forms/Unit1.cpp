// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Unit1.h"

#include "Unit2.h"

#include <velorata/version.h>

#include <algorithm>

namespace velorata {

// Builds the main window and connects it to the bit-rate engine. The constructor creates the
// controls, attaches the handlers and leaves the start-up work to FormCreate. From then on a
// computing handler leaves help mode, bundles the controls the engine works on with Registers()
// and passes them on with the current choices. The controls themselves hold the state, some of
// them hidden, so there is no separate model to keep in step. The disk-space check box switches
// between two layouts that share the same area of the window.
TForm1* Form1 = nullptr;

namespace {
// Tags a handler of the form as an event callback bound to this instance.
template <class... Args>
auto Bind(TForm1* form, void (TForm1::*handler)(Args...)) {
    // The closure keeps a plain pointer to the form, so it must not be called after the form is
    // gone. Its parameter list is deduced from the handler, which lets one template serve click,
    // mouse and drag events alike.
    return [form, handler](Args... args) { (form->*handler)(args...); };
}
}  // namespace

// The order matters. The controls must exist before anything styles, stacks or wires them, and the
// events are wired only after the initial values are set, so that filling in "90" or checking the
// first disc cannot start a computation on a half-built form. OnCreate is assigned before
// Created() for the same kind of reason: FormCreate needs the complete window.
TForm1::TForm1(TComponent* owner) : TForm(owner, "Form1", bsSingle) {
    SetCaption(kWindowTitle);
    // The form design's client area; the start layout sets the outer height.
    SetClientSize(379, 412);
    ApplyWindowLook();

    CreateControls();
    ApplyControlLook();
    ArrangeStacking();
    SetTabOrder({RadioButton1, RadioButton2, RadioButton3, RadioButton4, ComboBox1, ComboBox3, Edit1, Edit3,
                 Button1, CheckBox1, Button2, ComboBox2});
    WireEvents();
    OnCreate = Bind(this, &TForm1::FormCreate);
    Created();
    SetUpAccessibility();
}

// The controls of the caption set get their texts from the start-up language
// choice, before the window is first shown.
void TForm1::CreateControls() {
    // Positions here are those of the form design. ApplyDiskSpaceLayout() later replaces the tops
    // of Label6, Label7, Bevel4, Image6, GroupBox3 and the two buttons, so changing those tops
    // here does not move them in the started window.
    Image1 = Make<TImage>(nullptr, "Image1");
    Image1->SetBounds(0, 0, 377, 33);

    Label1 = Make<TLabel>(nullptr, "Label1");
    Label1->SetBounds(184, 72, 140, 13);

    Bevel1 = Make<TBevel>(nullptr, "Bevel1");
    Bevel1->SetBounds(280, 240, 65, 25);

    Label4 = Make<TLabel>(nullptr, "Label4");
    Label4->SetBounds(256, 208, 101, 13);
    Label4->SetFontColor(clNavy);
    Label4->SetFontStyle(false, true);
    Label4->SetCaption("Data Rate (Kilobits/s)");

    Image4 = Make<TImage>(nullptr, "Image4");
    Image4->SetBounds(152, 64, 24, 27);

    Bevel2 = Make<TBevel>(nullptr, "Bevel2");
    Bevel2->Align = TAlign::alClient;

    Bevel3 = Make<TBevel>(nullptr, "Bevel3");
    Bevel3->SetBounds(0, 0, 385, 33);

    Label6 = Make<TLabel>(nullptr, "Label6");
    Label6->SetBounds(64, 328, 245, 13);
    Label6->SetFontColor(clBlue);
    Label6->SetCaption("1 CD (74 min.) = 650 Mb - 2 CD (74 min.) = 1300 Mb");

    Label7 = Make<TLabel>(nullptr, "Label7");
    Label7->SetBounds(64, 312, 245, 13);
    Label7->SetFontColor(clBlue);
    Label7->SetCaption("1 CD (80 min.) = 700 Mb - 2 CD (80 min.) = 1400 Mb");

    Bevel4 = Make<TBevel>(nullptr, "Bevel4");
    Bevel4->SetBounds(56, 304, 265, 41);

    Image6 = Make<TImage>(nullptr, "Image6");
    Image6->SetBounds(24, 304, 13, 16);

    // Label11, Label13 and Edit2 are hidden but not spare: Registers() hands them to the engine
    // with the visible fields, so they must be created even though the user does not see them.
    Label11 = Make<TLabel>(nullptr, "Label11");
    Label11->Hide();
    Label11->SetCaption("");

    Label5 = Make<TLabel>(nullptr, "Label5");
    Label5->SetBounds(288, 248, 8, 13);
    Label5->SetFontColor(clRed);
    Label5->SetFontStyle(true, false);
    Label5->SetCaption("0");

    Label13 = Make<TLabel>(nullptr, "Label13");
    Label13->Hide();
    Label13->SetCaption("Label13");

    Label16 = Make<TLabel>(nullptr, "Label16");
    Label16->SetBounds(8, 80, 38, 13);

    GroupBox1 = Make<TGroupBox>(nullptr, "GroupBox1");
    GroupBox1->SetBounds(8, 200, 233, 89);
    GroupBox1->SetCaption("Input CD (Mb)");
    {
        Image3 = Make<TImage>(GroupBox1, "Image3");
        Image3->SetBounds(8, 16, 33, 33);
        // Pointers to the members, so the loop both creates each button and stores it in its
        // field. The arrays run in parallel with four entries each, so kDiscCount may not exceed
        // four. Entries 0 and 1 form the left column at x = 40, entries 2 and 3 the right one at x
        // = 128.
        TRadioButton** buttons[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4};
        const int lefts[] = {40, 40, 128, 128}, tops[] = {40, 64, 40, 64}, widths[] = {89, 89, 97, 97};
        static const char* const names[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"};
        for (int i = 0; i < engine::kDiscCount; ++i) {
            TRadioButton* b = *buttons[i] = Make<TRadioButton>(GroupBox1, names[i]);
            b->SetBounds(lefts[i], tops[i], widths[i], 17);
            // Button i takes the caption of disc set i; DiscButtons() keeps the same order, so a
            // button's position there is also its disc number.
            b->SetCaption(engine::kDiscSets[static_cast<size_t>(i)].caption);
        }
        RadioButton1->SetChecked(true);
        Memo8 = MakeNote(GroupBox1, "Memo8");
        Memo9 = MakeNote(GroupBox1, "Memo9");
    }

    GroupBox2 = Make<TGroupBox>(nullptr, "GroupBox2");
    GroupBox2->SetBounds(8, 96, 361, 97);
    {
        Label3 = Make<TLabel>(GroupBox2, "Label3");
        Label3->SetBounds(64, 72, 72, 13);
        Label2 = Make<TLabel>(GroupBox2, "Label2");
        Label2->SetBounds(64, 40, 74, 13);
        Image2 = Make<TImage>(GroupBox2, "Image2");
        Image2->SetBounds(8, 24, 33, 33);
        ComboBox1 = Make<TComboBox>(GroupBox2, "ComboBox1");
        ComboBox1->SetBounds(144, 32, 201, 21);
        ComboBox1->SetItems({"MPEG Layer-3"});
        ComboBox3 = Make<TComboBox>(GroupBox2, "ComboBox3");
        ComboBox3->SetBounds(144, 64, 201, 21);
        // The rows are added in table order, so ComboBox3's item index, which the handlers pass to
        // the engine, is also the position in kAudioRows.
        TStrings rows;
        for (const engine::AudioRow& row : engine::kAudioRows) rows.emplace_back(row.item);
        ComboBox3->SetItems(rows);
        ComboBox3->SetDropDownCount(4);
        Memo1 = MakeNote(GroupBox2, "Memo1");
        Memo12 = MakeNote(GroupBox2, "Memo12");
    }

    Edit1 = Make<TEdit>(nullptr, "Edit1");
    Edit1->SetBounds(328, 64, 33, 21);
    Edit1->SetText("90");
    Edit1->SetMaxLength(3);

    Edit2 = Make<TEdit>(nullptr, "Edit2");
    Edit2->Hide();
    Edit2->SetText("");

    GroupBox3 = Make<TGroupBox>(nullptr, "GroupBox3");
    GroupBox3->SetBounds(8, 280, 361, 97);
    {
        Image5 = Make<TImage>(GroupBox3, "Image5");
        Image5->SetBounds(8, 16, 33, 33);
        Bevel5 = Make<TBevel>(GroupBox3, "Bevel5");
        Bevel5->SetBounds(264, 56, 49, 25);
        Label8 = Make<TLabel>(GroupBox3, "Label8");
        Label8->SetBounds(224, 24, 110, 13);
        Label8->SetFontColor(clNavy);
        Label8->SetFontStyle(false, true);
        Label9 = Make<TLabel>(GroupBox3, "Label9");
        Label9->SetBounds(272, 64, 8, 13);
        Label9->SetFontColor(clRed);
        Label9->SetFontStyle(true, false);
        Label9->SetCaption("0");
        Label10 = Make<TLabel>(GroupBox3, "Label10");
        Label10->SetBounds(40, 72, 110, 13);
        Label10->SetCaption("Data Rate (Kilobits/s) : ");
        Label10->SetEnabled(false);
        Edit3 = Make<TEdit>(GroupBox3, "Edit3");
        Edit3->SetBounds(160, 64, 41, 21);
        Edit3->SetText("0");
        Edit3->SetMaxLength(4);
        // Disabled to match the start state, in which the disk-space function is off;
        // ApplyDiskSpaceLayout() enables it together with its labels.
        Edit3->SetEnabled(false);
        Memo5 = MakeNote(GroupBox3, "Memo5");
        Memo6 = MakeNote(GroupBox3, "Memo6");
        Memo13 = MakeNote(GroupBox3, "Memo13");
        Memo16 = MakeNote(GroupBox3, "Memo16");
        UpDown2 = Make<TUpDown>(GroupBox3, "UpDown2");
        // Sits flush against Edit3, whose right edge is 160 + 41 = 201. UpDown1 does the same with
        // Edit1 at 328 + 33 = 361, so moving or widening an edit means moving its arrows too.
        UpDown2->SetBounds(201, 64, 15, 21);
        UpDown2->SetRange(0, 10000);
        UpDown2->SetPosition(0);
        UpDown2->SetAssociate(Edit3);
    }

    Button1 = Make<TButton>(nullptr, "Button1");
    Button1->SetBounds(336, 328, 35, 25);

    CheckBox1 = Make<TCheckBox>(nullptr, "CheckBox1");
    CheckBox1->SetBounds(8, 40, 201, 17);

    Button2 = Make<TButton>(nullptr, "Button2");
    Button2->SetBounds(336, 296, 35, 25);

    Memo3 = MakeNote(nullptr, "Memo3");
    Memo4 = MakeNote(nullptr, "Memo4");

    StatusBar1 = Make<TStatusBar>(nullptr, "StatusBar1");
    // 393 + 19 = 412, the client height set in the constructor, so the bar ends at the bottom
    // edge.
    StatusBar1->SetBounds(0, 393, 379, 19);
    StatusBar1->Align = TAlign::alBottom;
    StatusBar1->SetFontColor(clBlack);
    StatusBar1->SetPanels({{340, "E-Mail : velorata@example.org"}, {50, kVersionLabel}});

    Memo7 = MakeNote(nullptr, "Memo7");

    ComboBox2 = Make<TComboBox>(nullptr, "ComboBox2");
    ComboBox2->SetBounds(64, 72, 81, 21);
    ComboBox2->SetItems({"Italiano", "Inglese"});

    Memo2 = MakeNote(nullptr, "Memo2");

    UpDown1 = Make<TUpDown>(nullptr, "UpDown1");
    UpDown1->SetBounds(361, 64, 15, 21);
    // The upper bound 999 is the largest number that fits Edit1's three characters, and the
    // position below repeats its initial "90", so arrows and text start out equal.
    UpDown1->SetRange(1, 999);
    UpDown1->SetPosition(90);
    UpDown1->SetAssociate(Edit1);

    Memo10 = MakeNote(nullptr, "Memo10");
    Memo11 = MakeNote(nullptr, "Memo11");
    Memo14 = MakeNote(nullptr, "Memo14");
    Memo15 = MakeNote(nullptr, "Memo15");
}

// Runs once, after CreateControls(), because it dereferences the control pointers. The four disc
// buttons share one handler, which tells them apart by Sender.
void TForm1::WireEvents() {
    Edit1->OnChange = Bind(this, &TForm1::Edit1Change);
    for (TRadioButton* button : DiscButtons()) button->OnClick = Bind(this, &TForm1::RadioButtonClick);
    ComboBox1->OnChange = Bind(this, &TForm1::ComboBox1Change);
    ComboBox3->OnChange = Bind(this, &TForm1::ComboBox3Change);
    CheckBox1->OnClick = Bind(this, &TForm1::CheckBox1Click);
    Edit3->OnChange = Bind(this, &TForm1::Edit3Change);
    ComboBox2->OnChange = Bind(this, &TForm1::ComboBox2Change);
    Image6->OnClick = Bind(this, &TForm1::Image6Click);
    Button1->OnClick = Bind(this, &TForm1::Button1Click);
    Button2->OnClick = Bind(this, &TForm1::Button2Click);

    // Press and release are wired as a pair for each of these controls; a control added here needs
    // both.
    Edit1->OnMouseDown = Bind(this, &TForm1::Edit1MouseDown);
    Edit1->OnMouseUp = Bind(this, &TForm1::Edit1MouseUp);
    Edit3->OnMouseDown = Bind(this, &TForm1::Edit3MouseDown);
    Edit3->OnMouseUp = Bind(this, &TForm1::Edit3MouseUp);
    CheckBox1->OnMouseDown = Bind(this, &TForm1::CheckBox1MouseDown);
    CheckBox1->OnMouseUp = Bind(this, &TForm1::CheckBox1MouseUp);
    Label5->OnMouseDown = Bind(this, &TForm1::Label5MouseDown);
    Label5->OnMouseUp = Bind(this, &TForm1::Label5MouseUp);
    Label9->OnMouseDown = Bind(this, &TForm1::Label9MouseDown);
    Label9->OnMouseUp = Bind(this, &TForm1::Label9MouseUp);
    Label16->OnMouseDown = Bind(this, &TForm1::Label16MouseDown);
    Label16->OnMouseUp = Bind(this, &TForm1::Label16MouseUp);
    GroupBox1->OnMouseDown = Bind(this, &TForm1::GroupBox1MouseDown);
    GroupBox1->OnMouseUp = Bind(this, &TForm1::GroupBox1MouseUp);
    GroupBox2->OnMouseDown = Bind(this, &TForm1::GroupBox2MouseDown);
    GroupBox2->OnMouseUp = Bind(this, &TForm1::GroupBox2MouseUp);

    Memo1->OnDragDrop = Bind(this, &TForm1::Memo1DragDrop);
    Memo1->OnDragOver = Bind(this, &TForm1::Memo1DragOver);
    Memo1->OnMouseMove = Bind(this, &TForm1::Memo1MouseMove);
    Memo3->OnDragOver = Bind(this, &TForm1::Memo3DragOver);
    Memo4->OnDragOver = Bind(this, &TForm1::Memo4DragOver);
    Memo5->OnDragOver = Bind(this, &TForm1::Memo5DragOver);
}

// The initialisers are positional: three edits, then four labels. Swapping two of the same type
// would still compile and make the engine read or write the wrong field, so the order must follow
// the fields of engine::Registers.
engine::Registers TForm1::Registers() {
    return engine::Registers{*Edit1, *Edit2, *Edit3, *Label5, *Label9, *Label11, *Label13};
}

// The position in the array is the disc number that CheckedDisc() and RadioButtonClick() give to
// the engine, so reordering it changes which disc is computed.
std::array<TRadioButton*, engine::kDiscCount> TForm1::DiscButtons() const {
    return {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
}

// Returns the number of the first checked button, for example 2 for RadioButton3, or -1 when none
// is checked. Edit1Change() passes the -1 on unchanged.
int TForm1::CheckedDisc() const {
    const auto buttons = DiscButtons();
    for (int i = 0; i < engine::kDiscCount; ++i)
        if (buttons[static_cast<size_t>(i)]->Checked()) return i;
    return -1;
}

// ------------------------------------------------------------------ start

void TForm1::FormCreate(TObject*) {
    // The language comes first, then the engine's start texts, then the layout; the first
    // computation runs last, on fields that are already filled. The handlers are already wired at
    // this point, unlike during CreateControls().
    StartupLanguage();
    auto registers = Registers();
    engine::FormCreateStartTexts(registers);
    StartLayout();
    engine::FormCreateFirstComputation(registers, RadioButton1->Checked());
}

// The notes start hidden and the disk-space function off; the audio lists
// show their first rows.
void TForm1::StartLayout() {
    Memo1->Hide();
    Bevel3->SetHeight(35);
    Memo3->Hide();
    Memo4->Hide();
    // Called explicitly, although the check box starts unchecked, because this call is what sets
    // the start height and the final tops.
    ApplyDiskSpaceLayout(false);
    ComboBox1->SetItemIndex(0);
    ComboBox3->SetItemIndex(0);
}

// The disk-space group takes the place of the disc choice and the bit-rate
// result; everything below it moves down by the 8 pixels it is taller.
void TForm1::ApplyDiskSpaceLayout(bool on) {
    // The tops below are absolute values plus this shift, not steps from the current position, so
    // repeated calls with the same argument do not make the window creep. The 8 is the height
    // difference of the groups, 97 - 89. Off, GroupBox1 ends at 200 + 89 = 289 and Bevel4 starts
    // at 296; on, GroupBox3 ends at 297 and Bevel4 starts at 304, so the gap stays 7.
    const int shift = on ? 8 : 0;
    SetHeight(395 + shift);
    GroupBox3->SetVisible(on);
    GroupBox3->SetTop(on ? 200 : 300);
    GroupBox1->SetVisible(!on);
    for (TLabel* result : {Label4, Label5}) {
        result->SetVisible(!on);
        result->SetEnabled(!on);
    }
    Bevel1->SetVisible(!on);
    // The list type is spelled out because labels and an edit have different pointer types, from
    // which a plain braced list could not deduce a common one.
    for (TControl* c : std::initializer_list<TControl*>{Label8, Label9, Label10, Edit3}) c->SetEnabled(on);
    // Only enabling changes, not the checked state, so the disc choice is still there when the
    // function is switched off again.
    for (TRadioButton* b : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) b->SetEnabled(!on);
    Button1->SetTop(317 + shift);
    Button2->SetTop(291 + shift);
    Image6->SetTop(312 + shift);
    Label6->SetTop(304 + shift);
    Label7->SetTop(320 + shift);
    Bevel4->SetTop(296 + shift);
}

// ------------------------------------------------------------------ computing handlers

void TForm1::Edit1Change(TObject*) {
    LeaveHelpMode();
    auto registers = Registers();
    // The engine gets both the function switch and the disc number, since the playing time in
    // Edit1 can matter to either function.
    engine::Edit1Change(registers, CheckBox1->Checked(), CheckedDisc());
}

void TForm1::RadioButtonClick(TObject* Sender) {
    LeaveHelpMode();
    const auto buttons = DiscButtons();
    // The distance from the start of the array is the disc number: a click on RadioButton2 gives
    // 1. A Sender that is not one of the four, null included, ends the handler below without
    // computing, though help mode has been left by then.
    const auto own = std::find(buttons.begin(), buttons.end(), Sender);
    if (own == buttons.end()) return;
    auto registers = Registers();
    engine::RadioButtonClick(registers, static_cast<int>(own - buttons.begin()), (*own)->Checked(),
                             ComboBox3->ItemIndex());
}

// Nothing is computed, because the list has a single entry and choosing it cannot change a result.
void TForm1::ComboBox1Change(TObject*) { LeaveHelpMode(); }

void TForm1::ComboBox3Change(TObject*) {
    LeaveHelpMode();
    auto registers = Registers();
    engine::ComboBox3Change(registers, CheckBox1->Checked(), ComboBox3->ItemIndex());
}

void TForm1::CheckBox1Click(TObject*) {
    LeaveHelpMode();
    // Read once, so that the layout and the engine act on the same state of the box.
    const bool on = CheckBox1->Checked();
    // The layout follows the box even when the computation fails, so the
    // window never shows one function while the other is active: it is in
    // place before the computation can fail.
    ApplyDiskSpaceLayout(on);
    auto registers = Registers();
    engine::CheckBox1Click(registers, on, ComboBox3->ItemIndex());
}

// Unlike Edit1Change(), this passes no function switch: Edit3 is enabled only while the disk-space
// function is on, so the user can type here only then.
void TForm1::Edit3Change(TObject*) {
    LeaveHelpMode();
    auto registers = Registers();
    engine::Edit3Change(registers);
}

// ------------------------------------------------------------------ buttons

void TForm1::Button1Click(TObject*) { Close(); }

void TForm1::Button2Click(TObject*) {
    // A fresh dialog each time, so it shows the language chosen now.
    TForm2 dialog(Application);
    // The dialog is a local object, so it must stay modal: it is destroyed as soon as this call
    // returns and the handler ends.
    dialog.ShowModal();
}

}  // namespace velorata
