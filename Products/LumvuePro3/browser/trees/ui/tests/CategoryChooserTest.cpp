// The one-category picker and the category combo box over a small real catalog: OK only on a
// category, never on the head; the chosen category after OK, none after Cancel; the combo's
// entries indented by depth in the open list and not in the closed box, moved by the icon only
// when the icon map has it, and the open list as wide as its widest entry.
#include "BrowserTreesUI/CategoryTreeChooserDlg.h"
#include "BrowserTreesUI/CategoryTreeCombo.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <functional>
#include <memory>

#include "Browser/IBrowser.h"
#include "BrowserTreesUI/BaseCategoryTreeCtrl.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/ResourceBundle.h"
#include "LooksRight.h"
#include "RealCatalog.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace CategoryChooserTest_cpp {
namespace {
namespace {

using Node = CCategoryTree::CCategoryTreeNode;

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) Settle(1);
    return done();
}

class CategoryPickers : public ::testing::Test {
protected:
    void SetUp() override {
        tree = CCategoryTree::Build(real.manager.get());
        ASSERT_TRUE(tree);
        Node* people = tree->FindChildByName(nullptr, L"People");
        ASSERT_TRUE(people);
        ASSERT_TRUE(tree->AddCategory(people, L"Anna", 0));
        ASSERT_TRUE(tree->AddCategory(tree->FindChildByName(people, L"Anna"), L"Anna's school", 0));
        ASSERT_TRUE(tree->AddCategory(tree->FindChildByName(nullptr, L"Places"), L"Rome", 0));
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle, error));
        ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", bundle, error));
        saved = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle);
    }
    void TearDown() override {
        dialog.reset();
        if (window) window->Destroy();
        Settle(5);
        SetDefaultResourceModule(saved);
    }
    void Open() {
        dialog = std::make_unique<CCategoryTreeChooserDlg>(&frame, nullptr, tree);
        dialog->Show();
        ASSERT_TRUE(WaitFor([&] { return dialog->IsShownOnScreen(); }));
        Settle(5);
    }
    CBaseCategoryTreeCtrl* Tree() const { return dialog->GetTree(); }
    wxWindow* Ok() const { return dialog->FindWindow(wxID_OK); }
    TreeItem Row(const wchar_t* name) const {
        return Tree()->FindCategoryItem(tree->FindByName(tree->GetRoot(), name, true));
    }
    void Click(const TreeItem& row) {
        const wxRect r = Tree()->GetItemRect(row, true);
        ASSERT_FALSE(r.IsEmpty());
        wxUIActionSimulator sim;
        sim.MouseMove(Tree()->ClientToScreen(wxPoint(r.x + 6, r.y + r.height / 2)));
        Settle(3);
        sim.MouseClick();
        Settle(8);
    }
    void Press(int id) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog->FindWindow(id));
        dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
        Settle(2);
    }

    RealCatalog real;
    std::shared_ptr<CCategoryTree> tree;
    ResourceModule bundle;
    const ResourceModule* saved = nullptr;
    IBrowser frame;
    std::unique_ptr<CCategoryTreeChooserDlg> dialog;
    wxFrame* window = nullptr;
};

TEST_F(CategoryPickers, TheChooserTakesACategoryNeverTheHead) {
    Open();
    CBaseCategoryTreeCtrl* control = Tree();
    // Only the categories head, everything open.
    const TreeItem head = control->GetHeadItem(CBaseCategoryTreeCtrl::kCategoriesText);
    ASSERT_TRUE(head);
    EXPECT_EQ(control->GetRootItem(), head);
    EXPECT_FALSE(control->GetNextSiblingItem(head));
    EXPECT_TRUE(control->IsItemVisible(Row(L"Anna's school")));
    EXPECT_FALSE(Ok()->IsEnabled());

    // A click on the head's title and a key onto it leave OK off.
    const wxRect headRow = control->GetItemRect(head);
    wxUIActionSimulator sim;
    sim.MouseMove(control->ClientToScreen(wxPoint(headRow.x + 60, headRow.y + headRow.height / 2)));
    Settle(3);
    sim.MouseClick();
    Settle(8);
    EXPECT_FALSE(Ok()->IsEnabled());
    EXPECT_EQ(control->GetSelectedCount(), 0u);

    Click(Row(L"Rome"));
    ASSERT_TRUE(WaitFor([&] { return Ok()->IsEnabled(); }));
    Click(Row(L"Anna"));
    ASSERT_TRUE(WaitFor([&] { return Ok()->IsEnabled(); }));
    Press(wxID_OK);
    ASSERT_NE(dialog->GetChosenCategory(), nullptr);
    EXPECT_EQ(dialog->GetChosenCategory()->GetName(), L"Anna");
    EXPECT_EQ(dialog->GetChosenCategory(), CCategoryTree::GetNodeCategory(tree->FindByName(tree->GetRoot(), L"Anna", true)))
        << "the tree's own category, not a copy";
}

TEST_F(CategoryPickers, CancelChoosesNothing) {
    Open();
    Click(Row(L"Rome"));
    ASSERT_TRUE(WaitFor([&] { return Ok()->IsEnabled(); }));
    Press(wxID_CANCEL);
    EXPECT_EQ(dialog->GetChosenCategory(), nullptr);
}

TEST_F(CategoryPickers, TheChooserLooksRight) {
    for (int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        Open();
        Click(Row(L"Rome"));
        ASSERT_TRUE(WaitFor([&] { return Ok()->IsEnabled(); }));
        Settle(10);
        const wxImage shot = CaptureFromScreen(dialog.get());
        if (const char* dir = std::getenv("LUMVUE_SHOTS"))
            shot.SaveFile(std::string(dir) + "/category-chooser-" + std::to_string(scheme) + ".png", wxBITMAP_TYPE_PNG);
        CBaseCategoryTreeCtrl* control = Tree();
        const wxPoint origin = control->GetScreenPosition() - dialog->GetScreenPosition();
        for (TreeItem row = control->GetChildItem(control->GetRootItem()); row; row = control->GetNextVisibleItem(row)) {
            wxRect label = control->GetItemRect(row, true);
            label.Offset(origin);
            EXPECT_TRUE(looks::TextIsReadable(shot, label)) << control->GetItemText(row) << " scheme " << scheme;
        }
        EXPECT_TRUE(looks::TextIsReadable(shot, dialog->FindWindow(CCategoryTreeChooserDlg::kPromptTextID)->GetRect()));
        dialog.reset();
        Settle(3);
    }
    ApplyUiColorScheme(0);
}

// The combo box: the text's place in the closed box and in the open list, with and without the
// icons; the selected icon id; the open list's width.
TEST_F(CategoryPickers, TheComboIndentsTheOpenListOnlyAndMovesForLoadedIconsOnly) {
    window = new wxFrame(nullptr, wxID_ANY, "combo", wxPoint(0, 0), wxSize(320, 200));
    auto* combo = new CCategoryTreeCombo(window, wxID_ANY, wxPoint(10, 10), wxSize(200, -1));
    window->Show();
    // People wears an icon of the bundle, Places one the icon map never holds.
    ASSERT_TRUE(tree->SetRootIcon(tree->FindChildByName(nullptr, L"People"), 17215, false));
    ASSERT_TRUE(tree->SetRootIcon(tree->FindChildByName(nullptr, L"Places"), 5, false));
    combo->Fill(*tree);
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < combo->GetCount(); ++i) names.push_back(combo->GetEntry(i)->name);
    ASSERT_EQ(names, (std::vector<std::wstring>{L"Events", L"Other", L"People", L"Anna", L"Anna's school", L"Places",
                                                 L"Rome"}));
    const unsigned school = 4, rome = 6;
    ASSERT_EQ(combo->GetEntry(school)->depth, 2);
    ASSERT_EQ(combo->GetEntry(school)->icon, 17215);
    const struct {
        bool icons;
        unsigned entry;
        bool open;
        int x;
    } cases[] = {
        {false, school, false, 0}, {false, school, true, 2 * CCategoryTreeCombo::kIndent},
        {true, school, false, CCategoryTreeCombo::kIconAdvance},
        {true, school, true, 2 * CCategoryTreeCombo::kIndent + CCategoryTreeCombo::kIconAdvance},
        {true, rome, true, CCategoryTreeCombo::kIndent},  // Places's icon is not in the map
    };
    for (const auto& c : cases) {
        if (c.icons) combo->LoadIcons(); else combo->ClearIcons();
        EXPECT_EQ(combo->TextOffset(c.entry, c.open), c.x) << c.entry << c.open << c.icons;
    }
    EXPECT_EQ(combo->GetSelectedIconID(), -1);
    combo->SetSelection(int(school));
    EXPECT_EQ(combo->GetSelectedIconID(), 17215);
    combo->SetSelection(int(rome));
    EXPECT_EQ(combo->GetSelectedIconID(), 5);

    // The widest entry: text width, its depth's indentation and its icon's room.
    combo->FitDropWidth();
    wxMemoryDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    int widest = 0;
    for (unsigned i = 0; i < combo->GetCount(); ++i) {
        const CategoryComboItem& e = *combo->GetEntry(i);
        widest = std::max(widest, dc.GetTextExtent(e.name).x + e.depth * CCategoryTreeCombo::kIndent +
                                      (e.icon >= 0 ? CCategoryTreeCombo::kIconAdvance : 0));
    }
    EXPECT_EQ(combo->GetDropWidth(), widest);

    // Drawn: the closed box shows Anna's school's text at its left, not indented.
    combo->SetSelection(int(school));
    combo->ClearIcons();
    combo->Refresh();
    Settle(10);
    const wxImage shot = CaptureFromScreen(combo);
    if (const char* dir = std::getenv("LUMVUE_SHOTS")) shot.SaveFile(std::string(dir) + "/category-combo.png", wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(2, 2, 40, shot.GetHeight() - 4)));
}

}  // namespace
}  // namespace
}  // namespace CategoryChooserTest_cpp
