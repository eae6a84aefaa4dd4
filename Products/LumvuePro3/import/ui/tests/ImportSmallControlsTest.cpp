// The import's small controls in the test's own process: the setting name dialog (OK only for a
// name that is not blank, the validator's refusal keeping it open, the hidden hint lifting the
// name) and the list-and-box panel (one notice per choice and per click on a row's picture, Enter
// and Escape kept from the dialog around it, one paint for a refresh of 200 rows); light and dark
// shots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "ChromeUI/UiDrawing.h"
#include "ImportUI/ListComboCtrl.h"
#include "ImportUI/SettingNameDlg.h"
#include "ImportWindowTesting.h"
#include "ModalTesting.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace ImportSmallControlsTest_cpp {
namespace {

using testing_frame::PumpUntil;

class SmallControls : public testing_frame::FrameHarness {
protected:
    SmallControls() : FrameHarness("lumvue-import-small") {}
    void SetUp() override {
        FrameHarness::SetUp();
        m_window = new wxFrame(nullptr, wxID_ANY, "small controls", wxPoint(40, 40), wxSize(360, 420));
        m_window->Show();
    }
    void TearDown() override {
        if (m_window) m_window->Destroy();
        PumpUntil([] { return wxTopLevelWindows.empty(); });
        ApplyUiColorScheme(0);
        FrameHarness::TearDown();
    }
    static void Type(CSettingNameDlg& dialog, const wchar_t* name) { dialog.GetNameEdit()->SetValue(name); }
    static bool OkEnabled(CSettingNameDlg& dialog) { return dialog.FindWindow(wxID_OK)->IsEnabled(); }

    wxFrame* m_window = nullptr;
};

// ---- the setting name dialog ----

TEST_F(SmallControls, TheNameDialogTakesOnlyANameThatIsNotBlank) {
    int data = 0;
    std::vector<std::wstring> seen;
    std::vector<void*> seenData;
    // Refuses "x" as a caller's validator does after its own message.
    const auto validator = [&](const std::wstring& name, CSettingNameDlg& dialog, void* userData) {
        seen.push_back(name);
        seenData.push_back(userData);
        EXPECT_TRUE(dialog.IsModal());
        return name != L"x";
    };
    CSettingNameDlg dialog(L"Save Preset", validator, &data, m_window);
    dialog.m_name = L"Cards";
    struct Case {
        const wchar_t* typed;
        bool ok;
    } cases[] = {{L"   ", false}, {L"", false}, {L" a ", true}, {L"\tb", true}};
    std::vector<bool> enabled;
    std::wstring proposed, title;
    bool openAfterRefusal = false, typed = false;
    const int result = testing_frame::RunModal(dialog, [&] {
        proposed = dialog.GetNameEdit()->GetValue().ToStdWstring();
        title = dialog.GetTitle().ToStdWstring();
        EXPECT_TRUE(OkEnabled(dialog)) << "the proposed name";
        for (const Case& c : cases) {
            Type(dialog, c.typed);
            enabled.push_back(OkEnabled(dialog));
        }
        EXPECT_EQ(wxWindow::FindFocus(), dialog.GetNameEdit()) << "the edit keeps the focus";
        import_testing::SaveSchemeShots(&dialog, "setting-name-dialog");
        // Keys typed one after another all stay: the focus given back selects nothing.
        Type(dialog, L"");
        wxUIActionSimulator().Text("Cards");
        typed = PumpUntil([&] { return dialog.GetNameEdit()->GetValue().length() >= 5; }) &&
                dialog.GetNameEdit()->GetValue() == "Cards";
        Type(dialog, L" x ");
        testing_frame::Click(&dialog, wxID_OK);
        openAfterRefusal = dialog.IsModal();
        Type(dialog, L"  Cards 2 ");
        testing_frame::Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(proposed, L"Cards");
    EXPECT_EQ(title, L"Save Preset");
    ASSERT_EQ(enabled.size(), std::size(cases));
    for (size_t i = 0; i < enabled.size(); ++i) EXPECT_EQ(enabled[i], cases[i].ok) << i;
    EXPECT_TRUE(openAfterRefusal) << "a refused name keeps the dialog";
    EXPECT_TRUE(typed) << "typed keys replace nothing";
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"x", L"Cards 2"})) << "the validator sees the trimmed name";
    EXPECT_EQ(seenData, (std::vector<void*>{&data, &data}));
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.m_name, L"Cards 2");
}

// Hidden, the hint lifts the label and the name by half its height; both keep their sizes.
TEST_F(SmallControls, TheHiddenHintLiftsTheNameByHalfItsHeight) {
    struct Placed {
        bool hintShown = false;
        int hintHeight = 0;
        wxRect label, edit;
    };
    const auto open = [&](bool showHint) {
        CSettingNameDlg dialog(L"Name", nullptr, nullptr, m_window);
        dialog.SetHintText(L"A built-in template cannot be changed. Please enter a new name.");
        dialog.SetShowHint(showHint);
        Placed placed;
        testing_frame::RunModal(dialog, [&] {
            wxWindow* hint = dialog.FindWindow(CSettingNameDlg::kHintText);
            placed.hintShown = hint->IsShown();
            placed.hintHeight = hint->GetSize().y;
            placed.label = dialog.GetNameLabel()->GetRect();
            placed.edit = dialog.GetNameEdit()->GetRect();
            if (showHint) import_testing::SaveSchemeShots(&dialog, "setting-name-dialog-hint");
        });
        return placed;
    };
    const Placed shown = open(true), hidden = open(false);
    ASSERT_TRUE(shown.hintShown);
    ASSERT_GT(shown.hintHeight, 0);
    EXPECT_FALSE(hidden.hintShown);
    EXPECT_EQ(hidden.edit.y, shown.edit.y - shown.hintHeight / 2);
    EXPECT_EQ(hidden.label.y, shown.label.y - shown.hintHeight / 2);
    EXPECT_EQ(hidden.edit.GetSize(), shown.edit.GetSize());
    EXPECT_EQ(hidden.label.GetSize(), shown.label.GetSize());
}

// ---- the list-and-box panel ----

class ListCombo : public SmallControls {
protected:
    void SetUp() override {
        SmallControls::SetUp();
        // A dialog around the panel, as the import dialog is: its Escape and Enter must not come.
        m_dialog = new wxDialog(m_window, wxID_ANY, "list combo", wxPoint(60, 60), wxSize(260, 360));
        m_panel = new CListComboCtrl(m_dialog);
        m_panel->SetSize(m_dialog->GetClientSize());
        new wxButton(m_dialog, wxID_OK, "OK", wxPoint(-100, -100));
        m_dialog->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { m_choices.push_back(event.GetId()); });
        m_dialog->Bind(IMPORT_GROUP_ITEM_CHANGED, [this](wxCommandEvent& event) { m_changes.push_back(event.GetInt()); });
        m_dialog->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { m_buttons.push_back(event.GetId()); });
        m_dialog->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { ++m_closes; });
        m_dialog->Bind(LIST_COMBO_CELL_DRAW, [this](CListComboCellEvent& event) {
            if (event.GetExtraLong() == 1) event.Attr().SetTextColour(*wxRED);
            ++m_cells;
        });
        for (int i = 0; i < 3; ++i) m_panel->AppendRow(L"Row " + std::to_wstring(i), uint32_t(i), 10 + i);
        for (int i = 0; i < 3; ++i) m_panel->SetRowState(i, 1);
        m_changes.clear();
        m_dialog->Show();
        ASSERT_TRUE(PumpUntil([&] { return m_panel->IsShownOnScreen() && m_panel->GetListPaintCount() > 0; }));
    }

    wxDialog* m_dialog = nullptr;
    CListComboCtrl* m_panel = nullptr;
    std::vector<int> m_choices, m_changes, m_buttons;
    int m_closes = 0, m_cells = 0;
};

TEST_F(ListCombo, TheBoxAndTheRowPicturesTellTheirParentOnce) {
    wxChoice* box = m_panel->GetComboBox();
    ASSERT_EQ(box->GetCount(), 2u);
    EXPECT_EQ(box->GetSelection(), 0);
    EXPECT_EQ(m_panel->GetSelection(), 0);
    EXPECT_GT(m_cells, 0) << "the parent is asked for every cell drawn";
    import_testing::SaveSchemeShots(m_dialog, "list-combo");

    // The second entry chosen as the box's own selection tells it.
    box->SetSelection(1);
    wxCommandEvent chosen(wxEVT_CHOICE, CListComboCtrl::kBoxId);
    chosen.SetEventObject(box);
    chosen.SetInt(1);
    box->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(m_choices, (std::vector<int>{CListComboCtrl::kBoxId}));
    EXPECT_EQ(m_panel->GetSelection(), 1);

    // A press of the mouse on row 1's picture: one change of that row.
    const wxPoint check = m_dialog->ClientToScreen(m_panel->GetRowCheckPoint(1));
    wxUIActionSimulator mouse;
    mouse.MouseMove(check);
    mouse.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return !m_changes.empty(); }));
    // Whatever a second notice would have run after is over once a later call has run.
    bool after = false;
    m_panel->CallAfter([&] { after = true; });
    ASSERT_TRUE(PumpUntil([&] { return after; }));
    EXPECT_EQ(m_changes, (std::vector<int>{1}));
    EXPECT_EQ(m_panel->GetRowState(1), 2);
}

TEST_F(ListCombo, EnterAndEscapeReachTheListAndCloseNothing) {
    wxWindow* list = m_panel->GetListCtrl();
    wxWindow* rows = list->GetChildren().empty() ? list : list->GetChildren().front();
    std::vector<int> reached;
    rows->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) {
        reached.push_back(event.GetKeyCode());
        event.Skip();
    });
    // The keys go to the active window's focus.
    m_dialog->Raise();
    ASSERT_TRUE(PumpUntil([&] { return m_dialog->IsActive(); }));
    list->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == rows || wxWindow::FindFocus() == list; }));
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
    keys.Char(WXK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return reached.size() == 2; })) << reached.size();
    EXPECT_EQ(reached, (std::vector<int>{WXK_RETURN, WXK_ESCAPE}));
    // The dialog's own handling of those keys came before them.
    EXPECT_TRUE(m_dialog->IsShown());
    EXPECT_TRUE(m_buttons.empty()) << "no OK or Cancel";
    EXPECT_EQ(m_closes, 0);
}

// A refresh of the list holding 200 rows paints its client area once, all of it.
TEST_F(ListCombo, ARefreshOf200RowsPaintsTheListOnce) {
    const int first = m_panel->GetListPaintCount();
    m_panel->DeleteAllRows();
    for (int i = 0; i < 200; ++i) m_panel->AppendRow(L"Day " + std::to_wstring(i), uint32_t(i), i);
    // The list's scroll bar and columns settle on 200 rows first.
    ASSERT_TRUE(PumpUntil([&] { return m_panel->GetListPaintCount() > first; }));
    Settle(20);
    const int before = m_panel->GetListPaintCount();
    m_panel->GetListCtrl()->Refresh();
    ASSERT_TRUE(PumpUntil([&] { return m_panel->GetListPaintCount() > before; }));
    Settle(20);
    EXPECT_EQ(m_panel->GetListPaintCount(), before + 1);
    EXPECT_EQ(m_panel->GetLastPaintedArea(), m_panel->GetListCtrl()->GetChildren().front()->GetClientSize());
}

}  // namespace
}  // namespace ImportSmallControlsTest_cpp
