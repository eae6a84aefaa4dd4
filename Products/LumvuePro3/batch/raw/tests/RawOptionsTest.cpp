// The output options without windows: the format list, the slot arithmetic, the summary line,
// the prefix and folder checks, and the presets' text and store.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "BatchClassic/BatchOperation.h"
#include "BatchClassic/BatchQuestions.h"
#include "BatchRaw/ProcessingOptions.h"
#include "BatchRaw/RawFormatList.h"
#include "BatchRaw/RawOptionsPresets.h"
#include "BatchRaw/RawOutputFolder.h"
#include "BatchRaw/RawOutputSizes.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "RegistryFixture.h"
#include "Shell/Folders.h"
#include "ToolOutput.h"
#include "Win/TextCodec.h"

namespace RawOptionsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The record starts zeroed and strncpy copies at most one byte less than each field holds, so
// every text ends in a zero and an overlong one is cut rather than run on into the next field.
IEP_FormatInfo Format(uint32_t id, const char* shortName, const char* description, const char* extension) {
    IEP_FormatInfo format{};
    format.formatId = id;
    std::strncpy(format.shortName, shortName, sizeof format.shortName - 1);
    std::strncpy(format.description, description, sizeof format.description - 1);
    std::strncpy(format.extension, extension, sizeof format.extension - 1);
    return format;
}

// The formats come in by value and the info record points into that copy, so both last only as
// long as this call. Enabling is done through the pointer AddPlugIn hands back, because ownership
// has already moved to the manager.
void AddEncoder(CPlugInManager& manager, const wchar_t* path, std::vector<IEP_FormatInfo> formats) {
    IEP_PlugInInfo info{0, PI_INFO_VERSION, "enc", 0, uint32_t(formats.size()), formats.data()};
    manager.AddPlugIn(std::make_unique<IE_PlugIn>(&manager, path, info))->SetEnabled(true);
}

// The ids serve twice: as the keys of the format list and as the numbers written into the presets'
// text, where they appear as signed decimals. That is why the expected texts below cast them to
// int.
const uint32_t kJpg = PI_FORMAT_ID('J', 'P', 'G', 0), kPng = PI_FORMAT_ID('P', 'N', 'G', 0),
               kTif = PI_FORMAT_ID('T', 'I', 'F', 0);

// Answers each question with answerOk and keeps the texts, so a test can count how often the user
// was asked or told something. Folder creation is real: the folder cases depend on what earlier
// ones left on the disk.
struct ScriptedQuestions : IBatchQuestions {
    void ShowQuestionBox(QuestionBoxParams&, void*) override {}
    bool AskOkCancel(const std::wstring& text, void*) override {
        asked.push_back(text);
        return answerOk;
    }
    void ShowMessage(const std::wstring& text, void*) override { messages.push_back(text); }
    bool CreateFolder(const std::wstring& path, void*) override {
        // The error_code overload reports failure without throwing. The result is true only when a
        // folder was actually made, so an existing folder gives false as well.
        std::error_code ec;
        return fs::create_directories(win::WideToUtf8(path), ec);
    }
    bool BrowseForFolder(const std::wstring&, std::wstring&, void*) override { return false; }
    bool answerOk = true;
    std::vector<std::wstring> asked, messages;
};

}  // namespace

// Rows keep the order in which the plug-ins offer them, and a repeated id is dropped in favour of
// its first appearance: PNG, JPG then JPG, TIF gives PNG, JPG, TIF with JPG at row 1. Without a
// JPG the default is row 0, and with no rows at all it is -1.
TEST(RawFormatList, EachFormatIdOnceAndJpgIsTheDefault) {
    struct Case {
        const char* name;
        std::vector<std::vector<IEP_FormatInfo>> plugIns;
        std::vector<uint32_t> rows;
        int defaultRow;
    };
    const std::vector<Case> cases = {
        {"two plug-ins with the same id",
         {{Format(kPng, "PNG", "Portable", "PNG"), Format(kJpg, "JPG", "JPEG", "JPG")},
          {Format(kJpg, "jpg", "Other JPEG", "jpeg"), Format(kTif, "TIF", "Tagged", "tif")}},
         {kPng, kJpg, kTif},
         1},
        {"no jpg", {{Format(kTif, "TIF", "Tagged", "tif"), Format(kPng, "PNG", "Portable", "png")}}, {kTif, kPng}, 0},
        {"no encoder", {}, {}, -1},
    };
    for (const Case& c : cases) {
        CPlugInManager manager;
        // Numbers the plug-in paths, so two encoders of one case are registered as /p/IE_0.apl and
        // /p/IE_1.apl rather than under one name.
        int n = 0;
        for (const auto& formats : c.plugIns)
            AddEncoder(manager, (L"/p/IE_" + std::to_wstring(n++) + L".apl").c_str(), formats);
        const std::vector<RawFormatRow> rows = ListRawFormats(&manager);
        std::vector<uint32_t> ids;
        for (const RawFormatRow& row : rows) ids.push_back(row.formatId);
        EXPECT_EQ(ids, c.rows) << c.name;
        EXPECT_EQ(DefaultFormatRow(rows), c.defaultRow) << c.name;
        if (!rows.empty()) {
            // Only the first case opens with an extension in capitals ("PNG"), which must come out
            // as "png"; the second opens with "tif", already in lower case. The empty case has no
            // row to look at, hence the guard.
            EXPECT_EQ(rows[0].extension, c.plugIns[0][0].extension[0] == 'P' ? L"png" : L"tif") << "lower case";
        }
    }
}

// The longer side may reach 20000 and the shorter may not go below 3; the other two limits follow
// from the proportion. For 6000x4000 the ratio is 1.5, so the least width is 3 * 1.5 = 4.5 and the
// greatest height 20000 / 1.5 = 13333.33. Portrait swaps the pairs.
TEST(RawOutputSizes, RangesKeepTheProportionAndUnitsConvert) {
    const SlotRanges landscape = SlotPixelRanges(6000, 4000);
    EXPECT_DOUBLE_EQ(landscape.minWidth, 4.5);
    EXPECT_DOUBLE_EQ(landscape.maxWidth, 20000);
    EXPECT_DOUBLE_EQ(landscape.minHeight, 3);
    EXPECT_NEAR(landscape.maxHeight, 13333.33, 0.01);
    const SlotRanges portrait = SlotPixelRanges(4000, 6000);
    EXPECT_DOUBLE_EQ(portrait.minWidth, 3);
    EXPECT_NEAR(portrait.maxWidth, 13333.33, 0.01);
    EXPECT_DOUBLE_EQ(portrait.minHeight, 4.5);
    EXPECT_DOUBLE_EQ(portrait.maxHeight, 20000);

    struct Unit {
        int32_t units, dpi;
        double pixelsPerUnit;
        int decimals;
        double step;
        double pixels;
        const wchar_t* shown;
    };
    // The factor is pixels per unit: 300 dpi gives 300 per inch, 300 / 2.54 = 118.11 per
    // centimetre and a tenth of that per millimetre, while pixels ignore the dpi. So 1181.1 pixels
    // show as 10.0 cm or 100 mm. The shown texts are padded on the left to five characters.
    const Unit units[] = {
        {ProcessingOptions::kPixels, 300, 1, 0, 1, 800, L"  800"},
        {ProcessingOptions::kInches, 300, 300, 2, 0.25, 900, L" 3.00"},
        {ProcessingOptions::kCentimetres, 300, 118.1102361, 1, 0.5, 1181.1, L" 10.0"},
        {ProcessingOptions::kMillimetres, 300, 11.81102361, 0, 1, 1181.1, L"  100"},
    };
    for (const Unit& u : units) {
        EXPECT_NEAR(SlotUnitFactor(u.units, u.dpi), u.pixelsPerUnit, 1e-6) << u.units;
        EXPECT_EQ(SlotUnitDecimals(u.units), u.decimals) << u.units;
        EXPECT_EQ(SlotUnitStep(u.units), u.step) << u.units;
        EXPECT_EQ(FormatSlotSize(u.pixels / SlotUnitFactor(u.units, u.dpi), u.units), u.shown) << u.units;
    }
}

TEST(RawOutputSizes, HeightFollowsTheWidthRoundedUpInSinglePrecision) {
    struct Case {
        float width;
        int32_t w, h, height;
    };
    // 800 * 4000 / 6000 is 533.33 and goes up to 534, whereas exact results such as 800 * 6000 /
    // 4000 = 1200 and 3 * 2 / 3 = 2 must not gain a pixel from rounding noise. A source without a
    // width gives 0 instead of a division by zero.
    const Case cases[] = {{800, 6000, 4000, 534}, {1600, 6000, 4000, 1067}, {800, 4000, 6000, 1200},
                          {3, 3, 2, 2},       {800, 0, 4000, 0},        {1000, 3000, 1000, 334}};
    for (const Case& c : cases)
        EXPECT_EQ(OutputHeightForWidth(c.width, c.w, c.h), c.height) << c.width << " " << c.w << "x" << c.h;
}

TEST(ProcessingOptionsRecord, DefaultsSummaryAndPrefixes) {
    ProcessingOptions set;
    EXPECT_EQ(set.SizeEnabled, (std::array<int32_t, 3>{1, 0, 0}));
    EXPECT_EQ(set.FullSize, (std::array<int32_t, 3>{1, 0, 0}));
    EXPECT_EQ(set.DPI, (std::array<int32_t, 3>{72, 72, 72}));
    EXPECT_EQ(set.Enabled, 0);
    // Slot 0 still has its full-size flag and so shows the label; slot 1 is off and leaves no gap
    // in the line; slot 2 shows its own size with the fractions dropped, 800.7 by 600.2 becoming
    // 800x600.
    set.SizeEnabled = {1, 0, 1};
    set.Width[2] = 800.7f;
    set.Height[2] = 600.2f;
    EXPECT_EQ(SlotSummaryLine(set, L"jpg", L"Full size"), L"jpg - [Full size,  800x600]");
    // With every slot off the line still names the format and keeps the empty brackets.
    set.SizeEnabled = {0, 0, 0};
    EXPECT_EQ(SlotSummaryLine(set, L"png", L"Full size"), L"png - []");

    // An empty prefix is allowed. Separators, the colon, wildcards, quotes, angle brackets and the
    // bar are refused, and so are "." and ".." standing alone, but leading dots followed by other
    // text pass.
    const std::pair<const wchar_t*, bool> prefixes[] = {
        {L"", true},    {L"web_", true},  {L"a/b", false}, {L"a\\b", false}, {L"x:", false}, {L"*", false},
        {L"?", false},  {L"\"", false},   {L"<", false},   {L">", false},    {L"|", false}, {L".", false},
        {L"..", false}, {L"...x", true},
    };
    for (const auto& [prefix, valid] : prefixes) EXPECT_EQ(IsValidOutputPrefix(prefix), valid) << prefix;

    ProcessingOptionsList sets(3);
    EXPECT_TRUE(EnabledSets(sets).empty()) << "nothing enabled: nothing handed out";
    sets[1].Enabled = 1;
    ASSERT_EQ(EnabledSets(sets).size(), 1u);
}

class RawOptionsStoreTest : public RegistryTest {};

// Until a conversion folder is stored the set falls back to the user's Pictures folder; once one
// is stored under the same application key, it wins. The default set is also enabled, unlike a
// bare ProcessingOptions record, whose Enabled is 0.
TEST_F(RawOptionsStoreTest, DefaultSetTakesTheConversionsFolder) {
    const wchar_t* app = L"Software\\Test\\App";
    EXPECT_EQ(DefaultProcessingOptions(app, kJpg).OutputDir, shell::UserFolderPath(shell::UserFolder::Pictures));
    SetString(Create(HKEY_CURRENT_USER, app), kBatchConvertOutputFolder, L"/srv/out");
    registry::CloseHives();
    const ProcessingOptions set = DefaultProcessingOptions(app, kJpg);
    EXPECT_EQ(set.OutputDir, L"/srv/out");
    EXPECT_EQ(set.FormatID, kJpg);
    EXPECT_EQ(set.Enabled, 1);
}

namespace {

// Builds a set that departs from the record's defaults where it matters: slot 1 instead of slot 0,
// no full size, centimetres, 300 dpi instead of 72. A reader that skipped a field would then leave
// a visible difference. The height keeps the 6000x4000 proportion, so width 1200 gives height 800.
ProcessingOptions Stored(uint32_t format, float width, const wchar_t* prefix, int32_t overwrite) {
    ProcessingOptions set = NewFormatSet(format, 6000, 4000, L"/p/sRGB.icc", L"/out");
    set.Width[1] = width;
    set.Height[1] = width / 1.5f;
    set.SizeEnabled = {0, 1, 0};
    set.FullSize = {0, 0, 0};
    set.Units[1] = ProcessingOptions::kCentimetres;
    set.DPI[1] = 300;
    set.Prefix = prefix;
    set.OverWrite = overwrite;
    return set;
}

}  // namespace

TEST_F(RawOptionsStoreTest, PresetsMatchSetsByFormatIdAcrossAnotherOrder) {
    const ProcessingOptionsList written = {Stored(kJpg, 800, L"a_", 0), Stored(kPng, 1200, L"b_", 1),
                                           Stored(kTif, 1600, L"c_", 0)};
    // The flags go with the sets by position: JPG on, PNG off, TIF on.
    const std::wstring text = WriteOptionsXml(written, {true, false, true});
    // Read where the formats are C, A and one the text lacks.
    const uint32_t kGif = PI_FORMAT_ID('G', 'I', 'F', 0);
    // The text holds JPG, PNG, TIF at 0, 1, 2, so its set 2 must land in row 0 and its set 0 in
    // row 1. The folder "/here" marks values that were not overwritten: row 1 has to end up with
    // "/out".
    ProcessingOptionsList rows = {NewFormatSet(kTif, 6000, 4000, L"", L"/here"), NewFormatSet(kJpg, 6000, 4000, L"", L"/here"),
                                  NewFormatSet(kGif, 6000, 4000, L"", L"/here")};
    rows[2].Prefix = L"kept";
    std::vector<bool> checked(3, false);
    const ReadOptionsResult read = ReadOptionsXml(text, rows, checked, SlotPixelRanges(6000, 4000));
    ASSERT_TRUE(read.parsed);
    EXPECT_EQ(read.current, 0) << "the first row read enabled";
    // Checks follow the formats and not the positions: TIF and JPG were written as on, and GIF,
    // which has no set in the text, stays off.
    EXPECT_EQ(checked, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(rows[0].FormatID, kTif);
    EXPECT_EQ(rows[0].Prefix, L"c_");
    EXPECT_FLOAT_EQ(rows[0].Width[1], 1600);
    EXPECT_EQ(rows[0].Units[1], ProcessingOptions::kCentimetres);
    EXPECT_EQ(rows[0].DPI[1], 300);
    EXPECT_EQ(rows[1].FormatID, kJpg);
    EXPECT_EQ(rows[1].Prefix, L"a_");
    EXPECT_FLOAT_EQ(rows[1].Width[1], 800);
    EXPECT_EQ(rows[1].OutputDir, L"/out");
    EXPECT_EQ(rows[2].Prefix, L"kept") << "a format the preset lacks keeps its set";

    // An independent reader accepts what is written.
    const fs::path file = fs::temp_directory_path() / ("raw-options-" + std::to_string(getpid()) + ".xml");
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before xmllint opens it.
    std::ofstream(file) << win::WideToUtf8(text);
    // With --noout xmllint prints nothing for well-formed text, which leaves just the exit status.
    // Error output is merged in, so a complaint shows up in the failed comparison.
    EXPECT_EQ(ToolOutput("xmllint --noout '" + file.string() + "' 2>&1; echo $?"), "0");
    // The digit at the front of an id is the set's position in the written list: "2FormatID" is
    // the third set, TIF.
    EXPECT_EQ(ToolOutput("xmllint --xpath 'string(//int[@id=\"2FormatID\"])' '" + file.string() + "'"),
              std::to_string(int(kTif)));
    fs::remove(file);
}

TEST_F(RawOptionsStoreTest, PresetValuesAreUntrusted) {
    // Set 0 has an id that no row carries and is passed over; set 1 belongs to JPG, so its values
    // go to row 0. Each of those values is out of range in its own way, and the text as a whole
    // still counts as parsed.
    const std::wstring text =
        L"<?xml version=\"1.0\"?><command><name>BRProcessingOptions</name><parameters>"
        L"<int id=\"0FormatID\">7</int>"
        L"<int id=\"1FormatID\">" + std::to_wstring(int(kJpg)) + L"</int>"
        L"<int id=\"1Enabled\">5</int><int id=\"1OverWrite\">-3</int>"
        L"<string id=\"1Prefix\">../../etc/</string><float id=\"1Width0\">1e30</float>"
        L"<float id=\"1Height0\">-4</float><int id=\"1Units0\">9</int><int id=\"1DPI0\">0</int>"
        L"</parameters></command>";
    ProcessingOptionsList rows = {NewFormatSet(kJpg, 6000, 4000, L"", L"/here")};
    std::vector<bool> checked(1, false);
    ASSERT_TRUE(ReadOptionsXml(text, rows, checked, SlotPixelRanges(6000, 4000)).parsed);
    // Values are brought into range one by one instead of failing the preset: 5 becomes 1, -3
    // becomes 0, a width of 1e30 becomes the 20000 limit, a height of -4 becomes the least height
    // 3, unit 9 becomes millimetres and 0 dpi becomes 1.
    EXPECT_EQ(rows[0].Enabled, 1);
    EXPECT_EQ(rows[0].OverWrite, 0);
    EXPECT_EQ(rows[0].Prefix, L"") << "a prefix with a separator is dropped";
    EXPECT_FLOAT_EQ(rows[0].Width[0], 20000);
    EXPECT_FLOAT_EQ(rows[0].Height[0], 3);
    EXPECT_EQ(rows[0].Units[0], ProcessingOptions::kMillimetres);
    EXPECT_EQ(rows[0].DPI[0], 1);
    // Empty text, an unclosed element, plain words and well-formed XML with another root element
    // are all reported as not parsed. Each try gets a fresh copy of the rows, so one cannot affect
    // the next.
    for (const wchar_t* bad : {L"", L"<command>", L"not xml", L"<?xml version=\"1.0\"?><other/>"}) {
        ProcessingOptionsList same = rows;
        EXPECT_FALSE(ReadOptionsXml(bad, same, checked, SlotPixelRanges(6000, 4000)).parsed) << bad;
        EXPECT_EQ(same[0].Prefix, rows[0].Prefix);
    }
}

TEST_F(RawOptionsStoreTest, SavingPresetsIsAllOrNothing) {
    const std::wstring key = L"Software\\Test\\RawPresets";
    const std::vector<NamedPreset> old = {{L"Web", L"<a/>"}, {L"Print", L"<b/>"}, {L"Archive", L"<c/>"}};
    ASSERT_EQ(SaveOptionPresets(key, old), ERROR_SUCCESS);
    // The names are not in alphabetical order, so this also requires the saved order to survive
    // the round trip.
    EXPECT_EQ(LoadOptionPresets(key), old);
    // Each preset's data is its UTF-16 text with the terminating zero.
    HKEY opened = Create(HKEY_CURRENT_USER, key.c_str());
    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueExW(opened, L"Web", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    // "<a/>" has four characters of two bytes each, plus two bytes for the terminating zero: 10
    // bytes, whatever the size of wchar_t on the platform.
    EXPECT_EQ(size, DWORD(2 * 4 + 2));
    // The delete, the key and the first value succeed; the second value fails.
    registry::InjectWriteFault(4, ERROR_DISK_FULL);
    EXPECT_EQ(SaveOptionPresets(key, {{L"New", L"<n/>"}, {L"Newer", L"<m/>"}}), ERROR_DISK_FULL);
    registry::InjectWriteFault(0, 0);
    // The whole list is compared, so the half-written "New" must not turn up beside the old
    // presets either.
    EXPECT_EQ(LoadOptionPresets(key), old) << "the old presets are intact";
    EXPECT_TRUE(LoadOptionPresets(L"Software\\Test\\Missing").empty());
}

// A relative name is joined to the base folder, and the result is written back into the caller's
// string even when the answer is no. A missing folder costs one question, an existing one none,
// and an empty name one message without a question.
TEST(RawOutputFolder, RelativeNamesAreTakenFromTheFirstFilesFolder) {
    const fs::path root = fs::temp_directory_path() / ("raw-folder-" + std::to_string(getpid()));
    fs::create_directories(root / "pictures");
    const std::wstring base = win::Utf8ToWide((root / "pictures").string());
    struct Case {
        std::wstring typed;
        bool answerOk, valid;
        std::wstring resolved;
        size_t messages, asked;
    };
    // The order matters, since all cases share one tree on the disk. "../web/" also checks that
    // the parent step is resolved and the trailing slash removed, giving root/web.
    const std::vector<Case> cases = {
        {L"", true, false, L"", 1, 0},
        {L"out", true, true, base + L"/out", 0, 1},
        {L"out", true, true, base + L"/out", 0, 0},  // made by the case before
        {L"../web/", true, true, win::Utf8ToWide((root / "web").string()), 0, 1},
        {L"never", false, false, base + L"/never", 0, 1},
        {base, true, true, base, 0, 0},
    };
    for (const Case& c : cases) {
        ScriptedQuestions questions;
        questions.answerOk = c.answerOk;
        std::wstring folder = c.typed;
        EXPECT_EQ(ValidateRawOutputFolder(folder, base, &questions), c.valid) << c.typed;
        // For an empty name only the refusal and the message are checked, not what the string
        // holds afterwards.
        if (!c.typed.empty()) {
            EXPECT_EQ(folder, c.resolved) << c.typed;
        }
        EXPECT_EQ(questions.messages.size(), c.messages) << c.typed;
        EXPECT_EQ(questions.asked.size(), c.asked) << c.typed;
    }
    EXPECT_FALSE(fs::exists(root / "pictures" / "never"));
    fs::remove_all(root);
}

// CI runs as root, for whom mode 0555 refuses nothing: the check runs in a child as "nobody".
TEST(RawOutputFolder, AFolderThatTakesNoFilesIsRefused) {
    const fs::path root = fs::temp_directory_path() / ("raw-locked-" + std::to_string(getpid()));
    fs::create_directories(root / "locked");
    // The parent is opened to everybody so that the child can still reach "locked" after changing
    // its user; otherwise a strict umask could cause the refusal at the wrong folder.
    fs::permissions(root, fs::perms::all);
    fs::permissions(root / "locked", fs::perms(0555));
    // Dropping root cannot be undone in this process, so a child does it. The child leaves through
    // _exit on every path, which keeps it from running the rest of the test program or flushing
    // inherited buffers twice.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            // The group has to change first: once the user is no longer root, setgid would be
            // refused. Code 10 means the change of user failed, 11 that the check itself gave the
            // wrong result.
            if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(10);
        }
        ScriptedQuestions questions;
        std::wstring folder = win::Utf8ToWide((root / "locked").string());
        const bool valid = ValidateRawOutputFolder(folder, L"", &questions);
        // Comparing the whole list demands exactly one message with this text.
        const bool told = questions.messages == std::vector<std::wstring>{BatchText(
                                                    kTextOutputFolderNotWritable, L"No files can be written to the output folder.")};
        ::_exit(!valid && told ? 0 : 11);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The raw status is printed on failure, with the exit code in its second byte on Linux: 2560
    // stands for code 10 and 2816 for code 11.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    fs::permissions(root / "locked", fs::perms::all);
    fs::remove_all(root);
}

}  // namespace
}  // namespace RawOptionsTest_cpp
