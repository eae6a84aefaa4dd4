// The View menu's commands as a group over a frame of its own: what goes to the frame (the
// options dialog's calendar page, the selective browsing), and what a view filter that has listed
// nothing yet allows.
#include <gtest/gtest.h>

#include "BrowserNavigation/ViewFilter.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/BrowserViewCommands.h"
#include "FakeCommandHost.h"

namespace ViewCommandGroupTest_cpp {
namespace {
namespace {

class ViewCommandGroup : public testing::Test {
protected:
    void SetUp() override { host_.browser.viewFilter = &filter_; }
    CViewFilter filter_;
    FakeCommandHost host_;
};

}  // namespace

// The calendar's options open the dialog on the calendar page; the selective browsing command
// is the frame's, and is off while the view lists nothing.
TEST_F(ViewCommandGroup, TheCalendarOptionsAndTheSelectiveBrowsingGoToTheFrame) {
    CViewCommands group(host_);
    ::Run(group, kCalendarOptionsCommand);
    EXPECT_EQ(host_.optionsPages, std::vector<int>{131});
    EXPECT_FALSE(::Enabled(group, kViewSelectiveBrowsingCommand)) << "the view filter has not started";
    ::Run(group, kViewSelectiveBrowsingCommand);
    EXPECT_EQ(host_.steps, std::vector<std::string>{"selective browsing toggled"});
}

// Before the view filter lists anything there is no hand-made order to show, keep or delete: the
// sort menu offers none, a new listing is sorted as stored, and the commands change nothing.
TEST_F(ViewCommandGroup, NoCustomOrderBeforeTheViewFilterLists) {
    CViewCommands group(host_);
    EXPECT_FALSE(group.SortMenuContextNow().customOrderAvailable);
    EXPECT_FALSE(group.KeepsCustomOrderForListing());
    group.ShowCustomOrder();
    group.DeleteCustomOrder();
    EXPECT_FALSE(group.IsCustomOrderShown());
    EXPECT_EQ(host_.steps, std::vector<std::string>{}) << "nothing was stopped or listed again";
}

}  // namespace
}  // namespace ViewCommandGroupTest_cpp
