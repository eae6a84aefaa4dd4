// The set file "Lumvue.bkup": its bytes against files Python wrote from the format's
// description (tests/data/make_set_files.py), the reader's rules, and the user's folders.
#include <glib.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "Catalog/records/BackupRecords.h"
#include "Maintenance/BackupHelpers.h"
#include "Maintenance/BackupSetFile.h"
#include "ScratchFolder.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace BackupSetFileTest_cpp {
namespace {

// Test data is read as raw bytes, without any conversion, from the folder the build passes in.
std::string Fixture(const char* name) { return ReadFileBytes(std::filesystem::path(LUMVUE_TEST_DATA) / name); }

// As strings the bytes can be compared, printed and searched with find, NULs included.
std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The text's units (NULs inside it too) and the final NUL.
std::vector<uint8_t> Encoded(const std::wstring& text) {
    // Each stretch up to a NUL is converted with its own terminator, and that terminator stands
    // for the NUL found in the text. "a", NUL, "b" becomes the units a, 0, b, 0. When find reports
    // nothing, min turns npos into the end of the text, which ends the loop after the last
    // stretch. An empty text gives a single NUL.
    std::vector<uint8_t> bytes;
    for (size_t start = 0;;) {
        const size_t end = std::min(text.find(L'\0', start), text.size());
        const std::vector<uint8_t> part = win::WideToUtf16LE(text.substr(start, end - start), true);
        bytes.insert(bytes.end(), part.begin(), part.end());
        if (end == text.size()) return bytes;
        start = end + 1;
    }
}

// A unit with flags 0x2 and 0x8, which the file shows as the number 10. The tests change a copy of
// it where they need something else.
CBackupInfo CatalogOnlyUnit() {
    CBackupInfo unit;
    unit.RootName = L"Backup set";
    unit.Date = U64ToFileTime(128869369890000000ull);
    unit.RootID = 1;
    unit.UnitID = 1;
    unit.Value1 = 0x2 | 0x8;
    unit.Location = L"/backups/LumvueBK_2009-05-17";
    // Filled by a reader; the writer takes this session's folders instead.
    unit.Text4 = L"/elsewhere/Music";
    return unit;
}

TEST(BackupSetFile, BytesAreThoseOfTheFormat) {
    CBackupFolders folders;
    folders.Desktop = L"/home/anna/Desktop";
    folders.Documents = L"/home/anna/Documents";
    folders.Pictures = L"/home/anna/Pictures";
    folders.Videos = L"/home/anna/Videos";
    // Music is left empty in these folders although the unit carries a Text4, so a writer that
    // took the unit's own text would not match the file.
    const std::vector<uint8_t> catalogOnly = EncodeBackupSetFile(CatalogOnlyUnit(), folders);
    EXPECT_EQ(Bytes(catalogOnly), Fixture("catalog-only.bkup"));
    ASSERT_GE(catalogOnly.size(), 4u);
    // The file ends with a line feed and a NUL, two bytes each in UTF-16LE with the low byte
    // first. The size is checked above so that end() - 4 stays inside the vector.
    EXPECT_EQ(Bytes(std::vector<uint8_t>(catalogOnly.end() - 4, catalogOnly.end())), std::string("\x0a\0\0\0", 4));

    // Values at the edge of their types: a date of all ones, the smallest 32-bit serial, and a
    // UnitID of 2^53 + 1, which would lose its last digit if it passed through a double. The
    // camera sign in the name takes two UTF-16 units.
    CBackupInfo disc;
    disc.RootName = L"Familie M\u00fcller \U0001F4F7";
    disc.Date = U64ToFileTime(~0ull);
    disc.RootID = 12;
    disc.UnitID = 9007199254740993;
    disc.SpanID = 40;
    disc.Reserved = 77;
    disc.Value1 = 0x1 | 0x40 | 0x200;
    disc.RootFolder = L"/photos";
    disc.Location = L"/media/anna/DISC/LumvueBK_2009-05-17(1)";
    disc.Serial = INT32_MIN;
    disc.Label = L"Familie M\u00fc(3)";
    disc.UpdateNumber = 3;
    disc.Master = true;
    CBackupFolders some;
    some.Pictures = L"/home/anna/Bilder";
    some.Videos = L"/home/anna/Videos";
    some.Music = L"/home/anna/Musik";
    EXPECT_EQ(Bytes(EncodeBackupSetFile(disc, some)), Fixture("one-folder.bkup"));
}

// A grouping locale would print 1234567 with separators, and a reader would then stop at the first
// of them. The writer must give plain digits whatever the locale is.
TEST(BackupSetFile, NumbersIgnoreTheUserLocale) {
    const char* names[] = {"de_DE.UTF-8", "en_IN.UTF-8", "fr_FR.UTF-8"};
    const char* used = nullptr;
    for (const char* name : names)
        if (std::setlocale(LC_ALL, name)) {
            used = name;
            break;
        }
    if (!used) GTEST_SKIP() << "no grouping locale installed";
    CBackupInfo unit = CatalogOnlyUnit();
    unit.RootID = 1234567;
    const std::string bytes = Bytes(EncodeBackupSetFile(unit, {}));
    // The locale belongs to the whole process and is set back before the check, so that a failure
    // cannot leave it changed for later tests.
    std::setlocale(LC_ALL, "C");
    EXPECT_NE(bytes.find(Bytes(win::WideToUtf16LE(L"RootID::1234567\n", false))), std::string::npos) << used;
}

TEST(BackupSetFile, WrittenWholeAndReadBack) {
    ScratchFolder folder;
    const std::wstring path = win::Utf8ToWide((folder.path() / "Lumvue.bkup").string());
    CBackupFolders none;
    ASSERT_EQ(WriteBackupSetFile(CatalogOnlyUnit(), path, none), kSetFileOK);
    CBackupInfo read;
    ASSERT_EQ(ReadBackupSetFile(path, read), kSetFileOK);
    EXPECT_EQ(read.RootName, L"Backup set");
    EXPECT_EQ(read.Value1, 10);
    // The one number in the file fills both fields, Value1 and RootType.
    EXPECT_EQ(read.RootType, 10);
    EXPECT_EQ(read.Location, L"/backups/LumvueBK_2009-05-17");
    EXPECT_EQ(FileTimeToU64(read.Date), 128869369890000000ull);
    // A folder that is not there writes nothing.
    EXPECT_EQ(WriteBackupSetFile(CatalogOnlyUnit(), path + L".d/x/Lumvue.bkup", none), kSetFileNotWritten);
    EXPECT_EQ(ReadBackupSetFile(path + L".missing", read), kSetFileUnreadable);
}

TEST(BackupSetFile, ReadsThePythonFiles) {
    CBackupInfo unit;
    const std::string bytes = Fixture("one-folder.bkup");
    // The span looks at the string's own memory without copying it, so the string has to outlive
    // the call.
    ASSERT_EQ(ParseBackupSetFile(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), unit),
              kSetFileOK);
    EXPECT_EQ(unit.RootName, L"Familie M\u00fcller \U0001F4F7");
    EXPECT_EQ(unit.Date.dwLowDateTime, 0xFFFFFFFFu);
    EXPECT_EQ(unit.Date.dwHighDateTime, 0xFFFFFFFFu);
    // Read through a double this would come out as 9007199254740992.
    EXPECT_EQ(unit.UnitID, 9007199254740993);
    EXPECT_EQ(unit.Reserved, 77);
    EXPECT_EQ(unit.Serial, INT32_MIN);
    EXPECT_EQ(unit.RootFolder, L"/photos");
    // The folders of the session that wrote the file arrive in the numbered texts: pictures in
    // Text2, videos in Text3, music in Text4. A folder that was empty when the file was written
    // leaves its text empty.
    EXPECT_EQ(unit.Text1, L"");
    EXPECT_EQ(unit.Text2, L"/home/anna/Bilder");
    EXPECT_EQ(unit.Text3, L"/home/anna/Videos");
    EXPECT_EQ(unit.Text4, L"/home/anna/Musik");
    EXPECT_EQ(unit.Label, L"Familie M\u00fc(3)");
    EXPECT_EQ(unit.UpdateNumber, 3);
    EXPECT_TRUE(unit.Master);
    EXPECT_FALSE(unit.Default);
}

// A text for the reader and what has to come out of it. A field the text does not mention is
// expected at its default: an empty name, 0 or false.
struct ReaderCase {
    const char* what;
    std::wstring text;  // before the final NUL unit
    int result;
    std::wstring name;
    int64_t rootId;
    bool master;
    bool isDefault;
};

TEST(BackupSetFile, ReaderRules) {
    // A line is split at its first "::", so a value may contain the same sign. Keys and TRUE must
    // match in case, which is why "Master::true" is false. Numbers are read up to the first
    // character that does not fit, so "  +12abc" is 12, and a number too large stops at INT64_MAX.
    // In the NUL case the length 17 is given because the literal would otherwise end at the NUL
    // inside it.
    const ReaderCase cases[] = {
        {"a last line without :: fails, keeping the lines before", L"Name::A\nRootID::4\nbroken\n", kSetFileBadLine,
         L"A", 4, false, false},
        {"an unknown key is ignored", L"Colour::red\nName::B\n", kSetFileOK, L"B", 0, false, false},
        {"keys match with case", L"name::x\nROOTID::3\n", kSetFileOK, L"", 0, false, false},
        {"master in lower case is false", L"Master::true\nDefault::TRUE\n", kSetFileOK, L"", 0, false, true},
        {"UnitFlags sets master", L"UnitFlags::1\n", kSetFileOK, L"", 0, true, false},
        {"the value runs from the first ::", L"Name::a::b\n", kSetFileOK, L"a::b", 0, false, false},
        {"runs of line feeds part as one", L"\n\nName::C\n\n\nRootID::-7\n", kSetFileOK, L"C", -7, false, false},
        {"blanks, a sign and digits up to the first other", L"RootID::  +12abc\n", kSetFileOK, L"", 12, false,
         false},
        {"no digits give 0", L"RootID::x\n", kSetFileOK, L"", 0, false, false},
        {"a number past the range stops at its end", L"RootID::99999999999999999999\n", kSetFileOK, L"", INT64_MAX,
         false, false},
        {"missing folder lines are fine", L"Name::D\nLabel::\nMaster::TRUE\n", kSetFileOK, L"D", 0, true, false},
        {"a file of line feeds has no line", L"\n\n", kSetFileBadLine, L"", 0, false, false},
        {"a NUL ends the text early", std::wstring(L"Name::E\n\0Name::F\n", 17), kSetFileOK, L"E", 0, false, false},
    };
    for (const ReaderCase& c : cases) {
        // A new unit for each case, so values from the case before cannot hide a field that was
        // not read.
        CBackupInfo unit;
        const std::vector<uint8_t> bytes = Encoded(c.text);
        // The fields are checked after a failure too: a bad line leaves the values of the lines
        // before it in place, so callers have to go by the result and not by a filled name.
        EXPECT_EQ(ParseBackupSetFile(bytes, unit), c.result) << c.what;
        EXPECT_EQ(unit.RootName, c.name) << c.what;
        EXPECT_EQ(unit.RootID, c.rootId) << c.what;
        EXPECT_EQ(unit.Master, c.master) << c.what;
        EXPECT_EQ(unit.Default, c.isDefault) << c.what;
    }
}

TEST(BackupSetFile, RefusesWhatNoWriterMakes) {
    struct Case {
        const char* what;
        std::string bytes;
        int result;
    };
    // A good line that lacks just the closing NUL; the cases below are built from it.
    const std::string line = Bytes(win::WideToUtf16LE(L"Name::A\n", false));
    // Each input breaks one rule. The large one ends properly with a line feed and a NUL, so its
    // size is the reason for the refusal. In the odd one three zero bytes follow the line, one
    // more than a NUL unit takes.
    const Case cases[] = {
        {"no NUL at the end", line, kSetFileNotTerminated},
        {"no line feed before the NUL", Bytes(win::WideToUtf16LE(L"Name::A", true)), kSetFileNotTerminated},
        {"an odd number of bytes", line + std::string("\0\0\0", 3), kSetFileNotTerminated},
        {"empty", std::string(), kSetFileNotTerminated},
        {"over 1 MiB", std::string(kMaxBackupSetFileBytes + 2, 'A') + line + std::string(2, '\0'), kSetFileTooLarge},
    };
    for (const Case& c : cases) {
        CBackupInfo unit;
        EXPECT_EQ(ParseBackupSetFile(std::span(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), unit),
                  c.result)
            << c.what;
        // These checks come before any line is read, so the unit stays untouched, unlike after a
        // bad line.
        EXPECT_EQ(unit.RootName, L"") << c.what;
    }
    // A file of 2 MiB is refused before it is read.
    ScratchFolder folder;
    std::string big(2u << 20, 'x');
    // The last four bytes are made a valid ending, so that nothing but the size can be the cause
    // of the refusal.
    big.replace(big.size() - 4, 4, std::string("\x0a\0\0\0", 4));
    const auto path = folder.Write("Lumvue.bkup", big);
    CBackupInfo unit;
    EXPECT_EQ(ReadBackupSetFile(win::Utf8ToWide(path.string()), unit), kSetFileTooLarge);
    // A folder in the file's place gives an error result as well.
    EXPECT_EQ(ReadBackupSetFile(win::Utf8ToWide(folder.path().string()), unit), kSetFileUnreadable);
    // A pipe in the set file's place is no file to wait for.
    const auto fifo = folder.path() / "pipe.bkup";
    // Opening a pipe for reading normally waits until someone writes to it. Nobody does here, so a
    // reader that simply opened the path would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadBackupSetFile(win::Utf8ToWide(fifo.string()), unit), kSetFileUnreadable);
}

// The user's folders come from user-dirs.dirs, read once a process: each case runs in a child.
void ExpectFolders(const std::string& dirs, const char* missingKey, bool hasMissing) {
    ScratchFolder home;
    std::filesystem::create_directories(home.path() / "config");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // GLib reads it.
    std::ofstream(home.path() / "config/user-dirs.dirs") << dirs;
    // Both variables have to be set before the cache is reloaded, since GLib finds user-dirs.dirs
    // through them and keeps what it has read.
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    g_reload_user_special_dirs_cache();
    std::wstring music;
    // Each check has an exit code of its own, from 2 to 5, so the code reported by the parent test
    // names the check that failed.
    if (GetSpecialFolderPath(&music, BackupSpecialFolder::Music) != hasMissing) std::_Exit(2);
    // A null target must be refused, even for a folder that exists in the settings.
    if (GetSpecialFolderPath(nullptr, BackupSpecialFolder::Pictures)) std::_Exit(3);
    std::wstring pictures;
    if (!GetSpecialFolderPath(&pictures, BackupSpecialFolder::Pictures) ||
        pictures != win::Utf8ToWide((home.path() / "Fotos").string()))
        std::_Exit(4);
    // The same settings are followed into the written file: a folder the desktop does not name
    // gets no line at all, not a line with an empty value.
    const std::string bytes = Bytes(EncodeBackupSetFile(CBackupInfo(), CurrentBackupFolders()));
    const bool hasLine = bytes.find(Bytes(win::WideToUtf16LE(win::Utf8ToWide(missingKey), false))) != std::string::npos;
    std::_Exit(hasLine == hasMissing ? 0 : 5);
}

TEST(BackupSetFile, FoldersFromTheDesktop) {
    const std::string pictures = "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    // EXPECT_EXIT runs the call in a child process, so the changed environment and GLib's cache do
    // not reach the other tests. The first case has no music folder and expects no line for it;
    // the second adds one and expects the line.
    EXPECT_EXIT(ExpectFolders(pictures, "My Music::", false), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(ExpectFolders(pictures + "XDG_MUSIC_DIR=\"$HOME/Musik\"\n", "My Music::", true),
                testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace BackupSetFileTest_cpp
