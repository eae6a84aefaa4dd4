/*
 * Checks text conversion, file lookup and path helpers against the real file system and
 * environment. The first test gives the conversions buffers too small for their input and reads
 * the data folder through an environment variable. The second turns a path into an item list and
 * back, tries paths that must fail, and ends with a virtual item; its folder is made first and
 * removed last.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "LumvueApp/AppRoutines.h"
#include "Options/ItemIdListCheck.h"
#include "Options/Pidl.h"
#include "Options/SpecialFolders.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace AppRoutinesTest_cpp {
namespace {

TEST(AppRoutines, FileNamesAndText) {
    EXPECT_TRUE(FileExists(L"/"));
    EXPECT_FALSE(FileExists(L"/no/such/file"));
    EXPECT_FALSE(FileExists(L""));

    char bytes[6];
    EXPECT_EQ(WideToMultiByte(bytes, L"\u00e9t\u00e9!", 6), 5);  // "été" is 5 bytes: the "!" does not fit
    EXPECT_STREQ(bytes, "\xC3\xA9t\xC3\xA9");
    // Three characters take 6 bytes and the terminator a seventh, so the last one is dropped
    // whole: 2 + 2 = 4 bytes, with no half character after them.
    EXPECT_EQ(WideToMultiByte(bytes, L"\u00e9\u00e9\u00e9", 6), 4) << "cut on a character boundary";
    wchar_t wide[3];
    EXPECT_EQ(MultiByteToWide(wide, "abcd", 3), 2);
    EXPECT_STREQ(wide, L"ab");
    EXPECT_EQ(WideToMultiByte(bytes, L"x", 0), 0);

    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(GetUserDataFolder(), L"/data/Vyk Systems");
    ::unsetenv("XDG_DATA_HOME");
}

TEST(AppRoutines, PidlPaths) {
    const auto folder = std::filesystem::temp_directory_path() / ("pidl-" + std::to_string(::getpid())) / "\u00e9t\u00e9";
    std::filesystem::create_directories(folder);
    const std::wstring path = win::Utf8ToWide(folder.string());

    CPidl parsed;
    ASSERT_TRUE(ParseDisplayNameToPidl(path, parsed));
    std::wstring back;
    EXPECT_TRUE(GetPathFromPidl(parsed.GetPidl(), back));
    EXPECT_EQ(back, path);
    EXPECT_TRUE(ParseDisplayNameToPidl(L"/", parsed));
    EXPECT_TRUE(GetPathFromPidl(parsed.GetPidl(), back));
    EXPECT_EQ(back, L"/");

    for (const std::wstring& bad : {std::wstring(), std::wstring(L"relative/name"), path + L"/missing",
                                   L"/" + std::wstring(300, L'a')}) {
        // The list starts out filled, so an invalid one afterwards shows that the failed parse
        // cleared it.
        CPidl out(GetItemIdListFromPath(L"/tmp"), FALSE);
        EXPECT_FALSE(ParseDisplayNameToPidl(bad, out)) << bad.size();
        EXPECT_FALSE(out.IsValid()) << "a failed parse leaves no list behind";
    }
    // The string still holds "/" from the call above, so finding it empty shows that a failure
    // clears the output.
    EXPECT_FALSE(GetPathFromPidl(nullptr, back));
    EXPECT_TRUE(back.empty());

    // A virtual item has no path: its display name stands in once the special folders are known.
    CPidl computer(MakeVirtualItemIdList(VirtualItem::Computer), FALSE);
    InitSpecialFolders();
    EXPECT_TRUE(GetPathFromPidl(computer.GetPidl(), back));
    EXPECT_EQ(back, L"Computer");
    std::filesystem::remove_all(folder.parent_path());
}

}  // namespace
}  // namespace AppRoutinesTest_cpp
