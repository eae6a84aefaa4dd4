// The sizes page without its window: the rows' texts, the user's sizes read from and written to
// their stored text (read as untrusted data), the list's duplicates and removal, and the add
// dialog's unit switch and typing rule.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Print/PrintSettings.h"
#include "Print/PrintSizes.h"
#include "Registry/RegistryValues.h"
#include "WinTesting/ScratchRegistry.h"

namespace PrintSizesTest_cpp {
namespace {

TEST(PrintSizeRows, TheBuiltInRowsShowInchesAndTruncatedMillimetres) {
    const PrintSizeList list;
    // The first and last rows have no text of their own. Millimetres are cut, not rounded: 3.5
    // inches are 88.9 mm and show as 88, 7 inches are 177.8 mm and show as 177.
    const std::vector<std::wstring> texts = {
        L"", L"3.5\" x 5.0\" (88 x 127 mm)", L"4.0\" x 6.0\" (101 x 152 mm)", L"5.0\" x 7.0\" (127 x 177 mm)",
        L"10.0\" x 8.0\" (254 x 203 mm)", L""};
    ASSERT_EQ(list.Rows().size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // The kinds of the built-in rows run from 1 to 6 in row order, so a row's kind is its
        // index plus one.
        EXPECT_EQ(list.Rows()[i].kind, int(i) + 1);
        EXPECT_EQ(PrintSizeRowText(list.Rows()[i]), texts[i]) << i;
    }
    EXPECT_EQ(list.Current(), -1);
}

TEST(PrintSizeRows, StoredSizesAreReadAsUntrustedText) {
    // A bar separates pairs and blanks separate the two sides. One bad side drops its pair and
    // reading goes on with the next. 120 is the largest side accepted, so 120.5 is dropped.
    const struct {
        const wchar_t* text;
        std::vector<CustomPrintSize> sizes;
    } cases[] = {
        {L"", {}},
        {L"3 0||4.5 6.5|10 12", {{4.5f, 6.5f}, {10.0f, 12.0f}}},  // a zero side drops its pair only
        {L"  4.5   6.5  |", {{4.5f, 6.5f}}},
        {L"4.500000 6.500000|10.000000 12.000000", {{4.5f, 6.5f}, {10.0f, 12.0f}}},
        {L"nan 5|inf 3|1e30 2|-4 6|5 -inf|7", {}},  // nothing the composer could divide by
        {L"120 120|120.5 4|abc 4", {{120.0f, 120.0f}}},
        {L"1,5 2", {{1.0f, 2.0f}}},  // written with a point in every locale; a comma ends the number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        const std::vector<CustomPrintSize> sizes = ParseCustomSizes(c.text);
        EXPECT_EQ(sizes, c.sizes);
    }
}

TEST(PrintSizeRows, AStoredSizeEqualToARowIsADuplicate) {
    PrintSizeList list;
    // Add returns the index of the new row, or -1 when a row of that size exists. 4 x 6 is already
    // built in, so nothing is added and the next new size gets index 6.
    EXPECT_EQ(list.Add(4.0f, 6.0f, kPrintSizeCustom), -1);
    EXPECT_EQ(list.Rows().size(), size_t(kBuiltInPrintSizes));
    EXPECT_EQ(list.Add(4.5f, 6.5f, kPrintSizeCustom), 6);
    EXPECT_EQ(list.Add(4.5f, 6.5f, kPrintSizeCustom), -1);
    EXPECT_EQ(PrintSizeRowText(list.Rows()[6]), L"4.5\" x 6.5\" (114 x 165 mm)");
}

TEST(PrintSizeRows, RemovingTheCurrentCustomRowChecksTheRowBefore) {
    PrintSizeList list;
    const int added = list.Add(4.5f, 6.5f, kPrintSizeCustom);
    ASSERT_TRUE(list.Select(added, false));
    // Select reports whether the selection changed, so choosing the current row again gives false.
    EXPECT_FALSE(list.Select(added, false));
    float first = 0, second = 0;
    ASSERT_TRUE(list.CurrentSize(first, second));
    EXPECT_EQ(first, 4.5f);
    EXPECT_EQ(second, 6.5f);
    EXPECT_EQ(list.Remove(2), -1);  // built-in rows stay
    const int next = list.Remove(added);
    // Remove names the row to check next but does not select it; the Select below still reports a
    // change.
    ASSERT_EQ(next, 5);
    EXPECT_EQ(list.Rows()[size_t(next)].kind, kPrintSizeLastBuiltIn);
    EXPECT_TRUE(list.Select(next, false));
    EXPECT_EQ(list.CustomText(), L"");
    // An index past the rows selects the last.
    EXPECT_TRUE(list.Select(40, true));
    // The index 40 was brought down to 5, which was current already. The call still returned true
    // because its second argument was true.
    EXPECT_EQ(list.Current(), 5);
    EXPECT_EQ(list.LastOfKind(kPrintSizeLastBuiltIn), 5);
}

class PrintSizesStoreTest : public ScratchRegistryTest {};

TEST_F(PrintSizesStoreTest, TheCustomSizesGoToTheRegistryInTheCLocaleAndComeBack) {
    PrintSizeList list;
    // The pair "3 0" is dropped while parsing, so two sizes reach the list and two are expected in
    // the stored text.
    for (const CustomPrintSize& size : ParseCustomSizes(L"3 0||4.5 6.5|10 12")) list.Add(size.first, size.second, 7);
    const std::wstring key = L"Software\\Lumvue Print Sizes Test\\PrintOptions";
    CPrintDlgSettings settings(key);
    settings.m_fullPageSettings.CustomFormats = list.CustomText();
    {
        HKEY created = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (key + L"\\FullPage").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &created, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(created);
    }
    settings.SaveCustomFormats();
    HKEY full = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (key + L"\\FullPage").c_str(), 0, KEY_READ, &full), ERROR_SUCCESS);
    const std::wstring stored = RegReadString(full, L"CustomFormats", L"?");
    RegCloseKey(full);
    // Sizes are stored with six decimals, unlike the eight of the single real values in the same
    // key.
    EXPECT_EQ(stored, L"4.500000 6.500000|10.000000 12.000000");
    EXPECT_EQ(ParseCustomSizes(stored), (std::vector<CustomPrintSize>{{4.5f, 6.5f}, {10.0f, 12.0f}}));
}

TEST(PrintCustomSize, TheUnitSwitchRoundsMillimetresUpAndInchesToATenth) {
    // Rounding goes up here, unlike in the rows' texts: 7 inches are 177.8 mm and give 178, 1 inch
    // is 25.4 mm and gives 26. An exact 127 must not become 128, and a negative side becomes 0.
    const struct {
        float inches, millimetres;
    } toMillimetres[] = {{5.0f, 127.0f}, {7.0f, 178.0f}, {1.0f, 26.0f}, {120.0f, 3048.0f}, {-2.0f, 0.0f}};
    for (const auto& c : toMillimetres) EXPECT_EQ(InchesToWholeMillimetres(c.inches), c.millimetres) << c.inches;
    // Inches go to the nearest tenth: 100 mm are about 3.94 inches and give 3.9, 10 mm are about
    // 0.39 and give 0.4.
    const struct {
        float millimetres, inches;
    } toInches[] = {{100.0f, 3.9f}, {10.0f, 0.4f}, {3048.0f, 120.0f}, {-5.0f, 0.0f}};
    for (const auto& c : toInches) EXPECT_EQ(MillimetresToTenthInches(c.millimetres), c.inches) << c.millimetres;
}

TEST(PrintCustomSize, ATypedSideFallsBackToTheDefaultOrTheMaximum) {
    // Text that is empty or not a number is replaced without a beep by the default, 1 inch or 10
    // mm. A side over the maximum is replaced by it with a beep; the maximum itself, 120 inches or
    // 3048 mm, is accepted.
    const struct {
        const wchar_t* text;
        bool inches;
        float value;
        bool replaced, beep;
    } cases[] = {
        {L"4,5", true, 4.5f, false, false},  {L"4.5", true, 4.5f, false, false},
        {L"", true, 1.0f, true, false},      {L"4x", false, 10.0f, true, false},
        {L"121", true, 120.0f, true, true},  {L"5000", false, 3048.0f, true, true},
        {L"3048", false, 3048.0f, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        // The comma is passed as the decimal separator, yet "4.5" with a point is read as well.
        const CustomSideInput input = ReadCustomSide(c.text, L",", c.inches);
        EXPECT_EQ(input.value, c.value);
        EXPECT_EQ(input.replaced, c.replaced);
        EXPECT_EQ(input.beep, c.beep);
    }
}

}  // namespace
}  // namespace PrintSizesTest_cpp
