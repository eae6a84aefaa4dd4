// The selective browsing pane's commands as a group over a frame of its own: off until the view
// filter has started, a "show" command bringing its own pane forward, and the match mode written
// to the category tree's options and the categories listed again the new way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "BrowserNavigation/SelectiveBrowsingCommands.h"
#include "BrowserNavigation/ViewFilter.h"
#include "BrowserUI/BrowserSelectiveBrowsing.h"
#include "FakeCommandHost.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "Registry/RegistryStore.h"

namespace SelectiveBrowsingCommandsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class SelectiveBrowsingCommands : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("selective-group-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        options_ = std::make_unique<COptions>(L"Software\\Vyk Systems\\SelectiveBrowsingCommandsTest");
        host_.browser.options = options_.get();
        host_.browser.viewFilter = &filter_;
    }
    void TearDown() override {
        options_.reset();
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    void Run(int command) { ::Run(group_, command); }
    bool MatchAll() {
        auto group = options_->GetCategoryTreeOptions();
        return group.Lock()->m_matchAll != 0;
    }

    fs::path folder_;
    std::unique_ptr<COptions> options_;
    CViewFilter filter_;
    FakeCommandHost host_;
    CSelectiveBrowsingCommands group_{host_};
};

}  // namespace

// Before the view filter lists anything no command of the pane is on.
TEST_F(SelectiveBrowsingCommands, NothingIsOnBeforeTheViewFilterStarted) {
    for (int command = kSBFirstCommand; command <= kSBLastCommand; ++command)
        EXPECT_FALSE(::Enabled(group_, command)) << command;
}

// Each "show" command brings the pane of its group forward.
TEST_F(SelectiveBrowsingCommands, AShowCommandBringsItsOwnPaneForward) {
    Run(kSBShowFoldersCommand);
    Run(kSBShowCategoriesCommand);
    Run(kSBShowCalendarCommand);
    EXPECT_EQ(host_.panesBrought, (std::vector<std::string>{"FolderTree", "CategoryTree", "Calendar"}));
}

// Match all and match any write the category tree's option and list the categories again; the
// mode in force already lists nothing.
TEST_F(SelectiveBrowsingCommands, TheMatchModeIsWrittenAndTheCategoriesListedAgain) {
    const bool before = MatchAll();
    Run(before ? kSBMatchAllCommand : kSBMatchAnyCommand);
    EXPECT_EQ(host_.browser.queries, 0);
    Run(before ? kSBMatchAnyCommand : kSBMatchAllCommand);
    EXPECT_EQ(MatchAll(), !before);
    EXPECT_EQ(host_.browser.queries, 1);
    Run(before ? kSBMatchAllCommand : kSBMatchAnyCommand);
    EXPECT_EQ(MatchAll(), before);
    EXPECT_EQ(host_.browser.queries, 2);
}

}  // namespace
}  // namespace SelectiveBrowsingCommandsTest_cpp
