// The viewer's filmstrip: shown and hidden by its command, the current item selected in it, its
// thumbnails from the image cache, a click on a thumbnail or on the caption's next button moving
// the viewer exactly one step, its keys, its collapsed caption, and the one paint of a step.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include <wx/accel.h>
#include <wx/clipbrd.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "ControlsUI/WindowFader.h"
#include "Foundation/RegistryKey.h"
#include "Viewer/DevelopPresets.h"
#include "Foundation/ThreadLib.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "LooksRight.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "ScreenCapture.h"
#include "ShotTheme.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "EditUI/DevelopSettingsClipboard.h"
#include "ViewerUI/RawProcessFileList.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerThumbnailListWrapper.h"
#include "ProgramTesting/FrameTesting.h"
#include "WindowTesting.h"

namespace FilmstripPaneTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\FilmstripPaneTest";

// Counts the viewer's changes of its current item.
struct StepCounter : Observer {
    int steps = 0;
    int32_t Update(Observable*, UpdateType* update) override {
        if (update && update->kind == kUpdateCurrentItemChanged) ++steps;
        return 1;
    }
};

class FilmstripPane : public testing_frame::FrameHarness {
protected:
    FilmstripPane() : FrameHarness("filmstrip-pane") {}
    void SetUp() override {
        FrameHarness::SetUp();
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle_, error));
        FillUiColorSchemeTable();
        SetUiColorScheme(GetDefaultUiColorScheme());
        LoadCodecPlugIns();
        options_ = std::make_unique<COptions>(kKey);
        dataManager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        cache_ = std::make_unique<CImageCache>(nullptr, 64ull << 20);
    }
    void TearDown() override {
        cache_.reset();
        options_.reset();
        FrameHarness::TearDown();
    }
    static void LoadCodecPlugIns() {
        static CPlugInManager* manager = [] {
            // The thumbnail fetcher's thread comes from the thread layer, as in the program.
            ThreadLib::Init(0);
            InitDIBManager();
            auto* plugIns = new CPlugInManager;
            PlugInHostInfo host;
            host.maker = L"Vyk Systems";
            host.product = L"Lumvue Test";
            host.versionText = L"3.0";
            host.defaultFolders = false;
            host.journalFolder = (fs::temp_directory_path() / "filmstrip-pane-journal").string();
            plugIns->Init(host, 1);
            plugIns->SetQuietMode();
            plugIns->AddPlugInFolder(std::filesystem::path(LUMVUE_CODEC_PLUGINS).wstring().c_str());
            plugIns->LoadPlugIns();
            SetImagePlugInManager(plugIns);
            return plugIns;
        }();
        (void)manager;
    }
    // Five JPEGs of clearly different colours in the test's folder; their paths by name.
    std::vector<std::wstring> WritePictures() {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
        const unsigned char colours[5][3] = {{200, 40, 40}, {40, 160, 40}, {40, 60, 200}, {220, 200, 40}, {150, 60, 180}};
        std::vector<std::wstring> paths;
        fs::create_directories(folder_ / "pictures");
        for (int i = 0; i < 5; ++i) {
            wxImage picture(120, 80, false);
            picture.SetRGB(wxRect(0, 0, 120, 80), colours[i][0], colours[i][1], colours[i][2]);
            const fs::path path = folder_ / "pictures" / ("p" + std::to_string(i) + ".jpg");
            EXPECT_TRUE(picture.SaveFile(path.string(), wxBITMAP_TYPE_JPEG));
            paths.push_back(path.wstring());
        }
        return paths;
    }
    // The viewer opened on one picture with its folder, as the program opens a file argument: the
    // items are the data manager's, whose image test lets the image cache decode them.
    void OpenWithFolder(Viewer* viewer, const std::wstring& path) {
        OpenFilesRequest request;
        request.paths = {path};
        request.flags = kOpenFilesViewAll;
        EXPECT_EQ(viewer->Navigation().OpenFiles(request), 1);
    }
    Viewer* MakeViewer() {
        auto* viewer = new Viewer(nullptr, options_.get(), nullptr, &dataManager_, nullptr, cache_.get(), kKey);
        EXPECT_TRUE(viewer->LoadFrame(kViewerMenu, &bundle_));
        viewer->SetSize(0, 0, 1024, 700);
        viewer->Show();
        Settle(10);
        return viewer;
    }
    static bool Enabled(Viewer* viewer, int command) {
        wxUpdateUIEvent update(command);
        update.SetEventObject(viewer);
        viewer->ProcessWindowEvent(update);
        return update.GetSetEnabled() && update.GetEnabled();
    }
    static void Run(Viewer* viewer, int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        viewer->ProcessWindowEvent(event);
    }
    // Waits until every item's thumbnail is in the cache, then paints them.
    void WaitForThumbnails(CRawProcessFileList* strip) {
        int cached = 0;
        for (int round = 0; round < 300 && cached < strip->Strip().Count(); ++round) {
            Settle(1);
            cached = 0;
            for (int i = 0; i < strip->Strip().Count(); ++i) cached += strip->GetThumbnail(i, 0).IsNull() ? 0 : 1;
        }
        EXPECT_EQ(cached, strip->Strip().Count()) << "the fetcher filled the cache";
        strip->GetStripCtrl()->Refresh();
        Settle(10);
    }
    static void ClickAt(wxWindow* window, const wxPoint& client) {
        wxUIActionSimulator sim;
        sim.MouseMove(window->ClientToScreen(client));
        Settle(3);
        sim.MouseClick();
        Settle(5);
    }
    static wxPoint Centre(const RECT& r) { return wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    ResourceModule bundle_;
    std::unique_ptr<COptions> options_;
    CDataManager dataManager_;
    std::unique_ptr<CImageCache> cache_;
};

}  // namespace

TEST_F(FilmstripPane, ShowsTheViewersPicturesAndFollowsClicksKeysAndTheCaption) {
    const bool dark = UseShotTheme();
    Viewer* viewer = MakeViewer();
    StepCounter counter;
    viewer->GetObservable().AddObserver(&counter);
    CViewerThumbnailListWrapper* pane = viewer->Windows().filmstrip;
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(viewer->Manager().GetPane(pane).IsShown());
    EXPECT_FALSE(viewer->Manager().GetPane(pane).IsFloatable());
    // View › Filmstrip is in the menu and on Ctrl+F.
    EXPECT_TRUE(viewer->Windows().menuStrip->GetMenus().Contains(kViewerFilmstripCommand));
    EXPECT_NE(std::find(viewer->Shortcuts().Get().begin(), viewer->Shortcuts().Get().end(),
                        ShortcutEntry{wxACCEL_CTRL, 'F', kViewerFilmstripCommand}),
              viewer->Shortcuts().Get().end());

    // Opened items show in the strip by its stored setting (shown by default); the command hides
    // it and shows it again.
    ASSERT_EQ(pane->GetFader(), nullptr);
    OpenWithFolder(viewer, WritePictures()[2]);
    Settle(10);
    EXPECT_TRUE(viewer->Manager().GetPane(pane).IsShown());
    EXPECT_NE(pane->GetFader(), nullptr) << "the list fades in as the pane appears";
    ASSERT_TRUE(Enabled(viewer, kViewerFilmstripCommand));
    Run(viewer, kViewerFilmstripCommand);
    Settle(5);
    EXPECT_FALSE(viewer->Manager().GetPane(pane).IsShown());
    EXPECT_EQ(options_->GetViewerOptions().Lock()->GetPaneVisible(kBarFilmstrip), 0);
    Run(viewer, kViewerFilmstripCommand);
    Settle(10);
    ASSERT_TRUE(viewer->Manager().GetPane(pane).IsShown());
    EXPECT_EQ(options_->GetViewerOptions().Lock()->GetPaneVisible(kBarFilmstrip), 1);
    EXPECT_EQ(pane->GetSize().y, filmstrip::kExpandedHeight);
    CRawProcessFileList* strip = pane->GetStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->Strip().Count(), 5);
    // The current item is selected; filling the strip showed nothing again.
    EXPECT_EQ(strip->FocusedIndex(), 2);
    EXPECT_TRUE(strip->GetStripCtrl()->GetItemState(2, IFileListView::kSelected));
    EXPECT_TRUE(strip->Follow());
    Settle(20);
    counter.steps = 0;

    WaitForThumbnails(strip);
    const wxImage shot = CaptureFromScreen(pane);
    ASSERT_TRUE(shot.IsOk());
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + (dark ? "/filmstrip-expanded-dark.png" : "/filmstrip-expanded.png"),
                      wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(pane));
    if (!dark) {
        EXPECT_TRUE(MatchesReference(shot, "filmstrip-expanded"));
    }

    // The caption's next button: one step, to the next picture, selected in the strip.
    ClickAt(pane->Caption(), Centre(pane->Caption()->Layout().nextButton));
    Settle(20);
    EXPECT_EQ(viewer->Images().Current(), 3);
    EXPECT_EQ(counter.steps, 1);
    EXPECT_EQ(strip->FocusedIndex(), 3);
    EXPECT_TRUE(pane->HitTestButton(filmstrip::kNextCommand, nullptr));

    // A click on the first thumbnail in view shows it, in one step.
    counter.steps = 0;
    const int top = strip->GetStripCtrl()->GetTopIndex();
    ASSERT_NE(top, 3);
    RECT first{};
    ASSERT_TRUE(strip->GetStripCtrl()->GetItemRect(top, &first));
    ClickAt(strip->GetStripCtrl(), Centre(first));
    Settle(20);
    EXPECT_EQ(viewer->Images().Current(), top);
    EXPECT_EQ(counter.steps, 1);

    // Keys of the strip: Right, End, Left, Home.
    strip->GetStripCtrl()->SetFocus();
    Settle(3);
    wxUIActionSimulator keys;
    const std::pair<int, int> presses[] = {{WXK_HOME, 0}, {WXK_RIGHT, 1}, {WXK_END, 4}, {WXK_LEFT, 3}, {WXK_HOME, 0}};
    for (auto [key, index] : presses) {
        keys.Char(key);
        Settle(10);
        EXPECT_EQ(viewer->Images().Current(), index) << key;
        EXPECT_EQ(strip->FocusedIndex(), index) << key;
    }

    // The toggle collapses the pane to its caption.
    ClickAt(pane->Caption(), Centre(pane->Caption()->Layout().toggle));
    Settle(10);
    EXPECT_FALSE(pane->IsExpanded());
    EXPECT_FALSE(viewer->Chrome().IsFilmstripExpanded());
    EXPECT_EQ(pane->GetSize().y, filmstrip::kCollapsedHeight);
    EXPECT_FALSE(strip->GetStripCtrl()->IsShown());
    const wxImage collapsed = CaptureFromScreen(pane);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        collapsed.SaveFile(std::string(dir) + (dark ? "/filmstrip-collapsed-dark.png" : "/filmstrip-collapsed.png"),
                           wxBITMAP_TYPE_PNG);
    if (!dark) {
        EXPECT_TRUE(MatchesReference(collapsed, "filmstrip-collapsed"));
    }
    ClickAt(pane->Caption(), Centre(pane->Caption()->Layout().toggle));
    Settle(10);
    EXPECT_TRUE(pane->IsExpanded());
    EXPECT_EQ(pane->GetSize().y, filmstrip::kExpandedHeight);

    // The command hides the strip again.
    Run(viewer, kViewerFilmstripCommand);
    Settle(5);
    EXPECT_FALSE(viewer->Manager().GetPane(pane).IsShown());
    viewer->GetObservable().RemoveObserver(&counter);
    viewer->Destroy();
    Settle(5);
}

// The viewer selects its current item in the strip on every step: the strip paints once, and
// when the row need not scroll, only the old and the new cell.
TEST_F(FilmstripPane, SelectingTheCurrentItemPaintsTheOldAndNewCellOnce) {
    Viewer* viewer = MakeViewer();
    OpenWithFolder(viewer, WritePictures()[2]);
    Settle(10);
    CViewerThumbnailListWrapper* pane = viewer->Windows().filmstrip;
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(viewer->Manager().GetPane(pane).IsShown());
    CRawProcessFileList* strip = pane->GetStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->FocusedIndex(), 2);
    WaitForThumbnails(strip);
    Settle(20);

    CRawProcessFileListCtrl* list = strip->GetStripCtrl();
    int paints = 0;
    wxRect painted;
    list->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        painted.Union(list->GetUpdateRegion().GetBox());
        event.Skip();
    });
    RECT before{}, after{};
    ASSERT_TRUE(list->GetItemRect(2, &before));
    ASSERT_TRUE(list->GetItemRect(3, &after));
    const int position = list->HorizontalPosition();
    strip->SelectItem(strip->Strip().Shown().GetAt(3), true);
    list->Update();
    EXPECT_EQ(list->HorizontalPosition(), position) << "five pictures fit without scrolling";
    EXPECT_EQ(paints, 1);
    const wxRect cells = wxRect(before.left, before.top, before.right - before.left, before.bottom - before.top)
                             .Union(wxRect(after.left, after.top, after.right - after.left, after.bottom - after.top));
    EXPECT_EQ(painted, cells);
    EXPECT_EQ(strip->FocusedIndex(), 3);
    EXPECT_TRUE(list->GetItemState(3, IFileListView::kSelected));
    EXPECT_FALSE(list->GetItemState(2, IFileListView::kSelected));
    viewer->Destroy();
    Settle(5);
}

// The strip's context menu belongs to develop mode and to its items: copy, paste and the develop
// presets of the registry in their order, names shown literally, each entry enabled as the
// viewer's own command is (Paste only with settings on the clipboard).
TEST_F(FilmstripPane, TheDevelopModeMenuListsThePresetsAndEnablesAsTheViewerDoes) {
    for (const wchar_t* name : {L"Bright & Warm", L"Cool"}) {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, (std::wstring(kGlobalDevelopPresetsKey) + L"\\" + name).c_str()),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(L"", L"<DevelopSettings/>"), ERROR_SUCCESS);
    }
    Viewer* viewer = MakeViewer();
    OpenWithFolder(viewer, WritePictures()[0]);
    Settle(10);
    CRawProcessFileList* strip = viewer->Windows().filmstrip->GetStrip();
    ASSERT_NE(strip, nullptr);
    const wxPoint onFirst(filmstrip::kStripCell / 2, filmstrip::kStripCell / 2);
    ASSERT_EQ(strip->GetStripCtrl()->HitTestItem(onFirst), 0);
    EXPECT_EQ(strip->BuildContextMenu(onFirst), nullptr) << "view mode has no menu";

    strip->Rebuild(filmstrip::kModeDevelop);
    const std::unique_ptr<wxMenu> menu = strip->BuildContextMenu(onFirst);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 3u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), "&Copy Develop Settings...") << "the bundle's menu 27372";
    ASSERT_NE(menu->FindItem(filmstrip::kStripCopySettingsCommand), nullptr);
    ASSERT_NE(menu->FindItem(filmstrip::kStripPasteSettingsCommand), nullptr);
    EXPECT_FALSE(menu->IsEnabled(filmstrip::kStripCopySettingsCommand)) << "the picture has no settings";
    EXPECT_FALSE(menu->IsEnabled(filmstrip::kStripPasteSettingsCommand)) << "no settings on the clipboard";
    const wxMenu* presets = menu->FindItemByPosition(2)->GetSubMenu();
    ASSERT_NE(presets, nullptr);
    ASSERT_EQ(presets->GetMenuItemCount(), 2u);
    EXPECT_EQ(presets->FindItemByPosition(0)->GetId(), 1);
    EXPECT_EQ(presets->FindItemByPosition(0)->GetItemLabel(), "Bright && Warm");
    EXPECT_EQ(presets->FindItemByPosition(1)->GetItemLabel(), "Cool");
    EXPECT_TRUE(presets->FindItemByPosition(0)->IsEnabled());
    // Settings on the clipboard enable Paste.
    const CDevelopParams settings;
    const DevelopGroupSelection groups;
    ASSERT_TRUE(CopyDevelopSettingsToClipboard(&settings, &groups));
    EXPECT_TRUE(strip->BuildContextMenu(onFirst)->IsEnabled(filmstrip::kStripPasteSettingsCommand));
    wxTheClipboard->Clear();
    // A move by index (in view mode too, the index counts the pictures).
    EXPECT_EQ(viewer->Navigation().GoToIndex(3, 1), 1);
    EXPECT_EQ(viewer->Images().Current(), 3);
    EXPECT_EQ(viewer->Navigation().GoToIndex(3, 1), 1) << "the current item";
    EXPECT_EQ(viewer->Navigation().GoToIndex(9, 0), 0) << "beyond the list";
    EXPECT_EQ(viewer->Images().Current(), 3);
    // Off the items there is no menu (the presets come in the order the registry lists them).
    EXPECT_EQ(strip->BuildContextMenu(wxPoint(filmstrip::kStripCell * 20, 5)), nullptr);
    // A fade covers the list; a second one replaces the first, and the strip's end ends it.
    viewer->Windows().filmstrip->StartFade();
    ASSERT_NE(viewer->Windows().filmstrip->GetFader(), nullptr);
    viewer->Windows().filmstrip->StartFade();
    ASSERT_NE(viewer->Windows().filmstrip->GetFader(), nullptr);
    viewer->Windows().filmstrip->DeleteStrip();
    EXPECT_EQ(viewer->Windows().filmstrip->GetFader(), nullptr);
    viewer->Windows().filmstrip->StartFade();
    EXPECT_EQ(viewer->Windows().filmstrip->GetFader(), nullptr) << "no strip, no fade";
    viewer->Destroy();
    Settle(5);
}

}  // namespace
}  // namespace FilmstripPaneTest_cpp
