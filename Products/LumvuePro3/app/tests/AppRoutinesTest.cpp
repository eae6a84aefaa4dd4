#include <gtest/gtest.h>

#include <cstdlib>

#include "LumvueApp/AppRoutines.h"

TEST(AppRoutines, FileNamesAndText) {
    for (const wchar_t* bad : {L"", L".", L"..", L"a/b", L"a\\b", L"a:b", L"a*", L"a?", L"\"a\"", L"<a>", L"a|b", L"a\tb"})
        EXPECT_FALSE(IsValidFileName(bad)) << bad;
    for (const wchar_t* good : {L"a", L"...", L".hidden", L"\u00e9t\u00e9 2024.jpg"}) EXPECT_TRUE(IsValidFileName(good));

    EXPECT_TRUE(FileExists(L"/"));
    EXPECT_FALSE(FileExists(L"/no/such/file"));
    EXPECT_FALSE(FileExists(L""));

    char bytes[6];
    EXPECT_EQ(WideToMultiByte(bytes, L"\u00e9t\u00e9!", 6), 5);  // "été" is 5 bytes: the "!" does not fit
    EXPECT_STREQ(bytes, "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(WideToMultiByte(bytes, L"\u00e9\u00e9\u00e9", 6), 4) << "cut on a character boundary";
    wchar_t wide[3];
    EXPECT_EQ(MultiByteToWide(wide, "abcd", 3), 2);
    EXPECT_STREQ(wide, L"ab");
    EXPECT_EQ(WideToMultiByte(bytes, L"x", 0), 0);

    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(GetUserDataFolder(), L"/data/Vyk Systems");
    ::unsetenv("XDG_DATA_HOME");
}
