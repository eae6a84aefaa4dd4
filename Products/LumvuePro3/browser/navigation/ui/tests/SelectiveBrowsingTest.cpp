// The selective browsing pane in a test frame: its clicks asking a recording list for their
// selections, the header glyph folding a group, the stored width read back, and the pane's picture
// with an inactive group against its references.
#include "BrowserNavigationUI/SelectiveBrowsingPane.h"
#include "BrowserNavigationUI/SelectiveBrowsingTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "BrowserNavigation/CatalogRequest.h"
#include "ControlsUI/ButtonST.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DirEntry.h"
#include "LooksRight.h"
#include "NavigationTesting.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "Registry/Registry.h"
#include "WindowTesting.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace SelectiveBrowsingTest_cpp {
namespace {
namespace {

// A file list that records what the pane asks of it.
struct RecordingList : ISelectiveBrowsingTarget {
    std::vector<std::wstring> calls;
    DirEntryRefCountPtr folder;
    void SelectItemsOfFolder(const DirEntryRefCountPtr& f) override {
        folder = f;
        calls.push_back(L"folder " + f->GetPath());
    }
    void SelectByRating(int rating) override { calls.push_back(L"rating " + std::to_wstring(rating)); }
    void SelectMatchingItems(int criterion, int value) override {
        calls.push_back(L"match " + std::to_wstring(criterion) + L" " + std::to_wstring(value));
    }
    void SelectByCategories(const std::vector<CCategory>& c, int mode) override {
        calls.push_back(L"categories " + std::to_wstring(c.size()) + L" " + std::to_wstring(mode));
    }
    void SelectByDateRange(const CCalendarDateRange&) override { calls.push_back(L"dates"); }
    void SelectByMetadataValue(const CMetadataValueNode&) override { calls.push_back(L"value"); }
    void ClearMatchSelection() override { calls.push_back(L"clear"); }
};

void UsePrivateRegistry() {
    static const bool done = [] {
        char pattern[] = "/tmp/lumvue-sb-XXXXXX";
        ::setenv("LUMVUE_REGISTRY_DIR", ::mkdtemp(pattern), 1);
        registry::CloseHives();
        return true;
    }();
    (void)done;
}

constexpr wchar_t kKey[] = L"Software\\Lumvue\\SelectiveBrowsingTest";

void StoreDword(const wchar_t* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
}

DirEntryRefCountPtr Folder(const std::wstring& path) {
    FindData data;
    data.name = path.substr(path.rfind(L'/') + 1);
    data.attributes = kAttrDirectory;
    return DirEntryRefCountPtr(new CDirEntry(path, std::move(data)));
}

CCategory Named(int64_t id, const wchar_t* name) {
    CCategory category;
    category.SetID(id);
    category.SetName(name);
    return category;
}

class SelectiveBrowsing : public ::testing::Test {
protected:
    wxFrame* frame = nullptr;
    wxWindow* content = nullptr;
    CSelectiveBrowsingPane* pane = nullptr;
    RecordingList list;

    void SetUp() override {
        UseTestBundle();
        // The whole bundle, for the pin's icons too.
        static const ResourceModule* const full = [] {
            auto* module = new ResourceModule;
            std::wstring error;
            EXPECT_TRUE(LoadResourceFiles(LUMVUE_RESOURCES, *module, error));
            EXPECT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_RESOURCES) / "strings.txt", *module, error));
            return module;
        }();
        saved = GetDefaultResourceModule();
        SetDefaultResourceModule(full);
        UsePrivateRegistry();
        ApplyUiColorScheme(0);
        frame = new wxFrame(nullptr, wxID_ANY, "selective browsing", wxPoint(0, 0), wxSize(400, 420));
        content = new wxWindow(frame, wxID_ANY, wxPoint(200, 0), wxSize(200, 420));
        frame->Show();
    }
    void TearDown() override {
        frame->Destroy();
        Settle(3);
        SetDefaultResourceModule(saved);
    }
    const ResourceModule* saved = nullptr;
    void MakePane() {
        pane = new CSelectiveBrowsingPane(frame, content, kKey);
        pane->Attach(nullptr, nullptr, &list);
        pane->SetSize(0, 0, 200, 400);
        pane->Show();
    }
    // Three folders, two categories and a date range, the dates' mode off.
    void Fill() {
        SelectiveBrowsingModel& model = pane->GetTree()->Model();
        model.SetMode(kModeCombined | kModeFolders | kModeCategories);
        CDirRefTable folders;
        folders.Add(Folder(L"/photos/Beach"));
        folders.Add(Folder(L"/photos/Garden"));
        model.SetFolders(folders, [](const DirEntryRefCountPtr& f) {
            return std::optional<SelectiveBrowsingModel::FolderLook>({f->GetName(), -1});
        });
        model.SetCategories(0, {Named(1, L"Trip"), Named(2, L"Zoo")}, {}, {});
        CCalendarDateRange range;
        SYSTEMTIME start{}, end{};
        start.wYear = end.wYear = 2008;
        start.wMonth = end.wMonth = 3;
        start.wDay = 1;
        end.wDay = 31;
        end.wHour = 23;
        range.SetStartDate(CDBTimestamp(start));
        range.SetEndDate(CDBTimestamp(end));
        model.SetDateRanges({range}, true);
        pane->GetTree()->ShowModel();
        Settle(10);
    }
    wxPoint CentreOf(const TreeItem& item) {
        const wxRect rect = pane->GetTree()->GetItemRect(item);
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    }
};

}  // namespace

TEST_F(SelectiveBrowsing, ClicksSelectTheEntrysItemsAndEmptySpaceClears) {
    MakePane();
    Fill();
    CSelectiveBrowsingTree* tree = pane->GetTree();
    const TreeItem garden = tree->FindEntry("Garden");
    ASSERT_TRUE(garden.IsOk());
    tree->ClickAt(CentreOf(garden));
    ASSERT_EQ(list.calls.size(), 1u);
    EXPECT_EQ(list.calls[0], L"folder /photos/Garden");
    ASSERT_NE(tree->GetCurrentEntry(), nullptr);
    EXPECT_EQ(tree->GetCurrentEntry()->text, L"Garden");
    // A click never leaves a native selection behind.
    EXPECT_FALSE(tree->IsItemSelectedNatively(garden));

    tree->ClickAt(CentreOf(tree->FindEntry("Trip")));
    EXPECT_EQ(list.calls.back(), L"categories 1 0");

    // The mouse's own click reaches the same rule.
    wxUIActionSimulator mouse;
    mouse.MouseMove(tree->ClientToScreen(CentreOf(tree->FindEntry("Beach"))));
    Settle(5);
    mouse.MouseClick();
    testing_frame::PumpUntil([&] { return list.calls.back() == L"folder /photos/Beach"; });
    EXPECT_EQ(list.calls.back(), L"folder /photos/Beach");

    // Below the last row: the current entry goes and the list's match marking is cleared.
    tree->ClickAt(wxPoint(20, tree->GetClientSize().y - 3));
    EXPECT_EQ(list.calls.back(), L"clear");
    EXPECT_EQ(tree->GetCurrentEntry(), nullptr);

    // The rows built again from a new model (the filter read after a listing that ends just after
    // a click) keep the entry current while the model still lists it.
    const auto listFolders = [&](std::vector<std::wstring> paths) {
        CDirRefTable folders;
        for (const std::wstring& path : paths) folders.Add(Folder(path));
        tree->Model().SetFolders(folders, [](const DirEntryRefCountPtr& f) {
            return std::optional<SelectiveBrowsingModel::FolderLook>({f->GetName(), -1});
        });
        tree->ShowModel();
    };
    tree->ClickAt(CentreOf(tree->FindEntry("Garden")));
    listFolders({L"/photos/Beach", L"/photos/Garden"});
    ASSERT_NE(tree->GetCurrentEntry(), nullptr);
    EXPECT_EQ(tree->GetCurrentEntry()->text, L"Garden");
    listFolders({L"/photos/Beach"});
    EXPECT_EQ(tree->GetCurrentEntry(), nullptr);
    listFolders({L"/photos/Beach", L"/photos/Garden"});
    EXPECT_EQ(tree->GetCurrentEntry(), nullptr) << "an entry once gone is not current again";
}

TEST_F(SelectiveBrowsing, TheHeaderGlyphFoldsItsGroup) {
    MakePane();
    Fill();
    CSelectiveBrowsingTree* tree = pane->GetTree();
    const TreeItem folders = tree->GetHeaderItem(kSBFoldersHeader);
    ASSERT_TRUE(tree->IsItemExpanded(folders));
    const wxRect rect = tree->GetItemRect(folders);
    tree->ClickAt(wxPoint(rect.x + 8, rect.y + rect.height / 2));
    Settle(5);
    EXPECT_FALSE(tree->IsItemExpanded(folders));
    EXPECT_TRUE(list.calls.empty());
    tree->ClickAt(wxPoint(rect.x + 8, rect.y + rect.height / 2));
    Settle(5);
    EXPECT_TRUE(tree->IsItemExpanded(folders));
}

TEST_F(SelectiveBrowsing, StoredWidthAndAutoHideAreReadBackAndWritten) {
    struct Case {
        DWORD width, autoHide;
        int expectedWidth;
    };
    for (const Case& c : {Case{3, 0, 7}, Case{150, 1, 150}}) {
        StoreDword(L"SBPaneWidth", c.width);
        StoreDword(L"SBPaneAutoHide", c.autoHide);
        MakePane();
        EXPECT_EQ(pane->GetWidth(), c.expectedWidth);
        EXPECT_EQ(pane->IsAutoHide(), c.autoHide != 0);
        pane->SetWidth(133);
        pane->Destroy();
        Settle(3);
        MakePane();
        EXPECT_EQ(pane->GetWidth(), 133);
        pane->Destroy();
        Settle(3);
    }
}

TEST_F(SelectiveBrowsing, LooksRightWithAnInactiveGroup) {
    StoreDword(L"SBPaneWidth", 120);
    StoreDword(L"SBPaneAutoHide", 0);
    for (int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        MakePane();
        Fill();
        pane->Raise();
        Settle(20);
        const wxImage shot = CaptureClient(pane);
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(MatchesReference(shot, "selective-browsing-scheme" + std::to_string(scheme)));
        // The header ground is the scheme's header gradient.
        const wxRect header = pane->GetTree()->GetItemRect(pane->GetTree()->GetHeaderItem(kSBFoldersHeader));
        EXPECT_TRUE(header.height >= 2 * CSelectiveBrowsingTree::kRowHeight);
        pane->Destroy();
        Settle(3);
    }
    ApplyUiColorScheme(0);
}

TEST_F(SelectiveBrowsing, ThePinSwitchesAutoHideAndShowsWhichWayItStands) {
    StoreDword(L"SBPaneAutoHide", 0);
    MakePane();
    Settle(5);
    CSelectiveBrowsingInfoPane* info = pane->GetInfoPane();
    ASSERT_NE(info->GetPinButton(), nullptr);
    // At the strip's right end, inside it.
    const wxRect pin = info->GetPinButton()->GetRect();
    EXPECT_EQ(pin.GetRight(), info->GetClientSize().x - 3);
    EXPECT_FALSE(pane->IsAutoHide());
    Click(info, CSelectiveBrowsingInfoPane::kPinId);
    EXPECT_TRUE(pane->IsAutoHide());
    Click(info, CSelectiveBrowsingInfoPane::kPinId);
    EXPECT_FALSE(pane->IsAutoHide());
}

TEST_F(SelectiveBrowsing, AnAutoHidePaneSlidesOpenAndClosedInStepsOneAtATime) {
    StoreDword(L"SBPaneWidth", 120);
    StoreDword(L"SBPaneAutoHide", 1);
    MakePane();
    CSelectiveBrowsingPane* other = new CSelectiveBrowsingPane(frame, content, kKey);
    other->SetSize(150, 0, 7, 400);
    pane->SetSize(0, 0, 7, 400);
    std::vector<int> widths;
    pane->Bind(wxEVT_SIZE, [&](wxSizeEvent& e) {
        if (widths.empty() || widths.back() != e.GetSize().x) widths.push_back(e.GetSize().x);
        e.Skip();
    });
    auto waitForWidth = [&](int width) {
        testing_frame::PumpUntil([&] { return pane->GetSize().x == width; });
        return pane->GetSize().x;
    };
    // The cursor rests on the pane's strip: after a second it opens.
    wxUIActionSimulator mouse;
    const auto restOnTheStrip = [&] {
        mouse.MouseMove(pane->ClientToScreen(wxPoint(2, 200)));
        Settle(3);
        mouse.MouseMove(pane->ClientToScreen(wxPoint(3, 200)));
    };
    restOnTheStrip();
    testing_frame::PumpUntil([&] { return pane->GetSize().x != 7; });
    // While it slides the other pane stays where it is.
    other->StartExpanding();
    EXPECT_EQ(waitForWidth(120), 120);
    EXPECT_EQ(widths, (std::vector<int>{57, 107, 120}));
    EXPECT_EQ(other->GetSize().x, 7);
    // Outside it, the first check after 1200 ms closes it in steps again.
    widths.clear();
    mouse.MouseMove(frame->ClientToScreen(wxPoint(390, 410)));
    EXPECT_EQ(waitForWidth(7), 7);
    EXPECT_EQ(widths, (std::vector<int>{70, 20, 7}));
    // The step after the last ends the slide: another pane may slide again.
    testing_frame::PumpUntil([&] { return pane->State().IsCollapsed(); });
    EXPECT_TRUE(pane->State().IsCollapsed());

    // Open again; while its edge is dragged it stays open with the cursor outside, and closes
    // after the drag.
    restOnTheStrip();
    ASSERT_EQ(waitForWidth(120), 120);
    mouse.MouseMove(pane->ClientToScreen(wxPoint(pane->GetClientSize().x - 3, 200)));
    Settle(3);
    mouse.MouseDown();
    Settle(3);
    mouse.MouseMove(frame->ClientToScreen(wxPoint(180, 410)));
    // No slide may start: nothing to wait for, so the loop runs longer than the 1200 ms check.
    testing_frame::Pump(std::chrono::milliseconds(2000));
    EXPECT_EQ(pane->GetSize().x, 120) << "no slide while the edge is dragged";
    mouse.MouseUp();
    testing_frame::PumpUntil([&] { return pane->State().IsCollapsed(); });
    EXPECT_TRUE(pane->State().IsCollapsed());
    other->Destroy();
}

namespace {

// The special sets and the ratings wear their pictures (faded while their part is off); the
// pointer makes an entry hot anywhere on it and a header only over its text, never the
// embed-pending entry; leaving the tree cools both.
TEST_F(SelectiveBrowsing, EntriesWearTheirPicturesAndThePointerMakesThemHot) {
    MakePane();
    SelectiveBrowsingModel& model = pane->GetTree()->Model();
    model.SetMode(kModeCombined | kModeCategories);
    model.SetCategories(0x1 | 0x4 | 0x20, {Named(1, L"Trip")}, {3}, {});
    CSelectiveBrowsingTree* tree = pane->GetTree();
    tree->ShowModel();
    pane->Raise();
    Settle(10);
    const auto rowOfKind = [&](int32_t kind) {
        std::function<TreeItem(const TreeItem&)> walk = [&](const TreeItem& parent) -> TreeItem {
            for (TreeItem c = parent ? tree->GetChildItem(parent) : tree->GetRootItem(); c; c = tree->GetNextSiblingItem(c)) {
                if (const SelectiveBrowsingEntry* e = tree->EntryOf(c); e && e->kind == kind) return c;
                if (const TreeItem below = walk(c)) return below;
            }
            return {};
        };
        return walk({});
    };
    const TreeItem well = rowOfKind(kSBImageWell), pending = rowOfKind(kSBEmbedPending), star = rowOfKind(kSBRating);
    ASSERT_TRUE(well && pending && star);

    // The image well's picture sits left of its text: the icon's place is not the tree's ground.
    const wxImage shot = CaptureClient(tree);
    if (const char* dir = std::getenv("LUMVUE_SHOTS")) shot.SaveFile(std::string(dir) + "/selective-icons.png", wxBITMAP_TYPE_PNG);
    const wxRect row = tree->GetItemRect(well);
    const wxRect text = tree->GetItemRect(well, true);
    const wxColour ground = UiColour(GetUiTreeBackColor());
    int painted = 0;
    for (int y = row.y + 2; y < row.GetBottom() - 2; ++y)
        for (int x = text.x; x < text.x + 20 && x < shot.GetWidth(); ++x)
            painted += wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)) != ground;
    EXPECT_GT(painted, 20) << "the image well's icon";

    wxUIActionSimulator mouse;
    const auto moveTo = [&](const wxPoint& at) {
        mouse.MouseMove(tree->ClientToScreen(at));
        Settle(5);
    };
    moveTo(CentreOf(star));
    EXPECT_EQ(tree->GetHotEntry(), star);
    moveTo(CentreOf(pending));
    EXPECT_FALSE(tree->GetHotEntry()) << "the embed-pending entry is never hot";
    const TreeItem header = tree->GetHeaderItem(kSBCategoriesHeader);
    const wxRect band = tree->GetItemRect(header);
    moveTo(wxPoint(band.x + 8, band.y + band.height / 2));
    EXPECT_FALSE(tree->GetHotHeader()) << "its glyph is not its text";
    moveTo(wxPoint(band.x + 40, band.y + band.height / 2));
    EXPECT_EQ(tree->GetHotHeader(), header);
    mouse.MouseMove(content->ClientToScreen(wxPoint(100, 200)));  // out of the tree
    Settle(5);
    EXPECT_FALSE(tree->GetHotHeader());
    EXPECT_FALSE(tree->GetHotEntry());
}

}  // namespace

namespace {

// What the pane's menu showed: its commands, and which were on and ticked.
struct ShownMenu {
    std::vector<int> commands, disabled, ticked;
};

ShownMenu Read(wxMenu& menu) {
    ShownMenu shown;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        shown.commands.push_back(item->GetId());
        if (!item->IsEnabled()) shown.disabled.push_back(item->GetId());
        if (item->IsCheckable() && item->IsChecked()) shown.ticked.push_back(item->GetId());
    }
    return shown;
}

}  // namespace

// A right click on an entry opens the menu of its kind, a click on a header's text the header's;
// the frame window answers the items' states and gets the chosen command while the entry is current.
TEST_F(SelectiveBrowsing, TheMenusHoldTheirKindsCommandsAndTheFrameRunsTheChosenOne) {
    MakePane();
    Fill();
    CSelectiveBrowsingTree* tree = pane->GetTree();
    std::vector<std::pair<int, std::wstring>> ran;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) {
        const SelectiveBrowsingEntry* current = tree->GetCurrentEntry();
        ran.emplace_back(e.GetId(), current ? current->text : L"-");
    }, 2438, 2460);
    // The frame says: the folders are in the view, and there is nothing to clear of them.
    frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Check(true); }, 2438);
    frame->Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, 2439);
    ShownMenu shown;
    int choose = 0;
    tree->runMenu = [&](wxMenu& menu, const wxPoint&) {
        shown = Read(menu);
        return choose;
    };

    choose = 2447;
    tree->RightClickAt(CentreOf(tree->FindEntry("Garden")));
    EXPECT_EQ(shown.commands, std::vector<int>{2447});
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], (std::pair<int, std::wstring>(2447, L"Garden")));

    choose = 0;
    tree->RightClickAt(CentreOf(tree->FindEntry("Zoo")));
    EXPECT_EQ(shown.commands, std::vector<int>{2455});
    EXPECT_EQ(tree->GetCurrentEntry()->text, L"Zoo") << "the right-clicked entry is current";
    // The subgroup of the two categories: all of them, and the match mode.
    const TreeItem subgroup = tree->GetParentItem(tree->FindEntry("Zoo"));
    tree->RightClickAt(CentreOf(subgroup));
    EXPECT_EQ(shown.commands, (std::vector<int>{2454, 2452, 2453}));
    EXPECT_EQ(ran.size(), 1u) << "nothing chosen, nothing run";

    // The folders header's text opens its menu with the frame's states; a disabled item is
    // never run, and a right click on a header opens nothing.
    const wxRect band = tree->GetItemRect(tree->GetHeaderItem(kSBFoldersHeader));
    choose = 2439;
    tree->ClickAt(wxPoint(band.x + 40, band.y + band.height / 2));
    EXPECT_EQ(shown.commands, (std::vector<int>{2438, 2439, 2440}));
    EXPECT_EQ(shown.disabled, std::vector<int>{2439});
    EXPECT_EQ(shown.ticked, std::vector<int>{2438});
    EXPECT_EQ(ran.size(), 1u);
    shown = {};
    tree->RightClickAt(wxPoint(band.x + 40, band.y + band.height / 2));
    EXPECT_TRUE(shown.commands.empty());

    // The mouse's own right click reaches the same rule.
    choose = 2456;
    const TreeItem dates = tree->GetChildItem(tree->GetHeaderItem(kSBDatesHeader));
    ASSERT_TRUE(dates.IsOk());
    wxUIActionSimulator mouse;
    mouse.MouseMove(tree->ClientToScreen(CentreOf(dates)));
    Settle(5);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    testing_frame::PumpUntil([&] { return ran.size() >= 2; });
    // A second menu for the same click must not follow: the loop runs a while for it.
    testing_frame::Pump(std::chrono::milliseconds(100));
    ASSERT_EQ(ran.size(), 2u) << "one menu for one click";
    EXPECT_EQ(ran[1], (std::pair<int, std::wstring>(2456, L"2008/03")));
    EXPECT_EQ(list.calls, std::vector<std::wstring>{}) << "a right click selects no items";
}

}  // namespace
}  // namespace SelectiveBrowsingTest_cpp
