// The preview bar's memory per filter group, read back through the registry's own functions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Edit/PreviewBarMemory.h"
#include "PreviewBarValues.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace PreviewBarMemoryTest_cpp {
namespace {
namespace {

// Checks how the preview bar's state and zoom level are kept per filter group, against a registry
// in a temporary folder. The fixture points LUMVUE_REGISTRY_DIR at a fresh folder before a test
// and removes it afterwards, so tests share no stored values. Values go in through
// StorePreviewBarState or Write and come back through ReadPreviewBarState or Stored; Write and
// Stored go to the registry directly, so a mistake shared by the wrapper's reader and writer would
// still show.
class PreviewBarMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the template must be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/lumvue-previewbar-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir_ = folder;
        setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
        // Closed after the variable is set, so that no hive left open earlier serves this test.
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        std::filesystem::remove_all(dir_);
        unsetenv("LUMVUE_REGISTRY_DIR");
    }
    // The result is wider than a DWORD: a stored 0xFFFFFFFF reads as 4294967295 and stays distinct
    // from the -1 for a missing value.
    static long long Stored(const wchar_t* group, const wchar_t* name) { return StoredPreviewBarValue(group, name); }
    static void Write(const wchar_t* group, const wchar_t* name, DWORD value) {
        HKEY key = nullptr;
        // A failed ASSERT returns from Write alone; the calling test goes on.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, PreviewBarKey(group).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(PreviewBarMemoryTest, KeyIsTheGroupsUnderTheEditorsSettings) {
    EXPECT_EQ(PreviewBarKey(L"NOISE"), L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\NOISE");
}

TEST_F(PreviewBarMemoryTest, GroupsWithoutValuesOpenWithTheirDefaults) {
    struct Row {
        const wchar_t* group;
        PreviewBarDefaults defaults;
        PreviewBarRecord read;
    };
    const Row rows[] = {
        {L"COLOR", {0, 999999}, {0, 999999}},
        {L"NOISE", {1, 17}, {1, 17}},
        {L"SHARPEN", {1, 17}, {1, 17}},
    };
    for (const Row& row : rows) {
        const PreviewBarRecord read = ReadPreviewBarState(row.group, row.defaults);
        EXPECT_EQ(read.state, row.read.state);
        EXPECT_EQ(read.zoomLevel, row.read.zoomLevel);
        EXPECT_EQ(ReadPreviewBarZoom(row.group, row.defaults.zoomLevel), row.defaults.zoomLevel);
        // Reading makes the key and writes nothing.
        EXPECT_EQ(Stored(row.group, L"PreviewBarState"), -1);
    }
}

TEST_F(PreviewBarMemoryTest, StoredValuesWinAndUncheckingKeepsTheZoom) {
    ASSERT_TRUE(StorePreviewBarState(L"NOISE", 1, 23));
    EXPECT_EQ(Stored(L"NOISE", L"PreviewBarState"), 1);
    EXPECT_EQ(Stored(L"NOISE", L"PreviewBarZoomLevel"), 23);
    // The defaults differ from the stored 1 and 23, so falling back to them would show.
    PreviewBarRecord read = ReadPreviewBarState(L"NOISE", {0, 17});
    EXPECT_EQ(read.state, 1);
    EXPECT_EQ(read.zoomLevel, 23);
    // Unchecked: state 0, the zoom level as it was.
    ASSERT_TRUE(StorePreviewBarState(L"NOISE", 0, 99));
    EXPECT_EQ(Stored(L"NOISE", L"PreviewBarState"), 0);
    EXPECT_EQ(Stored(L"NOISE", L"PreviewBarZoomLevel"), 23);
    read = ReadPreviewBarState(L"NOISE", {1, 17});
    EXPECT_EQ(read.state, 0);
    // A state written by another hand, without a zoom level: the default zoom.
    Write(L"LEVELS", L"PreviewBarState", 1);
    read = ReadPreviewBarState(L"LEVELS", {0, 999999});
    EXPECT_EQ(read.state, 1);
    EXPECT_EQ(read.zoomLevel, 999999);
}

}  // namespace
}  // namespace PreviewBarMemoryTest_cpp
