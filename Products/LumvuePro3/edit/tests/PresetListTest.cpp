// The preset strip's list without its window: loading a set (or the page's built-in presets),
// saving under a name, deleting, the last used entry, the enable and tooltip state after each
// step; the stored bytes of a settings text and their reading from outside data; the set written
// as one transaction; the written set read back by another process through the store's own calls.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Edit/PresetList.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace PresetListTest_cpp {
namespace {
namespace {

constexpr const wchar_t* kLastUsed = L"Last used";

std::vector<wchar_t> Data(const std::wstring& text) {
    std::vector<wchar_t> data(text.begin(), text.end());
    data.push_back(0);
    return data;
}

std::vector<std::wstring> Names(const PresetList& list) {
    std::vector<std::wstring> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.At(i).name);
    return names;
}

// What the strip shows: the entries' names, the selection, whether combo box and delete button
// are enabled, and the tooltip.
struct Shown {
    std::vector<std::wstring> names;
    int selection;
    bool combo, del;
    std::wstring tip;
    bool operator==(const Shown&) const = default;
};
Shown ShownBy(const PresetList& list) {
    return {Names(list), list.Selection(), list.ComboEnabled(), list.DeleteEnabled(), list.TipText()};
}
void PrintTo(const Shown& s, std::ostream* os) {
    *os << "{";
    for (const auto& n : s.names) *os << std::string(n.begin(), n.end()) << ",";
    *os << " sel " << s.selection << " combo " << s.combo << " del " << s.del << " tip "
        << std::string(s.tip.begin(), s.tip.end()) << "}";
}

// The stored value of `name` in set `set`: its type and bytes; type 0 when missing.
struct Stored {
    DWORD type = 0;
    std::vector<uint8_t> bytes;
};
Stored ReadStored(const std::wstring& set, const wchar_t* name) {
    Stored stored;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, PresetSetPath(set).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return stored;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &stored.type, nullptr, &size) == ERROR_SUCCESS) {
        stored.bytes.resize(size);
        RegQueryValueExW(key, name, nullptr, &stored.type, stored.bytes.data(), &size);
    } else {
        stored.type = 0;
    }
    RegCloseKey(key);
    return stored;
}

void Write(const std::wstring& set, const wchar_t* name, DWORD type, const std::vector<uint8_t>& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, PresetSetPath(set).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, bytes.data(), DWORD(bytes.size())), ERROR_SUCCESS);
    RegCloseKey(key);
}

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

class PresetListTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/lumvue-presets-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir_ = folder;
        setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::InjectWriteFault(0, 0);
        registry::CloseHives();
        std::filesystem::remove_all(dir_);
        unsetenv("LUMVUE_REGISTRY_DIR");
    }
    std::filesystem::path dir_;
};

const wchar_t kSoft[] = L"<Vignette amount=\"20\"/>";
const wchar_t kStrong[] = L"<Vignette amount=\"80\"/>";

// A page's built-in presets: what AddDefaultPresetsToPage leaves.
void AddDefaults(PresetList& list) {
    list.AddDefault({L"Soft", sizeof(kSoft), kSoft});
    list.AddDefault({L"Strong", sizeof(kStrong), kStrong});
    list.FinishDefaults();
}

}  // namespace

// A set that was never stored loads nothing (0: the page's built-in presets follow, entry 0
// selected, nothing applied); a stored set that is empty disables the strip.
TEST_F(PresetListTest, MissingSetGivesTheDefaultsAndAnEmptySetDisablesTheStrip) {
    PresetList list;
    EXPECT_EQ(list.Load(L"Vignette"), 0);
    EXPECT_EQ(ShownBy(list), (Shown{{}, -1, true, false, L""}));  // enable state as the strip started
    AddDefaults(list);
    EXPECT_EQ(ShownBy(list), (Shown{{L"Soft", L"Strong"}, 0, true, true, L""}));
    EXPECT_EQ(PresetText(*list.At(1).item), kStrong);

    PresetList none;
    none.FinishDefaults();  // a page without built-in presets
    EXPECT_EQ(ShownBy(none), (Shown{{}, -1, false, false, L""}));

    // Deleting every preset leaves the set's key with no values, which loads as an empty set.
    ASSERT_EQ(list.Delete(1) != nullptr, true);
    ASSERT_EQ(list.Delete(0), nullptr);
    ASSERT_EQ(list.Save(), ERROR_SUCCESS);
    PresetList again;
    EXPECT_EQ(again.Load(L"Vignette"), 1);
    EXPECT_EQ(ShownBy(again), (Shown{{}, -1, false, false, L""}));
}

// Save-as, delete and the last used entry, row after row on one list, with what the strip shows
// after each.
TEST_F(PresetListTest, SaveAsDeleteAndLastUsedRows) {
    PresetList list;
    list.Load(L"Vignette");
    AddDefaults(list);
    int asked = 0;
    const auto no = [&] { return ++asked, false; };
    const auto yes = [&] { return ++asked, true; };
    struct Row {
        const char* step;
        std::function<void()> act;
        Shown shown;
    };
    CPresetItem* applied = nullptr;
    const Row rows[] = {
        {"save-as new", [&] { EXPECT_EQ(list.SaveAs(L"Mine", Data(L"<a/>"), no), PresetList::SaveAsResult::Saved); },
         {{L"Soft", L"Strong", L"Mine"}, 2, true, true, L"Mine"}},
        {"save-as existing, No",
         [&] { EXPECT_EQ(list.SaveAs(L"Soft", Data(L"<b/>"), no), PresetList::SaveAsResult::Declined); },
         {{L"Soft", L"Strong", L"Mine"}, 2, true, true, L"Mine"}},
        {"save-as existing, Yes",
         [&] { EXPECT_EQ(list.SaveAs(L"Soft", Data(L"<b/>"), yes), PresetList::SaveAsResult::Saved); },
         {{L"Strong", L"Mine", L"Soft"}, 2, true, true, L"Soft"}},
        {"save-as other case is new",
         [&] { EXPECT_EQ(list.SaveAs(L"soft", Data(L"<c/>"), no), PresetList::SaveAsResult::Saved); },
         {{L"Strong", L"Mine", L"Soft", L"soft"}, 3, true, true, L"soft"}},
        {"save-as empty name", [&] { EXPECT_EQ(list.SaveAs(L"", Data(L"<d/>"), yes), PresetList::SaveAsResult::EmptyName); },
         {{L"Strong", L"Mine", L"Soft", L"soft"}, 3, true, true, L"soft"}},
        {"delete middle", [&] { applied = list.Delete(1); },
         {{L"Strong", L"Soft", L"soft"}, 0, true, true, L"Strong"}},
        {"last used", [&] { list.StoreLastUsed(kLastUsed, Data(L"<e/>")); },
         {{L"Strong", L"Soft", L"soft", kLastUsed}, 3, true, true, L"Strong"}},
        {"user preset named like the label", [&] { list.SaveAs(L"Last used 2", Data(L"<f/>"), no); },
         {{L"Strong", L"Soft", L"soft", kLastUsed, L"Last used 2"}, 4, true, true, L"Last used 2"}},
        {"last used again", [&] { list.StoreLastUsed(kLastUsed, Data(L"<g/>")); },
         {{L"Strong", L"Soft", L"soft", L"Last used 2", kLastUsed}, 4, true, true, L"Last used 2"}},
        {"delete last", [&] { applied = list.Delete(4); },
         {{L"Strong", L"Soft", L"soft", L"Last used 2"}, 0, true, true, L"Strong"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        row.act();
        EXPECT_EQ(ShownBy(list), row.shown);
    }
    EXPECT_EQ(asked, 2);  // only the exact name asked, once per answer
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(PresetText(*applied), kStrong);  // entry 0 applied after a delete
    EXPECT_EQ(PresetText(*list.At(1).item), L"<b/>");

    // Deleting down to the only one and then that: the strip is disabled, its tooltip emptied.
    while (list.Count() > 1) list.Delete(1);
    EXPECT_EQ(list.Delete(0), nullptr);
    EXPECT_EQ(ShownBy(list), (Shown{{}, -1, false, false, L""}));
}

// Entries without a preset are skipped: never deleted, never applied, never replaced by a name;
// with one first, a chosen preset is selected one entry on.
TEST_F(PresetListTest, EntriesWithoutAPresetAreSkipped) {
    PresetList list;
    list.AddMarker(L"(none)");
    list.AddDefault({L"Soft", sizeof(kSoft), kSoft});
    list.AddDefault({L"Strong", sizeof(kStrong), kStrong});
    EXPECT_EQ(list.Select(0), nullptr);
    EXPECT_FALSE(list.DeleteEnabled());
    EXPECT_EQ(list.Delete(0), nullptr);
    EXPECT_EQ(list.Count(), 3);
    CPresetItem* item = list.Select(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, L"Soft");
    EXPECT_EQ(list.Selection(), 2);
    EXPECT_EQ(list.TipText(), L"Soft");
    list.Select(2);
    EXPECT_EQ(list.Selection(), 2);  // kept inside the list
    EXPECT_EQ(list.SaveAs(L"(none)", Data(L"<a/>"), [] { return false; }), PresetList::SaveAsResult::Saved);
    EXPECT_EQ(list.Count(), 4);
    list.StoreLastUsed(L"(none)", Data(L"<b/>"));
    EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"(none)", L"Soft", L"Strong", L"(none)"}));
    ASSERT_EQ(list.Save(), ERROR_INVALID_FUNCTION);  // no set loaded yet
}

// The stored bytes of a text and the text read back from stored bytes, including bytes that
// no writer of ours makes.
TEST_F(PresetListTest, EncodingTable) {
    struct Row {
        const char* what;
        std::wstring text;
        std::vector<uint8_t> bytes;  // as written
    };
    auto padded = [](std::string_view utf8, size_t size) {
        std::vector<uint8_t> b(size, 0);
        std::copy(utf8.begin(), utf8.end(), b.begin());
        return b;
    };
    const Row rows[] = {
        {"ASCII: twice its length", L"<x a=\"1\"/>", padded("<x a=\"1\"/>", 20)},
        {"Latin-1", L"Caf\u00e9 gro\u00df", padded("Caf\xc3\xa9 gro\xc3\x9f", 18)},
        {"CJK: UTF-8 beyond twice", L"\u8272\u8abf\u6574", padded("\xe8\x89\xb2\xe8\xaa\xbf\xe6\x95\xb4", 10)},
        {"emoji", L"\U0001F438", padded("\xf0\x9f\x90\xb8", 5)},
        {"one character", L"a", padded("a", 2)},
        {"empty", L"", padded("", 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(EncodePresetValue(row.text), row.bytes);
        EXPECT_EQ(DecodePresetValue(row.bytes), row.text);
    }
    struct Read {
        const char* what;
        std::vector<uint8_t> bytes;
        std::wstring text;
    };
    const Read reads[] = {
        {"no terminator", Bytes("<abc"), L"<abc"},
        {"zero then junk", Bytes(std::string_view("<a/>\0\xff\xfe junk", 12)), L"<a/>"},
        {"odd byte count", Bytes("abc"), L"abc"},
        {"invalid UTF-8", Bytes("a\xc3(b\xff"), L"a\uFFFD(b\uFFFD"},
        {"cut sequence at the end", Bytes("ab\xe8\x89"), L"ab\uFFFD"},
        {"nothing", {}, L""},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.what);
        EXPECT_EQ(DecodePresetValue(read.bytes), read.text);
    }
}

// The set as the registry holds it after Save, and what Load makes of values it did not write.
TEST_F(PresetListTest, StoredLayoutAndOutsideValues) {
    PresetList list;
    list.Load(L"Vignette");
    AddDefaults(list);
    list.SaveAs(L"Caf\u00e9 \U0001F438", Data(L"\u8272 \u00df"), [] { return true; });
    ASSERT_EQ(list.Save(), ERROR_SUCCESS);
    const Stored soft = ReadStored(L"Vignette", L"Soft");
    EXPECT_EQ(soft.type, REG_BINARY);
    EXPECT_EQ(soft.bytes, EncodePresetValue(kSoft));
    EXPECT_EQ(soft.bytes.size(), 2 * std::wstring(kSoft).size());

    // Values another writer left: the wrong type is passed over, a long name is cut, data without
    // a terminator stops at its end.
    Write(L"Vignette", L"Typed", REG_SZ, Bytes(std::string_view("x\0", 2)));
    const std::wstring longName(600, L'n');
    Write(L"Vignette", longName.c_str(), REG_BINARY, Bytes("<long/>"));
    PresetList read;
    EXPECT_EQ(read.Load(L"Vignette"), 1);
    EXPECT_EQ(Names(read), (std::vector<std::wstring>{L"Soft", L"Strong", L"Caf\u00e9 \U0001F438",
                                                      std::wstring(kPresetNameLimit, L'n')}));
    EXPECT_EQ(PresetText(*read.At(2).item), L"\u8272 \u00df");
    EXPECT_EQ(PresetText(*read.At(3).item), L"<long/>");
    EXPECT_EQ(ShownBy(read).selection, -1);
    EXPECT_TRUE(read.ComboEnabled() && read.DeleteEnabled());

    // Set names are the description cut at 1024 characters; a key name holds at most 255, so
    // such a set is refused by the store, and the refusal reported, not lost silently.
    const std::wstring description(1500, L'd');
    PresetList longSet;
    longSet.Load(description);
    EXPECT_EQ(longSet.SetName(), description.substr(0, kPresetSetNameLimit));
    longSet.SaveAs(L"One", Data(L"<1/>"), [] { return true; });
    EXPECT_EQ(longSet.Save(), LONG(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(longSet.Count(), 1);
}

// The third value write fails: the stored set stays as it was, the list as it is.
TEST_F(PresetListTest, FailedWriteKeepsTheStoredSet) {
    PresetList list;
    list.Load(L"Noise");
    AddDefaults(list);
    ASSERT_EQ(list.Save(), ERROR_SUCCESS);

    // The writes of a save that are not values: those of an empty set.
    PresetList empty;
    empty.Load(L"Counting");
    const uint64_t before = registry::Counts().writes;
    ASSERT_EQ(empty.Save(), ERROR_SUCCESS);
    const int framing = int(registry::Counts().writes - before);

    list.SaveAs(L"Third", Data(L"<3/>"), [] { return true; });
    list.SaveAs(L"Fourth", Data(L"<4/>"), [] { return true; });
    const Shown shown = ShownBy(list);
    registry::InjectWriteFault(framing + 3, ERROR_WRITE_FAULT);
    EXPECT_EQ(list.Save(), LONG(ERROR_WRITE_FAULT));
    EXPECT_EQ(ShownBy(list), shown);

    PresetList stored;
    ASSERT_EQ(stored.Load(L"Noise"), 1);
    EXPECT_EQ(Names(stored), (std::vector<std::wstring>{L"Soft", L"Strong"}));
    EXPECT_EQ(PresetText(*stored.At(0).item), kSoft);
    // The next save goes through whole.
    ASSERT_EQ(list.Save(), ERROR_SUCCESS);
    ASSERT_EQ(stored.Load(L"Noise"), 1);
    EXPECT_EQ(Names(stored), (std::vector<std::wstring>{L"Soft", L"Strong", L"Third", L"Fourth"}));
}

// A save keeps the values that already stand in the list's order where they are and rewrites the
// rest, so that whatever the step before it, the stored set reads back as the list: its names in
// its order (the case of a name too), its texts, and nothing another writer left in the key.
TEST_F(PresetListTest, TheStoredSetReadsBackAsTheListAfterEachChange) {
    PresetList list;
    list.Load(L"Order");
    for (const wchar_t* name : {L"A", L"B", L"C"}) list.SaveAs(name, Data(std::wstring(L"<") + name + L"/>"), [] { return true; });
    ASSERT_EQ(list.Save(), ERROR_SUCCESS);
    struct Row {
        const char* step;
        std::function<void(PresetList&)> change;
    };
    const Row rows[] = {
        {"nothing changed", [](PresetList&) {}},
        {"a text changed in place", [](PresetList& l) { l.SaveAs(L"B", Data(L"<B2/>"), [] { return true; }); }},
        {"the first deleted", [](PresetList& l) { l.Delete(0); }},
        {"one appended", [](PresetList& l) { l.SaveAs(L"d", Data(L"<d/>"), [] { return true; }); }},
        {"a name whose case changed",
         [](PresetList& l) {
             l.Delete(l.Count() - 1);
             l.SaveAs(L"D", Data(L"<D/>"), [] { return true; });
         }},
        {"the last used, then one more",
         [](PresetList& l) {
             l.StoreLastUsed(kLastUsed, Data(L"<L1/>"));
             l.SaveAs(L"E", Data(L"<E/>"), [] { return true; });
         }},
        {"the last used moved to the end", [](PresetList& l) { l.StoreLastUsed(kLastUsed, Data(L"<L2/>")); }},
        {"another writer's values in the key", [](PresetList&) { Write(L"Order", L"Stray", REG_SZ, Bytes("x")); }},
        {"all deleted", [](PresetList& l) { while (l.Count() > 0) l.Delete(0); }},
    };
    for (const Row& row : rows) {
        row.change(list);
        ASSERT_EQ(list.Save(), ERROR_SUCCESS) << row.step;
        PresetList read;
        EXPECT_EQ(read.Load(L"Order"), 1) << row.step;
        ASSERT_EQ(Names(read), Names(list)) << row.step;
        for (int i = 0; i < read.Count(); ++i)
            EXPECT_EQ(PresetText(*read.At(i).item), PresetText(*list.At(i).item)) << row.step << " " << i;
        EXPECT_EQ(ReadStored(L"Order", L"Stray").type, DWORD(0)) << row.step;
    }
}

// Another process opens the same hive with the store's own calls and finds the values in order.
TEST_F(PresetListTest, AnotherProcessReadsTheSavedSet) {
    PresetList list;
    list.Load(L"Sharpen");
    AddDefaults(list);
    list.SaveAs(L"\u00e9t\u00e9", Data(L"<\u00df/>"), [] { return true; });
    ASSERT_EQ(list.Save(), ERROR_SUCCESS);
    registry::CloseHives();
    const pid_t pid = fork();
    if (pid == 0) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\Corvelle\\Presets\\Sharpen", 0, KEY_READ, &key))
            _exit(1);
        const std::vector<std::pair<std::wstring, std::vector<uint8_t>>> expected = {
            {L"Soft", EncodePresetValue(kSoft)},
            {L"Strong", EncodePresetValue(kStrong)},
            {L"\u00e9t\u00e9", {'<', 0xc3, 0x9f, '/', '>', 0, 0, 0}},
        };
        for (DWORD i = 0; i < expected.size(); ++i) {
            wchar_t name[64];
            uint8_t data[64];
            DWORD nameSize = 64, dataSize = 64, type = 0;
            if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data, &dataSize)) _exit(2);
            if (type != REG_BINARY || expected[i].first != name) _exit(3);
            if (std::vector<uint8_t>(data, data + dataSize) != expected[i].second) _exit(4);
        }
        wchar_t name[64];
        DWORD nameSize = 64;
        _exit(RegEnumValueW(key, 3, name, &nameSize, nullptr, nullptr, nullptr, nullptr) == ERROR_NO_MORE_ITEMS ? 0 : 5);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace PresetListTest_cpp
