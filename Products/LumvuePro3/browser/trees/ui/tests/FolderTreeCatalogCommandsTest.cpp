// The folder tree's catalog commands over a real catalog and the bundle's menus: the context menu
// follows the row (the catalogued discs' root offers the disc commands and never exclusion) and
// the frame's menu variant; exclusion goes to the frame; disc content files become catalogued
// discs below the discs' root, a file the catalog cannot read is passed over with a word.
#include "BrowserTreesUI/FolderTreeCtrl.h"

#include <cstdlib>


#include <wx/frame.h>

#include "Browser/IBrowser.h"
#include "BrowserTrees/FolderTree.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DiscContent.h"
#include "Data/DiscIdentity.h"
#include "Data/FolderFactory.h"
#include "Data/NorrithCatalog.h"
#include "Data/NorrithCataloguing.h"
#include "Data/AssetStore.h"
#include "DataUI/NorrithCatalogueDialogs.h"
#include "FakeDiscDrive.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ThreadLib.h"
#include "FoundationUI/WindowHelpers.h"
#include "RealCatalog.h"
#include "TreeTestSupport.h"
#include "WindowTesting.h"

namespace FolderTreeCatalogCommandsTest_cpp {
namespace {
namespace {

class CatalogFrame : public IBrowser {
public:
    CDataManager* manager = nullptr;
    int variant = 0;
    std::vector<std::pair<int, std::wstring>> excluded;  // the flag and the folder of each request
    std::vector<std::wstring> browsed;                   // the last item of each call
    CDataManager* GetDataManager() override { return manager; }
    int GetMenuVariant() override { return variant; }
    int SetFoldersExcluded(wxWindow*, int exclude, const CDirRefTable& items, int, int) override {
        for (int i = 0; i < items.GetCount(); ++i) excluded.emplace_back(exclude, items.GetAt(i)->GetPath());
        return 1;
    }
    void BrowseItems(const CDirRefTable& items, int, int) override {
        if (items.GetCount() > 0) browsed.push_back(items.GetAt(items.GetCount() - 1)->GetPath());
    }
};

constexpr int kSeparator = -1;

class FolderTreeCatalogCommands : public ::testing::Test {
protected:
    ScratchFolder scratch;
    std::string savedHome;
    std::unique_ptr<RealCatalog> catalog;
    ResourceModule bundle;
    const ResourceModule* saved = nullptr;
    CatalogFrame browser;
    std::unique_ptr<CFolderTree> model;
    wxFrame* frame = nullptr;
    CFolderTreeCtrl* tree = nullptr;
    std::vector<std::wstring> messages;
    MessageBoxHandler previousHandler;

    void SetUp() override {
        ThreadLib::Init(0);
        // The desktop row is the test's own folder.
        if (const char* home = std::getenv("HOME")) savedHome = home;
        setenv("HOME", scratch.Make("home").c_str(), 1);
        catalog = std::make_unique<RealCatalog>();
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle, error));
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle, error));
        saved = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle);
        previousHandler = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages.push_back(text);
            return IDOK;
        });
        browser.manager = catalog->manager.get();
        ApplyUiColorScheme(0);
        const DirEntryRefCountPtr top =
            catalog->manager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kTopRootEntry);
        model = std::make_unique<CFolderTree>(top, 0, 1, 0, 1);
        frame = new wxFrame(nullptr, wxID_ANY, "folders", wxPoint(0, 0), wxSize(320, 500));
        tree = new CFolderTreeCtrl(frame, &browser, model.get(), nullptr, wxID_ANY, wxPoint(0, 0), wxSize(320, 500));
        frame->Show();
        ASSERT_TRUE(SettleUntil([&] { return Home().IsOk() && tree->FindDiscsRootItem().IsOk(); }));
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        Settle(2);
        model.reset();
        SetMessageBoxHandler(previousHandler);
        SetDefaultResourceModule(saved);
        catalog.reset();
        if (!savedHome.empty()) setenv("HOME", savedHome.c_str(), 1);
        ThreadLib::Shutdown();
    }
    bool SettleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 400; ++i) {
            if (done()) return true;
            Settle(1);
        }
        return done();
    }
    TreeItem Home() const {
        for (TreeItem top = tree->GetRootItem(); top; top = tree->GetNextSiblingItem(top))
            if (const DirEntryRefCountPtr entry = tree->GetItemDirEntry(top);
                entry && entry->GetItemKind() == CDirEntry::kItemDesktop)
                return top;
        return {};
    }
    // The menu for the row, as its ids (kSeparator for each separator).
    std::vector<int> MenuFor(const TreeItem& row, std::unique_ptr<wxMenu>* keep = nullptr) {
        tree->SelectDropTarget(row);
        std::unique_ptr<wxMenu> menu = tree->BuildContextMenu();
        std::vector<int> ids;
        for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
            const wxMenuItem* item = menu->FindItemByPosition(i);
            ids.push_back(item->IsSeparator() ? kSeparator : item->GetId());
        }
        if (keep) *keep = std::move(menu);
        return ids;
    }
    std::vector<std::string> DiscRows() const {
        std::vector<std::string> names;
        const TreeItem root = tree->FindDiscsRootItem();
        for (TreeItem row = tree->GetChildItem(root); row; row = tree->GetNextSiblingItem(row))
            names.push_back(tree->GetItemText(row).ToStdString());
        return names;
    }
    // A disc content file of one picture without a stored thumbnail.
    fs::path DiscFile(const std::string& file, const wchar_t* name, const wchar_t* discID) {
        CDiscContent record;
        record.Header().kind = kDiscKindGeneric;
        record.SetDiscID(discID);
        record.SetName(name);
        PictItem item;
        item.path = L"D:\\DCIM\\x.jpg";
        item.block.width = 640;
        item.block.height = 480;
        record.AddPictItem(std::move(item));
        const fs::path path = scratch.Path() / file;
        record.SetDiscContentPath(path);
        std::error_code error;
        EXPECT_TRUE(record.SaveDiscContent(error)) << error.message();
        return path;
    }
};

TEST_F(FolderTreeCatalogCommands, TheMenuFollowsTheRowAndTheFramesVariant) {
    constexpr int S = kSeparator;
    struct Case {
        int variant;
        bool discsRoot;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {0, false, {2025, 2026, S, 2103, 2104, 2105, S, 2031, 2032, S, 2027, 2546}},
        {0, true, {2025, 2026, S, 2103, 2104, 2105, S, 2031, 2032, S, 2027, S, 2082, 2226, 2383}},
        {1, false, {2025, S, 2103, 2104, 2105, S, 2031, 2032}},
        {1, true, {2025, S, 2103, 2104, 2105, S, 2031, 2032, S, 2082, 2226, 2383}},
    };
    for (const Case& c : cases) {
        browser.variant = c.variant;
        const TreeItem row = c.discsRoot ? tree->FindDiscsRootItem() : Home();
        std::unique_ptr<wxMenu> menu;
        EXPECT_EQ(MenuFor(row, &menu), c.ids) << "variant " << c.variant << " discs " << c.discsRoot;
        if (c.discsRoot) {
            for (int command : {int(CFolderTreeCtrl::kNewDiscCommand), int(CFolderTreeCtrl::kImportDiscFilesCommand),
                                int(CFolderTreeCtrl::kUpdateDiscCommand)})
                EXPECT_TRUE(menu->IsEnabled(command)) << command;
            EXPECT_EQ(menu->GetLabelText(CFolderTreeCtrl::kNewDiscCommand), "New disc");
        } else if (c.variant == 0) {
            EXPECT_TRUE(menu->IsEnabled(CFolderTreeCtrl::kExcludeCommand));
        }
    }
}

TEST_F(FolderTreeCatalogCommands, ExclusionGoesToTheFrameForAFolderOnly) {
    const TreeItem home = Home();
    tree->SelectDropTarget(home);
    wxCommandEvent exclude(wxEVT_MENU, CFolderTreeCtrl::kExcludeCommand);
    exclude.SetEventObject(tree);
    tree->ProcessWindowEvent(exclude);
    ASSERT_EQ(browser.excluded.size(), 1u);
    EXPECT_EQ(browser.excluded[0].first, 1);
    EXPECT_EQ(browser.excluded[0].second, tree->GetItemDirEntry(home)->GetPath());
    // The command ends the menu's highlight.
    EXPECT_FALSE(tree->GetDropHilightItem().IsOk());

    // The catalogued discs are the catalog's own.
    tree->SelectDropTarget(tree->FindDiscsRootItem());
    EXPECT_FALSE(tree->ToggleExclusion());
    EXPECT_EQ(browser.excluded.size(), 1u);
}

TEST_F(FolderTreeCatalogCommands, DiscFilesBecomeCataloguedDiscsBelowTheRoot) {
    // The catalog knows the pictures' kind, as the program's does once its plug-ins are in.
    int64_t jpeg = 0;
    catalog->catalog->AddFileType(L"JPEG", L"jpg", {}, jpeg);
    const fs::path holiday = DiscFile("holiday.dcf", L"Holiday", L"1111-2222");
    const fs::path broken = scratch.Write("broken.dcf", "not a disc content file");
    const fs::path trip = DiscFile("trip.dcf", L"Trip", L"3333-4444");
    EXPECT_EQ(tree->ImportDiscFiles({holiday, broken, trip}), 2);
    ASSERT_TRUE(SettleUntil([&] { return DiscRows().size() == 2; })) << DiscRows().size();
    EXPECT_EQ(DiscRows(), (std::vector<std::string>{"Holiday", "Trip"}));
    // The unreadable file gets its word; the pictures without thumbnails one word at the end.
    EXPECT_EQ(messages, (std::vector<std::wstring>{LoadResourceString(nullptr, kNorrithImportUnreadable),
                                                    LoadResourceString(nullptr, 1592)}));
    // Only the last disc is listed.
    ASSERT_EQ(browser.browsed.size(), 1u);
    EXPECT_EQ(browser.browsed[0], L"Trip");

    // The same disc again is refused and adds no row.
    messages.clear();
    EXPECT_EQ(tree->ImportDiscFiles({trip}), 0);
    Settle(5);
    EXPECT_EQ(DiscRows().size(), 2u);
    EXPECT_EQ(messages, std::vector<std::wstring>{LoadResourceString(nullptr, kNorrithImportKnownDisc)});
}


// The disc commands over a disc in a fake drive; the message boxes answer Yes to a question and,
// while `retry` is set, put the disc in and answer Retry to the insert-disc word.
class DiscCommands : public FolderTreeCatalogCommands {
protected:
    void SetUp() override {
        FolderTreeCatalogCommands::SetUp();
        int64_t jpeg = 0;
        catalog->catalog->AddFileType(L"JPEG", L"jpg", {}, jpeg);
        drive = std::make_unique<FakeDiscDrive>(scratch.Path());
        tree->SetDiscCommandSources(drive->sources);
        SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT type) {
            messages.push_back(text);
            if ((type & 0xF) == MB_RETRYCANCEL) {
                if (!retry) return IDCANCEL;
                drive->inserted = true;  // the user puts the disc in, then retries
                return IDRETRY;
            }
            return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
        });
    }
    CAssetStore& Store() { return *catalog->manager->GetAssetStore(); }
    // The catalogued pictures of the disc `name` in its folder `folder`, by name.
    std::vector<std::wstring> Pictures(const std::wstring& name, const std::wstring& folder) {
        int64_t root = 0;
        if (!Store().FindNorrithRoot(name, root)) return {};
        const int64_t id = FindCatalogFolder(Store(), root, folder, false);
        AssetRecordList assets;
        if (id) Store().GetFolderAssets(id, assets);
        std::vector<std::wstring> names;
        for (const auto& asset : assets) names.push_back(asset->Name);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::wstring> Discs() {
        std::vector<CDBFolderRootRec> roots;
        Store().GetFolderRootsOfType(kNorrithRootType, roots);
        std::vector<std::wstring> names;
        for (const auto& root : roots) names.push_back(root.Name);
        return names;
    }

    std::unique_ptr<FakeDiscDrive> drive;
    bool retry = false;
};

// New Disc: a dialog cancelled makes nothing; every dialog answered makes the disc with its
// pictures below the discs' root and lists it; the same disc again is refused; without a disc the
// user is asked to insert one and may retry.
TEST_F(DiscCommands, NewDiscMakesTheDiscOnlyWhenEveryDialogIsAnswered) {
    const int kName = CNorrithNameDlg::kTemplateID, kFolders = CSpecifyFoldersDlg::kTemplateID;
    struct Case {
        const char* what;
        bool name, folders;
        std::vector<int> shown;
        bool made;
    };
    const Case cases[] = {
        {"naming cancelled", false, true, {kName}, false},
        {"folders cancelled", true, false, {kName, kFolders}, false},
        {"all answered", true, true, {kName, kFolders}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive->answers = {{kName, c.name}, {kFolders, c.folders}};
        drive->shown.clear();
        browser.browsed.clear();
        EXPECT_EQ(tree->CatalogDisc(), c.made);
        EXPECT_EQ(drive->shown, c.shown);
        EXPECT_EQ(Discs(), c.made ? std::vector<std::wstring>{L"Beach"} : std::vector<std::wstring>{});
        EXPECT_EQ(browser.browsed, c.made ? std::vector<std::wstring>{L"Beach"} : std::vector<std::wstring>{});
    }
    EXPECT_EQ(Pictures(L"Beach", L"\\DCIM"), (std::vector<std::wstring>{L"a.jpg", L"b.jpg"}));
    ASSERT_TRUE(SettleUntil([&] { return DiscRows() == std::vector<std::string>{"Beach"}; }));

    // The same disc again: its word, and no second disc.
    messages.clear();
    EXPECT_FALSE(tree->CatalogDisc());
    EXPECT_EQ(messages, std::vector<std::wstring>{LoadResourceString(nullptr, kTextAlreadyCatalogued)});
    EXPECT_EQ(Discs().size(), 1u);

    // No disc in a drive: the word with Retry and Cancel; Cancel ends the command.
    drive->inserted = false;
    messages.clear();
    drive->shown.clear();
    EXPECT_FALSE(tree->CatalogDisc());
    EXPECT_EQ(messages, std::vector<std::wstring>{LoadResourceString(nullptr, kTextInsertDisc)});
    EXPECT_TRUE(drive->shown.empty());
    // Retry once another disc is in: the command goes on to its name.
    drive->ChangeID("0099-0001");
    drive->answers = {};
    retry = true;
    messages.clear();
    EXPECT_FALSE(tree->CatalogDisc());
    EXPECT_EQ(messages, std::vector<std::wstring>{LoadResourceString(nullptr, kTextInsertDisc)});
    EXPECT_EQ(drive->shown, std::vector<int>{CNorrithNameDlg::kTemplateID});
}

// Update Disc on a changed disc: a picture added is catalogued, one gone leaves the catalog
// after the question; a disc the catalog does not know asks before it is bound, and nothing
// changes when that is cancelled.
TEST_F(DiscCommands, UpdateDiscBringsTheCatalogInLineWithTheDisc) {
    ASSERT_TRUE(tree->CatalogDisc());
    drive->RemoveFile("DCIM/b.jpg");
    drive->AddFile("DCIM/c.jpg");
    drive->shown.clear();
    messages.clear();
    browser.browsed.clear();
    EXPECT_TRUE(tree->UpdateDisc());
    EXPECT_EQ(Pictures(L"Beach", L"\\DCIM"), (std::vector<std::wstring>{L"a.jpg", L"c.jpg"}));
    EXPECT_EQ(drive->shown, std::vector<int>{CSpecifyFoldersDlg::kTemplateID});  // known disc: no re-binding
    EXPECT_EQ(messages, std::vector<std::wstring>{LoadResourceString(nullptr, kTextRemoveVanished)});
    EXPECT_EQ(browser.browsed, std::vector<std::wstring>{L"Beach"});

    // Another disc in the drive: the confirmation comes first; cancelled, nothing is bound.
    drive->ChangeID("0099-0001");
    drive->AddFile("DCIM/d.jpg");
    drive->shown.clear();
    EXPECT_FALSE(tree->UpdateDisc());
    EXPECT_EQ(drive->shown, std::vector<int>{CConfirmRebindDlg::kTemplateID});
    EXPECT_EQ(Pictures(L"Beach", L"\\DCIM"), (std::vector<std::wstring>{L"a.jpg", L"c.jpg"}));
}

}  // namespace
}  // namespace
}  // namespace FolderTreeCatalogCommandsTest_cpp
