// The windows of the file-list area as the controller makes them: their order and names, the
// bar toggles and their saved state, the zoom at the end of the range, the groups pane filled
// from a grouped listing and its sliding on the test's clock, the film strip's pane with its bar
// and menu, the size control's and the wrapper's pictures, and a bundle without a bar's resource. The registry and the DIB manager come from the environments of
// this binary's other files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "BrowserNavigationUI/FileListToolBar.h"
#include "BrowserNavigationUI/FilterCaptionBar.h"
#include "Browser/IBrowser.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/ChromeState.h"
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
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/ThumbnailOptions.h"
#include "ReferenceImage.h"

namespace FileListWindowsTest_cpp {
namespace {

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

// The commands of a menu in order.
std::vector<int> MenuCommands(const wxMenu& menu) {
    std::vector<int> ids;
    for (const wxMenuItem* item : menu.GetMenuItems()) ids.push_back(item->GetId());
    return ids;
}

struct Fixture {
    explicit Fixture(const std::wstring& keyPath = NewKey(),
                     std::function<wxWindow*(wxWindow* parent)> makePreview = {})
        : frame(keyPath) {
        window = new wxFrame(nullptr, wxID_ANY, "file list", wxDefaultPosition, wxSize(800, 500));
        controller = std::make_unique<CFileListController>(&frame, nullptr, &filter);
        CFileListController::WindowSetup setup;
        setup.keyPath = frame.key;
        setup.applyThumbnailSize = [this](bool final) { applied.push_back(final); };
        setup.makePreview = std::move(makePreview);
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

// The bars as the user left them come back in the next frame over the same store.
TEST(FileListWindowsTest, TheBarsComeBackInANewFrameAsTheyWereLeft) {
    const std::wstring key = NewKey();
    std::vector<int> left;
    {
        Fixture f(key);
        ASSERT_TRUE(f.made);
        // Nothing stored yet: the bars as the resources have them.
        EXPECT_FALSE(f.controller->LoadBarState());
        CLumvueToolBar* top = f.W().topBar;
        ASSERT_TRUE(top->DeleteTool(2156));
        top->Realize();
        left = ButtonsOf(*top);
    }
    Fixture again(key);
    ASSERT_TRUE(again.made);
    EXPECT_EQ(ButtonsOf(*again.W().topBar), left);
    EXPECT_EQ(again.W().topBar->FindTool(2156), nullptr);
    ASSERT_NE(again.W().topBar->FindTool(FileListWindows::kCustomizeCommand), nullptr);
    EXPECT_EQ(again.W().topBar->FindTool(FileListWindows::kCustomizeCommand)->GetLabel(),
              wxString(LoadResourceString(nullptr, FileListWindows::kCustomizeLabel)));
    EXPECT_EQ(ButtonsOf(*again.W().bottomBar), std::vector<int>{2152});
}

// The bars' menu offers both switches as check items, which the frame marks when it opens.
TEST(FileListWindowsTest, BarsMenuHoldsBothSwitches) {
    Fixture f;
    ASSERT_TRUE(f.made);
    const std::unique_ptr<wxMenu> menu = f.W().wrapper->BuildBarsMenu();
    ASSERT_EQ(MenuCommands(*menu), (std::vector<int>{2152, 2153}));
    for (const wxMenuItem* item : menu->GetMenuItems()) EXPECT_TRUE(item->IsCheckable()) << item->GetId();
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

// The toolkit's events for `milliseconds`.
void Settle(int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

// The slider dragged by the pointer (the X server's own events): the list is laid out again at
// each step without new thumbnails, and the size is committed once, after the button is let go.
TEST(FileListWindowsTest, ASliderDraggedByThePointerIsLiveUntilOneCommit) {
    Fixture f;
    ASSERT_TRUE(f.made);
    f.window->Raise();
    Settle(200);
    CThumbSliderCtrl* slider = f.W().thumbSize->GetSlider();
    const RECT thumb = slider->Model().ThumbRect();
    const wxPoint at = slider->ClientToScreen(wxPoint((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2));
    auto pointer = [](const std::string& what) { return std::system(("xdotool " + what).c_str()); };
    auto place = [&](int dx) { return "mousemove " + std::to_string(at.x + dx) + " " + std::to_string(at.y); };
    ASSERT_EQ(pointer(place(0) + " mousedown 1"), 0);
    Settle(100);
    for (int dx = 5; dx <= 30; dx += 5) {
        pointer(place(dx));
        Settle(40);
    }
    pointer("mouseup 1");
    Settle(1000);  // the commit waits half a second after the end
    EXPECT_GT(slider->GetPos(), 100);
    EXPECT_EQ(std::count(f.applied.begin(), f.applied.end(), true), 1);
    EXPECT_GE(std::count(f.applied.begin(), f.applied.end(), false), 3);
    ASSERT_FALSE(f.applied.empty());
    EXPECT_TRUE(f.applied.back());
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

// A copy of the bundle, changed by the test, removed at the end.
struct BundleCopy {
    BundleCopy() {
        fs::remove_all(folder);
        fs::copy(LUMVUE_RESOURCES, folder, fs::copy_options::recursive);
    }
    ~BundleCopy() { fs::remove_all(folder); }
    const fs::path folder = fs::temp_directory_path() / ("lumvue-bundle-" + std::to_string(::getpid()));
};

// A menu template of one submenu holding `commands`, named after their numbers.
void WriteMenuTemplate(const fs::path& file, const std::vector<int>& commands) {
    std::string bytes;
    auto word = [&](unsigned value) {
        bytes += char(value & 0xff);
        bytes += char(value >> 8);
    };
    auto text = [&](const std::string& s) {
        for (char c : s) word(unsigned(c));
        word(0);
    };
    constexpr unsigned kPopup = 0x10, kEnd = 0x80;
    word(0), word(0);
    word(kPopup | kEnd), text("Preview");
    for (size_t i = 0; i < commands.size(); ++i) {
        word(i + 1 == commands.size() ? kEnd : 0), word(unsigned(commands[i]));
        text("Item " + std::to_string(commands[i]));
    }
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(FileListWindowsTest, FilmStripPaneHoldsThePreviewAboveItsCentredBar) {
    Fixture f(NewKey(), [](wxWindow* parent) { return new wxWindow(parent, wxID_ANY); });
    ASSERT_TRUE(f.made);
    CViewPane2* pane = f.W().viewPane;
    EXPECT_FALSE(pane->IsCreated());
    f.frame.options.GetFileListOptions().Lock()->m_filmStripMode = 1;
    f.controller->RelayoutWrapper();
    wxTheApp->Yield(true);
    ASSERT_TRUE(pane->IsShown());
    ASSERT_TRUE(pane->IsCreated());
    EXPECT_GE(pane->GetSize().y, 40);
    EXPECT_EQ(pane->GetRect().GetBottom() + 1, f.W().list->GetRect().y);

    wxWindow* preview = pane->GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetName(), "PreviewCtrl2");
    EXPECT_EQ(preview->GetId(), CViewPane2::kPreviewId);
    CLumvueToolBar* bar = pane->GetToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetName(), CViewPane2::kToolBarName);
    for (int command : {2120, 2121, 2156, 2155}) EXPECT_NE(bar->FindTool(command), nullptr) << command;
    // The preview over the whole width down to the bar; the bar at its own width, centred, at the
    // bottom.
    const wxSize client = pane->GetClientSize();
    const wxRect barRect = bar->GetRect();
    EXPECT_EQ(preview->GetRect(), wxRect(0, 0, client.x, barRect.y));
    EXPECT_EQ(barRect.GetBottom() + 1, client.y);
    EXPECT_LT(barRect.width, client.x);
    EXPECT_LE(std::abs(barRect.x - (client.x - barRect.GetRight() - 1)), 1);

    // Leaving the film strip hides the pane; it keeps its children.
    f.frame.options.GetFileListOptions().Lock()->m_filmStripMode = 0;
    f.controller->RelayoutWrapper();
    EXPECT_FALSE(pane->IsShown());
    EXPECT_EQ(pane->GetPreview(), preview);
}

TEST(FileListWindowsTest, FilmStripPaneMenuChecksThePreviewZoomWithoutTheDockedEntries) {
    Bundle bundle;
    Frame frame(NewKey());
    auto* window = new wxFrame(nullptr, wxID_ANY, "film strip");
    auto* pane = new CViewPane2(window, &frame, {});
    // "PreviewMode": 0 actual size ... 3 an eighth, 4 fitted.
    const std::pair<int, int> checks[] = {{0, 2121}, {1, 2122}, {2, 2123}, {3, 2124}, {4, 2120}};
    for (const auto& [mode, command] : checks) {
        frame.options.GetBrowserOptions().Lock()->m_previewMode = mode;
        const std::unique_ptr<wxMenu> menu = pane->BuildContextMenu();
        EXPECT_EQ(MenuCommands(*menu), (std::vector<int>{2120, 2121, 2122, 2123, 2124})) << mode;
        for (const wxMenuItem* item : menu->GetMenuItems())
            EXPECT_EQ(item->IsChecked(), item->GetId() == command) << mode << " " << item->GetId();
    }
    window->Destroy();
    wxTheApp->ProcessPendingEvents();

    // A longer menu loses exactly its entries at positions 6 to 9.
    BundleCopy copy;
    WriteMenuTemplate(copy.folder / "menus" / "404.menu", {2120, 2121, 2122, 2123, 2124, 7001, 7002, 7003, 7004,
                                                           7005, 7006, 7007});
    Bundle longer(copy.folder);
    window = new wxFrame(nullptr, wxID_ANY, "film strip");
    pane = new CViewPane2(window, &frame, {});
    EXPECT_EQ(MenuCommands(*pane->BuildContextMenu()),
              (std::vector<int>{2120, 2121, 2122, 2123, 2124, 7001, 7006, 7007}));
    window->Destroy();
    wxTheApp->ProcessPendingEvents();
}

// The screen under `window` (its children included, as the user sees them).
wxImage ScreenShot(wxWindow* window) {
    const wxPoint at = window->GetScreenPosition();
    const wxSize size = window->GetSize();
    const fs::path file = fs::temp_directory_path() / ("lumvue-wrapper-" + std::to_string(::getpid()) + ".png");
    const std::string command = "import -window root -crop " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                                "+" + std::to_string(at.x) + "+" + std::to_string(at.y) + " +repage " + file.string();
    if (std::system(command.c_str()) != 0) return wxImage();
    wxImage image(file.string(), wxBITMAP_TYPE_PNG);
    fs::remove(file);
    return image;
}

// The wrapper's layout as the user sees it, with plain panels standing in for the view-filter
// bar, the film strip's pane and the list beside the real bars, caption and size control: at 800
// pixels the size control shares the bottom row; at 240 the bottom bar takes the whole row.
TEST(FileListWindowsTest, WrapperPicturesAtTwoWidths) {
    Bundle bundle;
    Frame frame(NewKey());
    SetUiColorScheme(0);  // the light scheme of the references, whatever ran before
    {
        auto list = frame.options.GetFileListOptions().Lock();
        list->m_filmStripMode = 1;
        list->m_viewByRating = 3;
    }
    auto* window = new wxFrame(nullptr, wxID_ANY, "wrapper", wxPoint(0, 0), wxSize(820, 380),
                               wxFRAME_NO_TASKBAR | wxBORDER_NONE);
    auto* wrapper = new CWrapperWnd(window, &frame.options);
    auto standIn = [wrapper](const wxColour& colour, int height) {
        auto* panel = new wxWindow(wrapper, wxID_ANY, wxDefaultPosition, wxSize(-1, height));
        panel->SetBackgroundColour(colour);
        panel->SetMinSize(wxSize(-1, height));
        return panel;
    };
    std::map<int, wxBitmap> images;
    std::wstring error;
    auto* top = new CLumvueToolBar(wrapper);
    ASSERT_TRUE(LoadFileListToolBar(*top, FileListWindows::kTopBarResource, FileListWindows::kTopBarBitmap, images,
                                    error));
    auto* bottom = new CLumvueToolBar(wrapper);
    ASSERT_TRUE(LoadFileListToolBar(*bottom, FileListWindows::kBottomBarResource, FileListWindows::kBottomBarResource,
                                    images, error));
    CWrapperWnd::Children children;
    children.viewFilterBar = standIn(wxColour(200, 170, 90), 18);
    children.toolBar = top;
    children.captionBar = new CFilterCaptionBar(wrapper, FileListWindows::kCaptionBarId);
    children.viewPane = standIn(wxColour(90, 140, 200), 0);
    children.list = standIn(wxColour(235, 235, 235), 0);
    children.bottomBar = bottom;
    children.thumbSize = new CThumbSizeCtrl(wrapper, &frame.options, {}, nullptr);
    wrapper->SetChildren(children);
    wrapper->SetCaptionBuilder([](int32_t rating, int32_t, std::wstring& text) {
        text = L"Rated " + std::to_wstring(rating) + L" stars";
        return true;
    });
    wrapper->SetListHooks([] { return 60; }, {});
    window->Show();
    for (int width : {800, 240}) {
        SCOPED_TRACE(width);
        wrapper->SetSize(0, 0, width, 360);
        wrapper->RecalcChildLayout(false);
        for (int i = 0; i < 10; ++i) wxTheApp->Yield(true), wxMilliSleep(20);
        EXPECT_EQ(children.thumbSize->IsShown(), width == 800);
        EXPECT_EQ(children.captionBar->GetCaption(), "Rated 3 stars");
        const wxImage shot = ScreenShot(wrapper);
        ASSERT_TRUE(shot.IsOk());
        EXPECT_TRUE(MatchesReference(shot, "wrapper-" + std::to_string(width)));
    }
    window->Destroy();
    wxTheApp->ProcessPendingEvents();
}

}  // namespace
}  // namespace
}  // namespace FileListWindowsTest_cpp
