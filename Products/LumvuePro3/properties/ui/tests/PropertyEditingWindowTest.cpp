// In-place editing in a shown property list over the in-memory catalog, driven by keys and
// clicks: Enter and a click elsewhere commit, Escape discards, a number that is no number is
// refused, the date editor commits when a day is picked, the "..." button opens the value picker,
// and the separator conflict dialog keeps itself open on a bad replacement.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include <wx/calctrl.h>
#include <wx/combo.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "Browser/IBrowser.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "LooksRight.h"
#include "PinnedColours.h"
#include "Options/Options.h"
#include "Properties/IptcSeparatorConflict.h"
#include "PropertiesUI/IptcSeperatorConflictDlg.h"
#include "PropertiesUI/MultiValuePickers.h"
#include "PropertiesUI/PropertyEditors.h"
#include "PropertiesUI/PropertyList.h"
#include "PropsFixture.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "ScreenCapture.h"
#include "PropertyEditingTesting.h"
#include "WindowTesting.h"
#include "Win/WinTime.h"

namespace PropertyEditingWindowTest_cpp {
namespace {

using lumvue::CPropertyList;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

// Gives every test its own catalog, options and a shown list over one item. Tests address rows by
// index: 0 caption (field 19), 1 rating (21), 2 date (18), 3 keywords (358), 4 file size (30). An
// extra row has to be appended, as the lookup test does, or these indices shift.
class PropertyEditingWindow : public testing::Test {
protected:
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        // Fixed system colours and a fixed scheme keep the captured windows comparable with the
        // stored reference images, whatever the desktop's theme.
        SetUiSystemColorProvider(PinnedSystemColour);
        FillUiColorSchemeTable();
        ApplyUiColorScheme(2);
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/lumvue-propedit-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_registry = folder;
        setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        // Comes after the variable is set and before COptions is made, so that no hive an earlier
        // test opened in another folder stays in use.
        registry::CloseHives();
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", m_bundle, error));
        // The conflict dialog test compares the dialog's field label with this word.
        m_bundle.SetString(17170, L"keywords");
        SetDefaultResourceModule(&m_bundle);
        m_options = std::make_unique<COptions>(kKey);
        m_frame = std::make_unique<EditFrame>(&m_data.manager, m_options.get());
        // This group name turns up in expected texts: the picker's title "Assign IPTC Keywords"
        // and the message about a failed write.
        m_data.handler->GetGroup(21)->name = L"IPTC";

        // "gulls" and "gullwing" share the prefix "gull" on purpose: the completion test relies on
        // "gulls" being added first and so being the one offered.
        for (const wchar_t* name : {L"harbour", L"gulls", L"gullwing"}) m_ids[name] = m_data.AddName(name, 7358);
        // A single name with a comma in it. Shown in a separated list it would read as two names,
        // which is what sets off the separator conflict.
        m_ids[L"gulls, terns"] = m_data.AddName(L"gulls, terns", 7358);
        MetadataValue caption, rating, date;
        caption.SetString(m_data.handler->GetField(19), L"Old caption");
        m_file->SetMetadataValue(19, caption, 2, true);
        rating.SetInt(m_data.handler->GetField(21), 3);
        m_file->SetMetadataValue(21, rating, 2, true);
        SetList(m_data.handler, m_file, 358, {{m_ids[L"harbour"], L"harbour"}});

        const std::vector<int32_t> buttons = {358};
        m_list = new TestList(false, m_frame.get(), false, 21, &buttons, true);
        CPropertyItemArray& rows = *m_list->m_items;
        rows.AddItem(new CPropertyListItem(nullptr, 19, L"Caption", L"Old caption", true, false, 0, 0));
        rows.AddItem(new CPropertyListItem(nullptr, 21, L"Rating", L"3", true, true, 0, 0));
        // This date is given to the row alone. The item holds nothing for field 18, so the
        // calendar test can tell an unwritten date (empty text) from a committed one.
        SYSTEMTIME shown{};
        shown.wYear = 2023, shown.wMonth = 5, shown.wDay = 9, shown.wHour = 8, shown.wMinute = 15;
        rows.AddItem(new CPropertyListItemDate(nullptr, 0, 18, L"Date", shown, true));
        rows.AddItem(new CPropertyListItemMultiline(nullptr, 0, 358, L"Keywords", L"harbour", true, true, 0));
        // The first test clicks this row to leave an open editor.
        rows.AddItem(new CPropertyListItem(nullptr, 30, L"File size", L"1 KB", false, false, 0, 0));
        m_window = new wxFrame(nullptr, wxID_ANY, "properties", wxPoint(0, 0), wxSize(360, 240));
        m_list->Create(m_window, wxID_ANY, wxPoint(0, 0), m_window->GetClientSize());
        m_list->SetDirEntry(m_file);
        m_list->Refresh();
        m_window->Show();
        m_window->Raise();
        Settle();
        m_list->SetFocus();
        Settle(5);
        // Simulated keys go to whichever window has the focus, so without it the tests would type
        // into something else. A fatal failure here keeps the test body from running.
        ASSERT_EQ(wxWindow::FindFocus(), m_list) << "the list has no keyboard focus";

    }
    // The order matters: timers stop before events are processed again, the window goes before the
    // frame and options its list was given, and the hives are closed before their folder is
    // deleted.
    void TearDown() override {
        StopSearches();
        // Destroying a top-level window is deferred until the event loop is idle, so the Settle
        // after it is what lets the frame and its child list really go.
        m_window->Destroy();
        Settle(3);
        m_frame.reset();
        m_options.reset();
        // m_bundle is a member and dies with the fixture, so the global pointer to it is cleared
        // first.
        SetDefaultResourceModule(nullptr);
        registry::CloseHives();
        std::filesystem::remove_all(m_registry);
        unsetenv("LUMVUE_REGISTRY_DIR");
        SetUiSystemColorProvider(nullptr);
        SetUiColorScheme(2);
    }
    // The row's value cell, on the screen.
    wxPoint ValuePoint(int row) const {
        // Ten pixels in from the left edge and halfway down: a cell with left 120, top 40 and
        // bottom 60 gives (130, 50), then converted because the simulator takes screen
        // coordinates.
        const RECT cell = m_list->m_items->GetItem(row)->GetValueRect(0);
        return m_list->ClientToScreen(wxPoint(cell.left + 10, (cell.top + cell.bottom) / 2));
    }
    void Click(const wxPoint& at) {
        wxUIActionSimulator sim;
        sim.MouseMove(at);
        // The move is processed before the button goes down, so the click lands on the new
        // position.
        Settle(3);
        sim.MouseClick();
        Settle(8);
    }

    std::filesystem::path m_registry;
    ResourceModule m_bundle;
    PropsManager m_data;
    std::unique_ptr<COptions> m_options;
    std::unique_ptr<EditFrame> m_frame;
    // Name to catalog id, for building lists with SetList and for comparing them with ListIDs.
    std::map<std::wstring, int64_t> m_ids;
    DirEntryRefCountPtr m_file = MakeItem(L"photo.jpg");
    // Not owned here: the list is a child of m_window and is deleted with it.
    TestList* m_list = nullptr;
    wxFrame* m_window = nullptr;
};

}  // namespace

TEST_F(PropertyEditingWindow, EnterAndAClickElsewhereCommitEscapeDiscards) {
    m_list->SelectItem(0);
    Key(WXK_RETURN);
    ASSERT_EQ(m_list->GetOpenEditor(), m_list->GetTextEditor());
    EXPECT_EQ(m_list->GetTextEditor()->GetValue(), "Old caption");
    // The whole text is selected: typing replaces it.
    Type("at the harbour");
    Key(WXK_RETURN);
    EXPECT_EQ(m_list->GetOpenEditor(), nullptr);
    EXPECT_EQ(ValueOf(m_file, 19), L"at the harbour");
    EXPECT_EQ(m_list->m_items->GetItem(0)->GetValueText(), L"at the harbour");
    // One commit means one change notice and one matched stop and start of the folder watchers,
    // which the frame counts.
    EXPECT_EQ(m_frame->changed, 1);
    EXPECT_EQ(m_frame->stops, 1);
    EXPECT_EQ(m_frame->starts, 1);

    // No row is selected again: after the commit the focus is back on the list and row 0 is still
    // current, so Return alone reopens its editor.
    Key(WXK_RETURN);
    ASSERT_TRUE(m_list->GetOpenEditor());
    Type("discarded");
    Key(WXK_ESCAPE);
    EXPECT_EQ(m_list->GetOpenEditor(), nullptr);
    EXPECT_EQ(ValueOf(m_file, 19), L"at the harbour");
    // Still 1 from the first commit: a discarded edit sends no notice.
    EXPECT_EQ(m_frame->changed, 1);

    Key(WXK_RETURN);
    ASSERT_TRUE(m_list->GetOpenEditor());
    Type("clicked away");
    // The one click has two effects, both checked below: the open text is committed and the
    // selection moves to row 4.
    Click(ValuePoint(4));
    EXPECT_EQ(m_list->GetOpenEditor(), nullptr);
    EXPECT_EQ(ValueOf(m_file, 19), L"clicked away");
    EXPECT_EQ(m_list->GetSelectedIndex(), 4);
    EXPECT_TRUE(m_list->messages.empty());
}

TEST_F(PropertyEditingWindow, ANumberRowRefusesTextThatIsNoWholeNumber) {
    m_list->SelectItem(1);
    Key(WXK_RETURN);
    ASSERT_EQ(m_list->GetOpenEditor(), m_list->GetTextEditor());
    // Keys other than digits and a sign do not reach the text.
    Type("4x");
    // The 4 has replaced the selected "3" and the x was dropped.
    EXPECT_EQ(m_list->GetTextEditor()->GetValue(), "4");
    // Pasted text is checked when it is committed: refused, the editor stays open with it.
    m_list->GetTextEditor()->ChangeValue("12a");
    m_list->GetTextEditor()->SetInsertionPointEnd();
    Key(WXK_RETURN);
    ASSERT_EQ(m_list->messages.size(), 1u);
    EXPECT_EQ(m_list->messages[0], "Please enter a whole number.");
    EXPECT_EQ(m_list->GetOpenEditor(), m_list->GetTextEditor());
    EXPECT_EQ(m_list->GetTextEditor()->GetValue(), "12a");
    // A refused commit leaves both the stored value and the row's text alone; the "12a" lives in
    // the editor only.
    EXPECT_EQ(ValueOf(m_file, 21), L"3");
    EXPECT_EQ(m_list->m_items->GetItem(1)->GetValueText(), L"3");
    // The editor left open by the refusal is used again, and the minus sign shows that negative
    // whole numbers are accepted.
    m_list->GetTextEditor()->ChangeValue("-2");
    Key(WXK_RETURN);
    int32_t rating = 0;
    MetadataValue value;
    ASSERT_TRUE(m_file->GetMetadataValue(21, value, 0, true));
    ASSERT_TRUE(value.GetInt(&rating));
    EXPECT_EQ(rating, -2);
    EXPECT_EQ(m_list->GetOpenEditor(), nullptr);
}

TEST_F(PropertyEditingWindow, OpeningTheCalendarKeepsTheEditPickingADayCommits) {
    m_list->SelectItem(2);
    Key(WXK_RETURN);
    CPropertyDateTime* date = m_list->GetDateEditor();
    ASSERT_TRUE(date);
    ASSERT_EQ(m_list->GetOpenEditor(), date);
    // The drop-down belongs to the date picker's inner combo control, which is reached by a
    // depth-first search through the editor's children.
    auto* combo = FindBelow<wxComboCtrl>(date);
    ASSERT_TRUE(combo) << "the date picker has no drop-down calendar";
    combo->ShowPopup();
    Settle(10);
    EXPECT_TRUE(date->IsCalendarOpen());
    // The focus went into the calendar: that is no end of the edit.
    Settle(10);
    EXPECT_EQ(m_list->GetOpenEditor(), date) << "opening the calendar committed";
    // Nothing was ever stored for field 18, so empty text means that no write has happened yet.
    EXPECT_EQ(ValueOf(m_file, 18), L"");
    auto* calendar = dynamic_cast<wxCalendarCtrl*>(combo->GetPopupControl()->GetControl());
    ASSERT_TRUE(calendar);
    // Setting the date from code sends no event, so the selection event a user's click would cause
    // is built and processed by hand.
    calendar->SetDate(wxDateTime(21, wxDateTime::May, 2023));
    wxCalendarEvent picked(calendar, calendar->GetDate(), wxEVT_CALENDAR_SEL_CHANGED);
    calendar->GetEventHandler()->ProcessEvent(picked);
    Settle(10);
    // Where a change of selection alone leaves the calendar up, a double click on the day follows
    // to finish the pick.
    if (combo->IsPopupShown()) {
        wxCalendarEvent doubleClick(calendar, calendar->GetDate(), wxEVT_CALENDAR_DOUBLECLICKED);
        calendar->GetEventHandler()->ProcessEvent(doubleClick);
        Settle(10);
    }
    EXPECT_EQ(m_list->GetOpenEditor(), nullptr);
    EXPECT_EQ(m_list->GetDateEditor(), nullptr) << "the date editor lives for one edit";
    uint64_t written = 0;
    MetadataValue value;
    ASSERT_TRUE(m_file->GetMetadataValue(18, value, 0, true));
    ASSERT_TRUE(value.GetInt64(&written));
    SYSTEMTIME day{};
    // A FILETIME is a 64-bit count in two halves: the first cast keeps the low 32 bits, the shift
    // brings down the high ones. 0x01D9000000000005 becomes low 5 and high 0x01D90000.
    const FILETIME ft{DWORD(written), DWORD(written >> 32)};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &day));
    EXPECT_EQ(day.wYear, 2023);
    EXPECT_EQ(day.wMonth, 5);
    EXPECT_EQ(day.wDay, 21);
    EXPECT_EQ(day.wHour, 8) << "the time of the row stays";
}

TEST_F(PropertyEditingWindow, KeywordsAreTypedWithCompletionAndTheButtonOpensThePicker) {
    m_list->SelectItem(3);
    Key(WXK_RETURN);
    ASSERT_EQ(m_list->GetOpenEditor(), m_list->GetMultiValueEditor());
    EXPECT_EQ(m_list->GetMultiValueEditor()->GetValue(), "harbour");
    Key(WXK_END);
    // "g" completes to the first cached name; typing over the selected rest completes nothing,
    // the key after that completes again.
    Type("; g");
    EXPECT_EQ(m_list->GetMultiValueEditor()->GetValue(), "harbour; gulls");
    long from = 0, to = 0;
    m_list->GetMultiValueEditor()->GetSelection(&from, &to);
    // "harbour; g" is 10 characters and "harbour; gulls" is 14, so the selection covers the
    // completed "ulls" and the next key replaces it.
    EXPECT_EQ(from, 10);
    EXPECT_EQ(to, 14);
    Type("u");
    EXPECT_EQ(m_list->GetMultiValueEditor()->GetValue(), "harbour; gu");
    Type("l");
    EXPECT_EQ(m_list->GetMultiValueEditor()->GetValue(), "harbour; gulls");
    // Backspace removes the completion and does not complete again.
    Key(WXK_BACK);
    // Before the key the typed part was "gul" with "ls" selected, so Backspace takes away just the
    // selection.
    EXPECT_EQ(m_list->GetMultiValueEditor()->GetValue(), "harbour; gul");
    Type("l");
    EXPECT_EQ(m_list->GetMultiValueEditor()->GetValue(), "harbour; gulls");
    // End drops the selection and keeps the completed name; without it the comma would replace the
    // selected "s".
    Key(WXK_END);
    Type(", north");
    Key(WXK_RETURN);
    ASSERT_EQ(m_list->GetOpenEditor(), nullptr);
    MetadataValue value;
    MetadataValueArray list;
    ASSERT_TRUE(m_file->GetMetadataValue(358, value, 0, true));
    ASSERT_TRUE(value.GetList(list));
    std::vector<std::wstring> names;
    for (const CDBLookupListItemRec& record : list) names.push_back(record.Value);
    // Both ";" and "," separate names, the typed order is kept, and "north", which SetUp did not
    // add to the catalog, is accepted as a new name.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"harbour", L"gulls", L"north"}));

    wxString title;
    // Has to be registered before the press: the modal dialog blocks ProcessEvent until it ends,
    // so a timer running inside its loop must read the title and close it.
    WhenShown<CMultiValuePickerDialog>([&](CMultiValuePickerDialog* picker) {
        title = picker->GetTitle();
        picker->EndModal(wxID_CANCEL);
    });
    // Index 0 is the button for field 358, the one entry in the button list SetUp passes.
    lumvue::CListButton* button = m_list->GetListButton(0);
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->IsShown());
    wxCommandEvent press(wxEVT_BUTTON, button->GetId());
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
    Settle(5);
    // The picker puts its verb before the list's title: the group's name, the field's capitalised.
    EXPECT_EQ(title, "Assign IPTC Keywords");
}

TEST_F(PropertyEditingWindow, SeparatorsInKeywordsAskFirstAndARefusalOpensNoEditor) {
    // Replaces the stored list with one that mixes a plain name and one containing a comma.
    SetList(m_data.handler, m_file, 358, {{m_ids[L"harbour"], L"harbour"}, {m_ids[L"gulls, terns"], L"gulls, terns"}});
    bool asked = false;
    WhenShown<CIptcSeperatorConflictDlg>([&](CIptcSeperatorConflictDlg* dialog) {
        asked = true;
        static_cast<wxRadioButton*>(dialog->FindWindow(CIptcSeperatorConflictDlg::kRefuse))->SetValue(true);
        // OK is pressed by sending its event straight to the button, so the result does not depend
        // on where the dialog is on the screen.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog->FindWindow(wxID_OK));
        dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    m_list->SelectItem(3);
    Key(WXK_RETURN);
    EXPECT_TRUE(asked);
    EXPECT_EQ(m_list->GetOpenEditor(), nullptr);
    EXPECT_EQ(ListIDs(m_file, 358), (std::vector<int64_t>{m_ids[L"harbour"], m_ids[L"gulls, terns"]}));
    // 1 is how a refusal is stored for the field; the remembered refusal test sets the same value
    // beforehand.
    EXPECT_EQ(m_options->GetPropertiesOptions().Lock()->GetConflictAction(358), 1);
}

TEST_F(PropertyEditingWindow, TheConflictDialogStaysOpenOnABadReplacement) {
    SetList(m_data.handler, m_file, 358, {{m_ids[L"gulls, terns"], L"gulls, terns"}});
    MetadataValueArray records;
    std::vector<uint32_t> flags;
    // Fills records and flags, whose addresses the dialog is given, so both have to outlive it.
    ASSERT_TRUE(FindSeparatorConflicts(m_file, 358, records, flags));
    TestConflictDlg dialog(358, m_file, &records, &flags, m_window, m_frame.get());
    EXPECT_EQ(static_cast<wxStaticText*>(dialog.FindWindow(CIptcSeperatorConflictDlg::kFieldName))->GetLabel(), "keywords");
    auto* text = static_cast<wxTextCtrl*>(dialog.FindWindow(CIptcSeperatorConflictDlg::kReplaceChar));
    EXPECT_EQ(text->GetValue(), "_");
    std::vector<bool> stayedOpen;
    wxImage shot;
    // ShowModal blocks, so the steps are queued first and run inside its event loop. The locals
    // captured by reference stay valid because ShowModal returns only after the last step has
    // ended the dialog.
    wxTheApp->CallAfter([&] {
        Settle(10);
        // Taken before any text is changed, so the reference image shows the default "_".
        shot = CaptureFromScreen(&dialog);
        // The order fixes the indices in dialog.messages: two characters give message 0, none
        // gives 1, and the two separators give 2 and 3.
        const std::pair<const char*, int> bad[] = {{"ab", 71}, {"", 72}, {",", 73}, {";", 73}};
        for (const auto& [typed, id] : bad) {
            text->ChangeValue(typed);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog.FindWindow(wxID_OK));
            dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
            Settle(2);
            stayedOpen.push_back(dialog.IsModal());
        }
        // Escape and closing do nothing; only OK ends it.
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        dialog.GetEventHandler()->ProcessEvent(escape);
        dialog.Close();
        Settle(2);
        stayedOpen.push_back(dialog.IsModal());
        text->ChangeValue("#");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    // Four entries for the bad replacements and a fifth taken after both Escape and Close.
    EXPECT_EQ(stayedOpen, (std::vector<bool>{true, true, true, true, true}));
    ASSERT_EQ(dialog.messages.size(), 4u);
    EXPECT_EQ(dialog.messages[0], "Please enter only one replacement character.");
    EXPECT_EQ(dialog.messages[1], "Please enter a replacement character.");
    EXPECT_EQ(dialog.messages[2], "The replacement character cannot be \",\" or \";\".");
    EXPECT_EQ(dialog.GetResult(), 1);
    EXPECT_TRUE(dialog.GetPairChanged());
    // Just the comma is replaced; the space after it stays.
    EXPECT_EQ(ValueOf(m_file, 358), L"gulls# terns");
    ASSERT_TRUE(shot.IsOk());
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));
    EXPECT_TRUE(MatchesReference(shot, "iptc-separator-conflict"));
}

TEST_F(PropertyEditingWindow, AnOpenTextEditorLooksRight) {
    m_list->SelectItem(0);
    Key(WXK_RETURN);
    ASSERT_EQ(m_list->GetOpenEditor(), m_list->GetTextEditor());
    // Opening selects the whole text. Clearing that keeps the highlight out of the picture and of
    // the readability check.
    m_list->GetTextEditor()->SetSelection(0, 0);
    Settle(10);
    const wxImage shot = CaptureFromScreen(m_list);
    ASSERT_TRUE(shot.IsOk());
    const wxRect editor = m_list->GetTextEditor()->GetRect();
    // Looks at the left half, where the short text stands, a little inside the border: an editor
    // at (150, 0) of 200 by 20 gives (152, 1), 100 by 18.
    EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(editor.x + 2, editor.y + 1, editor.width / 2, editor.height - 2)));
    EXPECT_TRUE(MatchesReference(shot, "property-list-text-editor"));
    Key(WXK_ESCAPE);
}

TEST_F(PropertyEditingWindow, AFailedWriteShowsTheMessageAndTheStoredValue) {
    // Makes the item turn down writes; the cast reaches the flag, which belongs to the test's own
    // item type.
    static_cast<PropsItem*>(m_file.operator->())->refuseWrites = true;
    m_list->SelectItem(0);
    Key(WXK_RETURN);
    Type("refused");
    Key(WXK_RETURN);
    ASSERT_EQ(m_list->messages.size(), 1u);
    EXPECT_EQ(m_list->messages[0], "The values could not be written to \"IPTC\".");
    EXPECT_EQ(ValueOf(m_file, 19), L"Old caption");
    EXPECT_EQ(m_list->m_items->GetItem(0)->GetValueText(), L"Old caption") << "the row shows what the file holds";
    EXPECT_EQ(m_frame->changed, 0);
    // The watchers are started again even though the write failed, so stops and starts still
    // match.
    EXPECT_EQ(m_frame->stops, 1);
    EXPECT_EQ(m_frame->starts, 1);
}

TEST_F(PropertyEditingWindow, ALookupRowListsTheItemsAndItsLastEntryClearsTheValue) {
    const int64_t red = m_data.AddName(L"red"), blue = m_data.AddName(L"blue");
    SetList(m_data.handler, m_file, 22, {{blue, L"blue"}});
    m_list->m_items->AddItem(new CPropertyListItemSingleLookupList(nullptr, 0, 22, L"Colour", L"blue", true));
    m_list->Refresh();
    // The row was appended, so it is the last one and the fixture's indices are unaffected.
    m_list->SelectItem(m_list->m_items->GetCount() - 1);
    Key(WXK_RETURN);
    CPropertyComboBox* combo = m_list->GetComboEditor();
    ASSERT_EQ(m_list->GetOpenEditor(), combo);
    ASSERT_EQ(combo->GetCount(), 3u);
    EXPECT_EQ(combo->GetString(0), "red");
    EXPECT_EQ(combo->GetString(1), "blue");
    // The two catalog names come first in the order they were added, and the entry that clears the
    // value follows them.
    EXPECT_EQ(combo->GetString(2), "(none)");
    EXPECT_EQ(combo->GetSelection(), 1);
    combo->SetSelection(0);
    Key(WXK_RETURN);
    EXPECT_EQ(ListIDs(m_file, 22), (std::vector<int64_t>{red}));
    Key(WXK_RETURN);
    // The same combo box serves each edit of this row, so the pointer from the first opening is
    // still good, unlike the date editor's.
    ASSERT_EQ(m_list->GetOpenEditor(), combo);
    combo->SetSelection(2);
    Key(WXK_ESCAPE);
    EXPECT_EQ(ListIDs(m_file, 22), (std::vector<int64_t>{red})) << "Escape writes nothing";
    Key(WXK_RETURN);
    combo->SetSelection(2);
    Key(WXK_RETURN);
    // Clearing is stored as a list with the single id 0, not as an empty list.
    EXPECT_EQ(ListIDs(m_file, 22), (std::vector<int64_t>{0}));
    EXPECT_EQ(m_list->m_items->GetItem(m_list->m_items->GetCount() - 1)->GetValueText(), L"(none)");
}

TEST_F(PropertyEditingWindow, ARememberedRefusalOpensNeitherTheDialogNorTheEditor) {
    SetList(m_data.handler, m_file, 358, {{m_ids[L"gulls, terns"], L"gulls, terns"}});
    {
        // The inner block ends the lock on the options before the keys make the list consult them.
        const OptionsPtr<CPropertiesOptions> properties = m_options->GetPropertiesOptions();
        auto lock = properties.Lock();
        // Set with no particular field, the remembered answer also holds for the keywords field
        // edited below.
        lock->SetConflictDontAskAgain(nullptr, 1);
        lock->SetConflictAction(nullptr, 1);
    }
    bool asked = false;
    // Should the dialog appear after all, this closes it, so the test fails on the flag instead of
    // hanging in a modal loop.
    WhenShown<CIptcSeperatorConflictDlg>([&](CIptcSeperatorConflictDlg* dialog) {
        asked = true;
        dialog->EndModal(wxID_OK);
    });
    m_list->SelectItem(3);
    Key(WXK_RETURN);
    // Leaves the search, which looks every 20 ms, time to find a dialog before its absence is
    // checked.
    Settle(20);
    EXPECT_FALSE(asked);
    EXPECT_EQ(m_list->GetOpenEditor(), nullptr);
    EXPECT_EQ(ListIDs(m_file, 358), (std::vector<int64_t>{m_ids[L"gulls, terns"]}));
}

}  // namespace
}  // namespace PropertyEditingWindowTest_cpp
