// The border page's values without a window: margins moved by the overall slider and the popup,
// the angle control's readings, the controls of each mode, the engine's record, the "CBorder"
// text as outside input, and the picture lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Develop/CommandListDocument.h"
#include "Edit/BorderModel.h"
#include "ImageLibTesting/TestImages.h"

namespace BorderModelTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Builds a command text holding just the listed integers, so a test can leave a key out and see
// what the reader does when it is missing.
std::wstring Text(std::initializer_list<std::pair<const wchar_t*, int>> ints) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"CBorder");
    for (const auto& [name, value] : ints) doc.SetInt(name, value);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

// Top, bottom, left, right: the same order as the popup's ids 1 to 4, so the expected lists below
// read in id order.
std::vector<int> Margins(const BorderValues& v) { return {v.marginTop, v.marginBottom, v.marginLeft, v.marginRight}; }

}  // namespace

TEST(BorderModel, TheOverallSliderMovesEveryMarginByItsChange) {
    // After the popup set top to 0, 15 → 20 gives top 5 and the others 20.
    BorderValues v;
    // Only the top margin changes here; the overall slider's reference stays at 15, which is why
    // the next move adds 5 and not 20.
    SetPopupMargin(v, 1, 0);
    MoveOverallMargin(v, 20);
    EXPECT_EQ(Margins(v), (std::vector<int>{5, 20, 20, 20}));
    // Stored margins may leave 0..100; the popup starts them held to it.
    MoveOverallMargin(v, 0);
    // The move to 0 took 20 off, leaving top at -15 and the others at 0; adding 100 gives 85 and
    // 100. Holding top at 0 in between would lose the 15 and bring it to 100, so the margins must
    // be stored unheld.
    MoveOverallMargin(v, 100);
    EXPECT_EQ(Margins(v), (std::vector<int>{85, 100, 100, 100}));
    SetPopupMargin(v, 1, 0);
    // With the reference at 100, the move to 0 subtracts 100 from a top margin of 0. The stored
    // value goes to -100 while the popup would open at 0.
    MoveOverallMargin(v, 0);
    EXPECT_EQ(v.marginTop, -100);
    EXPECT_EQ(PopupMarginStart(v.marginTop), 0);
    EXPECT_EQ(PopupMarginStart(130), 100);
    EXPECT_EQ(PopupMarginStart(42), 42);

    // The popup's ids: 1 top, 2 bottom, 3 left, 4 right; others nothing.
    BorderValues ids;
    // The ids 0 and 5 come last, with values 0 and 50, so a write through an unknown id would
    // overwrite one of the four margins already set and show up in the comparison.
    for (int id : {1, 2, 3, 4, 0, 5}) SetPopupMargin(ids, id, id * 10);
    EXPECT_EQ(Margins(ids), (std::vector<int>{10, 20, 30, 40}));

    // A loaded overall margin of 40 becomes the reference: one step moves each margin by one.
    BorderValues loaded;
    ASSERT_TRUE(ReadBorderSettings(Text({{L"EdgeMarginSize", 40}, {L"MarginSizeTop", 40}, {L"MarginSizeBottom", 40},
                                         {L"MarginSizeLeft", 40}, {L"MarginSizeRight", 7}}),
                                   loaded));
    // The step is 41 - 40 = 1, so the right margin goes from 7 to 8 and keeps its distance from
    // the others. Had the reference stayed at its default of 15, the step would be 26 and the
    // right margin 33.
    MoveOverallMargin(loaded, 41);
    EXPECT_EQ(Margins(loaded), (std::vector<int>{41, 41, 41, 8}));
}

// The rows start from the default angles, 405 for the shadow and 225 for the bevel, so a row that
// expects one of these shows that the other mode's angle was left alone.
TEST(BorderModel, TheAngleControlTurnsTheCurrentModesAngle) {
    struct Row {
        int mode, reported;
        int shadowAngle, bevelAngle;
    };
    // w = reported - 180 brought into 0..360; the angle is 360 - w. Mode 0 keeps both.
    for (const Row& r : {Row{kBorderShadow, 135, 405 - 360, 225}, Row{kBorderShadow, 180, 360, 225},
                         Row{kBorderShadow, 90, 90, 225}, Row{kBorderShadow, 600, 300, 225},
                         Row{kBorderBevel, 45, 405, 135}, Row{kBorderPlain, 90, 405, 225}}) {
        BorderValues v;
        v.mode = r.mode;
        // A reading of 600 gives w = 420, wrapped to 60, and the angle 300. A reading of 180 gives
        // w = 0 and so 360, not 0.
        TurnBorderAngle(v, r.reported);
        // The distance follows the same rule as the angle: it goes to the current mode's field,
        // and the plain mode keeps the defaults 0.3 and 0.0.
        SetBorderDistance(v, 0.5);
        EXPECT_EQ(v.shadowAngle, r.shadowAngle) << r.mode << " " << r.reported;
        EXPECT_EQ(v.bevelAngle, r.bevelAngle) << r.mode << " " << r.reported;
        EXPECT_EQ(v.shadowDistance, r.mode == kBorderShadow ? 0.5 : 0.3) << r.mode;
        EXPECT_EQ(v.bevelDistance, r.mode == kBorderBevel ? 0.5 : 0.0) << r.mode;
    }
}

TEST(BorderModel, EachModeShowsItsControls) {
    EXPECT_EQ(BorderModeOf(false, false), kBorderPlain);
    EXPECT_EQ(BorderModeOf(true, false), kBorderShadow);
    EXPECT_EQ(BorderModeOf(false, true), kBorderBevel);
    const BorderModeControls plain = BorderModeControlsOf(kBorderPlain), shadow = BorderModeControlsOf(kBorderShadow),
                             bevel = BorderModeControlsOf(kBorderBevel);
    // The angle control serves both effects, so it is absent in the plain mode alone. Edge blur is
    // the reverse case: plain and shadow have it, and the bevel does without it.
    EXPECT_FALSE(plain.angle || plain.shadowSliders || plain.bevelSliders);
    EXPECT_TRUE(plain.edgeBlur);
    EXPECT_TRUE(shadow.angle && shadow.shadowSliders && shadow.edgeBlur && !shadow.bevelSliders);
    EXPECT_TRUE(bevel.angle && bevel.bevelSliders && !bevel.edgeBlur && !bevel.shadowSliders);
    EXPECT_EQ(shadow.effectCaption, 26104u);
    EXPECT_EQ(bevel.effectCaption, 27375u);
}

TEST(BorderModel, TheRecordCarriesTheModesAngleDistanceAndScaledStrength) {
    const CDIBPtr texture = testimg::Flat24(4, 4, 1, 2, 3), edge = testimg::Blank(4, 4, 8);
    struct Row {
        const char* name;
        int mode, numerator, denominator;
        int angle;
        double distance;
        int strength;
    };
    // After a reset: the bevel gets 225 + 180 and 1 - 0; the shadow 405 and 0.3; 50 at 1:2 is 63.
    for (const Row& r : {Row{"bevel", kBorderBevel, 1, 1, 405, 1.0, 125}, Row{"shadow", kBorderShadow, 1, 1, 405, 0.3, 125},
                         Row{"plain", kBorderPlain, 1, 1, 405, 0.3, 125}, Row{"bevel at 1:2", kBorderBevel, 1, 2, 405, 1.0, 63},
                         Row{"bevel at 1:3", kBorderBevel, 1, 3, 405, 1.0, 42}}) {
        BorderValues v;
        v.mode = r.mode;
        const CBorderParams p = BuildBorderParams(v, r.numerator, r.denominator, {200, 150}, texture, L"/t.png", edge,
                                                  L"/e.png");
        // With the default values both effects arrive at 405, so it is the distance, 1.0 against
        // 0.3, that tells whose values were taken. The plain mode passes the shadow's.
        EXPECT_EQ(p.lightAngle, r.angle) << r.name;
        EXPECT_DOUBLE_EQ(p.distance, r.distance) << r.name;
        // The strength of 50 becomes 125 at 1:1. Half of that is 62.5 and a third 41.67, expected
        // as 63 and 42, so the scaled value is rounded; cutting off the fraction would give 62 and
        // 41.
        EXPECT_EQ(p.embossSize, r.strength) << r.name;
        EXPECT_EQ(p.edgeStyle, r.mode) << r.name;
        // The margin and the reference width are the same in the 1:2 and 1:3 rows as at 1:1. Of
        // the fields checked here, the strength alone depends on numerator and denominator.
        EXPECT_EQ(p.marginTop, 150) << r.name;
        EXPECT_EQ(p.referenceWidth, 200) << r.name;
        EXPECT_EQ(p.shadowSoftness, 45) << r.name;
        EXPECT_EQ(p.shadowOpacity, 75) << r.name;
        EXPECT_EQ(p.backgroundColour, RGB(255, 255, 255)) << r.name;
        // Colour background and no edge picture: neither image travels.
        EXPECT_EQ(p.textureMode + p.maskFromFile, 0) << r.name;
        EXPECT_TRUE(p.textureImage.IsNull() && p.maskImage.IsNull()) << r.name;
    }
    // Chosen pictures travel; a chosen picture that is missing renders as none.
    BorderValues v;
    v.textureBackground = v.edgePicture = 1;
    CBorderParams p = BuildBorderParams(v, 1, 1, {200, 150}, texture, L"/t.png", edge, L"/e.png");
    EXPECT_EQ(p.textureMode, 1);
    EXPECT_EQ(p.maskFromFile, 1);
    // The record refers to the caller's image blocks and does not hold copies of the pixels.
    EXPECT_TRUE(p.textureImage.IsSameBlock(texture) && p.maskImage.IsSameBlock(edge));
    EXPECT_EQ(p.maskPath, L"/e.png");
    // Both settings are still 1 and both paths are given, yet the flags drop to 0: a flag needs
    // the loaded picture as well as the setting.
    p = BuildBorderParams(v, 1, 1, {200, 150}, CDIBPtr(), L"/t.png", CDIBPtr(), L"/e.png");
    EXPECT_EQ(p.textureMode + p.maskFromFile, 0);
}

TEST(BorderModel, SettingsTextsWriteTheAngleOnlyWithAnEffect) {
    for (int mode : {kBorderPlain, kBorderShadow, kBorderBevel}) {
        BorderValues v;
        v.mode = mode;
        // The four values differ from one another and from the defaults, so an angle or distance
        // stored under the wrong mode cannot pass unnoticed.
        v.shadowAngle = 30, v.shadowDistance = 0.25, v.bevelAngle = 60, v.bevelDistance = 0.75;
        const std::wstring text = WriteBorderSettings(v);
        EXPECT_EQ(text.find(L"\"Angle\"") != std::wstring::npos, mode != kBorderPlain) << mode;
        EXPECT_EQ(text.find(L"\"DropShadowDistance\"") != std::wstring::npos, mode != kBorderPlain) << mode;
        // Read into a page whose angles differ: mode 0 keeps them, the others take the mode's own.
        BorderValues read;
        ASSERT_TRUE(ReadBorderSettings(text, read)) << mode;
        // The text has one angle and one distance key for both effects. The mode read from the
        // same text decides which pair of fields they fill, so in bevel mode "DropShadowDistance"
        // ends up in the bevel's distance.
        EXPECT_EQ(read.shadowAngle, mode == kBorderShadow ? 30 : 405) << mode;
        EXPECT_EQ(read.bevelAngle, mode == kBorderBevel ? 60 : 225) << mode;
        EXPECT_NEAR(read.shadowDistance, mode == kBorderShadow ? 0.25 : 0.3, 1e-6) << mode;
        EXPECT_NEAR(read.bevelDistance, mode == kBorderBevel ? 0.75 : 0.0, 1e-6) << mode;
        // The text carries at most one mode's pair, and distances are compared above with a
        // tolerance. Copying these four fields over leaves the exact comparison to judge the
        // remaining values.
        read.shadowAngle = v.shadowAngle, read.bevelAngle = v.bevelAngle;
        read.shadowDistance = v.shadowDistance, read.bevelDistance = v.bevelDistance;
        EXPECT_EQ(read, v) << mode;
    }
}

TEST(BorderModel, SettingsTextsAreOutsideInput) {
    BorderValues kept;
    kept.marginTop = 33, kept.background = RGB(1, 2, 3);
    struct Row {
        const char* name;
        std::wstring text;
        bool read;
        BorderValues expected;
    };
    BorderValues empty = kept;  // missing sliders at their minimum, flags, mode and indexes 0
    // The minimum is 0 for edge blur and the overall margin but 1 for the shadow and bevel
    // sliders. The margin reference follows the overall margin, so a later move starts from the
    // value read. Single margins and the background have no such fallback: the 33 and the colour
    // stay.
    empty.edgeBlur = 0, empty.overallMargin = empty.marginReference = 0, empty.shadowOpacity = 1, empty.shadowBlur = 1;
    empty.bevelSize = empty.bevelStrength = 1, empty.colouredBevel = 0, empty.textureIndex = empty.edgeIndex = 0;
    BorderValues held = empty;
    // Numbers go to the nearest end of their range: 99 to 50, 500 to 100, 300 to 255, and the
    // texture index -9 to -1. Mode 7 becomes plain, edge type 5 counts as a set flag, and colour
    // -1 loses its top byte.
    held.edgeBlur = 50, held.overallMargin = held.marginReference = 100, held.shadowOpacity = 255;
    held.mode = kBorderPlain, held.edgePicture = 1, held.textureIndex = -1, held.background = 0x00FFFFFF;
    const std::vector<Row> rows = {
        {"no command", L"not a command list", false, kept},
        {"nothing", Text({}), true, empty},
        {"beyond the ranges", Text({{L"EdgeBlur", 99}, {L"EdgeMarginSize", 500}, {L"DropShadowOpacity", 300},
                                    {L"BorderMode", 7}, {L"EdgeType", 5}, {L"TextureNum", -9},
                                    {L"BackgroundColor", -1}}),
         true, held},
    };
    for (const Row& row : rows) {
        // Starting again from the same values lets the rejected text prove that a failed read
        // changes no field.
        BorderValues v = kept;
        EXPECT_EQ(ReadBorderSettings(row.text, v), row.read) << row.name;
        EXPECT_EQ(v, row.expected) << row.name;
    }
}

TEST(BorderModel, TheListsTakePicturesByTheirNamesOwnEnding) {
    // Case does not matter, but the ending must be the last one of the file name itself: a folder
    // called "x.png" or an inner ".png" does not count, nor does a bare "png" without a dot.
    for (const auto& [name, picture] : std::vector<std::pair<const char*, bool>>{
             {"a.png", true}, {"A.PNG", true}, {"b.Jpg", true}, {"c.bmp", true}, {"d.gif", true}, {"e.tif", true},
             {"f.emf", true}, {"g.tiff", false}, {"notes.txt", false}, {"x.png/notes.txt", false},
             {"x.png.txt", false}, {"png", false}}) {
        EXPECT_EQ(IsBorderPictureFile(name), picture) << name;
    }

    // The process id keeps test processes running at the same time out of each other's folders;
    // the removal clears what an earlier run with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("border-lists-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path shared = root / "shared", user = root / "user";
    // A folder named like a picture: neither it nor the text file inside it may appear in the
    // list.
    fs::create_directories(shared / "x.png");
    fs::create_directories(user);
    for (const fs::path& file : {shared / "b.png", shared / "a.JPG", shared / "x.png" / "notes.txt",
                                 shared / "readme.txt", user / "c.bmp"})
        std::ofstream(file) << "x";
    // The folders keep the order they are passed in, and names are sorted within a folder: a.JPG
    // precedes b.png although it was written later. The missing folder is passed over without
    // ending the listing.
    EXPECT_EQ(ListBorderPictures({shared, root / "missing", user}),
              (std::vector<std::wstring>{(shared / "a.JPG").wstring(), (shared / "b.png").wstring(),
                                         (user / "c.bmp").wstring()}));

    // The build tree's folder beside the program, else the installation's share folder.
    const fs::path program = root / "lib" / "lumvue";
    fs::create_directories(program);
    // Nothing exists yet at either expected path, so these folders are named without a check that
    // they are there.
    EXPECT_EQ(BorderPictureFolders(program, root / "home", "edges"),
              (std::vector<fs::path>{program / ".." / ".." / "share" / "lumvue" / "borders" / "edges",
                                     root / "home" / "Vyk Systems" / "borders" / "edges"}));
    fs::create_directories(program / "borders");
    // Only "borders" was created, not "textures" below it, so the presence of "borders" alone
    // settles the choice. An empty home path adds no user folder.
    EXPECT_EQ(BorderPictureFolders(program, "", "textures"), (std::vector<fs::path>{program / "borders" / "textures"}));
    fs::remove_all(root);
}

TEST(BorderModel, PreviousAndNextStepWithinTheList) {
    struct Row {
        int count, selection;
        bool previous, next;
        int afterPrevious, afterNext;
    };
    // An empty list disables both; no selection (an index beyond the list) lets next pick the first.
    for (const Row& r : {Row{0, -1, false, false, -1, -1}, Row{3, -1, false, true, -1, 0}, Row{3, 0, false, true, 0, 1},
                         Row{3, 1, true, true, 0, 2}, Row{3, 2, true, false, 1, 2}, Row{1, 0, false, false, 0, 0}}) {
        EXPECT_EQ(CanSelectPrevious(r.selection), r.previous) << r.count << " " << r.selection;
        EXPECT_EQ(CanSelectNext(r.count, r.selection), r.next) << r.count << " " << r.selection;
        // Stepping holds the ends by itself, even where the button would be disabled: from 2 in a
        // list of 3, next stays at 2, and in an empty list the selection stays at -1.
        EXPECT_EQ(StepBorderSelection(r.count, r.selection, -1), r.afterPrevious) << r.count << " " << r.selection;
        EXPECT_EQ(StepBorderSelection(r.count, r.selection, 1), r.afterNext) << r.count << " " << r.selection;
    }
}

}  // namespace
}  // namespace BorderModelTest_cpp
