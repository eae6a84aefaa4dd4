// The develop settings' travel without windows: the clipboard block's decoding (empty, odd and
// unterminated blocks), the last used settings and the three kinds of preset read from a
// registry that the tests fill, the preset match, and reads that fail leaving the record as it was.
#include "Edit/DevelopSettingsStore.h"

#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace DevelopSettingsStoreTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Clears the selection first because a default-constructed one has every group chosen, as the
// tests below rely on. An empty list therefore gives a selection with nothing chosen, which the
// match test uses.
DevelopGroupSelection Only(std::initializer_list<int> groups) {
    DevelopGroupSelection s;
    s.SetAll(false);
    for (int g : groups) s.chosen[size_t(g)] = true;
    return s;
}

// Sets exposureActive together with the exposure. Saturation gets no such flag here and stays 0
// unless a test passes one.
CDevelopParams Exposed(double exposure, int saturation = 0) {
    CDevelopParams p;
    p.exposure = exposure;
    p.exposureActive = 1;
    p.saturation = saturation;
    return p;
}

// Gives the same text that the readers parse, so it serves both as input for the registry and
// blocks and as the form in which two records are compared.
std::wstring Document(const CDevelopParams& p, const DevelopGroupSelection& groups) {
    std::wstring text;
    WriteDevelopSettingsXml(p, groups, text);
    return text;
}

// Settings compared as the groups' text: the reader sets the lighting group's curve flag after
// what the document holds, which a comparison of whole records would count.
bool SameSettings(const CDevelopParams& a, const CDevelopParams& b, const DevelopGroupSelection& groups) {
    return Document(a, groups) == Document(b, groups);
}

// Takes a std::string so that zero bytes survive. Callers whose data holds zeros pass the length
// too, since a plain literal would end at its first zero: "a\0b" without the 3 would give one
// byte.
std::vector<uint8_t> Bytes(const std::string& raw) { return {raw.begin(), raw.end()}; }

// A record that no read below would give, to see that a failed read leaves it.
CDevelopParams Marked() {
    CDevelopParams p = Exposed(-1.25, 17);
    p.straightenAngle = 3.5;
    return p;
}

TEST(DevelopSettingsBlock, DecodesToTheLastWholeUnitAndTheFirstZero) {
    const std::vector<uint8_t> ab = EncodeDevelopSettingsBlock(L"ab");
    // Two 16-bit units, low byte first, then a zero unit: six bytes for two letters. The rows
    // below vary this layout.
    ASSERT_EQ(ab, Bytes(std::string("a\0b\0\0\0", 6)));
    // The expected texts follow three steps: an odd last byte is dropped, the last whole unit
    // counts as the terminator whatever it holds, and the text ends at the first zero. Five bytes
    // a,0,b,0,c make two units, a and b; b is cut and "a" remains. Seven bytes of our own block
    // make three units, the last one zero, so "ab" comes back whole.
    struct Row {
        const char* what;
        std::vector<uint8_t> block;
        bool present;
        std::wstring text;
    } rows[] = {
        {"size 0: no data", {}, false, L""},
        {"one byte", Bytes("a"), true, L""},
        {"one unit, taken as the terminator", Bytes(std::string("a\0", 2)), true, L""},
        {"three bytes", Bytes(std::string("a\0b", 3)), true, L""},
        {"our own block", ab, true, L"ab"},
        {"our block with an odd byte after it", Bytes(std::string("a\0b\0\0\0x", 7)), true, L"ab"},
        {"no terminator: the last unit is cut", Bytes(std::string("a\0b\0c\0", 6)), true, L"ab"},
        {"no terminator, odd size", Bytes(std::string("a\0b\0c", 5)), true, L"a"},
        {"a zero inside ends the text", Bytes(std::string("a\0\0\0b\0\0\0", 8)), true, L"a"},
    };
    for (const Row& row : rows) {
        // Starts filled so that each row shows the text being replaced, even for size 0, where the
        // call returns false and still leaves an empty string.
        std::wstring text = L"left over";
        EXPECT_EQ(DecodeDevelopSettingsBlock(row.block.data(), row.block.size(), text), row.present) << row.what;
        EXPECT_EQ(text, row.text) << row.what;
    }
}

TEST(DevelopSettingsBlock, AWrittenBlockReadsBackWithItsGroupsAndABadOneLeavesTheRecord) {
    const CDevelopParams written = Exposed(0.75, 12);
    const DevelopGroupSelection groups = Only({kDevelopGroupExposure, kDevelopGroupSaturation});
    const std::vector<uint8_t> block = EncodeDevelopSettingsBlock(Document(written, groups));

    CDevelopParams read;
    DevelopGroupSelection held;
    ASSERT_EQ(ReadDevelopSettingsBlock(block.data(), block.size(), &read, &held), 1);
    EXPECT_TRUE(SameSettings(read, written, groups));
    // The selection comes out of the document itself: held began with all groups and ends with the
    // two that were written.
    EXPECT_EQ(held, groups);

    // Cut anywhere inside the document, empty, or no document at all: 0 and nothing touched.
    const std::vector<uint8_t> half(block.begin(), block.begin() + ptrdiff_t(block.size() / 2));
    // Decodes without trouble but does not parse as a settings document, so the refusal comes from
    // the parsing step and not from the block's layout.
    const std::vector<uint8_t> notXml = EncodeDevelopSettingsBlock(L"exposure=2");
    for (const std::vector<uint8_t>* bad : {&half, &notXml}) {
        CDevelopParams record = Marked();
        // Crop is in neither block, so a selection cleared or filled before the parse had
        // succeeded would show up here.
        DevelopGroupSelection chosen = Only({kDevelopGroupCrop});
        EXPECT_EQ(ReadDevelopSettingsBlock(bad->data(), bad->size(), &record, &chosen), 0);
        EXPECT_TRUE(record.IsSame(Marked()));
        EXPECT_EQ(chosen, Only({kDevelopGroupCrop}));
    }
    CDevelopParams record = Marked();
    // The pointer still leads to a good block, so the size alone must decide that there is no
    // data.
    EXPECT_EQ(ReadDevelopSettingsBlock(block.data(), 0, &record, &held), 0);
    EXPECT_TRUE(record.IsSame(Marked()));
}

// A registry of its own for every test.
class DevelopRegistryTest : public testing::Test {
protected:
    // The process id keeps test programs running side by side apart, while tests within one
    // process share the path, hence the removal before creating it. The hives are closed last,
    // once the variable names the new directory, so that nothing opened earlier goes on being
    // used.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("develop-store-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ::setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        registry::CloseHives();
    }
    // Closes the hives before the directory goes, while the variable still names it. In the other
    // order, open hives would outlive their files.
    void TearDown() override {
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(dir_);
    }
    // RegCreateKeyExW creates the missing keys along the path, so a nested preset needs no earlier
    // call. An empty value name writes the key's default value, where presets keep their text. A
    // failed ASSERT leaves only this helper; the calling test runs on with the failure recorded.
    static void Store(const std::wstring& path, const wchar_t* value, const std::wstring& text) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The registry takes UTF-16 bytes and a size in bytes, while wchar_t may be wider than 16
        // bits here, so the string's own memory can't be passed.
        const std::vector<uint8_t> bytes = win::WideToUtf16LE(text, true);
        ASSERT_EQ(RegSetValueExW(key, value, 0, REG_SZ, bytes.data(), DWORD(bytes.size())), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    fs::path dir_;
};

TEST_F(DevelopRegistryTest, TheLastUsedSettingsComeWithEveryGroup) {
    CDevelopParams record = Marked();
    // The two failing reads come first and share one record: the read that succeeds overwrites it,
    // after which the marked values could no longer be checked.
    EXPECT_EQ(ReadLastDevelopSettings(&record), 0) << "no value yet";
    EXPECT_TRUE(record.IsSame(Marked()));

    // Writes the same value that is replaced below, so the only change between the failing and the
    // succeeding read is its text.
    Store(kDevelopSettingsKey, LastDevelopSettingsValueName().c_str(), L"<command><name");
    EXPECT_EQ(ReadLastDevelopSettings(&record), 0) << "cut inside a tag";
    EXPECT_TRUE(record.IsSame(Marked()));

    const CDevelopParams last = Exposed(1.5);
    Store(kDevelopSettingsKey, LastDevelopSettingsValueName().c_str(), Document(last, DevelopGroupSelection()));
    ASSERT_EQ(ReadLastDevelopSettings(&record), 1);
    EXPECT_TRUE(SameSettings(record, last, DevelopGroupSelection()));
}

TEST_F(DevelopRegistryTest, PresetsOfTheThreeKindsUnderTheirKeys) {
    // Three different exposures, so that a read under the wrong kind's key gives values that can't
    // pass for the right ones.
    const CDevelopParams global = Exposed(0.5), tab = Exposed(1.0, 30), group = Exposed(-0.5);
    Store(std::wstring(kGlobalDevelopPresetsKey) + L"\\Warm", L"", Document(global, DevelopGroupSelection()));
    // Tab and group presets lie one level deeper than global ones: the owner's key, then the
    // preset's name.
    Store(std::wstring(kTabDevelopPresetsKey) + L"\\Tune\\Punch", L"",
          Document(tab, Only({kDevelopGroupExposure, kDevelopGroupSaturation})));
    Store(std::wstring(kGroupDevelopPresetsKey) + L"\\Exposure\\Dark", L"", Document(group, Only({kDevelopGroupExposure})));
    // The key paths are stored byte for byte as written above.
    HKEY key = nullptr;
    // Opens the key by a literal path because Store and the reader share the constants: if one of
    // them changed, the rows below would still pass.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Develop\\Presets\\Tab\\Tune",
                            0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);

    struct Row {
        const char* what;
        int kind;
        std::wstring owner, name;
        int result;
        // Null where the read must fail; the loop then expects the marked record and the crop
        // selection to be unchanged.
        const CDevelopParams* values;
        DevelopGroupSelection groups;
    } rows[] = {
        {"global", kGlobalDevelopPreset, L"", L"Warm", 1, &global, DevelopGroupSelection()},
        {"global ignores the owner", kGlobalDevelopPreset, L"Tune", L"Warm", 1, &global, DevelopGroupSelection()},
        {"tab", kTabDevelopPreset, L"Tune", L"Punch", 1, &tab, Only({kDevelopGroupExposure, kDevelopGroupSaturation})},
        {"tab without its name", kTabDevelopPreset, L"", L"Punch", 0, nullptr, {}},
        {"tab of another tab", kTabDevelopPreset, L"Detail", L"Punch", 0, nullptr, {}},
        {"group", kGroupDevelopPreset, L"Exposure", L"Dark", 1, &group, Only({kDevelopGroupExposure})},
        {"group under the tab kind", kTabDevelopPreset, L"Exposure", L"Dark", 0, nullptr, {}},
        {"missing preset", kGlobalDevelopPreset, L"", L"Cold", 0, nullptr, {}},
        {"unknown kind", 3, L"Tune", L"Punch", 0, nullptr, {}},
    };
    for (const Row& row : rows) {
        CDevelopParams record = Marked();
        DevelopGroupSelection groups = Only({kDevelopGroupCrop});
        EXPECT_EQ(ReadDevelopPreset(row.kind, row.owner, row.name, &record, &groups), row.result) << row.what;
        if (row.values) EXPECT_TRUE(SameSettings(record, *row.values, row.groups)) << row.what;
        else EXPECT_TRUE(record.IsSame(Marked())) << row.what;
        EXPECT_EQ(groups, row.values ? row.groups : Only({kDevelopGroupCrop})) << row.what;
    }
    // The same record and selection are used for all three calls, so each successful read must
    // replace what the one before left: exposure 1.0 after the tab preset, -0.5 after the group
    // preset.
    CDevelopParams record;
    DevelopGroupSelection groups;
    EXPECT_EQ(ReadGlobalDevelopPreset(L"Warm", &record, &groups), 1);
    EXPECT_EQ(ReadTabDevelopPreset(L"Tune", L"Punch", &record, &groups), 1);
    EXPECT_TRUE(SameSettings(record, tab, groups));
    EXPECT_EQ(ReadGroupDevelopPreset(L"Exposure", L"Dark", &record, &groups), 1);
    EXPECT_TRUE(SameSettings(record, group, groups));
}

TEST_F(DevelopRegistryTest, APresetThatDoesNotParseLeavesTheRecord) {
    // One text is cut inside an attribute. The other is empty but stored, so its key exists,
    // unlike the missing preset above.
    Store(std::wstring(kGlobalDevelopPresetsKey) + L"\\Broken", L"", L"<command><name>Develop</name><parameters><int id=");
    Store(std::wstring(kGlobalDevelopPresetsKey) + L"\\Empty", L"", L"");
    for (const wchar_t* name : {L"Broken", L"Empty"}) {
        CDevelopParams record = Marked();
        DevelopGroupSelection groups = Only({kDevelopGroupCrop});
        EXPECT_EQ(ReadGlobalDevelopPreset(name, &record, &groups), 0);
        EXPECT_TRUE(record.IsSame(Marked()));
        EXPECT_EQ(groups, Only({kDevelopGroupCrop}));
        // Crop is not in either text, and a readable preset that shares no group counts as a
        // match, as the next test shows. The 0 here therefore comes from the failed read.
        EXPECT_EQ(DevelopPresetMatches(kGlobalDevelopPreset, L"", name, &record, &groups), 0);
    }
}

TEST_F(DevelopRegistryTest, APresetMatchesWhenItsSharedGroupsChangeNothing) {
    // The preset holds exposure 0.5 and saturation 20.
    Store(std::wstring(kGlobalDevelopPresetsKey) + L"\\Look", L"",
          Document(Exposed(0.5, 20), Only({kDevelopGroupExposure, kDevelopGroupSaturation})));
    // Only groups both in the preset and in the selection are weighed. With exposure 1.0 and
    // saturation 20, sharing both would turn 1.0 into 0.5, so no match; sharing saturation alone
    // turns 20 into 20, a match. With no group in common nothing can change, which counts as a
    // match even for 2.0 and 90.
    struct Row {
        const char* what;
        CDevelopParams current;
        DevelopGroupSelection groups;
        int matches;
    } rows[] = {
        {"same values, both groups shared", Exposed(0.5, 20), DevelopGroupSelection(), 1},
        {"exposure differs, shared", Exposed(1.0, 20), DevelopGroupSelection(), 0},
        {"exposure differs, only saturation shared", Exposed(1.0, 20), Only({kDevelopGroupSaturation}), 1},
        {"saturation differs, only saturation shared", Exposed(0.5, 5), Only({kDevelopGroupSaturation}), 0},
        {"everything differs, no group shared", Exposed(2.0, 90), Only({kDevelopGroupCrop}), 1},
        {"nothing chosen", Exposed(2.0, 90), Only({}), 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DevelopPresetMatches(kGlobalDevelopPreset, L"ignored", L"Look", &row.current, &row.groups), row.matches)
            << row.what;
    const CDevelopParams current = Exposed(0.5, 20);
    const DevelopGroupSelection all;
    // The current values equal those of the stored preset, yet a name that isn't there gives 0 and
    // not the match that "nothing changes" would suggest.
    EXPECT_EQ(DevelopPresetMatches(kGlobalDevelopPreset, L"", L"Missing", &current, &all), 0);
}

}  // namespace
}  // namespace
}  // namespace DevelopSettingsStoreTest_cpp
