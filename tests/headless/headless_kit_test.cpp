// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The headless kit's event semantics on a small form of its own: each case
// is a sequence of input and code actions, the handlers it must run, in
// order, and the state it must leave.

#include <vcl/Forms.h>
#include <vcl/Input.h>

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace vcl;

// The one log shared by the forms' handlers and the tests. It outlives each form, so the fixtures
// empty it before every test.
std::vector<std::string> events;

void Log(const std::string& entry) { events.push_back(entry); }

// The words match the ones the expected handler texts use, such as "L.down left".
std::string ButtonName(TMouseButton b) {
    return b == TMouseButton::mbLeft ? "left" : b == TMouseButton::mbRight ? "right" : "middle";
}

class TDialog : public TForm {
public:
    // The owner is handed to the base class. Controls are made and set up first and Created()
    // comes last, an order the test form below follows too.
    explicit TDialog(TComponent* owner) : TForm(owner, "Dialog", bsToolWindow) {
        SetCaption("Info");
        SetClientSize(100, 50);
        TButton* ok = Make<TButton>(nullptr, "Ok");
        ok->SetCaption("OK");
        // Differs from the 2 that ShowModal is expected to return, so the log shows that the
        // result did not come from this button.
        ok->ModalResult = 6;
        Created();
    }
};

// A form with one control of each kind the cases need.
class TTestForm : public TForm {
public:
    // Sets up all start values before it assigns a handler, so the setters called here cannot
    // write to the log.
    explicit TTestForm(TComponent* owner) : TForm(owner, "TestForm", bsSingle) {
        SetClientSize(200, 150);
        group = Make<TGroupBox>(nullptr, "Group");
        r1 = Make<TRadioButton>(group, "R1");
        r2 = Make<TRadioButton>(group, "R2");
        r3 = Make<TRadioButton>(group, "R3");
        // With R4 below, this gives the "1001" at the start of the untouched state.
        r1->SetChecked(true);
        other = Make<TGroupBox>(nullptr, "Other");
        r4 = Make<TRadioButton>(other, "R4");
        // R4 has a parent of its own, so it can stay checked next to a radio button of the first
        // group.
        r4->SetChecked(true);
        disabledLabel = Make<TLabel>(group, "Ld");
        // Disabled so that a press on it shows up as a press on Group, its parent.
        disabledLabel->SetEnabled(false);
        edit = Make<TEdit>(nullptr, "E");
        edit->SetText("5");
        // Shorter than the "12345" one case types. That case expects the whole text to arrive,
        // which shows that input::Type is not held to this limit.
        edit->SetMaxLength(3);
        upDown = Make<TUpDown>(nullptr, "U");
        upDown->SetRange(0, 10);
        // Matches the edit's "5", so number and position agree before the first action.
        upDown->SetPosition(5);
        upDown->SetAssociate(edit);
        combo = Make<TComboBox>(nullptr, "C");
        // No item is selected here, so the index starts at -1. With three items, the pick of 7 in
        // one case lies outside the list and must do nothing.
        combo->SetItems({"a", "b", "c"});
        check = Make<TCheckBox>(nullptr, "X");
        label = Make<TLabel>(nullptr, "L");
        dragged = Make<TMemo>(nullptr, "M");
        // Lets a left press start a drag by itself. The memo's mouse-down handler is then expected
        // for a right press but not for a left one.
        dragged->DragMode = TDragMode::dmAutomatic;
        target = Make<TMemo>(nullptr, "T");
        refusing = Make<TMemo>(nullptr, "N");
        button = Make<TButton>(nullptr, "B");
        info = Make<TButton>(nullptr, "I");
        exit = Make<TButton>(nullptr, "Q");
        status = Make<TStatusBar>(nullptr, "S");
        status->SetBounds(0, 0, 200, 19);
        status->Align = TAlign::alBottom;

        // The lambda copies the pointer r, not a reference to the loop variable, so it still names
        // the right button after the loop has ended.
        for (TRadioButton* r : {r1, r2, r3, r4}) r->OnClick = [r](TObject*) { Log(r->Name() + ".click"); };
        // Reads the text when the event fires, so the log holds the value after the change.
        edit->OnChange = [this](TObject*) { Log("E.change " + edit->Text()); };
        combo->OnChange = [this](TObject*) { Log("C.change " + std::to_string(combo->ItemIndex())); };
        check->OnClick = [this](TObject*) { Log("X.click " + std::to_string(check->Checked())); };
        label->OnClick = [](TObject*) { Log("L.click"); };
        // The list's type is spelled out because the pointers have different classes and the
        // compiler could not deduce a common one.
        for (TControl* c : std::initializer_list<TControl*>{group, edit, check, label}) {
            c->OnMouseDown = [c](TObject*, TMouseButton b, TShiftState, int, int) {
                Log(c->Name() + ".down " + ButtonName(b));
            };
            c->OnMouseUp = [c](TObject*, TMouseButton b, TShiftState, int, int) {
                Log(c->Name() + ".up " + ButtonName(b));
            };
        }
        // Only these two log moves: one as the pressed control that keeps the mouse, the other as
        // the control under the pointer.
        for (TControl* c : std::initializer_list<TControl*>{label, refusing})
            c->OnMouseMove = [c](TObject*, TShiftState, int, int) { Log(c->Name() + ".move"); };
        dragged->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { Log("M.down"); };
        for (TMemo* m : {dragged, target, refusing}) {
            // Leaves accept as it was passed in, except for N. The log line comes first, so a
            // refused drag is still recorded.
            m->OnDragOver = [m](TObject*, TObject* source, int, int, bool& accept) {
                Log(m->Name() + ".over <- " + static_cast<TControl*>(source)->Name());
                if (m->Name() == "N") accept = false;
            };
            m->OnDragDrop = [m](TObject*, TObject* source, int, int) {
                Log(m->Name() + ".drop <- " + static_cast<TControl*>(source)->Name());
            };
        }
        button->OnClick = [](TObject*) {
            Log("B.click");
            // Thrown after the log entry, to show that the handler did run and that its error does
            // not stop later actions.
            throw std::runtime_error("Boom");
        };
        info->OnClick = [](TObject*) {
            // The dialog lives on the stack and is gone when the handler returns, so what a test
            // wants to know about it must have been recorded while it was open.
            TDialog dialog(Application);
            Log("I.modal " + std::to_string(dialog.ShowModal()));
        };
        // Closing this form, the main one, is what the test of the program's end relies on.
        exit->OnClick = [this](TObject*) { Close(); };
        SetTabOrder({r1, r2, r3, edit, combo, check});
        Created();
    }

    // Plain pointers filled in by the constructor and not deleted by this class. They are public
    // because Act and State reach through them.
    TGroupBox* group;
    TRadioButton *r1, *r2, *r3, *r4;
    TGroupBox* other;
    TLabel* disabledLabel;
    TEdit* edit;
    TUpDown* upDown;
    TComboBox* combo;
    TCheckBox* check;
    TLabel* label;
    TMemo *dragged, *target, *refusing;
    TButton *button, *info, *exit;
    TStatusBar* status;
};

// Any other word, an empty one included, counts as the left button, so a misspelt name in a case
// would not be reported.
TMouseButton ParseButton(const std::string& word) {
    return word == "right" ? TMouseButton::mbRight : word == "middle" ? TMouseButton::mbMiddle : TMouseButton::mbLeft;
}

// Searches within the word, so "leftright" would set both flags, while "-" sets none.
TShiftState ParseHeld(const std::string& word) {
    TShiftState held = 0;
    if (word.find("left") != std::string::npos) held |= ssLeft;
    if (word.find("right") != std::string::npos) held |= ssRight;
    return held;
}

// A blank-separated action cannot hold an empty word, so "-" stands for no control under the
// pointer.
std::string Place(const std::string& word) { return word == "-" ? "" : word; }

// One action: input as the page sends it, or a setter called from code.
void Act(TTestForm& form, const std::string& action) {
    std::istringstream words(action);
    std::string verb, a, b;
    // Words that are not there stay empty, as b does for "click X". Since blanks separate the
    // words, a typed text cannot contain one.
    words >> verb >> a >> b;
    // The order of the words depends on the verb: press names the control first, release the
    // button first. The numbers of pick, arrow and setindex must parse, and check and uncheck must
    // name a radio button, because the control found is cast to one.
    if (verb == "press") input::Press(a, ParseButton(b), 0);
    else if (verb == "release") input::Release(ParseButton(a), Place(b));
    else if (verb == "move") input::Move(Place(a), ParseHeld(b));
    else if (verb == "type") input::Type(a, b);
    else if (verb == "pick") input::Pick(a, std::stoi(b));
    else if (verb == "click") input::Click(a);
    else if (verb == "key") input::Key(a, b);
    else if (verb == "arrow") input::Arrow(a, std::stoi(b));
    else if (verb == "check") static_cast<TRadioButton*>(form.FindControl(a))->SetChecked(true);
    else if (verb == "uncheck") static_cast<TRadioButton*>(form.FindControl(a))->SetChecked(false);
    else if (verb == "settext") form.edit->SetText(a);
    else if (verb == "setindex") form.combo->SetItemIndex(std::stoi(a));
    else if (verb == "hide") form.FindControl(a)->Hide();
    else if (verb == "disable") form.FindControl(a)->SetEnabled(false);
    else FAIL() << "unknown action " << action;
}

// Gives "1001 E=5 U=5 C=-1 X=0" for a form nobody has touched; the four digits stand for R1 to R4.
std::string State(const TTestForm& form) {
    std::string s;
    for (const TRadioButton* r : {form.r1, form.r2, form.r3, form.r4}) s += r->Checked() ? "1" : "0";
    s += " E=" + form.edit->Text() + " U=" + std::to_string(form.upDown->Position());
    // Checked() prints as 0 or 1, like the radio digits, and -1 means that no item is selected.
    s += " C=" + std::to_string(form.combo->ItemIndex()) + " X=" + std::to_string(form.check->Checked());
    return s;
}

struct Case {
    // Also the test's name, so it must be unique in the table and free of blanks and signs.
    const char* name;
    // Run in order by Act on one form, so a later action sees what the earlier ones left.
    std::vector<const char*> actions;
    const char* handlers;  // the handlers run, in order, joined by " | "
    const char* state;     // State() after the actions, or nullptr when it is not the point
};

// Makes a failure show the case's name in place of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A release over a drag target asks it once more before the drop, hence the second T.over in
// DragDropOnAcceptingTarget. In UpDownStepsFromShownNumber the first step goes from the shown 9,
// not from position 5, to 10. The second step is stopped by the range's upper end, so the text
// stays the same and no third change is logged. A text that is no number falls back on the
// position: "x" with position 5 steps down to 4.
const Case kCases[] = {
    // Radio buttons: checking unchecks the parent's others and clicks once.
    {"RadioCheckedFromCode", {"check R2"}, "R2.click", "0101 E=5 U=5 C=-1 X=0"},
    {"RadioCheckedAgainSilently", {"check R2", "check R2"}, "R2.click", "0101 E=5 U=5 C=-1 X=0"},
    {"RadioUncheckRefused", {"uncheck R1"}, "", "1001 E=5 U=5 C=-1 X=0"},
    {"RadioAloneUnchecksSilently", {"uncheck R4", "check R4"}, "R4.click", "1001 E=5 U=5 C=-1 X=0"},
    {"RadioUserClickKeepsOtherParent", {"click R3"}, "R3.click", "0011 E=5 U=5 C=-1 X=0"},
    {"RadioMouseClickInside", {"press R3 left", "release left R3"}, "R3.click", "0011 E=5 U=5 C=-1 X=0"},
    {"RadioMouseReleasedOutside", {"press R3 left", "release left -"}, "", "1001 E=5 U=5 C=-1 X=0"},
    {"RadioHiddenGroupTakesNothing", {"hide Group", "click R2", "press R2 left", "release left R2"}, "",
     "1001 E=5 U=5 C=-1 X=0"},
    // Edits: a change of text fires, from code or user; the same text from
    // code does not, a user's edit that left the same text (a selection typed
    // over with itself) does.
    {"EditCodeChange", {"settext 12", "settext 12"}, "E.change 12", "1001 E=12 U=5 C=-1 X=0"},
    {"EditTypedPastMaxLength", {"type E 12345"}, "E.change 12345", "1001 E=12345 U=5 C=-1 X=0"},
    {"EditTypedOverWithItself", {"type E 5", "type E 5"}, "E.change 5 | E.change 5", "1001 E=5 U=5 C=-1 X=0"},
    {"EditDisabledTakesNoTyping", {"disable E", "type E 7"}, "", "1001 E=5 U=5 C=-1 X=0"},
    // Combo boxes: code selects silently, every user pick fires.
    {"ComboCodeSilentUserAlways", {"setindex 1", "pick C 1", "pick C 1", "pick C 7"}, "C.change 1 | C.change 1",
     "1001 E=5 U=5 C=1 X=0"},
    // Up-downs: the step writes the edit, whose change fires.
    {"UpDownArrowUp", {"arrow U 1"}, "E.change 6", "1001 E=6 U=6 C=-1 X=0"},
    {"UpDownStepsFromShownNumber", {"settext 9", "arrow U 1", "arrow U 1"}, "E.change 9 | E.change 10",
     "1001 E=10 U=10 C=-1 X=0"},
    {"UpDownFromPositionOverText", {"settext x", "key E ArrowDown"}, "E.change x | E.change 4",
     "1001 E=4 U=4 C=-1 X=0"},
    {"EditArrowKeysStep", {"key E ArrowUp", "key E ArrowUp", "key E Enter"}, "E.change 6 | E.change 7",
     "1001 E=7 U=7 C=-1 X=0"},
    // Check boxes: the box's click before the release's handler.
    {"CheckBoxKeyboardClick", {"click X"}, "X.click 1", "1001 E=5 U=5 C=-1 X=1"},
    {"CheckBoxMouseClick", {"press X left", "release left X"}, "X.down left | X.click 1 | X.up left",
     "1001 E=5 U=5 C=-1 X=1"},
    {"CheckBoxReleasedOutside", {"press X left", "release left L"}, "X.down left | X.up left",
     "1001 E=5 U=5 C=-1 X=0"},
    // Graphic controls: a left release inside clicks, before the mouse-up.
    {"LabelClick", {"press L left", "release left L"}, "L.down left | L.click | L.up left", nullptr},
    {"LabelLeftReleaseElsewhereStaysWithLabel", {"press L left", "release left X"}, "L.down left | L.up left",
     nullptr},
    {"LabelRightReleaseGoesUnderPointer", {"press L right", "release right X"}, "L.down right | X.up right",
     nullptr},
    {"RightReleaseNowhere", {"press L right", "release right -"}, "L.down right", nullptr},
    {"DisabledControlPassesPressToParent", {"press Ld left", "release left Ld"}, "Group.down left | Group.up left",
     nullptr},
    // Moves: none held goes under the pointer, left held to the pressed
    // control, another button held under the pointer.
    {"MoveNoButton", {"move N -"}, "N.move", nullptr},
    {"MoveLeftHeldStaysWithPressed", {"press L left", "move N left"}, "L.down left | L.move", nullptr},
    {"MoveRightHeldGoesUnderPointer", {"press L right", "move N right"}, "L.down right | N.move", nullptr},
    // Drags: a left press on an automatic control starts one over itself.
    {"DragDropOnAcceptingTarget", {"press M left", "move T left", "release left T"},
     "M.over <- M | T.over <- M | T.over <- M | T.drop <- M", nullptr},
    {"DragRefusedNoDrop", {"press M left", "move T left", "release left N"},
     "M.over <- M | T.over <- M | N.over <- M", nullptr},
    {"DragOverControlWithoutHandlerNoDrop", {"press M left", "release left X"}, "M.over <- M", nullptr},
    {"DragRightPressIsNotADrag", {"press M right", "release right M"}, "M.down", nullptr},
    {"DragEndedByMoveWithoutLeft", {"press M left", "move N -", "release left T"}, "M.over <- M | N.move",
     nullptr},
    {"DragOtherButtonsEaten", {"press M left", "press X right", "release right X", "release left T"},
     "M.over <- M | T.over <- M | T.drop <- M", nullptr},
    // Errors reach the error display and the program carries on.
    {"ErrorShownAndCarriesOn", {"click B", "click X"}, "B.click | X.click 1", nullptr},
    {"ModalReturnsCancelAtOnce", {"press I left", "release left I"}, "I.modal 2", nullptr},
};

// Every case gets a new application and a new form, so no control state passes from one case to
// the next.
class HeadlessKit : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        events.clear();
        // Input goes through free functions, not through the form, and some cases end with a
        // button still held, such as MoveLeftHeldStaysWithPressed. The reset has to come before
        // the new form gets any input.
        input::Reset();
        application.CreateForm(form);
        // Drops whatever was logged while the form was being made, so that the log holds the
        // handlers of the case's own actions.
        events.clear();
    }
    TApplication application;
    // Set by CreateForm, so it must not be used before SetUp has run.
    TTestForm* form = nullptr;
};

TEST_P(HeadlessKit, RunsTheHandlersAndLeavesTheState) {
    const Case& c = GetParam();
    // An unknown action marks the test as failed but returns from Act alone; the actions after it
    // still run.
    for (const char* action : c.actions) Act(*form, action);
    std::string joined;
    // Joins the entries the way the table writes them, so one comparison checks which handlers
    // ran, how often and in what order. No entries give the empty text.
    for (const std::string& e : events) joined += (joined.empty() ? "" : " | ") + e;
    EXPECT_EQ(joined, c.handlers);
    // Cases about the mouse alone leave the state out, and a null pointer must not reach the
    // comparison.
    if (c.state) {
        EXPECT_EQ(State(*form), c.state);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadlessKit, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// For tests that look at the application and the JSON texts. They do not read the log, so it needs
// no second clearing after the form is made.
class HeadlessApplication : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        input::Reset();
        application.CreateForm(form);
    }
    TApplication application;
    TTestForm* form = nullptr;
};

TEST_F(HeadlessApplication, ErrorBoxTextIsTheFirstMessageWithAFullStop) {
    input::Click("B");
    // Raises the same error a second time before the first has been taken, to show that a single
    // text is kept.
    input::Click("B");
    EXPECT_EQ(application.TakeError(), "Boom.");
    // Taking the error also removes it, so the second call finds nothing.
    EXPECT_EQ(application.TakeError(), std::nullopt);
}

TEST_F(HeadlessApplication, ModalDialogRecordedWholeAsItOpened) {
    input::Click("I");
    // Can be read after the dialog has gone, because the application holds a text and not the
    // dialog object.
    const std::optional<std::string> dialog = application.TakeDialog();
    // ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(dialog);
    // Looks for fragments, so other properties may join the text. Within a fragment, though, the
    // order of the keys is fixed.
    EXPECT_NE(dialog->find(R"("name":"Dialog","caption":"Info")"), std::string::npos) << *dialog;
    EXPECT_NE(dialog->find(R"("Ok":{"kind":"button")"), std::string::npos) << *dialog;
    EXPECT_NE(dialog->find(R"("caption":"OK","modalResult":6)"), std::string::npos) << *dialog;
    EXPECT_EQ(application.TakeDialog(), std::nullopt);
}

TEST_F(HeadlessApplication, ClosingTheMainFormEndsTheProgram) {
    EXPECT_FALSE(application.Terminated());
    input::Click("Q");
    EXPECT_TRUE(application.Terminated());
    // The form can still be described after it has closed, and the text must say so.
    EXPECT_NE(input::FormJson(*form).find(R"("closed":true)"), std::string::npos);
}

// The client area has no frame to share: a bottom-aligned control sits on
// its foot whatever height the form is given.
TEST_F(HeadlessApplication, HeightIsClientHeightAndBottomAlignFollows) {
    form->SetHeight(120);
    EXPECT_EQ(form->ClientHeight(), 120);
    EXPECT_EQ(form->Height(), 120);
    // The bar is 19 high, so its top lies at 120 - 19 = 101. Its width stays that of the 200 wide
    // client area.
    EXPECT_EQ(form->FindControl("S")->Top(), 101);
    EXPECT_EQ(form->FindControl("S")->Width(), 200);
}

TEST_F(HeadlessApplication, ChangedControlsOnlyAfterTheWholeState) {
    // Asks for every control and also sets the point from which changes count, so it has to come
    // before the calls with false.
    const std::string all = input::ControlsJson(*form, true);
    for (const char* name : {"\"Group\":", "\"R1\":", "\"E\":", "\"S\":"})
        EXPECT_NE(all.find(name), std::string::npos) << name;
    // Nothing has happened since the whole state was handed out, so the result is an empty object.
    EXPECT_EQ(input::ControlsJson(*form, false), "{}");
    // Checks R2 and thereby unchecks R1. R3 was unchecked before and stays so, which is why it
    // must be missing from the changes.
    input::Click("R2");
    const std::string changed = input::ControlsJson(*form, false);
    EXPECT_NE(changed.find("\"R1\":"), std::string::npos) << changed;
    EXPECT_NE(changed.find("\"R2\":"), std::string::npos) << changed;
    EXPECT_EQ(changed.find("\"R3\":"), std::string::npos) << changed;
    // Handing out the changes uses them up: the same question asked again gives an empty object.
    EXPECT_EQ(input::ControlsJson(*form, false), "{}");
}

}  // namespace
