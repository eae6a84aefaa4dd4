#include "LumvueApp/CategoryAccelUpdater.h"

#include <gtest/gtest.h>

#include "Browser/IBrowser.h"

namespace CategoryAccelUpdaterTest_cpp {
namespace {
namespace {
// A frame that keeps its table and lets the updater add its keys, as the browser frame does.
struct Frame : IBrowser {
    const std::vector<ShortcutEntry>* GetAccelTable() override { return &table; }
    void RebuildAccelerators(const std::vector<ShortcutEntry>& keys) override {
        table = keys;
        if (updater) updater->AddKeys(table);
    }
    std::vector<ShortcutEntry> table;
    CCategoryAccelUpdater* updater = nullptr;
};
}  // namespace

TEST(CategoryAccelUpdater, CategoryKeysFollowTheCategoriesAndStayOutOfTheUsersKeys) {
    Frame frame;
    std::vector<ShortcutEntry> categories{{2, '1', 8000}, {2, '2', 8001}};
    CCategoryAccelUpdater updater(&frame, [&] { return categories; });
    frame.updater = &updater;
    // The user's Ctrl+2 gives way to the category's.
    frame.RebuildAccelerators({{2, 'Q', 5006}, {2, '2', 2075}});
    EXPECT_EQ(frame.table, (std::vector<ShortcutEntry>{{2, 'Q', 5006}, {2, '1', 8000}, {2, '2', 8001}}));

    // A category was renamed and one removed: the old keys go, the new come.
    categories = {{2, '3', 8002}};
    updater.Rebuild();
    EXPECT_EQ(frame.table, (std::vector<ShortcutEntry>{{2, 'Q', 5006}, {2, '3', 8002}}));

    // What the frame saves as the user's keys has none of them.
    std::vector<ShortcutEntry> saved = frame.table;
    updater.RemoveKeys(saved);
    EXPECT_EQ(saved, (std::vector<ShortcutEntry>{{2, 'Q', 5006}}));
}

TEST(CategoryAccelUpdater, WithoutACategoryTreeNothingChanges) {
    Frame frame;
    CCategoryAccelUpdater updater(&frame, nullptr);
    frame.updater = &updater;
    frame.RebuildAccelerators({{2, 'Q', 5006}});
    updater.Rebuild();
    EXPECT_EQ(frame.table, (std::vector<ShortcutEntry>{{2, 'Q', 5006}}));
}

}  // namespace
}  // namespace CategoryAccelUpdaterTest_cpp
