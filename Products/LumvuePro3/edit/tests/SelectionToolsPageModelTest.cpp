// The selection tools page without its window: the tool types, the magic wand's colour type
// and the choices remembered in a scratch registry.
#include <gtest/gtest.h>

#include "Edit/SelectionToolsPageModel.h"
#include "Foundation/RegistryKey.h"
#include "WinTesting/ScratchRegistry.h"

namespace SelectionToolsPageModelTest_cpp {
namespace {
namespace {

// Type 1 has a description but no radio or tool, and types past 3 or below 0 give a row of zeros,
// so a caller must expect 0 ids.
TEST(SelectionToolTypes, EachTypeNamesItsRadioToolAndDescription) {
    const struct {
        int type;
        SelectionToolType row;
    } cases[] = {
        {0, {27226, 3, 26071}}, {1, {0, 0, 26072}}, {2, {27228, 2, 26073}}, {3, {27229, 13, 26074}},
        {4, {0, 0, 0}},         {5, {0, 0, 0}},     {6, {0, 0, 0}},         {-1, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const SelectionToolType row = SelectionToolTypeOf(c.type);
        EXPECT_EQ(row.radioId, c.row.radioId) << c.type;
        EXPECT_EQ(row.drawingTool, c.row.drawingTool) << c.type;
        EXPECT_EQ(row.descriptionId, c.row.descriptionId) << c.type;
    }
}

// The flag matters for type 2 alone among the types tried: false turns its option from 0 to 1.
TEST(SelectionToolTypes, OnlyTheRectangleHasASecondForm) {
    EXPECT_EQ(SelectionToolOption(2, true), 0);
    EXPECT_EQ(SelectionToolOption(2, false), 1);
    EXPECT_EQ(SelectionToolOption(0, false), 0);
    EXPECT_EQ(SelectionToolOption(3, false), 0);
}

// The last two arguments are the labels for 0 and 1. A text equal to neither gives 2, so
// "Brightness" is never compared with a label of its own.
TEST(SelectionToolTypes, TheWandColourTypeComesFromTheChosenText) {
    EXPECT_EQ(WandColourTypeOfText(L"RGB", L"RGB", L"Hue"), 0);
    EXPECT_EQ(WandColourTypeOfText(L"Hue", L"RGB", L"Hue"), 1);
    EXPECT_EQ(WandColourTypeOfText(L"Brightness", L"RGB", L"Hue"), 2);
    EXPECT_EQ(WandColourTypeOfText(L"rgb", L"RGB", L"Hue"), 2) << "compared exactly";
}

class SelectionPageChoicesTest : public ScratchRegistryTest {
protected:
    // Writes the raw value without going through StoreSelectionPageChoices, so a test can plant
    // one that is out of range. A failed ASSERT here leaves only Put, and the calling test runs
    // on.
    static void Put(const wchar_t* name, DWORD value) {
        RegistryKey key;
        ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, kSelectionsKey), 0);
        ASSERT_EQ(key.SetDWORD(name, value), 0);
    }
};

TEST_F(SelectionPageChoicesTest, NothingRememberedGivesTheDefaults) {
    EXPECT_EQ(ReadSelectionPageChoices(), (SelectionPageChoices{0, 20, 0}));
}

TEST_F(SelectionPageChoicesTest, StoredChoicesComeBack) {
    StoreSelectionPageChoices({3, 87, 2});
    EXPECT_EQ(ReadSelectionPageChoices(), (SelectionPageChoices{3, 87, 2}));
    // Type 4 is remembered as it is: the page then checks no radio and shows no description.
    StoreSelectionPageChoices({4, 0, 1});
    // The threshold 0 must come back as 0, not as the default 20 of a missing value.
    EXPECT_EQ(ReadSelectionPageChoices(), (SelectionPageChoices{4, 0, 1}));
}

TEST_F(SelectionPageChoicesTest, ValuesOutOfTheirRangeKeepTheDefault) {
    Put(L"ToolType", 6);
    Put(L"MagicWandThreshold", 256);
    Put(L"MagicWandType", DWORD(-1));
    EXPECT_EQ(ReadSelectionPageChoices(), (SelectionPageChoices{0, 20, 0}));
    // 256 was refused and 255 is taken, which fixes the upper limit. The bad ToolType and
    // MagicWandType are still stored, so one bad value doesn't discard the others.
    Put(L"MagicWandThreshold", 255);
    EXPECT_EQ(ReadSelectionPageChoices().wandThreshold, 255);
}

}  // namespace
}  // namespace
}  // namespace SelectionToolsPageModelTest_cpp
