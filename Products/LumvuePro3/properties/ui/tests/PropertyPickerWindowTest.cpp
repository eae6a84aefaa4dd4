// The multiple and single field pickers driven through the toolkit: check boxes toggle by their
// icon and by Space only, a click on the text does nothing, and OK follows the rules.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Data/Tree.h"
#include "LooksRight.h"
#include "PropertiesUI/PropertyPickers.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace {

void Click(wxWindow* window, const wxPoint& client) {
    wxUIActionSimulator sim;
    sim.MouseMove(window->ClientToScreen(client));
    Settle(5);
    sim.MouseClick();
    Settle(10);
}

// The first field item of the tree and its group, the group expanded.
TreeItem FirstField(CTreeCtrl& tree) {
    const TreeItem group = tree.GetRootItem();
    tree.Expand(group);
    Settle(10);
    return tree.GetChildItem(group);
}

// A data manager without a catalog, its fields loaded.
struct Manager {
    Manager() {
        CMetadataHandler* handler = manager.GetMetadataHandler();
        if (!handler->IsLoaded()) handler->Load();
    }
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
    EXPECT_EQ((tree.GetItemState(field) & kTreeStateImageMask) >> 12, 3u);

    // A click on the text neither checks nor selects.
    const wxRect text = tree.GetItemRect(field, true);
    Click(&tree, wxPoint(text.x + text.width / 2, text.y + text.height / 2));
    EXPECT_FALSE(tree.IsChecked(field));
    EXPECT_FALSE(tree.IsItemSelectedNatively(field));
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());

    // The state icon checks, and OK follows.
    const TreeCellLayout layout = tree.CellLayout(field);
    const wxPoint icon(text.x - layout.TextLeft() + layout.stateWidth / 2, text.y + text.height / 2);
    unsigned flags = 0;
    EXPECT_EQ(tree.HitTest(icon, &flags), field);
    EXPECT_TRUE(flags & kTreeHitOnStateIcon) << flags;
    Click(&tree, icon);
    EXPECT_TRUE(tree.IsChecked(field));
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    EXPECT_FALSE(tree.IsItemSelectedNatively(field));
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
    EXPECT_EQ(tree.GetCheckedCount(), 1);

    // A second field, then OK: the pairs in tree order, each resolved by the field tree.
    const TreeItem second = tree.GetNextSiblingItem(field);
    ASSERT_TRUE(tree.ToggleItem(second));
    const wxImage shot = CaptureFromScreen(dialog);
    if (const char* dir = getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(wxString(dir) + "/multiple-picker.png", wxBITMAP_TYPE_PNG);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog->GetOkButton());
    dialog->GetOkButton()->GetEventHandler()->ProcessEvent(ok);
    ASSERT_EQ(dialog->m_resultFields.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NE(dialog->GetFieldTree().FindField(dialog->m_resultGroups[i], dialog->m_resultFields[i]), nullptr);
    EXPECT_EQ(dialog->m_resultFields[0], tree.NodeOf(field)->field->GetID());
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
    dialog->RefreshOk();
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    const wxRect text = tree.GetItemRect(field, true);
    Click(&tree, wxPoint(text.x + text.width / 2, text.y + text.height / 2));
    EXPECT_EQ(tree.GetCaretItem(), field);
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    dialog->Destroy();
    Settle(2);
}
