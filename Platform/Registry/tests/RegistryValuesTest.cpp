/*
 * Exercises the registry calls from outside, checking return codes, reported sizes and bytes
 * rather than internals. Each test first makes its keys with Create, which also records the new
 * handle in open_, then writes, reads, enumerates or deletes through that handle. Handles that a
 * test opens directly are added to open_ by hand, and a handle that a test closes itself is taken
 * out again. Sizes passed to the calls go in as capacity and come back as the real or needed
 * length, so they are set anew wherever the old result would be too small.
 */
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "RegistryFixture.h"

namespace RegistryValuesTest_cpp {
namespace {
namespace {

// Copies n raw bytes, so numbers appear in the machine's own byte order. p must point to at least
// n readable bytes.
std::vector<uint8_t> Bytes(const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    return {b, b + n};
}

}  // namespace

TEST_F(RegistryTest, TypedValuesRoundTripWithExactSizes) {
    // Every byte differs in both numbers, so a swapped or truncated value can't compare equal.
    const DWORD number = 0x12345678;
    const ULONGLONG wide = 0x0102030405060708ULL;
    // Zeros at the start and end show that binary data isn't cut or trimmed like a string.
    const uint8_t blob[] = {0, 1, 2, 0xFF, 0};
    // The expected size is written out by hand instead of taken from data, so a wrong conversion
    // shows up too. Astral is one character outside the basic plane: a surrogate pair of 4 bytes
    // plus a 2-byte terminator gives 6. Multi counts its embedded and closing zeros, 6 units or 12
    // bytes. Unterminated stays at 4, because no terminator is added on writing.
    const struct {
        const wchar_t* name;
        DWORD type;
        std::vector<uint8_t> data;
        size_t size;
    } cases[] = {
        {L"String", REG_SZ, win::WideToUtf16LE(L"abc", true), 8},  // 3 characters and the terminator
        {L"Astral", REG_SZ, win::WideToUtf16LE(L"\U0001F4F7", true), 6},
        {L"Expand", REG_EXPAND_SZ, win::WideToUtf16LE(L"%HOME%\\x", true), 18},
        {L"Multi", REG_MULTI_SZ, win::WideToUtf16LE(std::wstring(L"a\0bc\0\0", 6), false), 12},
        {L"Unterminated", REG_SZ, win::WideToUtf16LE(L"ab", false), 4},
        {L"Number", REG_DWORD, Bytes(&number, 4), 4},
        {L"Wide", REG_QWORD, Bytes(&wide, 8), 8},
        {L"Binary", REG_BINARY, Bytes(blob, sizeof blob), 5},
        {L"Empty", REG_BINARY, {}, 0},
        {L"", REG_SZ, win::WideToUtf16LE(L"default", true), 16},
    };
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Lumvue\\Types");
    for (const auto& c : cases) {
        // For the Empty case data() may be null, which has to be accepted as long as the length is
        // 0.
        ASSERT_EQ(RegSetValueExW(key, c.name, 0, c.type, c.data.data(), DWORD(c.data.size())), ERROR_SUCCESS);
    }
    // Once through the open connection, once from the file after reopening.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            RegCloseKey(key);
            // Create had recorded this handle, which is now closed, so the list must forget it
            // before the hives are closed and the key is opened again.
            open_.clear();
            registry::CloseHives();
            key = Create(HKEY_CURRENT_USER, L"Software\\Lumvue\\Types");
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << " value '" << win::WideToUtf8(c.name) << "'");
            // 99 is none of the types in the table, so a call that leaves type untouched fails the
            // check.
            DWORD type = 99, size = 0;
            ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
            EXPECT_EQ(type, c.type);
            EXPECT_EQ(size, c.size);
            // Four spare bytes make the capacity larger than the value, so got has to be lowered
            // to the true length. They also keep the pointer non-null for the Empty case, which
            // makes this a real read and not a size query.
            std::vector<uint8_t> back(size + 4, 0xCC);
            DWORD got = DWORD(back.size());
            ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, back.data(), &got), ERROR_SUCCESS);
            EXPECT_EQ(got, c.size);
            back.resize(got);
            EXPECT_EQ(back, c.data);
        }
    }
    // The default value answers to a null name as well.
    DWORD size = 0;
    // Type and data are both left out here; the 16 bytes are the 7 letters of "default" and the
    // terminator, 2 bytes each.
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 16u);
}

TEST_F(RegistryTest, SizeQueryAndShortBuffer) {
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Lumvue");
    ASSERT_EQ(SetString(key, L"Name", L"abcdef"), ERROR_SUCCESS);  // 14 bytes

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 14u);
    EXPECT_EQ(type, REG_SZ);

    uint8_t buffer[16];
    std::memset(buffer, 0xCC, sizeof buffer);
    // One byte short of the 14 needed: the call must fail as a whole, yet still report the full
    // size.
    size = 13;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 14u);
    EXPECT_EQ(buffer[0], 0xCC);  // nothing copied

    // An exact fit is enough; no spare room is required.
    size = 14;
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(win::Utf16LEToWide(buffer, size), L"abcdef");

    // A buffer without a size is refused, since its capacity is unknown. With both left out, the
    // call only tells whether the value exists.
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(key, L"Name", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);  // exists?
    size = 16;
    EXPECT_EQ(RegQueryValueExW(key, L"Missing", nullptr, nullptr, buffer, &size), ERROR_FILE_NOT_FOUND);
    // Null data is an error once the length is not 0.
    EXPECT_EQ(RegSetValueExW(key, L"Bad", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, EightBitFormsConvertStringsOnly) {
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Lumvue");
    const char text[] = "h\xC3\xA9llo";  // 6 bytes of UTF-8 and the terminator
    // The name is UTF-8 as well, and the length of 7 counts the terminator.
    ASSERT_EQ(RegSetValueExA(key, "Gr\xC3\xBC\xC3\x9F", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 7),
              ERROR_SUCCESS);
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueExW(key, L"Gr\u00FC\u00DF", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);  // stored as UTF-16LE: 5 characters and the terminator

    char back[16];
    size = 0;
    // The lookup ignores case beyond ASCII too: the capital U with umlaut finds the small one. The
    // size is that of the UTF-8 result, 7 bytes, not the 12 bytes stored.
    ASSERT_EQ(RegQueryValueExA(key, "GR\xC3\x9C\xC3\x9F", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 7u);
    // One byte short again. The failed call raises size to 7, and the next read uses that as its
    // capacity without setting it anew.
    size = 6;
    EXPECT_EQ(RegQueryValueExA(key, "Gr\xC3\xBC\xC3\x9F", nullptr, nullptr, reinterpret_cast<BYTE*>(back), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);
    ASSERT_EQ(RegQueryValueExA(key, "Gr\xC3\xBC\xC3\x9F", nullptr, nullptr, reinterpret_cast<BYTE*>(back), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(back, text);

    // Binary data passes through the 8-bit forms unconverted, so 3 bytes stay 3.
    const uint8_t raw[] = {1, 2, 3};
    ASSERT_EQ(RegSetValueExA(key, "Raw", 0, REG_BINARY, raw, 3), ERROR_SUCCESS);
    size = sizeof back;
    ASSERT_EQ(RegQueryValueExA(key, "Raw", nullptr, nullptr, reinterpret_cast<BYTE*>(back), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 3u);
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirCase) {
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Lumvue\\\u00C4rger");
    ASSERT_EQ(SetDword(key, L"Count", 1), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, L"COUNT", 2), ERROR_SUCCESS);  // the same value

    HKEY again = nullptr;
    // The path differs in case, including the umlaut, and ends in a backslash, which is tolerated
    // at the end.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\lumvue\\\u00E4RGER\\", 0, KEY_READ, &again), ERROR_SUCCESS);
    open_.push_back(again);
    EXPECT_EQ(GetDword(again, L"count", 0), 2u);

    wchar_t name[64];
    DWORD len = 64;
    ASSERT_EQ(RegEnumValueW(again, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(name, len), L"Count");  // the first spelling stays
    EXPECT_EQ(RegEnumValueW(again, 1, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    // Creating a key under another spelling opens the existing one and doesn't rename it: the root
    // still lists it as "Software" below.
    HKEY parent = Create(HKEY_CURRENT_USER, L"software\\LUMVUE");
    len = 64;
    ASSERT_EQ(RegEnumKeyExW(parent, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(name, len), L"\u00C4rger");
    len = 64;
    ASSERT_EQ(RegEnumKeyExW(HKEY_CURRENT_USER, 0, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(name, len), L"Software");
}

TEST_F(RegistryTest, EnumerationOrderAndEnd) {
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Order");
    // Sub-keys are created out of order on purpose, because they must come back sorted without
    // regard to case, while values come back in the order they were first written.
    for (const wchar_t* sub : {L"beta", L"Alpha", L"gamma", L"ALPHA2", L"Delta"}) Create(key, sub);
    for (const wchar_t* value : {L"z", L"a", L"M"}) ASSERT_EQ(SetDword(key, value, 1), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, L"z", 2), ERROR_SUCCESS);  // rewriting keeps the place

    std::vector<std::wstring> keys, values;
    wchar_t name[64];
    DWORD i = 0;
    LONG rc;
    // len must return to 64 on each step, since the call overwrites it with the length of the
    // name. After "Alpha" it would be 5, too small for "ALPHA2".
    for (DWORD len = 64; (rc = RegEnumKeyExW(key, i, name, &len, nullptr, nullptr, nullptr, nullptr)) == 0; len = 64, ++i)
        keys.emplace_back(name, len);
    EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"Alpha", L"ALPHA2", L"beta", L"Delta", L"gamma"}));
    EXPECT_EQ(RegEnumKeyW(key, 5, name, 64), ERROR_NO_MORE_ITEMS);

    i = 0;
    for (DWORD len = 64; (rc = RegEnumValueW(key, i, name, &len, nullptr, nullptr, nullptr, nullptr)) == 0; len = 64, ++i)
        values.emplace_back(name, len);
    EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(values, (std::vector<std::wstring>{L"z", L"a", L"M"}));

    // Short buffers: the name needs room for its terminator; data gets the needed size.
    DWORD len = 6;
    EXPECT_EQ(RegEnumKeyExW(key, 1, name, &len, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    ASSERT_EQ(SetString(key, L"Text", L"0123456789"), ERROR_SUCCESS);
    BYTE data[8];
    DWORD size = sizeof data, type = 0;
    len = 64;
    // Index 3 is the newest value, after z, a and M. The name fits, but the data needs 22 bytes,
    // 11 units of 2, against a capacity of 8; type and size are filled in all the same.
    EXPECT_EQ(RegEnumValueW(key, 3, name, &len, nullptr, &type, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 22u);
    EXPECT_EQ(type, REG_SZ);

    // Name maxima are in characters without the terminator: 6 for "ALPHA2", 4 for "Text". The data
    // maximum is in bytes. Rewriting z added no value, so there are 4.
    DWORD subKeys = 0, maxSub = 0, valueCount = 0, maxName = 0, maxData = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &valueCount, &maxName,
                               &maxData, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 5u);
    EXPECT_EQ(maxSub, 6u);
    EXPECT_EQ(valueCount, 4u);
    EXPECT_EQ(maxName, 4u);
    EXPECT_EQ(maxData, 22u);
}

// An enumeration step answers what counting its index from the start answers, whatever changed
// since the step before: a value or key of this connection's own written or deleted, another key
// enumerated meanwhile, a value deleted by another connection (python's sqlite3 on the hive's
// file) — so a faster step that goes on from the last row must notice each of them.
TEST_F(RegistryTest, EnumerationStepsAnswerAsCountedFromTheStart) {
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Many");
    HKEY other = Create(HKEY_CURRENT_USER, L"Software\\Other");
    ASSERT_EQ(SetDword(other, L"only", 1), ERROR_SUCCESS);
    // Padding to four digits makes the text order the same as the number order, which the sorted
    // sub-keys below depend on.
    auto name = [](int i) {
        wchar_t text[8];
        std::swprintf(text, 8, L"v%04d", i);
        return std::wstring(text);
    };
    std::vector<std::wstring> expected;
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(SetDword(key, name(i).c_str(), DWORD(i)), ERROR_SUCCESS);
        expected.push_back(name(i));
    }
    for (int i = 0; i < 12; ++i) Create(key, (L"k" + name(i).substr(1)).c_str());
    // Gives the name, or "#" and the error code, so a failure shows up as a readable mismatch in a
    // plain comparison.
    auto valueAt = [](HKEY k, DWORD index) {
        wchar_t text[64];
        DWORD len = 64;
        const LONG rc = RegEnumValueW(k, index, text, &len, nullptr, nullptr, nullptr, nullptr);
        return rc == ERROR_SUCCESS ? std::wstring(text, len) : L"#" + std::to_wstring(rc);
    };
    auto keyAt = [](HKEY k, DWORD index) {
        wchar_t text[64];
        DWORD len = 64;
        const LONG rc = RegEnumKeyExW(k, index, text, &len, nullptr, nullptr, nullptr, nullptr);
        return rc == ERROR_SUCCESS ? std::wstring(text, len) : L"#" + std::to_wstring(rc);
    };

    std::vector<std::wstring> all;
    for (DWORD i = 0; i < 300; ++i) all.push_back(valueAt(key, i));
    EXPECT_EQ(all, expected);
    EXPECT_EQ(valueAt(key, 300), L"#" + std::to_wstring(ERROR_NO_MORE_ITEMS));

    // Walking up to index 9 leaves a position that a faster step could go on from; the deletion
    // then makes that position's count wrong. With v0005 gone, index 10 is v0011 and no longer
    // v0010.
    for (DWORD i = 0; i < 10; ++i) ASSERT_EQ(valueAt(key, i), name(int(i)));
    ASSERT_EQ(RegDeleteValueW(key, name(5).c_str()), ERROR_SUCCESS);  // own write: one fewer before
    EXPECT_EQ(valueAt(key, 10), name(11));
    EXPECT_EQ(valueAt(key, 11), name(12));
    ASSERT_EQ(valueAt(other, 0), L"only");  // another key's step between
    EXPECT_EQ(valueAt(key, 12), name(13));
    EXPECT_EQ(valueAt(key, 14), name(15));  // an index skipped

    // Starts over to set up a position at index 19, which is v0020 because of the one gap.
    for (DWORD i = 0; i < 20; ++i) ASSERT_EQ(valueAt(key, i), name(int(i < 5 ? i : i + 1)));
    // A separate process changes the hive's file directly, so this connection gets no call that
    // could tell it of the change. The commit is needed, as Python's sqlite3 would otherwise drop
    // the deletion on exit. It needs python3 on the path.
    const std::string deleteElsewhere = "python3 -c \"import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); "
                                        "c.execute(\\\"DELETE FROM vals WHERE name='v0002'\\\"); c.commit()\" '" +
                                        (dir_ / "user.db").string() + "'";
    ASSERT_EQ(std::system(deleteElsewhere.c_str()), 0);
    EXPECT_EQ(valueAt(key, 20), name(22)) << "v0002 and v0005 are gone";

    // The same check for sub-keys, where a newcomer can sort in front: index 5 was k0005, and
    // after the insertion k0005 is at index 6. The 13 keys then end at index 12.
    for (DWORD i = 0; i < 6; ++i) ASSERT_EQ(keyAt(key, i), L"k" + name(int(i)).substr(1));
    Create(key, L"a-first");  // sorts before every other: one more before
    EXPECT_EQ(keyAt(key, 6), L"k0005");
    EXPECT_EQ(keyAt(key, 7), L"k0006");
    EXPECT_EQ(keyAt(key, 13), L"#" + std::to_wstring(ERROR_NO_MORE_ITEMS));
}

TEST_F(RegistryTest, DeletingKeysAndValues) {
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Tree");
    // Creates Child on the way to Leaf; the handle refers to Leaf.
    HKEY child = Create(key, L"Child\\Leaf");
    ASSERT_EQ(SetDword(child, L"v", 1), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteKeyW(key, L"Child"), ERROR_ACCESS_DENIED);  // it has a sub-key
    // Deletion works in any case and even while child is still open on this key. The second
    // attempt finds nothing.
    EXPECT_EQ(RegDeleteKeyW(key, L"child\\LEAF"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(key, L"Child\\Leaf"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyW(key, L"Child"), ERROR_SUCCESS);

    // A handle to a deleted key says so.
    EXPECT_EQ(SetDword(child, L"v", 2), ERROR_KEY_DELETED);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(child, L"v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);

    ASSERT_EQ(SetDword(key, L"x", 1), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, L"X"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, L"x"), ERROR_FILE_NOT_FOUND);
    // An empty sub-key name means the key of the handle itself, which is refused for a root but
    // allowed for Tree once its children are gone. A null name is an error instead.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L""), ERROR_ACCESS_DENIED);  // never the root
    EXPECT_EQ(RegDeleteKeyW(key, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteKeyW(key, L""), ERROR_SUCCESS);  // the key itself
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Tree", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, BadArgumentsAndHandles) {
    HKEY key = nullptr;
    // Empty path components, leading or in the middle, are malformed; a component of 256
    // characters is over the limit of 255 for a key name. The output handle must stay null after
    // each failure.
    const struct {
        std::wstring path;
        LONG expected;
    } paths[] = {
        {L"\\Leading", ERROR_BAD_PATHNAME},
        {L"a\\\\b", ERROR_BAD_PATHNAME},
        {std::wstring(256, L'k'), ERROR_INVALID_PARAMETER},
        {L"Missing\\Key", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& p : paths) {
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, p.path.c_str(), 0, KEY_READ, &key), p.expected);
        EXPECT_EQ(key, nullptr);
    }
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);

    // A readable address that was never handed out as a handle: it must be rejected, not used.
    int local = 0;
    HKEY bogus = reinterpret_cast<HKEY>(&local);
    EXPECT_EQ(SetDword(bogus, L"x", 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);
    HKEY real = Create(HKEY_CURRENT_USER, L"Software");
    // The test closes this handle itself, so it first takes out the entry Create added.
    open_.pop_back();
    EXPECT_EQ(RegCloseKey(real), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(real), ERROR_INVALID_HANDLE);
    // Closing a predefined root succeeds, unlike closing an ordinary handle twice.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(RegistryTest, AccessRightsOfHandles) {
    Create(HKEY_CURRENT_USER, L"Software\\Rights");
    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Rights", 0, KEY_READ, &reader), ERROR_SUCCESS);
    open_.push_back(reader);
    EXPECT_EQ(SetDword(reader, L"v", 1), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    // What counts is the right of the parent handle: asking for a read-only sub-key doesn't help
    // if it would have to be created.
    EXPECT_EQ(RegCreateKeyExW(reader, L"New", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr), ERROR_ACCESS_DENIED);

    HKEY writer = nullptr;
    // The right to set values brings no right to read: this handle can write v but can't query it
    // or wait for changes, as KEY_SET_VALUE includes neither right.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Rights", 0, KEY_SET_VALUE, &writer), ERROR_SUCCESS);
    open_.push_back(writer);
    EXPECT_EQ(SetDword(writer, L"v", 1), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(writer, L"v", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegWaitForChange(writer, TRUE, REG_NOTIFY_CHANGE_LAST_SET, 0, -1), ERROR_ACCESS_DENIED);
}

}  // namespace
}  // namespace RegistryValuesTest_cpp
