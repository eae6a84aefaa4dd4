#include <gtest/gtest.h>

#include <vector>

#include "FileList/FileListViewInput.h"

namespace FileListViewInputTest_cpp {
namespace {

using namespace filelist_input;

// Ten items, four to a row, two rows in view; from item 5 (second row) and from the last row.
TEST(FileListViewInput, NavigationTargets) {
    struct Case {
        NavKey key;
        int from;
        bool filmstrip;
        int expected;
    };
    const Case cases[] = {
        {NavKey::prior, 5, false, 0},  {NavKey::prior, 9, false, 1},  {NavKey::prior, 9, true, 0},
        {NavKey::next, 1, false, 9},   {NavKey::next, 0, false, 8},   {NavKey::next, 0, true, 9},
        {NavKey::home, 5, false, 0},   {NavKey::end, 5, false, 9},    {NavKey::left, 0, false, 0},
        {NavKey::left, 5, false, 4},   {NavKey::right, 9, false, 9},  {NavKey::right, 5, false, 6},
        {NavKey::up, 5, false, 1},     {NavKey::up, 2, false, 2},     {NavKey::up, 5, true, 5},
        {NavKey::down, 5, false, 9},   {NavKey::down, 8, false, 8},   // the last row keeps the focus
        {NavKey::down, 6, false, 6},   // 6 + 4 is past the end
        {NavKey::down, 1, true, 1},    // the film strip keeps it on any row
    };
    for (const Case& c : cases)
        EXPECT_EQ(NavigationTarget(c.key, c.from, 10, 4, 2, c.filmstrip), c.expected)
            << int(c.key) << " from " << c.from << (c.filmstrip ? " strip" : "");
    EXPECT_EQ(NavigationTarget(NavKey::down, 0, 0, 4, 2, false), -1);  // no items
}

TEST(FileListViewInput, SelectRangeTo) {
    const RangeSelection plain = SelectRangeTo(3, 7, 10, false, false);
    EXPECT_TRUE(plain.newAnchor);
    EXPECT_FALSE(plain.selectRange);
    const RangeSelection shift = SelectRangeTo(3, 7, 10, true, false);  // either order
    EXPECT_TRUE(shift.selectRange);
    EXPECT_TRUE(shift.deselectOthers);
    EXPECT_EQ(shift.first, 3);
    EXPECT_EQ(shift.last, 7);
    const RangeSelection both = SelectRangeTo(8, 2, 10, true, true);  // Ctrl keeps the rest
    EXPECT_TRUE(both.selectRange);
    EXPECT_FALSE(both.deselectOthers);
    EXPECT_EQ(both.first, 2);
    EXPECT_EQ(both.last, 8);
    EXPECT_FALSE(SelectRangeTo(-1, 2, 10, true, false).selectRange);
    EXPECT_FALSE(SelectRangeTo(0, 2, 0, true, false).selectRange);  // an empty list
}

TEST(FileListViewInput, TypeAheadFindsFromTheFocusAndWraps) {
    const std::vector<std::wstring> names = {L"Apple", L"about", L"Banana", L"abacus", L"cherry"};
    auto name = [&](int i) { return names[size_t(i)]; };
    EXPECT_EQ(TypeAheadFind(L"ab", 2, 5, name), 3);   // from the focus on
    EXPECT_EQ(TypeAheadFind(L"AB", 4, 5, name), 1);   // wraps, case ignored
    EXPECT_EQ(TypeAheadFind(L"a", 0, 5, name), 1);    // one letter: from the next item
    EXPECT_EQ(TypeAheadFind(L"ap", 0, 5, name), 0);   // two letters: the focus itself counts
    EXPECT_EQ(TypeAheadFind(L"zz", 0, 5, name), -1);
}

TEST(FileListViewInput, NameAfterEditKeepsAHiddenExtension) {
    EXPECT_EQ(NameAfterEdit(L"photo", L"photo.jpg", L"trip"), L"trip.jpg");
    EXPECT_EQ(NameAfterEdit(L"Photo.JPG", L"photo.jpg", L"trip.png"), L"trip.png");  // shown whole
    EXPECT_EQ(NameAfterEdit(L"archive", L"archive.tar.gz", L"old"), L"old.gz");      // from the last dot
    EXPECT_EQ(NameAfterEdit(L"Readme file", L"README", L"notes"), L"notes");         // no extension
}

}  // namespace
}  // namespace FileListViewInputTest_cpp
