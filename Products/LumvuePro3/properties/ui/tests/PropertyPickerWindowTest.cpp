// The multiple and single field pickers driven through the toolkit: check boxes toggle by their
// icon and by Space only, a click on the text does nothing, and OK follows the rules.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <filesystem>

#include "Catalog/tables/CatalogStrings.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Data/Tree.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "LooksRight.h"
#include "PropertiesUI/PropertyPickers.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace PropertyPickerWindowTest_cpp {
namespace {
namespace {

// Checks the field pickers by showing each dialog without a modal loop, driving it and reading
// back its state. A test first builds a Manager, which must outlive the dialog because the dialog
// holds a pointer to its data manager. Mouse and key input is simulated on the real screen, while
// presses of OK, Add, Down and Defaults are sent straight to the button's handler. Settle follows
// most steps so that pending events are handled before the next check. The column and layout tests
// then read the options back to see what OK stored.
void Click(wxWindow* window, const wxPoint& client) {
    wxUIActionSimulator sim;
    sim.MouseMove(window->ClientToScreen(client));
    Settle(5);
    sim.MouseClick();
    Settle(10);
}

// The first field item of the tree and its group, the group expanded.
TreeItem FirstField(CTreeCtrl& tree) {
    // The group is opened before its child is used, since the callers go on to ask for the field's
    // rectangle and click in it, which needs a visible row.
    const TreeItem group = tree.GetRootItem();
    tree.Expand(group);
    Settle(10);
    return tree.GetChildItem(group);
}

// A data manager without a catalog, its fields loaded with the English texts.
struct Manager {
    // The order matters: the texts are loaded and the bundle made the default before the handler
    // loads its fields, so that the field names can be found.
    Manager() {
        std::wstring error;
        EXPECT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", bundle, error));
        EXPECT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle, error));
        AddCatalogStrings(bundle);  // the file times' names, as the program adds them
        SetDefaultResourceModule(&bundle);
        CMetadataHandler* handler = manager.GetMetadataHandler();
        if (!handler->IsLoaded()) handler->Load();
    }
    // This body runs before the members are destroyed, so the default module is cleared while the
    // bundle it points to still exists.
    ~Manager() { SetDefaultResourceModule(nullptr); }
    // Declared before the manager and so destroyed after it; swapping the two would take the texts
    // away while the manager still lives.
    ResourceModule bundle;
    CDataManager manager;
};

}  // namespace

TEST(PropertyPickerWindow, MultiplePickerTogglesByIconAndSpaceOnly) {
    Manager m;
    auto* dialog = new CMultiplePropertyPickerDialog(&m.manager, nullptr);
    dialog->Show();
    Settle();
    CMultiplePropertyPickerDialogTree& tree = *dialog->GetTree();
    const TreeItem field = FirstField(tree);
    ASSERT_TRUE(field);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    // The state image index is held from bit 12 upwards, so the shift brings it down to a plain
    // number: 0x3000 becomes 3, the image of this unchecked field.
    EXPECT_EQ((tree.GetItemState(field) & kTreeStateImageMask) >> 12, 3u);

    // A click on the text neither checks nor selects.
    const wxRect text = tree.GetItemRect(field, true);
    Click(&tree, wxPoint(text.x + text.width / 2, text.y + text.height / 2));
    EXPECT_FALSE(tree.IsChecked(field));
    EXPECT_FALSE(tree.IsItemSelectedNatively(field));
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());

    // The state icon checks, and OK follows.
    const TreeCellLayout layout = tree.CellLayout(field);
    // Taking the text's offset within the cell from its x gives the cell's left edge, and half the
    // icon width then leads to the icon's middle. With text.x 60, TextLeft 40 and stateWidth 16, x
    // is 60 - 40 + 8 = 28.
    const wxPoint icon(text.x - layout.TextLeft() + layout.stateWidth / 2, text.y + text.height / 2);
    unsigned flags = 0;
    // The point is proved to lie on the icon before it is clicked, so a layout error shows up here
    // and not as a failed toggle.
    EXPECT_EQ(tree.HitTest(icon, &flags), field);
    EXPECT_TRUE(flags & kTreeHitOnStateIcon) << flags;
    Click(&tree, icon);
    EXPECT_TRUE(tree.IsChecked(field));
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    EXPECT_FALSE(tree.IsItemSelectedNatively(field));
    // One checked box among unchecked ones, below an open group.
    EXPECT_TRUE(MatchesReference(CaptureFromScreen(&tree), "multiple-picker-tree"));
    if (const char* dir = getenv("LUMVUE_SHOT_DIR"))
        CaptureFromScreen(dialog).SaveFile(wxString(dir) + "/multiple-picker.png", wxBITMAP_TYPE_PNG);
    // A second click brings the count back to none, so the Space test below starts from an
    // unchecked field.
    Click(&tree, icon);
    EXPECT_FALSE(tree.IsChecked(field));
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());

    // Space toggles the caret item, not a group.
    tree.SetFocus();
    tree.SelectCaret(field);
    Settle(5);
    wxUIActionSimulator sim;
    sim.Char(WXK_SPACE);
    Settle(10);
    EXPECT_TRUE(tree.IsChecked(field));
    tree.SelectCaret(tree.GetRootItem());
    Settle(5);
    sim.Char(WXK_SPACE);
    Settle(10);
    EXPECT_FALSE(tree.IsChecked(tree.GetRootItem()));
    // The one box left is the field's: Space on the group neither checked the group nor cleared
    // the field below it.
    EXPECT_EQ(tree.GetCheckedCount(), 1);

    // A second field, then OK: the pairs in tree order, each resolved by the field tree.
    const TreeItem second = tree.GetNextSiblingItem(field);
    ASSERT_TRUE(tree.ToggleItem(second));
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog->GetOkButton());
    // ProcessEvent returns after the handler has run, so the results can be read at once, and the
    // dialog still exists until Destroy.
    dialog->GetOkButton()->GetEventHandler()->ProcessEvent(ok);
    // The group and field results are parallel, entry i of one belonging to entry i of the other.
    // A wrong size stops the test before the loop indexes them.
    ASSERT_EQ(dialog->m_resultFields.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NE(dialog->GetFieldTree().FindField(dialog->m_resultGroups[i], dialog->m_resultFields[i]), nullptr);
    EXPECT_EQ(dialog->m_resultFields[0], tree.NodeOf(field)->field->GetID());
    // wxWidgets puts off deleting a top-level window until its event loop is idle, so Settle gives
    // it time to go while the Manager still exists.
    dialog->Destroy();
    Settle(2);
}

TEST(PropertyPickerWindow, SinglePickerOffersOkOnAFieldOnly) {
    Manager m;
    auto* dialog = new CSinglePropertyPickerDialog(&m.manager);
    dialog->Show();
    Settle();
    CTreeCtrl& tree = *dialog->GetTree();
    const TreeItem field = FirstField(tree);
    ASSERT_TRUE(field);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    tree.SelectCaret(tree.GetRootItem());
    // Refreshed by hand, so the check does not depend on the caret change having been reported.
    // The click below has no such call: there the dialog must update OK by itself.
    dialog->RefreshOk();
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    const wxRect text = tree.GetItemRect(field, true);
    Click(&tree, wxPoint(text.x + text.width / 2, text.y + text.height / 2));
    EXPECT_EQ(tree.GetCaretItem(), field);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    dialog->Destroy();
    Settle(2);
}

namespace {

// Makes the selection exactly the given rows by clearing all of them first; an empty list leaves
// nothing selected.
void SelectRows(wxListCtrl& list, std::initializer_list<int> rows) {
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, wxLIST_STATE_SELECTED);
    for (int r : rows) list.SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Settle(5);
}

}  // namespace

TEST(PropertyPickerWindow, ColumnPickerButtonsFollowTheRulesAndOkWritesTheSettings) {
    Manager m;
    CFileListOptions options(L"Software\\Test\\PickerWindowColumns");
    CColumnPickerModel::Result start;
    // The first number of each column is its tag. Widths run parallel to the columns, while order
    // lists column indexes in display order.
    start.columns = {{4, 1, -1}, {19, 2, -1}, {55, 7, -1}};
    start.order = {0, 1, 2};
    start.widths = {150, 80, 90};
    CColumnPickerModel::Apply(options, start);
    OptionsPtr<CFileListOptions> handle;
    handle = &options;
    auto* dialog = new CPropertyPickerDialog(&m.manager, handle);
    dialog->Show();
    Settle();
    wxListCtrl& list = *dialog->GetList();
    ASSERT_EQ(list.GetItemCount(), 3);
    auto enabled = [&](int id) { return dialog->GetButton(id)->IsEnabled(); };
    // With three rows, row 0 can't be removed or moved up but can move down, and row 2, the last,
    // can't move down. Two selected rows can be removed but not moved.
    struct Case {
        std::initializer_list<int> rows;
        bool remove, up, down;
    } cases[] = {
        {{}, false, false, false}, {{0}, false, false, true}, {{1}, true, true, true},
        {{2}, true, true, false},  {{1, 2}, true, false, false},
    };
    for (const Case& c : cases) {
        SelectRows(list, c.rows);
        EXPECT_EQ(enabled(CFieldListPickerDialog::kRemoveID), c.remove) << c.rows.size();
        EXPECT_EQ(enabled(CFieldListPickerDialog::kUpID), c.up);
        EXPECT_EQ(enabled(CFieldListPickerDialog::kDownID), c.down);
    }
    // Rows 1 and 2 are still selected here, so Add depends on a checked field in the tree and not
    // on the list's selection.
    EXPECT_FALSE(enabled(CFieldListPickerDialog::kAddID));
    EXPECT_TRUE(enabled(CFieldListPickerDialog::kDefaultsID));

    // Check a field, Add it after row 0, then move the name down one: OK stores it first.
    CMultiplePropertyPickerDialogTree& tree = *dialog->GetTree();
    TreeItem field;
    // Group nodes have no field, hence the null tests before the ID is read. Field 21 is not among
    // the three starting columns, so adding it must give a fourth row.
    for (TreeItem item = tree.GetRootItem(); item && !field; item = tree.GetNextItem(item))
        if (const PickerNode* n = tree.NodeOf(item); n && n->field && n->field->GetID() == 21) field = item;
    ASSERT_TRUE(field);
    ASSERT_TRUE(tree.ToggleItem(field));
    EXPECT_TRUE(enabled(CFieldListPickerDialog::kAddID));
    SelectRows(list, {0});
    wxCommandEvent add(wxEVT_BUTTON, CFieldListPickerDialog::kAddID);
    dialog->GetButton(CFieldListPickerDialog::kAddID)->GetEventHandler()->ProcessEvent(add);
    Settle(5);
    ASSERT_EQ(list.GetItemCount(), 4);
    // Selected again because Down needs a single row, and Add may have changed the selection.
    SelectRows(list, {0});
    wxCommandEvent down(wxEVT_BUTTON, CFieldListPickerDialog::kDownID);
    dialog->GetButton(CFieldListPickerDialog::kDownID)->GetEventHandler()->ProcessEvent(down);
    Settle(5);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog->GetButton(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    std::vector<ColumnInfo> columns;
    std::vector<int> order, widths;
    CColumnPickerModel::Read(options, columns, order, widths);
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[0].tag, 4);
    EXPECT_EQ(columns[1].tag, 21);
    // The columns are stored as 4, 21, 19, 55, and moving a row changes only the order. Its first
    // entry, 1, puts column 21 in front, and 0 puts the name second.
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2, 3}));
    // Widths stay with their columns: 150 is still the name's, and the added column gets 100 at
    // index 1, between 150 and 80.
    EXPECT_EQ(widths, (std::vector<int>{150, 100, 80, 90}));
    dialog->Destroy();
    Settle(2);
}

TEST(PropertyPickerWindow, OrderedPickerHidesDefaultsWithoutTheFlag) {
    Manager m;
    for (bool show : {false, true}) {
        const std::vector<int32_t> defaults = {19, 4};
        auto* dialog = new CGenericPropertyPickerDialog(&m.manager, {55, 16, 19}, nullptr, &defaults, show);
        dialog->Show();
        Settle();
        EXPECT_EQ(dialog->GetButton(CFieldListPickerDialog::kDefaultsID)->IsShown(), show);
        // Three tags go in but only two rows come out: 16 gets none, while 55 and 19 keep their
        // order.
        EXPECT_EQ(dialog->GetList()->GetItemCount(), 2);
        if (show) {
            wxCommandEvent press(wxEVT_BUTTON, CFieldListPickerDialog::kDefaultsID);
            dialog->GetButton(CFieldListPickerDialog::kDefaultsID)->GetEventHandler()->ProcessEvent(press);
        }
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->GetButton(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        std::vector<int32_t> tags;
        dialog->GetSelectedTags(tags);
        // Defaults replaces the list and doesn't add to it: after the press the tags are 19, 4,
        // and without it 55, 19.
        EXPECT_EQ(tags, show ? defaults : (std::vector<int32_t>{55, 19}));
        dialog->Destroy();
        Settle(2);
    }
}

TEST(PropertyPickerWindow, CustomLayoutPickerWritesTheLayout) {
    Manager m;
    CGenericOptions options(L"Software\\Test\\PickerWindowLayout");
    CPropertyPaneInfoTable layout;
    layout.Add(new CCustomPropertyData(-1, -1, 1, L"Camera", 1));
    layout.Add(new CCustomPropertyData(19, 2, 0, L"", 0));
    // Stored before the dialog is built, so that the picker opens with these two rows.
    options.SetPropertyPaneInfo(layout);
    OptionsPtr<CGenericOptions> handle;
    handle = &options;
    auto* dialog = new CCustomPropsPickerDlg(&m.manager, handle);
    dialog->Show();
    Settle();
    ASSERT_EQ(dialog->GetList()->GetItemCount(), 2);
    EXPECT_EQ(dialog->GetList()->GetItemText(0), "Camera");
    // Only a title starts an in-place edit.
    wxListEvent begin(wxEVT_LIST_BEGIN_LABEL_EDIT, dialog->GetList()->GetId());
    // Row 1 is the entry for field 19, not a title. The event starts out allowed, so a false
    // answer below shows that a handler vetoed the edit.
    begin.m_itemIndex = 1;
    dialog->GetList()->GetEventHandler()->ProcessEvent(begin);
    EXPECT_FALSE(begin.IsAllowed());
    wxCommandEvent press(wxEVT_BUTTON, CFieldListPickerDialog::kDefaultsID);
    dialog->GetButton(CFieldListPickerDialog::kDefaultsID)->GetEventHandler()->ProcessEvent(press);
    Settle(5);
    EXPECT_GT(dialog->GetList()->GetItemCount(), 20);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog->GetButton(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    // A fresh table filled from the options shows what OK stored, not what the dialog still holds.
    CPropertyPaneInfoTable stored;
    options.GetPropertyPaneInfo(stored);
    EXPECT_EQ(stored.GetCount(), dialog->GetList()->GetItemCount());
    EXPECT_EQ(stored.GetAt(0)->isTitle, 1);
    if (const char* dir = getenv("LUMVUE_SHOT_DIR"))
        CaptureFromScreen(dialog).SaveFile(wxString(dir) + "/layout-picker.png", wxBITMAP_TYPE_PNG);
    dialog->Destroy();
    Settle(2);
}

}  // namespace
}  // namespace PropertyPickerWindowTest_cpp
