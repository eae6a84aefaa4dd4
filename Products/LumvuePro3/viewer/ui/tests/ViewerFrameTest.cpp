// The viewer frame: its panes at their sides and its picture, the messages that become update
// records, the category accelerator timer, closing its frame record, and the bar state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <lcms2.h>

#include <grp.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include <wx/accel.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/bmpcbox.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "BrowserTesting/UriListDrop.h"
#include "DataUI/DropTarget.h"
#include "BrowserUI/MoveCopyExtractFilesToDlg.h"
#include "Win/UriList.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/ChromeState.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueToolbarCustomize.h"
#include "Options/ViewerOptions.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "Data/DataManager.h"
#include "ImageLibUI/ImageView.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "Data/DirEntry.h"
#include "LooksRight.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "ShotTheme.h"
#include "Notify/ViewerUpdates.h"
#include "Options/DisplayOptions.h"
#include "Options/Options.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerPanesUI/PlugInView.h"
#include "ViewerPanesUI/MagnifyBar.h"
#include "ViewerPanesUI/PageView.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "ImageLibUI/CompanionWindows.h"
#include "FoundationUI/WindowHelpers.h"
#include "ViewerPanes/PaneRules.h"
#include "PropertiesUI/PropertyBar2.h"
#include "ImageLibUI/ImageOpenDialog.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewModeToolbar.h"
#include "ControlsUI/FancySlider.h"
#include "ViewerUI/ExposureThresholdDlg.h"
#include "ViewerUI/ZoomToDlg.h"
#include "Viewer/ViewerDocuments.h"
#include "Viewer/ZoomSteps.h"
#include "ControlsUI/ZoomSlider.h"
#include "DngWriter.h"
#include "FoundationUI/WindowHelpers.h"
#include "Foundation/NumberFormat.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "ViewerHelpers/BackgroundDecoder.h"
#include "ViewerHelpersUI/ImageFlipperDlg.h"
#include "Win/FileFaults.h"
#include "Win/TextCodec.h"
#include "ProgramTesting/FrameTesting.h"
#include "WindowTesting.h"
#include "ViewerTesting.h"

namespace ViewerFrameTest_cpp {
namespace {

namespace fs = std::filesystem;

using testing_browser::UriListDrop;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\ViewerFrameTest";

// The other frames of the record, and what the application is asked.
struct FakeOwner : IViewerFrameOwner {
    wxWeakRef<wxFrame> browser, online;
    std::vector<std::string> calls;
    bool busy = false;
    bool IsBusyWithModalJob() const override { return busy; }
    void CloseViewerRecord(wxFrame* viewer) override {
        calls.push_back("close record");
        // As the application closes a record: the viewer, the online frame, then the browser.
        for (auto [name, frame] : {std::pair<const char*, wxFrame*>{"viewer", viewer}, {"online", online}, {"browser", browser}})
            if (frame) {
                calls.push_back(std::string("destroy ") + name);
                frame->Destroy();
            }
    }
    void ShowManageMode(wxFrame*) override { calls.push_back("manage mode"); }
    void PostItemsToFrames(const CDirRefTable& items) override {
        for (int i = 0; i < items.GetCount(); ++i) calls.push_back("changed " + fs::path(items.GetAt(i)->GetPath()).filename().string());
    }
    void RemoveItemsFromFrames(const CDirRefTable& items) override {
        for (int i = 0; i < items.GetCount(); ++i) calls.push_back("removed " + fs::path(items.GetAt(i)->GetPath()).filename().string());
    }
};

// Hears the viewer's records: their kinds and what they carried.
struct Recorder : Observer {
    struct Heard {
        int32_t kind;
        std::vector<std::wstring> items;
        int32_t value = 0;
    };
    std::vector<Heard> heard;
    int32_t Update(Observable*, UpdateType* update) override {
        if (!update) return 0;
        Heard h{update->kind, {}, 0};
        if (auto* changed = dynamic_cast<DirEntriesChangedUT*>(update))
            for (int i = 0; i < changed->entries.GetCount(); ++i) h.items.push_back(changed->entries.GetAt(i)->GetPath());
        if (auto* asset = dynamic_cast<DatabaseAssetUpdatedUT*>(update)) h.value = asset->value;
        heard.push_back(h);
        return 1;
    }
};

// Runs `step` as nobody (real and effective user and group 65534, no other groups), as a user who
// may change only what the permission bits let them change; root's checks would pass anyway.
// The saved user stays root, so that the test takes its rights back afterwards. A test that does
// not run as root runs the step as itself. False when the process cannot change its user.
bool AsUnprivilegedUser(const std::function<void()>& step) {
    if (::geteuid() != 0) {
        step();
        return true;
    }
    std::vector<gid_t> groups(size_t(std::max(::getgroups(0, nullptr), 0)));
    if (::getgroups(int(groups.size()), groups.data()) < 0) return false;
    const gid_t nogroup = 65534;
    if (::setgroups(1, &nogroup) != 0) return false;
    if (::setresgid(65534, 65534, 0) != 0 || ::setresuid(65534, 65534, 0) != 0) {
        ::setresgid(0, 0, 0);
        ::setgroups(groups.size(), groups.data());
        return false;
    }
    step();
    const bool back = ::setresuid(0, 0, 0) == 0 && ::setresgid(0, 0, 0) == 0 &&
                      ::setgroups(groups.size(), groups.data()) == 0;
    EXPECT_TRUE(back) << "the test could not take root's rights back";
    return back;
}

// Answers every dialog that shows while it lives: yes to a question, OK to the others, and
// keeps their texts and parents.
struct AnswerDialogs : wxModalDialogHook {
    AnswerDialogs() { Register(); }
    ~AnswerDialogs() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        texts.push_back((box ? box->GetMessage() : dialog->GetTitle()).ToStdString());
        parents.push_back(dialog->GetParent());
        return box && (box->GetMessageDialogStyle() & wxYES_NO) ? wxID_YES : wxID_OK;
    }
    void Exit(wxDialog*) override {}
    std::vector<std::string> texts;
    std::vector<wxWindow*> parents;
};

// The message of a delete that failed on `path` for the system's `code`.
std::string DeleteFailure(const std::wstring& path, DWORD code) {
    std::wstring reason;
    EXPECT_TRUE(GetSystemErrorText(code, reason)) << code;
    return wxString(L"The items could not be deleted.\n\n\"" + path + L"\": " + reason).ToStdString();
}

// The item after the current one of a forward advance with wrap.
int StepFrom(Viewer* viewer) { return (viewer->Images().Current() + 1) % viewer->Images().GetCount(); }

// Defined with the zoom tests below: a card picture written, opened in a viewer, and zoomed.
fs::path WriteCard(const fs::path& folder, const char* name, int width, int height);
Viewer* OpenCard(Viewer* viewer, const fs::path& card);
void ZoomFromToolbar(Viewer* viewer, int percent);

class ViewerFrame : public testing_frame::FrameHarness {
protected:
    ViewerFrame() : FrameHarness("viewer-frame") {}
    void SetUp() override {
        FrameHarness::SetUp();
        ASSERT_NO_FATAL_FAILURE(UseViewerBundle(bundle_));
        options_ = std::make_unique<COptions>(kKey);
    }
    void TearDown() override {
        options_.reset();
        FrameHarness::TearDown();
    }
    Viewer* MakeViewer(CDataManager* dataManager = nullptr) {
        auto* viewer = new Viewer(nullptr, options_.get(), nullptr, dataManager, nullptr, nullptr, kKey, &owner_);
        EXPECT_TRUE(viewer->LoadFrame(kViewerMenu, &bundle_));
        viewer->SetSize(0, 0, 1024, 700);
        viewer->Show();
        Settle(10);
        return viewer;
    }
    // The pictures a, b and c in folder_/pictures, and the viewer opened on the one at `shown` as
    // a file argument opens it: with every picture of its folder.
    Viewer* ViewPictures(CDataManager& dataManager, int shown, std::vector<std::wstring>& paths) {
        paths = WritePictures(dataManager, {"a.jpg", "b.jpg", "c.jpg"});
        Viewer* viewer = MakeViewer(&dataManager);
        OpenFilesRequest request;
        request.paths = {paths[size_t(shown)]};
        request.flags = kOpenFilesViewAll;
        EXPECT_EQ(viewer->Navigation().OpenFiles(request), 1);
        WaitForPicture(viewer);
        return viewer;
    }
    // The JPEGs `names` in folder_/pictures, which `dataManager` takes for pictures; their paths.
    std::vector<std::wstring> WritePictures(CDataManager& dataManager, std::initializer_list<const char*> names) {
        LoadCodecPlugIns(folder_ / "journal");
        fs::create_directories(folder_ / "pictures");
        dataManager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        return WriteJpegs(folder_ / "pictures", names);
    }
    // The frame destroyed, and the events its going posts handled.
    static void Destroy(Viewer* viewer) {
        viewer->Destroy();
        Settle(3);
    }
    // The viewer opened on a card picture of `width` × `height` written for the test.
    Viewer* ViewCard(int width, int height) {
        LoadCodecPlugIns(folder_ / "journal");
        return OpenCard(MakeViewer(), WriteCard(folder_, "card.jpg", width, height));
    }
    // A card of 3000 × 2000 at 200 %, scrolled to (1000, 700) and painted there.
    Viewer* ViewPannedCard() {
        Viewer* viewer = ViewCard(3000, 2000);
        ZoomFromToolbar(viewer, 200);
        WaitForPicture(viewer);
        viewer->Windows().imageView->ScrollTo(POINT{1000, 700});
        viewer->Windows().imageView->GetWindow()->Update();
        return viewer;
    }
    // Lets the viewer's decode thread end (at most about a second), then the paints it posts.
    static void WaitForDecode(Viewer* viewer) {
        for (int i = 0; i < 50 && viewer->Windows().imageView->IsDecodeThreadRunning(); ++i) Settle(2);
        Settle(10);
    }
    // A command's update rule as the menu asks it, and the command as the menu sends it.
    static bool Enabled(Viewer* viewer, int command) {
        wxUpdateUIEvent update(command);
        update.SetEventObject(viewer);
        viewer->ProcessWindowEvent(update);
        return update.GetSetEnabled() && update.GetEnabled();
    }
    static bool Checked(Viewer* viewer, int command) {
        wxUpdateUIEvent update(command);
        update.SetEventObject(viewer);
        viewer->ProcessWindowEvent(update);
        return update.GetSetChecked() && update.GetChecked();
    }
    static void Run(Viewer* viewer, int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        viewer->ProcessWindowEvent(event);
    }
    ResourceModule bundle_;
    std::unique_ptr<COptions> options_;
    FakeOwner owner_;
};

TEST_F(ViewerFrame, PanesAtTheirSidesAndTheFrameLooksAsItsReference) {
    const bool dark = UseShotTheme();
    Viewer* viewer = MakeViewer();
    wxAuiManager& manager = viewer->Manager();
    struct Side {
        wxWindow* pane;
        int direction;
        bool shown;
    };
    const Side sides[] = {
        {viewer->Windows().histogramBar, wxAUI_DOCK_BOTTOM, true}, {viewer->Windows().surveyBar, wxAUI_DOCK_BOTTOM, true},
        {viewer->Windows().magnifyBar, wxAUI_DOCK_LEFT, true},     {viewer->Windows().propertyBar, wxAUI_DOCK_RIGHT, true},
        {viewer->Windows().pageView, wxAUI_DOCK_LEFT, false},      {viewer->Windows().bottomToolbar, wxAUI_DOCK_BOTTOM, true},
        {viewer->Windows().menuStrip, wxAUI_DOCK_TOP, true},       {viewer->Windows().imageWindow, wxAUI_DOCK_CENTER, true},
    };
    for (const Side& side : sides) {
        ASSERT_NE(side.pane, nullptr);
        const wxAuiPaneInfo& info = manager.GetPane(side.pane);
        EXPECT_EQ(info.dock_direction, side.direction) << side.pane->GetName();
        EXPECT_EQ(info.IsShown(), side.shown) << side.pane->GetName();
    }
    EXPECT_EQ(viewer->Windows().bottomToolbar->GetId(), kViewerBottomToolbarId);
    EXPECT_FALSE(viewer->Windows().plugInView->IsShown());
    // Menu 405 and table 552 come from the bundle; F11 is full screen, Escape manage mode, Ctrl+V
    // pastes, Home and End go to the first and last picture, F2 renames, Ctrl+Shift+Down and Up
    // step the magnifier's power.
    EXPECT_TRUE(viewer->Windows().menuStrip->GetMenus().Contains(kCommandFullScreen));
    EXPECT_TRUE(viewer->Windows().menuStrip->GetMenus().Contains(kViewerAlwaysOnTopCommand));
    EXPECT_EQ(viewer->Shortcuts().Get(), (std::vector<ShortcutEntry>{{0, WXK_F11, 2242}, {0, WXK_ESCAPE, 2240},
                                                               {wxACCEL_CTRL, 'V', 2273}, {wxACCEL_CTRL, 'F', 21812}, {0, WXK_HOME, 2234},
                                                               {0, WXK_END, 2236}, {wxACCEL_CTRL, '=', 2238},
                                                               {wxACCEL_CTRL, '-', 2239}, {wxACCEL_CTRL, '0', 2254},
                                                               {wxACCEL_CTRL, '9', 2253}, {0, WXK_F2, 2262},
                                                               {wxACCEL_CTRL | wxACCEL_SHIFT, WXK_DOWN, 2431},
                                                               {wxACCEL_CTRL | wxACCEL_SHIFT, WXK_UP, 2432}}));

    Settle(20);
    // Nothing shown yet: the pane has only its no-selection tab.
    EXPECT_EQ(viewer->Windows().propertyBar->GetCurrentTab(), kTabNoSelection);
    const wxImage shot = Capture(viewer);
    ASSERT_TRUE(shot.IsOk());
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + (dark ? "/viewer-frame-dark.png" : "/viewer-frame.png"), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(viewer));
    EXPECT_TRUE(looks::LabelsAreReadable(viewer, shot, viewer->GetScreenPosition()));
    if (!dark) {
        EXPECT_TRUE(MatchesReference(shot, "viewer-frame"));
    }
    Destroy(viewer);
}

TEST_F(ViewerFrame, MessagesBecomeUpdateRecordsOfTheirKinds) {
    Viewer* viewer = MakeViewer();
    Recorder recorder;
    viewer->GetObservable().AddObserver(&recorder);

    // 20148 with a two-item table: one kind-15 record with both; a null table does nothing.
    CDirRefTable items;
    items.Add(Item(L"/p/a.jpg"));
    items.Add(Item(L"/p/b.jpg"));
    auto* changed = new wxThreadEvent(wxEVT_THREAD, kDirEntriesChangedMessage);
    changed->SetPayload(DirEntryTablePayload(std::make_shared<const CDirRefTable>(items)));
    wxQueueEvent(viewer, changed);
    auto* empty = new wxThreadEvent(wxEVT_THREAD, kChangedDirEntriesMessage);
    empty->SetPayload(DirEntryTablePayload());
    wxQueueEvent(viewer, empty);
    auto* refreshed = new wxThreadEvent(wxEVT_THREAD, kChangedDirEntriesMessage);
    refreshed->SetPayload(DirEntryTablePayload(std::make_shared<const CDirRefTable>(items)));
    wxQueueEvent(viewer, refreshed);
    auto* asset = new wxThreadEvent(wxEVT_THREAD, kViewerAssetUpdatedMessage);
    asset->SetInt(5);
    wxQueueEvent(viewer, asset);
    Settle(5);
    ASSERT_EQ(recorder.heard.size(), 3u);
    const std::vector<std::wstring> both{L"/p/a.jpg", L"/p/b.jpg"};
    EXPECT_EQ(recorder.heard[0].kind, 15);
    EXPECT_EQ(recorder.heard[0].items, both);
    EXPECT_EQ(recorder.heard[1].kind, 17);
    EXPECT_EQ(recorder.heard[1].items, both);
    EXPECT_EQ(recorder.heard[2].kind, 35);
    EXPECT_EQ(recorder.heard[2].value, 5);

    // Refresh is a bare kind 44; the viewer's selection is nothing while it shows nothing.
    viewer->NotifyRefresh();
    ASSERT_EQ(recorder.heard.size(), 4u);
    EXPECT_EQ(recorder.heard[3].kind, 44);
    CDirRefTable selection;
    selection.Add(Item(L"/p/c.jpg"));
    viewer->GetSelection(selection);
    EXPECT_EQ(selection.GetCount(), 0);
    viewer->GetObservable().RemoveObserver(&recorder);
    Destroy(viewer);
}

TEST_F(ViewerFrame, ClosingClosesTheOtherFramesOfItsRecord) {
    Viewer* viewer = MakeViewer();
    wxWeakRef<wxFrame> weakViewer = viewer;
    owner_.browser = new wxFrame(nullptr, wxID_ANY, "browser");
    owner_.online = new wxFrame(nullptr, wxID_ANY, "online");
    // While a modal job runs the frame says so and stays, and the record is left alone.
    std::vector<std::wstring> shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
        shown.push_back(text);
        return IDOK;
    });
    owner_.busy = true;
    EXPECT_FALSE(viewer->Close());
    Settle(3);
    SetMessageBoxHandler(previous);
    owner_.busy = false;
    EXPECT_EQ(shown, std::vector<std::wstring>{L"Please wait until the current operation has finished."});
    EXPECT_TRUE(weakViewer);
    EXPECT_TRUE(owner_.calls.empty());
    viewer->Close();
    Settle(5);
    EXPECT_EQ(owner_.calls, (std::vector<std::string>{"close record", "destroy viewer", "destroy online", "destroy browser"}));
    EXPECT_FALSE(weakViewer);
    EXPECT_FALSE(owner_.browser);
    EXPECT_FALSE(owner_.online);
    // Escape outside full screen goes back to the manage mode through the application.
    owner_.calls.clear();
    Viewer* second = MakeViewer();
    wxCommandEvent escape(wxEVT_MENU, EscapeCommand(second->IsFullScreen()));
    second->ProcessWindowEvent(escape);
    EXPECT_EQ(owner_.calls, (std::vector<std::string>{"manage mode"}));
    second->Destroy();
    Settle(3);
}

TEST_F(ViewerFrame, BarStateNeverKeepsThePageViewAndComesBackAtTheNextCreation) {
    Viewer* viewer = MakeViewer();
    viewer->Manager().GetPane(viewer->Windows().pageView).Show();
    viewer->Manager().GetPane(viewer->Windows().propertyBar).Left();
    viewer->Manager().GetPane(viewer->Windows().histogramBar).Hide();
    viewer->Manager().Update();
    viewer->Close();  // the fake owner destroys it
    Settle(5);
    const ChromeState saved = LoadChromeState(kKey, L"Viewer");
    ASSERT_FALSE(saved.layout.empty());

    Viewer* again = MakeViewer();
    wxAuiManager& manager = again->Manager();
    EXPECT_FALSE(manager.GetPane(again->Windows().pageView).IsShown());
    EXPECT_EQ(manager.GetPane(again->Windows().propertyBar).dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_FALSE(manager.GetPane(again->Windows().histogramBar).IsShown());
    EXPECT_TRUE(manager.GetPane(again->Windows().menuStrip).IsShown());
    again->Destroy();
    Settle(3);
}

TEST_F(ViewerFrame, ViewMenuCommandsActOrAreDisabled) {
    Viewer* viewer = MakeViewer();
    EXPECT_FALSE(Viewer::IsCreatingViewer()) << "the creating flag outlived the creation";
    // A fresh frame: the first item current, no document in any slot, a load that navigation may
    // interrupt, no advance, and the worker's request at its start values.
    ViewerDocuments& documents = viewer->Documents();
    EXPECT_EQ(viewer->Images().Current(), 0);
    EXPECT_EQ(documents.m_nReadAheadIndex, -1);
    EXPECT_EQ(documents.m_nCachedIndex, -1);
    for (IViewerDocument* slot : {documents.m_pImage, documents.m_pReadAheadImage, documents.m_pCachedImage, documents.m_pWorkerImage})
        EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(documents.Interrupt().IsInterruptible());
    EXPECT_FALSE(viewer->Advance().IsRunning());
    const ImageLoadOptions& request = documents.Worker().m_displayInfo;
    EXPECT_EQ(std::vector<int>({request.width, request.height, request.bitsPerPixel, request.paletteMode, request.topDown,
                                request.fastScaling, request.fixedPalette, request.allPages, request.renderMetafiles,
                                request.decoderOption4, request.pixelArea, request.metafileOversize, request.decodeMode,
                                request.keepAspect}),
              std::vector<int>({0, 0, 24, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1}));
    EXPECT_EQ(request.gamma, 1.0);
    auto enabled = [viewer](int command) { return Enabled(viewer, command); };
    auto run = [viewer](int command) { Run(viewer, command); };
    // Commands whose features have not come are shown disabled; the frame's own ones act.
    for (int command : {kViewerNextCommand, kViewerPreviousCommand, kViewerReloadCommand, int(kModeEditCommand)})
        EXPECT_FALSE(enabled(command)) << command;
    for (int command : {kCommandFullScreen, kViewerAlwaysOnTopCommand, kViewerCustomizeCommand, kViewerHistogramCommand})
        EXPECT_TRUE(enabled(command)) << command;
    EXPECT_FALSE(enabled(kViewerPageViewCommand)) << "no picture of several pages";

    run(kViewerHistogramCommand);
    EXPECT_FALSE(viewer->Manager().GetPane(viewer->Windows().histogramBar).IsShown());
    run(kViewerAlwaysOnTopCommand);
    EXPECT_TRUE(viewer->HasFlag(wxSTAY_ON_TOP));
    EXPECT_EQ(options_->GetViewerOptions().Lock()->GetViewerAlwaysOnTop(), 1);
    run(kViewerAlwaysOnTopCommand);
    EXPECT_FALSE(viewer->HasFlag(wxSTAY_ON_TOP));

    // Customize hides the menu bar while its dialog runs and brings it back.
    bool opened = false, hiddenMeanwhile = false;
    wxTheApp->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CLumvueToolbarCustomize*>(window)) {
                opened = true;
                hiddenMeanwhile = !viewer->Manager().GetPane(viewer->Windows().menuStrip).IsShown();
                dialog->EndModal(wxID_CLOSE);
            }
    });
    run(kViewerCustomizeCommand);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(viewer->Manager().GetPane(viewer->Windows().menuStrip).IsShown());
    Destroy(viewer);
}

// The properties pane shows the item the viewer shows, and follows a step to the next.
TEST_F(ViewerFrame, PropertiesPaneFollowsTheItemShown) {
    LoadCodecPlugIns(folder_ / "journal");
    Viewer* viewer = MakeViewer();
    CDirRefTable items;
    const std::vector<std::wstring> paths = WriteJpegs(folder_, {"a.jpg", "b.jpg"});
    for (const std::wstring& path : paths) items.Add(Item(path.c_str()));
    auto shownInPane = [&] {
        CDirRefTable selection;
        viewer->Windows().propertyBar->GetSelection(selection);
        return selection.GetCount() == 1 ? selection.GetAt(0)->GetPath() : std::wstring();
    };
    viewer->Navigation().OpenItems(items, 0);
    for (int i = 0; i < 100 && shownInPane() != paths[0]; ++i) Settle(1);
    EXPECT_EQ(shownInPane(), paths[0]);
    EXPECT_NE(viewer->Windows().propertyBar->GetCurrentTab(), kTabNoSelection);
    Run(viewer, kViewerNextCommand);
    for (int i = 0; i < 100 && shownInPane() != paths[1]; ++i) Settle(1);
    EXPECT_EQ(shownInPane(), paths[1]);
}

TEST_F(ViewerFrame, AutomaticAdvanceStepsThroughTheListAndItsSettingsOpenTheDialog) {
    LoadCodecPlugIns(folder_ / "journal");
    // Long enough that a poll of a loaded machine sees every picture, read ahead or not.
    options_->GetViewerOptions().Lock()->SetViewerSSFlipDelay(300);
    Viewer* viewer = MakeViewer();
    ASSERT_TRUE(viewer->Windows().menuStrip->GetMenus().Contains(kViewerAutoAdvanceCommand));
    ASSERT_TRUE(viewer->Windows().menuStrip->GetMenus().Contains(kViewerAutoAdvanceSettingsCommand));
    // A single picture of one page has nothing to advance to.
    CDirRefTable one, three;
    const std::vector<std::wstring> paths = WriteJpegs(folder_, {"a.jpg", "b.jpg", "c.jpg"});
    one.Add(Item(paths[0].c_str()));
    for (const std::wstring& path : paths) three.Add(Item(path.c_str()));
    viewer->Navigation().OpenItems(one, 0);
    EXPECT_FALSE(Enabled(viewer, kViewerAutoAdvanceCommand));
    EXPECT_FALSE(Enabled(viewer, kViewerAutoAdvanceSettingsCommand));

    viewer->Navigation().OpenItems(three, 0);
    ASSERT_TRUE(Enabled(viewer, kViewerAutoAdvanceCommand));
    Run(viewer, kViewerAutoAdvanceCommand);
    EXPECT_TRUE(Checked(viewer, kViewerAutoAdvanceCommand));
    // Timer 100 steps forward and wraps: a, b, c, a.
    std::vector<int> seen{viewer->Images().Current()};
    // Each step waits for its picture to be decoded, which a loaded machine can slow down.
    testing_frame::PumpUntil([&] {
        if (viewer->Images().Current() != seen.back()) seen.push_back(viewer->Images().Current());
        return seen.size() >= 4;
    }, std::chrono::seconds(20));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    // The next item is read ahead.
    EXPECT_EQ(viewer->Documents().m_nReadAheadIndex, StepFrom(viewer));
    Run(viewer, kViewerAutoAdvanceCommand);
    EXPECT_FALSE(viewer->Advance().IsRunning());
    EXPECT_FALSE(Checked(viewer, kViewerAutoAdvanceCommand));

    // The settings open the advance dialog on the viewer options; OK starts the advance.
    bool opened = false;
    wxTheApp->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CImageFlipperDlg*>(window)) {
                opened = true;
                dialog->EndModal(wxID_OK);
            }
    });
    Run(viewer, kViewerAutoAdvanceSettingsCommand);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(viewer->Advance().IsRunning());

    // A late report of an earlier worker run changes nothing; the about box pauses the advance.
    auto* late = new wxThreadEvent(wxEVT_THREAD, kViewerNextImageReadyMessage);
    late->SetInt(1);
    late->SetExtraLong(12345);
    wxQueueEvent(viewer, late);
    Settle(2);
    Run(viewer, kViewerAboutCommand);
    EXPECT_TRUE(viewer->Advance().IsRunning());
    Destroy(viewer);
}

// A 24-megapixel photograph-like JPEG written by the toolkit's own JPEG writer.
fs::path Write24MegapixelJpeg(const fs::path& folder) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    constexpr int kWidth = 6000, kHeight = 4000;
    wxImage picture(kWidth, kHeight, false);
    unsigned char* data = picture.GetData();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x, data += 3) {
            const int noise = (x * 7919 + y * 104729) % 23;
            data[0] = (unsigned char)(x * 255 / kWidth + noise);
            data[1] = (unsigned char)(y * 255 / kHeight + noise);
            data[2] = (unsigned char)(((x / 64 + y / 64) & 1) * 120 + noise * 3);
        }
    const fs::path path = folder / "large.jpg";
    EXPECT_TRUE(picture.SaveFile(path.string(), wxBITMAP_TYPE_JPEG));
    return path;
}

TEST_F(ViewerFrame, ANavigationKeyStopsTheDisplayDecodeOnlyWhileInterruptible) {
    LoadCodecPlugIns(folder_ / "journal");
    const std::wstring path = win::Utf8ToWide(Write24MegapixelJpeg(folder_).string());
    Viewer* viewer = MakeViewer();
    ViewerDocuments& documents = viewer->Documents();
    for (const bool interruptible : {true, false}) {
        SCOPED_TRACE(interruptible);
        IViewerDocument* document =
            documents.Adopt(std::make_unique<ImageViewerDocument>(std::make_unique<Image>(path.c_str())));
        ASSERT_EQ(document->GetFileWidth(), 6000);
        documents.SetShownDocument(document);
        documents.Interrupt().SetInterruptible(interruptible);
        ASSERT_EQ(documents.PrepareDocument(document, PrepareArgs{}), PrepareOutcome::decoding);
        // Page Down as the frame receives it while the worker decodes.
        while (documents.Worker().StepsTaken() == 0 && documents.m_pWorkerImage) std::this_thread::yield();
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_PAGEDOWN;
        viewer->ProcessWindowEvent(key);
        // The worker's report clears the document in decoding on this thread.
        for (int round = 0; round < 3000 && documents.m_pWorkerImage; ++round) Settle(1);
        ASSERT_EQ(documents.m_pWorkerImage, nullptr);
        EXPECT_EQ(document->IsPageDecoded(), !interruptible);
        documents.SetShownDocument(nullptr);
    }
    Destroy(viewer);
}

// The prepare step that finds the background decoder at work returns at once; the decoder's
// finish event of its generation completes it and the decoded image becomes the shown document,
// while the event of a cancelled job changes nothing.
TEST_F(ViewerFrame, BackgroundDecoderCompletesAWaitingPrepareStep) {
    LoadCodecPlugIns(folder_ / "journal");
    const std::wstring path = win::Utf8ToWide(Write24MegapixelJpeg(folder_).string());
    Viewer* viewer = MakeViewer();
    ViewerDocuments& documents = viewer->Documents();
    CBackgroundDecoder* decoder = viewer->GetBackgroundDecoder();
    ASSERT_NE(decoder, nullptr);
    Image source(path.c_str());
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        IViewerDocument* document =
            documents.Adopt(std::make_unique<ImageViewerDocument>(std::make_unique<Image>(path.c_str())));
        documents.SetShownDocument(document);
        decoder->Start(kDecode24Bits, &source, viewer->BackgroundDecodeSink(), 0, 0);
        ASSERT_TRUE(decoder->IsBusy());
        PrepareArgs args;
        args.requestFlag = 1;
        ASSERT_EQ(documents.PrepareDocument(document, args), PrepareOutcome::waitingForDecoder);
        if (cancel) documents.CancelWaitingPrepare();
        for (int round = 0; round < 3000 && (documents.IsPrepareWaiting() || decoder->IsBusy()); ++round) Settle(1);
        Settle(5);
        EXPECT_FALSE(documents.IsPrepareWaiting());
        if (cancel) {
            EXPECT_EQ(documents.m_pImage, document);
        } else {
            ASSERT_NE(documents.m_pImage, document);
            ASSERT_NE(documents.m_pImage, nullptr);
            EXPECT_TRUE(documents.m_pImage->IsPageDecoded());
            EXPECT_EQ(documents.m_pImage->GetWidth(), 6000);
        }
    }
    Destroy(viewer);
}

TEST_F(ViewerFrame, DestroyedWhileItsWorkerDecodes) {
    LoadCodecPlugIns(folder_ / "journal");
    const std::wstring path = win::Utf8ToWide(Write24MegapixelJpeg(folder_).string());
    Viewer* viewer = MakeViewer();
    ViewerDocuments& documents = viewer->Documents();
    IViewerDocument* document = documents.Adopt(std::make_unique<ImageViewerDocument>(std::make_unique<Image>(path.c_str())));
    documents.SetShownDocument(document);
    documents.Interrupt().SetInterruptible(false);
    ASSERT_EQ(documents.PrepareDocument(document, PrepareArgs{}), PrepareOutcome::decoding);
    while (documents.Worker().StepsTaken() == 0) std::this_thread::yield();
    // The frame joins its worker before its documents go; the report queued for it is dropped.
    viewer->Destroy();
    Settle(5);
}

}  // namespace

namespace {

// An observer that answers the first record it hears with a refresh of the same frame.
struct Answering : Observer {
    Viewer* viewer = nullptr;
    std::vector<int32_t> kinds;
    int32_t Update(Observable*, UpdateType* update) override {
        kinds.push_back(update->kind);
        if (kinds.size() == 1) viewer->NotifyRefresh();
        return 1;
    }
};

TEST_F(ViewerFrame, ARecordSentFromInsideANotificationIsSentAfterIt) {
    Viewer* viewer = MakeViewer();
    Answering answering;
    answering.viewer = viewer;
    viewer->GetObservable().AddObserver(&answering);
    CDirRefTable items;
    items.Add(Item(L"/p/a.jpg"));
    viewer->OnDirEntriesChanged(items);
    EXPECT_EQ(answering.kinds, (std::vector<int32_t>{15})) << "the answer waits for the next turn";
    Settle(3);
    EXPECT_EQ(answering.kinds, (std::vector<int32_t>{15, 44}));
    viewer->GetObservable().RemoveObserver(&answering);
    Destroy(viewer);
}

}  // namespace

namespace {

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::wstring ShownName(Viewer* viewer) {
    const DirEntryRefCountPtr item = viewer->GetCurrentDirEntry();
    return item ? item->GetName() : L"";
}

void PressKey(Viewer* viewer, int code) {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = code;
    key.SetEventObject(viewer);
    viewer->ProcessWindowEvent(key);
}

// A file opened with its folder: the folder's pictures by name, the file shown; Right and Left
// step through them, and the step to the item read ahead (or kept) decodes nothing new.
TEST_F(ViewerFrame, OpenedFileShowsInItsFolderAndStepsReuseTheDocumentsHeld) {
    CDataManager dataManager;
    const std::vector<std::wstring> paths = WritePictures(dataManager, {"c.jpg", "a.jpg", "b.jpg"});
    Viewer* viewer = MakeViewer(&dataManager);
    // The panes reach the data manager through the frame's interface.
    EXPECT_EQ(static_cast<IBrowser*>(viewer)->GetDataManager(), &dataManager);
    OpenFilesRequest request;
    request.paths = {paths[2]};
    request.flags = kOpenFilesViewAll;
    EXPECT_EQ(viewer->Navigation().OpenFiles(request), 1);
    ASSERT_EQ(viewer->Images().GetCount(), 3);
    EXPECT_EQ(viewer->Images().Current(), 1);
    EXPECT_EQ(ShownName(viewer), L"b.jpg");
    ASSERT_NE(viewer->Documents().m_pImage, nullptr);
    EXPECT_EQ(viewer->Windows().imageView->GetImage(), viewer->Documents().m_pImage->GetImage());
    EXPECT_EQ(viewer->Documents().m_nReadAheadIndex, 2);
    const int made = viewer->Navigation().NewDocumentsMade();
    PressKey(viewer, WXK_RIGHT);
    EXPECT_EQ(ShownName(viewer), L"c.jpg");
    EXPECT_EQ(viewer->Navigation().NewDocumentsMade(), made) << "the read-ahead document is shown";
    PressKey(viewer, WXK_RIGHT);  // the last item: no wrap
    EXPECT_EQ(ShownName(viewer), L"c.jpg");
    PressKey(viewer, WXK_LEFT);
    EXPECT_EQ(ShownName(viewer), L"b.jpg");
    EXPECT_EQ(viewer->Navigation().NewDocumentsMade(), made) << "the kept document is shown";
    Run(viewer, kNavigateFirstCommand);
    EXPECT_EQ(ShownName(viewer), L"a.jpg");
    EXPECT_FALSE(Enabled(viewer, kViewerPreviousCommand));
    EXPECT_FALSE(Enabled(viewer, kNavigateFirstCommand));
    EXPECT_TRUE(Enabled(viewer, kViewerNextCommand));
    // A one-page picture has no page steps.
    EXPECT_FALSE(Enabled(viewer, kNextPageCommandId));
    Run(viewer, kNextPageCommandId);
    EXPECT_EQ(viewer->Documents().m_pImage->GetCurrentPage(), 0);
    Settle(5);
    EXPECT_TRUE(viewer->GetTitle().StartsWith(L"a.jpg"));
    Destroy(viewer);
}

// With colour management on, the viewer's own manager gives the view the picture's display
// transform; switched off, the next picture is painted as it is.
TEST_F(ViewerFrame, ShownPicturesPaintThroughTheColourManager) {
    LoadCodecPlugIns(folder_ / "journal");
    fs::create_directories(folder_ / "pictures");
    const std::vector<std::wstring> paths = WriteJpegs(folder_ / "pictures", {"a.jpg", "b.jpg"});
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE wide{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &wide, curves);
    cmsFreeToneCurve(curve);
    cmsSaveProfileToFile(profile, (folder_ / "wide.icc").c_str());
    cmsCloseProfile(profile);
    auto colours = [&](int enabled) {
        auto group = options_->GetColorMgtOptions();
        auto lock = group.Lock();
        lock->m_enabled = enabled;
        lock->m_inputProfile = (folder_ / "wide.icc").wstring();
    };
    colours(1);
    CDataManager dataManager;
    dataManager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    Viewer* viewer = MakeViewer(&dataManager);
    ASSERT_NE(viewer->GetColorManager(), nullptr);
    OpenFilesRequest request;
    request.paths = {paths[0]};
    request.flags = kOpenFilesViewAll;
    EXPECT_EQ(viewer->Navigation().OpenFiles(request), 1);
    EXPECT_TRUE(viewer->Windows().imageView->GetDisplayTransform());
    colours(0);
    PressKey(viewer, WXK_RIGHT);
    EXPECT_EQ(ShownName(viewer), L"b.jpg");
    EXPECT_FALSE(viewer->Windows().imageView->GetDisplayTransform());
    Destroy(viewer);
}

// A file that is gone keeps the picture shown; with nothing shown the viewer says so.
TEST_F(ViewerFrame, UnavailableItemKeepsThePreviousPicture) {
    LoadCodecPlugIns(folder_ / "journal");
    const std::vector<std::wstring> paths = WriteJpegs(folder_, {"a.jpg", "b.jpg"});
    options_->GetViewerOptions().Lock()->SetViewerSSReadAhead(0);
    Viewer* viewer = MakeViewer();
    CDirRefTable items;
    for (const std::wstring& path : paths) items.Add(Item(path.c_str()));
    ASSERT_EQ(viewer->Navigation().OpenItems(items, 0), 1);
    IViewerDocument* shown = viewer->Documents().m_pImage;
    ASSERT_NE(shown, nullptr);
    fs::remove(paths[1]);
    Run(viewer, kViewerNextCommand);
    EXPECT_EQ(viewer->Images().Current(), 0);
    EXPECT_EQ(viewer->Documents().m_pImage, shown);
    EXPECT_EQ(viewer->Windows().statusBar->GetStatusText(kPaneDescription).Find("not available"), wxNOT_FOUND);

    CDirRefTable gone;
    gone.Add(Item(paths[1].c_str()));
    Viewer* fresh = MakeViewer();
    EXPECT_EQ(fresh->Navigation().OpenItems(gone, 0), 0);
    EXPECT_NE(fresh->Windows().statusBar->GetStatusText(kPaneDescription).Find("not available"), wxNOT_FOUND);
    // An empty list: 1, nothing shown, and the moves do nothing.
    EXPECT_EQ(fresh->Navigation().OpenItems(CDirRefTable(), 0), 1);
    Run(fresh, kViewerNextCommand);
    Run(fresh, kNavigateLastCommand);
    EXPECT_EQ(fresh->Images().Current(), 0);
    EXPECT_FALSE(Enabled(fresh, kNavigateLastCommand));
    viewer->Destroy();
    fresh->Destroy();
    Settle(3);
}

}  // namespace

namespace {

// A file dropped on the image with a path longer than the classic 260 characters opens whole.
TEST_F(ViewerFrame, DroppedFileWithALongPathOpens) {
    LoadCodecPlugIns(folder_ / "journal");
    const fs::path deep = folder_ / std::string(120, 'd') / std::string(120, 'e');
    fs::create_directories(deep);
    const std::wstring path = WriteJpegs(deep, {"dropped.jpg"})[0];
    ASSERT_GE(path.size(), 260u);
    CDataManager dataManager;
    Viewer* viewer = MakeViewer(&dataManager);
    CMyDropTargetHandler* target = viewer->Windows().imageWindow->GetDropHandler();
    ASSERT_NE(target, nullptr);
    UriListDrop names({path});
    EXPECT_TRUE(target->OnDrop(viewer->Windows().imageWindow, &names, kDropEffectCopy, wxPoint(10, 10)));
    ASSERT_EQ(viewer->Images().GetCount(), 1);
    EXPECT_EQ(viewer->GetCurrentDirEntry()->GetPath(), path);
    Destroy(viewer);
}

// Two files that another program put on the clipboard as a file list open before the current item.
TEST_F(ViewerFrame, PasteOpensTheClipboardsFiles) {
    if (std::system("command -v xclip >/dev/null") != 0) GTEST_SKIP() << "xclip missing";
    LoadCodecPlugIns(folder_ / "journal");
    const std::vector<std::wstring> paths = WriteJpegs(folder_, {"one.jpg", "two.jpg", "shown.jpg"});
    CDataManager dataManager;
    Viewer* viewer = MakeViewer(&dataManager);
    CDirRefTable shown;
    shown.Add(Item(paths[2].c_str()));
    ASSERT_EQ(viewer->Navigation().OpenItems(shown, 0), 1);
    const fs::path list = folder_ / "list.txt";
    std::ofstream(list) << "file://" << fs::path(paths[0]).string() << "\r\nfile://" << fs::path(paths[1]).string() << "\r\n";
    ASSERT_EQ(std::system(("xclip -selection clipboard -t text/uri-list -i " + list.string()).c_str()), 0);
    bool offered = false;
    for (int round = 0; round < 100 && !(offered = Enabled(viewer, kPasteCommand)); ++round) Settle(1);
    ASSERT_TRUE(offered);
    Run(viewer, kPasteCommand);
    ASSERT_EQ(viewer->Images().GetCount(), 3);
    EXPECT_EQ(viewer->Images().GetAt(0)->GetName(), L"one.jpg");
    EXPECT_EQ(viewer->Images().GetAt(1)->GetName(), L"two.jpg");
    EXPECT_EQ(viewer->Images().GetAt(2)->GetPath(), paths[2]);
    EXPECT_EQ(viewer->Images().Current(), 0);
    Destroy(viewer);
}

}  // namespace

namespace {

// A turn of the wheel over the picture, with Ctrl held or not.
void TurnWheel(Viewer* viewer, int rotation, bool ctrl) {
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = rotation;
    wheel.m_wheelDelta = 120;
    wheel.m_controlDown = ctrl;
    wheel.SetEventObject(viewer->Windows().imageWindow);
    viewer->Windows().imageWindow->ProcessWindowEvent(wheel);
}

// A wheel turn over the picture towards the user moves next, away previous.
TEST_F(ViewerFrame, WheelOverThePictureSteps) {
    LoadCodecPlugIns(folder_ / "journal");
    const std::vector<std::wstring> paths = WriteJpegs(folder_, {"a.jpg", "b.jpg"});
    Viewer* viewer = MakeViewer();
    CDirRefTable items;
    for (const std::wstring& path : paths) items.Add(Item(path.c_str()));
    ASSERT_EQ(viewer->Navigation().OpenItems(items, 0), 1);
    auto turn = [&](int rotation, bool ctrl) { TurnWheel(viewer, rotation, ctrl); };
    turn(-120, false);
    EXPECT_EQ(viewer->Images().Current(), 1);
    turn(120, true);  // Ctrl zooms instead
    EXPECT_EQ(viewer->Images().Current(), 1);
    turn(120, false);
    EXPECT_EQ(viewer->Images().Current(), 0);
    Destroy(viewer);
}

}  // namespace

namespace {

// A test card written by the toolkit's JPEG writer: soft gradients, a grid every 100 pixels and
// a green square of 100 x 100 in the middle.
fs::path WriteCard(const fs::path& folder, const char* name, int width, int height) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    wxImage picture(width, height, false);
    unsigned char* data = picture.GetData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, data += 3) {
            const bool grid = x % 100 < 3 || y % 100 < 3;
            const bool square = std::abs(x - width / 2) < 50 && std::abs(y - height / 2) < 50;
            data[0] = square ? 30 : grid ? 250 : (unsigned char)(60 + x * 120 / width);
            data[1] = square ? 220 : grid ? 250 : (unsigned char)(60 + y * 120 / height);
            data[2] = square ? 30 : grid ? 250 : 110;
        }
    const fs::path path = folder / name;
    EXPECT_TRUE(picture.SaveFile(path.string(), wxBITMAP_TYPE_JPEG));
    return path;
}

// Lets the shown picture finish decoding at its zoom.
Viewer* OpenCard(Viewer* viewer, const fs::path& card) {
    CDirRefTable items;
    items.Add(Item(card.wstring().c_str()));
    EXPECT_EQ(viewer->Navigation().OpenItems(items, 0), 1);
    WaitForPicture(viewer);
    return viewer;
}

void ZoomFromToolbar(Viewer* viewer, int percent) {
    wxCommandEvent zoom(EVT_VIEWER_ZOOM_PERCENT, kViewerZoomPercentMessage);
    zoom.SetInt(percent);
    viewer->ProcessWindowEvent(zoom);
}

// The dialog of `T` once it shows, then `act` on it.
template <typename T>
void WhenShown(std::function<void(T*)> act) {
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [act, attempt](int left) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsModal()) return act(dialog);
        if (left > 0) wxTheApp->CallAfter([attempt, left] { (*attempt)(left - 1); });
    };
    wxTheApp->CallAfter([attempt] { (*attempt)(200); });
}

}  // namespace

// A 3000 x 2000 picture at the fit, at 100 % and at 400 %, each as its reference.
TEST_F(ViewerFrame, PictureAtFitActualSizeAndFourTimesLooksAsItsReferences) {
    Viewer* viewer = ViewCard(3000, 2000);
    const wxSize area = viewer->GetImageArea();
    EXPECT_DOUBLE_EQ(viewer->Windows().imageView->GetZoom(), std::min(area.x / 3000.0, area.y / 2000.0));
    EXPECT_TRUE(Checked(viewer, kViewerFitWholeCommand));
    const auto shot = [&](const char* name) {
        const wxImage image = Capture(viewer->Windows().imageWindow);
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) image.SaveFile(std::string(dir) + "/" + name + ".png");
        return image;
    };
    EXPECT_TRUE(MatchesReference(shot("viewer-zoom-fit"), "viewer-zoom-fit"));
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) Capture(viewer).SaveFile(std::string(dir) + "/viewer-zoom-frame.png");
    Run(viewer, kViewerActualSizeCommand);
    WaitForPicture(viewer);
    EXPECT_DOUBLE_EQ(viewer->Windows().imageView->GetZoom(), 1.0);
    EXPECT_TRUE(Checked(viewer, kViewerActualSizeCommand));
    EXPECT_FALSE(Checked(viewer, kViewerFitWholeCommand));
    EXPECT_TRUE(MatchesReference(shot("viewer-zoom-100"), "viewer-zoom-100"));
    ZoomFromToolbar(viewer, 400);
    WaitForPicture(viewer);
    EXPECT_DOUBLE_EQ(viewer->Windows().imageView->GetZoom(), 4.0);
    EXPECT_TRUE(MatchesReference(shot("viewer-zoom-400"), "viewer-zoom-400"));
    Destroy(viewer);
}

// Ctrl+wheel steps through the zoom table; the slider and the status bar follow. The slider
// moved by the user zooms once, and the zoom never moves it back.
TEST_F(ViewerFrame, CtrlWheelStepsTheZoomAndTheSliderFollowsWithoutFeedback) {
    Viewer* viewer = ViewCard(3000, 2000);
    CZoomSlider* slider = viewer->Windows().viewModeToolbar->Slider();
    ImageView* view = viewer->Windows().imageView;
    Run(viewer, kViewerActualSizeCommand);
    struct Step {
        int rotation;
        int percent;
    } steps[] = {{120, 150}, {120, 200}, {-120, 150}, {-120, 100}, {-120, 70}};
    for (const Step& step : steps) {
        TurnWheel(viewer, step.rotation, true);
        EXPECT_EQ(ZoomPercentOf(view->GetZoom()), step.percent);
        EXPECT_EQ(slider->GetPos(), slider->PosFromZoom(step.percent)) << step.percent;
        EXPECT_EQ(viewer->Windows().statusBar->GetStatusText(kPaneZoom), wxString::Format("%d%%", step.percent));
    }
    EXPECT_TRUE(viewer->Zoom().ZoomState().fixedZoom) << "a zoom step is not undone by the next resize";
    EXPECT_EQ(viewer->Images().Current(), 0) << "Ctrl+wheel never steps to another picture";

    // The slider's end of a drag: one zoom, to the slider's percent, and the slider stays put.
    const int changes = viewer->Zoom().ZoomChanges();
    const int target = slider->PosFromZoom(300) + 7;
    slider->GetSlider()->SetPos(target, true);
    Settle(5);
    EXPECT_EQ(viewer->Zoom().ZoomChanges(), changes + 1);
    EXPECT_EQ(slider->GetPos(), target);
    EXPECT_EQ(ZoomPercentOf(view->GetZoom()), slider->GetZoom());

    // A drag of the thumb with the mouse: the zoom follows it, each move zooms once.
    viewer->Raise();
    Settle(5);
    CZoomSliderCtrl* track = slider->GetSlider();
    const wxRect thumb(track->GetScreenPosition() + wxPoint(track->Track().ThumbRect().left, 0), wxSize(9, track->GetSize().y));
    wxUIActionSimulator mouse;
    mouse.MouseMove(thumb.GetLeft() + 4, thumb.GetTop() + thumb.GetHeight() / 2);
    Settle(3);
    const int before = viewer->Zoom().ZoomChanges();
    mouse.MouseDown();
    Settle(3);
    for (int dx = 5; dx <= 30; dx += 5) {
        mouse.MouseMove(thumb.GetLeft() + 4 - dx, thumb.GetTop() + thumb.GetHeight() / 2);
        Settle(3);
    }
    mouse.MouseUp();
    Settle(5);
    EXPECT_GT(viewer->Zoom().ZoomChanges(), before);
    EXPECT_LT(slider->GetPos(), target) << "the thumb went left";
    EXPECT_EQ(ZoomPercentOf(view->GetZoom()), slider->GetZoom());
    Destroy(viewer);
}

// View > Zoom To opens the dialog: a typed percentage zooms, its keep check keeps the zoom, a
// fit choice fits.
TEST_F(ViewerFrame, ZoomToDialogFromTheMenuZoomsAndKeeps) {
    Viewer* viewer = ViewCard(3000, 2000);
    ASSERT_TRUE(viewer->Windows().menuStrip->GetMenus().Contains(kViewerZoomToCommand));
    ASSERT_TRUE(Enabled(viewer, kViewerZoomToCommand));
    bool listed = false;
    WhenShown<CZoomToDlg>([&](CZoomToDlg* dialog) {
        // Opened at fit: the fit choice is checked and the list is empty until a percentage is chosen.
        listed = dialog->Radio(kZoomToFitWholeRadio)->GetValue() && dialog->PercentBox()->GetCount() == 0;
        dialog->Radio(kZoomToPercentRadio)->SetValue(true);
        dialog->PercentBox()->ChangeValue("250");
        dialog->KeepBox()->SetValue(true);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
    });
    Run(viewer, kViewerZoomToCommand);
    EXPECT_TRUE(listed);
    EXPECT_DOUBLE_EQ(viewer->Windows().imageView->GetZoom(), 2.5);
    EXPECT_EQ(viewer->Zoom().ZoomState().mode, kFitKeepZoom);
    EXPECT_TRUE(Checked(viewer, kViewerKeepZoomCommand));
    EXPECT_TRUE(viewer->Zoom().ZoomState().fixedZoom);

    bool keptShown = false;
    WhenShown<CZoomToDlg>([&](CZoomToDlg* dialog) {
        // The kept zoom opens with its check ticked and the percentage listed.
        keptShown = dialog->KeepBox()->GetValue() && dialog->Radio(kZoomToPercentRadio)->GetValue() &&
                    dialog->PercentBox()->GetValue() == "250";
        dialog->KeepBox()->SetValue(false);
        dialog->Radio(kZoomToFitWidthRadio)->SetValue(true);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
    });
    Run(viewer, kViewerZoomToCommand);
    EXPECT_TRUE(keptShown);
    EXPECT_EQ(viewer->Zoom().ZoomState().mode, kFitWidth);
    EXPECT_FALSE(viewer->Zoom().ZoomState().fixedZoom);
    EXPECT_DOUBLE_EQ(viewer->Windows().imageView->GetZoom(), std::min(1.0, viewer->GetImageArea().x / 3000.0));
    Destroy(viewer);
}

// File > Open: the chosen file joins the list after the shown one and is shown; the navigator
// pane's zoom in tenths fixes the zoom only when it comes from exactly 100 %.
TEST_F(ViewerFrame, OpenCommandAddsTheChosenFileAndTheNavigatorZoomsInTenths) {
    CDataManager dataManager;
    const std::vector<std::wstring> paths = WritePictures(dataManager, {"a.jpg", "b.jpg", "c.jpg"});
    Viewer* viewer = MakeViewer(&dataManager);
    CDirRefTable items;
    items.Add(Item(paths[0].c_str()));
    items.Add(Item(paths[2].c_str()));
    ASSERT_EQ(viewer->Navigation().OpenItems(items, 0), 1);
    WaitForPicture(viewer);
    ASSERT_TRUE(viewer->Windows().menuStrip->GetMenus().Contains(kOpenCommand));
    bool opened = false;
    WhenShown<CImageOpenDialog>([&](CImageOpenDialog* dialog) {
        opened = true;
        dialog->SelectPath(paths[1]);
        dialog->EndModal(wxID_OK);
    });
    Run(viewer, kOpenCommand);
    EXPECT_TRUE(opened);
    ASSERT_EQ(viewer->Images().GetCount(), 3);
    EXPECT_EQ(fs::path(viewer->Images().GetAt(1)->GetPath()).filename(), "b.jpg") << "after the shown item";
    EXPECT_EQ(viewer->Images().Current(), 1);
    EXPECT_EQ(ShownName(viewer), L"b.jpg");

    struct Row {
        int tenths;
        double previous;
        bool fixed;
    } rows[] = {{2500, 1.0, true}, {1500, 0.5, false}, {10000, 0.999, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tenths);
        Run(viewer, kViewerFitWholeCommand);
        ASSERT_FALSE(viewer->Zoom().ZoomState().fixedZoom);
        viewer->Zoom().SetZoomTenths(row.tenths, row.previous);
        EXPECT_DOUBLE_EQ(viewer->Windows().imageView->GetZoom(), row.tenths / 1000.0);
        EXPECT_EQ(viewer->Zoom().ZoomState().fixedZoom, row.fixed);
    }
    Destroy(viewer);
}

// Under- and over-exposure warnings mark a card's dark and bright patches at thresholds 10 and
// 245 and leave its mid-grey alone; the options keep the switches.
TEST_F(ViewerFrame, ExposureWarningsMarkTheDarkAndBrightPatches) {
    LoadCodecPlugIns(folder_ / "journal");
    {
        auto locked = options_->GetViewerOptions().Lock();
        locked->m_ueThreshold = 10;
        locked->m_oeThreshold = 245;
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    wxImage card(300, 100, false);
    card.SetRGB(wxRect(0, 0, 100, 100), 4, 4, 4);
    card.SetRGB(wxRect(100, 0, 100, 100), 128, 128, 128);
    card.SetRGB(wxRect(200, 0, 100, 100), 252, 252, 252);
    const fs::path path = folder_ / "patches.jpg";
    ASSERT_TRUE(card.SaveFile(path.string(), wxBITMAP_TYPE_JPEG));
    Viewer* viewer = MakeViewer();
    EXPECT_FALSE(Enabled(viewer, kViewerUnderExposureCommand)) << "no picture yet";
    OpenCard(viewer, path);
    Run(viewer, kViewerActualSizeCommand);
    WaitForPicture(viewer);
    const wxRect placed = viewer->Windows().imageView->GetWindow()->GetScreenRect();
    const auto pixel = [&](const wxImage& shot, int x) {
        const wxPoint at = placed.GetPosition() - viewer->Windows().imageWindow->GetScreenPosition() + wxPoint(x, 50);
        return wxColour(shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y));
    };
    const wxImage before = Capture(viewer->Windows().imageWindow);
    ASSERT_TRUE(Enabled(viewer, kViewerUnderExposureCommand));
    Run(viewer, kViewerUnderExposureCommand);
    Run(viewer, kViewerOverExposureCommand);
    Settle(10);
    EXPECT_TRUE(Checked(viewer, kViewerUnderExposureCommand));
    EXPECT_TRUE(Checked(viewer, kViewerOverExposureCommand));
    EXPECT_EQ(options_->GetViewerOptions().Lock()->m_ueWarning, 1);
    EXPECT_EQ(options_->GetViewerOptions().Lock()->m_oeWarning, 1);
    const wxImage after = Capture(viewer->Windows().imageWindow);
    EXPECT_NE(pixel(after, 50), pixel(before, 50)) << "the dark patch is marked";
    EXPECT_NE(pixel(after, 250), pixel(before, 250)) << "the bright patch is marked";
    EXPECT_EQ(pixel(after, 150), pixel(before, 150)) << "mid-grey is not";
    Run(viewer, kViewerOverExposureCommand);
    Settle(10);
    EXPECT_EQ(pixel(Capture(viewer->Windows().imageWindow), 250), pixel(before, 250));
    Destroy(viewer);
}

// Scroll-to stays inside the scroll range; held arrows scroll on the refresh timer until released
// or until the frame loses the focus; pan lock brings the next picture to the same place.
TEST_F(ViewerFrame, ScrollingStaysInRangeAndPanLockKeepsThePlace) {
    LoadCodecPlugIns(folder_ / "journal");
    const fs::path a = WriteCard(folder_, "a.jpg", 3000, 2000);
    const fs::path b = WriteCard(folder_, "b.jpg", 3000, 2000);
    Viewer* viewer = MakeViewer();
    CDirRefTable items;
    items.Add(Item(a.wstring().c_str()));
    items.Add(Item(b.wstring().c_str()));
    ASSERT_EQ(viewer->Navigation().OpenItems(items, 0), 1);
    WaitForPicture(viewer);
    Run(viewer, kViewerActualSizeCommand);
    VImageView* view = viewer->Windows().vImageView;
    const POINT limit = view->GetScrollLimit();
    ASSERT_GT(limit.x, 0);
    view->ScrollToPosition(POINT{-40, -7});
    EXPECT_EQ(view->GetScrollPosition(), (POINT{0, 0}));
    view->ScrollToPosition(POINT{1000000, 1000000});
    EXPECT_EQ(view->GetScrollPosition(), limit);
    view->ScrollToPosition(POINT{0, 0});

    PressKey(viewer, WXK_RIGHT);
    EXPECT_TRUE(viewer->Zoom().IsKeyScrolling());
    Settle(10);
    EXPECT_GT(view->GetScrollPosition().x, 0);
    EXPECT_EQ(viewer->Images().Current(), 0) << "a picture larger than the window scrolls";
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = WXK_RIGHT;
    up.SetEventObject(viewer);
    viewer->ProcessWindowEvent(up);
    EXPECT_FALSE(viewer->Zoom().IsKeyScrolling());
    const LONG stopped = view->GetScrollPosition().x;
    Settle(5);
    EXPECT_EQ(view->GetScrollPosition().x, stopped);
    PressKey(viewer, WXK_DOWN);
    wxFocusEvent lost(wxEVT_KILL_FOCUS);
    viewer->ProcessWindowEvent(lost);
    EXPECT_FALSE(viewer->Zoom().IsKeyScrolling());
    EXPECT_FALSE(viewer->Zoom().HeldScrollKeys().Any());

    // Pan lock on at (600, 400): the next picture of the same size opens there.
    view->ScrollToPosition(POINT{600, 400});
    Run(viewer, kViewerPanLockCommand);
    EXPECT_TRUE(Checked(viewer, kViewerPanLockCommand));
    view->ScrollToPosition(POINT{0, 0});  // moves after the lock are not recorded
    Run(viewer, kViewerNextCommand);
    WaitForPicture(viewer);
    EXPECT_EQ(viewer->Images().Current(), 1);
    EXPECT_EQ(view->GetScrollPosition(), (POINT{600, 400}));
    Destroy(viewer);
}

// The pointer tools, the resampling level and the zoom to a selection from the menus.
TEST_F(ViewerFrame, DisplayCommandsSetTheToolsResamplingAndZoomToTheSelection) {
    LoadCodecPlugIns(folder_ / "journal");
    Viewer* viewer = MakeViewer();
    EXPECT_FALSE(Enabled(viewer, kViewerZoomInCommand)) << "no picture";
    EXPECT_FALSE(Enabled(viewer, kViewerZoomToSelectionCommand));
    EXPECT_FALSE(Enabled(viewer, kViewerZoomRectangleCommand)) << "nothing to draw on";
    // 0, 2, 1 and back to 0.
    std::vector<int> levels;
    for (int i = 0; i < 3; ++i) {
        Run(viewer, kViewerResampleCommand);
        levels.push_back(options_->GetDisplayOptions().Lock()->m_viewingResampleLevel);
    }
    EXPECT_EQ(levels, (std::vector<int>{2, 1, 0}));
    OpenCard(viewer, WriteCard(folder_, "card.jpg", 3000, 2000));
    for (int command : {kViewerSelectionToolCommand, kViewerZoomToolCommand, kViewerHandToolCommand}) {
        Run(viewer, command);
        for (int other : {kViewerHandToolCommand, kViewerSelectionToolCommand, kViewerZoomToolCommand})
            EXPECT_EQ(Checked(viewer, other), other == command) << command << " " << other;
        EXPECT_EQ(options_->GetViewerOptions().Lock()->m_viewTool, command - kViewerHandToolCommand);
    }
    // A 50 x 50 rectangle drawn with the selection tool, then View > Zoom to Selection.
    Run(viewer, kViewerSelectionToolCommand);
    VImageView* view = viewer->Windows().vImageView;
    view->OnLButtonDown(20, 20, false);
    view->OnMouseMove(40, 40);
    view->OnLButtonUp(40, 40);
    const RECT selection = view->GetSelection();
    ASSERT_GT(selection.right, selection.left);
    ASSERT_TRUE(Enabled(viewer, kViewerZoomToSelectionCommand));
    Run(viewer, kViewerZoomToSelectionCommand);
    const wxSize area = viewer->GetImageArea();
    const double expected = *ZoomForSelection(area.x, area.y, RECT{selection.left, selection.top, selection.right - 1,
                                                                  selection.bottom - 1});
    EXPECT_DOUBLE_EQ(view->GetZoom(), expected);
    EXPECT_TRUE(viewer->Zoom().ZoomState().fixedZoom);
    const RECT cleared = view->GetSelection();
    EXPECT_FALSE(cleared.right > cleared.left) << "the selection is used up";
    // The zoom tool: a click zooms in a step at the pressed point.
    Run(viewer, kViewerZoomToolCommand);
    const int percent = ZoomPercentOf(view->GetZoom());
    viewer->Zoom().ZoomInAtPoint(POINT{30, 30});
    EXPECT_EQ(ZoomPercentOf(view->GetZoom()), NextZoomPercent(percent / 100.0, true));
    Destroy(viewer);
}

// Display > Zoom Rectangle: the next rectangle drawn with the hand tool zooms to it as Zoom to
// Selection would, and the hand tool comes back; asked twice it waits for one rectangle; with the
// selection tool's rectangle under way it ends that selection instead.
TEST_F(ViewerFrame, ZoomRectangleZoomsToTheNextRectangleAndEndsASelectionUnderWay) {
    Viewer* viewer = ViewCard(3000, 2000);
    ASSERT_TRUE(viewer->Windows().menuStrip->GetMenus().Contains(kViewerZoomRectangleCommand));
    EXPECT_TRUE(Enabled(viewer, kViewerZoomRectangleCommand));
    VImageView* view = viewer->Windows().vImageView;
    const double fit = view->GetZoom();
    const auto drag = [&] {
        view->OnLButtonDown(20, 20, false);
        view->OnMouseMove(40, 40);
        view->OnLButtonUp(40, 40);
    };
    // The zoom that rectangle gives, learnt with the selection tool at the same zoom.
    Run(viewer, kViewerSelectionToolCommand);
    drag();
    const RECT drawn = view->GetSelection();
    ASSERT_GT(drawn.right, drawn.left);
    const wxSize area = viewer->GetImageArea();
    const double expected = *ZoomForSelection(area.x, area.y, RECT{drawn.left, drawn.top, drawn.right - 1, drawn.bottom - 1});
    view->ClearSelection();
    Run(viewer, kViewerHandToolCommand);

    Run(viewer, kViewerZoomRectangleCommand);
    EXPECT_TRUE(viewer->Zoom().IsZoomRectanglePending());
    EXPECT_TRUE(Checked(viewer, kViewerHandToolCommand)) << "the pointer tool stays the hand";
    Run(viewer, kViewerZoomRectangleCommand);
    EXPECT_TRUE(viewer->Zoom().IsZoomRectanglePending()) << "asked again while waiting: nothing changes";
    EXPECT_DOUBLE_EQ(view->GetZoom(), fit);
    drag();
    EXPECT_DOUBLE_EQ(view->GetZoom(), expected);
    EXPECT_FALSE(viewer->Zoom().IsZoomRectanglePending());
    EXPECT_TRUE(viewer->Zoom().ZoomState().fixedZoom);
    EXPECT_TRUE(view->IsStandardTool()) << "the hand tool is back";
    const RECT used = view->GetSelection();
    EXPECT_FALSE(used.right > used.left);

    // A tool chosen while a rectangle is awaited ends the wait.
    Run(viewer, kViewerZoomRectangleCommand);
    ASSERT_TRUE(viewer->Zoom().IsZoomRectanglePending());
    Run(viewer, kViewerZoomToolCommand);
    EXPECT_FALSE(viewer->Zoom().IsZoomRectanglePending());
    EXPECT_TRUE(view->IsZoomToolOnly());
    Run(viewer, kViewerHandToolCommand);

    // With the selection tool's rectangle standing, the command ends it and waits for nothing.
    Run(viewer, kViewerFitWholeCommand);
    Run(viewer, kViewerSelectionToolCommand);
    drag();
    ASSERT_GT(view->GetSelection().right, view->GetSelection().left);
    Run(viewer, kViewerZoomRectangleCommand);
    EXPECT_FALSE(viewer->Zoom().IsZoomRectanglePending());
    EXPECT_FALSE(view->GetSelection().right > view->GetSelection().left);
    EXPECT_DOUBLE_EQ(view->GetZoom(), fit);
    Destroy(viewer);
}

// Display > Exposure Thresholds: the marks follow the dialog's sliders while it is open; Cancel
// stores nothing (the picture keeps the last thresholds sent), OK stores both; the dialog's boxes
// switch the warnings at once.
TEST_F(ViewerFrame, ExposureThresholdsDialogMovesTheMarksAndOkStoresThem) {
    Viewer* viewer = ViewCard(300, 200);
    ASSERT_TRUE(viewer->Windows().menuStrip->GetMenus().Contains(kViewerUnderExposureThresholdCommand));
    EXPECT_TRUE(Enabled(viewer, kViewerUnderExposureThresholdCommand));
    EXPECT_TRUE(Enabled(viewer, kViewerOverExposureThresholdCommand));
    const auto marks = [&] { return viewer->Windows().imageView->GetClippingMarks(); };
    struct Seen {
        bool opened = false, brightOff = true;
        int liveBright = 0;
    } seen;
    WhenShown<CExposureWarningThresholdDlg>([&](CExposureWarningThresholdDlg* dialog) {
        seen.opened = dialog->GetDarkThreshold() == 5 && dialog->GetBrightThreshold() == 250;
        seen.brightOff = !dialog->BrightBox()->GetValue() && !dialog->BrightSlider()->IsEnabled();
        dialog->BrightBox()->SetValue(true);
        wxCommandEvent click(wxEVT_CHECKBOX, kBrightWarningBox);
        click.SetEventObject(dialog->BrightBox());
        dialog->BrightBox()->ProcessWindowEvent(click);
        dialog->BrightSlider()->GetEdit()->SetValue("200");
        seen.liveBright = marks().highlightThreshold;
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        dialog->ProcessWindowEvent(cancel);
    });
    Run(viewer, kViewerOverExposureThresholdCommand);
    EXPECT_TRUE(seen.opened) << "the stored thresholds";
    EXPECT_TRUE(seen.brightOff);
    EXPECT_EQ(seen.liveBright, 200) << "the marks follow the slider at once";
    EXPECT_EQ(options_->GetViewerOptions().Lock()->m_oeThreshold, 250) << "Cancel stores nothing";
    EXPECT_EQ(marks().highlightThreshold, 200) << "the picture keeps the last thresholds sent";
    EXPECT_EQ(options_->GetViewerOptions().Lock()->m_oeWarning, 1) << "the box switched the warning at once";
    EXPECT_TRUE(marks().highlights);
    EXPECT_TRUE(Checked(viewer, kViewerOverExposureCommand));

    WhenShown<CExposureWarningThresholdDlg>([&](CExposureWarningThresholdDlg* dialog) {
        dialog->DarkSlider()->GetEdit()->SetValue("20");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->ProcessWindowEvent(ok);
    });
    Run(viewer, kViewerUnderExposureThresholdCommand);
    EXPECT_EQ(options_->GetViewerOptions().Lock()->m_ueThreshold, 20);
    EXPECT_EQ(options_->GetViewerOptions().Lock()->m_oeThreshold, 250) << "the dialog opened with the stored one";
    EXPECT_EQ(marks().shadowThreshold, 20);
    EXPECT_EQ(marks().highlightThreshold, 250);
    EXPECT_TRUE(marks().highlights) << "a threshold leaves the switches alone";
    Destroy(viewer);
}

namespace {

// Pixels of two shots that differ by more than 8 in a channel.
int Differing(const wxImage& a, const wxImage& b) {
    if (!a.IsOk() || a.GetSize() != b.GetSize()) return -1;
    int differing = 0;
    const unsigned char *p = a.GetData(), *q = b.GetData();
    for (size_t i = 0; i < size_t(a.GetWidth()) * size_t(a.GetHeight()); ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(p[i * 3 + c]) - int(q[i * 3 + c])) > 8) {
                ++differing;
                break;
            }
    return differing;
}

}  // namespace

// A pan moves what the window shows and paints only the uncovered bands: after pans in every
// direction the window looks exactly as a whole repaint at the same place draws it.
TEST_F(ViewerFrame, PannedPictureLooksAsAWholeRepaint) {
    Viewer* viewer = ViewPannedCard();
    ImageView* view = viewer->Windows().imageView;
    wxWindow* window = view->GetWindow();
    for (const wxPoint& step : {wxPoint(37, 0), wxPoint(0, 23), wxPoint(-16, -16), wxPoint(-5, 11), wxPoint(120, -90)}) {
        view->ScrollBy(step.x, step.y);
        window->Update();
    }
    // Shot at once: nothing else may paint in between.
    const wxImage panned = Capture(window);
    window->Refresh(false);
    window->Update();
    Settle(5);
    const wxImage whole = Capture(window);
    ASSERT_TRUE(panned.IsOk());
    EXPECT_EQ(Differing(panned, whole), 0);
    Destroy(viewer);
}

// The information overlay stays where it is on the window while the picture pans under it, and
// the picture around it is the one a whole repaint draws; taking the overlay away shows the
// picture there again.
TEST_F(ViewerFrame, OverlayStaysOnTheWindowWhileThePicturePansUnderIt) {
    Viewer* viewer = ViewPannedCard();
    VImageView* view = viewer->Windows().vImageView;
    wxWindow* window = view->GetWindow();
    const wxImage plain = Capture(window);
    CCaptionSettings overlay;
    overlay.footer.enabled = 1;
    overlay.footer.text = L"card.jpg 3000 x 2000";
    overlay.footer.showBackground = 1;
    overlay.footer.backColor = RGB(250, 0, 250);  // no colour of the card
    overlay.footer.color = RGB(0, 0, 0);
    view->SetOverlay(overlay);
    window->Update();
    const RECT footer = view->OverlayRect(1);
    ASSERT_GT(footer.right, footer.left) << "the footer fits the window";
    EXPECT_EQ(view->OverlayRect(0).right, view->OverlayRect(0).left) << "no header";
    const wxRect box(wxPoint(footer.left, footer.top), wxPoint(footer.right - 1, footer.bottom - 1));
    // A point of the footer's background: inside its frame, left of its centred text.
    const wxPoint back(box.x + 2, box.y + box.height / 2);
    const auto colourAt = [](const wxImage& shot, wxPoint at) {
        return wxColour(shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y));
    };
    EXPECT_EQ(colourAt(Capture(window), back), wxColour(250, 0, 250));

    for (const wxPoint& step : {wxPoint(16, 0), wxPoint(0, 16), wxPoint(-37, 23), wxPoint(5, -40)}) {
        view->ScrollBy(step.x, step.y);
        window->Update();
    }
    const wxImage panned = Capture(window);
    EXPECT_EQ(view->OverlayRect(1).top, footer.top) << "the footer keeps its place on the window";
    EXPECT_EQ(colourAt(panned, back), wxColour(250, 0, 250));
    // Outside the footer, the panned window is the picture a whole repaint draws.
    view->SetOverlay(CCaptionSettings());
    window->Refresh(false);
    window->Update();
    Settle(5);
    wxImage whole = Capture(window);
    ASSERT_TRUE(panned.IsOk() && whole.IsOk());
    EXPECT_NE(colourAt(whole, back), wxColour(250, 0, 250)) << "without the overlay the picture shows there";
    wxImage outside = panned.Copy();
    outside.SetRGB(box, 0, 0, 0);
    whole.SetRGB(box, 0, 0, 0);
    EXPECT_EQ(Differing(outside, whole), 0);
    EXPECT_GT(Differing(plain, whole), 0) << "the pans moved the picture";
    Destroy(viewer);
}

// The view's mouse rules: the release of the click that opened the list is swallowed (no zoom
// with the zoom tool), a click of its own zooms; a right drag starts taking the file out from 10
// pixels on, and the press after it clears the flag.
TEST_F(ViewerFrame, ViewSwallowsTheOpeningReleaseAndStartsADragOutAtTenPixels) {
    Viewer* viewer = ViewCard(3000, 2000);
    Run(viewer, kViewerZoomToolCommand);
    VImageView* view = viewer->Windows().vImageView;
    wxWindow* window = view->GetWindow();
    const auto send = [window](wxEventType type, int x, int y, bool right = false) {
        wxMouseEvent mouse(type);
        mouse.m_x = x;
        mouse.m_y = y;
        mouse.m_rightDown = right;
        mouse.SetEventObject(window);
        window->ProcessWindowEvent(mouse);
    };
    const double fit = view->GetZoom();
    send(wxEVT_LEFT_UP, 50, 50);
    EXPECT_DOUBLE_EQ(view->GetZoom(), fit) << "the opening release is swallowed";
    send(wxEVT_LEFT_DOWN, 50, 50);
    send(wxEVT_LEFT_UP, 50, 50);
    EXPECT_EQ(ZoomPercentOf(view->GetZoom()), NextZoomPercent(fit, true)) << "a click of the view's own zooms in";

    Run(viewer, kViewerHandToolCommand);
    struct Row {
        int dx, dy;
        bool started;
    } rows[] = {{9, 9, false}, {-9, 0, false}, {10, 0, true}, {0, -10, true}, {9, 12, true}};
    for (const Row& row : rows) {
        send(wxEVT_RIGHT_DOWN, 100, 100, true);
        EXPECT_FALSE(view->IsDragStarted());
        send(wxEVT_MOTION, 100 + row.dx, 100 + row.dy, true);
        EXPECT_EQ(view->IsDragStarted(), row.started) << row.dx << ", " << row.dy;
    }
    Destroy(viewer);
}

namespace {

// Whether the frame's bar is shown, as a person sees it.
bool MenuStripShown(Viewer* viewer) { return viewer->Manager().GetPane(viewer->Windows().menuStrip).IsShown(); }
bool ToolBarShown(Viewer* viewer) { return viewer->Manager().GetPane(viewer->Windows().bottomToolbar).IsShown(); }

wxRect ScreenRect() {
    const int index = wxDisplay::GetFromPoint(wxPoint(0, 0));
    return wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry();
}

// The shot of the frame or of the whole screen, saved for looking at with LUMVUE_SHOT_DIR.
wxImage Shot(wxWindow* window, const std::string& name, bool dark) {
    const wxImage shot = Capture(window);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + "/" + name + (dark ? "-dark" : "") + ".png", wxBITMAP_TYPE_PNG);
    return shot;
}

void PressF11(Viewer* viewer) {
    // Through the frame's keys: the accelerator of F11 sends 2242.
    viewer->Raise();
    viewer->SetFocus();
    Settle(5);
    wxUIActionSimulator keys;
    keys.Char(WXK_F11);
    for (int i = 0; i < 50 && !viewer->IsFullScreen(); ++i) Settle(2);
}

void PressEscape(Viewer* viewer) {
    viewer->SetFocus();
    Settle(5);
    wxUIActionSimulator keys;
    keys.Char(WXK_ESCAPE);
    for (int i = 0; i < 50 && viewer->IsFullScreen(); ++i) Settle(2);
}

}  // namespace

// F11 takes the frame to full screen: no menu strip, status or tool bar, the whole screen, a black
// background around the picture; Escape brings the placement and the bars back.
TEST_F(ViewerFrame, FullScreenHidesTheBarsCoversTheScreenAndEscapeComesBack) {
    const bool dark = UseShotTheme();
    Viewer* viewer = ViewCard(300, 200);
    Settle(10);
    const wxRect windowed = viewer->GetRect();
    ASSERT_TRUE(MenuStripShown(viewer) && ToolBarShown(viewer) && viewer->Windows().statusBar->IsShown());
    const wxImage before = Shot(viewer, "viewer-windowed", dark);
    ASSERT_TRUE(before.IsOk());

    PressF11(viewer);
    ASSERT_TRUE(viewer->IsFullScreen());
    Settle(20);
    EXPECT_FALSE(MenuStripShown(viewer));
    EXPECT_FALSE(ToolBarShown(viewer));
    EXPECT_FALSE(viewer->Windows().statusBar->IsShown());
    EXPECT_EQ(viewer->GetRect(), ScreenRect());
    EXPECT_TRUE(Checked(viewer, kCommandFullScreen));
    {
        auto options = options_->GetViewerOptions();
        auto locked = options.Lock();
        EXPECT_EQ(locked->GetViewerFullScreenMode(), 1);
        EXPECT_EQ(locked->GetPaneVisible(kBarStatusbar), 1) << "the windowed bars are recorded";
        EXPECT_EQ(locked->GetPaneVisible(kBarToolbar), 1);
    }
    const wxImage full = Shot(viewer, "viewer-full-screen", dark);
    ASSERT_TRUE(full.IsOk());
    // Around the 300 x 200 picture the image window is black.
    const wxPoint corner = viewer->Windows().imageWindow->GetScreenPosition() - viewer->GetScreenPosition() + wxPoint(8, 8);
    EXPECT_EQ(wxColour(full.GetRed(corner.x, corner.y), full.GetGreen(corner.x, corner.y), full.GetBlue(corner.x, corner.y)),
              *wxBLACK);
    if (!dark) {
        EXPECT_TRUE(MatchesReference(full, "viewer-full-screen"));
    }

    PressEscape(viewer);
    ASSERT_FALSE(viewer->IsFullScreen()) << "Escape leaves full screen before it returns to manage mode";
    Settle(20);
    EXPECT_TRUE(owner_.calls.empty()) << "not back to manage mode";
    EXPECT_TRUE(MenuStripShown(viewer));
    EXPECT_TRUE(ToolBarShown(viewer));
    EXPECT_TRUE(viewer->Windows().statusBar->IsShown());
    EXPECT_EQ(viewer->GetRect(), windowed);
    EXPECT_EQ(options_->GetViewerOptions().Lock()->GetViewerFullScreenMode(), 0);
    const wxImage after = Shot(viewer, "viewer-windowed-again", dark);
    EXPECT_TRUE(looks::LabelsAreReadable(viewer, after, viewer->GetScreenPosition()));
    if (!dark) {
        // Without the status bar, whose texts (the folder's name, the load time) differ by run.
        const int statusTop = viewer->Windows().statusBar->GetScreenPosition().y - viewer->GetScreenPosition().y;
        EXPECT_TRUE(MatchesReference(after.GetSubImage(wxRect(0, 0, after.GetWidth(), statusTop)), "viewer-windowed"));
    }
    Destroy(viewer);
}

// The status bar and tool bar commands: in the captioned window they write their entries; in
// full screen they only show or hide, and leaving full screen shows the windowed choice again.
TEST_F(ViewerFrame, BarCommandsWriteTheirEntriesOnlyInTheCaptionedWindow) {
    Viewer* viewer = MakeViewer();
    auto entry = [&](int bar) { return options_->GetViewerOptions().Lock()->GetPaneVisible(bar); };
    ASSERT_TRUE(viewer->Windows().menuStrip->GetMenus().Contains(kViewerStatusBarCommand));
    ASSERT_TRUE(viewer->Windows().menuStrip->GetMenus().Contains(kViewerToolBarCommand));
    EXPECT_TRUE(Checked(viewer, kViewerStatusBarCommand));
    Run(viewer, kViewerStatusBarCommand);
    EXPECT_FALSE(viewer->Windows().statusBar->IsShown());
    EXPECT_FALSE(Checked(viewer, kViewerStatusBarCommand));
    EXPECT_EQ(entry(kBarStatusbar), 0);
    Run(viewer, kViewerToolBarCommand);
    EXPECT_FALSE(ToolBarShown(viewer));
    EXPECT_EQ(entry(kBarToolbar), 0);
    Run(viewer, kViewerToolBarCommand);
    EXPECT_TRUE(ToolBarShown(viewer));
    EXPECT_EQ(entry(kBarToolbar), 1);

    Run(viewer, kCommandFullScreen);
    ASSERT_TRUE(viewer->IsFullScreen());
    Run(viewer, kViewerStatusBarCommand);
    EXPECT_TRUE(viewer->Windows().statusBar->IsShown()) << "shown in full screen";
    EXPECT_EQ(entry(kBarStatusbar), 0) << "the windowed entry stays";
    Run(viewer, kCommandLeaveFullScreen);
    ASSERT_FALSE(viewer->IsFullScreen());
    EXPECT_FALSE(viewer->Windows().statusBar->IsShown()) << "the windowed choice again";
    // Entering again with the mode remembered does not record the bars once more.
    options_->GetViewerOptions().Lock()->SetViewerFullScreenMode(1);
    Run(viewer, kViewerStatusBarCommand);
    EXPECT_EQ(entry(kBarStatusbar), 1);
    options_->GetViewerOptions().Lock()->SetPaneVisible(kBarStatusbar, 0);
    Run(viewer, kCommandFullScreen);
    EXPECT_EQ(entry(kBarStatusbar), 0);
    Run(viewer, kCommandLeaveFullScreen);
    // A closed floating tool bar clears its entry.
    EXPECT_TRUE(viewer->Panes().OnPaneClosed(viewer->Windows().bottomToolbar));
    EXPECT_EQ(entry(kBarToolbar), 0);
    // The filmstrip's command works in the captioned window only; it never shows in full screen.
    EXPECT_TRUE(Enabled(viewer, kViewerFilmstripCommand));
    viewer->Chrome().SetFullScreen(true);
    EXPECT_FALSE(Enabled(viewer, kViewerFilmstripCommand));
    viewer->Chrome().SetFullScreen(false);
    Destroy(viewer);
}

// View > Histogram hides and shows the pane, which then holds the shown picture's histogram; the
// choice is there again when the frame is made anew.
TEST_F(ViewerFrame, HistogramCommandTogglesAFilledPaneAndTheChoiceSurvivesARestart) {
    Viewer* viewer = ViewCard(300, 200);
    WaitForDecode(viewer);
    CHistogramBar* histogram = viewer->Windows().histogramBar;
    ASSERT_TRUE(Checked(viewer, kViewerHistogramCommand));
    auto filled = [&] {
        if (!histogram->GetDisplay()) return false;
        const HistogramPicture picture = histogram->GetDisplay()->Plot().Paint(RECT{0, 0, 200, 100});
        return !picture.text && !picture.curves.empty();
    };
    EXPECT_TRUE(filled()) << "the pane shows the picture's histogram";
    Run(viewer, kViewerHistogramCommand);
    EXPECT_FALSE(Checked(viewer, kViewerHistogramCommand));
    EXPECT_FALSE(viewer->Manager().GetPane(histogram).IsShown());
    EXPECT_EQ(options_->GetViewerOptions().Lock()->GetPaneVisible(kBarHistogram), 0);
    Run(viewer, kViewerHistogramCommand);
    Settle(5);
    EXPECT_TRUE(Checked(viewer, kViewerHistogramCommand));
    EXPECT_TRUE(filled());
    Run(viewer, kViewerHistogramCommand);
    viewer->Close(true);
    Settle(5);
    Viewer* fresh = MakeViewer();
    EXPECT_FALSE(fresh->Manager().GetPane(fresh->Windows().histogramBar).IsShown());
    EXPECT_FALSE(Checked(fresh, kViewerHistogramCommand));
    Run(fresh, kViewerHistogramCommand);
    fresh->Close(true);
    Settle(5);
    Viewer* third = MakeViewer();
    EXPECT_TRUE(third->Manager().GetPane(third->Windows().histogramBar).IsShown());
    third->Destroy();
    Settle(3);
}

// The navigator pane shows the picture on screen (resampled to its size) and the view's zoom, at
// first show and again after View > Navigator hides and shows it.
TEST_F(ViewerFrame, NavigatorPaneShowsThePictureAndTheZoom) {
    Viewer* viewer = ViewCard(300, 200);
    WaitForDecode(viewer);
    CSurveyBar* navigator = viewer->Windows().surveyBar;
    ASSERT_TRUE(viewer->Manager().GetPane(navigator).IsShown());
    auto filled = [&] {
        for (int i = 0; i < 50; ++i) {
            if (navigator->GetSurvey() && !navigator->GetSurvey()->GetDisplayPicture().IsNull()) return true;
            Settle(2);
        }
        return false;
    };
    EXPECT_TRUE(filled()) << "the pane shows the picture";
    EXPECT_EQ(navigator->GetControls()->Slider()->GetValue(),
              SurveySliderPos(ZoomPercentOf(viewer->Windows().imageView->GetZoom())));
    Run(viewer, kViewerSurveyCommand);
    EXPECT_FALSE(viewer->Manager().GetPane(navigator).IsShown());
    Run(viewer, kViewerSurveyCommand);
    Settle(5);
    EXPECT_TRUE(filled());
    Destroy(viewer);
}

// The middle button over the picture toggles full screen; in full screen the pointer hides after
// a second over the picture and comes back on a move of more than 3 pixels.
TEST_F(ViewerFrame, MiddleButtonTogglesFullScreenAndThePointerHides) {
    Viewer* viewer = ViewCard(300, 200);
    wxWindow* picture = viewer->Windows().imageView->GetWindow();
    auto middle = [&] {
        wxMouseEvent press(wxEVT_MIDDLE_DOWN);
        press.SetEventObject(picture);
        picture->ProcessWindowEvent(press);
        Settle(10);
    };
    middle();
    ASSERT_TRUE(viewer->IsFullScreen());
    wxUIActionSimulator mouse;
    const wxPoint centre = picture->GetScreenRect().GetPosition() + wxPoint(150, 100);
    mouse.MouseMove(centre);
    EXPECT_TRUE(testing_frame::PumpUntil([&] { return viewer->Chrome().IsPointerHidden(); }));
    // A move that must change nothing has no state to wait for: the loop runs a while for it.
    mouse.MouseMove(centre + wxPoint(3, -3));
    testing_frame::Pump(std::chrono::milliseconds(300));
    EXPECT_TRUE(viewer->Chrome().IsPointerHidden()) << "3 pixels keep it hidden";
    mouse.MouseMove(centre + wxPoint(4, 0));
    testing_frame::PumpUntil([&] { return !viewer->Chrome().IsPointerHidden(); });
    EXPECT_FALSE(viewer->Chrome().IsPointerHidden()) << "4 pixels bring it back";
    middle();
    EXPECT_FALSE(viewer->IsFullScreen());
    // Without "ViewerBlankCursor" the pointer stays.
    options_->GetViewerOptions().Lock()->SetViewerBlankCursor(0);
    middle();
    ASSERT_TRUE(viewer->IsFullScreen());
    mouse.MouseMove(centre);
    // The pointer must stay: the loop runs past the second after which it would have gone.
    testing_frame::Pump(std::chrono::milliseconds(1500));
    EXPECT_FALSE(viewer->Chrome().IsPointerHidden());
    Destroy(viewer);
}

// The status bar of a loaded picture: position, size, description, zoom and the load time; P held
// shows the full path, and the progress pane shows while a large picture decodes.
TEST_F(ViewerFrame, StatusBarShowsThePictureAndTheProgressOfALargeDecode) {
    LoadCodecPlugIns(folder_ / "journal");
    const fs::path card = WriteCard(folder_, "card.jpg", 300, 200);
    Viewer* viewer = OpenCard(MakeViewer(), card);
    for (int i = 0; i < 50 && viewer->Windows().imageView->IsDecodeThreadRunning(); ++i) Settle(2);
    Settle(5);
    CLumvueStatusBar* bar = viewer->Windows().statusBar;
    ASSERT_EQ(bar->GetFieldsCount(), kViewerStatusPanes);
    EXPECT_EQ(bar->GetStatusText(kPanePosition), "1/1");
    EXPECT_EQ(bar->GetStatusText(kPaneSize), wxString(FormatByteSize(nullptr, int64_t(fs::file_size(card)))));
    EXPECT_NE(bar->GetStatusText(kPaneDescription).Find("300"), wxNOT_FOUND);
    EXPECT_EQ(bar->GetStatusText(kPaneZoom), "100%");
    EXPECT_FALSE(bar->GetStatusText(kPaneLoadTime).empty());
    EXPECT_TRUE(bar->GetStatusText(kPaneDate).StartsWith("Taken: "));
    // The date pane is laid out for its text, also when its timer wrote it with nothing after.
    wxClientDC measure(bar);
    measure.SetFont(bar->GetFont());
    EXPECT_GE(bar->GetStatusWidth(kPaneDate), measure.GetTextExtent(bar->GetStatusText(kPaneDate)).x);
    EXPECT_EQ(bar->ProgressPane(), -1);
    EXPECT_TRUE(viewer->GetTitle().StartsWith(card.wstring() + L" - ") || viewer->GetTitle().StartsWith(L"card.jpg - "));
    // P held: the full path; released: the name again.
    const wxString name = bar->GetStatusText(kPaneName);
    wxKeyEvent down(wxEVT_CHAR_HOOK);
    down.m_keyCode = 'P';
    viewer->ProcessWindowEvent(down);
    EXPECT_EQ(bar->GetStatusText(kPaneName), wxString(card.wstring()));
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = 'P';
    viewer->ProcessWindowEvent(up);
    EXPECT_EQ(bar->GetStatusText(kPaneName), name);
    // Pan lock puts "*" before the zoom.
    Run(viewer, kViewerPanLockCommand);
    EXPECT_EQ(bar->GetStatusText(kPaneZoom), "*100%");
    Run(viewer, kViewerPanLockCommand);

    // A 24-megapixel picture at actual size (decoded whole): the progress pane while the view
    // decodes it, the load time after.
    Run(viewer, kViewerActualSizeCommand);
    const std::wstring large = win::Utf8ToWide(Write24MegapixelJpeg(folder_).string());
    CDirRefTable items;
    items.Add(Item(large.c_str()));
    ASSERT_EQ(viewer->Navigation().OpenItems(items, 0), 1);
    int seen = -1, highest = 0;
    for (int i = 0; i < 3000; ++i) {
        Settle(1);
        if (bar->ProgressPane() == kPaneLoadTime) seen = kPaneLoadTime, highest = std::max(highest, bar->GetPaneProgressPos());
        if (!viewer->Windows().imageView->IsDecodeThreadRunning() && i > 20 && viewer->Windows().imageView->GetImage()->IsDecodeComplete()) break;
    }
    EXPECT_EQ(seen, kPaneLoadTime) << "the progress pane shows during the decode";
    EXPECT_GT(highest, 0);
    EXPECT_LE(highest, kLoadProgressRange);
    Settle(10);
    EXPECT_EQ(bar->ProgressPane(), -1) << "and goes when it is done";
    EXPECT_NE(bar->GetStatusText(kPaneDescription).Find("6000"), wxNOT_FOUND);
    Destroy(viewer);
}

// Display > Use as Background makes the shown picture the background (style 2, its path); Remove
// Background takes it away; a background file that is gone leaves the colour without a message.
TEST_F(ViewerFrame, BackgroundCommandsSetAndRemoveThePicture) {
    LoadCodecPlugIns(folder_ / "journal");
    const fs::path card = WriteCard(folder_, "card.jpg", 300, 200);
    Viewer* viewer = OpenCard(MakeViewer(), card);
    for (int i = 0; i < 50 && viewer->Windows().imageView->IsDecodeThreadRunning(); ++i) Settle(2);
    auto style = [&] { return options_->GetViewerOptions().Lock()->GetViewerBackgroundStyle(); };
    ASSERT_TRUE(viewer->Windows().menuStrip->GetMenus().Contains(kViewerUseAsBackgroundCommand));
    EXPECT_FALSE(Enabled(viewer, kViewerRemoveBackgroundCommand));
    ASSERT_TRUE(Enabled(viewer, kViewerUseAsBackgroundCommand));
    Run(viewer, kViewerUseAsBackgroundCommand);
    EXPECT_EQ(style(), 2);
    EXPECT_EQ(options_->GetViewerOptions().Lock()->GetViewerBackgroundImage(), card.wstring());
    EXPECT_NE(viewer->Chrome().BackgroundImage(), nullptr);
    EXPECT_TRUE(Enabled(viewer, kViewerRemoveBackgroundCommand));
    Run(viewer, kViewerRemoveBackgroundCommand);
    EXPECT_EQ(style(), 0);
    EXPECT_EQ(viewer->Chrome().BackgroundImage(), nullptr);
    // A stored background that is gone: the colour, and nothing kept.
    {
        auto options = options_->GetViewerOptions();
        auto locked = options.Lock();
        locked->SetViewerBackgroundStyle(2);
        locked->SetViewerBackgroundImage((folder_ / "gone.jpg").wstring());
    }
    wxDisplayChangedEvent changed;
    viewer->ProcessWindowEvent(changed);
    EXPECT_EQ(viewer->Chrome().BackgroundImage(), nullptr);
    Destroy(viewer);
}

namespace {

std::wstring ListNames(Viewer* viewer) {
    std::wstring names;
    for (int i = 0; i < viewer->Images().GetCount(); ++i) names += viewer->Images().GetAt(i)->GetName() + L" ";
    return names;
}

}  // namespace

// The list steps of the item commands: a read-ahead file deleted behind the viewer's back leaves
// the list, a reload reads the file again at the same zoom, and removing the current item shows
// the next one (the one before at the end) until the list is empty.
TEST_F(ViewerFrame, RemoveReloadAndGoneFilesKeepTheViewerOnASensibleItem) {
    CDataManager dataManager;
    const std::vector<std::wstring> paths = WritePictures(dataManager, {"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
    Viewer* viewer = MakeViewer(&dataManager);
    OpenFilesRequest request;
    request.paths = {paths[1]};
    request.flags = kOpenFilesViewAll;
    ASSERT_EQ(viewer->Navigation().OpenFiles(request), 1);
    WaitForPicture(viewer);
    ASSERT_EQ(viewer->Documents().m_nReadAheadIndex, 2);

    fs::remove(paths[2]);
    viewer->Navigation().CheckFileGone();
    EXPECT_EQ(ListNames(viewer), L"a.jpg b.jpg d.jpg ");
    EXPECT_EQ(ShownName(viewer), L"b.jpg");
    EXPECT_EQ(viewer->Documents().m_nReadAheadIndex, -1) << "the gone file's read-ahead is dropped";

    viewer->Zoom().SetZoom(2.0);
    const int made = viewer->Navigation().NewDocumentsMade();
    Run(viewer, kReloadCurrentCommand);
    WaitForPicture(viewer);
    EXPECT_EQ(viewer->Navigation().NewDocumentsMade(), made + 1) << "the file is read again";
    EXPECT_DOUBLE_EQ(viewer->Windows().imageView->GetZoom(), 2.0);
    EXPECT_EQ(ShownName(viewer), L"b.jpg");

    EXPECT_TRUE(Enabled(viewer, kRemoveFromListCommand));
    Run(viewer, kRemoveFromListCommand);  // the middle: the next one
    EXPECT_EQ(ListNames(viewer), L"a.jpg d.jpg ");
    EXPECT_EQ(ShownName(viewer), L"d.jpg");
    viewer->Navigation().RemoveCurrent(true);  // the end: the one before
    EXPECT_EQ(ShownName(viewer), L"a.jpg");
    ASSERT_NE(viewer->Windows().imageView->GetImage(), nullptr);
    viewer->Navigation().RemoveCurrent(false);  // the last one
    EXPECT_EQ(viewer->Images().GetCount(), 0);
    EXPECT_EQ(viewer->Windows().imageView->GetImage(), nullptr);
    EXPECT_EQ(viewer->Documents().m_pImage, nullptr);
    for (int command : {kRemoveFromListCommand, kCloseListCommand, kReloadCurrentCommand, kDeleteFileCommand,
                        kRenameCommand, kCopyImageCommand, 2117})
        EXPECT_FALSE(Enabled(viewer, command)) << command;
    Settle(3);
    EXPECT_TRUE(viewer->GetTitle().StartsWith(L"Lumvue")) << viewer->GetTitle();
    Destroy(viewer);
}

// Copy to and Move to ask for the destination: a copy leaves the viewer where it is, a moved
// picture leaves the list and the next one shows; a cancelled dialog moves nothing.
TEST_F(ViewerFrame, CopyAndMoveToAnotherFolder) {
    const fs::path elsewhere = folder_ / "elsewhere";
    fs::create_directories(elsewhere);
    CDataManager dataManager;
    std::vector<std::wstring> paths;
    Viewer* viewer = ViewPictures(dataManager, 1, paths);
    // The destination dialog takes the folder typed into its box, or is cancelled.
    struct Destination : wxModalDialogHook {
        Destination() { Register(); }
        ~Destination() override { Unregister(); }
        int Enter(wxDialog* dialog) override {
            auto* destination = dynamic_cast<CMoveCopyExtractFilesToDlg*>(dialog);
            if (!destination) return wxID_NONE;
            ++asked;
            if (folder.empty()) return wxID_CANCEL;
            destination->GetCombo()->SetValue(wxString(folder));
            return destination->ValidateDestination() ? wxID_OK : wxID_CANCEL;
        }
        void Exit(wxDialog*) override {}
        std::wstring folder;
        int asked = 0;
    } destination;
    const std::string before = FileBytes(fs::path(paths[1]));

    destination.folder = elsewhere.wstring();
    ASSERT_TRUE(Enabled(viewer, kCopyToCommand));
    Run(viewer, kCopyToCommand);
    EXPECT_EQ(destination.asked, 1);
    EXPECT_EQ(FileBytes(elsewhere / "b.jpg"), before);
    EXPECT_TRUE(fs::exists(paths[1]));
    EXPECT_EQ(ListNames(viewer), L"a.jpg b.jpg c.jpg ");
    EXPECT_EQ(ShownName(viewer), L"b.jpg");

    destination.folder.clear();
    Run(viewer, kMoveToCommand);
    EXPECT_EQ(destination.asked, 2);
    EXPECT_TRUE(fs::exists(paths[1])) << "a cancelled move leaves the file";

    fs::create_directories(elsewhere / "moved");
    destination.folder = (elsewhere / "moved").wstring();
    Run(viewer, kMoveToCommand);
    WaitForPicture(viewer);
    EXPECT_FALSE(fs::exists(paths[1]));
    EXPECT_EQ(FileBytes(elsewhere / "moved" / "b.jpg"), before);
    EXPECT_EQ(ListNames(viewer), L"a.jpg c.jpg ");
    EXPECT_EQ(ShownName(viewer), L"c.jpg");
    Destroy(viewer);
}

// Rename takes the typed name on disk and in the status bar; a delete that fails leaves file,
// list and picture as they were; Shift+Ctrl deletes for good without asking and shows the next one,
// and the other frames hear of the gone item.
TEST_F(ViewerFrame, RenameAndDeleteTheShownFile) {
    const fs::path pictures = folder_ / "pictures";
    CDataManager dataManager;
    std::vector<std::wstring> paths;
    Viewer* viewer = ViewPictures(dataManager, 1, paths);

    EXPECT_TRUE(Enabled(viewer, kRenameCommand));
    ASSERT_TRUE(viewer->ItemCommands().RenameCurrentTo(L"sea.jpg"));
    Settle(5);
    EXPECT_TRUE(fs::exists(pictures / "sea.jpg"));
    EXPECT_FALSE(fs::exists(paths[1]));
    EXPECT_EQ(ShownName(viewer), L"sea.jpg");
    EXPECT_EQ(viewer->Windows().statusBar->GetStatusText(kPaneName), L"sea.jpg");
    EXPECT_TRUE(viewer->GetTitle().StartsWith(L"sea.jpg")) << viewer->GetTitle();
    // A name with a separator is refused by the data layer; nothing moves.
    EXPECT_FALSE(viewer->ItemCommands().RenameCurrentTo(L"../out.jpg"));
    EXPECT_TRUE(fs::exists(pictures / "sea.jpg"));
    EXPECT_FALSE(fs::exists(folder_ / "out.jpg"));

    // The trash refuses: nothing changes, the picture still shows, and the user is told.
    {
        AnswerDialogs dialogs;
        win::InjectFileFault(win::FileCall::Trash, 1, EIO);
        viewer->ItemCommands().DeleteCurrent(false, true);
        win::InjectFileFault(win::FileCall::Trash, 0, 0);
        ASSERT_EQ(dialogs.texts.size(), 1u);
        EXPECT_TRUE(dialogs.texts[0].starts_with("The items could not be deleted.")) << dialogs.texts[0];
    }
    WaitForPicture(viewer);
    EXPECT_TRUE(fs::exists(pictures / "sea.jpg"));
    EXPECT_EQ(ListNames(viewer), L"a.jpg sea.jpg c.jpg ");
    EXPECT_EQ(ShownName(viewer), L"sea.jpg");
    EXPECT_NE(viewer->Windows().imageView->GetImage(), nullptr);

    owner_.calls.clear();
    viewer->ItemCommands().DeleteCurrent(true, true);
    WaitForPicture(viewer);
    EXPECT_FALSE(fs::exists(pictures / "sea.jpg"));
    EXPECT_EQ(ListNames(viewer), L"a.jpg c.jpg ");
    EXPECT_EQ(ShownName(viewer), L"c.jpg");
    EXPECT_NE(std::find(owner_.calls.begin(), owner_.calls.end(), "removed sea.jpg"), owner_.calls.end());
    Destroy(viewer);
}

// A folder the user may not change, holding a file they may write: the delete is refused, to the
// trash (Ctrl: without asking) and for good (Shift as well), and file, list and picture stay,
// without a question. The user is nobody: root changes any folder. When the folder's rights let the
// delete start but the system refuses it (they changed since they were read), one message tells why.
TEST_F(ViewerFrame, ADeleteInAFolderTheUserMayNotChangeKeepsEverything) {
    const fs::path pictures = folder_ / "pictures";
    CDataManager dataManager;
    std::vector<std::wstring> paths;
    Viewer* viewer = ViewPictures(dataManager, 1, paths);
    // Every folder on the way can be passed by anyone, the pictures' own only read.
    for (fs::path folder = pictures; folder != folder_.parent_path(); folder = folder.parent_path())
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(pictures, fs::perms::owner_write, fs::perm_options::remove);
    fs::permissions(paths[1], fs::perms::others_write | fs::perms::group_write, fs::perm_options::add);
    const auto keptEverything = [&](const char* what) {
        EXPECT_TRUE(fs::exists(paths[1])) << what;
        EXPECT_EQ(ListNames(viewer), L"a.jpg b.jpg c.jpg ") << what;
        EXPECT_EQ(ShownName(viewer), L"b.jpg") << what;
        EXPECT_NE(viewer->Windows().imageView->GetImage(), nullptr) << what;
    };
    for (const bool permanently : {false, true}) {
        AnswerDialogs dialogs;
        bool enabled = true;
        if (!AsUnprivilegedUser([&] {
                enabled = Enabled(viewer, kDeleteFileCommand);
                viewer->ItemCommands().DeleteCurrent(permanently, true);
            })) {
            viewer->Destroy();
            GTEST_SKIP() << "this process cannot take the rights of user nobody: the read-only folder is not checked";
        }
        WaitForPicture(viewer);
        EXPECT_FALSE(enabled) << permanently;
        keptEverything(permanently ? "for good, as nobody" : "to the trash, as nobody");
        EXPECT_TRUE(dialogs.texts.empty()) << permanently;
    }
    for (const auto& [permanently, call] : {std::pair{false, win::FileCall::Trash}, std::pair{true, win::FileCall::Unlink}}) {
        AnswerDialogs dialogs;
        win::InjectFileFault(call, 1, EACCES);
        viewer->ItemCommands().DeleteCurrent(permanently, true);
        win::InjectFileFault(call, 0, 0);
        WaitForPicture(viewer);
        keptEverything(permanently ? "for good, refused" : "to the trash, refused");
        EXPECT_EQ(dialogs.texts, std::vector<std::string>{DeleteFailure(paths[1], ERROR_ACCESS_DENIED)}) << permanently;
    }
    fs::permissions(pictures, fs::perms::owner_write, fs::perm_options::add);
    // Root's delete of the same file goes through: the folder was what held it.
    viewer->ItemCommands().DeleteCurrent(true, true);
    WaitForPicture(viewer);
    EXPECT_FALSE(fs::exists(paths[1]));
    EXPECT_EQ(ListNames(viewer), L"a.jpg c.jpg ");
    Destroy(viewer);
}

// A file removed behind the viewer's back, to the trash and for good: the delete says that the file
// is not there, and the list and the picture (the one copy left) stay.
TEST_F(ViewerFrame, ADeleteOfAFileRemovedBehindTheViewersBackSaysSoAndKeepsThePicture) {
    CDataManager dataManager;
    std::vector<std::wstring> paths;
    Viewer* viewer = ViewPictures(dataManager, 1, paths);
    ASSERT_TRUE(fs::remove(paths[1]));
    for (const bool permanently : {false, true}) {
        AnswerDialogs dialogs;
        viewer->ItemCommands().DeleteCurrent(permanently, true);
        EXPECT_EQ(dialogs.texts, std::vector<std::string>{DeleteFailure(paths[1], ERROR_FILE_NOT_FOUND)}) << permanently;
        EXPECT_EQ(dialogs.parents, std::vector<wxWindow*>{viewer}) << "shown over the viewer";
        EXPECT_EQ(ListNames(viewer), L"a.jpg b.jpg c.jpg ") << permanently;
        EXPECT_EQ(ShownName(viewer), L"b.jpg") << permanently;
        EXPECT_NE(viewer->Windows().imageView->GetImage(), nullptr) << permanently;
    }
    Destroy(viewer);
}

// A RAW picture is an image its plug-in decodes: shown in view mode it takes the rating, caption,
// file and clipboard commands a JPEG takes; Play stays off, as it has no clip.
TEST_F(ViewerFrame, ARawPictureTakesTheItemCommandsOfAJpeg) {
    LoadCodecPlugIns(folder_ / "journal");
    const fs::path pictures = folder_ / "raw";
    fs::create_directories(pictures);
    WriteJpegs(pictures, {"a.jpg"});
    SyntheticDngDescription spec;
    spec.width = 256;
    spec.height = 192;
    ASSERT_TRUE(WriteBayerDng((pictures / "b.dng").string(), spec));
    CDataManager dataManager;
    dataManager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg") || name.ends_with(L".dng"); });
    Viewer* viewer = MakeViewer(&dataManager);
    OpenFilesRequest request;
    request.paths = {(pictures / "b.dng").wstring()};
    request.flags = kOpenFilesViewAll;
    ASSERT_EQ(viewer->Navigation().OpenFiles(request), 1);
    WaitForPicture(viewer);
    ASSERT_EQ(ShownName(viewer), L"b.dng");
    ASSERT_EQ(ListNames(viewer), L"a.jpg b.dng ");
    for (int command : {2114, 2119, kTagToggleCommand, kCaptionCommand, kRenameCommand, kDeleteFileCommand,
                        kCopyToCommand, kMoveToCommand, kCutFileCommand, kCopyImageCommand, kRemoveFromListCommand,
                        kCloseListCommand, kReloadCurrentCommand, kSoundClipCommand})
        EXPECT_TRUE(Enabled(viewer, command)) << command;
    EXPECT_FALSE(Enabled(viewer, kPlaySoundClipCommand));
    Destroy(viewer);
}

// Copy puts the shown picture on the desktop clipboard: xclip's PNG has its pixels.
TEST_F(ViewerFrame, CopyPutsThePictureOnTheClipboard) {
    if (std::system("command -v xclip >/dev/null") != 0) GTEST_SKIP() << "xclip missing";
    LoadCodecPlugIns(folder_ / "journal");
    // A picture whose pixels a lossless format keeps: four coloured quarters.
    wxImage quarters(64, 48, false);
    quarters.SetRGB(wxRect(0, 0, 32, 24), 200, 30, 30);
    quarters.SetRGB(wxRect(32, 0, 32, 24), 30, 200, 30);
    quarters.SetRGB(wxRect(0, 24, 32, 24), 30, 30, 200);
    quarters.SetRGB(wxRect(32, 24, 32, 24), 240, 240, 20);
    const fs::path source = folder_ / "quarters.png";
    ASSERT_TRUE(quarters.SaveFile(source.string(), wxBITMAP_TYPE_PNG));
    CDataManager dataManager;
    Viewer* viewer = MakeViewer(&dataManager);
    CDirRefTable shown;
    shown.Add(Item(source.wstring().c_str()));
    ASSERT_EQ(viewer->Navigation().OpenItems(shown, 0), 1);
    WaitForPicture(viewer);
    ASSERT_TRUE(Enabled(viewer, kCopyImageCommand));
    Run(viewer, kCopyImageCommand);
    // xclip asks this process for the picture: the loop serves it meanwhile.
    const fs::path out = folder_ / "clip.png", done = folder_ / "clip.done";
    ASSERT_EQ(std::system(("(xclip -selection clipboard -t image/png -o > " + out.string() + "; touch " + done.string() +
                           ") &").c_str()),
              0);
    for (int round = 0; round < 300 && !fs::exists(done); ++round) Settle(1);
    ASSERT_TRUE(fs::exists(done));
    wxImage pasted;
    ASSERT_TRUE(pasted.LoadFile(out.string(), wxBITMAP_TYPE_PNG));
    ASSERT_EQ(pasted.GetSize(), quarters.GetSize());
    int differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            differing += pasted.GetRed(x, y) != quarters.GetRed(x, y) || pasted.GetGreen(x, y) != quarters.GetGreen(x, y) ||
                         pasted.GetBlue(x, y) != quarters.GetBlue(x, y);
    EXPECT_EQ(differing, 0);
    Destroy(viewer);
}

// A watched folder: its pictures replace a list from elsewhere, a picture written into it later
// joins the list and shows, a deleted one leaves it; the command is checked while watching and
// stops the watch.
TEST_F(ViewerFrame, WatchedFolderBringsItsNewPicturesIn) {
    LoadCodecPlugIns(folder_ / "journal");
    const fs::path watched = folder_ / "watched", other = folder_ / "other";
    fs::create_directories(watched);
    fs::create_directories(other);
    WriteJpegs(watched, {"a.jpg", "c.jpg"});
    const std::vector<std::wstring> elsewhere = WriteJpegs(other, {"x.jpg"});
    CDataManager dataManager;
    dataManager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    Viewer* viewer = MakeViewer(&dataManager);
    CDirRefTable shown;
    shown.Add(Item(elsewhere[0].c_str()));
    ASSERT_EQ(viewer->Navigation().OpenItems(shown, 0), 1);
    EXPECT_FALSE(Checked(viewer, kFolderWatchCommand));
    ASSERT_TRUE(viewer->ItemCommands().StartFolderWatch(watched.wstring(), true, true, true));
    auto waitFor = [&](const std::wstring& names) {
        for (int round = 0; round < 400 && ListNames(viewer) != names; ++round) Settle(1);
        return ListNames(viewer);
    };
    EXPECT_EQ(waitFor(L"a.jpg c.jpg "), L"a.jpg c.jpg ");
    EXPECT_TRUE(Checked(viewer, kFolderWatchCommand));
    WriteJpegs(watched, {"b.jpg"});
    EXPECT_EQ(waitFor(L"a.jpg b.jpg c.jpg "), L"a.jpg b.jpg c.jpg ") << "sorted in";
    EXPECT_EQ(ShownName(viewer), L"b.jpg") << "the new picture shows at once";
    fs::remove(watched / "a.jpg");
    EXPECT_EQ(waitFor(L"b.jpg c.jpg "), L"b.jpg c.jpg ");
    EXPECT_EQ(ShownName(viewer), L"b.jpg");
    Run(viewer, kFolderWatchCommand);
    EXPECT_FALSE(viewer->ItemCommands().IsWatchingFolder());
    EXPECT_FALSE(Checked(viewer, kFolderWatchCommand));
    WriteJpegs(watched, {"d.jpg"});
    Settle(50);
    EXPECT_EQ(ListNames(viewer), L"b.jpg c.jpg ") << "no watch, no new pictures";
    Destroy(viewer);
}

namespace {

// A plain drop target of the toolkit: it takes the desktop's file list.
class FileListTarget : public wxFileDropTarget {
public:
    std::vector<std::wstring> files;
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
        for (const wxString& name : names) files.push_back(name.ToStdWstring());
        return true;
    }
};

std::string ScreenPoint(wxWindow* window, int x, int y) {
    const wxPoint p = window->ClientToScreen(wxPoint(x, y));
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

}  // namespace

// Cut puts the file on the clipboard as a file manager's cut and takes it out of the list; a
// right-drag of the picture hands its file to another window as the desktop's file list.
TEST_F(ViewerFrame, CutAndDragOutHandTheFileToTheDesktop) {
    if (std::system("command -v xclip >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "xclip or xdotool missing";
    CDataManager dataManager;
    std::vector<std::wstring> paths;
    Viewer* viewer = ViewPictures(dataManager, 0, paths);

    ASSERT_TRUE(Enabled(viewer, kCutFileCommand));
    Run(viewer, kCutFileCommand);
    EXPECT_EQ(ListNames(viewer), L"b.jpg c.jpg ");
    EXPECT_TRUE(fs::exists(paths[0])) << "the paste moves it, not the cut";
    const std::string copied = testing_frame::RunBeside("timeout 10 xclip -selection clipboard -t x-special/gnome-copied-files -o");
    EXPECT_EQ(copied.rfind("cut\nfile://", 0), 0u) << copied;
    EXPECT_NE(copied.find("/a.jpg"), std::string::npos) << copied;
    WaitForPicture(viewer);

    // The drop target's window beside the viewer.
    auto* targetFrame = new wxFrame(nullptr, wxID_ANY, "target", wxPoint(1040, 0), wxSize(220, 300));
    auto* targetWindow = new wxPanel(targetFrame);
    auto* target = new FileListTarget;
    targetWindow->SetDropTarget(target);
    targetFrame->Show();
    ASSERT_TRUE(testing_frame::PumpUntil([&] { return targetWindow->IsShownOnScreen(); }));
    wxWindow* picture = viewer->Windows().imageView->GetImageWindow();
    const wxSize size = picture->GetClientSize();
    std::string script = "xdotool mousemove " + ScreenPoint(picture, size.x / 2, size.y / 2) + " sleep 0.2 mousedown 3";
    for (int step = 1; step <= 4; ++step)
        script += " mousemove " + ScreenPoint(picture, size.x / 2 + 10 * step, size.y / 2) + " sleep 0.1";
    for (int step = 1; step <= 4; ++step) script += " mousemove " + ScreenPoint(targetWindow, 150 - 10 * step, 100) + " sleep 0.15";
    // The pauses pace the drag as a hand does: the toolkit starts it only after the press has
    // rested and the pointer has moved on, and the target must see the pointer enter.
    script += " mousemove " + ScreenPoint(targetWindow, 100, 101) + " sleep 0.3 mouseup 3";
    testing_frame::RunBeside(script);
    testing_frame::PumpUntil([&] { return !target->files.empty(); });
    ASSERT_EQ(target->files.size(), 1u);
    EXPECT_EQ(target->files[0], paths[1]);
    EXPECT_EQ(ListNames(viewer), L"b.jpg c.jpg ") << "a copying drop keeps the item";
    targetFrame->Destroy();
    Destroy(viewer);
}

}  // namespace
}  // namespace ViewerFrameTest_cpp
