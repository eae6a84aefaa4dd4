// The offline property pane's categories tab and keyword picker in the test's own process, over
// the in-memory catalog: the tree's three states over the records, a click on a box by the
// pointer changing every record, a new category from the context menu under the row it was asked
// on, the menu over a catalog without categories, and the picker moving a keyword and setting
// the list into both records; shots in the light and the dark scheme.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BrowserTreesUI/CategoryDialogs.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ControlEvents.h"
#include "Import/ImportFileMetadata.h"
#include "Import/ImportSettings.h"
#include "ImportUI/OfflineCategoryTreeCtrl.h"
#include "ImportUI/OfflineKeywordPickerDialog.h"
#include "ImportUI/OfflinePropsCategoriesDlg.h"
#include "ImportWindowTesting.h"
#include "ModalTesting.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "PropsFixture.h"

namespace OfflineCategoriesWindowTest_cpp {
namespace {

using Node = CCategoryTree::CCategoryTreeNode;
using Ids = std::vector<int64_t>;
using Names = std::vector<std::wstring>;
using testing_frame::PumpUntil;

// The records of the files being edited, and the pointers the pane hands round.
struct Records {
    explicit Records(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            owned.push_back(std::make_unique<CImportFileMetadata>(nullptr));
            files.push_back(owned.back().get());
        }
    }
    Ids Of(size_t index) const {
        Ids ids;
        files[index]->GetCategoryIds(ids);
        return ids;
    }
    std::vector<std::unique_ptr<CImportFileMetadata>> owned;
    std::vector<CImportFileMetadata*> files;
};

// Waits until `area` of the window (client co-ordinates) shows text on the screen: pixels far
// from its first pixel's colour, as a label drawn over its background leaves.
bool WaitForText(wxWindow* window, const wxRect& area) {
    return PumpUntil([&] {
        const wxImage shot = testing_frame::CaptureClient(window);
        if (!shot.IsOk() || area.IsEmpty() || !wxRect(shot.GetSize()).Contains(area)) return false;
        const auto far = [&](int x, int y) {
            return std::abs(shot.GetRed(x, y) - shot.GetRed(area.x, area.y)) +
                       std::abs(shot.GetGreen(x, y) - shot.GetGreen(area.x, area.y)) +
                       std::abs(shot.GetBlue(x, y) - shot.GetBlue(area.x, area.y)) > 200;
        };
        int drawn = 0;
        for (int y = area.y; y < area.GetBottom(); ++y)
            for (int x = area.x; x < area.GetRight(); ++x) drawn += far(x, y);
        return drawn >= 4;
    });
}

class OfflineWindows : public testing_frame::FrameHarness {
protected:
    OfflineWindows() : FrameHarness("lumvue-offline-categories") {}
    void SetUp() override {
        FrameHarness::SetUp();
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m_bundle, error) &&
                    LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", m_bundle, error));
        m_saved = GetDefaultResourceModule();
        SetDefaultResourceModule(&m_bundle);
        // The program sets a scheme before any window: the tree's colours come from it.
        ApplyUiColorScheme(0);
        m_frame = new wxFrame(nullptr, wxID_ANY, "offline", wxPoint(60, 60), wxSize(320, 380));
        // The import dialog's part: it hears of every change of the records.
        m_frame->Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
            if (event.Message() == COfflinePropsCategoriesDlg::kChangedMessage) m_changes.push_back(event.First());
        });
    }
    void TearDown() override {
        if (m_frame) m_frame->Destroy();
        wxTheApp->Yield(true);
        m_tree.reset();
        SetDefaultResourceModule(m_saved);
        ApplyUiColorScheme(0);
        FrameHarness::TearDown();
    }
    // The catalog's four roots and eight categories below them, two of them nested.
    void MakeTwelveCategories() {
        m_tree = CCategoryTree::Build(&m_data.manager);
        ASSERT_TRUE(m_tree);
        Node* people = m_tree->FindChildByName(nullptr, L"People");
        Node* places = m_tree->FindChildByName(nullptr, L"Places");
        Node* events = m_tree->FindChildByName(nullptr, L"Events");
        Node* other = m_tree->FindChildByName(nullptr, L"Other");
        ASSERT_TRUE(people && places && events && other);
        for (const wchar_t* name : {L"Anna", L"Ben"}) ASSERT_TRUE(m_tree->AddCategory(people, name, 0));
        Node* rome = m_tree->AddCategory(places, L"Rome", 0);
        ASSERT_TRUE(rome && m_tree->AddCategory(rome, L"Colosseum", 0) && m_tree->AddCategory(places, L"Paris", 0));
        for (const wchar_t* name : {L"Wedding", L"Birthday"}) ASSERT_TRUE(m_tree->AddCategory(events, name, 0));
        ASSERT_TRUE(m_tree->AddCategory(other, L"Misc", 0));
        ASSERT_EQ(m_tree->GetCount(), 13u) << "twelve and the root's placeholder";
    }
    // The tab over the whole frame, shown, with its rows laid out.
    void ShowTab() {
        m_tab = new COfflinePropsCategoriesDlg(m_frame, m_tree.get(), m_frame);
        m_tab->Show();
        auto* fill = new wxBoxSizer(wxVERTICAL);
        fill->Add(m_tab, 1, wxEXPAND);
        m_frame->SetSizer(fill, true);
        m_frame->Show();
        m_frame->Layout();
        ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen() && m_tab->GetTree()->GetClientSize().y > 100; }));
    }
    COfflineCategoryTreeCtrl* Tree() const { return m_tab->GetTree(); }
    int64_t Id(const wchar_t* name) const {
        const Node* node = m_tree->FindByName(m_tree->GetRoot(), name, true);
        EXPECT_TRUE(node) << win::WideToUtf8(name);
        return node ? node->GetCategory()->GetID() : 0;
    }
    TreeItem Row(const wchar_t* name) const { return Tree()->FindItem(m_tree->FindByName(m_tree->GetRoot(), name, true)); }
    // Opens every branch and waits until the row is on the screen.
    void ShowRow(const wchar_t* name) {
        for (TreeItem up = Tree()->GetParentItem(Row(name)); up; up = Tree()->GetParentItem(up)) Tree()->Expand(up);
        ASSERT_TRUE(PumpUntil([&] { return !Tree()->GetItemRect(Row(name), true).IsEmpty(); })) << win::WideToUtf8(name);
    }
    // The middle of the row's box, or of its label, in the tree's client area.
    wxPoint BoxOf(const TreeItem& row) const {
        const wxRect label = Tree()->GetItemRect(row, true);
        const TreeCellLayout layout = Tree()->CellLayout(row);
        return wxPoint(label.x - layout.TextLeft() + layout.stateWidth / 2, label.y + label.height / 2);
    }
    wxPoint LabelOf(const TreeItem& row) const {
        const wxRect label = Tree()->GetItemRect(row, true);
        return wxPoint(label.x + 6, label.y + label.height / 2);
    }
    void Press(const wxPoint& at, int button = wxMOUSE_BTN_LEFT) {
        wxUIActionSimulator pointer;
        pointer.MouseMove(Tree()->ClientToScreen(at));
        ASSERT_TRUE(PumpUntil([&] { return Tree()->ScreenToClient(wxGetMousePosition()) == at; }));
        pointer.MouseClick(button);
    }
    // The tree's client area once the row's label is drawn on the screen, kept for a look.
    void Shot(const wchar_t* row, const std::string& name) {
        const wxRect label = Tree()->GetItemRect(Row(row), true);
        ASSERT_TRUE(WaitForText(Tree(), label)) << name;
        import_testing::SaveShot(m_frame, name);
    }

    ResourceModule m_bundle;
    const ResourceModule* m_saved = nullptr;
    PropsManager m_data;
    std::unique_ptr<CCategoryTree> m_tree;
    wxFrame* m_frame = nullptr;
    COfflinePropsCategoriesDlg* m_tab = nullptr;
    std::vector<long> m_changes;
};

TEST_F(OfflineWindows, TheTreeShowsThreeStatesAndAClickChangesEveryRecord) {
    MakeTwelveCategories();
    ShowTab();
    // Rows in the category tree's order, each carrying its node.
    ASSERT_EQ(Tree()->GetCount(), 12u);
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetRootItem()), "People");
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetChildItem(Row(L"Places"))), "Rome");
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetNextSiblingItem(Row(L"Rome"))), "Paris");

    Records r(3);
    r.files[0]->SetCategoryIds({Id(L"Anna"), Id(L"Rome")});
    r.files[1]->SetCategoryIds({Id(L"Colosseum"), Id(L"Anna")});
    r.files[2]->SetCategoryIds({Id(L"Anna")});
    m_tab->SetFiles(r.files);
    const std::map<std::wstring, int> states{{L"Anna", 2}, {L"Rome", 3}, {L"Colosseum", 3}, {L"Ben", 1},
                                             {L"People", 1}, {L"Places", 1}, {L"Misc", 1}};
    for (const auto& [name, state] : states) EXPECT_EQ(Tree()->GetCheckState(Row(name.c_str())), state) << name;
    Ids checked;
    Tree()->GetChecked(checked);
    EXPECT_EQ(checked, (Ids{Id(L"Anna"), Id(L"Rome"), Id(L"Colosseum")})) << "in tree order";

    for (const wchar_t* name : {L"Rome", L"Wedding"}) ShowRow(name);

    // Rome, held by some: its box by the pointer clears it in every record, once told.
    Press(BoxOf(Row(L"Rome")));
    ASSERT_TRUE(PumpUntil([&] { return Tree()->GetCheckState(Row(L"Rome")) == 1; }));
    EXPECT_EQ(m_changes, std::vector<long>{COfflinePropsCategoriesDlg::kCategoriesChanged});
    EXPECT_EQ(r.Of(0), Ids{Id(L"Anna")});
    EXPECT_EQ(r.Of(1), (Ids{Id(L"Colosseum"), Id(L"Anna")}));
    EXPECT_EQ(Tree()->GetCheckState(Row(L"Colosseum")), 3) << "the other rows keep their states";
    EXPECT_TRUE(Tree()->GetSelectedItems().empty()) << "the box selects nothing";
    // Wedding, held by none: given to all.
    Press(BoxOf(Row(L"Wedding")));
    ASSERT_TRUE(PumpUntil([&] { return Tree()->GetCheckState(Row(L"Wedding")) == 2; }));
    EXPECT_EQ(m_changes.size(), 2u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(r.Of(i).back(), Id(L"Wedding")) << i;

    // The checks into a preset and back onto other records.
    ImportOrganizePreset preset;
    m_tab->SaveToPreset(preset);
    ASSERT_EQ(preset.tags.GetCount(), 1);
    EXPECT_EQ(preset.tags.GetAt(0)->numbers,
              (std::vector<uint32_t>{uint32_t(Id(L"Anna")), uint32_t(Id(L"Colosseum")), uint32_t(Id(L"Wedding"))}));
    Records other(2);
    m_tab->SetFiles(other.files);
    EXPECT_EQ(Tree()->GetCheckState(Row(L"Anna")), 1);
    m_tab->ApplyPreset(preset);
    for (const wchar_t* name : {L"Anna", L"Colosseum", L"Wedding"}) EXPECT_EQ(Tree()->GetCheckState(Row(name)), 2) << win::WideToUtf8(name);
    EXPECT_EQ(Tree()->GetCheckState(Row(L"Rome")), 1);
    EXPECT_EQ(other.Of(1), (Ids{Id(L"Anna"), Id(L"Colosseum"), Id(L"Wedding")}));
    EXPECT_EQ(m_changes.size(), 2u) << "a preset is the pane's own act";
}

// The tab as the import dialog opens it in either scheme: all three states, nested rows open.
TEST_F(OfflineWindows, ShotsInTheLightAndDarkScheme) {
    MakeTwelveCategories();
    Records r(2);
    r.files[0]->SetCategoryIds({Id(L"Anna"), Id(L"Colosseum")});
    r.files[1]->SetCategoryIds({Id(L"Anna")});
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        if (m_tab) m_tab->Destroy();
        ShowTab();
        m_tab->SetFiles(r.files);
        for (const wchar_t* name : {L"Anna", L"Colosseum", L"Wedding", L"Misc"}) ShowRow(name);
        Shot(L"Misc", "offline-categories-scheme" + std::to_string(scheme));
    }
}

TEST_F(OfflineWindows, ANewCategoryGoesUnderTheRowItWasAskedOnAndCanBeChecked) {
    MakeTwelveCategories();
    ShowTab();
    Records r(2);
    m_tab->SetFiles(r.files);
    ShowRow(L"Colosseum");
    std::vector<std::vector<int>> menus;
    Tree()->runMenu = [&](wxMenu& menu, const wxPoint&) {
        menus.emplace_back();
        for (const wxMenuItem* entry : menu.GetMenuItems())
            menus.back().push_back(entry->IsEnabled() ? entry->GetId() : -entry->GetId());
        return COfflineCategoryTreeCtrl::kNewCategoryCommand;
    };
    wxString proposed;
    std::shared_ptr<bool> waiting = WhenModal<CCategoryCreateDlg>([&](CCategoryCreateDlg& dialog) {
        proposed = dialog.GetNameBox()->GetValue();
        dialog.GetNameBox()->SetValue("Forum");
        if (dialog.Accept()) dialog.EndModal(wxID_OK);
    });
    // A right click on Rome's label: Rome is selected and the menu's one command asked for.
    Press(LabelOf(Row(L"Rome")), wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return !*waiting && Row(L"Forum"); }));
    EXPECT_EQ(menus, (std::vector<std::vector<int>>{{COfflineCategoryTreeCtrl::kNewCategoryCommand}}));
    EXPECT_EQ(proposed, "New Sub-category");
    const Node* forum = m_tree->FindChildByName(m_tree->FindByName(m_tree->GetRoot(), L"Rome", true), L"Forum");
    ASSERT_TRUE(forum) << "made in the catalog's tree under Rome";
    EXPECT_EQ(Tree()->GetParentItem(Row(L"Forum")), Row(L"Rome"));
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetChildItem(Row(L"Rome"))), "Colosseum") << "the level sorted";
    EXPECT_EQ(Tree()->GetCheckState(Row(L"Forum")), 1);
    EXPECT_EQ(r.Of(0), Ids{}) << "a new category is given to no record";
    EXPECT_EQ(Tree()->GetSelectedItems(), std::vector<TreeItem>{Row(L"Rome")});

    ShowRow(L"Forum");
    Press(BoxOf(Row(L"Forum")));
    ASSERT_TRUE(PumpUntil([&] { return Tree()->GetCheckState(Row(L"Forum")) == 2; }));
    EXPECT_EQ(r.Of(0), Ids{forum->GetCategory()->GetID()});
    EXPECT_EQ(r.Of(1), Ids{forum->GetCategory()->GetID()});
    Shot(L"Forum", "offline-categories-new");

    // Asked on Paris, made at the top in the dialog: the row goes where the category went.
    waiting = WhenModal<CCategoryCreateDlg>([&](CCategoryCreateDlg& dialog) {
        dialog.GetTopLevelRadio()->SetValue(true);
        dialog.GetNameBox()->SetValue("Trips");
        if (dialog.Accept()) dialog.EndModal(wxID_OK);
    });
    Press(LabelOf(Row(L"Paris")), wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return !*waiting && Row(L"Trips"); }));
    ASSERT_TRUE(m_tree->FindChildByName(nullptr, L"Trips"));
    EXPECT_FALSE(Tree()->GetParentItem(Row(L"Trips")));
    EXPECT_FALSE(Tree()->GetChildItem(Row(L"Paris")));
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetRootItem()), "People") << "the top level keeps its order";
}

TEST_F(OfflineWindows, ACatalogWithoutCategoriesShowsAnEmptyTreeThatStillMakesOne) {
    m_tree = std::make_unique<CCategoryTree>(CCategoryTree::MakeRootNode(), &m_data.manager);
    ShowTab();
    EXPECT_EQ(Tree()->GetCount(), 0u);
    std::vector<int> offered;
    Tree()->runMenu = [&](wxMenu& menu, const wxPoint&) {
        for (const wxMenuItem* entry : menu.GetMenuItems()) offered.push_back(entry->IsEnabled() ? entry->GetId() : -1);
        return COfflineCategoryTreeCtrl::kNewCategoryCommand;
    };
    wxString proposed;
    bool atTop = false;
    auto waiting = WhenModal<CCategoryCreateDlg>([&](CCategoryCreateDlg& dialog) {
        proposed = dialog.GetNameBox()->GetValue();
        atTop = dialog.GetTopLevelRadio()->GetValue();
        dialog.GetNameBox()->SetValue("Trips");
        if (dialog.Accept()) dialog.EndModal(wxID_OK);
    });
    Press(wxPoint(40, 60), wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return !*waiting && Tree()->GetCount() == 1; }));
    EXPECT_EQ(offered, std::vector<int>{COfflineCategoryTreeCtrl::kNewCategoryCommand});
    // Asked below the rows: a category at the top, proposed as one.
    EXPECT_TRUE(atTop);
    EXPECT_EQ(proposed, "New Category");
    ASSERT_TRUE(m_tree->FindChildByName(nullptr, L"Trips"));
    EXPECT_EQ(Tree()->GetItemText(Tree()->GetRootItem()), "Trips");
    EXPECT_EQ(Tree()->GetCheckState(Tree()->GetRootItem()), 1);
}

// ---- the keyword picker ----

constexpr int32_t kKeywords = 22;

TEST_F(OfflineWindows, TheKeywordPickerMovesAKeywordAndOkSetsTheListInBothRecords) {
    std::map<std::wstring, int64_t> ids;
    for (const wchar_t* name : {L"E", L"D", L"C", L"B", L"A"}) ids[name] = m_data.AddName(name);
    const auto list = [&](const Names& names) {
        MetadataValueArray entries;
        for (const std::wstring& name : names) {
            CDBLookupListItemRec entry;
            entry.ID = ids[name], entry.ListID = 7022, entry.Value = name;
            entries.push_back(entry);
        }
        MetadataValue value;
        value.SetList(m_data.handler->GetField(kKeywords), entries);
        return value;
    };
    const auto held = [&](const CImportFileMetadata& record) {
        MetadataValueArray entries;
        Names names;
        if (const int at = record.FindValue(kKeywords); at >= 0 && record.GetValues().GetAt(at)->GetList(entries))
            for (const CDBLookupListItemRec& entry : entries) names.push_back(entry.Value);
        return names;
    };
    Records r(2);
    for (CImportFileMetadata* record : r.files) record->SetValue(list({L"A", L"B"}));
    // A catalogued file holding D: the picker works on the records only.
    const DirEntryRefCountPtr catalogued = MakeItem(L"kept.jpg");
    SetList(m_data.handler, catalogued, kKeywords, {{ids[L"D"], L"D"}});
    CMultiValueOwner owner(kKeywords);

    LetToolkitFollowUiColorScheme();
    for (const int scheme : {2, 0}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        Names assigned, available;
        wxString title;
        bool offlineLayout = false;
        // Inside the picker's own loop once it is on the screen: C to the assigned side, then OK
        // in the light scheme and Cancel in the dark one.
        const auto waiting = WhenModal<COfflineKeywordPickerDialog>([&](COfflineKeywordPickerDialog& picker) {
            const auto shown = [](const MultiValueRows& rows) {
                Names names;
                for (const MultiValueRow& row : rows) names.push_back(row.name);
                return names;
            };
            assigned = shown(picker.GetModel().Assigned());
            available = shown(picker.GetModel().Available());
            title = picker.GetTitle();
            offlineLayout = !picker.FindWindow(CMultiValuePickerDialog::kLegendFirst)->IsShown() &&
                            !picker.FindWindow(CMultiValuePickerDialog::kAssignAllButton)->IsShown();
            picker.GetAvailableList()->SelectOnly(0);
            testing_frame::Click(&picker, CMultiValuePickerDialog::kAddButton);
            CMultiValueListCtrl* right = picker.GetAssignedList();
            wxRect third;
            if (right->GetItemCount() == 3 && right->GetItemRect(2, third)) {
                third.Offset(right->GetPosition());
                EXPECT_TRUE(WaitForText(&picker, third)) << "C drawn on the assigned side";
                import_testing::SaveShot(&picker, "offline-keyword-picker-scheme" + std::to_string(scheme));
            } else {
                ADD_FAILURE() << "C did not move";
            }
            testing_frame::Click(&picker, scheme == 0 ? wxID_OK : wxID_CANCEL);
            if (picker.IsModal()) picker.EndModal(wxID_CANCEL);
        });
        std::wstring text;
        const bool ok = COfflineKeywordPickerDialog::Open(r.files, 4, kKeywords, m_frame, &owner, &m_data.manager, &text);
        EXPECT_FALSE(*waiting) << "the picker was shown";
        EXPECT_EQ(assigned, (Names{L"A", L"B"}));
        EXPECT_EQ(available, (Names{L"C", L"D", L"E"}));
        EXPECT_EQ(title, "Assign Keywords");
        EXPECT_TRUE(offlineLayout);
        if (scheme == 2) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(held(*r.files[0]), (Names{L"A", L"B"})) << "Cancel changes no record";
            continue;
        }
        EXPECT_TRUE(ok);
        EXPECT_EQ(text, L"A, B, C");
    }
    EXPECT_EQ(held(*r.files[0]), (Names{L"A", L"B", L"C"}));
    EXPECT_EQ(held(*r.files[1]), (Names{L"A", L"B", L"C"}));
    EXPECT_EQ(ListIDs(catalogued, kKeywords), Ids{ids[L"D"]}) << "no catalog item is written";
}

}  // namespace
}  // namespace OfflineCategoriesWindowTest_cpp
