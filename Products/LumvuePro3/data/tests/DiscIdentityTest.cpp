/*
 * Checks how discs are identified, named and matched to catalogue roots, and how paths on a disc
 * are resolved. The first tests are plain tables of input and expected text for the id, matching
 * and naming functions. DiscFilesTest builds a small disc folder for the lookups that need real
 * files, and the last tests treat paths as text beneath a mount point. Functions that can fail to
 * find something return an empty result or null, which the tables write as nullptr.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Data/DiscIdentity.h"

namespace DiscIdentityTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The first form pads to eight hex digits. The Picture CD form drops the leading zeros and puts
// the dash after the first four digits that remain: 12ABCD becomes 12AB-CD, and 0 has a single
// digit and nothing behind the dash.
TEST(DiscIdentityTest, DiscIdForms) {
    struct Case { uint32_t serial; const wchar_t* id; const wchar_t* pictureCD; };
    const Case cases[] = {
        {0x0012ABCD, L"0012-ABCD", L"12AB-CD"},
        {0x012AB3CD, L"012A-B3CD", L"12AB-3CD"},
        {0, L"0000-0000", L"0-"},
        {0xFFFFFFFF, L"FFFF-FFFF", L"FFFF-FFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDiscID(c.serial), c.id);
        EXPECT_EQ(FormatPictureCDID(c.serial), c.pictureCD);
    }
}

// Dashes, braces and blanks are dropped, letters become capitals, and the digits are padded on the
// left to eight as one number, so "1-2" is 12 and not 0001-0002. From a longer id the first four
// and last four digits stay: 123456789A loses its 56.
TEST(DiscIdentityTest, NormaliseDiscID) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"A2B-3C4D", L"0A2B-3C4D"},  {L"0A2B-3C4D", L"0A2B-3C4D"}, {L"1-2", L"0000-0012"},
        {L"12345-6789A", L"1234-789A"}, {L"12ab3cd", L"012A-B3CD"},  {L"{0012 abcd}", L"0012-ABCD"},
        {L"", L"0000-0000"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(NormaliseDiscID(in), out) << in;
}

TEST(DiscIdentityTest, MatchingUnderEachMode) {
    // The first and third roots share an id, and the first and second share a label. A test on one
    // of the two alone therefore takes the earlier root, and only both together reach the third.
    std::vector<CDBFolderRootRec> roots(3);
    roots[0].Name = L"first";
    roots[0].DiscID = L"0012-ABCD";
    roots[0].VolumeLabel = L"HOLIDAY";
    roots[1].Name = L"second";
    roots[1].DiscID = L"0099-0000";
    roots[1].VolumeLabel = L"HOLIDAY";
    roots[2].Name = L"third";
    roots[2].DiscID = L"0012-ABCD";
    roots[2].VolumeLabel = L"WORK";
    struct Case { int mode; const wchar_t* id; const wchar_t* label; const wchar_t* match; };
    // Mode 1 compares the id and mode 0 the label. Mode 2 compares the id, and the label too when
    // one is given. Mode 3 finds nothing, even where both would fit.
    const Case cases[] = {
        {1, L"0012-ABCD", L"", L"first"},     {1, L"0012-abcd", L"", nullptr},  // ids are case-sensitive
        {0, L"", L"HOLIDAY", L"first"},       // the label alone cannot tell the first two apart
        {0, L"0099-0000", L"", nullptr},      // no test applies
        {2, L"0012-ABCD", L"WORK", L"third"}, {2, L"0099-0000", L"WORK", nullptr},
        {2, L"0099-0000", L"", L"second"},    {3, L"0012-ABCD", L"HOLIDAY", nullptr},
    };
    for (const auto& c : cases) {
        const auto* root = MatchNorrithRoot(roots, c.id, c.label, c.mode);
        // A null result is turned into a text before comparing, so a missing match fails with a
        // readable message instead of being dereferenced.
        EXPECT_EQ(root ? root->Name : L"(none)", c.match ? c.match : L"(none)")
            << c.mode << " " << c.id;
    }
}

// A result of 0 accepts the name; otherwise it is the number of the text to show. Blanks at both
// ends are removed before counting, so 80 characters with a blank at either end pass as 78, while
// four blanks count as empty.
TEST(DiscIdentityTest, NamingChecks) {
    const std::pair<std::wstring, int> cases[] = {
        {L"    ", kTextNameLength},
        {std::wstring(79, L'n'), kTextNameLength},
        {std::wstring(78, L'n'), 0},
        {L" " + std::wstring(78, L'n') + L" ", 0},
        {L" Holiday ", 0},
        {L"a/b", kTextNameCharacters},
        {L"a|b", kTextNameCharacters},
        {L"what?", kTextNameCharacters},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(CheckNorrithName(name), text) << name.size();
}

TEST(DiscIdentityTest, UniqueNames) {
    auto roots = [](std::initializer_list<const wchar_t*> names) {
        std::vector<CDBFolderRootRec> out;
        for (auto* n : names) out.emplace_back().Name = n;
        return out;
    };
    EXPECT_EQ(MakeUniqueNorrithName(L"Disc", roots({L"Other"})), L"Disc");
    EXPECT_EQ(MakeUniqueNorrithName(L"Disc", roots({L"Disc"})), L"Disc_2");
    // The new name is carried on along the list: "Disc" meets the first root and becomes "Disc_2",
    // which meets the second and gets another suffix.
    EXPECT_EQ(MakeUniqueNorrithName(L"Disc", roots({L"Disc", L"Disc_2"})), L"Disc_2_2");
    EXPECT_EQ(MakeUniqueNorrithName(L"Disc", roots({L"Disc_2", L"Disc"})), L"Disc_2");  // one walk, in order
    const std::wstring full(79, L'x');
    const auto cut = MakeUniqueNorrithName(full, roots({full.c_str()}));
    EXPECT_EQ(cut.size(), 79u);
    // The suffix must fit within 79 characters, so the name is cut to 77 before "_2" is added.
    EXPECT_EQ(cut, std::wstring(77, L'x') + L"_2");
}

class DiscFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("disc-identity-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left, since stray files
        // would change the lookups.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "pictures");
        std::ofstream(dir_ / "pictures" / "img.JPG") << "x";
        // The lines end in CR LF, as on a disc written for Windows, and the values must come back
        // without the CR. "Empty" is followed by another line to catch a reader that skips line
        // ends while looking for a value.
        std::ofstream(dir_ / "info.cd") << "Disc = Kodak Picture CD\r\nDate = 2001:02:03 04:05:06\r\nEmpty =\r\n"
                                        << "Next = after\r\n= no key\r\n";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(DiscFilesTest, NamesFoundWithoutRegardToCase) {
    // The result carries the spelling found on the disc, not the one asked for, because it is used
    // to open the file on a case-sensitive system.
    EXPECT_EQ(FindChildNoCase(dir_, L"Info.cd"), dir_ / "info.cd");
    EXPECT_EQ(FindPathNoCase(dir_, L"Pictures\\IMG.jpg"), dir_ / "pictures" / "img.JPG");
    // The path would lead to a file that exists, so it is the ".." itself that is refused.
    EXPECT_FALSE(FindPathNoCase(dir_, L"Pictures\\..\\info.cd"));
    EXPECT_FALSE(FindChildNoCase(dir_, L"PHOTO_CD"));
}

TEST_F(DiscFilesTest, InfoValues) {
    const fs::path info = dir_ / "info.cd";
    struct Case { const char* key; size_t max; const wchar_t* value; };
    const Case cases[] = {
        {"disc", 80, L"Kodak Picture CD"},
        {"DATE", 80, L"2001:02:03 04:05:06"},
        {"Date", 4, L"2001"},
        {"Empty", 80, L""},  // a line that ends at "=" gives nothing, not the next line
        {"Missing", 80, L"unchanged"},
    };
    for (const auto& c : cases) {
        // Filled beforehand to tell a value that was left alone from one that was set to empty.
        std::wstring value = L"unchanged";
        // True says that the file could be read, not that the key was found: a missing key also
        // gives true and leaves the value as it was.
        EXPECT_TRUE(ReadInfoValue(info, c.key, c.max, value));
        EXPECT_EQ(value, c.value) << c.key;
    }
    std::wstring value;
    EXPECT_FALSE(ReadInfoValue(dir_ / "none.cd", "Disc", 80, value));
}

TEST(DiscPathTest, PicturePathsStayOnTheDisc) {
    const fs::path mount = "/media/cdrom";
    // Relative paths are placed under the mount point, and absolute ones must already lie beneath
    // it. The comparison goes by whole folder names, so /media/cdrom2 does not pass for starting
    // with the same letters. The mount point itself is no picture.
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"Pictures\\001.jpg", "/media/cdrom/Pictures/001.jpg"},
        {L"PHOTO_CD\\IMAGES\\IMG0001.PCD", "/media/cdrom/PHOTO_CD/IMAGES/IMG0001.PCD"},
        {L"/media/cdrom/DCIM/a.jpg", "/media/cdrom/DCIM/a.jpg"},
        {L"/media/cdrom2/a.jpg", nullptr},
        {L"/etc/passwd", nullptr},
        {L"..\\..\\etc\\passwd", nullptr},
        {L"Pictures/../../../etc/passwd", nullptr},
        {L"/media/cdrom/../../etc/passwd", nullptr},
        {L"E:\\Pictures\\001.jpg", nullptr},
        {L"", nullptr},
        {L"/media/cdrom", nullptr},
    };
    for (const auto& [stored, want] : cases) {
        const auto got = ResolveDiscPicturePath(mount, stored);
        if (want) EXPECT_EQ(got, fs::path(want)) << stored;
        else EXPECT_FALSE(got) << stored;
    }
}

TEST(DiscPathTest, CatalogFolderOfAPicture) {
    struct Case { const wchar_t* stored; const wchar_t* mount; const wchar_t* folder; const wchar_t* name; };
    // The folder is relative to the mount point and begins with a backslash, so a picture in the
    // top folder gets a lone backslash. A relative path needs no mount point to split.
    const Case cases[] = {
        {L"/media/cdrom/DCIM/100/a.jpg", L"/media/cdrom", L"\\DCIM\\100", L"a.jpg"},
        {L"/media/cdrom/a.jpg", L"/media/cdrom", L"\\", L"a.jpg"},
        {L"/run/media/u/LONG NAME/x/b.jpg", L"/run/media/u/LONG NAME", L"\\x", L"b.jpg"},
        {L"Pictures\\001.jpg", L"", L"\\Pictures", L"001.jpg"},
    };
    for (const auto& c : cases) {
        const auto split = SplitDiscPicturePath(c.stored, c.mount);
        ASSERT_TRUE(split) << c.stored;
        EXPECT_EQ(split->folder, c.folder);
        EXPECT_EQ(split->name, c.name);
    }
    EXPECT_FALSE(SplitDiscPicturePath(L"/elsewhere/a.jpg", L"/media/cdrom"));
}

}  // namespace
}  // namespace
}  // namespace DiscIdentityTest_cpp
