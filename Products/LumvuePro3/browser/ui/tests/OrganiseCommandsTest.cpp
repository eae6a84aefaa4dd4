// The frame's organise and develop commands over a listing of real files: the caption dialogs in
// turn, the image basket taking the images of a selection, what develop mode opens and where,
// a restore of originals with nothing to restore, the keywords box and the properties pane's tabs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <wx/modalhook.h>
#include <wx/richtext/richtextctrl.h>

#include "BatchBackground/BackgroundEngine.h"
#include "BatchUI/BatchProcessFinishLog.h"
#include "Browser/FrameLayout.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserOrganiseCommands.h"
#include "BrowserUI/ImageBasket.h"
#include "BrowserUI/SetCaptionDlg.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/ImageProxyUtil.h"
#include "Develop/DevelopSettingsDocument.h"
#include "ImageLib/DevelopParams.h"
#include "Data/Originals.h"
#include "Data/Sidecar.h"
#include "FileListUI/FileListController.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "TestPlugInHost.h"
#include "PropertiesUI/PropertyBar2.h"
#include "PropertiesUI/PropertyTabCtrl.h"
#include "FrameListing.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Viewer/DevelopPresets.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace OrganiseCommandsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\OrganiseCommandsTest";

class OrganiseCommands : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("organise-commands-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (folder_ / "hives").c_str(), 1);
        manager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        for (const char* name : {"a.jpg", "b.jpg", "clip.mp4", "c.jpg"}) std::ofstream(folder_ / name) << "x";
        for (const char* name : {"a.jpg", "b.jpg", "clip.mp4", "c.jpg"})
            items_.Add(manager_.GetDirEntry((folder_ / name).wstring()));
        frame_ = new CBrowser("organise", kKey);
        frame_->Show();
        ShowListing(*frame_, items_);
        Settle(5);
    }
    void TearDown() override {
        frame_->Destroy();
        Settle(3);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    // Selects the listed items at `indexes`, the focus on the first of them.
    void Select(std::initializer_list<int> indexes) {
        std::vector<int32_t> ids;
        for (int i : indexes) ids.push_back(items_.GetAt(i)->GetUniqueID());
        frame_->GetFileListController()->SelectIdentifiersFocus(ids, ids.front());
        Settle(2);
    }
    std::wstring Caption(int index) {
        std::wstring text;
        if (const auto asset = items_.GetAt(index)->GetAsset()) asset->GetCaption(text, 0);
        return text;
    }
    void Run(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        frame_->ProcessWindowEvent(event);
        Settle(2);
    }

    fs::path folder_;
    CDataManager manager_;
    CDirRefTable items_;
    CBrowser* frame_ = nullptr;
};

TEST_F(OrganiseCommands, CaptionsOneByOneAndCancelKeepsTheFirst) {
    Select({0, 1, 3});
    std::vector<int> offers;
    frame_->Commands<COrganiseCommands>().SetCaptionDialogHook([&](CSetCaptionDlg& dialog) {
        offers.push_back(dialog.GetApplyToAllBox() ? 1 : 0);
        if (offers.size() == 2) return false;  // Cancel in the second
        dialog.SetCaption(L"harbour");
        return true;
    });
    Run(2412);
    EXPECT_EQ(offers.size(), 2u) << "the loop ends at the Cancel";
    EXPECT_EQ(Caption(0), L"harbour");
    EXPECT_EQ(Caption(1), L"");
    EXPECT_EQ(Caption(3), L"");

    // Without a Cancel: three dialogs, one caption each.
    offers.clear();
    int n = 0;
    frame_->Commands<COrganiseCommands>().SetCaptionDialogHook([&](CSetCaptionDlg& dialog) {
        offers.push_back(1);
        dialog.SetCaption(L"c" + std::to_wstring(++n));
        return true;
    });
    Run(2412);
    EXPECT_EQ(offers.size(), 3u);
    EXPECT_EQ(Caption(0) + Caption(1) + Caption(3), L"c1c2c3");
}

TEST_F(OrganiseCommands, TheImageBasketTakesTheImagesOfTheSelection) {
    Select({0, 1, 2});
    Run(2144);
    auto* bar = dynamic_cast<CImageBasketBar*>(frame_->PaneLayout().FindDockingPane("ImageBasket"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetBasket(), nullptr) << "the pane is shown with its basket";
    EXPECT_EQ(bar->GetBasket()->Count(), 2) << "the video stays out";
}

TEST_F(OrganiseCommands, DevelopOpensTheImagesOfTheListAtTheFocusedOne) {
    Select({3});
    Run(10579);
    ASSERT_TRUE(frame_->PendingViewerRequest());
    const CBrowser::ViewerRequest& request = *frame_->PendingViewerRequest();
    ASSERT_EQ(request.items.GetCount(), 3) << "every image of the list, the video left out";
    EXPECT_EQ(request.items.GetAt(request.start)->GetName(), L"c.jpg");
    EXPECT_EQ(request.mode, 1);
    EXPECT_FALSE(request.selection);

    // Two selected: the selection opens, in edit mode.
    frame_->TakeViewerRequest();
    Select({1, 0});
    Run(21902);
    ASSERT_TRUE(frame_->PendingViewerRequest());
    EXPECT_EQ(frame_->PendingViewerRequest()->items.GetCount(), 2);
    EXPECT_EQ(frame_->PendingViewerRequest()->mode, 2);
    EXPECT_TRUE(frame_->PendingViewerRequest()->selection);
}

// The current folder is the one set, else the one folder listed (the tree, the path box and a
// start list a folder without setting one).
TEST_F(OrganiseCommands, DevelopFromTheFolderTreeOpensThatFoldersImages) {
    fs::create_directories(folder_ / "other");
    for (const char* name : {"x.jpg", "y.jpg", "z.txt"}) std::ofstream(folder_ / "other" / name) << "x";
    const std::wstring other = (folder_ / "other").wstring();
    DirEntryRefCountPtr current;
    frame_->GetCurrentFolder(current);
    EXPECT_FALSE(current) << "a listing of items, no folder";
    frame_->GetViewFilter()->Start(manager_.GetDirEntry(other), true);
    Settle(5);
    frame_->GetCurrentFolder(current);
    ASSERT_TRUE(current) << "the folder listed";
    EXPECT_EQ(current->GetPath(), other);
    frame_->SetCurrentFolder(manager_.GetDirEntry(folder_.wstring()));
    frame_->GetCurrentFolder(current);
    EXPECT_EQ(current->GetPath(), folder_.wstring()) << "the folder set";
    frame_->SetCurrentFolder(DirEntryRefCountPtr());
    wxWindow* tree = frame_->PaneLayout().FindDockingPane("FolderTree");
    ASSERT_NE(tree, nullptr);
    tree->SetFocus();
    Settle(3);
    if (frame_->GetFocusedPaneWnd() != tree) GTEST_SKIP() << "the display gives no focus";
    Select({0});
    tree->SetFocus();
    Settle(2);
    Run(10579);
    ASSERT_TRUE(frame_->PendingViewerRequest());
    std::vector<std::wstring> names;
    for (int i = 0; i < frame_->PendingViewerRequest()->items.GetCount(); ++i)
        names.push_back(frame_->PendingViewerRequest()->items.GetAt(i)->GetName());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"x.jpg", L"y.jpg"}));
}

TEST_F(OrganiseCommands, RestoreOriginalWithNothingToRestoreDoesNothing) {
    // With the catalog's data manager, as the application attaches it.
    frame_->AttachData(&manager_, nullptr, 0, nullptr);
    ShowListing(*frame_, items_);
    Settle(3);
    Select({0, 1});
    const auto before = fs::last_write_time(folder_ / "a.jpg");
    // A question or a message here would wait for an answer the test never gives.
    Run(21485);
    EXPECT_FALSE(frame_->PendingViewerRequest());
    EXPECT_EQ(fs::last_write_time(folder_ / "a.jpg"), before);
    EXPECT_EQ(wxTopLevelWindows.size(), 1u) << "no window came";
}


// Edit › Set Keywords shows the hidden properties pane at its catalog tab with the caret at the
// end of the keywords box (with nothing selected there is no box to go to); the tab commands walk
// the tabs both ways.
TEST_F(OrganiseCommands, KeywordsShowThePropertiesPaneAndTheTabCommandsWalkItsTabs) {
    frame_->AttachData(&manager_, nullptr, 0, nullptr);
    ShowListing(*frame_, items_);
    Settle(3);
    for (const DockingPaneSpec& pane : DockingPanes())
        if (std::string_view(pane.name) == "Properties") frame_->PaneLayout().ShowPane(pane, false, false);
    CPropertyBar2* pane = frame_->PropertyBar();
    ASSERT_NE(pane, nullptr);
    ASSERT_FALSE(pane->IsShownOnScreen());
    // Nothing selected: the pane shows its no-selection tab and nothing takes the caret.
    frame_->GetFileListController()->SelectIdentifiersFocus({}, 0);
    Run(2436);
    Settle(3);
    ASSERT_TRUE(pane->IsShownOnScreen());
    EXPECT_EQ(pane->GetCurrentTab(), kTabNoSelection);

    Select({0});
    Run(2436);
    Settle(3);
    ASSERT_TRUE(pane->IsShownOnScreen());
    ASSERT_NE(pane->GetTabCtrl(), nullptr);
    EXPECT_EQ(pane->GetCurrentTab(), kTabCatalog);
    auto* keywords = dynamic_cast<wxRichTextCtrl*>(pane->GetKeywordsEdit());
    ASSERT_NE(keywords, nullptr);
    keywords->SetValue("harbour; boats");
    pane->GetTabCtrl()->ActivateTabById(kTabFile);
    Settle(2);
    Run(2436);
    EXPECT_EQ(pane->GetCurrentTab(), kTabCatalog) << "back at the catalog tab";
    EXPECT_EQ(keywords->GetInsertionPoint(), keywords->GetLastPosition()) << "the caret at the end";
    if (wxWindow::FindFocus() != nullptr) {
        EXPECT_EQ(wxWindow::FindFocus(), keywords);
    }

    // Next and previous tab, each undoing the other.
    Run(2533);
    const int next = pane->GetCurrentTab();
    EXPECT_NE(next, kTabCatalog);
    Run(2534);
    EXPECT_EQ(pane->GetCurrentTab(), kTabCatalog);
    Run(2534);
    EXPECT_NE(pane->GetCurrentTab(), kTabCatalog) << "the first tab wraps to the last";
    Run(2533);
    EXPECT_EQ(pane->GetCurrentTab(), kTabCatalog);
}

// New and delete category follow the category pane's tree: off without it.
TEST_F(OrganiseCommands, CategoryCommandsAreOffWithoutTheCategoryTree) {
    for (const DockingPaneSpec& pane : DockingPanes())
        if (std::string_view(pane.name) == "CategoryTree") frame_->PaneLayout().ShowPane(pane, false, false);
    Settle(2);
    for (const int command : {2083, 2086}) {
        wxUpdateUIEvent update(command);
        frame_->ProcessWindowEvent(update);
        EXPECT_FALSE(update.GetEnabled()) << command;
    }
}

// The developed-versions store of the test: which items were developed again.
class RecordingDevelopedStore : public CDevelopedStore {
public:
    std::vector<std::wstring> asked;
    bool IsEditableFormat(const DirEntryRefCountPtr& item) override {
        asked.push_back(item->GetName());
        return true;
    }
    std::wstring GetDevelopSettings(const DirEntryRefCountPtr&) override { return L"<develop/>"; }
    std::wstring GetOriginalPath(const DirEntryRefCountPtr&) override { return {}; }
    std::wstring GetProcessingParameters(const DirEntryRefCountPtr&) override { return {}; }
    bool SaveScaled(const CDIBPtr&, const std::wstring&, const DirEntryRefCountPtr&, int32_t, int32_t, int32_t,
                    int32_t, int32_t) override {
        return true;
    }
    bool Save(const DirEntryRefCountPtr&, const CDIBPtr&, int32_t) override { return true; }
    void Refresh(const DirEntryRefCountPtr&) override {}
};

// Restore Developed takes only the selected edited pictures that were developed and kept their
// original; the settings kept beside the original stay where they are.
TEST_F(OrganiseCommands, RestoreDevelopedTakesOnlyDevelopedPicturesWithTheirOriginal) {
    RecordingDevelopedStore store;
    manager_.SetDevelopedStore(&store);
    manager_.SetEditableTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    frame_->AttachData(&manager_, nullptr, 0, nullptr);
    ShowListing(*frame_, items_);
    Settle(3);
    // a.jpg was edited after it was developed: its original and the original's settings are kept.
    // b.jpg only has an original, c.jpg nothing.
    const fs::path originals = fs::path(COriginalsController::GetOriginalsFolderPath((folder_ / "a.jpg").wstring()));
    fs::create_directories(originals);
    for (const char* name : {"a.jpg", "b.jpg"}) std::ofstream(originals / name) << "x";
    const fs::path sidecar = GetXmpSidecarPath((originals / "a.jpg").wstring(), false);
    std::ofstream(sidecar) << "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
    Select({3});
    wxUpdateUIEvent off(21901);
    frame_->ProcessWindowEvent(off);
    EXPECT_FALSE(off.GetEnabled()) << "nothing developed selected";

    Select({0, 1, 2, 3});
    wxUpdateUIEvent on(21901);
    frame_->ProcessWindowEvent(on);
    EXPECT_TRUE(on.GetEnabled());
    Run(21901);
    EXPECT_EQ(store.asked, (std::vector<std::wstring>{L"a.jpg"}));
    EXPECT_TRUE(fs::exists(sidecar)) << "the original's settings are kept";
    EXPECT_EQ(wxTopLevelWindows.size(), 1u) << "the progress window went";
    manager_.SetDevelopedStore(nullptr);
}

// The finish logs the frame shows, answered at once, with their entries' files.
struct ShownFinishLogs : wxModalDialogHook {
    ShownFinishLogs() { Register(); }
    ~ShownFinishLogs() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        auto* log = dynamic_cast<CBatchProcessFinishLog*>(dialog);
        if (!log) return wxID_NONE;
        log->InitDialog();
        titles.push_back(log->GetTitle().ToStdWstring());
        for (long i = 0; i < log->GetList()->GetItemCount(); ++i) files.push_back(log->GetList()->GetItemText(i, 2).ToStdWstring());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
    std::vector<std::wstring> titles, files;
};

// The global develop preset "Brighter" (exposure +1) in the test's registry.
bool StoreBrighterPreset() {
    const std::wstring preset = std::wstring(kGlobalDevelopPresetsKey) + L"\\Brighter";
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, preset.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const std::vector<uint8_t> bytes = win::WideToUtf16LE(
        L"<?xml version=\"1.0\"?><command><name>Develop</name><parameters><int id=\"Exposure.Active\">1</int>"
        L"<float id=\"Exposure.Exposure\">1.000000</float></parameters></command>",
        true);
    const bool stored = RegSetValueExW(key, L"", 0, REG_SZ, bytes.data(), DWORD(bytes.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return stored;
}

// A preset from the menu (21080 the first) on a read-only JPEG file leaves it as it was and names
// it in the log. The presets are off while a film is among the selected items, and past the
// list's end.
TEST_F(OrganiseCommands, APresetLeavesAReadOnlyPictureAsItWasAndNamesItInTheLog) {
    ASSERT_TRUE(StoreBrighterPreset());
    std::system(("convert -size 64x48 xc:'#606060' " + (folder_ / "c.jpg").string()).c_str());
    fs::permissions(folder_ / "c.jpg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    manager_.SetEditableTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    frame_->AttachData(&manager_, nullptr, 0, nullptr);
    ShowListing(*frame_, items_);
    Settle(3);

    const auto enabled = [&](int command) {
        wxUpdateUIEvent event(command);
        frame_->ProcessWindowEvent(event);
        return event.GetEnabled();
    };
    Select({0, 2});
    EXPECT_FALSE(enabled(21080)) << "a film is selected";
    Select({0, 3});
    EXPECT_TRUE(enabled(21080));
    EXPECT_FALSE(enabled(21081)) << "one preset only";

    ShownFinishLogs logs;
    Select({3});
    Run(21080);
    EXPECT_EQ(ReadItemDevelopSettings(items_.GetAt(3)), L"");
    EXPECT_FALSE(fs::exists(folder_ / "[Originals]")) << "nothing kept of it";
    EXPECT_EQ(logs.files, std::vector<std::wstring>{L"c.jpg"});
    EXPECT_EQ(logs.titles, std::vector<std::wstring>{L"Develop Settings Not Applied"});
    fs::permissions(folder_ / "c.jpg", fs::perms::owner_write, fs::perm_options::add);
}

// The application's background engine as the data layer's hook hands it out, paused, so that the
// tasks given to it wait where the test can count them.
CBackgroundEngine* gPausedEngine = nullptr;

// A preset on a camera's RAW file: its sidecar takes the preset's settings and its thumbnail is one
// task on the background engine, none made at once (a savable picture's, made at once, is
// ManageModeDevelopPresetsProgramTest's).
TEST_F(OrganiseCommands, APresetGivesARawPicturesThumbnailToTheBackgroundEngine) {
    ASSERT_TRUE(StoreBrighterPreset());
    // The codecs say which files are a camera's RAW files.
    InitDIBManager();
    CPlugInManager plugIns;
    InitTestPlugInHost(plugIns, folder_);
    plugIns.AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
    plugIns.LoadPlugIns();
    SetImagePlugInManager(&plugIns);
    std::ofstream(folder_ / "d.dng") << "x";
    // The settings are written into sidecars through the metadata fields.
    manager_.GetMetadataHandler()->Load({});
    items_.Add(manager_.GetDirEntry((folder_ / "d.dng").wstring()));
    RecordingDevelopedStore store;
    manager_.SetDevelopedStore(&store);
    manager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg") || name.ends_with(L".dng"); });
    manager_.SetEditableTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    CBackgroundEngine engine;
    engine.Pause();
    gPausedEngine = &engine;
    const DataManagerHooks previous = GetDataManagerHooks();
    DataManagerHooks hooks = previous;
    hooks.GetBackgroundEngine = [] { return static_cast<void*>(gPausedEngine); };
    SetDataManagerHooks(hooks);
    frame_->AttachData(&manager_, nullptr, 0, nullptr);
    ShowListing(*frame_, items_);
    Settle(3);

    ShownFinishLogs logs;
    Select({4});
    // The menu's update reads the presets, as the menu does when it opens.
    wxUpdateUIEvent update(21080);
    frame_->ProcessWindowEvent(update);
    ASSERT_TRUE(update.GetEnabled());
    Run(21080);
    CDevelopParams read;
    const std::wstring text = ReadItemDevelopSettings(items_.GetAt(4));
    ASSERT_TRUE(ReadDevelopSettingsXmlAll(text.c_str(), read)) << text;
    EXPECT_EQ(read.exposureActive, 1);
    EXPECT_DOUBLE_EQ(read.exposure, 1.0);
    EXPECT_TRUE(logs.files.empty()) << "nothing was left as it was: " << (logs.files.empty() ? std::string() : win::WideToUtf8(logs.files.front()));
    EXPECT_TRUE(store.asked.empty()) << "no thumbnail made at once";
    EXPECT_EQ(engine.GetWaitingTaskIds().size(), 1u) << "one thumbnail task, the RAW picture's";

    SetDataManagerHooks(previous);
    gPausedEngine = nullptr;
    manager_.SetDevelopedStore(nullptr);
    SetImagePlugInManager(nullptr);
}

}  // namespace
}  // namespace
}  // namespace OrganiseCommandsTest_cpp
