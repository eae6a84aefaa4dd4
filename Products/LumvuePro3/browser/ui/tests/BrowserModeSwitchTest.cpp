// The browser frame's mode messages with a stand-in application that holds the record's
// mode-return state and, where a test asks, an online frame: manage mode does nothing, view mode
// opens the viewer on the focused selection with the look captured, and the online mode hides
// the browser until it is activated again, or leaves it working when no online frame is had.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "BrowserUI/Browser.h"
#include "ChromeUI/ModeBar.h"
#include "Data/DirEntry.h"
#include "FileListUI/AdvancedFileListCtrl.h"
#include "FileListUI/FileListController.h"
#include "FrameListing.h"
#include "Foundation/ThreadLib.h"
#include "LumvueApp/ILumvueApp.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\BrowserModeSwitchTest";

struct FakeApp : ILumvueApp {
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return 1; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser* frame) override {
        if (auto* browser = dynamic_cast<CBrowser*>(frame)) browser->Destroy();
    }
    ModeReturnState* GetModeReturnState(wxWindow*) override { return &state; }
    bool OffersOnlineMode() const override { return online != nullptr; }
    wxWindow* GetOnlineFrameFor(IBrowser*, bool* created) override {
        if (created) *created = false;
        return online;
    }
    ModeReturnState state;
    wxFrame* online = nullptr;
};

CDirRefTable Items(int count) {
    CDirRefTable items;
    for (int i = 0; i < count; ++i) {
        const std::wstring name = L"p" + std::to_wstring(i) + L".jpg";
        items.Add(DirEntryRefCountPtr(new CDirEntry(L"/photos/" + name, FindData{name})));
    }
    return items;
}

class BrowserModeSwitch : public testing::Test {
protected:
    static void SetUpTestSuite() { ThreadLib::Init(1033); }
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("browser-mode-switch-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        SetLumvueApp(&app_);
        browser_ = new CBrowser("mode switch", kKey);
        browser_->SetViewerOpener([this](CBrowser*) { ++viewerOpened_; });
        browser_->SetSize(0, 0, 1024, 700);
        browser_->Show();
        Settle(5);
    }
    void TearDown() override {
        browser_->Destroy();
        if (app_.online) app_.online->Destroy();
        Settle(3);
        SetLumvueApp(nullptr);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    FakeApp app_;
    CBrowser* browser_ = nullptr;
    int viewerOpened_ = 0;
    fs::path folder_;
};

TEST_F(BrowserModeSwitch, ManageModeDoesNothingAndViewModeOpensTheFocusedItemWithTheLookCaptured) {
    const CDirRefTable items = Items(3);
    ShowListing(*browser_, items);
    browser_->GetFileListController()->SelectIdentifiersFocus({}, items.GetAt(1)->GetUniqueID());
    Settle(3);

    EXPECT_EQ(browser_->OnModeMessage(kModeBrowseCommand), 0);
    Settle(3);
    EXPECT_TRUE(browser_->IsShown());
    EXPECT_FALSE(browser_->PendingViewerRequest());
    EXPECT_EQ(app_.state.GetFlags(), 0);
    EXPECT_EQ(viewerOpened_, 0);

    EXPECT_EQ(browser_->OnModeMessage(kModeViewCommand), 1);
    ASSERT_TRUE(browser_->PendingViewerRequest());
    const CBrowser::ViewerRequest& request = *browser_->PendingViewerRequest();
    // The focused item alone (position 0, several clear), which the viewer walks the whole list
    // from, as "ViewerViewAll" asks by default.
    EXPECT_FALSE(request.selection);
    ASSERT_EQ(request.items.GetCount(), 3);
    EXPECT_EQ(request.start, 1);
    EXPECT_EQ(request.items.GetAt(request.start)->GetPath(), L"/photos/p1.jpg");
    // The record holds the return: browse again, the panes captured, the file list's part too.
    EXPECT_EQ(app_.state.GetFlags(), ModeReturnState::kReturnTargetSet | ModeReturnState::kViewStateCaptured);
    EXPECT_TRUE(app_.state.GetBrowseAgain());
    EXPECT_NE(app_.state.GetViewState().GetParts() & BrowserViewState::kFileListPart, 0);
    EXPECT_EQ(app_.state.GetSourceBrowser(), static_cast<IModeReturnHost*>(browser_));
    Settle(3);
    EXPECT_EQ(viewerOpened_, 1);

    // Back from the viewer: the state is applied and gone, the frame shown with timer 9.
    browser_->Hide();
    Settle(3);
    browser_->ActivateFromViewer(false);
    Settle(3);
    EXPECT_TRUE(browser_->IsShown());
    EXPECT_TRUE(browser_->IsTaskPaneTimerRunning());
    EXPECT_EQ(app_.state.GetFlags(), 0);
}

TEST_F(BrowserModeSwitch, WithoutAnOnlineFrameTheBrowserStaysWorking) {
    ShowListing(*browser_, Items(2));
    Settle(3);
    EXPECT_TRUE(browser_->IsTaskPaneTimerRunning());
    EXPECT_EQ(browser_->OnModeMessage(kModeOnlineCommand), 0);
    Settle(3);
    EXPECT_TRUE(browser_->IsShown());
    EXPECT_TRUE(browser_->IsTaskPaneTimerRunning()) << "timer 9 stopped by the failed switch";
    EXPECT_EQ(app_.state.GetFlags(), 0) << "nothing captured for a switch that did not happen";
    // The mode bar's online button is disabled where no online frame can be had.
    wxUpdateUIEvent ask(kModeOnlineCommand);
    browser_->GetEventHandler()->ProcessEvent(ask);
    EXPECT_TRUE(ask.GetSetEnabled());
    EXPECT_FALSE(ask.GetEnabled());
}

TEST_F(BrowserModeSwitch, OnlineOutAndBackRestoresThePaneThatHadTheFocus) {
    app_.online = new wxFrame(nullptr, wxID_ANY, "online", wxPoint(0, 0), wxSize(400, 300));
    ShowListing(*browser_, Items(2));
    browser_->Raise();
    browser_->GetFileList()->SetFocus();
    Settle(5);
    wxWindow* focusedPane = browser_->GetFocusedPaneWnd();
    ASSERT_NE(focusedPane, nullptr) << "no focus under this display";

    EXPECT_EQ(browser_->OnModeMessage(kModeOnlineCommand), 1);
    Settle(5);
    EXPECT_TRUE(app_.online->IsShown());
    EXPECT_FALSE(browser_->IsShown());
    EXPECT_FALSE(browser_->IsTaskPaneTimerRunning());
    EXPECT_EQ(app_.state.GetFlags(), ModeReturnState::kReturnTargetSet | ModeReturnState::kViewStateCaptured);
    EXPECT_EQ(browser_->GetFocusPane(), kPaneFileList);

    app_.online->Hide();
    browser_->ActivateFromOnline();
    Settle(5);
    EXPECT_TRUE(browser_->IsShown());
    EXPECT_TRUE(browser_->IsTaskPaneTimerRunning());
    EXPECT_EQ(app_.state.GetFlags(), 0);
    EXPECT_EQ(browser_->GetFocusedPaneWnd(), focusedPane);
}

}  // namespace
