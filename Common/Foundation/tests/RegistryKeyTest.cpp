/*
 * Exercises the registry key wrapper against a fresh pair of hives per test. A wrapper can hold up
 * to four keys: one to read, a fallback to read, one to write and a second one to write, and the
 * tests check which of them serves a call. The machine hive refuses writers until a test switches
 * it to writable, which is how the refused paths are reached. Other tests cover the stored form of
 * strings, lists and histories, down to their byte sizes, and the copying and deleting of whole
 * trees.
 */
#include "Foundation/RegistryKey.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

#include "FakeComboList.h"
#include "Foundation/Table.h"
#include "RegistryFixture.h"
#include "Win/TextCodec.h"

namespace RegistryKeyTest_cpp {
namespace {
namespace {

using RegistryKeyTest = FreshHives;

// Copies the entries in table order, so whole tables can be compared in one expectation.
std::vector<std::wstring> Strings(const StringTable& t) {
    std::vector<std::wstring> out;
    for (int i = 0; i < t.GetCount(); ++i) out.emplace_back(t.GetAt(i));
    return out;
}

// Marks the table as owner before adding heap copies, because nothing here frees them otherwise.
// Entries are appended, so repeated calls build up one table.
void Fill(StringTable& t, std::initializer_list<const wchar_t*> items) {
    t.m_owner = 1;
    for (const wchar_t* s : items) {
        auto* copy = new wchar_t[std::wcslen(s) + 1];
        std::wcscpy(copy, s);
        t.Add(copy);
    }
}

TEST_F(RegistryKeyTest, RefusedMachineWriteLandsInUserKeyUntilAGoodWriteRemovesIt) {
    const wchar_t* path = L"Software\\Vyk Systems\\Test";
    {
        RegistryKey key;
        // The roots are given in the order read, write, fallback read, second write. Here reads
        // try the user hive and then the machine hive, while writes try them the other way round.
        key.OpenAll(HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, path);
        EXPECT_EQ(key.WriteKey(), nullptr);  // the machine hive refuses writers
        ASSERT_NE(key.SecondWriteKey(), nullptr);
        EXPECT_EQ(key.SetDWORD(L"Size", 7), ERROR_SUCCESS);
        EXPECT_EQ(key.GetDWORD(L"Size", 0), 7u);
    }
    RegistryKey user;
    // This handle stays open across the second half, where it shows that the user copy really
    // disappears.
    ASSERT_EQ(user.OpenReadKey(HKEY_CURRENT_USER, path), ERROR_SUCCESS);
    EXPECT_EQ(user.GetDWORD(L"Size", 0), 7u);

    registry::SetMachineHiveWritable(true);
    {
        RegistryKey key;
        key.OpenAll(HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, path);
        ASSERT_NE(key.WriteKey(), nullptr);
        EXPECT_EQ(key.SetDWORD(L"Size", 9), ERROR_SUCCESS);
        // The stale user copy is gone, so the read falls through to the machine value.
        EXPECT_EQ(key.GetDWORD(L"Size", 0), 9u);
    }
    // The default 0 comes back because the successful machine write removed the value here.
    EXPECT_EQ(user.GetDWORD(L"Size", 0), 0u);

    RegistryKey none;
    none.OpenAll(HKEY_CURRENT_USER, nullptr, nullptr, nullptr, path);
    // With neither write key open, the wrapper reports the failure itself.
    EXPECT_EQ(none.SetDWORD(L"x", 1), LONG(ERROR_CANTWRITE));
}

TEST_F(RegistryKeyTest, ReadsTypedValuesWithFallback) {
    registry::SetMachineHiveWritable(true);
    RegistryKey machine;
    ASSERT_EQ(machine.Open(HKEY_LOCAL_MACHINE, L"Software\\T"), ERROR_SUCCESS);
    machine.SetDWORD(L"FromMachine", 11);
    RegistryKey key;
    key.OpenReadKey(HKEY_CURRENT_USER, L"Software\\T");  // missing: stays empty
    key.OpenFallbackReadKey(HKEY_LOCAL_MACHINE, L"Software\\T");
    // Opening for writing creates the user key, which is why the same read open that found nothing
    // above succeeds on the next line.
    ASSERT_EQ(key.OpenWriteKey(HKEY_CURRENT_USER, L"Software\\T"), ERROR_SUCCESS);
    ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, L"Software\\T"), ERROR_SUCCESS);
    // The user key now exists but lacks this value, so the search goes on value by value to the
    // fallback key.
    EXPECT_EQ(key.GetDWORD(L"FromMachine", 0), 11u);

    key.SetString(L"Six", L"ab");  // 6 bytes with its terminator
    EXPECT_EQ(key.GetDWORD(L"Six", 42), 42u);
    EXPECT_EQ(key.GetDWORD(L"Missing", 42), 42u);
    const BYTE four[4] = {1, 2, 0, 0};
    key.SetBinary(L"Four", four, 4);
    // The type is not what counts: binary data of exactly four bytes is read as a little-endian
    // number, 1 + 2 * 256 = 0x201. The two-byte and six-byte values yield the caller's default
    // instead.
    EXPECT_EQ(key.GetDWORD(L"Four", 0), 0x201u);
    key.SetBinary(L"Two", four, 2);
    EXPECT_EQ(key.GetDWORD(L"Two", 5), 5u);

    DWORD type = 0, size = 0;
    // A null data pointer asks for the type and size only.
    EXPECT_EQ(key.QueryValue(L"Six", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(type, REG_SZ);

    // A string stored without its terminator comes back terminated.
    const BYTE bare[] = {'h', 0, 'i', 0};
    key.SetValue(L"Bare", bare, 4, REG_SZ);
    // The returned array belongs to the caller and is freed with delete[].
    std::unique_ptr<wchar_t[]> text(key.GetStringAlloc(L"Bare"));
    EXPECT_STREQ(text.get(), L"hi");
    EXPECT_EQ(key.QueryValueAlloc(L"Missing"), nullptr);
    std::wstring s;
    EXPECT_EQ(key.QueryStringValue(L"Six", s), ERROR_SUCCESS);
    EXPECT_EQ(s, L"ab");
}

TEST_F(RegistryKeyTest, StringListsRoundTrip) {
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, L"Software\\Lists"), ERROR_SUCCESS);
    struct Case {
        std::vector<const wchar_t*> items;
        DWORD bytes;
    };
    // Each string is stored as UTF-16 with its own terminator, and one more terminator closes the
    // list. So a, empty, b takes 2 + 1 + 2 + 1 = 6 units or 12 bytes, an empty list takes 2 bytes,
    // and x with the emoji, a surrogate pair, takes 1 + 2 + 1 + 1 = 5 units or 10 bytes.
    const Case cases[] = {{{}, 2}, {{L"a", L"", L"b"}, 12}, {{L"", L""}, 6}, {{L"x\U0001F4F7"}, 10}};
    for (const auto& c : cases) {
        StringTable in, out;
        for (auto* s : c.items) Fill(in, {s});
        ASSERT_EQ(key.SetStringList(L"List", in), ERROR_SUCCESS);
        DWORD size = 0;
        key.QueryValue(L"List", nullptr, nullptr, &size);
        EXPECT_EQ(size, c.bytes);
        // The stale entry must vanish, which shows that reading replaces the table's contents and
        // does not append to them.
        Fill(out, {L"stale"});
        EXPECT_EQ(key.GetStringList(L"List", out), 0);
        EXPECT_EQ(Strings(out), Strings(in));
    }

    const BYTE seven[7] = {'a', 0, 0, 0, 'b', 0, 0};
    key.SetBinary(L"Odd", seven, 7);
    StringTable out;
    Fill(out, {L"stale"});
    // Seven bytes cannot be whole two-byte units, so the value is rejected with -1 and the table
    // is left empty, not stale. A missing value gives the system's error code instead, so callers
    // can tell the two apart.
    EXPECT_EQ(key.GetStringList(L"Odd", out), -1);
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_EQ(key.GetStringList(L"Missing", out), LONG(ERROR_FILE_NOT_FOUND));

    // The narrow table takes its own deleter, matching the new[] used for the copies below.
    StringTableA in8([](char* p) { delete[] p; });
    in8.m_owner = 1;
    for (const char* s : {"one", "two"}) {
        char* copy = new char[std::strlen(s) + 1];
        std::strcpy(copy, s);
        in8.Add(copy);
    }
    ASSERT_EQ(key.SetStringListA("List8", in8), ERROR_SUCCESS);
    StringTableA back([](char* p) { delete[] p; });
    EXPECT_EQ(key.GetStringListA("List8", back), 0);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_STREQ(back.GetAt(1), "two");
}

TEST_F(RegistryKeyTest, EnumeratesReadKeyOrElseFallback) {
    registry::SetMachineHiveWritable(true);
    RegistryKey user, machine;
    user.Open(HKEY_CURRENT_USER, L"Software\\E");
    machine.Open(HKEY_LOCAL_MACHINE, L"Software\\E");
    RegistryKey c;
    c.OpenSubKey(machine, L"C");
    machine.SetDWORD(L"m", 1);

    RegistryKey key;
    key.OpenAll(HKEY_CURRENT_USER, nullptr, HKEY_LOCAL_MACHINE, nullptr, L"Software\\E");
    StringTable names;
    names.m_owner = 1;
    key.EnumSubKeys(names);
    EXPECT_EQ(Strings(names), (std::vector<std::wstring>{L"C"}));  // the user key has none yet

    RegistryKey a, b;
    a.OpenSubKey(user, L"B");
    b.OpenSubKey(user, L"A");
    StringTable names2;
    names2.m_owner = 1;
    key.EnumSubKeys(names2);
    // The names come back sorted although B was created first. C from the machine key is absent:
    // one sub-key in the read key is enough to leave the fallback out, and the two are not merged.
    EXPECT_EQ(Strings(names2), (std::vector<std::wstring>{L"A", L"B"}));
    StringTable values;
    values.m_owner = 1;
    key.EnumValues(values);
    // The choice is made separately for values: the user key has sub-keys but no values, so these
    // still come from the fallback.
    EXPECT_EQ(Strings(values), (std::vector<std::wstring>{L"m"}));
}

TEST_F(RegistryKeyTest, ComboHistoriesWithItemAndByteLimits) {
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, L"Software\\Combo");
    FakeComboList combo;
    for (int i = 0; i < 15; ++i) combo.items.push_back(L"item" + std::to_wstring(i));
    combo.edit = L"typed";
    // The edit text goes first and counts towards the limit of 10, so typed is followed by item0
    // to item8. The 0 sets no byte limit.
    ASSERT_EQ(key.SetComboHistory(combo, true, 10, 0, L"History"), ERROR_SUCCESS);
    FakeComboList back;
    EXPECT_EQ(key.GetComboHistory(back, L"History"), 0);
    ASSERT_EQ(back.items.size(), 10u);
    EXPECT_EQ(back.items[0], L"typed");
    EXPECT_EQ(back.items[9], L"item8");

    FakeComboList two;
    two.items = {L"abcd", L"efghij"};
    // Here 0 sets no item limit and 20 is the byte limit. The first item needs 5 units or 10
    // bytes, and with the closing terminator the list is 12 bytes. The second would add 14 bytes,
    // so it is dropped whole, not cut.
    key.SetComboHistory(two, false, 0, 20, L"Small");
    DWORD size = 0;
    key.QueryValue(L"Small", nullptr, nullptr, &size);
    EXPECT_EQ(size, 12u);
    FakeComboList small;
    key.GetComboHistory(small, L"Small");
    EXPECT_EQ(small.items, (std::vector<std::wstring>{L"abcd"}));
}

TEST_F(RegistryKeyTest, CopyKeyIntoItsOwnSubKeyAndDeleteTrees) {
    RegistryKey root;
    root.Open(HKEY_CURRENT_USER, L"Software\\Copy");
    root.SetDWORD(L"v", 3);
    root.SetBinary(L"big", std::vector<BYTE>(5000, 7).data(), 5000);
    RegistryKey child, sibling;
    child.OpenSubKey(root, L"Child");
    child.SetString(L"s", L"text");
    sibling.OpenSubKey(root, L"Back");  // a prefix of the copy's name, copied all the same

    // The target lies inside the source, so the copy must not pick up its own new key while
    // walking the sub-keys. The check for a nested Backup below would find such a recursion.
    EXPECT_EQ(CopyKey(root.WriteKey(), root.WriteKey(), L"Backup"), ERROR_SUCCESS);
    RegistryKey copy;
    ASSERT_EQ(copy.OpenReadKey(HKEY_CURRENT_USER, L"Software\\Copy\\Backup"), ERROR_SUCCESS);
    EXPECT_EQ(copy.GetDWORD(L"v", 0), 3u);
    DWORD size = 0;
    copy.QueryValue(L"big", nullptr, nullptr, &size);
    EXPECT_EQ(size, 5000u);
    StringTable subs;
    subs.m_owner = 1;
    copy.EnumSubKeys(subs);
    EXPECT_EQ(Strings(subs), (std::vector<std::wstring>{L"Back", L"Child"}));
    HKEY nested = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Copy\\Backup\\Backup", 0, KEY_READ, &nested),
              LONG(ERROR_FILE_NOT_FOUND));

    // Every wrapper on this tree is closed before the tree is deleted.
    copy.Close();
    child.Close();
    sibling.Close();
    root.Close();
    EXPECT_EQ(DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Copy"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Copy", 0, KEY_READ, &nested), LONG(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Missing"), LONG(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryKeyTest, SubKeysShareHandlesAndDeletesReachBothWriteKeys) {
    RegistryKey parent;
    ASSERT_EQ(parent.Open(HKEY_CURRENT_USER, L"Software\\P"), ERROR_SUCCESS);
    // Open serves both roles with one shared handle, so a change to how keys are closed must not
    // close it twice.
    EXPECT_EQ(parent.ReadKey(), parent.WriteKey());
    RegistryKey sub;
    ASSERT_EQ(sub.OpenSubKey(parent, L"S"), ERROR_SUCCESS);
    EXPECT_EQ(sub.ReadKey(), sub.WriteKey());
    // The path is the name relative to the parent, not the full path from the root.
    EXPECT_STREQ(sub.Path(), L"S");
    sub.SetDWORD(L"x", 1);
    EXPECT_EQ(sub.DeleteValue(L"x"), ERROR_SUCCESS);
    EXPECT_EQ(sub.DeleteValue(L"x"), LONG(ERROR_FILE_NOT_FOUND));
    sub.Close();
    EXPECT_EQ(parent.DeleteSubKey(L"S"), ERROR_SUCCESS);

    // A read-only key on a refused hive: Open falls back to reading, and so do its sub-keys.
    RegistryKey machine;
    // The hive refuses to create the key and there is none to read, so the result is the error of
    // the read attempt.
    EXPECT_EQ(machine.Open(HKEY_LOCAL_MACHINE, L"Software\\Nothing"), LONG(ERROR_FILE_NOT_FOUND));
    registry::SetMachineHiveWritable(true);
    {
        // The scope ends both writable wrappers before the hive is switched back to refusing
        // writers.
        RegistryKey setup, setupSub;
        setup.Open(HKEY_LOCAL_MACHINE, L"Software\\M");
        setupSub.OpenSubKey(setup, L"S");
        setupSub.SetDWORD(L"v", 8);
    }
    registry::SetMachineHiveWritable(false);
    RegistryKey readOnly, readOnlySub;
    EXPECT_EQ(readOnly.Open(HKEY_LOCAL_MACHINE, L"Software\\M"), ERROR_SUCCESS);
    EXPECT_EQ(readOnly.WriteKey(), nullptr);
    EXPECT_EQ(readOnlySub.OpenSubKey(readOnly, L"S"), ERROR_SUCCESS);
    EXPECT_EQ(readOnlySub.GetDWORD(L"v", 0), 8u);
    EXPECT_EQ(readOnlySub.SetDWORD(L"v", 9), LONG(ERROR_CANTWRITE));
}

}  // namespace
}  // namespace
}  // namespace RegistryKeyTest_cpp
