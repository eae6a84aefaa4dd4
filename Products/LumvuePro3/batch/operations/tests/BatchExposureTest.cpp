// The exposure settings: names read with their groups and fallbacks, the level gammas a file
// cannot make 0 or negative, the curve point lists as Point blocks, and a reset that keeps them.
#include "BatchOperations/BatchExposure.h"

#include <gtest/gtest.h>

#include <functional>

#include "AdjustmentsFixture.h"

namespace BatchExposureTest_cpp {
namespace {

using namespace adjusttest;

namespace {

// Loads Exposure elements into a settings object, or writes one out, and compares values, point
// lists, text and debug lines. Names belong to groups, so the same word can be valid for one
// attribute and unknown for another. The curve tests follow point lists through the reader, the
// writer and the limit on their length. The last tests cover what a profile leaves out, what a
// reset keeps, and the table that pairs names with numbers. This key starts the debug lines
// expected below.
const std::wstring kKey = L"VykSystems.Lumvue.BatchProcess.Exposure";

}  // namespace

TEST(BatchExposure, ReaderRows) {
    // Luminance is a level channel only: as an automatic option it falls back to 1 and as a curve
    // channel to 7, each with a debug line. An unknown tab reads as 13, not as the 11 a reset
    // gives. The last row packs two getters into one number: 255 * 1000 + 0 = 255000.
    const struct {
        const wchar_t* element;
        // Whole numbers and gammas share this one return type; a double holds each 32-bit integer
        // exactly.
        std::function<double(const CBatchExposure&)> read;
        double expected;
        std::wstring debug;
    } cases[] = {
        {L"<Exposure><Level Channel=\"Red\"/></Exposure>", [](auto& e) { return e.GetLevelChannel(); }, 4, L""},
        {L"<Exposure><Level Channel=\"BLUE\"/></Exposure>", [](auto& e) { return e.GetLevelChannel(); }, 6, L""},
        {L"<Exposure><AutoExposure Option=\"Red\"/></Exposure>", [](auto& e) { return e.GetAutoOption(); }, 4, L""},
        {L"<Exposure><AutoExposure Option=\"auto contrast\"/></Exposure>", [](auto& e) { return e.GetAutoOption(); }, 2,
         L""},
        {L"<Exposure><AutoExposure Option=\"Luminance\"/></Exposure>", [](auto& e) { return e.GetAutoOption(); }, 1,
         L"unknown name : " + kKey + L".AutoExposure@Option = Luminance\n"},
        {L"<Exposure CurrentTab=\"Curves\"/>", [](auto& e) { return e.GetCurrentTab(); }, 13,
         L"unknown name : " + kKey + L"@CurrentTab = Curves\n"},
        {L"<Exposure CurrentTab=\"level\"/>", [](auto& e) { return e.GetCurrentTab(); }, 12, L""},
        {L"<Exposure CurrentTab=\"AUTO EXPOSURE\"/>", [](auto& e) { return e.GetCurrentTab(); }, 13, L""},
        {L"<Exposure CurrentTab=\"Curve\"/>", [](auto& e) { return e.GetCurrentTab(); }, 14, L""},
        {L"<Exposure><Curve Channel=\"Luminance\"/></Exposure>", [](auto& e) { return e.GetCurveChannel(); }, 7,
         L"unknown name : " + kKey + L".Curve@Channel = Luminance\n"},
        {L"<Exposure><Curve Channel=\"green\"/></Exposure>", [](auto& e) { return e.GetCurveChannel(); }, 9, L""},
        {L"<Exposure><Level Channel=\"\"/></Exposure>", [](auto& e) { return e.GetLevelChannel(); }, 3,
         L"unknown name : " + kKey + L".Level@Channel = \n"},
        // A level gamma of 0 or below reads as 1.0, without a line.
        {L"<Exposure><Level><Channels><Luminance gamma=\"0.000000\"/></Channels></Level></Exposure>",
         [](auto& e) { return e.GetLevel(CBatchExposure::kLuminance).gamma; }, 1.0, L""},
        {L"<Exposure><Level><Channels><Red gamma=\"-1\"/></Channels></Level></Exposure>",
         [](auto& e) { return e.GetLevel(CBatchExposure::kRed).gamma; }, 1.0, L""},
        {L"<Exposure><Level><Channels><Blue gamma=\"2.2\" black=\"-20\" white=\"9999\"/></Channels></Level></Exposure>",
         [](auto& e) { return e.GetLevel(CBatchExposure::kBlue).gamma; }, 2.2, L""},
        {L"<Exposure><Level><Channels><Blue black=\"-20\"/></Channels></Level></Exposure>",
         [](auto& e) { return e.GetLevel(CBatchExposure::kBlue).black; }, -20, L""},
        {L"<Exposure><Level><Channels><Green gamma=\"abc\"/></Channels></Level></Exposure>",
         [](auto& e) { return e.GetLevel(CBatchExposure::kGreen).gamma; }, 1.0,
         L"invalid value : " + kKey + L".Level.Channels.Green@gamma = abc\n"},
        // Profiles are not clamped: what the file holds is kept.
        {L"<Exposure><Brightness Exposure=\"-20\" Gamma=\"500\"/></Exposure>", [](auto& e) { return e.GetExposure(); },
         -20, L""},
        {L"<Exposure><Brightness GammaDouble=\"0.25\"/></Exposure>", [](auto& e) { return e.GetGammaValue(); }, 0.25,
         L""},
        {L"<Exposure><Brightness Contrast=\"7.5\"/></Exposure>", [](auto& e) { return e.GetContrast(); }, 0,
         L"invalid value : " + kKey + L".Brightness@Contrast = 7.5\n"},
        {L"<Exposure><Curve ControlWidth=\"255\" ControlHeight=\"0\"/></Exposure>",
         [](auto& e) { return e.GetControlWidth() * 1000 + e.GetControlHeight(); }, 255000, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.element));
        // Built anew for each row, so a fallback can't be a value left by the row before.
        CBatchExposure exposure;
        Load(c.element, L"Exposure", exposure);
        EXPECT_DOUBLE_EQ(c.read(exposure), c.expected);
        EXPECT_EQ(exposure.GetDebugInfo(), c.debug);
    }
}

TEST(BatchExposure, NamedValuesWriteTheirText) {
    // Numbers without a name in the attribute's group write an empty text, as 99 does for the tab
    // and 0 for the curve channel. The number 4 writes "Red" both as a level channel and as an
    // automatic option.
    const struct {
        std::function<void(CBatchExposure&)> set;
        const wchar_t* text;
    } cases[] = {
        {[](auto& e) { e.SetLevelChannel(4); }, L"<Level Warning=\"false\" Channel=\"Red\">"},
        {[](auto& e) { e.SetAutoOption(4); }, L"Option=\"Red\"/>"},
        {[](auto& e) { e.SetAutoOption(2); }, L"Option=\"Auto Contrast\"/>"},
        {[](auto& e) { e.SetCurrentTab(13); }, L"CurrentTab=\"Auto Exposure\">"},
        {[](auto& e) { e.SetCurrentTab(99); }, L"CurrentTab=\"\">"},
        {[](auto& e) { e.SetCurveChannel(0); }, L"Channel=\"\">"},
    };
    for (const auto& c : cases) {
        CBatchExposure exposure;
        c.set(exposure);
        EXPECT_NE(exposure.GetXML(0).find(c.text), std::wstring::npos) << win::WideToUtf8(c.text);
    }
}

TEST(BatchExposure, CurvePointsAreOnePointPerElementInDocumentOrder) {
    // Each Point element adds one entry, even with no usable attribute: the one holding only z
    // becomes {0, 0}. The x and y may come in either order, a missing one is 0, and element and
    // attribute names match in any letter case. Points keep the order of the file, so {3, 9} stays
    // ahead of {1, 0}.
    const struct {
        const wchar_t* curve;
        BatchCurvePoints expected;
        bool traced;
    } cases[] = {
        {L"<RGBCurve><Point/></RGBCurve>", {{0, 0}}, false},
        {L"<RGBCurve><Point x=\"abc\" y=\"12\"/></RGBCurve>", {{0, 12}}, true},
        {L"<RGBCurve><Point y=\"9\" x=\"3\"/><Point x=\"1\"/><Point z=\"5\"/></RGBCurve>", {{3, 9}, {1, 0}, {0, 0}},
         false},
        {L"<RGBCurve></RGBCurve>", {}, false},
        {L"<rgbcurve><point X=\"4\" Y=\"5\"/></rgbcurve>", {{4, 5}}, false},
        // Stray elements inside a block are not points.
        {L"<RGBCurve><Pointer x=\"8\"/><Point x=\"2\"><Point x=\"6\"/></Point></RGBCurve>", {{2, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::WideToUtf8(c.curve));
        CBatchExposure exposure;
        // Old points are stored first, so the load has to replace them; appending would leave {1,
        // 1} and {2, 2} at the front.
        exposure.SetCurvePoints(CBatchExposure::kRGB, {{1, 1}, {2, 2}});
        exposure.SetCurvePoints(CBatchExposure::kGreen, {{7, 7}});
        // The blue block comes after the block under test, so its point is found only if the
        // reader gets past stray and nested elements to the right closing tag.
        Load(std::wstring(L"<Exposure><Curve>") + c.curve + L"<BlueCurve><Point x=\"1\" y=\"2\"/></BlueCurve></Curve></Exposure>",
             L"Exposure", exposure);
        EXPECT_EQ(exposure.GetRGBCurvePoints(), c.expected);
        // A block that is missing empties the list the object held.
        EXPECT_TRUE(exposure.GetGreenCurvePoints().empty());
        EXPECT_TRUE(exposure.GetRedCurvePoints().empty());
        EXPECT_EQ(exposure.GetBlueCurvePoints(), (BatchCurvePoints{{1, 2}}));
        // A coordinate that does not convert stays 0 with a trace only.
        EXPECT_EQ(exposure.GetDebugInfo(), L"");
    }
}

TEST(BatchExposure, CurveBlocksWriteEachListInOrder) {
    CBatchExposure exposure;
    exposure.SetCurvePoints(CBatchExposure::kRed, {{5, 6}});
    // The larger x comes first on purpose: the writer keeps the stored order and does not sort.
    exposure.SetCurvePoints(CBatchExposure::kBlue, {{9, 8}, {1, 2}});
    const std::wstring xml = exposure.GetXML(0);
    // Cutting from the Curve element to the end of the text also fixes what follows it. The RGB
    // and green lists are empty and get no block at all.
    const std::wstring curve = xml.substr(xml.find(L"    <Curve "));
    EXPECT_EQ(curve,
              L"    <Curve Warning=\"false\" ShowHistogrm=\"true\" ControlWidth=\"191\" ControlHeight=\"197\" Channel=\"RGB\">\n"
              L"        <RedCurve>\n"
              L"            <Point x=\"5\" y=\"6\"/>\n"
              L"        </RedCurve>\n"
              L"        <BlueCurve>\n"
              L"            <Point x=\"9\" y=\"8\"/>\n"
              L"            <Point x=\"1\" y=\"2\"/>\n"
              L"        </BlueCurve>\n"
              L"    </Curve>\n"
              L"</Exposure>\n");
}

TEST(BatchExposure, AListKeepsAtMostTheCurveControlsPoints) {
    std::wstring points;
    // Numbering the points by x shows which ones survive: the first 256 end at x 255, and 300 -
    // 256 = 44 are reported as left over.
    for (int i = 0; i < 300; ++i) points += L"<Point x=\"" + std::to_wstring(i) + L"\" y=\"1\"/>";
    CBatchExposure exposure;
    Load(L"<Exposure><Curve><GreenCurve>" + points + L"</GreenCurve></Curve></Exposure>", L"Exposure", exposure);
    const BatchCurvePoints green = exposure.GetGreenCurvePoints();
    // Must stop the test on failure, since back() on an empty list is undefined.
    ASSERT_EQ(green.size(), size_t(CBatchCubicCurve::kMaxPoints));
    EXPECT_EQ(green.back(), (BatchCurvePoint{255, 1}));
    EXPECT_EQ(exposure.GetDebugInfo(),
              L"invalid value : " + kKey + L".Curve.GreenCurve.Point = 44 points past the first 256\n");
}

TEST(BatchExposure, TheAutoAmountIsNotInTheProfile) {
    CBatchExposure written;
    written.SetAutoStrength(25);
    written.SetAutoAmount(2.2);
    CBatchExposure read;
    // A value unlike the written 2.2 shows that loading leaves the amount as it was. The strength
    // of 25 does come across, so the element was really read.
    read.SetAutoAmount(0.75);
    Load(written.GetXML(12), L"Exposure", read);
    EXPECT_EQ(read.GetAutoStrength(), 25);
    EXPECT_EQ(read.GetAutoAmount(), 0.75);
}

TEST(BatchExposure, SetDefaultsKeepsTheCurvesAndResetsTheTab) {
    CBatchExposure exposure;
    // Each setting gets a value other than its default before the reset, because an untouched one
    // would pass without being reset.
    exposure.SetCurrentTab(14);
    exposure.SetGammaValue(3.0);
    exposure.SetLevel(CBatchExposure::kGreen, {1, 2.0, 3});
    exposure.SetCurvePoints(CBatchExposure::kRGB, {{0, 197}, {100, 50}, {191, 0}});
    exposure.SetEnabled(1);
    exposure.SetDefaults();
    EXPECT_EQ(exposure.GetCurrentTab(), 11);
    EXPECT_EQ(exposure.GetGammaValue(), 1.0);
    // A level goes back to a default-built record, so changing the defaults of BatchLevelRecord
    // changes what a reset gives.
    EXPECT_EQ(exposure.GetLevel(CBatchExposure::kGreen), BatchLevelRecord{});
    EXPECT_EQ(exposure.GetRGBCurvePoints(), (BatchCurvePoints{{0, 197}, {100, 50}, {191, 0}}));
    // The switch that turns the operation on is not part of the reset either.
    EXPECT_EQ(exposure.IsEnabled(), 1);
}

TEST(BatchExposure, NameTableInTheProfilesOrder) {
    CBatchExposure exposure;
    const std::vector<std::wstring> names = {
        L"Exposure@Auto Contrast and Color", L"Exposure@Auto Contrast", L"Exposure@Red", L"Level@Luminance",
        L"Level@Red", L"Level@Green", L"Level@Blue", L"Curve@RGB", L"Curve@Red", L"Curve@Green", L"Curve@Blue",
        L"Tab@Brightness", L"Tab@Level", L"Tab@Auto Exposure", L"Tab@Curve"};
    // Order counts as well as content, because names and values are matched by index. The index is
    // not the number: index 2 holds 4 and index 3 holds 3.
    EXPECT_EQ(exposure.GetNames(), names);
    EXPECT_EQ(exposure.GetNameValues(), (std::vector<int32_t>{1, 2, 4, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    // 4 stands twice: its name is the automatic option's, and both give the text "Red".
    EXPECT_EQ(exposure.GetName(4), L"Exposure@Red");
}

}  // namespace
}  // namespace BatchExposureTest_cpp
