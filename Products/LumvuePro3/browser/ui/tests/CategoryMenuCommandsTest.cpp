// The category commands as a group over a frame of its own: what the menu that opened last says
// the category ids do, and View By › Category writing the list's options and listing again once
// for a category it does not show already.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "Browser/PopupMenuHook.h"
#include "Browser/ViewCommands.h"
#include "BrowserUI/BrowserCategoryMenu.h"
#include "FakeCommandHost.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"

namespace CategoryMenuCommandsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

class CategoryMenuCommands : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("category-group-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        options_ = std::make_unique<COptions>(L"Software\\Vyk Systems\\CategoryMenuCommandsTest");
        host_.browser.options = options_.get();
    }
    void TearDown() override {
        options_.reset();
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    std::tuple<int, int, int> ViewBy() {
        auto group = options_->GetFileListOptions();
        auto lock = group.Lock();
        return {lock->m_viewByRating, lock->m_viewByCategory, lock->m_viewByCategoryID};
    }
    void Run(int command) { ::Run(group_, command); }

    fs::path folder_;
    std::unique_ptr<COptions> options_;
    FakeCommandHost host_;
    CCategoryMenuCommands group_{host_};
};

}  // namespace

// A top-level menu makes the ids assign categories; the View By pop-up makes them choose what the
// list shows, and a pop-up of its own that already lists categories is left as it is.
TEST_F(CategoryMenuCommands, TheMenuThatOpenedLastSaysWhatACategoryIdDoes) {
    std::vector<MenuItem> viewBy = {MenuItem::Command(kViewByAllCommand, L"&All")};
    group_.FillViewByMenu(viewBy);
    EXPECT_TRUE(host_.maps.categoryMatchMenu);
    std::vector<MenuItem> edit = {MenuItem::Popup(L"&Category", {}), MenuItem::Command(kAllCategoriesCommand, L"None")};
    group_.FillViewByMenu(edit);
    EXPECT_FALSE(host_.maps.categoryMatchMenu);
    std::vector<MenuItem> listed = {MenuItem::Command(kViewByAllCommand, L"&All"),
                                    MenuItem::Command(kCategoryFirstCommand, L"Rome")};
    group_.FillViewByMenu(listed);
    EXPECT_FALSE(host_.maps.categoryMatchMenu);
    EXPECT_EQ(listed.size(), 2u);
}

// In View By a category id writes the category, its place and its id into the list's options
// and lists the source again; the category shown already, and an id the menu did not give, do
// nothing. Outside View By the same id assigns, which needs the category tree.
TEST_F(CategoryMenuCommands, ViewByCategoryListsAgainOnlyForANewCategory) {
    host_.maps.categoryMatchMenu = true;
    host_.maps.categoryCommands = {{kCategoryFirstCommand + 2, 77}, {kCategoryFirstCommand + 5, 91}};
    Run(kCategoryFirstCommand + 2);
    EXPECT_EQ(ViewBy(), std::make_tuple(kViewByCategoryValue, 2, 77));
    EXPECT_EQ(host_.listings, 1);
    Run(kCategoryFirstCommand + 2);
    EXPECT_EQ(host_.listings, 1) << "shown already";
    Run(kCategoryFirstCommand + 3);
    EXPECT_EQ(host_.listings, 1) << "not in the menu";
    Run(kCategoryFirstCommand + 5);
    EXPECT_EQ(ViewBy(), std::make_tuple(kViewByCategoryValue, 5, 91));
    EXPECT_EQ(host_.listings, 2);
    host_.maps.categoryMatchMenu = false;
    Run(kCategoryFirstCommand + 2);
    EXPECT_EQ(ViewBy(), std::make_tuple(kViewByCategoryValue, 5, 91));
    EXPECT_EQ(host_.listings, 2);
}

// The View By ticks follow the options: only the category the list shows, and only while the
// list shows a category.
TEST_F(CategoryMenuCommands, TheViewByTickIsTheShownCategory) {
    host_.maps.categoryMatchMenu = true;
    host_.maps.categoryCommands = {{kCategoryFirstCommand + 1, 5}};
    const auto ticked = [&](int command) {
        wxUpdateUIEvent event(command);
        group_.UpdateUI(event);
        return event.GetSetChecked() && event.GetChecked();
    };
    EXPECT_FALSE(ticked(kCategoryFirstCommand + 1));
    Run(kCategoryFirstCommand + 1);
    EXPECT_TRUE(ticked(kCategoryFirstCommand + 1));
    EXPECT_FALSE(ticked(kCategoryFirstCommand));
    {
        auto group = options_->GetFileListOptions();
        group.Lock()->m_viewByRating = 3;
    }
    EXPECT_FALSE(ticked(kCategoryFirstCommand + 1)) << "the list shows a rating";
}

}  // namespace
}  // namespace CategoryMenuCommandsTest_cpp
