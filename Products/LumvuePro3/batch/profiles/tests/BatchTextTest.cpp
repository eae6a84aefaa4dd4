// The batch text, number and file helpers.
#include "BatchProfiles/BatchText.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>

#include "ScratchFolder.h"
#include "Win/TextCodec.h"

namespace BatchTextTest_cpp {
namespace {
namespace {

using namespace batch;

TEST(BatchText, ValueFormatsAndCuts) {
    // The name is copied into a string because a later setlocale call may overwrite the buffer
    // this pointer refers to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"));  // a decimal comma changes no stored number
    EXPECT_EQ(DoubleToText(1.5), L"1.500000");
    // The value rounds to zero at six decimals but keeps its minus sign.
    EXPECT_EQ(DoubleToText(-0.0000004), L"-0.000000");
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(IntToText(-40), L"-40");

    // Only 1 is true. Unlike a C condition, 2 and -1 give false.
    const struct {
        int32_t value;
        const wchar_t* text;
    } bools[] = {{1, L"true"}, {0, L"false"}, {2, L"false"}, {-1, L"false"}};
    for (const auto& b : bools) EXPECT_EQ(BoolToText(b.value), b.text) << b.value;

    EXPECT_EQ(Spaces(12), std::wstring(12, L' '));
    EXPECT_EQ(Spaces(0), L"");
    // A negative count has to be caught before it becomes a string length, since -3 turned into a
    // size_t is a huge number.
    EXPECT_EQ(Spaces(-3), L"");

    // A byte gives two lowercase digits with its leading zero kept, so 0x0A is "0a". The count
    // ends the text, not a zero byte: 0x00 is written as "00".
    const uint8_t bytes[] = {0x0A, 0xFF, 0x00};
    EXPECT_EQ(BytesToHex(bytes, 2), L"0aff");
    EXPECT_EQ(BytesToHex(bytes, 3), L"0aff00");
    EXPECT_EQ(BytesToHex(bytes, 0), L"");

    // In the first row the left trim drops the star and the blank. The right trim stops at once,
    // because "b" is not in the set, and the last set character is the blank, so "Web" follows it.
    const struct {
        const wchar_t *text, *set, *left, *right, *after;
    } cuts[] = {
        {L"* Web", L"* ", L"Web", L"* Web", L"Web"},
        {L"** * *", L"* ", L"** * *", L"** * *", L""},  // only set characters: unchanged
        {L"C:\\a/b", L"/\\", L"C:\\a/b", L"C:\\a/b", L"b"},
        {L"a/b/", L"/", L"a/b/", L"a/b", L""},
        {L"plain", L"/\\", L"plain", L"plain", L"plain"},
        {L"", L"*", L"", L"", L""},
    };
    for (const auto& c : cuts) {
        EXPECT_EQ(TrimLeftChars(c.text, c.set), c.left) << testing::PrintToString(c.text);
        EXPECT_EQ(TrimRightChars(c.text, c.set), c.right) << testing::PrintToString(c.text);
        EXPECT_EQ(AfterLastOf(c.text, c.set), c.after) << testing::PrintToString(c.text);
    }

    // Separators go between groups and not after the last one: six characters by three give one
    // dash. A count of zero, below zero or not less than the length leaves the text as it is.
    const struct {
        const wchar_t* text;
        int count;
        const wchar_t* out;
    } groups[] = {{L"abcdefg", 3, L"abc-def-g"}, {L"abcdef", 3, L"abc-def"}, {L"abcdef", 6, L"abcdef"},
                  {L"abcdef", 0, L"abcdef"},     {L"abcdef", -2, L"abcdef"}, {L"abc", 9, L"abc"},
                  {L"abcd", 1, L"a-b-c-d"}};
    for (const auto& g : groups) EXPECT_EQ(InsertSeparatorEvery(g.text, L"-", g.count), g.out) << g.text << ' ' << g.count;
    EXPECT_EQ(InsertSeparatorEvery(L"d41d8cd98f00b204", L" ", 4), L"d41d 8cd9 8f00 b204");
}

TEST(BatchText, PercentagesTruncateAndStayInRange) {
    // 2 of 3 is 66.67 and gives 66, 5 of 4 is cut to 100, -1 of 4 is raised to 0, and a whole of 0
    // gives 0 instead of a division by zero. The last row group needs arithmetic wider than 32
    // bits, since 2147483646 times 100 does not fit.
    const struct {
        int32_t part, whole, percent;
    } cases[] = {{1, 3, 33},   {2, 3, 66},   {5, 4, 100},  {-1, 4, 0},   {7, 0, 0},
                 {29, 100, 29}, {4, 4, 100}, {0, 5, 0},    {-1, -4, 25}, {1, -4, 0},
                 {2147483647, 2147483647, 100}, {2147483646, 2147483647, 99}, {-2147483647 - 1, -1, 100}};
    for (const auto& c : cases) EXPECT_EQ(PercentOf(c.part, c.whole), c.percent) << c.part << " of " << c.whole;
}

// The permission bits with set-id and sticky bits, or 0 if the file cannot be queried, which then
// fails the comparisons below.
mode_t Mode(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(BatchText, ReadOnlyIsTheOwnersWriteBit) {
    ScratchFolder folder;
    const auto file = folder.Write("f", "x");
    // A new file's mode depends on the process's umask, so chmod sets a known start value.
    const std::wstring name = win::Utf8ToWide(file.string());
    ::chmod(file.c_str(), 0664);
    EXPECT_TRUE(SetFileReadOnly(name, false));  // not read-only: nothing changes
    EXPECT_EQ(Mode(file), 0664u);
    // 0664 without 0200 is 0464: the group's write bit stays.
    EXPECT_TRUE(SetFileReadOnly(name, true));
    EXPECT_EQ(Mode(file), 0464u);  // only the owner's write bit
    EXPECT_TRUE(SetFileReadOnly(name, true));
    EXPECT_EQ(Mode(file), 0464u);
    EXPECT_TRUE(SetFileReadOnly(name, false));
    EXPECT_EQ(Mode(file), 0664u);
    EXPECT_FALSE(SetFileReadOnly(name + L".missing", true));
}

TEST(BatchText, TextFilesGetCarriageReturnsAndReplaceWhole) {
    ScratchFolder folder;
    const auto file = folder.path() / "profile.xml";
    const std::wstring name = win::Utf8ToWide(file.string());
    ASSERT_TRUE(WriteTextFile(name, "<a>\n <b/>\n</a>"));
    EXPECT_EQ(ReadFileBytes(file), "<a>\r\n <b/>\r\n</a>");
    // The empty text must leave nothing of the longer one written before.
    ASSERT_TRUE(WriteTextFile(name, ""));
    EXPECT_EQ(ReadFileBytes(file), "");
    EXPECT_FALSE(WriteTextFile(win::Utf8ToWide((folder.path() / "no" / "such.xml").string()), "x"));
}

// CI runs as root, which may write anywhere: the refusal is tested as an unprivileged user.
TEST(BatchText, AFileThatCannotBeWrittenGivesFalseAndKeepsTheOldOne) {
    ScratchFolder folder;
    const auto locked = folder.path() / "locked";
    std::filesystem::create_directory(locked);
    const auto file = locked / "profile.xml";
    // The first write has to come before the folder loses its write bits.
    ASSERT_TRUE(WriteTextFile(win::Utf8ToWide(file.string()), "old\n"));
    ::chmod(folder.path().c_str(), 0755);
    ::chmod(locked.c_str(), 0555);
    ::chmod(file.c_str(), 0666);  // the file itself could be written: the folder refuses the replacement

    // Giving up root cannot be undone, so it happens in a child; the parent keeps the rights it
    // needs to check and restore the folder.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            // The group changes first, because after setuid the process may no longer change it.
            // Exit code 10 means the switch failed, 11 that the write went through, 0 that it was
            // refused. Leaving by _exit runs no destructors, so the child does not clean up the
            // parent's folder.
            if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(10);
        }
        ::_exit(WriteTextFile(win::Utf8ToWide(file.string()), "new\n") ? 11 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadFileBytes(file), "old\r\n");
    // One entry means that the refused write left no temporary file beside the profile.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked), std::filesystem::directory_iterator()), 1);
    ::chmod(locked.c_str(), 0755);
}

}  // namespace
}  // namespace
}  // namespace BatchTextTest_cpp
