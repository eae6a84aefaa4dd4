/*
 * Checks two decisions about plug-in commands: whether a command is enabled for a selection, and
 * which items end up in the Create menu. The first test builds a command record and a selection
 * with small helpers and compares the answer with a table. The second edits menu vectors in place
 * and compares the command ids left.
 */
#include <gtest/gtest.h>

#include "Browser/PlugInCommands.h"
#include "PlugInABI/PlugInABI.h"

namespace PlugInCommandsTest_cpp {
namespace {
namespace {

// Value-initialising the record leaves the tag slots after the given ones at zero.
CXP_CommandInfo Record(uint32_t availability, std::initializer_list<uint32_t> tags = {}) {
    CXP_CommandInfo r{};
    r.availability = availability;
    int i = 0;
    for (uint32_t tag : tags) r.formatTags[i++] = tag;
    return r;
}

constexpr uint32_t kJpg = PI_FORMAT_ID('J', 'P', 'G', 0), kPng = PI_FORMAT_ID('P', 'N', 'G', 0);

// A count of 0 clears both file flags, so Images(0) stands for an empty selection and not for a
// set of images.
CmdExtSelection Images(int count, std::vector<uint32_t> tags = {}) {
    CmdExtSelection s;
    s.count = count;
    s.hasFiles = count > 0;
    s.allImageFiles = count > 0;
    s.formatTags = std::move(tags);
    return s;
}

}  // namespace

TEST(PlugInCommands, AvailabilityFollowsTheFlagsOfTheRecord) {
    CmdExtSelection folder;
    folder.count = 1;
    folder.hasFolders = true;
    CmdExtSelection root = folder;
    root.hasDriveRoots = true;
    CmdExtSelection text = Images(1);
    text.allImageFiles = false;
    CmdExtSelection unwritable = Images(1, {kPng});
    unwritable.hasUnwritableFiles = true;
    // Flags combine as bits: 0x38 is 0x8, 0x10 and 0x20 together, while 0x300 adds 0x200 to the
    // format check 0x100. With 0x300 a PNG passes although the record lists only JPG; with 0x100
    // alone it fails.
    struct Case {
        const char* what;
        uint32_t flags;
        CmdExtSelection selection;
        bool enabled;
    } cases[] = {
        {"nothing selected", 0, Images(0), false},
        {"nothing selected, allowed", 0x400, Images(0), true},
        {"one image", 0, Images(1), true},
        {"one item refused", 0x1, Images(1), false},
        {"two items refused", 0x2, Images(2), false},
        {"two items, only one refused", 0x1, Images(2), true},
        {"files refused", 0x4, Images(1), false},
        {"images only: a folder", 0x38, folder, false},
        {"images only: a drive root", 0x38, root, false},
        {"images only: a text file", 0x38, text, false},
        {"images only: an image", 0x38, Images(1), true},
        {"folders refused: an image", 0x10, Images(1), true},
        {"unwritable refused", 0x200, unwritable, false},
        {"unwritable refused skips the formats", 0x300, Images(1, {kPng}), true},
        {"formats: listed", 0x100, Images(2, {kJpg, kJpg}), true},
        {"formats: one outside", 0x100, Images(2, {kJpg, kPng}), false},
    };
    for (const Case& c : cases) {
        // Each record lists JPG alone, so kPng is the format outside the list.
        const CXP_CommandInfo record = Record(c.flags, {kJpg});
        EXPECT_EQ(IsCmdExtCommandAvailable(&record, c.selection), c.enabled) << c.what;
    }
    EXPECT_FALSE(IsCmdExtCommandAvailable(nullptr, Images(1))) << "an id no plug-in holds";
}

TEST(PlugInCommands, TheCreateMenuTakesThePlugInItemsAtItsEnd) {
    const std::vector<MenuItem> base = {MenuItem::Command(2001, L"Slide Show"),
                                        MenuItem::Command(2070, L"Archive"),
                                        MenuItem::Command(2072, L"Tavrel"),
                                        MenuItem::Command(kCreatePlugInLocationCommand, L"-")};
    // No command extension: neither a separator nor the fixed commands stay.
    std::vector<MenuItem> menu = base;
    PlaceCreatePlugInItems(menu, {}, {});
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].command, 2001);

    menu = base;
    // 2072 is named as kept, so it stays while 2070 goes; 2001 is untouched. The marker gives way
    // to a separator, shown as -1 below, and the two items follow in their given order.
    PlaceCreatePlugInItems(menu, {2072}, {{2548, L"Fourth"}, {2601, L"Pane"}});
    std::vector<int> commands;
    for (const MenuItem& i : menu) commands.push_back(i.separator ? -1 : i.command);
    EXPECT_EQ(commands, (std::vector<int>{2001, 2072, -1, 2548, 2601}));

    // A menu without the marker is not the Create menu.
    std::vector<MenuItem> other = {MenuItem::Command(2070, L"Archive")};
    // 2070 is not in the empty keep list, yet it stays, and 2548 is not added.
    PlaceCreatePlugInItems(other, {}, {{2548, L"Fourth"}});
    EXPECT_EQ(other.size(), 1u);
}

}  // namespace
}  // namespace PlugInCommandsTest_cpp
