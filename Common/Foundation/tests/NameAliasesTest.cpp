// The other names compile against the functions they stand for; the wrappers whose arguments
// differ keep their callers' results.
#include "Foundation/NameAliases.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace NameAliasesTest_cpp {
namespace {
namespace {

TEST(NameAliases, WrappersKeepTheirCallersResults) {
    wchar_t path[MAX_PATH] = L"/";
    EXPECT_FALSE(TruncateToParentFolder(path)) << "the root has no parent";
    // The closing slash does not count as an empty last folder: one call goes from /photos/2024/
    // straight to /photos.
    wcscpy(path, L"/photos/2024/");
    EXPECT_TRUE(TruncateToParentFolder(path));
    EXPECT_STREQ(path, L"/photos");

    wchar_t temp[MAX_PATH];
    // The call creates the file as well as naming it, hence the check on disk and the removal
    // afterwards.
    ASSERT_NE(MakeTempFileName(temp, L"VYK"), 0);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(temp)));
    std::filesystem::remove(std::filesystem::path(temp));

    // 2024 is a leap year, so one day after 28 February is the 29th; 1900 divides by 100 but not
    // by 400, so its February has 28 days.
    DateTimeFields date(2024, 2, 28, 0, 0, 0);
    EXPECT_EQ(date + CalTimeSpan(1, 0, 0, 0), DateTimeFields(2024, 2, 29, 0, 0, 0));
    EXPECT_EQ(GetDaysInMonth(1900, 2), 28);
    EXPECT_TRUE(MatchWildcard(L"b.jpg", L"[a-c].jpg"));

    CXMLParser parser;
    parser.NewDocument(1);
    ASSERT_NE(parser.GetRoot(), nullptr);
    XMLNode* root = parser.GetRoot();
    EXPECT_EQ(root->AttributesByName(L"encoding").GetCount(), 1u);
    EXPECT_EQ(root->ChildrenByTag(L"none").GetCount(), 0u);
}

}  // namespace
}  // namespace
}  // namespace NameAliasesTest_cpp
