/*
 * Checks how the name of an archive member turns into a path below a target folder. Both kinds of
 * slash separate parts, empty and "." parts drop out, and a name that climbs, is absolute, has a
 * drive or leaves nothing is refused. One test drives JoinMemberPath from a table; the other
 * passes what ParseMemberName fills in on to ImpliedFolders.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Data/ArchiveNames.h"

namespace ArchiveNamesTest_cpp {
namespace {

TEST(ArchiveNames, MemberNamesThatLeaveTheTargetAreRefused) {
    const struct {
        const wchar_t* name;
        const wchar_t* joined;  // null: refused
    } cases[] = {
        {L"a/b/c.jpg", L"/t/a/b/c.jpg"},
        {L"a\\b\\c.jpg", L"/t/a/b/c.jpg"},
        {L"./a//b/./c.jpg", L"/t/a/b/c.jpg"},
        {L"dir\\", L"/t/dir"},
        {L"x..y/..z", L"/t/x..y/..z"},  // dots inside a name are a name
        {L"../x", nullptr},
        {L"/etc/x", nullptr},
        {L"\\etc\\x", nullptr},
        {L"a/../../x", nullptr},
        {L"a/..", nullptr},
        {L"a\\..\\..\\x", nullptr},
        {L"C:\\x", nullptr},
        {L"c:x", nullptr},
        {L"", nullptr},
        {L"./", nullptr},
        {L"ab:c", L"/t/ab:c"},  // no drive: a colon elsewhere is an ordinary character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        // The preset text shows that a refusal also leaves the output alone.
        std::wstring out = L"untouched";
        EXPECT_EQ(JoinMemberPath(L"/t", c.name, out), c.joined != nullptr);
        EXPECT_EQ(out, c.joined ? c.joined : L"untouched");
    }
    // The explicit length keeps the embedded null; from the bare literal the string would be just
    // "a".
    std::wstring withNul(L"a\0b", 3), out;
    EXPECT_FALSE(JoinMemberPath(L"/t", withNul, out));
    EXPECT_FALSE(JoinMemberPath(L"/t", std::wstring(PATH_MAX, L'n'), out));
}

TEST(ArchiveNames, ImpliedFoldersComeOutermostFirst) {
    MemberPath member;
    ASSERT_TRUE(ParseMemberName(L"a/b/c.jpg", member));
    EXPECT_FALSE(member.folder);
    EXPECT_EQ(ImpliedFolders(member), (std::vector<std::wstring>{L"a", L"a/b"}));
    // The trailing separator makes b the folder member itself, so only its parent "a" is implied.
    ASSERT_TRUE(ParseMemberName(L"a\\b\\", member));
    EXPECT_TRUE(member.folder);
    EXPECT_EQ(ImpliedFolders(member), (std::vector<std::wstring>{L"a"}));
}

}  // namespace
}  // namespace ArchiveNamesTest_cpp
