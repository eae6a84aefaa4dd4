// The output options page's rules without a window: the checks of Next on folders, sub-folders
// and templates, the sequence digits, the metadata boxes and flags, the format list the encoders
// give, the file focused after a removal, and the sequence-number entry of its dialog.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "BatchOperations/BatchOutputOption.h"
#include "BatchWizard/BatchOutputRules.h"
#include "BatchWizard/SequenceNumberEntry.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"

namespace BatchOutputRulesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Exercises the output page's rule functions directly, with no window: most tests run a table of
// inputs through one function and compare the message id, number or text that comes back. A result
// of 0 from a check means the input is accepted. Only the folder tests touch the disk, through a
// fixture that gives each test its own temporary folder and removes it afterwards. The
// sequence-number entry keeps state between calls, so the steps of its test depend on their order.
class OutputFolderTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/lumvue-outrules-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir_ = folder;
    }
    void TearDown() override {
        std::error_code error;
        // A read-only folder would keep any file left inside it from being removed, so its rights
        // come back first. Most tests have no such folder; the error code takes that failure
        // instead of an exception.
        fs::permissions(dir_ / "locked", fs::perms::owner_all, error);
        fs::remove_all(dir_, error);
    }
    fs::path dir_;
};

TEST_F(OutputFolderTest, TheChecksOfTheSpecifiedFolder) {
    fs::create_directories(dir_ / "out");
    struct Case {
        std::wstring folder;
        UINT message;
    };
    // The refused characters are looked for before the path is judged absolute: "*" is relative
    // too, yet it gives the character message.
    const Case cases[] = {
        {L"", kOutputFolderEmpty},
        {L"*", kNameCharactersRefused},
        {(dir_ / "a?b").wstring(), kNameCharactersRefused},
        {(dir_ / "say \"x\"").wstring(), kNameCharactersRefused},
        {L"out", kOutputFolderNotAbsolute},
        {L"./out", kOutputFolderNotAbsolute},
        {(dir_ / "missing").wstring(), kOutputFolderNotWritable},
        {(dir_ / "missing" / "deeper").wstring(), kOutputFolderNotWritable},
        {(dir_ / "out").wstring(), 0},
        {(dir_ / "out").wstring() + L"/", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckOutputFolder(c.folder), c.message) << fs::path(c.folder);
    EXPECT_TRUE(fs::is_empty(dir_ / "out")) << "the test file is removed again";
    EXPECT_FALSE(fs::exists(dir_ / "missing")) << "the page never creates folders";
}

TEST_F(OutputFolderTest, AFolderThatRefusesWritingFails) {
    // As root every folder takes files: the check runs in a child that is nobody.
    const fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    // mkdtemp creates the folder with mode 0700, which the child could not enter after giving up
    // root. Opening it makes the refusal come from the inner folder's own mode.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    // A failed expectation in the child would not reach the parent's test results, so the child
    // answers through its exit status alone. It leaves with _exit, which skips the exit handlers
    // and buffered output it shares as a copy of the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it. Status
        // 100 tells a failed change of user from a wrong answer of the check, which is 1. Without
        // root the child keeps its user, whom mode 0555 refuses as well.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        _exit(CheckOutputFolder(locked.wstring()) == kOutputFolderNotWritable ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only when the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::is_empty(locked));
}

TEST(OutputRules, SubFolderNamesAreOnePlainName) {
    struct Case {
        std::wstring name;
        UINT message;
    };
    // An empty name is accepted. Only the exact names "." and ".." are refused for their dots;
    // "..." and ".hidden" pass as ordinary names.
    const Case cases[] = {
        {L"", 0},        {L"out", 0},    {L"a/b", kNameCharactersRefused}, {L"..", kNameCharactersRefused},
        {L".", kNameCharactersRefused},  {L"c:d", kNameCharactersRefused}, {L"a\\b", kNameCharactersRefused},
        {L"...", 0},     {L".hidden", 0}, {L"x|y", kNameCharactersRefused},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckSubFolderName(c.name), c.message) << fs::path(c.name);
    EXPECT_EQ(CheckTemplate(L""), kTemplateEmpty);
    EXPECT_EQ(CheckTemplate(L"#"), 0u);
}

TEST(OutputRules, SequenceDigitsAreOneMoreThanTheLastNumberHas) {
    struct Case {
        int files, start, count;
    };
    // n = files + start: 100 has three digits, so four "#".
    const Case cases[] = {{99, 1, 4}, {0, 1, 2}, {8, 1, 2}, {9, 1, 3}, {99998, 1, 6}, {0, 0, 2}, {1, 999999999, 11}};
    // 99998 + 1 = 99999 has five digits and gives 6; 0 + 0 still counts as one digit and gives 2.
    // The largest case, 1 + 999999999, has ten digits and gives 11.
    for (const Case& c : cases) EXPECT_EQ(SequenceDigitCount(c.files, c.start), c.count) << c.files << "+" << c.start;
    EXPECT_EQ(AppendSequenceDigits(L"trip_", 99, 1), L"trip_####");
}

TEST(OutputRules, MetadataBoxesByFormatAndTheFlagsTheyLeave) {
    struct Case {
        std::wstring format;
        bool metadata, audio, profile;  // the boxes' checks
        int32_t before, after;
        bool enabled;
    };
    // The metadata box sets flag 1, the audio box flags 2 and 4 together, the profile box flag 8.
    // In the third row 2 | 4 | 16 loses 2 and 4 with the audio box, gains 1 and 8, and keeps 16,
    // which belongs to no box. Disabled boxes change nothing: for PNG 11 stays 11 although the
    // checks are off.
    const Case cases[] = {
        {L"JPG - JPEG File Interchange", true, true, true, 0, 1 | 2 | 4 | 8, true},
        {L"JPG - JPEG File Interchange", false, false, false, 15, 0, true},
        {L"JPG - JPEG File Interchange", true, false, true, 2 | 4 | 16, 1 | 8 | 16, true},
        {L"TIFF - Tagged Image", false, true, false, 1 | 8, 2 | 4, true},
        {L"PNG - Portable Network Graphics", false, false, false, 11, 11, false},
        {L"PNG - Portable Network Graphics", true, true, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        MetadataBoxes boxes = EnabledMetadataBoxes(c.format, true, true, true);
        EXPECT_EQ(boxes.metadata.enabled && boxes.audio.enabled && boxes.profile.enabled, c.enabled) << c.format;
        boxes.metadata.checked = c.metadata;
        boxes.audio.checked = c.audio;
        boxes.profile.checked = c.profile;
        EXPECT_EQ(MetadataFlagsFromBoxes(c.before, boxes), c.after) << c.format << " " << c.before;
    }
    // A kind the encoder does not write keeps its box off even for JPEG.
    const MetadataBoxes partial = EnabledMetadataBoxes(L"JPG - JPEG", true, false, true);
    EXPECT_TRUE(partial.metadata.enabled);
    EXPECT_FALSE(partial.audio.enabled);
    MetadataBoxes shown = partial;
    CheckMetadataBoxes(shown, 4 | 8);
    EXPECT_FALSE(shown.audio.checked) << "the audio box shows flag 2";
    EXPECT_TRUE(shown.profile.checked);
}

// The structure starts zeroed and each copy stops one byte short of its field, so a long text is
// cut but still ends in a zero.
IEP_FormatInfo Format(uint32_t flags, uint32_t id, const char* shortName, const char* description) {
    IEP_FormatInfo format{};
    format.flags = flags;
    format.formatId = id;
    std::strncpy(format.shortName, shortName, sizeof format.shortName - 1);
    std::strncpy(format.description, description, sizeof format.description - 1);
    return format;
}

TEST(OutputRules, TheFormatListTakesEachIdOnceAndNeverDng) {
    CPlugInManager manager;
    const auto add = [&](const wchar_t* path, std::vector<IEP_FormatInfo> formats, bool enabled) {
        IEP_PlugInInfo info{0, PI_INFO_VERSION, "enc", 0, uint32_t(formats.size()), formats.data()};
        manager.AddPlugIn(std::make_unique<IE_PlugIn>(&manager, path, info))->SetEnabled(enabled);
    };
    const uint32_t jpg = PI_FORMAT_ID('J', 'P', 'G', 0), png = PI_FORMAT_ID('P', 'N', 'G', 0),
                   dng = PI_FORMAT_ID('D', 'N', 'G', 0), bmp = PI_FORMAT_ID('B', 'M', 'P', 0);
    add(L"/p/IE_First.apl", {Format(1, jpg, "JPG", "JPEG image"), Format(0, png, "PNG", "Portable Network")}, true);
    add(L"/p/IE_Second.apl", {Format(0, jpg, "JPG", "Another JPEG"), Format(0, dng, "DNG", "Digital Negative")}, true);
    // No other encoder lists BMP, so its absence from the result shows that a disabled encoder is
    // passed over.
    add(L"/p/IE_Off.apl", {Format(0, bmp, "BMP", "Bitmap")}, false);
    const std::vector<BatchOutputFormat> formats = ListBatchOutputFormats(&manager);
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[0].id, jpg);
    EXPECT_EQ(formats[0].text, L"JPG - JPEG image") << "the first encoder listing an id gives it";
    EXPECT_EQ(formats[0].flags, 1u);
    EXPECT_EQ(formats[1].text, L"PNG - Portable Network");
    EXPECT_TRUE(ListBatchOutputFormats(nullptr).empty());
}

TEST(OutputRules, TheFileFocusedAfterARemoval) {
    struct Case {
        std::vector<bool> selected;
        int focus;
    };
    const Case cases[] = {
        {{false, false, false, false, false, true}, 4},  // the last of six: the one before it
        {{false, false, true, true, false, false}, 4},   // 2 and 3: the first after them
        {{false, true, false, true, false, false}, 4},   // 1 and 3: the first after the last selected
        {{true, true, false, false}, 2},                 // 0 and 1
        {{true, true, true}, -1},                        // everything: no focus
        {{}, -1},
        {{false, true, true}, 0},                        // ends with selected files: the one before them
    };
    // The index counts in the list as it was before the removal: with 2 and 3 selected the answer
    // is 4, though that file then moves up to 2. Only the last selected file matters for looking
    // forward, so an unselected file between two selected ones is not taken. With nothing after
    // it, the search goes back to the nearest unselected file.
    for (const Case& c : cases) EXPECT_EQ(FocusAfterRemoving(c.selected), c.focus) << ::testing::PrintToString(c.selected);
}

TEST(SequenceNumberEntry, TheDialogsEdgeCases) {
    // Typing a, b and 1 in letter mode: AB, the caret where it was.
    CSequenceNumberEntry letters(0, false);
    EXPECT_EQ(letters.GetText(), L"A");
    // Edit takes the whole text of the box and the caret, and returns the caret for the text it
    // keeps.
    EXPECT_EQ(letters.Edit(L"a", 1), 1);
    EXPECT_EQ(letters.Edit(L"Ab", 2), 2);
    EXPECT_EQ(letters.Edit(L"AB1", 3), 2);
    EXPECT_EQ(letters.GetText(), L"AB");
    // A counts as 0 and B as 1, so the leading A adds nothing.
    EXPECT_EQ(letters.GetValue(), 1);
    // Of the two characters before the caret, "A1", only the A is kept, so the caret moves from 2
    // to 1.
    EXPECT_EQ(letters.Edit(L"A1b", 2), 1) << "the caret keeps to the characters before it";
    EXPECT_EQ(letters.GetText(), L"AB");

    // A spin step below 0 stays at 0.
    CSequenceNumberEntry low(0, true);
    low.Spin(-1);
    EXPECT_EQ(low.GetText(), L"0");
    low.Spin(1);
    EXPECT_EQ(low.GetValue(), 1);

    // 3, letters: C (the letter form of 2); back to numbers: 3; OK on C returns 2 in letter mode.
    CSequenceNumberEntry three(3, true);
    // Changing to letters takes one away, because numbers are matched from 1 and letters from 0: 3
    // becomes 2, shown as C. Changing back adds it again.
    three.ShowLetters();
    EXPECT_EQ(three.GetText(), L"C");
    EXPECT_EQ(three.GetValue(), 2);
    EXPECT_FALSE(three.IsNumbers());
    three.ShowNumbers();
    EXPECT_EQ(three.GetText(), L"3");
    CSequenceNumberEntry zero(0, true);
    // 0 has no letter one below it, so it stops at A.
    zero.ShowLetters();
    EXPECT_EQ(zero.GetText(), L"A");

    // Nine digits, five letters; a tenth digit or a sixth letter is refused.
    CSequenceNumberEntry digits(1, true);
    digits.Edit(L"1234567890", 10);
    EXPECT_EQ(digits.GetText(), L"123456789");
    // Nine digits reach at most 999999999, which fits a signed 32-bit integer; ten digits might
    // not.
    EXPECT_EQ(digits.GetValue(), 123456789);
    // The new text replaces the nine digits instead of adding to them, so the length limit plays
    // no part here.
    digits.Edit(L"12a3", 4);
    EXPECT_EQ(digits.GetText(), L"123") << "numbers take digits only";
    CSequenceNumberEntry six(1, false);
    six.Edit(L"abcdef", 6);
    EXPECT_EQ(six.GetText(), L"ABCDE");
    EXPECT_EQ(six.MaxLength(), 5);
}

}  // namespace
}  // namespace
}  // namespace BatchOutputRulesTest_cpp
