/*
 * Pins the answers of the system query functions: fixed Windows version levels, colour depth
 * rounding, library versions and a CPU speed estimate.
 */
#include "Foundation/SystemQueries.h"

#include <gtest/gtest.h>

namespace SystemQueriesTest_cpp {
namespace {
namespace {

TEST(SystemQueries, VersionLevels) {
    EXPECT_TRUE(IsWindowsVersionAtLeast(0));
    for (int level = 1; level <= 8; ++level) EXPECT_TRUE(IsWindowsVersionAtLeast(level)) << level;
    // Levels 0 to 8 are met; values on either side, 9 and -1, are not.
    EXPECT_FALSE(IsWindowsVersionAtLeast(9));
    EXPECT_FALSE(IsWindowsVersionAtLeast(-1));
    EXPECT_TRUE(IsWindowsXPOrLater());
    EXPECT_FALSE(IsWindows2000());
    EXPECT_TRUE(IsOSVersionAtLeast(6, 1));
    EXPECT_FALSE(IsOSVersionAtLeast(kReportedOSMajor + 1, 0));
    EXPECT_EQ(GetWindowsPlatformId(), VER_PLATFORM_WIN32_NT);
}

TEST(SystemQueries, ColorDepths) {
    // Pairs of input and result: 15 rounds up to 16, while 32 comes down to 24.
    const int cases[][2] = {{8, 8}, {15, 16}, {16, 16}, {24, 24}, {32, 24}};
    for (auto& c : cases) EXPECT_EQ(NormalizeColorDepth(c[0]), c[1]);
}

TEST(SystemQueries, DllVersion) {
    DWORD major = 7, minor = 7;
    // A null output pointer is rejected, even though the library exists.
    EXPECT_EQ(GetDllVersion(L"libm.so.6", nullptr, &minor), E_INVALIDARG);
    EXPECT_EQ(GetDllVersion(L"libno-such-library.so", &major, &minor), E_FAIL);
    EXPECT_EQ(GetDllVersion(L"libm.so.6", &major, &minor), S_OK);
    EXPECT_EQ(major, 4u);
    EXPECT_EQ(minor, 0u);
}

TEST(SystemQueries, CpuSpeedIsPlausibleOrUnknown) {
    DWORD mhz = GetCpuSpeedMHz(20);
    // The speed depends on the machine, so only a wide range is checked, with 0 meaning unknown.
    EXPECT_TRUE(mhz == 0 || (mhz > 100 && mhz < 20000)) << mhz;
    EXPECT_EQ(GetCpuSpeedMHz(0), 0u);
}

}  // namespace
}  // namespace
}  // namespace SystemQueriesTest_cpp
