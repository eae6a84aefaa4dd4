// The scanner wizard's settings: the defaults on an empty registry, every value read back as
// saved, the date-name rule, the stored subfolder names (their bytes, a damaged tail, at most 15
// newest first, no date names) and the folders (at most 8, the chosen one first).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Foundation/RegistryKey.h"
#include "Import/TwainWizardSettings.h"
#include "ScratchFolder.h"
#include "Unprivileged.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace TwainWizardSettingsTest_cpp {
namespace {

namespace fs = std::filesystem;

// These tests drive the settings class and its free helper functions against a scratch registry
// and real temporary folders. An object loads its values when constructed and stores the plain
// ones when destroyed, so a round trip needs one object to end before the next begins. Subfolder
// names and folders instead go through explicit save and load calls. The byte format, the choice
// of names to store and the making of a destination are tested as plain functions without the
// registry. Most checks run over tables of cases.
constexpr const wchar_t* kKey = L"Software\\LumvueTest\\TwainWizard";

// Its name is the suite name of the TEST_F tests, which share kKey. GoogleTest refuses TEST and
// TEST_F under one suite name, so the plain functions have suites of their own.
class TwainWizardSettings : public ScratchRegistryTest {};

// The values in the order they are stored, the two strings in UTF-8.
std::string Values(const CTwainWizardSettings& s) {
    // Each number is followed by a space and the strings are split by bars, so an empty scanner
    // name and file name with sequence 1 end the text in " |1|". One comparison thus covers all
    // nine values, and a swapped pair shows up as well.
    std::string text;
    for (DWORD value : {s.m_showFirstPage, s.m_browseToFiles, s.m_multiScan, s.m_multiPage, s.m_outputFormatS, s.m_outputFormatM})
        text += std::to_string(value) + " ";
    return text + win::WideToUtf8(s.m_scannerName) + "|" + std::to_string(s.m_sequence) + "|" + win::WideToUtf8(s.m_filename);
}

TEST_F(TwainWizardSettings, AnEmptyRegistryGivesTheDefaults) {
    CTwainWizardSettings settings(kKey);
    EXPECT_EQ(Values(settings), "1 1 0 0 " + std::to_string(0x0047504A) + " " + std::to_string(0x46464954) + " |1|");
    EXPECT_EQ(settings.GetOutputFormat(), kTwainJpegFormat);
    // Starts as the opposite of the expected answer, so the check after the call fails if
    // LoadSubfolders leaves it untouched.
    bool dateChosen = false;
    EXPECT_TRUE(settings.LoadSubfolders(dateChosen).empty());
    EXPECT_TRUE(dateChosen);
    EXPECT_TRUE(settings.LoadFolders().empty());
}

TEST_F(TwainWizardSettings, EveryValueComesBackAsTheDestructorSavedIt) {
    {
        // The inner block ends this object's life before the next one is built; without it the
        // second object would load before anything was saved. Every value set here differs from
        // its default, so a value that was not stored cannot pass unnoticed.
        CTwainWizardSettings settings(kKey);
        settings.m_showFirstPage = 0;
        settings.m_browseToFiles = 0;
        settings.m_multiScan = 1;
        settings.m_multiPage = 1;
        settings.m_outputFormatS = 0x474E50;
        settings.m_outputFormatM = 0x464450;
        settings.m_scannerName = L"Scanner é";
        settings.m_sequence = 42;
        settings.m_filename = L"IMG_####";
    }
    CTwainWizardSettings settings(kKey);
    EXPECT_EQ(Values(settings), "0 0 1 1 " + std::to_string(0x474E50) + " " + std::to_string(0x464450) + " Scanner é|42|IMG_####");
    EXPECT_TRUE(settings.IsMultiPage());
    // The multi-page flag picks the format: with it set the result is m_outputFormatM, while the
    // defaults, with it clear, give the single-page one.
    EXPECT_EQ(settings.GetOutputFormat(), 0x464450u);
    // Stored as DWORDs under their names, where other versions read them.
    RegistryKey key;
    ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    DWORD sequence = 0;
    ASSERT_EQ(key.QueryDWORDValue(L"TwainWizardSequence", sequence), ERROR_SUCCESS);
    EXPECT_EQ(sequence, 42u);
}

TEST(TwainDateName, OnlyFourTwoTwoDigits) {
    const struct {
        const wchar_t* text;
        bool date;
    } cases[] = {
        {L"2024-05-17", true}, {L"0000-00-00", true}, {L"2024-5-17", false},  {L"2024-05-7", false},
        {L"2024_05_17", false}, {L"2024-05-17 ", false}, {L"20240-5-17", false}, {L"2024-0a-17", false},
        {L"", false},
    };
    // Only the shape counts: 0000-00-00 passes though it is no calendar date. The whole text must
    // match, so a trailing space fails, and 20240-5-17 fails despite its ten characters because
    // its first dash is one place late.
    for (const auto& c : cases) EXPECT_EQ(IsTwainDateName(c.text), c.date) << win::WideToUtf8(c.text);
}

// Spells 16-bit units as bytes, low byte first: 'b' (0x62) becomes 62 00. The expected bytes
// therefore do not depend on the machine's byte order.
std::vector<uint8_t> Units(std::initializer_list<uint16_t> units) {
    std::vector<uint8_t> bytes;
    for (uint16_t unit : units) bytes.insert(bytes.end(), {uint8_t(unit), uint8_t(unit >> 8)});
    return bytes;
}

TEST(TwainSubfolderNames, ReadFromTheirBytes) {
    const struct {
        std::vector<uint8_t> bytes;
        std::vector<std::wstring> names;
    } cases[] = {
        {{}, {}},
        {Units({0}), {}},
        {Units({'a', 0, 0}), {L"a"}},
        // An empty name before the value's end is a name.
        {Units({0, 'b', 'c', 0, 0}), {L"", L"bc"}},
        // Date names are never offered from the store.
        {Units({'2', '0', '2', '4', '-', '0', '5', '-', '1', '7', 0, 'x', 0, 0}), {L"x"}},
        // A name whose 0 is missing ends the reading; an odd byte too.
        {Units({'a', 0, 'b', 'c'}), {L"a"}},
        {[] { auto b = Units({'a', 0, 'b'}); b.push_back(0); return b; }(), {L"a"}},
    };
    // A 0 unit closes a name and one more 0 closes the list. In {0, 'b', 'c', 0, 0} the first 0
    // closes an empty name because more units follow, the next closes "bc" and the last ends the
    // value; a lone {0} is just the end. The size is in bytes, and the empty case may pass a null
    // pointer with size 0.
    for (const auto& c : cases) EXPECT_EQ(ReadTwainSubfolders(c.bytes.data(), c.bytes.size()), c.names);
    EXPECT_EQ(WriteTwainSubfolders({L"", L"bc"}), Units({0, 'b', 'c', 0, 0}));
}

TEST(TwainSubfolderNames, TheCurrentNameFirstThenTheOthersUpToFifteen) {
    std::vector<std::wstring> many;
    for (int i = 0; i < 20; ++i) many.push_back(L"n" + std::to_wstring(i));
    // The current name takes one of the fifteen places, so n0 to n13 are kept and n14 to n19 fall
    // away.
    std::vector<std::wstring> fifteen = {L"new"};
    fifteen.insert(fifteen.end(), many.begin(), many.begin() + 14);
    const struct {
        std::wstring current;
        std::vector<std::wstring> offered;
        std::vector<std::wstring> stored;
    } cases[] = {
        {L"Trip", {L"a", L"b"}, {L"Trip", L"a", L"b"}},
        {L"a", {L"a", L"b"}, {L"a", L"b"}},
        {L"A", {L"a", L"b"}, {L"A", L"a", L"b"}},
        {L"", {L"a"}, {L"", L"a"}},
        {L"2024-05-17", {L"a", L"2023-01-01", L"a"}, {L"a"}},
        {L"new", many, fifteen},
    };
    // The current name moves to the front and is not repeated, but the comparison heeds case: "A"
    // stands beside "a". An empty current name is kept as a name. A date name is dropped whether
    // current or offered, and a name offered twice is stored once.
    for (const auto& c : cases) EXPECT_EQ(TwainSubfoldersToStore(c.current, c.offered), c.stored);
}

TEST_F(TwainWizardSettings, SubfolderNamesAndTheirModeUnderTheKey) {
    CTwainWizardSettings settings(kKey);
    ASSERT_TRUE(settings.SaveSubfolders(L"Trip", {L"a"}));
    bool dateChosen = true;
    EXPECT_EQ(settings.LoadSubfolders(dateChosen), (std::vector<std::wstring>{L"Trip", L"a"}));
    EXPECT_FALSE(dateChosen);
    // A date as the current name changes only the mode: the two names come back as before, and
    // dateChosen alone tells that the date was picked.
    ASSERT_TRUE(settings.SaveSubfolders(L"2024-05-17", {L"Trip", L"a"}));
    EXPECT_EQ(settings.LoadSubfolders(dateChosen), (std::vector<std::wstring>{L"Trip", L"a"}));
    EXPECT_TRUE(dateChosen);
}

TEST_F(TwainWizardSettings, AtMostEightFoldersTheChosenOneFirst) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("lumvue-twain-settings-" + std::to_string(getpid()));
    std::vector<CPidl> folders;
    for (int i = 0; i < 10; ++i) {
        const fs::path folder = root / std::to_string(i);
        fs::create_directories(folder);
        folders.emplace_back(GetItemIdListFromPath(win::Utf8ToWide(folder.string()).c_str()), FALSE);
    }
    CTwainWizardSettings settings(kKey);
    ASSERT_TRUE(settings.SaveFolders(folders));
    const std::vector<CPidl> read = settings.LoadFolders();
    // An assertion rather than an expectation, since the loop below indexes folders with the
    // positions of read. Ten folders go in, and the first eight must come back in their order.
    ASSERT_EQ(read.size(), kMaxTwainFolders);
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i].GetPath(), folders[i].GetPath()) << i;
    fs::remove_all(root);
}

// As a user without root's rights, who meets the folders' modes.
TEST(TwainDestination, IsMadeAndMustTakeAFile) {
    ScratchFolder scratch;
    const fs::path open = scratch.path() / "open", locked = scratch.path() / "locked";
    fs::create_directories(open);
    fs::create_directories(locked);
    std::ofstream(open / "file") << "x";
    // The other user has to pass through the scratch folder to reach the two below it, whatever
    // mode it was made with.
    fs::permissions(scratch.path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(open, fs::perms::all);
    // Everyone may list and enter this folder but not create in it, which makes both the write
    // check and the making of a subfolder fail.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const struct {
        const char* what;
        fs::path folder;
        const wchar_t* subfolder;
        bool writable;
        const char* made;  // the folder made, "" for none
    } cases[] = {
        {"a new subfolder", open, L"2024-05-17", true, "open/2024-05-17"},
        {"two new levels", open, L"Trip/day 1", true, "open/Trip/day 1"},
        {"the folder itself", open, L"", true, ""},
        {"a read-only folder", locked, L"", false, ""},
        {"a subfolder of a read-only folder", locked, L"Trip", false, ""},
        {"a subfolder below a file", open / "file", L"sub", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Joining an empty subfolder with the / operator would add a trailing separator, so the
        // folder itself is compared without joining.
        const std::wstring expected = c.subfolder[0] ? (c.folder / c.subfolder).wstring() : c.folder.wstring();
        // The callback reports by number: 0 for a pass, 1 for a wrong path, 2 for a wrong answer
        // on writing. The path is compared first, so it must be filled in even where the
        // destination cannot be made.
        const int code = RunAsNobody([&] {
            std::wstring path;
            const bool writable = MakeTwainDestination(c.folder.wstring(), c.subfolder, path);
            if (path != expected) return 1;
            return writable == c.writable ? 0 : 2;
        });
        EXPECT_EQ(code, 0);
        if (c.made[0]) {
            EXPECT_TRUE(fs::is_directory(scratch.path() / c.made));
        }
    }
    // A failed call must leave nothing behind either: no subfolder, and no file from trying
    // whether the folder can be written.
    EXPECT_FALSE(fs::exists(locked / "Trip"));
    EXPECT_TRUE(fs::is_empty(locked)) << "the check leaves no file";
}

}  // namespace
}  // namespace TwainWizardSettingsTest_cpp
