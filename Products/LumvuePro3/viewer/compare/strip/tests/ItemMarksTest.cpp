// The strip's marks and working copies without windows: the mark rule with its question, the
// mark state, the mark box, which files count as the program's working copies, and the
// selection bar's layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CompareStrip/ItemMarks.h"
#include "Win/WidePath.h"

namespace ItemMarksTest_cpp {
namespace {

namespace fs = std::filesystem;

// Whether an item is modified is held in no flag: it follows from a working path that differs from
// the base path. The mark is a bit in the flags, so the two arguments can be combined freely.
AddFileEntry Entry(bool modified, bool marked) {
    AddFileEntry entry;
    entry.flags = uint16_t(kEntryFile | (marked ? kEntryMarked : 0));
    entry.basePath = L"/pictures/a.png";
    entry.workingPath = modified ? L"/copies/a.jpg" : entry.basePath;
    return entry;
}

// A result of 1 means the mark was cleared, 0 that it stayed. An unmodified item loses its mark
// without a question, whatever answer is prepared. For a modified one, Yes saves first and clears
// the mark if the save worked; No discards and clears; Cancel, or a value that is none of the
// answers, leaves the mark and the paths alone. In the fourth row the save is tried and fails, so
// the result is 0 and the mark stays.
TEST(ItemMarksTest, ClearingAMarkAsksOnlyForModifiedItemsAndKeepsItWhenTheSaveFails) {
    constexpr int kNone = 0;
    const struct {
        bool modified;
        int answer;
        bool saves;
        int result;
        bool marked;
        bool asked, saved, discarded;
    } cases[] = {
        {false, kMarkAnswerYes, true, 1, false, false, false, false},
        {false, kMarkAnswerCancel, true, 1, false, false, false, false},
        {true, kMarkAnswerYes, true, 1, false, true, true, false},
        {true, kMarkAnswerYes, false, 0, true, true, true, false},
        {true, kMarkAnswerNo, true, 1, false, true, false, true},
        {true, kMarkAnswerCancel, true, 0, true, true, false, false},
        {true, kNone, true, 0, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "modified " << c.modified << " answer " << c.answer << " saves " << c.saves);
        AddFileEntry entry = Entry(c.modified, true);
        // The copy is taken before the call, because the discard action below rewrites the working
        // path of the entry under test.
        const AddFileEntry before = entry;
        bool asked = false, saved = false, discarded = false;
        // The actions stand for the question, the save and the discard, in that order. They record
        // that they ran and capture the entry by reference, so a discard changes the same object
        // SetEntryMark is working on.
        MarkActions actions{[&] { asked = true; return c.answer; }, [&] { saved = true; return c.saves; },
                            [&] {
                                discarded = true;
                                entry.workingPath = entry.basePath;
                            }};
        EXPECT_EQ(SetEntryMark(entry, false, actions), c.result);
        EXPECT_EQ(IsEntryMarked(entry), c.marked);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(discarded, c.discarded);
        EXPECT_EQ(entry.basePath, before.basePath);
        // Only a discard changes a path; a save leaves the item modified.
        EXPECT_EQ(entry.workingPath, c.discarded ? before.basePath : before.workingPath);
    }
}

// The state is 0 for unmarked, 1 for marked, 2 for marked and modified. It follows the entry's
// present flags and paths: assigning the working path moves it from 1 to 2, and putting the base
// path back returns it to 1.
TEST(ItemMarksTest, MarkStateFollowsMarkModifyAndDiscard) {
    AddFileEntry entry = Entry(false, false);
    EXPECT_EQ(EntryMarkState(entry), 0);
    // Setting a mark needs no question, so empty actions are enough here.
    EXPECT_EQ(SetEntryMark(entry, true, {}), 1);
    EXPECT_EQ(EntryMarkState(entry), 1);
    entry.workingPath = L"/copies/a.jpg";
    EXPECT_EQ(EntryMarkState(entry), 2);
    entry.workingPath = entry.basePath;
    EXPECT_EQ(EntryMarkState(entry), 1);
    // Paths that differ only in case are two files.
    entry.workingPath = L"/pictures/A.png";
    EXPECT_TRUE(IsEntryModified(entry));
}

// The box is 16 x 16 and its right and bottom edges lie one border inside the icon's. In the first
// case 126 - 8 = 118 and 116 - 8 = 108, which puts the left at 102 and the top at 92.
TEST(ItemMarksTest, MarkBoxSitsInsideTheBorderAtTheIconsBottomRight) {
    const struct {
        RECT icon;
        int border;
        RECT box;
    } cases[] = {
        {{10, 20, 126, 116}, 8, {102, 92, 118, 108}},
        {{10, 20, 126, 116}, 10, {100, 90, 116, 106}},
        {{0, 0, 95, 95}, 10, {69, 69, 85, 85}},
    };
    for (const auto& c : cases) {
        const RECT box = StripMarkBox(c.icon, c.border);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
    }
}

// The first two buttons keep their places from the left, the last two follow the right edge: at
// 600 the fourth ends at 505 + 80 = 585, 15 short of the edge, and at 300 it ends at 285. At 120
// the third runs from -57 to 23 and lies across the first, yet 23 pixels of it remain visible.
TEST(ItemMarksTest, SelectionBarOverlapsButtonsWhenNarrowButHidesNone) {
    const struct {
        int width;
        int x[4];
    } cases[] = {{600, {0, 52, 423, 505}}, {300, {0, 52, 123, 205}}, {120, {0, 52, -57, 25}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const SelectionBarLayout layout = LayOutSelectionBar(c.width, 24, 50, 8);
        const int widths[4] = {50, 16, 80, 80};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(layout.buttons[i].left, c.x[i]);
            EXPECT_EQ(layout.buttons[i].right - layout.buttons[i].left, widths[i]);
            // One pixel stays free above and below in a bar 24 high.
            EXPECT_EQ(layout.buttons[i].top, 1);
            EXPECT_EQ(layout.buttons[i].bottom, 23);
            // Some of every button stays inside the bar.
            EXPECT_GT(layout.buttons[i].right, 0);
            EXPECT_LT(layout.buttons[i].left, c.width);
        }
    }
}

// Two conditions protect a file from deletion: Register refuses paths outside the working folder,
// and Delete refuses paths that were not registered. The set is shared by the whole process, so
// the test leaves none of its own files registered.
TEST(ItemMarksTest, OnlyRegisteredCopiesInTheWorkingFolderAreDeleted) {
    WorkingCopySet& copies = WorkingCopySet::Get();
    const fs::path folder = win::PathOfWide(copies.Folder());
    const fs::path user = fs::temp_directory_path() / "item-marks-user.png";
    const fs::path ours = folder / "item-marks-copy.jpg";
    const fs::path unregistered = folder / "item-marks-other.jpg";
    // All three files must really exist, or a refused deletion could not be told from a file that
    // was never there.
    for (const fs::path& file : {user, ours, unregistered}) std::ofstream(file) << "x";

    EXPECT_FALSE(copies.Register(win::WideOfPath(user)));
    // A path that spells its way out of the folder is not the folder's.
    EXPECT_FALSE(copies.Register(win::WideOfPath(folder / ".." / "item-marks-user.png")));
    EXPECT_TRUE(copies.Register(win::WideOfPath(ours)));
    EXPECT_FALSE(copies.Delete(win::WideOfPath(user)));
    // Lying in the working folder is not enough without a registration.
    EXPECT_FALSE(copies.Delete(win::WideOfPath(unregistered)));
    // The path is spelled differently from the one registered, so the match cannot rest on the raw
    // text.
    EXPECT_TRUE(copies.Delete(win::WideOfPath(folder / "." / "item-marks-copy.jpg")));
    EXPECT_TRUE(fs::exists(user));
    EXPECT_TRUE(fs::exists(unregistered));
    EXPECT_FALSE(fs::exists(ours));
    // A successful deletion ends the registration as well.
    EXPECT_FALSE(copies.Owns(win::WideOfPath(ours)));
    fs::remove(user);
    fs::remove(unregistered);
}

}  // namespace
}  // namespace ItemMarksTest_cpp
