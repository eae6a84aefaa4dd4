/*
 * Checks that file names and folders map to themed icon names, and that an icon gets a stable
 * index which leads back to it.
 */
#include <gtest/gtest.h>

#include "Data/DirEntry.h"
#include "Data/IconRef.h"

namespace IconRefTest_cpp {
namespace {

TEST(IconRef, ThemeNamesAndTheIndexTable) {
    const IconRef jpeg = GetIconForName(L"photo.jpg", false, true);
    EXPECT_EQ(jpeg.themeName, L"image-jpeg");  // the content type's own icon comes first
    EXPECT_EQ(jpeg.size, IconRef::kLarge);
    EXPECT_EQ(GetIconForName(L"Photos", true, false).themeName, L"folder");
    EXPECT_EQ(GetIconForName(L"notes.zzqq", false, false).themeName, L"text-x-generic");

    const int32_t index = GetSystemIconIndex(jpeg);
    EXPECT_GE(index, 0);
    // Extension case does not matter: ".JPG" leads to the same icon and so to the same index.
    EXPECT_EQ(GetSystemIconIndex(GetIconForName(L"other.JPG", false, true)), index);
    EXPECT_NE(GetSystemIconIndex(GetIconForName(L"other.jpg", false, false)), index);  // another size
    EXPECT_EQ(GetSystemIcon(index), jpeg);
    // An index outside the table gives a null icon, and a null icon gives index -1.
    EXPECT_TRUE(GetSystemIcon(100000).IsNull());
    EXPECT_EQ(GetSystemIconIndex(IconRef()), -1);

    FindData data;
    data.name = L"a.png";
    EXPECT_EQ(CDirEntry(L"/p/a.png", data).GetIcon(false).themeName, L"image-png");
}

}  // namespace
}  // namespace IconRefTest_cpp
