// The viewer's keyboard shortcuts: the category keys rebuilt at most once per delay however often
// they are asked for, and the shared range another viewer hands over replacing only that range.
#include <gtest/gtest.h>

#include <vector>

#include <wx/accel.h>

#include "Notify/UpdateKinds.h"
#include "ViewerGroupTesting.h"
#include "ViewerUI/ViewerShortcuts.h"

namespace ViewerShortcutsTest_cpp {
namespace {
namespace {

class ViewerShortcutsTest : public ViewerGroupTest {
protected:
    ViewerShortcutsTest() : ViewerGroupTest("viewer-shortcuts") {}
};

TEST_F(ViewerShortcutsTest, CategoryRefreshesWithinTheDelayRebuildTwice) {
    Viewer* viewer = &MakeViewer();
    // Heard from inside a notification of its own observable: the work is put off, not refused.
    UpdateType refresh(kUpdateCategoriesRefresh);
    for (int i = 0; i < 10; ++i) viewer->GetObservable().NotifyObservers(&refresh);
    UpdateType other(kUpdateRefresh);
    viewer->GetObservable().NotifyObservers(&other);
    EXPECT_EQ(viewer->Update(nullptr, nullptr), 0);
    for (int i = 0; i < 120 && viewer->Shortcuts().CategoryRebuilds() < 2; ++i) Settle(1);
    EXPECT_EQ(viewer->Shortcuts().CategoryRebuilds(), 2);
    Settle(40);  // no third one follows
    EXPECT_EQ(viewer->Shortcuts().CategoryRebuilds(), 2);
}

// Category keys another viewer shares replace this viewer's own in that range only.
TEST_F(ViewerShortcutsTest, SharedCategoryKeysReplaceOnlyTheSharedRange) {
    Viewer* viewer = &MakeViewer();
    const std::vector<ShortcutEntry> own = viewer->Shortcuts().Get();
    ASSERT_FALSE(own.empty());
    viewer->Shortcuts().TakeShared({{wxACCEL_CTRL, 'K', 8200}});
    std::vector<ShortcutEntry> expected{{wxACCEL_CTRL, 'K', 8200}};
    expected.insert(expected.end(), own.begin(), own.end());
    EXPECT_EQ(viewer->Shortcuts().Get(), expected);
    viewer->Shortcuts().TakeShared({{wxACCEL_CTRL, 'J', 8100}, {wxACCEL_ALT, '1', 9500}});
    expected = {{wxACCEL_CTRL, 'J', 8100}, {wxACCEL_ALT, '1', 9500}};
    expected.insert(expected.end(), own.begin(), own.end());
    EXPECT_EQ(viewer->Shortcuts().Get(), expected);
}

}  // namespace
}  // namespace
}  // namespace ViewerShortcutsTest_cpp
