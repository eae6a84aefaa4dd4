// The advanced search windows on screen: the criteria list drawn from four criteria, its hot text,
// the operator combo and the value edits, and the two value dialogs driven as a user would.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <deque>

#include "BrowserSearchUI/SearchAdvancedDlg.h"
#include "BrowserSearchUI/SearchAdvancedListView.h"
#include "BrowserSearchUI/SearchValueDialogs.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ButtonST.h"
#include "Data/MetadataField.h"
#include "LooksRight.h"
#include "NavigationTesting.h"
#include "ReferenceImage.h"
#include "WindowTesting.h"

namespace SearchAdvancedUiTest_cpp {
namespace {
namespace {

// Puts the advanced search window on screen over four hand-made fields. SetUp swaps in a string
// table the tests control, Open builds the window with one criterion per field, and Mouse feeds
// events straight to it. A dialog from Open must be gone before the next Open or TearDown destroys
// the host, as the host is its wx parent and would delete it too.
class SearchAdvancedUi : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestBundle();
        texts.SetString(901, L"Width");
        texts.SetString(902, L"Caption");
        texts.SetString(903, L"Flash");
        texts.SetString(904, L"Aperture");
        // Operator texts become op1 to op11: id 1225 minus 1224 gives op1, the one in "Width op1
        // 640".
        for (UINT id = 1225; id <= 1235; ++id) texts.SetString(id, L"op" + std::to_wstring(id - 1224));
        // These keep the text already loaded for them and fall back to a marker such as s1211 when
        // there is none. They are read before texts becomes the default module.
        for (UINT id : {1211u, 1221u, 1222u, 1223u, 1224u, 1236u})
            texts.SetString(id, LoadResourceString(nullptr, id).empty() ? L"s" + std::to_wstring(id)
                                                                        : LoadResourceString(nullptr, id));
        // Kept for TearDown, since texts dies with the fixture and must not stay the default.
        saved = GetDefaultResourceModule();
        SetDefaultResourceModule(&texts);
        // The criterion class follows the kind: 0 gives a whole number, 5 a string and 10 a
        // rational, which the casts in Open rely on.
        const int32_t kinds[] = {0, 5, 3, 10};
        for (int i = 0; i < 4; ++i) {
            // Field i takes its caption from string 901 + i, so row 0 reads Width and row 3
            // Aperture.
            fields.push_back(std::make_unique<MetadataField>(50 + i, 0, 0, 0, false, false, 901 + i, false, 0, 0));
            fields.back()->SetKind(kinds[i]);
            fields.back()->SetDBID(700 + i);
        }
    }
    void TearDown() override {
        if (host) host->Destroy();
        SetDefaultResourceModule(saved);
    }

    // The dialog with the four criteria added through its add button, in a window of its own as
    // the search pane holds it.
    std::unique_ptr<CSearchAdvancedDlg> Open() {
        if (host) host->Destroy();
        host = new wxFrame(nullptr, wxID_ANY, "Advanced search");
        auto dialog = std::make_unique<CSearchAdvancedDlg>(nullptr, host);
        dialog->InitDialog();  // anchored at its own size, then widened as the pane does
        // Stands in for the field chooser and has to be set before the click on Add, which takes
        // its fields from here. Their order becomes the row order.
        dialog->pickFields = [this](std::vector<const MetadataField*>& picked) {
            for (const auto& f : fields) picked.push_back(f.get());
            return true;
        };
        host->SetClientSize(420, 160);
        dialog->SetSize(0, 0, 420, 160);
        host->Move(40, 40);
        host->Show();
        Settle();
        Click(dialog.get(), CSearchAdvancedDlg::kAdd);
        auto& model = dialog->GetModel();
        // A cast to a reference throws if the row holds another class, so a wrong kind shows at
        // once. Row 2 gets no value.
        dynamic_cast<CIntSearchProperty&>(*model.Row(0).criterion()).SetValueText(L"640", false);
        dynamic_cast<CStringSearchProperty&>(*model.Row(1).criterion()).SetText(L"harbour");
        dynamic_cast<CRationalSearchProperty&>(*model.Row(3).criterion()).SetRational(28, 10, false);
        // The values were set on the criteria directly, so each row has to be told before its text
        // and layout show them.
        for (size_t row = 0; row < model.RowCount(); ++row) model.Row(row).Changed();
        dialog->GetList()->Refresh();
        Settle(10);
        return dialog;
    }

    static wxPoint Centre(const wxRect& r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); }

    // Hands the event to the window's handler directly; the real pointer does not move, and the
    // handler has finished when this returns.
    static void Mouse(wxWindow* window, wxEventType type, wxPoint at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* host = nullptr;
    ResourceModule texts;
    const ResourceModule* saved = nullptr;
    std::vector<std::unique_ptr<MetadataField>> fields;
};

TEST_F(SearchAdvancedUi, FourCriteriaDrawn) {
    for (int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        auto dialog = Open();
        CSearchAdvancedListView* list = dialog->GetList();
        ASSERT_EQ(list->GetItemCount(), 4u);
        EXPECT_EQ(dialog->GetModel().Row(0).ItemText(), L"Width op1 640");
        // The fraction is shown as entered, not reduced to 14/5.
        EXPECT_EQ(dialog->GetModel().Row(3).firstText, L"28/10");
        EXPECT_TRUE(dialog->IsModified());
        list->Update();
        Settle(10);
        const wxImage shot = CaptureClient(list);
        ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
        EXPECT_TRUE(MatchesReference(shot, "criteria-list-scheme" + std::to_string(scheme)));
        // The list wears the scheme's colours, never the system's, and its text reads well.
        const wxColour back = looks::PixelAt(shot, shot.GetWidth() - 6, shot.GetHeight() - 6);
        const COLORREF entry = GetUiColorEntry(52);
        EXPECT_EQ(back, wxColour(GetRValue(entry), GetGValue(entry), GetBValue(entry)));
        for (size_t row = 0; row < 4; ++row) {
            const wxRect text = list->PartRect(row, dialog->GetModel().Row(row).labelRect);
            EXPECT_TRUE(looks::HasContent(shot, text, back)) << row;
            EXPECT_TRUE(looks::TextIsReadable(shot, text)) << row;
        }
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog.get()));
    }
    // The scheme outlives the test, so it is set back for those that follow.
    ApplyUiColorScheme(0);
}

// In the search pane's default width a criterion longer than the list wraps its parts onto more
// lines of a taller row, so that none passes the list's edge, in schemes 0 and 2.
TEST_F(SearchAdvancedUi, ALongCriterionWrapsInsideTheList) {
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        auto dialog = Open();
        dynamic_cast<CStringSearchProperty&>(*dialog->GetModel().Row(1).criterion()).SetText(L"harbour at dawn");
        dialog->GetModel().Row(1).Changed();
        // Open made the dialog 420 wide; 226 is too narrow for this criterion on one line.
        dialog->SetSize(0, 0, 226, 160);
        CSearchAdvancedListView* list = dialog->GetList();
        list->RefreshAll();
        Settle(10);
        const int right = list->GetClientSize().x;
        const CriterionRow& row = dialog->GetModel().Row(1);
        EXPECT_GT(row.lines, 1);
        for (const RECT* part : {&row.labelRect, &row.operatorRect, &row.first})
            EXPECT_LE(part->right, right) << "a part passes the edge";
        EXPECT_GT(list->GetItemRect(1).height, list->GetItemRect(0).height);
        const wxImage shot = CaptureClient(list);
        ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
        EXPECT_TRUE(MatchesReference(shot, "criteria-list-wrapped-scheme" + std::to_string(scheme)));
    }
    ApplyUiColorScheme(0);
}

TEST_F(SearchAdvancedUi, HandCursorOverHotTextOnly) {
    auto dialog = Open();
    CSearchAdvancedListView* list = dialog->GetList();
    auto& model = dialog->GetModel();
    struct Case {
        size_t row;
        RECT CriterionRow::*part;
        bool hot;
    };
    // A member pointer picks the part of the row to point at. Labels are plain text; operators and
    // values are hot, and so is the value of row 2, which Open left unset.
    for (const Case& c : {Case{0, &CriterionRow::labelRect, false}, Case{0, &CriterionRow::operatorRect, true},
                          Case{0, &CriterionRow::first, true}, Case{2, &CriterionRow::first, true},
                          Case{1, &CriterionRow::labelRect, false}}) {
        Mouse(list, wxEVT_MOTION, Centre(list->PartRect(c.row, model.Row(c.row).*c.part)));
        EXPECT_EQ(list->IsHot(), c.hot) << c.row;
    }
    Mouse(list, wxEVT_MOTION, wxPoint(list->GetClientSize().x - 3, list->GetClientSize().y - 3));
    EXPECT_FALSE(list->IsHot());
}

TEST_F(SearchAdvancedUi, OperatorComboCommits) {
    auto dialog = Open();
    // Adding the criteria marked the dialog as modified; once cleared, the flag shows what the
    // combo alone does.
    dialog->SetModified(false);
    CSearchAdvancedListView* list = dialog->GetList();
    CriterionRow& row = dialog->GetModel().Row(0);
    const wxRect oper = list->PartRect(0, row.operatorRect);
    Mouse(list, wxEVT_LEFT_DOWN, Centre(oper));
    Settle(5);
    wxComboBox* combo = list->GetCombo();
    ASSERT_TRUE(combo->IsShown());
    EXPECT_EQ(combo->GetPosition().x, oper.x);
    EXPECT_EQ(combo->GetCount(), 7u);
    EXPECT_EQ(list->EditedRow(), &row);
    EXPECT_FALSE(dialog->IsModified());
    // SetSelection sends no event, so the choice is announced by hand. Index 6 is the seventh
    // entry and operators count from 1, hence the 7 below.
    combo->SetSelection(6);
    wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
    chosen.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_FALSE(combo->IsShown());
    EXPECT_EQ(row.criterion()->GetOperator(), 7);
    EXPECT_TRUE(dialog->IsModified());
    EXPECT_EQ(list->EditedRow(), nullptr);
}

TEST_F(SearchAdvancedUi, ValueEditEscapeKeepsEnterApplies) {
    auto dialog = Open();
    dialog->SetModified(false);
    CSearchAdvancedListView* list = dialog->GetList();
    auto& whole = dynamic_cast<CIntSearchProperty&>(*dialog->GetModel().Row(0).criterion());
    // Opens the first value's edit with a click, checks what it starts with and puts in new text.
    // ChangeValue sends no text event, so the text waits in the edit until a key or a removal
    // decides.
    const auto openAndType = [&](const wxString& shown, const wxString& text) {
        Mouse(list, wxEVT_LEFT_DOWN, Centre(list->PartRect(0, dialog->GetModel().Row(0).first)));
        Settle(5);
        wxTextCtrl* edit = list->GetEdit(false);
        EXPECT_TRUE(edit->IsShown());
        EXPECT_EQ(edit->GetValue(), shown);
        edit->ChangeValue(text);
        return edit;
    };
    wxTextCtrl* edit = openAndType("640", "12");
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    edit->GetEventHandler()->ProcessEvent(escape);
    Settle(5);
    EXPECT_FALSE(edit->IsShown());
    EXPECT_EQ(whole.GetValue(false), 640);
    EXPECT_FALSE(dialog->IsModified());

    // Finding 640 in the edit again shows that Escape dropped the 12.
    edit = openAndType("640", "12");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, edit->GetId());
    enter.SetEventObject(edit);
    edit->GetEventHandler()->ProcessEvent(enter);
    EXPECT_FALSE(edit->IsShown());
    EXPECT_EQ(whole.GetValue(false), 12);
    EXPECT_TRUE(dialog->IsModified());

    // Removing the row an editor is open on closes the editor without applying.
    edit = openAndType("12", "99");
    EXPECT_TRUE(dialog->GetRemoveButton()->IsEnabled());  // the clicked row is selected
    Click(dialog.get(), CSearchAdvancedDlg::kRemove);
    EXPECT_FALSE(edit->IsShown());
    EXPECT_EQ(list->EditedRow(), nullptr);
    EXPECT_EQ(list->GetItemCount(), 3u);
    EXPECT_TRUE(list->IsSelected(0));  // the row now at the removed row's place
}

// Enter starts the search unless a value edit is open, where it is the edit's.
TEST_F(SearchAdvancedUi, EnterRunsTheSearch) {
    auto dialog = Open();
    int searches = 0;
    dialog->runSearch = [&] { ++searches; };
    // A char hook event travels up from the focused child, so it names the list as its source and
    // goes to the dialog.
    const auto enter = [&] {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_RETURN;
        key.SetEventObject(dialog->GetList());
        dialog->GetEventHandler()->ProcessEvent(key);
    };
    enter();
    EXPECT_EQ(searches, 1);
    CSearchAdvancedListView* list = dialog->GetList();
    Mouse(list, wxEVT_LEFT_DOWN, Centre(list->PartRect(0, dialog->GetModel().Row(0).first)));
    ASSERT_TRUE(list->GetEdit(false)->IsShown());
    enter();
    EXPECT_EQ(searches, 1);
}

TEST_F(SearchAdvancedUi, RationalDialogEdits) {
    // The sign comes from the flag, not from the -3, and a denominator of 0 becomes 1, so the
    // preview starts at 3/1.
    CSearchRationalDlg dialog(nullptr, -3, 0, false);
    auto* numerator = static_cast<wxTextCtrl*>(dialog.FindWindow(CSearchRationalDlg::kNumerator));
    auto* denominator = static_cast<wxTextCtrl*>(dialog.FindWindow(CSearchRationalDlg::kDenominator));
    auto* preview = dialog.FindWindow(CSearchRationalDlg::kPreview);
    EXPECT_EQ(preview->GetLabel(), "3/1");
    // SetValue sends wxEVT_TEXT, unlike ChangeValue, so each call runs the dialog's handler as
    // typing would.
    denominator->SetValue("8");
    denominator->SetValue("0");
    EXPECT_EQ(denominator->GetValue(), "8");
    EXPECT_EQ(preview->GetLabel(), "3/8");
    denominator->SetValue("-5");
    EXPECT_EQ(denominator->GetValue(), "5");
    EXPECT_EQ(preview->GetLabel(), "-3/5");
    EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
    // The smallest int has no positive counterpart in 32 bits; it is refused and the 3 returns,
    // with the sign as it was.
    numerator->SetValue("-2147483648");
    EXPECT_EQ(numerator->GetValue(), "3");
    EXPECT_EQ(preview->GetLabel(), "-3/5");
    // An empty denominator disables OK without changing the model; 250 then enables it again.
    denominator->SetValue("");
    EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
    denominator->SetValue("250");
    EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
    EXPECT_EQ(dialog.GetDenominator(), 250);
    EXPECT_TRUE(dialog.IsNegative());
}

TEST_F(SearchAdvancedUi, TimeRangeDialogKindsAndPresets) {
    SYSTEMTIME now{};
    // A fixed leap day as the clock gives the presets the same dates whenever the test runs.
    now.wYear = 2024, now.wMonth = 2, now.wDay = 29, now.wHour = 10;
    SYSTEMTIME from = now, to = now;
    from.wDay = 1;
    int32_t kind = 7;
    CSelectTimeRangeDlg dialog(&kind, &from, &to, nullptr, [now] { return now; });
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    EXPECT_EQ(dialog.GetCurrentKind(), 7);
    // Switching the ends walks through the kinds: both on is 7, from alone 6, none disables OK, to
    // alone 4.
    dialog.SetEndOn(false, false);
    EXPECT_EQ(dialog.GetCurrentKind(), 6);
    dialog.SetEndOn(true, false);
    EXPECT_FALSE(ok->IsEnabled());
    dialog.SetEndOn(false, true);
    EXPECT_EQ(dialog.GetCurrentKind(), 4);
    EXPECT_TRUE(ok->IsEnabled());
    // A preset switches both ends on again, which brings kind 7 back.
    dialog.Choose(CSelectTimeRangeDlg::kLastMonth);
    EXPECT_EQ(dialog.GetCurrentKind(), 7);
    // OK writes the kind and its bounds: "up to" writes only the to value.
    dialog.SetEndOn(true, false);
    // The callback clicks OK while the dialog is modal, since OnOk leaves through EndModal.
    const int result = RunModal(dialog, [&] { Click(&dialog, wxID_OK); });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(kind, 4);
    // The from value came in with day 1 and is not written for kind 4, while to receives the
    // preset's end, the clock's own 29 February.
    EXPECT_EQ(from.wDay, 1);
    EXPECT_EQ(to.wYear, 2024);
    EXPECT_EQ(to.wMonth, 2);
    EXPECT_EQ(to.wDay, 29);
}

}  // namespace
}  // namespace
}  // namespace SearchAdvancedUiTest_cpp
