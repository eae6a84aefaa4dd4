// The colour buttons' table: ages on picking, colours from the dialog, the registry and archive
// forms (read back with the sqlite3 tool from the hive) and damaged input.
#include "Controls/choosers/ColorTable.h"

#include "RegistryFixture.h"
#include "ToolOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace ColorTableTest_cpp {
namespace {
namespace {

std::vector<int> Ages(const CColorTable& t) {
    std::vector<int> ages;
    for (int i = 0; i < CColorTable::kCount; ++i) ages.push_back(t.Age(i));
    return ages;
}

bool IsPermutation(const std::vector<int>& ages) {
    std::vector<int> sorted = ages, expected(CColorTable::kCount);
    std::sort(sorted.begin(), sorted.end());
    std::iota(expected.begin(), expected.end(), 1);
    return sorted == expected;
}

int EntryOfAge(const CColorTable& t, int age) {
    for (int i = 0; i < CColorTable::kCount; ++i)
        if (t.Age(i) == age) return i;
    return -1;
}

class ColorTableHives : public FreshHives {};

void SetBinary(const wchar_t* path, const wchar_t* name, const std::vector<uint8_t>& bytes, DWORD type = REG_BINARY) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), 0);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, bytes.data(), DWORD(bytes.size())), 0);
    RegCloseKey(key);
}

}  // namespace

TEST(ColorTable, DefaultsAndPicking) {
    CColorTable t;
    EXPECT_EQ(t.Color(0), RGB(0, 0, 0));
    EXPECT_EQ(t.Color(10), RGB(255, 251, 240));
    EXPECT_EQ(t.Age(10), 20);
    EXPECT_TRUE(IsPermutation(Ages(t)));

    // The entry of age 5 (entry 2) becomes the most recent; ages 1 to 4 move up; the rest stay.
    const std::vector<int> before = Ages(t);
    ASSERT_EQ(EntryOfAge(t, 5), 2);
    t.Pick(2);
    for (int i = 0; i < CColorTable::kCount; ++i) {
        const int expected = i == 2 ? 1 : before[i] < 5 ? before[i] + 1 : before[i];
        EXPECT_EQ(t.Age(i), expected) << i;
    }
    t.Pick(-1);
    t.Pick(20);
    EXPECT_TRUE(IsPermutation(Ages(t)));
}

TEST(ColorTable, DialogColours) {
    CColorTable t;
    // A colour the table holds selects its entry and replaces nothing.
    EXPECT_EQ(t.PickColor(RGB(0, 255, 0)), 14);
    EXPECT_EQ(t.Color(14), RGB(0, 255, 0));
    EXPECT_EQ(t.Age(14), 1);
    EXPECT_EQ(t.Color(10), RGB(255, 251, 240));
    // Two new colours replace the two oldest entries, one after the other.
    const int first = t.PickColor(RGB(1, 2, 3));
    const int second = t.PickColor(RGB(4, 5, 6));
    EXPECT_EQ(first, 10);
    EXPECT_NE(first, second);
    EXPECT_EQ(second, 9);  // age 19 became the oldest
    EXPECT_EQ(t.Color(first), RGB(1, 2, 3));
    EXPECT_EQ(t.Color(second), RGB(4, 5, 6));
    EXPECT_EQ(t.Age(second), 1);
    EXPECT_EQ(t.Age(first), 2);
    EXPECT_TRUE(IsPermutation(Ages(t)));
    t.Reset();
    EXPECT_EQ(t.Color(10), RGB(255, 251, 240));
}

TEST(ColorTable, ArchiveForm) {
    CColorTable t;
    t.PickColor(RGB(9, 8, 7));
    const std::vector<uint8_t> bytes = t.Store();
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(bytes[40], 9);  // entry 10, red first
    EXPECT_EQ(bytes[80 + 10], 1);

    CColorTable back;
    EXPECT_TRUE(back.Load(bytes));
    EXPECT_EQ(back.Store(), bytes);

    // Short: nothing changes. Ages that are no permutation: colours kept, default ages.
    CColorTable other;
    EXPECT_FALSE(other.Load(std::span(bytes).first(99)));
    EXPECT_EQ(other.Store(), CColorTable().Store());
    const struct {
        int index;
        uint8_t age;
    } damages[] = {{0, 0}, {3, 21}, {5, 255}, {7, 2}};  // zero, too old, far off, a repeat
    for (const auto& d : damages) {
        std::vector<uint8_t> bad = bytes;
        bad[80 + d.index] = d.age;
        CColorTable loaded;
        EXPECT_TRUE(loaded.Load(bad));
        EXPECT_EQ(loaded.Color(10), RGB(9, 8, 7));
        EXPECT_EQ(Ages(loaded), Ages(CColorTable())) << int(d.age);
    }
}

TEST_F(ColorTableHives, SaveAndLoadThroughTheRegistry) {
    CColorTable t;
    t.PickColor(RGB(200, 100, 50));
    ASSERT_TRUE(t.Save(L"Software\\Lumvue\\Colors", L"Slides"));

    CColorTable back;
    ASSERT_TRUE(back.Load(L"Software\\Lumvue\\Colors", L"Slides"));
    EXPECT_EQ(back.Store(), t.Store());

    // The hive as another reader sees it: an 80-byte blob starting with black, 20 ages.
    registry::CloseHives();
    const std::string db = (dir_ / "user.db").string();
    const std::string query = "sqlite3 '" + db + "' \"select length(data), hex(substr(data, 1, 4)), typeof(data), type "
                                                 "from vals where name = '";
    EXPECT_EQ(ToolOutput(query + "Slides-ClrTable'\""), "80|00000000|blob|3");
    EXPECT_EQ(ToolOutput(query + "Slides-ClrTableMRU'\""), "20|02040608|blob|3");

    // A key that cannot be opened answers FALSE and changes nothing.
    CColorTable untouched;
    untouched.PickColor(RGB(1, 1, 1));
    const auto snapshot = untouched.Store();
    EXPECT_FALSE(untouched.Load(L"Software\\Lumvue\\Missing", L"Slides"));
    EXPECT_EQ(untouched.Store(), snapshot);
}

TEST_F(ColorTableHives, DamagedRegistryValues) {
    const wchar_t* path = L"Software\\Lumvue\\Damaged";
    std::vector<uint8_t> colors(8, 0x11);  // two whole entries
    colors.push_back(0x22);                // and a stray byte
    SetBinary(path, L"A-ClrTable", colors);
    SetBinary(path, L"A-ClrTableMRU", {20, 19});  // short: the rest stays, but 20 and 19 now repeat
    CColorTable t;
    EXPECT_TRUE(t.Load(path, L"A"));
    EXPECT_EQ(t.Color(0), 0x11111111u);
    EXPECT_EQ(t.Color(1), 0x11111111u);
    EXPECT_EQ(t.Color(2), RGB(0, 128, 0)) << "the stray byte is no entry";
    EXPECT_EQ(Ages(t), Ages(CColorTable()));

    // A short age value that keeps the permutation is taken.
    SetBinary(path, L"B-ClrTableMRU", {3, 1});
    CColorTable b;
    EXPECT_TRUE(b.Load(path, L"B"));
    EXPECT_EQ(b.Age(0), 3);
    EXPECT_EQ(b.Age(1), 1);
    EXPECT_EQ(b.Color(0), RGB(0, 0, 0));

    // Too long or not binary: not read.
    SetBinary(path, L"C-ClrTable", std::vector<uint8_t>(81, 0x33));
    SetBinary(path, L"C-ClrTableMRU", std::vector<uint8_t>(21, 1));
    SetBinary(path, L"D-ClrTableMRU", {3, 1}, REG_SZ);
    CColorTable c;
    EXPECT_FALSE(c.Load(path, L"C"));
    EXPECT_FALSE(c.Load(path, L"D"));
    EXPECT_EQ(c.Store(), CColorTable().Store());
}

}  // namespace
}  // namespace ColorTableTest_cpp
