/*
 * Runs the private profile functions against real files in a temporary folder. A test puts raw
 * bytes in the file or lets the write functions create it, then checks returned text, lengths and
 * error codes, or the exact bytes left on disk. Later tests cover two processes writing at once
 * and reads that follow a change made behind the functions' back.
 */
#include "Win/IniFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "Win/WinError.h"

namespace IniFileTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Gives every test its own folder and the path of a test.ini that does not exist until the test
// writes it, so the missing-file case needs no setup.
class IniFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/lumvue-ini-XXXXXX";
        dir_ = mkdtemp(tmpl);
        path_ = dir_ / "test.ini";
        wpath_ = win::Utf8ToWide(path_.string());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // bytes are on file before the next call reads them.
    void Put(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string Contents() const {
        // Binary mode keeps line ends as stored, which the byte comparisons depend on.
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The pointer belongs to wpath_ and stays valid until the fixture is destroyed.
    const wchar_t* File() const { return wpath_.c_str(); }

    // Splits a double-null list of `n` characters.
    static std::vector<std::wstring> Split(const wchar_t* buffer, DWORD n) {
        std::vector<std::wstring> out;
        // For "Window\0Colors\0" with n = 14, i goes 0, 7, 14 and the loop stops before the
        // closing null. Every entry must be null-terminated within the buffer.
        for (DWORD i = 0; i < n;) {
            std::wstring s(buffer + i);
            out.push_back(s);
            i += DWORD(s.size()) + 1;
        }
        return out;
    }

    fs::path dir_, path_;
    std::wstring wpath_;
};

// Holds deliberate traps: a repeated key and a repeated section that differ in case, a
// commented-out key, quoted and empty values, and a line without an equals sign.
constexpr const char* kSample =
    "; settings\r\n"
    "[Window]\r\n"
    "Left = 10 \r\n"
    "Title=\"  quoted  \"\r\n"
    "Single='x'\r\n"
    "Empty=\r\n"
    "Long=abcdefghij\r\n"
    ";Hidden=1\r\n"
    "left=20\r\n"
    "\r\n"
    "[Colors]\r\n"
    "Back=255 0 0\r\n"
    "Bare line\r\n"
    "[window]\r\n"
    "Other=3\r\n";

}  // namespace

TEST_F(IniFile, ReadsValuesWithTheSystemRules) {
    Put(kSample);
    const struct {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* def;
        DWORD size;
        std::wstring expected;
        DWORD result;
    } cases[] = {
        {L"Window", L"Left", L"d", 64, L"10", 2},
        {L"WINDOW", L"LEFT", L"d", 64, L"10", 2},          // names without case; first key wins
        {L"Window", L"Title", L"d", 64, L"  quoted  ", 10},  // matching quotes removed
        {L"Window", L"Single", L"d", 64, L"x", 1},
        {L"Window", L"Empty", L"d", 64, L"", 0},
        {L"Window", L"Long", L"d", 5, L"abcd", 4},          // cut: size - 1
        {L"Window", L"Long", L"d", 11, L"abcdefghij", 10},
        {L"Window", L"Hidden", L"d", 64, L"d", 1},          // comments are not keys
        {L"Window", L"Other", L"none  ", 64, L"none", 4},   // only the first section of a name; default trimmed
        {L"Nope", L"Left", nullptr, 64, L"", 0},
        {L"Colors", L"back", L"", 64, L"255 0 0", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << "/" << c.key << " size " << c.size);
        wchar_t buffer[64];
        // The filler keeps leftover zeros from passing as a terminator the function failed to
        // write.
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        EXPECT_EQ(GetPrivateProfileStringW(c.section, c.key, c.def, buffer, c.size, File()), c.result);
        EXPECT_EQ(std::wstring(buffer), c.expected);
    }
}

TEST_F(IniFile, ListsAreDoubleNullAndCutWithSizeMinusTwo) {
    Put(kSample);
    wchar_t buffer[64];
    DWORD n = GetPrivateProfileSectionNamesW(buffer, 64, File());
    EXPECT_EQ(Split(buffer, n), (std::vector<std::wstring>{L"Window", L"Colors"}));
    // The count includes the null after each name but not the closing one: 7 for "Window" plus 7
    // for "Colors". The later [window] adds no second entry.
    EXPECT_EQ(n, 14u);
    EXPECT_EQ(buffer[n], L'\0');

    // A null key asks for the key names of the section; a line without an equals sign is listed as
    // a whole.
    n = GetPrivateProfileStringW(L"colors", nullptr, nullptr, buffer, 64, File());
    EXPECT_EQ(Split(buffer, n), (std::vector<std::wstring>{L"Back", L"Bare line"}));

    n = GetPrivateProfileSectionW(L"Colors", buffer, 64, File());
    EXPECT_EQ(Split(buffer, n), (std::vector<std::wstring>{L"Back=255 0 0", L"Bare line"}));

    // "Window\0Colors\0\0" needs 15; with 10 the list is cut and ends in two nulls.
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    n = GetPrivateProfileSectionNamesW(buffer, 10, File());
    // Size 10 less the two closing nulls leaves 8 characters: "Window", its null and the "C" of
    // "Colors".
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(std::wstring(buffer, 10), std::wstring(L"Window\0Co\0\0", 10).substr(0, 8) + std::wstring(2, L'\0'));
    // The first element past the stated size must stay untouched.
    EXPECT_EQ(buffer[10], L'#');

    n = GetPrivateProfileSectionW(L"Missing", buffer, 64, File());
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(buffer[0], L'\0');
    // Even an empty list ends in two nulls, so a caller walking it stops at once.
    EXPECT_EQ(buffer[1], L'\0');
}

TEST_F(IniFile, MissingFileGivesDefaultsAndFileNotFound) {
    wchar_t buffer[16];
    EXPECT_EQ(GetPrivateProfileStringW(L"A", L"B", L"def", buffer, 16, File()), 3u);
    EXPECT_EQ(std::wstring(buffer), L"def");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(GetPrivateProfileIntW(L"A", L"B", 42, File()), 42u);
    // Reading must not create the file.
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(IniFile, ReadsIntegers) {
    // An empty or missing value gives the default 9, while text without leading digits gives 0.
    // Digits are read up to the first other character, and 4294967297 wraps at 2^32 to 1.
    Put("[N]\ndec=123\nneg=-5\nhex=0x1F\nlead=  77abc\njunk=abc\nempty=\nbig=4294967297\n");
    const struct {
        const wchar_t* key;
        UINT expected;
    } cases[] = {
        {L"dec", 123}, {L"neg", UINT(-5)}, {L"hex", 31}, {L"lead", 77}, {L"junk", 0}, {L"empty", 9}, {L"missing", 9},
        {L"big", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key);
        EXPECT_EQ(GetPrivateProfileIntW(L"n", c.key, 9, File()), c.expected);
    }
}

TEST_F(IniFile, WritesKeysAndSectionsInPlace) {
    // The first write creates both the file and the section.
    ASSERT_TRUE(WritePrivateProfileStringW(L"Window", L"Left", L"10", File()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Window", L"Top", L"20", File()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Other", L"A", L"1", File()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"WINDOW", L"LEFT", L"11", File()));  // keeps the stored spelling
    ASSERT_TRUE(WritePrivateProfileStringW(L"window", L"Right", L"30", File()));
    EXPECT_EQ(Contents(), "[Window]\r\nLeft=11\r\nTop=20\r\nRight=30\r\n[Other]\r\nA=1\r\n");

    ASSERT_TRUE(WritePrivateProfileStringW(L"Window", L"top", nullptr, File()));  // delete a key
    // Deleting a key that is not there counts as success and changes nothing.
    ASSERT_TRUE(WritePrivateProfileStringW(L"Window", L"absent", nullptr, File()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"other", nullptr, nullptr, File()));  // delete a section
    EXPECT_EQ(Contents(), "[Window]\r\nLeft=11\r\nRight=30\r\n");

    // Nothing but the target is left in the folder: the temporary file was renamed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Names are stored trimmed; names asked for with outer blanks must find them, or every
// write would add another section and no read would see it.
TEST_F(IniFile, NamesWithOuterBlanksFindTheTrimmedEntries) {
    ASSERT_TRUE(WritePrivateProfileStringW(L"A\t", L" k ", L"1", File()));
    ASSERT_TRUE(WritePrivateProfileStringW(L" a", L"K", L"2", File()));
    wchar_t buffer[8];
    EXPECT_EQ(GetPrivateProfileStringW(L"a ", L"\tk", L"d", buffer, 8, File()), 1u);
    EXPECT_EQ(std::wstring(buffer), L"2");
    ASSERT_TRUE(WritePrivateProfileStringW(L"A ", L"k ", nullptr, File()));
    // The header keeps the tab from the first write, so stored names must be trimmed when compared
    // as well. One header shows that the differently spaced names met the same section.
    EXPECT_EQ(Contents(), "[A\t]\r\n");
}

TEST_F(IniFile, KeepsCommentsLineEndsAndBlankSeparators) {
    Put("; top\n[A]\nx=1\n\n[B]\ny=2\n");
    ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"z", L"3", File()));
    // The new key goes before the blank line that separates the sections, and takes the file's
    // bare line feed instead of CR LF.
    EXPECT_EQ(Contents(), "; top\n[A]\nx=1\nz=3\n\n[B]\ny=2\n");
}

TEST_F(IniFile, CarriageReturnsBeforeALineBreakEndTheLine) {
    Put("[A]\nk\r\r\nlast\r\r");
    wchar_t buf[64];
    ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"n", L"1", File()));
    // Nine is 2 for "k", 5 for "last" and 2 for "n", nulls included. A stray carriage return kept
    // in a name would raise it.
    EXPECT_EQ(GetPrivateProfileStringW(L"A", nullptr, L"", buf, 64, File()), 9u);
    EXPECT_EQ(std::wstring(buf, 8), std::wstring(L"k\0last\0n", 8));
    // The write also normalizes the old lines to CR LF, including the last one, which had no line
    // feed.
    EXPECT_EQ(Contents(), "[A]\r\nk\r\nlast\r\nn=1\r\n");
}

TEST_F(IniFile, KeepsUtf16FilesUtf16) {
    auto bytes = win::WideToUtf16LE(L"[S]\r\nk=\u00E9\U0001F4F7\r\n", false);
    // The byte order mark is put in front by hand; it is what marks the file as UTF-16.
    Put("\xFF\xFE" + std::string(bytes.begin(), bytes.end()));
    wchar_t buffer[16];
    // The count is in wchar_t units, and the character beyond U+FFFF takes one here.
    EXPECT_EQ(GetPrivateProfileStringW(L"s", L"K", L"", buffer, 16, File()), 2u);
    EXPECT_EQ(std::wstring(buffer), L"\u00E9\U0001F4F7");
    ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"n", L"1", File()));
    std::string after = Contents();
    ASSERT_GE(after.size(), 2u);
    EXPECT_EQ(after.substr(0, 2), "\xFF\xFE");
    // Decoding starts after the two bytes of the mark.
    EXPECT_EQ(win::Utf16LEToWide(after.data() + 2, after.size() - 2), L"[S]\r\nk=\u00E9\U0001F4F7\r\nn=1\r\n");
}

TEST_F(IniFile, RefusesTextThatWouldBreakTheFile) {
    Put("[A]\r\nx=1\r\n");
    const struct {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
    } cases[] = {
        {L"A", L"x", L"1\r\n[Evil]"}, {L"A", L"x=y", L"1"}, {L"A", L"[x]", L"1"}, {L"A]", L"x", L"1"},
        {L"A", L";x", L"1"},          {L"A", L"  ", L"1"},  {nullptr, L"x", L"1"},
    };
    // A line break in a value could start a new section, and an equals sign, bracket or leading
    // semicolon in a name would read back as something else.
    for (const auto& c : cases) {
        EXPECT_FALSE(WritePrivateProfileStringW(c.section, c.key, c.value, File()));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // One bad entry refuses the whole block, so the valid ok=1 in front of it is not written
    // either.
    EXPECT_FALSE(WritePrivateProfileSectionW(L"A", L"ok=1\0[Evil]\0", File()));
    EXPECT_EQ(Contents(), "[A]\r\nx=1\r\n");
}

TEST_F(IniFile, WritesWholeSections) {
    Put("[A]\r\nold=1\r\n;note\r\n\r\n[B]\r\nb=2\r\n");
    // The new lines replace everything in the section, its comment too, but the blank line before
    // [B] stays. The literal's own final null closes the list.
    ASSERT_TRUE(WritePrivateProfileSectionW(L"a", L"x=1\0y=2\0", File()));
    // A section that does not exist yet is appended at the end of the file.
    ASSERT_TRUE(WritePrivateProfileSectionW(L"C", L"z=3\0", File()));
    EXPECT_EQ(Contents(), "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nb=2\r\n[C]\r\nz=3\r\n");

    wchar_t buffer[32];
    DWORD n = GetPrivateProfileSectionW(L"A", buffer, 32, File());
    EXPECT_EQ(Split(buffer, n), (std::vector<std::wstring>{L"x=1", L"y=2"}));

    // A null list removes the header together with its entries.
    ASSERT_TRUE(WritePrivateProfileSectionW(L"B", nullptr, File()));
    EXPECT_EQ(Contents(), "[A]\r\nx=1\r\ny=2\r\n\r\n[C]\r\nz=3\r\n");
}

// Both processes change the same section of one file. A write based on an outdated reading would
// drop keys the other had just added, and the final count would fall below 80.
TEST_F(IniFile, ConcurrentWritersInTwoProcessesLoseNothing) {
    constexpr int kEach = 40;
    pid_t children[2];
    for (int who = 0; who < 2; ++who) {
        children[who] = fork();
        if (children[who] == 0) {
            for (int i = 0; i < kEach; ++i) {
                std::wstring key = L"k" + std::to_wstring(who) + L"_" + std::to_wstring(i);
                if (!WritePrivateProfileStringW(L"S", key.c_str(), L"1", File())) _exit(1);
            }
            // The child must end here; otherwise it would go on with the loop, fork again and
            // reach TearDown, which deletes the shared folder.
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The 80 names need 460 characters with their nulls, so the list is not cut and a low count
    // can only mean lost keys.
    std::vector<wchar_t> buffer(4096);
    DWORD n = GetPrivateProfileStringW(L"S", nullptr, nullptr, buffer.data(), DWORD(buffer.size()), File());
    EXPECT_EQ(Split(buffer.data(), n).size(), size_t(2 * kEach));
}

TEST_F(IniFile, WriteIntoMissingFolderFails) {
    const std::wstring missing = win::Utf8ToWide((dir_ / "no" / "such.ini").string());
    EXPECT_FALSE(WritePrivateProfileStringW(L"A", L"b", L"c", missing.c_str()));
    // A missing folder is reported differently from a missing file, which gives
    // ERROR_FILE_NOT_FOUND on reading.
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// Readers keep the files they parsed; every way of changing a file between two reads is seen by
// the second.
TEST_F(IniFile, AReadAfterAChangeSeesItHoweverTheFileWasChanged) {
    const auto value = [&] {
        wchar_t buffer[32] = {};
        GetPrivateProfileStringW(L"S", L"K", L"none", buffer, 32, File());
        return std::wstring(buffer);
    };
    struct Row {
        const char* what;
        std::function<void()> change;
        const wchar_t* after;
    };
    // The rows run in order on one file, each starting from what the last one left. The first
    // keeps the size at 8 bytes, so comparing sizes alone would miss it.
    const Row rows[] = {
        {"rewritten in place, same size", [&] { Put("[S]\nK=2\n"); }, L"2"},
        {"rewritten in place, longer", [&] { Put("[S]\nK=333\n"); }, L"333"},
        {"replaced by a rename",
         [&] {
             // The stream is closed before the rename, so the new file arrives complete.
             std::ofstream(dir_ / "new.ini", std::ios::binary) << "[S]\nK=4\n";
             fs::rename(dir_ / "new.ini", path_);
         },
         L"4"},
        {"written through the profile functions", [&] { WritePrivateProfileStringW(L"S", L"K", L"5", File()); }, L"5"},
        {"removed", [&] { fs::remove(path_); }, L"none"},
        {"made again", [&] { Put("[S]\nK=6\n"); }, L"6"},
    };
    Put("[S]\nK=1\n");
    EXPECT_EQ(value(), L"1");
    // The repeated read gives a kept copy the chance to be used before the first change.
    EXPECT_EQ(value(), L"1");
    for (const Row& row : rows) {
        row.change();
        EXPECT_EQ(value(), row.after) << row.what;
        // The first read after a change must notice it; this one checks that the renewed copy
        // gives the same answer.
        EXPECT_EQ(value(), row.after) << row.what;
    }
}

}  // namespace
}  // namespace IniFileTest_cpp
