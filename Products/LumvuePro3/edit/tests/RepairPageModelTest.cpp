// The repair tool page without its window: the widths its brush choices give the brushes, the
// tool each choice names, and the "HealingBrush" text with its missing and out-of-range values.
#include <gtest/gtest.h>

#include <string>

#include "Edit/IntSettingsText.h"
#include "Edit/RepairPageModel.h"

namespace RepairPageModelTest_cpp {
namespace {

// A choice is given as heal flag, nib, feathering percentage; the result is the nib, then the
// feather. The share is cut down, never rounded: 20 x 20 / 100 is 4, and 3 x 33 / 100 is 0.99,
// which gives 0. The row with 29 percent of 100 guards against working in doubles, where 100 x
// 0.29 falls just short of 29 and would be cut to 28.
TEST(RepairPageModel, TheFeatherIsTheFeatheringsShareOfTheNibTruncated) {
    struct Row {
        int nib, feathering;
        RepairBrushWidths widths;
    } rows[] = {
        {50, 35, {50, 17}},  // 17.5
        {50, 0, {50, 0}},     {20, 20, {20, 4}}, {100, 29, {100, 29}}, {1, 100, {1, 1}},
        {3, 33, {3, 0}},      {100, 100, {100, 100}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RepairBrushWidthsOf({1, row.nib, row.feathering}), row.widths) << row.nib << " " << row.feathering;
}

// Both rows carry the same widths, so the flag alone decides the tool.
TEST(RepairPageModel, TheChoiceNamesTheHealOrTheCloneBrush) {
    EXPECT_EQ(RepairDrawingToolOf({1, 20, 20}), 24);
    EXPECT_EQ(RepairDrawingToolOf({0, 20, 20}), 19);
}

TEST(RepairPageModel, TheTextHoldsItsThreeValuesInOrder) {
    const std::wstring text = WriteRepairSettings({1, 50, 35});
    // The closing quote in the first search keeps it from matching inside "HealingBrush", which
    // also begins with that word.
    const size_t healing = text.find(L"Healing\""), nib = text.find(L"NibWidth"), radius = text.find(L"FeatheringRadius");
    // One check covers all three searches: a missing earlier name gives npos, the largest size_t,
    // and then fails one of the two comparisons below.
    ASSERT_NE(radius, std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_LT(healing, nib);
    EXPECT_LT(nib, radius);
    // Each field starts different from the written one, so a value the reader skips shows up.
    RepairBrushChoices read{0, 1, 0};
    ASSERT_TRUE(ReadRepairSettings(text, read));
    EXPECT_EQ(read, (RepairBrushChoices{1, 50, 35}));
}

TEST(RepairPageModel, TextsReadAsTheControlsCanShowThem) {
    // Writes any subset of the values unchecked.
    auto text = [](std::initializer_list<std::pair<const wchar_t*, int>> values) {
        return WriteIntSettings(L"HealingBrush", values);
    };
    struct Case {
        const char* what;
        std::wstring text;
        RepairBrushChoices expected;
    };
    // A missing value reads as 0 and is then held to its range like a written one, so a missing
    // nib becomes 1. In the last row 7 counts as healing, 500 drops to 100 and -3 rises to 0.
    const Case cases[] = {
        {"healing", text({{L"Healing", 1}, {L"NibWidth", 30}, {L"FeatheringRadius", 10}}), {1, 30, 10}},
        {"clone", text({{L"Healing", 0}, {L"NibWidth", 30}, {L"FeatheringRadius", 10}}), {0, 30, 10}},
        {"a nib of 0 is 1", text({{L"Healing", 1}, {L"NibWidth", 0}, {L"FeatheringRadius", 10}}), {1, 1, 10}},
        {"nothing: clone, nib 1, no feathering", text({}), {0, 1, 0}},
        {"held to the sliders", text({{L"Healing", 7}, {L"NibWidth", 500}, {L"FeatheringRadius", -3}}), {1, 100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepairBrushChoices choices;
        ASSERT_TRUE(ReadRepairSettings(c.text, choices));
        EXPECT_EQ(choices, c.expected);
    }
}

TEST(RepairPageModel, ATextThatIsNoCommandChangesNothing) {
    for (const std::wstring text : {L"", L"HealingBrush", L"<junk"}) {
        // These are valid choices unlike the empty text's {0, 1, 0}, so a reader that cleared them
        // before failing would be noticed.
        RepairBrushChoices choices{1, 42, 7};
        EXPECT_FALSE(ReadRepairSettings(text, choices));
        EXPECT_EQ(choices, (RepairBrushChoices{1, 42, 7}));
    }
}

}  // namespace
}  // namespace RepairPageModelTest_cpp
