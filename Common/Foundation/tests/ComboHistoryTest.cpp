/*
 * Checks how the texts of a combo box are packed into a block of zero-terminated UTF-16 strings
 * closed by an empty one, and how a list is filled from such a block. A fake list stands in for
 * the control, so order and selection can be read directly. The progress arithmetic is tested here
 * too.
 */
#include "Foundation/ComboHistory.h"
#include "Foundation/Progress.h"

#include <gtest/gtest.h>

#include "FakeComboList.h"

namespace ComboHistoryTest_cpp {
namespace {
namespace {

std::vector<uint8_t> Utf16Bytes(std::u16string_view s) {
    std::vector<uint8_t> b;
    // Low byte first, the order in which the packed history stores each unit.
    for (char16_t c : s) b.push_back(uint8_t(c)), b.push_back(uint8_t(c >> 8));
    return b;
}

TEST(ComboHistory, LimitsByItemsAndBytes) {
    FakeComboList combo;
    for (int i = 0; i < 15; ++i) combo.items.push_back(L"item" + std::to_wstring(i));
    combo.edit = L"item7";
    // At most 10 items; a byte limit of 0 means none. The list itself keeps all 15, and only the
    // packed block is cut.
    auto bytes = BuildComboHistory(combo, true, 10, 0);
    EXPECT_EQ(combo.items.size(), 15u);
    EXPECT_EQ(combo.items[0], L"item7");
    EXPECT_EQ(combo.selection, 0);
    FakeComboList back;
    FillComboHistory(back, bytes.data(), bytes.size());
    ASSERT_EQ(back.items.size(), 10u);
    EXPECT_EQ(back.items[0], L"item7");
    EXPECT_EQ(back.items[1], L"item0");
    EXPECT_EQ(back.items[9], L"item9");

    FakeComboList two;
    two.items = {L"abcd", L"efghij"};
    // "abcd" takes 10 bytes and the closing zero 2. "efghij" would add 14 and pass the limit of
    // 20, so it is left out whole.
    EXPECT_EQ(BuildComboHistory(two, false, 0, 20), Utf16Bytes(std::u16string(u"abcd\0\0", 6)));
}

TEST(ComboHistory, CurrentTextFromSelectionAndEmptyList) {
    FakeComboList combo;
    combo.items = {L"a", L"b", L"c"};
    // A selected item wins over the edit text: "c" moves to the front and "ignored" is not added.
    combo.selection = 2;
    combo.edit = L"ignored";
    BuildComboHistory(combo, true, 0, 0);
    EXPECT_EQ(combo.items, (std::vector<std::wstring>{L"c", L"a", L"b"}));

    FakeComboList empty;
    // With nothing to store, the closing zero unit alone remains.
    EXPECT_EQ(BuildComboHistory(empty, true, 0, 0), (std::vector<uint8_t>{0, 0}));
}

TEST(ComboHistory, FillStopsAtFirstEmptyTextAndOddTail) {
    auto bytes = Utf16Bytes(std::u16string(u"one\0two\0\0three\0", 16));
    FakeComboList combo;
    FillComboHistory(combo, bytes.data(), bytes.size());
    EXPECT_EQ(combo.items, (std::vector<std::wstring>{L"one", L"two"}));

    // No terminator and an odd byte: the last text still counts, the byte not.
    auto open = Utf16Bytes(u"x");
    open.push_back('y');
    FakeComboList c2;
    FillComboHistory(c2, open.data(), open.size());
    EXPECT_EQ(c2.items, (std::vector<std::wstring>{L"x"}));
}

TEST(Progress, SubRangeAndFraction) {
    EXPECT_EQ(MapIntoSubRange(1, 2, 10, 20), 15);
    EXPECT_EQ(MapIntoSubRange(0, 0, 10, 20), 10);
    EXPECT_EQ(MapIntoSubRange(5, 2, 10, 20), 20);  // past the range: clamped
    // The product is 4 * 10^18, far beyond 32 bits, so the calculation needs a wider type in
    // between.
    EXPECT_EQ(MapIntoSubRange(2000000000, 2000000000, 0, 2000000000), 2000000000);
    EXPECT_DOUBLE_EQ(ProgressFraction(5, 0, 10), 0.5);
    EXPECT_DOUBLE_EQ(ProgressFraction(15, 10, 20), 0.5);
    EXPECT_DOUBLE_EQ(ProgressFraction(30, 10, 20), 1.0);
    // An empty range counts as finished here, whereas MapIntoSubRange answers the start of its
    // range.
    EXPECT_DOUBLE_EQ(ProgressFraction(3, 3, 3), 1.0);
}

}  // namespace
}  // namespace
}  // namespace ComboHistoryTest_cpp
