// The options dialog on screen with test pages: the tree of a nested table, the page area, the
// veto, OK and Cancel, restore-all, help and the depth of the screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "Browser/IBrowser.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ResourceBundle.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/SystemUI.h"
#include "FoundationUI/WindowHelpers.h"
#include "GtkTheme/ThemeVariant.h"
#include "HelpTesting.h"
#include "LooksRight.h"
#include "OptionsTestHelpers.h"
#include "OptionsTestPages.h"
#include "Options/Options.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"
#include "Win/TextCodec.h"

namespace OptionsDlgTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

using namespace options_testing;

int g_depth = 24;
int Depth() { return g_depth; }

// A nested table over real page numbers (their names and help contexts are the program's):
// Browser (Quick Search), File List (Details View, Thumbnail Display (Thumbnail Appearance)), Viewer,
// and one page whose name is longer than the tree's text buffer.
const OptionsPageRow kNestedRows[] = {
    {"Browser", 126, 1014, -1, 0, 0x40, 102000, false},
    {"QuickSearch", 10543, 143, 0, 0, 0x40, 102100, false},
    {"FileList", 135, 1027, -1, 0, 0x1000, 103000, false},
    {"Details", 138, 1031, 2, 0, 0x8, 103300, false},
    {"ThumbnailDisplay", 124, 1029, 2, 0, 0x2000, 103100, false},
    {"ThumbnailAppearance", 176, 1434, 4, 0, 0x2000, 103200, false},
    {"Viewer", 129, 1022, -1, 0, 0x8000, 112000, false},
    {"Long", 171, kLongNameId, -1, 0, 0x1, 101000, false},
};

class OptionsDlgTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
        SetScreenColorDepthProbe(Depth);
        RegistryKey key;
        key.Open(HKEY_CURRENT_USER, kLumvueRegistryKeyPath);
        key.DeleteValue(kLastOptionPageValue);
        key.DeleteValue(kLastOptionPageNameValue);
    }
    void TearDown() override {
        SetScreenColorDepthProbe(nullptr);
        SetMessageBoxHandler(nullptr);
        g_depth = 24;
        Settle(3);
    }
    std::unique_ptr<COptionsDlg> MakeDialog(int fromBrowser = 1, std::span<const OptionsPageRow> rows = kNestedRows) {
        auto dialog = std::make_unique<COptionsDlg>(&frame_, &options_, fromBrowser);
        dialog->SetPageTable(rows, TestPageFactories(values_));
        return dialog;
    }
    // Runs `dialog` modally; `steps` run inside its loop. A dialog the steps leave open ends with -1.
    int RunModal(wxDialog& dialog, std::function<void()> steps) {
        dialog.CallAfter([&dialog, steps] {
            Settle(3);
            steps();
            if (dialog.IsModal()) dialog.EndModal(-1);
        });
        return dialog.ShowModal();
    }
    // `steps` run inside the modal loop of `dialog` once it runs; a dialog they leave open ends.
    void Drive(wxDialog& dialog, std::function<void()> steps) {
        dialog.CallAfter([&dialog, steps] {
            Settle(3);
            steps();
            if (dialog.IsModal()) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog.EndModal(-1);
            }
        });
    }
    wxString ItemText(COptionsDlg& dialog, int page) {
        return dialog.GetTree()->GetItemText(dialog.GetTreeItem(dialog.Tree().FindPage(page)));
    }

    TestFrame frame_;
    COptions options_{kLumvueRegistryKeyPath};
    TestOptionValues values_;
};

}  // namespace

TEST_F(OptionsDlgTest, NestedTableOnScreen) {
    auto dialog = MakeDialog();
    dialog->Show();
    Settle(10);
    wxTreeCtrl* tree = dialog->GetTree();
    // Every parent shows its children; the walk is the table's.
    std::vector<wxString> shown;
    for (auto item : dialog->Tree().WalkOrder()) {
        const wxTreeItemId id = dialog->GetTreeItem(item);
        shown.push_back(tree->GetItemText(id));
        if (tree->ItemHasChildren(id)) {
            EXPECT_TRUE(tree->IsExpanded(id));
        }
        EXPECT_EQ(tree->GetItemImage(id), 0);
    }
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[0], "Browser");
    EXPECT_EQ(shown[1], "Quick Search");
    EXPECT_EQ(shown[2], "File List");
    EXPECT_EQ(shown[3], "Details View");
    EXPECT_EQ(shown[4], "Thumbnail Display");
    EXPECT_EQ(shown[5], "Thumbnail Appearance");
    EXPECT_EQ(shown[6], "Viewer");
    // The browser opens on the browser page: its window alone is made, placed in the page area.
    COptionsDlgTemplate* page = dialog->GetSelectedPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPageNumber(), 126);
    EXPECT_EQ(values_.built, 1);
    EXPECT_TRUE(page->IsShown());
    EXPECT_EQ(page->GetRect(), dialog->GetPageRect());
    EXPECT_FALSE(dialog->FindWindow(COptionsDlg::kPlaceholder)->IsShown());
    EXPECT_EQ(dialog->GetCaption()->GetLabel(), "Browser");
    EXPECT_TRUE(dialog->GetCaption()->GetFont().GetWeight() >= wxFONTWEIGHT_BOLD);

    const wxImage shot = Capture(dialog.get());
    ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
    EXPECT_TRUE(MatchesReference(shot, "options-dialog-nested"));
    EXPECT_TRUE(looks::LabelsAreReadable(dialog.get(), shot, dialog->GetScreenPosition()));
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog.get()));
}

// Every page name reads whole in the tree, the nested ones too, in the light and the dark scheme
// (without the over-long page, whose name would widen the tree by itself).
TEST_F(OptionsDlgTest, TreeFitsItsNamesInBothSchemes) {
    for (const auto& [variant, look] : {std::pair{ThemeVariant::kLight, "light"}, std::pair{ThemeVariant::kDark, "dark"}}) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        auto dialog = MakeDialog(1, std::span<const OptionsPageRow>(kNestedRows, std::size(kNestedRows) - 1));
        dialog->Show();
        Settle(10);
        wxTreeCtrl* tree = dialog->GetTree();
        for (auto item : dialog->Tree().WalkOrder()) {
            const wxTreeItemId id = dialog->GetTreeItem(item);
            wxRect text;
            ASSERT_TRUE(tree->GetBoundingRect(id, text, true));
            EXPECT_LE(text.GetRight(), tree->GetClientSize().x) << tree->GetItemText(id) << " is cut";
        }
        EXPECT_EQ(dialog->GetPage(dialog->Tree().FindPage(126))->GetRect(), dialog->GetPageRect());
        const wxImage shot = Capture(dialog.get());
        ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
        EXPECT_TRUE(MatchesReference(shot, std::string("options-dialog-tree-") + look));
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog.get()));
    }
    SetThemeVariant(ThemeVariant::kLight);
}

TEST_F(OptionsDlgTest, LongPageNameIsCutInTheTree) {
    auto dialog = MakeDialog();
    dialog->Show();
    Settle(5);
    const wxString text = ItemText(*dialog, 171);
    EXPECT_EQ(int(text.length()), kOptionsTreeTextChars - 1);
    EXPECT_TRUE(text.StartsWith("A page whose name goes on xxx"));
    wxRect shown;
    ASSERT_TRUE(dialog->GetTree()->GetBoundingRect(dialog->GetTreeItem(dialog->Tree().FindPage(171)), shown, true));
    EXPECT_GT(shown.GetRight(), dialog->GetTree()->GetClientSize().x) << "the tree does not grow to the long name";
    // The caption takes the whole name and ends it with an ellipsis inside the dialog.
    dialog->GetTree()->SelectItem(dialog->GetTreeItem(dialog->Tree().FindPage(171)));
    Settle(3);
    EXPECT_LE(dialog->GetCaption()->GetRect().GetRight(), dialog->GetClientSize().x);
}

TEST_F(OptionsDlgTest, RefusingPageKeepsTheTreeOnIt) {
    auto dialog = MakeDialog();
    dialog->Show();
    Settle(5);
    values_.refusing[126] = 1;
    dialog->GetTree()->SelectItem(dialog->GetTreeItem(dialog->Tree().FindPage(135)));
    Settle(3);
    EXPECT_EQ(dialog->GetSelectedPage()->GetPageNumber(), 126);
    EXPECT_EQ(values_.built, 1) << "the refused page's window is not made";
    values_.refusing[126] = 0;
    dialog->GetTree()->SelectItem(dialog->GetTreeItem(dialog->Tree().FindPage(135)));
    Settle(3);
    EXPECT_EQ(dialog->GetSelectedPage()->GetPageNumber(), 135);
    EXPECT_EQ(dialog->GetCaption()->GetLabel(), "File List");
    EXPECT_FALSE(dialog->GetPage(dialog->Tree().FindPage(126))->IsShown());
}

TEST_F(OptionsDlgTest, OkAndCancelThroughTheOpener) {
    // Nothing changed: OK ends as Cancel, and the remembered page is the one shown.
    {
        auto dialog = MakeDialog();
        dialog->SetInitialPage(124);
        Drive(*dialog, [&] { Click(dialog.get(), wxID_OK); });
        const OptionsDialogOutcome outcome = RunOptionsDialog(*dialog, frame_, options_);
        EXPECT_EQ(outcome.result, kOptionsDlgCancel);
        EXPECT_EQ(outcome.changeFlags, 0);
        EXPECT_TRUE(frame_.updates.empty());
        RegistryKey key;
        key.Open(HKEY_CURRENT_USER, kLumvueRegistryKeyPath);
        EXPECT_EQ(key.GetDWORD(kLastOptionPageValue, 0), 124u);
    }
    {
        // A ticked switch on the remembered page: OK saves it, reports its bits and the frame
        // hears of them.
        auto dialog = MakeDialog();
        Drive(*dialog, [&] {
            ASSERT_NE(dialog->GetSelectedPage(), nullptr);
            ASSERT_EQ(dialog->GetSelectedPage()->GetPageNumber(), 124);
            auto* box = dynamic_cast<wxCheckBox*>(dialog->GetSelectedPage()->FindWindow(TestOptionsPage::kSwitch));
            ASSERT_NE(box, nullptr);
            box->SetValue(true);
            dialog->SetFieldsChanged(1);
            Click(dialog.get(), wxID_OK);
        });
        const OptionsDialogOutcome outcome = RunOptionsDialog(*dialog, frame_, options_);
        EXPECT_EQ(outcome.result, kOptionsDlgOK);
        EXPECT_EQ(outcome.changeFlags, 0x2000);
        EXPECT_EQ(outcome.fieldsChanged, 1);
        EXPECT_EQ(frame_.updates, std::vector<int>{0x2000});
        EXPECT_TRUE(values_.switches[124]);
    }
    {
        // Escape is Cancel: nothing is saved.
        auto dialog = MakeDialog();
        Drive(*dialog, [&] {
            auto* box = dynamic_cast<wxCheckBox*>(dialog->GetSelectedPage()->FindWindow(TestOptionsPage::kSwitch));
            ASSERT_NE(box, nullptr);
            box->SetValue(false);
            dialog->GetSelectedPage()->FindWindow(TestOptionsPage::kNote)->SetFocus();
            Settle(3);
            wxUIActionSimulator keys;
            keys.Char(WXK_ESCAPE);
            Settle(5);
        });
        const OptionsDialogOutcome outcome = RunOptionsDialog(*dialog, frame_, options_);
        EXPECT_EQ(outcome.result, kOptionsDlgCancel);
        EXPECT_TRUE(values_.switches[124]);
        EXPECT_EQ(frame_.updates.size(), 1u);
    }
}

TEST_F(OptionsDlgTest, RestoreAllFillsEveryPageAndSavesOnlyOnOk) {
    std::wstring asked;
    UINT askedType = 0;
    int answer = IDCANCEL;
    SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, UINT type) {
        asked = text;
        askedType = type;
        return answer;
    });
    auto dialog = MakeDialog();
    const int result = RunModal(*dialog, [&] {
        Click(dialog.get(), COptionsDlg::kRestoreAll);  // refused: nothing happens
        EXPECT_EQ(values_.built, 1);
        answer = IDOK;
        Click(dialog.get(), COptionsDlg::kRestoreAll);
        EXPECT_EQ(values_.built, 8) << "every page window is made";
        for (auto item : dialog->Tree().WalkOrder()) {
            COptionsDlgTemplate* page = dialog->GetPage(item);
            auto* box = dynamic_cast<wxCheckBox*>(page->FindWindow(TestOptionsPage::kSwitch));
            EXPECT_TRUE(box && box->GetValue()) << page->GetPageNumber();
            EXPECT_EQ(page->IsShown(), page == dialog->GetSelectedPage());
            EXPECT_EQ(page->GetRect(), dialog->GetPageRect());
        }
        EXPECT_TRUE(values_.switches.empty() || !values_.switches[126]) << "nothing written yet";
        Click(dialog.get(), wxID_CANCEL);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(asked, LoadResourceString(nullptr, COptionsDlg::kRestoreQuestion));
    EXPECT_EQ(askedType, MB_OKCANCEL | MB_ICONWARNING);
    for (const auto& [page, on] : values_.switches) EXPECT_FALSE(on) << page;
}

TEST_F(OptionsDlgTest, HelpOpensThePagesContext) {
    // The help button and F1 inside a page open the selected page's context; a number without a
    // row of its own opens the default one.
    struct Case {
        int page;
        bool key;
        const char* topic;
    } cases[] = {{126, false, "topic102000.htm"}, {138, true, "topic103300.htm"}, {10543, true, "topic102100.htm"},
                 {171, false, "topic101000.htm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        auto dialog = MakeDialog();
        dialog->SetInitialPage(c.page);
        wxString page;
        RunModal(*dialog, [&] {
            if (c.key) {
                wxWindow* field = dialog->GetSelectedPage()->FindWindow(TestOptionsPage::kNote);
                ASSERT_NE(field, nullptr);
                field->SetFocus();
                Settle(3);
                HelpCloser closer(page);
                wxUIActionSimulator keys;
                keys.Char(WXK_F1);
                while (closer.IsRunning()) Settle(1);
            } else {
                HelpCloser closer(page);
                Click(dialog.get(), COptionsDlg::kHelp);
                while (closer.IsRunning()) Settle(1);
            }
            EXPECT_TRUE(dialog->IsModal());
        });
        EXPECT_EQ(page, c.topic);
        Settle(3);
    }
}

TEST_F(OptionsDlgTest, DitherPageByScreenDepth) {
    // The program's own table with a test page for every row.
    for (const auto& [depth, pages] : {std::pair{8, 20}, {16, 20}, {24, 19}, {32, 19}}) {
        SCOPED_TRACE(depth);
        g_depth = depth;
        COptionsDlg dialog(&frame_, &options_, 0);
        dialog.SetPageTable(OptionsPageTable(), TestPageFactories(values_));
        dialog.SetInitialPage(kDitherOptionsPage);
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.Tree().GetCount(), pages);
        // Without the dither page the dialog opens on the first page of the tree.
        ASSERT_NE(dialog.GetSelectedPage(), nullptr);
        EXPECT_EQ(dialog.GetSelectedPage()->GetPageNumber(), pages == 20 ? kDitherOptionsPage : 136);
        EXPECT_FALSE(dialog.GetCaption()->GetLabel().empty());
    }
}

}  // namespace
}  // namespace OptionsDlgTest_cpp
