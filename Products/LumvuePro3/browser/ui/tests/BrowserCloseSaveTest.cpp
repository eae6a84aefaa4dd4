// The browser frame's close-time save with a stand-in application: its steps in order, the
// embedding of catalog information only for the last catalog open, and the layout saved while
// minimised kept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "AppInterface/ILumvueApp.h"
#include "BrowserUI/Browser.h"
#include "ChromeUI/ChromeState.h"
#include "Foundation/ThreadLib.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace BrowserCloseSaveTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\BrowserCloseSaveTest";

struct FakeApp : ILumvueApp {
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return frames; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
    int frames = 1;
};

using Step = CBrowser::CloseStep;

class BrowserCloseSave : public testing::Test {
protected:
    static void SetUpTestSuite() { ThreadLib::Init(1033); }
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("browser-close-save-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        SetLumvueApp(&app_);
        browser_ = new CBrowser("close save", kKey);
        browser_->SetSize(0, 0, 1024, 700);
        browser_->Show();
        // The application closes the record; here the frame stays for the test to read.
        browser_->SetCloseHandler([](CBrowser*) {});
        browser_->GetOptions()->GetBrowserOptions().Lock()->m_dontShowEmbedVykInfo = 0;
        browser_->SetCatalogInfoEmbedder([this] { ++embedded_; });
        Settle(5);
    }
    void TearDown() override {
        browser_->Destroy();
        Settle(3);
        SetLumvueApp(nullptr);
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    FakeApp app_;
    CBrowser* browser_ = nullptr;
    int embedded_ = 0;
    fs::path folder_;
};

}  // namespace

TEST_F(BrowserCloseSave, TheStepsRunInOrderAndOnlyTheLastCatalogEmbeds) {
    browser_->PaneLayout().MaximizeFileList(true);
    Settle(2);
    browser_->Close();
    EXPECT_EQ(browser_->GetFacts().closeSteps,
              (std::vector<Step>{Step::kCancelWork, Step::kEmbedCatalogInfo, Step::kKeysAndPanes, Step::kTimersAndWatchers,
                                 Step::kFileListRestored, Step::kChrome, Step::kStates, Step::kWorkersAndBasket}));
    EXPECT_EQ(embedded_, 1);
    EXPECT_FALSE(browser_->PaneLayout().IsFileListMaximized()) << "the bars come back before the layout is saved";
    EXPECT_FALSE(browser_->GetFacts().taskPaneTimerRunning);

    // With a second catalog open nothing is embedded.
    app_.frames = 2;
    browser_->Close();
    EXPECT_EQ(browser_->GetFacts().closeSteps, (std::vector<Step>{Step::kCancelWork, Step::kKeysAndPanes, Step::kTimersAndWatchers,
                                                         Step::kChrome, Step::kStates, Step::kWorkersAndBasket}));
    EXPECT_EQ(embedded_, 1);
}

TEST_F(BrowserCloseSave, AFrameMinimisedBeforeTheCloseKeepsItsMinimisedLayout) {
    wxIconizeEvent minimised(browser_->GetId(), true);
    minimised.SetEventObject(browser_);
    browser_->ProcessWindowEvent(minimised);
    const wxString layout = LoadChromeState(kKey, L"Browser").layout;
    ASSERT_FALSE(layout.empty());
    // The layout changes afterwards (the full file list), and the close leaves the stored one.
    browser_->PaneLayout().MaximizeFileList(true);
    Settle(2);
    browser_->Close();
    EXPECT_FALSE(browser_->GetFacts().closedWithLayout);
    EXPECT_EQ(LoadChromeState(kKey, L"Browser").layout, layout);
}

}  // namespace
}  // namespace BrowserCloseSaveTest_cpp
