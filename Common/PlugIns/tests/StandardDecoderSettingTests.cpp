/*
 * Checks how the standard decoder's rotate setting is read from a registry kept in a private
 * folder: first without a key, then with a key but no value, then with one value rewritten in
 * several types and sizes. The stages must run in this order, since each builds on what is stored
 * by then.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "PlugIns/PlugInManager.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace StandardDecoderSettingTests_cpp {
namespace {

// The plug-in's setting as stored, and 1 whenever it cannot be read as a DWORD.
TEST(StandardDecoderSetting, ExifRotateAsStored) {
    const auto folder = std::filesystem::temp_directory_path() / ("exif-rotate-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("LUMVUE_REGISTRY_DIR", folder.c_str(), 1);
    registry::CloseHives();
    EXPECT_EQ(GetExifRotateSetting(), 1) << "no key";
    EXPECT_FALSE(std::filesystem::exists(folder / "user.db")) << "reading creates nothing";

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kStandardDecoderKey, 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(GetExifRotateSetting(), 1) << "no value";
    const DWORD zero = 0, two = 2;
    // Two bytes stored as REG_DWORD have the right type but the wrong size, so the 0 is not taken
    // and the answer is 1.
    const uint16_t shortValue = 0;
    const wchar_t text[] = L"0";
    struct Case {
        DWORD type;
        const void* data;
        DWORD size;
        int expected;
    } cases[] = {
        {REG_DWORD, &zero, 4, 0},
        {REG_DWORD, &two, 4, 2},
        {REG_DWORD, &shortValue, 2, 1},
        {REG_SZ, text, sizeof text, 1},
        {REG_BINARY, &zero, 4, 1},
    };
    // Each pass overwrites the same value through the open key, so the getter has to see new data
    // every time.
    for (const auto& c : cases) {
        ASSERT_EQ(RegSetValueExW(key, L"ExifRotate", 0, c.type, static_cast<const BYTE*>(c.data), c.size),
                  ERROR_SUCCESS);
        EXPECT_EQ(GetExifRotateSetting(), c.expected) << "type " << c.type << " size " << c.size;
    }
    RegCloseKey(key);
    registry::CloseHives();
    ::unsetenv("LUMVUE_REGISTRY_DIR");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace StandardDecoderSettingTests_cpp
