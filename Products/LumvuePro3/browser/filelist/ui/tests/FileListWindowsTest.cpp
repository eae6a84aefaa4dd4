// The windows of the file-list area as the controller makes them: their order and names, the
// bar toggles and their saved state, the zoom at the end of the range, the groups pane filled
// from a grouped listing and its sliding on the test's clock, the size control's picture, and a
// bundle without a bar's resource. The registry and the DIB manager come from the environments of
// this binary's other files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "BrowserNavigationUI/FileListToolBar.h"
#include "BrowserNavigationUI/FilterCaptionBar.h"
#include "Browser/IBrowser.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueToolBar.h"
#include "Data/DirEntry.h"
#include "Data/GroupTable.h"
#include "Data/ImageCache.h"
#include "FileListUI/AFLTOCPane.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "FileListUI/FileListWindows.h"
#include "BrowserNavigationUI/SelectiveBrowsingPane.h"
#include "FileListUI/ThumbSizeCtrl.h"
#include "FileListUI/ViewPane2.h"
#include "FileListUI/WrapperWnd.h"
#include "Foundation/ResourceModule.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"
#include "ReferenceImage.h"

namespace fs = std::filesystem;

namespace {

int g_frames = 0;

std::wstring NewKey() { return L"Software\\LumvueTest\\Windows" + std::to_wstring(++g_frames); }

class Frame : public IBrowser {
public:
    explicit Frame(std::wstring keyPath) : key(std::move(keyPath)), options(key), cache(nullptr, 64ull << 20) {}
    COptions* GetOptions() override { return &options; }
    CImageCache* GetImageCache() override { return &cache; }
    std::wstring key;
    COptions options;
    CImageCache cache;
};

class Filter : public IFileListViewFilter {
public:
    void CopyGroupTable(CGroupTable& target) override {
        std::lock_guard guard(lock);
        target.CopyFrom(&table);
    }
    bool IsFolderShown(const DirEntryRefCountPtr&) override { return false; }
    void GetSourceFolders(CDirRefTable&) override {}
    bool IsCustomOrderAllowed() override { return false; }
    int32_t GetListMessage() override { return 1319; }
    int32_t GetState() override { return 0; }
    bool Sort(int32_t, BOOL) override { return true; }
    void SetRefreshHandler(std::function<void()>) override {}
    std::recursive_mutex lock;
    CGroupTable table;
};

DirEntryRefCountPtr Item(const std::wstring& name) {
    FindData data;
    data.name = name;
    return DirEntryRefCountPtr(new CDirEntry(L"/photos/" + name, data));
}

// The bundle the windows load their bars, images and texts from.
struct Bundle {
    explicit Bundle(const fs::path& folder = LUMVUE_RESOURCES) {
        std::wstring error;
        ok = LoadResourceFiles(folder, module, error);
        EXPECT_TRUE(ok) << wxString(error);
        SetDefaultResourceModule(&module);
    }
    ~Bundle() { SetDefaultResourceModule(nullptr); }
    ResourceModule module;
    bool ok = false;
};

struct Fixture {
    explicit Fixture(const std::wstring& keyPath = NewKey()) : frame(keyPath) {
        window = new wxFrame(nullptr, wxID_ANY, "file list", wxDefaultPosition, wxSize(800, 500));
        controller = std::make_unique<CFileListController>(&frame, nullptr, &filter);
        CFileListController::WindowSetup setup;
        setup.keyPath = frame.key;
        setup.applyThumbnailSize = [this](bool final) { applied.push_back(final); };
        made = controller->CreateWindows(window, nullptr, std::move(setup));
        if (controller->GetWrapperWnd()) controller->GetWrapperWnd()->SetSize(0, 0, 800, 460);
        window->Show();
        wxTheApp->Yield(true);
    }
    ~Fixture() {
        wxTheApp->Yield(true);
        controller.reset();
        window->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    FileListWindows& W() { return *controller->GetWindows(); }
    // A listing grouped by name into groups of 2, 1 and 3 items.
    void ListGrouped() {
        {
            std::lock_guard guard(filter.lock);
            filter.table.SetField(CDirEntry::kNameField);
            for (const wchar_t* name : {L"Apple.jpg", L"Apricot.jpg", L"Banana.jpg", L"Cherry.jpg", L"Chive.jpg",
                                        L"Clove.jpg"})
                filter.table.AddItem(Item(name));
        }
        controller->RefreshFromGroupTable();
        wxTheApp->Yield(true);
    }
    Bundle bundle;
    Frame frame;
    Filter filter;
    wxFrame* window = nullptr;
    std::unique_ptr<CFileListController> controller;
    std::vector<bool> applied;
    bool made = false;
};

TEST(FileListWindowsTest, CreatesTheAreaInOrderWithItsNamesAndIds) {
    Fixture f;
    ASSERT_TRUE(f.made) << wxString(f.W().error);
    FileListWindows& w = f.W();
    EXPECT_EQ(w.wrapper->GetName(), "Wrapper");
    EXPECT_EQ(w.list->GetName(), "Advanced File List");
    EXPECT_EQ(w.list->GetId(), 114);
    EXPECT_EQ(w.topBar->GetName(), FileListWindows::kTopBarName);
    EXPECT_EQ(w.topBar->GetLabel(), wxString(LoadResourceString(nullptr, FileListWindows::kTitleString)));
    EXPECT_EQ(w.bottomBar->GetName(), FileListWindows::kBottomBarName);
    EXPECT_EQ(w.viewPane->GetId(), 111);
    EXPECT_EQ(w.selectiveBrowsing->GetId(), 112);
    EXPECT_EQ(w.toc->GetId(), 113);
    EXPECT_EQ(w.thumbSize->GetId(), 114);
    EXPECT_EQ(w.captionBar->GetId(), 115);
    // The customise button has its label outside the online storage mode.
    EXPECT_TRUE(w.labelled);
    ASSERT_NE(w.topBar->FindTool(FileListWindows::kCustomizeCommand), nullptr);
    EXPECT_EQ(w.topBar->FindTool(FileListWindows::kCustomizeCommand)->GetLabel(),
              wxString(LoadResourceString(nullptr, FileListWindows::kCustomizeLabel)));
    for (const wxBitmap& icon : w.overlays) EXPECT_TRUE(icon.IsOk());
    // Shown: the bars, the list and the size control; an ungrouped listing has no groups pane and
    // the film strip is off.
    EXPECT_TRUE(w.topBar->IsShown());
    EXPECT_TRUE(w.bottomBar->IsShown());
    EXPECT_TRUE(w.thumbSize->IsShown());
    EXPECT_TRUE(w.list->IsShown());
    EXPECT_FALSE(w.toc->IsShown());
    EXPECT_FALSE(w.viewPane->IsShown());
    EXPECT_FALSE(w.viewPane->IsCreated());
    EXPECT_FALSE(w.selectiveBrowsing->IsShown());
    // The top bar over the list, the bottom row shared by the bar and the control.
    EXPECT_EQ(w.topBar->GetRect().GetBottom() + 1, w.list->GetRect().y);
    EXPECT_EQ(w.bottomBar->GetRect().GetRight() + 1, w.thumbSize->GetRect().x);
    EXPECT_EQ(w.thumbSize->GetRect().width, 150);
    EXPECT_EQ(w.list->GetRect().GetBottom() + 1, w.bottomBar->GetRect().y);
}

TEST(FileListWindowsTest, GroupedListingFillsAndShowsTheGroupsPane) {
    Fixture f;
    ASSERT_TRUE(f.made);
    f.ListGrouped();
    CAFLTOCPane* toc = f.W().toc;
    ASSERT_TRUE(toc->IsShown());
    ASSERT_EQ(toc->GetTocWnd()->State().Count(), 3);
    const int rows[] = {0, 3, 5}, counts[] = {2, 1, 3};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(toc->GetTocWnd()->State().Entry(i)->id, rows[i]) << i;
        EXPECT_EQ(toc->GetTocWnd()->State().Entry(i)->count, counts[i]) << i;
    }
    // Pinned at its width, at the list's left.
    EXPECT_EQ(toc->GetSize().x, 120);
    EXPECT_EQ(toc->GetReservedWidth(), 120);
    EXPECT_EQ(toc->GetRect().GetRight() + 1, f.W().list->GetRect().x);

    {
        std::lock_guard guard(f.filter.lock);
        f.filter.table.SetField(-1);
    }
    f.controller->RefreshFromGroupTable();
    EXPECT_FALSE(toc->IsShown());
    EXPECT_EQ(toc->GetReservedWidth(), 0);
}

TEST(FileListWindowsTest, BarTogglesAndTheirSavedState) {
    Fixture f;
    ASSERT_TRUE(f.made);
    auto showTop = [&] { return f.frame.options.GetFileListOptions().Lock()->m_showFilelistToolbar; };
    const int before = showTop();
    f.controller->ToggleTopToolBar();
    EXPECT_NE(showTop(), before);
    EXPECT_FALSE(f.controller->IsTopToolBarVisible());
    f.controller->ToggleTopToolBar();
    EXPECT_EQ(showTop(), before);
    EXPECT_TRUE(f.controller->IsTopToolBarVisible());

    // Saved under a profile with the top bar hidden, loaded back into bars rebuilt otherwise.
    f.controller->ShowTopToolBar(false);
    ASSERT_TRUE(f.controller->SaveToolBarState(L"Work", 0, 1));
    const size_t tools = f.W().topBar->GetToolCount();
    f.W().topBar->ClearTools();
    f.controller->ShowTopToolBar(true);
    EXPECT_TRUE(f.controller->LoadToolBarState(L"Work", 0, 1));
    EXPECT_EQ(f.W().topBar->GetToolCount(), tools);
    EXPECT_FALSE(f.controller->LoadToolBarState(L"Never saved", 0, 1));

    // Without the bottom bar the save fails, although the top bar was saved.
    f.W().bottomBar->Destroy();
    f.W().bottomBar = nullptr;
    CWrapperWnd::Children children = f.W().wrapper->GetChildren();
    children.bottomBar = nullptr;
    f.W().wrapper->SetChildren(children);
    EXPECT_FALSE(f.controller->SaveToolBarState(L"Other", 0, 1));
    EXPECT_FALSE(f.controller->LoadToolBarState(L"Other", 0, 1));
}

TEST(FileListWindowsTest, ZoomMovesTheSizeControlWithinItsRange) {
    Fixture f;
    ASSERT_TRUE(f.made);
    CThumbSliderCtrl* slider = f.W().thumbSize->GetSlider();
    EXPECT_EQ(slider->GetPos(), 100);
    f.controller->ZoomThumbnails(true);
    EXPECT_EQ(slider->GetPos(), 120);
    f.controller->ZoomThumbnails(false);
    f.controller->ZoomThumbnails(false);
    EXPECT_EQ(slider->GetPos(), 80);
    slider->SetPos(310, false);
    f.controller->ZoomThumbnails(true);
    EXPECT_EQ(slider->GetPos(), 320);
    wxTheApp->Yield(true);  // the earlier moves reach the control
    f.applied.clear();
    f.controller->ZoomThumbnails(true);  // at the top: nothing moves, nothing is posted
    wxTheApp->Yield(true);
    EXPECT_EQ(slider->GetPos(), 320);
    EXPECT_TRUE(f.applied.empty());
}

struct TestClock : ISliderTimers {
    void Start(int id, int ms) override { running[id] = ms; }
    void Stop(int id) override { running.erase(id); }
    std::map<int, int> running;
};

TEST(FileListWindowsTest, AutoHiddenGroupsPaneSlidesOverTheList) {
    const std::wstring key = NewKey();
    ASSERT_TRUE(WriteTocPaneSettings(key, {120, true}));
    Fixture f(key);
    ASSERT_TRUE(f.made);
    f.ListGrouped();
    CAFLTOCPane* toc = f.W().toc;
    ASSERT_TRUE(toc->IsShown());
    EXPECT_EQ(toc->GetSize().x, 7);
    const wxRect list = f.W().list->GetRect();
    EXPECT_EQ(toc->GetRect().GetRight() + 1, list.x);

    TestClock clock;
    bool inside = true;
    toc->SetTestHooks(&clock, [&] { return inside; });
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(3, 40));
    toc->GetEventHandler()->ProcessEvent(move);
    ASSERT_TRUE(clock.running.count(TocPaneSlide::kWatchClosed));
    toc->FireTimer(TocPaneSlide::kWatchClosed);
    for (int i = 0; i < 5 && clock.running.count(TocPaneSlide::kOpening); ++i) toc->FireTimer(TocPaneSlide::kOpening);
    EXPECT_EQ(toc->GetSize().x, 120);
    EXPECT_EQ(f.W().list->GetRect(), list);  // the list keeps its place under the open pane
    // A relayout while it is open keeps it open.
    f.controller->RelayoutWrapper();
    EXPECT_EQ(toc->GetSize().x, 120);

    // The pointer leaves while the grip is dragged (the pane holds the pointer): it stays open.
    inside = false;
    toc->CaptureMouse();
    toc->FireTimer(TocPaneSlide::kWatchOpen);
    EXPECT_EQ(toc->Slide().GetState(), TocPaneSlide::kOpen);
    toc->ReleaseMouse();
    toc->FireTimer(TocPaneSlide::kWatchOpen);
    for (int i = 0; i < 5 && clock.running.count(TocPaneSlide::kClosing); ++i) toc->FireTimer(TocPaneSlide::kClosing);
    EXPECT_EQ(toc->GetSize().x, 7);
    EXPECT_FALSE(TocPaneSlide::AnySliding());
}

TEST(FileListWindowsTest, SizeControlPictures) {
    Bundle bundle;
    Frame frame(NewKey());
    auto* window = new wxFrame(nullptr, wxID_ANY, "size control", wxDefaultPosition, wxSize(400, 200));
    const COLORREF custom = RGB(60, 90, 140);
    auto* plain = new CThumbSizeCtrl(window, &frame.options, {}, nullptr);
    auto* coloured = new CThumbSizeCtrl(window, &frame.options, {}, &custom);
    plain->SetSize(0, 0, 150, 24);
    coloured->SetSize(0, 30, 150, 24);
    window->Show();
    wxTheApp->Yield(true);
    for (int scheme : {0, 2}) {
        SetUiColorScheme(scheme);
        wxBitmap gallery(150, 48);
        {
            wxMemoryDC dc(gallery);
            for (int n = 0; n < 2; ++n) {
                CThumbSizeCtrl* control = n ? coloured : plain;
                wxBitmap picture(150, 24);
                {
                    wxMemoryDC one(picture);
                    control->PaintTo(one);
                    // The slider is a child: its own picture goes where it lies.
                    CThumbSliderCtrl* slider = control->GetSlider();
                    wxBitmap part(slider->GetSize());
                    {
                        wxMemoryDC s(part);
                        slider->PaintTo(s);
                    }
                    one.DrawBitmap(part, slider->GetPosition());
                }
                dc.DrawBitmap(picture, 0, 24 * n);
            }
        }
        EXPECT_TRUE(MatchesReference(gallery.ConvertToImage(), "thumb-size-control-scheme" + std::to_string(scheme)));
    }
    SetUiColorScheme(0);
    window->Destroy();
    wxTheApp->ProcessPendingEvents();
}

TEST(FileListWindowsTest, AMissingBarResourceFailsTheCreationAndCleansUp) {
    // A copy of the bundle without the top bar.
    const fs::path folder = fs::temp_directory_path() / ("lumvue-bundle-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::copy(LUMVUE_RESOURCES, folder, fs::copy_options::recursive);
    fs::remove(folder / "toolbars" / "475.toolbar");
    {
        Bundle bundle(folder);
        Frame frame(NewKey());
        Filter filter;
        auto* window = new wxFrame(nullptr, wxID_ANY, "no bar");
        auto controller = std::make_unique<CFileListController>(&frame, nullptr, &filter);
        CFileListController::WindowSetup setup;
        setup.keyPath = frame.key;
        EXPECT_FALSE(controller->CreateWindows(window, nullptr, std::move(setup)));
        ASSERT_NE(controller->GetWindows(), nullptr);
        EXPECT_NE(controller->GetWindows()->error.find(L"475"), std::wstring::npos);
        EXPECT_NE(controller->GetWindows()->list, nullptr);
        EXPECT_EQ(controller->GetWindows()->bottomBar, nullptr);
        controller.reset();  // what was made goes with the controller
        window->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    fs::remove_all(folder);
}

}  // namespace
