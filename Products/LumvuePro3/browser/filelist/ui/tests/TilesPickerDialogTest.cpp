// The tiles picker's window over real file-list settings: the count column and its one-digit
// editor, the info-tip mode without them, OK storing the table and Cancel storing nothing.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <filesystem>
#include <memory>

#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "FileListUI/TilesPickerDialog.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "WindowTesting.h"

namespace TilesPickerDialogTest_cpp {
namespace {
namespace {

// A data manager without a catalog, its fields loaded with the English texts, and settings whose
// thumbnail lines are two fields of one group.
struct Fixture {
    Fixture() {
        std::wstring error;
        EXPECT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_RESOURCES) / "strings.txt", bundle, error));
        SetDefaultResourceModule(&bundle);
        CMetadataHandler* handler = manager.GetMetadataHandler();
        if (!handler->IsLoaded()) handler->Load();
        group = std::make_unique<CFileListOptions>(L"Software\\LumvueTest\\TilesPickerWindow");
        options = group.get();
        TilesPickerModel probe(*handler, TilesPickerModel::kThumbnails, CTilesInfoTable());
        const PickerNode* first = probe.Tree().GetFirst();
        while (first && !first->field) first = CPickerTree::GetNext(first);
        const PickerNode* second = CPickerTree::GetNext(first);
        // Each table takes over its entries.
        for (auto set : {&CFileListOptions::SetThumbs, &CFileListOptions::SetInfoTips}) {
            CTilesInfoTable lines;
            lines.Add(new CTilesInfo{first->field->GetID(), first->group, 2});
            lines.Add(new CTilesInfo{second->field->GetID(), second->group, 1});
            (group.get()->*set)(lines);
        }
    }
    ~Fixture() { SetDefaultResourceModule(nullptr); }
    std::vector<int> ThumbCounts() const {
        std::vector<int> out;
        for (int i = 0; i < group->GetThumbsModeItemCount(); ++i) out.push_back(group->GetThumbCount(i));
        return out;
    }

    ResourceModule bundle;
    CDataManager manager;
    std::unique_ptr<CFileListOptions> group;
    OptionsPtr<CFileListOptions> options;
};

void ClickCell(wxListCtrl& list, int row, int column) {
    wxRect cell;
    ASSERT_TRUE(list.GetSubItemRect(row, column, cell));
    wxUIActionSimulator sim;
    sim.MouseMove(list.ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2)));
    Settle(5);
    sim.MouseClick();
    Settle(10);
}

void Type(const char* keys) {
    wxUIActionSimulator sim;
    sim.Text(keys);
    sim.Char(WXK_RETURN);
    Settle(10);
}

void Press(wxDialog& dialog, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    wxWindow* button = dialog.FindWindow(id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

TEST(TilesPickerDialog, ACountCellTakesOneDigitFromOneToNineAndOkStoresTheTable) {
    Fixture f;
    auto* dialog = new CTilesPickerDialog(&f.manager, f.options, nullptr, TilesPickerModel::kThumbnails);
    dialog->Show();
    Settle();
    EXPECT_EQ(dialog->GetTitle(), "Choose Thumbnail Details");
    CTilesPropertyListCtrl& list = *dialog->GetCountList();
    ASSERT_EQ(list.GetColumnCount(), 2);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 1), "2");

    // A click on the count opens the editor; 7 is kept, then 0 and a letter are not.
    ClickCell(list, 0, 1);
    ASSERT_NE(list.GetCountEditor(), nullptr);
    EXPECT_EQ(list.GetEditedRow(), 0);
    Type("7");
    EXPECT_EQ(list.GetCountEditor(), nullptr);
    EXPECT_EQ(list.GetItemText(0, 1), "7");
    for (const char* typed : {"0", "x"}) {
        ClickCell(list, 0, 1);
        ASSERT_NE(list.GetCountEditor(), nullptr) << typed;
        Type(typed);
        EXPECT_EQ(list.GetItemText(0, 1), "7") << typed;
    }
    // The field's name is never edited.
    ClickCell(list, 1, 0);
    EXPECT_EQ(list.GetCountEditor(), nullptr);
    EXPECT_EQ(f.ThumbCounts(), (std::vector<int>{2, 1})) << "nothing stored before OK";

    // Up and down follow the one selected row.
    list.SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Settle(5);
    EXPECT_TRUE(dialog->FindWindow(CFieldListPickerDialog::kUpID)->IsEnabled());
    EXPECT_FALSE(dialog->FindWindow(CFieldListPickerDialog::kDownID)->IsEnabled());
    Press(*dialog, CFieldListPickerDialog::kUpID);
    EXPECT_EQ(list.GetItemText(1, 1), "7") << "the count moves with its row";

    Press(*dialog, wxID_OK);
    EXPECT_EQ(f.ThumbCounts(), (std::vector<int>{1, 7}));
    EXPECT_EQ(f.group->GetThumbsCountTotal(), 8);
    dialog->Destroy();
    Settle(2);
}

TEST(TilesPickerDialog, TheInfoTipModeHasNoCountColumnAndCancelKeepsTheSettings) {
    Fixture f;
    auto* dialog = new CTilesPickerDialog(&f.manager, f.options, nullptr, TilesPickerModel::kInfoTips);
    dialog->Show();
    Settle();
    CTilesPropertyListCtrl& list = *dialog->GetCountList();
    EXPECT_EQ(list.GetColumnCount(), 1);
    EXPECT_FALSE(list.EditCount(0));
    // Add all empties the tree of the mode's fields into the list; Cancel stores none of it.
    ASSERT_TRUE(dialog->FindWindow(CFieldListPickerDialog::kDefaultsID)->IsEnabled());
    Press(*dialog, CFieldListPickerDialog::kDefaultsID);
    EXPECT_GT(list.GetItemCount(), 2);
    Press(*dialog, wxID_CANCEL);
    EXPECT_EQ(f.group->GetInfoTipsModeItemCount(), 2);
    dialog->Destroy();
    Settle(2);
}

}  // namespace
}  // namespace TilesPickerDialogTest_cpp
