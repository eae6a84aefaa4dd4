// The value picker and the lookup-list editor driven through their controls over the in-memory
// catalog: double clicks move values, OK writes them to the items, the list editor's label edit
// and buttons record edits that reach the catalog on OK only.
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/uiaction.h>

#include <cstdlib>

#include "Browser/IBrowser.h"
#include "LooksRight.h"
#include "PropertiesUI/MultiValuePickers.h"
#include "PropsFixture.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace MultiValuePickerWindowTest_cpp {
namespace {
namespace {

using Names = std::vector<std::wstring>;

// The names come back in stored order, so comparisons with this result check order as well as
// content. A failed read of field 22 and a value that is not a list both give an empty vector.
Names Held(const DirEntryRefCountPtr& item) {
    Names names;
    MetadataValue value;
    MetadataValueArray list;
    if (item->GetMetadataValue(22, value, 0, true) && value.GetList(list))
        for (const CDBLookupListItemRec& record : list) names.push_back(record.Value);
    return names;
}

// Reads the text of the first column from top to bottom, so tests that compare it also pin the row
// order.
Names Shown(wxListCtrl* list) {
    Names names;
    for (long i = 0; i < list->GetItemCount(); ++i) names.push_back(list->GetItemText(i).ToStdWstring());
    return names;
}

// Sends the button event straight to the handler, which works even on a disabled button; tests
// that care check IsEnabled themselves. The ASSERT leaves only this function, so after a missing
// button the calling test runs on.
void Press(wxWindow* dialog, int id) {
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_TRUE(button);
    wxCommandEvent press(wxEVT_BUTTON, id);
    press.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(press);
    Settle(5);
}

// Uses the real pointer, so the list must be on screen and the row scrolled into view. The point
// is 20 pixels into the row at half its height, and the move is settled before the click so that
// the list sees the pointer there first.
void DoubleClickRow(wxListCtrl* list, long row) {
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(row, rect));
    wxUIActionSimulator sim;
    sim.MouseMove(list->ClientToScreen(wxPoint(rect.x + 20, rect.y + rect.height / 2)));
    Settle(5);
    sim.MouseDblClick();
    Settle(10);
}

// Keywords a, b, c, d; two items, the first holding a and b, the second b.
struct Scene {
    Scene() {
        // The names are added backwards so that catalog order (d, c, b, a) differs from the sorted
        // order the dialogs first show (a, b, c, d). A test can then tell which of the two it is
        // looking at.
        for (const wchar_t* name : {L"d", L"c", L"b", L"a"}) ids[name] = f.AddName(name);
        for (const Names& held : {Names{L"a", L"b"}, Names{L"b"}}) {
            // The count is taken before the item is added, so the files are 0.jpg and 1.jpg; the
            // write failure test looks for the second name.
            DirEntryRefCountPtr item = MakeItem(std::to_wstring(items.GetCount()) + L".jpg");
            std::vector<std::pair<int64_t, std::wstring>> list;
            for (const std::wstring& name : held) list.push_back({ids[name], name});
            SetList(f.handler, item, 22, list);
            items.Add(item);
        }
    }
    // Declared first, so it is built before the other members and destroyed after them, while the
    // items made over its handler go earlier.
    PropsManager f;
    std::map<std::wstring, int64_t> ids;
    CMultiValueOwner owner{22};
    CDirRefTable items;
};

// A picker whose list editor is driven by the test instead of a modal loop.
class TestPicker : public CMultiValuePickerDialog {
public:
    using CMultiValuePickerDialog::CMultiValuePickerDialog;
    // Runs in place of the modal loop, and its return value is what the picker gets as the
    // dialog's result. Left empty, the list editor counts as cancelled.
    std::function<int(CMasterMultiValuePickerDialog&)> master;
    std::vector<wxString> messages;
    int menus = 0;

protected:
    // Picks the held-by-all command when the menu offers it, otherwise answers 0 for no choice.
    // The counter lets a test prove that no menu was opened at all.
    int TrackContextMenu(wxMenu& menu) override {
        ++menus;
        return menu.FindItem(CMultiValuePickerDialog::kHeldByAllCommand) ? CMultiValuePickerDialog::kHeldByAllCommand : 0;
    }
    int RunMasterDialog(CMasterMultiValuePickerDialog& dialog) override { return master ? master(dialog) : wxID_CANCEL; }
    // Keeps the text instead of opening a message box, which would block the test. The comma
    // operator drops push_back's void result and returns wxOK.
    int ShowMessage(const wxString& text) override { return messages.push_back(text), wxOK; }
};

class TestMaster : public CMasterMultiValuePickerDialog {
public:
    using CMasterMultiValuePickerDialog::CMasterMultiValuePickerDialog;
    std::vector<wxString> messages;

protected:
    int ShowMessage(const wxString& text) override { return messages.push_back(text), wxOK; }
};

}  // namespace

TEST(MultiValuePickerWindow, DoubleClicksMoveValuesAndOkWritesEveryItem) {
    Scene s;
    // The property list's list button: its frame, the selection, its group, the row's field and owner.
    auto* dialog = new TestPicker(nullptr, s.items, 4, 22, nullptr, &s.owner, 1, "Keywords", &s.f.manager);
    dialog->Show();
    Settle();
    EXPECT_EQ(dialog->GetTitle(), "Assign Keywords");
    CMultiValueListCtrl* available = dialog->GetAvailableList();
    CMultiValueListCtrl* assigned = dialog->GetAssignedList();
    // A value counts as assigned as soon as one item holds it: a is on the first item only, b on
    // both, which leaves c and d.
    EXPECT_EQ(Shown(available), (Names{L"c", L"d"}));
    EXPECT_EQ(Shown(assigned), (Names{L"a", L"b"}));
    EXPECT_TRUE(dialog->GetModel().HasPartial());
    EXPECT_FALSE(dialog->FindWindow(CMultiValuePickerDialog::kDescription)->IsShown());
    EXPECT_TRUE(dialog->FindWindow(CMultiValuePickerDialog::kLegendFirst)->IsShown());
    EXPECT_FALSE(dialog->FindWindow(CMultiValuePickerDialog::kAddButton)->IsEnabled());

    // The all/some icons: a held by some, b by all.
    EXPECT_TRUE(MatchesReference(CaptureFromScreen(assigned), "multi-value-picker-assigned"));
    // With a row chosen in each list every button is live.
    available->SelectOnly(0);
    assigned->SelectOnly(0);
    Settle(5);
    EXPECT_TRUE(dialog->FindWindow(CMultiValuePickerDialog::kAssignAllButton)->IsEnabled());
    const wxImage shot = CaptureFromScreen(dialog);
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog));
    EXPECT_TRUE(looks::LabelsAreReadable(dialog, shot, dialog->GetScreenPosition()));
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(wxString(dir) + "/multi-value-picker.png", wxBITMAP_TYPE_PNG);
    // Clears both selections, so the rows found selected after the double clicks come from the
    // moves themselves.
    available->SelectOnly(-1);
    assigned->SelectOnly(-1);

    // a out by a double click, and back: held by both.
    DoubleClickRow(assigned, 0);
    EXPECT_EQ(Shown(assigned), (Names{L"b"}));
    // A moved value goes to the end of the other list and is selected there, not sorted back in: a
    // lands at row 2 after c and d.
    EXPECT_EQ(Shown(available), (Names{L"c", L"d", L"a"}));
    EXPECT_EQ(available->GetSelectedRows(), std::vector<int32_t>{2});
    DoubleClickRow(available, 2);
    EXPECT_EQ(Shown(assigned), (Names{L"b", L"a"}));
    EXPECT_EQ(assigned->GetSelectedRows(), std::vector<int32_t>{1});
    // The round trip changes what a means. It began as held by some, but a value assigned here by
    // hand is meant for all the items, so OK will also give it to the second one.
    EXPECT_EQ(dialog->GetModel().Assigned()[1].image, MultiValueAssignment::kHeldByAll);
    EXPECT_TRUE(dialog->FindWindow(CMultiValuePickerDialog::kRemoveButton)->IsEnabled());
    // c by the button.
    available->SelectOnly(0);
    Settle(5);
    EXPECT_TRUE(dialog->FindWindow(CMultiValuePickerDialog::kAddButton)->IsEnabled());
    Press(dialog, CMultiValuePickerDialog::kAddButton);

    Press(dialog, wxID_OK);
    EXPECT_EQ(dialog->GetValueText(), "b, a, c");
    // Both items are written in the order of the assigned list, b, a, c, so the first item's own
    // a, b order is replaced.
    EXPECT_EQ(Held(s.items.GetAt(0)), (Names{L"b", L"a", L"c"}));
    EXPECT_EQ(Held(s.items.GetAt(1)), (Names{L"b", L"a", L"c"}));
    EXPECT_TRUE(dialog->messages.empty());
    // Destroying a top-level window defers the actual delete, so events are settled before s,
    // whose members the dialog was given, goes out of scope.
    dialog->Destroy();
    Settle(2);
}

TEST(MultiValuePickerWindow, ModalWithTheFramesDataManagerReturnsOkAfterWriting) {
    Scene s;
    struct Frame : IBrowser {
        CDataManager* manager = nullptr;
        CDataManager* GetDataManager() override { return manager; }
    } frame;
    frame.manager = &s.f.manager;
    // The catalog page's call: its frame, no data manager of its own, group 2.
    TestPicker dialog(&frame, s.items, 2, 22, nullptr, &s.owner, 1, "Keywords");
    // Queued before DoModal because that call blocks; the lambda then runs inside the modal loop,
    // and its OK ends the loop. Capturing by reference works since the dialog outlives the call.
    wxTheApp->CallAfter([&] {
        Settle(5);
        dialog.GetAvailableList()->SelectOnly(1);  // d
        Press(&dialog, CMultiValuePickerDialog::kAddButton);
        Press(&dialog, wxID_OK);
    });
    EXPECT_EQ(dialog.DoModal(), wxID_OK);
    EXPECT_EQ(dialog.GetValueText(), "a, b, d");
    // The text lists a, b and d, yet a reaches only the item that already had it. It is still held
    // by some, and OK adds such a value to no other item; d was assigned here and goes to both.
    EXPECT_EQ(Held(s.items.GetAt(0)), (Names{L"a", L"b", L"d"}));
    EXPECT_EQ(Held(s.items.GetAt(1)), (Names{L"b", L"d"}));
    EXPECT_EQ(dialog.GetWriteResult().written, 2);
}

TEST(MultiValuePickerWindow, OkKeepsAPartialValueOnItsItemAndReportsFailuresOnce) {
    Scene s;
    // Only the second item, 1.jpg, refuses writes, so one OK covers both a success and a failure.
    for (int i = 0; i < 2; ++i) static_cast<PropsItem*>(s.items.GetAt(i).operator->())->refuseWrites = i == 1;
    auto* dialog = new TestPicker(nullptr, s.items, 2, 22, nullptr, &s.owner, 1, "Keywords", &s.f.manager);
    dialog->Show();
    Settle();
    Press(dialog, wxID_OK);
    EXPECT_EQ(Held(s.items.GetAt(0)), (Names{L"a", L"b"}));
    ASSERT_EQ(dialog->messages.size(), 1u);
    EXPECT_NE(dialog->messages[0].Find("1.jpg"), wxNOT_FOUND) << dialog->messages[0];
    dialog->Destroy();
    Settle(2);
}

TEST(MultiValuePickerWindow, ListEditorRecordsEditsAndAppliesThemOnOkOnly) {
    Scene s;
    auto* dialog = new TestPicker(nullptr, s.items, 4, 22, nullptr, &s.owner, 1, "Keywords", &s.f.manager);
    dialog->Show();
    Settle();
    // The same edits are made twice, cancelled first and then accepted. The second pass starts by
    // expecting a, b, c, d again, which shows that the cancelled edits left nothing behind.
    for (const bool ok : {false, true}) {
        dialog->master = [&](CMasterMultiValuePickerDialog& master) {
            master.Show();
            Settle();
            wxListCtrl* list = master.GetValueList();
            EXPECT_EQ(Shown(list), (Names{L"a", L"b", L"c", L"d"}));
            // A new name by the edit and the add button; one with a comma is refused.
            master.GetNameEdit()->ChangeValue("  sea ");
            master.OnAdd();
            // The name is trimmed before it is stored, so "  sea " becomes "sea". It is appended
            // as row 4 and selected.
            EXPECT_EQ(Shown(list), (Names{L"a", L"b", L"c", L"d", L"sea"}));
            EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 4);
            EXPECT_TRUE(master.GetNameEdit()->IsEmpty());
            // The label edit renames a: typed, then Enter.
            wxTextCtrl* edit = list->EditLabel(0);
            // EXPECT with an if, because ASSERT_TRUE expands to a plain return, which does not
            // compile in a lambda that returns int.
            EXPECT_TRUE(edit);
            if (edit) {
                edit->SetValue(" ocean ");
                // The simulated Return goes to whichever window has the focus, so the label editor
                // must have it first.
                edit->SetFocus();
                Settle(5);
                wxUIActionSimulator().Char(WXK_RETURN);
                Settle(10);
            }
            EXPECT_EQ(list->GetItemText(0), "ocean");
            // c deleted by its button.
            for (long i = 0; i < list->GetItemCount(); ++i) list->SetItemState(i, i == 2 ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
            Settle(5);
            EXPECT_TRUE(master.FindWindow(CMasterMultiValuePickerDialog::kDeleteButton)->IsEnabled());
            Press(&master, CMasterMultiValuePickerDialog::kDeleteButton);
            EXPECT_EQ(Shown(list), (Names{L"ocean", L"b", L"d", L"sea"}));
            EXPECT_EQ(s.f.Names(), (Names{L"d", L"c", L"b", L"a"}));  // nothing yet
            // SetValue sends a text event, which ChangeValue does not.
            master.GetNameEdit()->SetValue("lake");  // every button live for the picture
            Settle(5);
            EXPECT_TRUE(master.FindWindow(CMasterMultiValuePickerDialog::kAddButton)->IsEnabled());
            const wxImage shot = CaptureFromScreen(&master);
            master.GetNameEdit()->SetValue("");
            EXPECT_FALSE(master.FindWindow(CMasterMultiValuePickerDialog::kAddButton)->IsEnabled());
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(&master));
            EXPECT_TRUE(looks::LabelsAreReadable(&master, shot, master.GetScreenPosition()));
            if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
                shot.SaveFile(wxString(dir) + "/multi-value-list-editor.png", wxBITMAP_TYPE_PNG);
            Press(&master, ok ? wxID_OK : wxID_CANCEL);
            // The picker sees only this result, so it has to agree with the button pressed above.
            return ok ? wxID_OK : wxID_CANCEL;
        };
        Press(dialog, CMultiValuePickerDialog::kEditListButton);
        if (!ok) {
            EXPECT_EQ(s.f.Names(), (Names{L"d", L"c", L"b", L"a"}));
            EXPECT_EQ(Shown(dialog->GetAssignedList()), (Names{L"a", L"b"}));
        }
    }
    // Catalog order shows how each edit was applied: from d, c, b, a the c is removed, a is
    // renamed in its own place, and sea is added at the end.
    EXPECT_EQ(s.f.Names(), (Names{L"d", L"b", L"ocean", L"sea"}));
    // a became ocean and stays held by some; c is gone from the available list.
    EXPECT_EQ(Shown(dialog->GetAssignedList()), (Names{L"b", L"ocean"}));
    EXPECT_EQ(dialog->GetModel().Assigned()[1].image, MultiValueAssignment::kHeldBySome);
    EXPECT_EQ(Shown(dialog->GetAvailableList()), (Names{L"d", L"sea"}));
    dialog->Destroy();
    Settle(2);
}

TEST(MultiValuePickerWindow, SomeValuesGoToAllByMenuOrButton) {
    Scene s;
    s.items.Add(MakeItem(L"2.jpg"));  // holds nothing: b becomes partial too
    auto* dialog = new TestPicker(nullptr, s.items, 4, 22, nullptr, &s.owner, 1, "Keywords", &s.f.manager);
    dialog->Show();
    Settle();
    CMultiValueListCtrl* assigned = dialog->GetAssignedList();
    // Feeds the list a right click event for the given row without moving the pointer; the menu it
    // leads to is answered by TrackContextMenu above.
    auto rightClick = [&](long row) {
        wxListEvent click(wxEVT_LIST_ITEM_RIGHT_CLICK, assigned->GetId());
        click.m_itemIndex = row;
        click.SetEventObject(assigned);
        assigned->GetEventHandler()->ProcessEvent(click);
    };
    rightClick(0);
    EXPECT_EQ(dialog->menus, 1);
    EXPECT_EQ(dialog->GetModel().Assigned()[0].image, MultiValueAssignment::kHeldByAll);
    rightClick(0);  // held by all now: no menu
    EXPECT_EQ(dialog->menus, 1);
    wxWindow* toAll = dialog->FindWindow(CMultiValuePickerDialog::kAssignAllButton);
    assigned->SelectOnly(0);
    Settle(5);
    EXPECT_FALSE(toAll->IsEnabled());
    // With three items, b is held by two of them, so it is still partial and the button comes
    // alive; row 0 was already given to all through the menu.
    assigned->SelectOnly(1);
    Settle(5);
    EXPECT_TRUE(toAll->IsEnabled());
    Press(dialog, CMultiValuePickerDialog::kAssignAllButton);
    EXPECT_EQ(dialog->GetModel().Assigned()[1].image, MultiValueAssignment::kHeldByAll);
    EXPECT_FALSE(toAll->IsEnabled());
    Press(dialog, wxID_OK);
    // The third item started with nothing and now holds both values, like the other two.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Held(s.items.GetAt(i)), (Names{L"a", L"b"})) << i;
    dialog->Destroy();
    Settle(2);
}

TEST(MultiValuePickerWindow, WithoutTheListFlagADescriptionAndOnlyAdding) {
    Scene s;
    auto* dialog = new TestPicker(nullptr, s.items, 4, 22, nullptr, &s.owner, 0, "Keywords", &s.f.manager);
    dialog->Show();
    Settle();
    wxWindow* description = dialog->FindWindow(CMultiValuePickerDialog::kDescription);
    EXPECT_TRUE(description->IsShown());
    // The description's text is a format string, so a leftover placeholder would mean that it was
    // never filled in.
    EXPECT_EQ(description->GetLabel().Find("%s"), wxNOT_FOUND);
    EXPECT_FALSE(dialog->FindWindow(CMultiValuePickerDialog::kLegendFirst)->IsShown());
    EXPECT_FALSE(dialog->FindWindow(CMultiValuePickerDialog::kAssignAllButton)->IsShown());
    EXPECT_TRUE(dialog->FindWindow(wxID_HELP)->IsShown());
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog));
    dialog->master = [&](CMasterMultiValuePickerDialog& master) {
        master.Show();
        Settle();
        EXPECT_FALSE(master.FindWindow(CMasterMultiValuePickerDialog::kRenameButton)->IsShown());
        EXPECT_FALSE(master.FindWindow(CMasterMultiValuePickerDialog::kDeleteButton)->IsShown());
        EXPECT_FALSE(master.GetValueList()->HasFlag(wxLC_EDIT_LABELS));
        master.GetNameEdit()->ChangeValue("sea");
        master.OnAdd();
        Press(&master, wxID_OK);
        return wxID_OK;
    };
    Press(dialog, CMultiValuePickerDialog::kEditListButton);
    EXPECT_EQ(Shown(dialog->GetAvailableList()), (Names{L"c", L"d", L"sea"}));
    dialog->Destroy();
    Settle(2);
}

TEST(MultiValuePickerWindow, ListEditorRefusesWithItsMessages) {
    Scene s;
    // No picker is involved here, so the owner is loaded by hand before the list editor gets it.
    s.owner.Reload(&s.f.manager);
    // Records one holder for b under the field's database number and the value's id. This makes b
    // a used value, which the editor will neither rename nor delete.
    s.f.catalog.holders[{std::to_string(PropsCatalog::kFieldDBBase + 22), std::to_wstring(s.ids[L"b"])}] = 1;
    auto* master = new TestMaster(&s.f.manager, nullptr, 4, 22, 1, &s.owner, "Keywords");
    master->Show();
    Settle();
    wxListCtrl* list = master->GetValueList();
    master->GetNameEdit()->ChangeValue("x;y");
    master->OnAdd();
    master->GetNameEdit()->ChangeValue("a");
    master->OnAdd();
    // Renaming the used b is refused before the edit opens.
    wxListEvent begin(wxEVT_LIST_BEGIN_LABEL_EDIT, list->GetId());
    begin.m_itemIndex = 1;
    list->GetEventHandler()->ProcessEvent(begin);
    EXPECT_FALSE(begin.IsAllowed());
    // A delete of a, b, c stops at b.
    for (long i = 0; i < 3; ++i) list->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The selected rows are taken in order: a goes, b is refused, and c is not tried although it
    // is unused, which leaves b, c, d.
    master->OnDelete();
    // The refused rename came before the delete, but its message is shown only once pending events
    // run. Without this wait the count below would be one short.
    Settle(5);
    EXPECT_EQ(Shown(list), (Names{L"b", L"c", L"d"}));
    ASSERT_EQ(master->messages.size(), 4u);
    // The separator and duplicate refusals, then the delete's with the name; the rename's comes last.
    EXPECT_NE(master->messages[0].Find(";"), wxNOT_FOUND) << master->messages[0];
    EXPECT_NE(master->messages[2].Find("\"b\""), wxNOT_FOUND) << master->messages[2];
    EXPECT_NE(master->messages[3], master->messages[2]);
    Press(master, wxID_CANCEL);
    // The deleted a was gone only from the editor's list; after Cancel the catalog still has all
    // four names.
    EXPECT_EQ(s.f.Names(), (Names{L"d", L"c", L"b", L"a"}));
    master->Destroy();
    Settle(2);
}

}  // namespace
}  // namespace MultiValuePickerWindowTest_cpp
