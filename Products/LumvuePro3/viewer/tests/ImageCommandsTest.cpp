// The viewer's edits of the shown picture without windows: quick effects, conversions, greyscale,
// automatic levels, the image-command rule, the filter groups, the save plan and the automatic
// rotation's angle.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ImageLib/BasicFilters.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/PixelFormat.h"
#include "Viewer/ImageCommands.h"
#include "Viewer/SavePlan.h"
#include "ViewerHelpers/ViewerUndoList.h"

namespace ImageCommandsTest_cpp {
namespace {
namespace {

// A 24-bit picture whose pixel (x, y) is `colour(x, y)` as {b, g, r}.
template <class Colour>
CDIBPtr Picture(int width, int height, Colour colour) {
    // The manager has to exist before GetDIBManager() is used on the next line. Creating it here,
    // in the helper that Noise also goes through, lets each test run alone or in any order without
    // a fixture, so the call is repeated for each picture.
    CDIBManager::CreateInstance();
    CDIBPtr dib = GetDIBManager()->CreateDIB(width, height, 24);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = dib->GetScanLine(y);
        for (int x = 0; x < width; ++x) {
            // Pixels lie packed, three bytes each, so pixel x starts at byte 3 * x of its row.
            // Rows are fetched one by one through GetScanLine, which leaves row order and padding
            // to the picture; any padding bytes are not written here.
            const std::array<uint8_t, 3> bgr = colour(x, y);
            std::memcpy(row + 3 * x, bgr.data(), 3);
        }
    }
    return dib;
}

// The pixels depend on x and y alone, so each call with the same size gives the same picture and a
// failure can be repeated. The product is taken in unsigned arithmetic, where wrapping at 32 bits
// is well defined, and its three upper bytes become b, g and r while the lowest is dropped. Pixel
// (0, 0) is therefore black.
CDIBPtr Noise(int width, int height) {
    return Picture(width, height, [](int x, int y) {
        const unsigned v = unsigned(x * 7919 + y * 104729) * 2654435761u;
        return std::array<uint8_t, 3>{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8)};
    });
}

// Two null pictures do not count as equal, so a comparison of two edits that both gave nothing
// fails instead of passing. Palettes are not compared: two indexed pictures with the same indices
// match whatever their colours are.
bool SamePixels(const CDIBPtr& a, const CDIBPtr& b) {
    if (a.IsNull() || b.IsNull() || a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight() ||
        a->GetPixelFormat() != b->GetPixelFormat())
        return false;
    // Bits per row rounded up to whole bytes, leaving out the padding at the row's end, whose
    // content means nothing. A 97-pixel row at 24 bits gives (2328 + 7) / 8 = 291 bytes, and a
    // 33-pixel row at 1 bit gives (33 + 7) / 8 = 5.
    const size_t bytes = (size_t(a->GetWidth()) * a->GetBitmapInfo()->bmiHeader.biBitCount + 7) / 8;
    for (int y = 0; y < a->GetHeight(); ++y)
        if (std::memcmp(a->GetScanLine(y), b->GetScanLine(y), bytes) != 0) return false;
    return true;
}

// Pins what each filter reports about itself. Type id 0 with the name "Unknown" is shared by
// several filters here, so the id alone does not tell filters apart.
TEST(QuickEffects, FiltersDeclareThemselvesToTheBandRunner) {
    struct Row {
        std::unique_ptr<CImageFilter> filter;
        int typeId, threads, alternate, overlap;
        const wchar_t* name;
    };
    Row rows[] = {
        {std::make_unique<CNegative>(), 0, 0, 0, 0, L"Unknown"},
        {std::make_unique<CSobel>(), 2, 1, 1, 0, L"Sobel"},
        {std::make_unique<CCrayonDrawing>(), 3, 0, 0, 0, L"Crayon drawing"},
        {std::make_unique<CCrosshatch>(), 12, 1, 0, 3, L"Crosshatch"},
        {std::make_unique<CEdgeDetect>(), 0, 0, 0, 0, L"Unknown"},
        {std::make_unique<CPencil>(), 0, 0, 0, 0, L"Unknown"},
        {std::make_unique<CColorize>(), 18, 1, 0, 0, L"Colorize"},
        {std::make_unique<CHSL>(), 1, 1, 0, 0, L"HSL"},
    };
    const CFilterParams params;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.name));
        EXPECT_EQ(row.filter->GetTypeId(), row.typeId);
        EXPECT_EQ(row.filter->SupportsThreads(), row.threads);
        EXPECT_EQ(row.filter->UseAlternateSplit(), row.alternate);
        // The overlap must not depend on the band's height, so the same number is expected for a
        // band of one row, a small one and a large one.
        for (int band : {1, 17, 400}) EXPECT_EQ(row.filter->GetBandOverlap(band, params), row.overlap);
        EXPECT_EQ(row.filter->GetDisplayName(), row.name);
    }
    CColorizeParams colorize;
    // Clone hands over a new object that the caller owns, hence the unique_ptr. The cast then
    // shows that the copy kept its derived type; a copy cut down to CFilterParams would lose the
    // hue and saturation checked below.
    std::unique_ptr<CFilterParams> copy(colorize.Clone());
    auto* colorizeCopy = dynamic_cast<CColorizeParams*>(copy.get());
    ASSERT_NE(colorizeCopy, nullptr);
    EXPECT_EQ(colorizeCopy->hue, 8);
    EXPECT_EQ(colorizeCopy->saturation, 24);
}

// Banded filters on four workers give the pixels of one: the bands and, for the crosshatch, its
// three rows of overlap join without a seam.
TEST(QuickEffects, BandedFiltersMatchOneWorker) {
    // Sizes that do not divide evenly: 211 rows over four workers leave a remainder of 3, and 97 *
    // 3 = 291 bytes is no multiple of four, so uneven bands and padded rows are both covered.
    const CDIBPtr source = Noise(97, 211);
    // The filter is taken by value, so each run has an instance of its own and no state passes
    // from the one-worker run to the four-worker run. The parameter is auto because the two
    // filters have different types.
    auto run = [&](auto filter, int threads) {
        filter.SetMaxThreads(threads);
        return filter.Run(source, CFilterParams());
    };
    EXPECT_TRUE(SamePixels(run(CSobel(), 1), run(CSobel(), 4)));
    EXPECT_TRUE(SamePixels(run(CCrosshatch(), 1), run(CCrosshatch(), 4)));
}

TEST(QuickEffects, EveryPairRunsItsFilterAndOthersGiveNothing) {
    const CDIBPtr source = Noise(40, 30);
    for (auto [group, effect] : {std::pair{13, 1}, {13, 2}, {15, 2}, {15, 3}, {12, 14}, {18, 2}, {18, 3}}) {
        // Group and effect are folded into one number for the failure message: group 13 with
        // effect 1 shows as 1301.
        SCOPED_TRACE(group * 100 + effect);
        const CDIBPtr result = RunQuickEffect(group, effect, source);
        ASSERT_FALSE(result.IsNull());
        EXPECT_EQ(result->GetSize().cx, 40);
        // A result of the right size is not enough: an effect that handed back an unchanged copy
        // would pass the checks above, so the pixels must differ too.
        EXPECT_FALSE(SamePixels(result, source));
    }
    // An effect number the group does not have and a null picture both end in a null result, which
    // callers have to test for before using it.
    EXPECT_TRUE(RunQuickEffect(13, 3, source).IsNull());
    EXPECT_TRUE(RunQuickEffect(15, 2, CDIBPtr()).IsNull());
    // The negative inverts every channel.
    const CDIBPtr negative = RunQuickEffect(15, 2, source);
    uint8_t in[3], out[3];
    source->GetPixelRGB(5, 6, in);
    negative->GetPixelRGB(5, 6, out);
    EXPECT_EQ(out[0], 255 - in[0]);
    EXPECT_EQ(out[2], 255 - in[2]);
}

TEST(QuickEdits, ConversionsGiveTheirFormatAndKeepTheSize) {
    const CDIBPtr source = Noise(33, 21);
    // Indexed by the command's distance from kConvertFirstCommand, so the order must follow the
    // command ids. A conversion added to the range needs an entry here as well, or the loop below
    // reads past the end of the array.
    const int expected[] = {65, 68, 72, 132, 136, 37, 40, 80, 48};
    for (int command = kConvertFirstCommand; command <= kConvertLastCommand; ++command) {
        SCOPED_TRACE(command);
        const QuickEditResult result = RunQuickEdit(command, source);
        // Converting to the format the picture already has yields a null image, not a copy. That
        // entry has no result to examine, so the loop goes on to the next command.
        if (expected[command - kConvertFirstCommand] == 40) {
            EXPECT_TRUE(result.image.IsNull()) << "the picture is 24-bit already";
            continue;
        }
        ASSERT_FALSE(result.image.IsNull());
        EXPECT_EQ(result.image->GetPixelFormat(), expected[command - kConvertFirstCommand]);
        EXPECT_EQ(result.image->GetWidth(), 33);
        EXPECT_EQ(result.image->GetHeight(), 21);
        EXPECT_EQ(result.description, kConvertedDescription);
        // The flag separates format conversions from other edits; the greyscale command leaves it
        // false, as the next test checks.
        EXPECT_TRUE(result.conversion);
    }
    // 8-bit grey to 8-bit grey does nothing.
    const CDIBPtr grey = RunQuickEdit(2317, source).image;
    // The input is the output of the same command, so this second run meets a picture that already
    // has the target format.
    EXPECT_TRUE(RunQuickEdit(2317, grey).image.IsNull());
}

TEST(QuickEdits, GreyscaleAndAutomaticLevels) {
    // Pure red loses its colour to its HSL lightness, (255 + 0) / 2.
    const QuickEditResult grey = RunQuickEdit(kGreyscaleCommand, Picture(4, 4, [](int, int) {
        return std::array<uint8_t, 3>{0, 0, 255};
    }));
    ASSERT_FALSE(grey.image.IsNull());
    EXPECT_FALSE(grey.conversion);
    uint8_t bgr[3];
    grey.image->GetPixelRGB(1, 1, bgr);
    // Equal channels prove the result is grey, after which one channel is enough to check the
    // brightness. The exact lightness is 127.5, so the tolerance of 1 accepts rounding either way.
    // A weighting by luma would give about 76 for pure red and fail.
    EXPECT_EQ(bgr[0], bgr[1]);
    EXPECT_EQ(bgr[1], bgr[2]);
    EXPECT_NEAR(bgr[2], 128, 1);
    // Grey pictures stay; indexed and 16-bit RGB ones are converted to grey.
    for (int format : {65, 129, 72, 80}) EXPECT_FALSE(ChooseGreyscale(format).run) << format;
    // convertTo holds the pixel format to convert to, and 0 means that no conversion is wanted.
    // Format 40 gets 0, although the 24-bit picture above did turn grey, so its greyscale is not
    // done by a change of format.
    EXPECT_EQ(ChooseGreyscale(37).convertTo, 72);
    EXPECT_EQ(ChooseGreyscale(48).convertTo, 80);
    EXPECT_EQ(ChooseGreyscale(132).convertTo, 68);
    EXPECT_EQ(ChooseGreyscale(136).convertTo, 72);
    EXPECT_EQ(ChooseGreyscale(40).convertTo, 0);

    // A ramp from 50 to 200 is stretched to 0 .. 255.
    const CDIBPtr ramp = Picture(151, 8, [](int x, int) {
        // With a width of 151, x runs from 0 to 150 and v from 50 to 200, which fits a byte
        // without wrapping.
        const uint8_t v = uint8_t(50 + x);
        return std::array<uint8_t, 3>{v, v, v};
    });
    const QuickEditResult levelled = RunQuickEdit(kAutoLevelsCommand, ramp);
    ASSERT_FALSE(levelled.image.IsNull());
    EXPECT_EQ(levelled.description, kAutoLevelsDescription);
    uint8_t dark[3], bright[3];
    // The ends of the ramp are the darkest and brightest pixels: the 50 at x = 0 must land on 0
    // and the 200 at x = 150 on 255. Row 3 stands for all rows, since the ramp does not vary with
    // y.
    levelled.image->GetPixelRGB(0, 3, dark);
    levelled.image->GetPixelRGB(150, 3, bright);
    EXPECT_EQ(dark[1], 0);
    EXPECT_EQ(bright[1], 255);
}

TEST(QuickEdits, FailuresGiveNothingAndEditsBuildOnOneAnother) {
    EXPECT_TRUE(RunQuickEdit(2884, CDIBPtr()).image.IsNull());
    // The picture is valid here, so the null image comes from the command id and not from a
    // missing source.
    EXPECT_TRUE(RunQuickEdit(2230, Noise(8, 8)).image.IsNull()) << "no quick edit";
    // A stopped conversion (its progress says stop) gives nothing.
    auto stop = [](void*, int, int) { return 0; };
    // The callback returns 0 on its first call, which asks for a stop. The caller must get a null
    // image and not a partly converted picture.
    EXPECT_TRUE(RunQuickEdit(2319, Noise(64, 64), stop, nullptr).image.IsNull());

    // Each edit works on the history's top; two undos go back to the first result.
    CViewerUndoList history;
    CDIBPtr working = Noise(24, 24);
    std::vector<CDIBPtr> results;
    for (int command : {2497, 2884, kGreyscaleCommand}) {
        const QuickEditResult result = RunQuickEdit(command, working);
        ASSERT_FALSE(result.image.IsNull()) << command;
        history.Push(result.image, L"edit");
        results.push_back(result.image);
        // The next edit starts from what the history holds, not from the original noise, so a push
        // that failed to become the current entry would show in the later results.
        working = history.Current().GetDIB();
    }
    history.Undo();
    // Three results were pushed and the starting picture was not. The undo above steps from the
    // third to the second, and this one returns the first, the oldest entry there is.
    EXPECT_TRUE(SamePixels(history.Undo().GetDIB(), results[0]));
}

TEST(ImageCommandRule, CommandsAgainstFormats) {
    // The order is that of the characters in the strings below, and each string needs exactly
    // eight of them. The last entry, -1, is disabled in every row.
    const int formats[] = {65, 129, 72, 80, 40, 48, 136, -1};
    // Enabled per format, in the order above ('1' enabled).
    struct Row {
        int command;
        const char* enabled;
    };
    // Read each string by position: "--1-11--" for 2362 enables formats 72, 40 and 48 and disables
    // 65, 129, 80, 136 and -1.
    const Row rows[] = {
        {2304, "1111111-"}, {2355, "1111111-"}, {2499, "1111111-"}, {2884, "1111111-"}, {21478, "1111111-"},
        {2358, "----11--"}, {2530, "----11--"}, {2882, "----11--"}, {2900, "----11--"},
        {2359, "--1111--"}, {10741, "--1111--"},
        {2362, "--1-11--"}, {2363, "--1-11--"},
        {2361, "----1---"}, {2365, "----1---"}, {2877, "----1---"}, {21479, "----1---"},
        {2672, "----11--"}, {kGreyscaleCommand, "1111111-"},
        {2305, "--1-11--"}, {2880, "1111111-"},
        // Conversions: disabled for the format they stand for (1-bit counts 129 too).
        {2315, "--11111-"}, {2317, "11-1111-"}, {2321, "1111-11-"}, {2323, "11111-1-"},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < 8; ++i) {
            // New facts for each cell keep anything from carrying over. With a known file format
            // and an item present, the pixel format is the one thing that varies.
            ImageCommandFacts facts;
            facts.format = formats[i];
            facts.knownFileFormat = true;
            facts.hasItem = true;
            EXPECT_EQ(ImageCommandState(row.command, facts).enabled, row.enabled[i] == '1')
                << row.command << " with format " << formats[i];
        }
    }
    // A plug-in view, an animation or an unknown file format disables the rule's commands; the
    // two edit tools that read the format as it is ignore the animation.
    for (int command : {2304, 2358, 2361, 2497, 2884, 21478, 2672, kGreyscaleCommand, 2305, 2880}) {
        ImageCommandFacts facts;
        facts.format = 40;
        facts.knownFileFormat = true;
        facts.hasItem = true;
        // The starting point must be enabled, otherwise the refusals below would prove nothing.
        // Each fact is then set and put back before the next, so each refusal has a single cause.
        ASSERT_TRUE(ImageCommandState(command, facts).enabled) << command;
        facts.plugInView = true;
        EXPECT_FALSE(ImageCommandState(command, facts).enabled) << command;
        facts.plugInView = false;
        facts.animated = true;
        EXPECT_EQ(ImageCommandState(command, facts).enabled, command == 2305 || command == 2880) << command;
        facts.animated = false;
        facts.knownFileFormat = false;
        EXPECT_FALSE(ImageCommandState(command, facts).enabled) << command;
    }
    // A command the rule does not cover reports update as false, which sets it apart from a
    // command that is covered but disabled.
    EXPECT_FALSE(ImageCommandState(2230, {}).update);
}

// A command that opens an editor group stays disabled while the group has no page to show; the
// question names the group and page the command opens (the exposure tool's page by the format).
TEST(ImageCommandRule, GroupCommandsNeedTheirGroupsPage) {
    ImageCommandFacts facts;
    facts.format = 72;
    facts.knownFileFormat = true;
    facts.hasItem = true;
    std::vector<std::pair<std::wstring, int>> asked;
    bool offered = false;
    // The lambda holds asked and offered by reference. Changing offered further down therefore
    // changes the answer without setting the callback again, and the group name is copied into a
    // wstring so it can be compared by text later.
    facts.offersGroup = [&](const wchar_t* group, int page) {
        asked.emplace_back(group, page);
        return offered;
    };
    for (int command : {2359, 2305, 2304, 21478}) EXPECT_FALSE(ImageCommandState(command, facts).enabled) << command;
    const std::vector<std::pair<std::wstring, int>> expected{
        {L"SHARPNESS", 0}, {L"EXPOSURE", 1}, {L"RESIZE", -1}, {L"BORDERS", -1}};
    // Compares the whole list, so each command has to ask exactly once, in the order of the loop.
    // A rule that asked twice or skipped a command would fail here even with the right enabled
    // state.
    EXPECT_EQ(asked, expected);
    offered = true;
    for (int command : {2359, 2305, 2304, 21478}) EXPECT_TRUE(ImageCommandState(command, facts).enabled) << command;
    // Commands that open no group never ask.
    asked.clear();
    EXPECT_TRUE(ImageCommandState(kGreyscaleCommand, facts).enabled);
    EXPECT_TRUE(ImageCommandState(2884, facts).enabled);
    // The loop before this one recorded its questions too, which is why the list is emptied before
    // these two commands. Their being enabled would not show that they skipped the question, since
    // the callback now says yes.
    EXPECT_TRUE(asked.empty());
}

TEST(ImageCommandRule, CheckMarksOverlaysAndModes) {
    ImageCommandFacts facts;
    facts.format = 129;
    facts.knownFileFormat = true;
    // The check mark follows the picture's format and needs no item: hasItem is left unset in
    // these facts.
    EXPECT_TRUE(ImageCommandState(2315, facts).checked) << "1-bit indexed counts as 1-bit grey";
    facts.format = 136;
    EXPECT_TRUE(ImageCommandState(2319, facts).checked);
    // Of the two neighbouring conversions only the one for the exact format is marked: 2319 stands
    // for 136, and 2318 stands for 132.
    EXPECT_FALSE(ImageCommandState(2318, facts).checked);
    facts.plugInView = true;
    // The format is still 136, so the plug-in view alone removes the mark.
    EXPECT_FALSE(ImageCommandState(2319, facts).checked);

    ImageCommandFacts overlay;
    EXPECT_TRUE(ImageCommandState(kTextOverlaysCommand, overlay).enabled) << "no item";
    overlay.hasItem = true;
    overlay.overlayExcluded = true;
    EXPECT_FALSE(ImageCommandState(kToggleTextOverlaysCommand, overlay).enabled);
    // The exclusion is lifted before the shown state is tested, so the check mark is read for an
    // item that may have overlays.
    overlay.overlayExcluded = false;
    overlay.overlayShown = true;
    EXPECT_TRUE(ImageCommandState(kToggleTextOverlaysCommand, overlay).checked);

    // The edit tools open their group from view mode only; the filter groups in any mode.
    ImageCommandFacts edit;
    edit.format = 40;
    edit.knownFileFormat = true;
    edit.hasItem = true;
    edit.editMode = true;
    // Apart from 2896, these commands are enabled for the same facts outside edit mode in
    // CommandsAgainstFormats, so the mode is what turns them off.
    for (int command : {2304, 2896, 2305, 2880, 2497}) EXPECT_FALSE(ImageCommandState(command, edit).enabled) << command;
    EXPECT_TRUE(ImageCommandState(2359, edit).enabled);
}

TEST(FilterGroups, CommandsOpenTheirGroupAndPage) {
    struct Row {
        int command;
        const wchar_t* group;
        int page, flag;
    };
    const Row rows[] = {
        {2355, L"CROP", -1, 0},    {2359, L"SHARPNESS", 0, 0}, {2361, L"SHARPNESS", 2, 0}, {2530, L"EXPOSURE", 3, 0},
        {2365, L"COLOR", 3, 0},    {2498, L"EFFECTS_COLOR", 0, 1}, {2511, L"DISTORT", 8, 1}, {2512, L"DISTORT", 7, 1},
        {2520, L"PAINTING", 1, 1}, {2876, L"ARTISTIC", 13, 1}, {2881, L"DISTORT", 9, 1}, {2889, L"NATURE", 1, 1},
        {2893, L"ARTISTIC", 11, 1}, {10735, L"DISTORTCORRECT", 1, 0}, {10741, L"LCE", -1, 0}, {21479, L"BORDERS", 1, 0},
    };
    for (const Row& row : rows) {
        const FilterGroupCommand* found = FindFilterGroupCommand(row.command);
        // A command without a group gives a null pointer, so the test must stop here before the
        // fields are read.
        ASSERT_NE(found, nullptr) << row.command;
        EXPECT_STREQ(found->group, row.group);
        EXPECT_EQ(found->page, row.page) << row.command;
        EXPECT_EQ(found->flag, row.flag) << row.command;
    }
    // The quick effects and the range's unused ids open no group.
    for (int command : {2497, 2499, 2501, 2516, 2521, 2877, 2879, 2880, 2884, 2890, 2891})
        EXPECT_EQ(FindFilterGroupCommand(command), nullptr) << command;
    EXPECT_EQ(FilterGroupFirstDisplayFlag(21478), 0);
    EXPECT_EQ(FilterGroupFirstDisplayFlag(10741), 0);
    EXPECT_EQ(FilterGroupFirstDisplayFlag(2359), 1);
    // The page of the exposure tool depends on the format passed in, unlike the filter groups
    // above, whose lookup takes the command alone.
    EXPECT_EQ(FindEditToolCommand(kExposureToolCommand, 72)->page, 1);
    EXPECT_EQ(FindEditToolCommand(kExposureToolCommand, 40)->page, -1);
    EXPECT_TRUE(FindEditToolCommand(kRotateToolCommand, 40)->setDisplayFlags);
    EXPECT_FALSE(FindEditToolCommand(kEffectsToolCommand, 40)->setDisplayFlags);
    // The lookups are separate: 2359 is found among the filter groups but is no edit tool, so code
    // that handles both kinds has to ask both functions.
    EXPECT_FALSE(FindEditToolCommand(2359, 40));
}

TEST(AutoRotation, OrientationGivesTheAngle) {
    // Values 0-9; -1 no rotation.
    const int withoutExifRotate[] = {-1, -1, 90, 180, 270, -1, 90, 180, 270, -1};
    // With the decoder's rotation on, the values that would turn the picture still give an angle,
    // but it is 0. That differs from -1, where there is no angle at all.
    const int withExifRotate[] = {-1, -1, 0, 0, 0, -1, 0, 0, 0, -1};
    for (int value = 0; value <= 9; ++value) {
        const auto off = AutoRotateAngle(value, false), on = AutoRotateAngle(value, true);
        // An empty result is mapped to -1 so that it cannot be mistaken for an angle of 0. Value 6
        // gives 90 without the decoder's rotation and 0 with it, while value 5 is empty in both
        // cases.
        EXPECT_EQ(off ? int(*off) : -1, withoutExifRotate[value]) << value;
        EXPECT_EQ(on ? int(*on) : -1, withExifRotate[value]) << value;
    }
    EXPECT_EQ(OrientationTurn(6), 90u);
    EXPECT_EQ(OrientationTurn(8), 270u);
    // OrientationTurn and AutoRotateAngle are not interchangeable: for value 2 this one is empty,
    // while AutoRotateAngle(2, false) gives 90.
    EXPECT_FALSE(OrientationTurn(2)) << "a mirror is no turn";

    AutoRotateFacts facts;
    facts.itemPasses = true;
    facts.hasParent = true;
    facts.orientation = 6;
    EXPECT_TRUE(AutoRotateEnabled(facts));
    // These are the values for which the tables above hold -1, so the command is offered only
    // where an angle exists.
    for (int value : {0, 1, 5, 9}) {
        AutoRotateFacts upright = facts;
        upright.orientation = value;
        EXPECT_FALSE(AutoRotateEnabled(upright)) << value;
    }
    // Each copy breaks one condition of facts that are otherwise enabled, so any one of them is
    // enough to disable the command. A missing orientation is an empty optional, not the value 0.
    AutoRotateFacts raw = facts, kind5 = facts, noValue = facts, noParent = facts;
    raw.raw = true;
    kind5.parentKind = 5;
    noValue.orientation.reset();
    noParent.hasParent = false;
    for (const AutoRotateFacts& off : {raw, kind5, noValue, noParent}) EXPECT_FALSE(AutoRotateEnabled(off));
}

TEST(SavePlanTest, PictureAndChoicesByMode) {
    // The values are mixed so that a plan passing the stored choices through can be told from one
    // that falls back to SaveChoices{}.
    const SaveChoices stored{false, true, false};
    SaveFacts view;
    SavePlan plan = PlanSave(view, stored);
    EXPECT_EQ(plan.source, SaveSource::documentPage);
    EXPECT_TRUE(plan.readChoices);
    EXPECT_EQ(plan.choices, stored);
    view.hasSelection = true;
    EXPECT_TRUE(PlanSave(view, stored).crop);

    SaveFacts edited;
    // A modified picture is enough to save the edited image, even outside edit mode. Without this
    // flag or edit mode the page comes from the document.
    edited.imageModified = true;
    EXPECT_EQ(PlanSave(edited, stored).source, SaveSource::editedImage);
    SaveFacts edit;
    edit.editMode = true;
    edit.hasSelection = true;
    EXPECT_EQ(PlanSave(edit, stored).source, SaveSource::editedImage);
    // A selection crops in view mode only; the same flag is ignored once the editor's picture is
    // the source.
    EXPECT_FALSE(PlanSave(edit, stored).crop);

    SaveFacts develop;
    // Develop mode is set together with edit mode and takes precedence: the source is the develop
    // rendering, not the edited image.
    develop.editMode = develop.developMode = true;
    develop.hasDevelopName = true;
    plan = PlanSave(develop, stored);
    EXPECT_EQ(plan.source, SaveSource::developRendering);
    EXPECT_TRUE(plan.choices.embedProfile) << "a develop output name turns the profile on";
    // Only the profile choice is overridden. The rest still comes from the stored choices, where
    // preserveDBInfo is off.
    EXPECT_FALSE(plan.choices.preserveDBInfo);

    SaveFacts quick;
    quick.useDefaults = true;
    plan = PlanSave(quick, stored);
    EXPECT_FALSE(plan.readChoices);
    EXPECT_EQ(plan.choices, SaveChoices{});
    const SaveFollowUp after = PlanAfterSave(quick, plan, true, true, true, false);
    EXPECT_FALSE(after.writeChoices) << "use defaults leaves the registry alone";
    EXPECT_TRUE(PlanAfterSave(view, PlanSave(view, stored), true, true, true, false).writeChoices);
    // The profile was forced on by the develop name and not chosen by the user, so it is not
    // written back over the stored setting.
    EXPECT_FALSE(PlanAfterSave(develop, PlanSave(develop, stored), true, true, true, false).writeEmbedProfile);

    // The written orientation says upright when the pixels were turned by it (RAW, or the decoder's
    // "ExifRotate"), and only where the metadata is written at all.
    struct UprightCase {
        bool raw, exifRotate, keepMetadata, upright;
    };
    for (const UprightCase& c : {UprightCase{false, true, true, true}, UprightCase{true, false, true, true},
                                 UprightCase{false, false, true, false}, UprightCase{true, true, false, false}}) {
        SaveFacts facts;
        facts.raw = c.raw;
        facts.exifRotate = c.exifRotate;
        // The cases amount to (raw or exifRotate) and keepMetadata. The last one has both turns
        // but no metadata, so there is no orientation to mark.
        EXPECT_EQ(PlanSave(facts, SaveChoices{true, c.keepMetadata, true}).markUpright, c.upright)
            << c.raw << c.exifRotate << c.keepMetadata;
    }
}

TEST(SavePlanTest, StepsAfterTheSave) {
    const SaveChoices all;
    // View mode under another name: the list's entry becomes the new file, catalogued with the
    // old one's information; a saved copy is added instead when asked.
    SaveFacts view;
    // The first flag after the plan says whether the target path is the old one, the next whether
    // the written file was found. The last is true in the edit mode calls below and false in view
    // mode.
    SaveFollowUp after = PlanAfterSave(view, PlanSave(view, all), false, true, true, false);
    EXPECT_TRUE(after.replaceEntry);
    EXPECT_TRUE(after.catalogueNewFile);
    EXPECT_FALSE(after.addSavedCopy);
    EXPECT_TRUE(after.clearHistory);
    EXPECT_TRUE(after.reloadImage);
    view.addSavedCopy = true;
    after = PlanAfterSave(view, PlanSave(view, all), false, true, true, false);
    EXPECT_TRUE(after.addSavedCopy);
    // With a copy added, the view stays on the picture it has, so nothing is loaded again.
    EXPECT_FALSE(after.reloadImage);
    // A written file that cannot be found is not catalogued and the entry stays.
    after = PlanAfterSave(view, PlanSave(view, all), false, false, true, false);
    // addSavedCopy is still set in the facts, yet the missing file overrides it: none of the three
    // list steps may refer to a file that is not there.
    EXPECT_FALSE(after.catalogueNewFile || after.replaceEntry || after.addSavedCopy);
    // Without the catalog choice the new file is not catalogued.
    after = PlanAfterSave(view, PlanSave(view, SaveChoices{false, true, true}), false, true, true, false);
    EXPECT_FALSE(after.catalogueNewFile);

    // Edit mode, same path: the history stays; under another name it is emptied and the editor
    // loads the written picture again.
    SaveFacts edit;
    edit.editMode = true;
    after = PlanAfterSave(edit, PlanSave(edit, all), true, true, true, true);
    EXPECT_FALSE(after.clearHistory);
    // Saving over the same path leaves the undo history usable and only refreshes what is shown.
    // The second call below changes nothing but the path flag, so the differences come from the
    // new name alone.
    EXPECT_TRUE(after.refreshInPlace);
    EXPECT_FALSE(after.clearModified) << "the editor's images are cleared instead";
    EXPECT_FALSE(after.reloadEditImage);
    after = PlanAfterSave(edit, PlanSave(edit, all), false, true, true, true);
    EXPECT_TRUE(after.clearHistory);
    EXPECT_TRUE(after.reloadEditImage);
    // In view mode the same save under another name does replace the list's entry; edit mode
    // leaves the entry as it is.
    EXPECT_FALSE(after.replaceEntry);

    // The input counts dots per metre: 2835 * 0.0254 = 72.009, which becomes the whole number 72.
    EXPECT_EQ(DotsPerInch(2835), 72);
    // The separator goes together with the file name, so whoever appends a name to the folder has
    // to add one.
    EXPECT_EQ(SaveFolderOf(L"/home/a/b.jpg"), L"/home/a");
}

}  // namespace
}  // namespace
}  // namespace ImageCommandsTest_cpp
