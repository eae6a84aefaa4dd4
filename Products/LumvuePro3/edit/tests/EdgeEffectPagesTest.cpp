// The wind, furry edges and coloured edges pages without their windows: the settings texts with
// their missing values, the kernel lists by preset and by position, the furry edges' filter angle
// and the built-in presets.
#include <gtest/gtest.h>

#include <string>

#include "Develop/CommandListDocument.h"
#include "Edit/EdgeEffectPages.h"
#include "Effects/EdgeEffects.h"
#include "Effects/StreakEffects.h"
#include "ImageLibTesting/TestImages.h"

namespace EdgeEffectPagesTest_cpp {
namespace {
namespace {

// A command of `name` with the given ints only.
std::wstring Command(const wchar_t* name, std::initializer_list<std::pair<const wchar_t*, int>> values) {
    // Ids left out of the list are absent from the text, which is how the tests below reach the
    // readers' handling of missing values.
    CEITCCXMLParser doc;
    doc.CreateCommand(name);
    for (const auto& [id, value] : values) doc.SetInt(id, value);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value. The start value is
// one that no test expects; -1 would not do, being the real answer for a list without a selection.
int IntOf(const std::wstring& text, const wchar_t* id) {
    CEITCCXMLParser doc;
    EXPECT_TRUE(doc.Parse(text.c_str()));
    int value = -999;
    doc.GetInt(id, value);
    return value;
}

}  // namespace

TEST(EdgeEffectPages, WindReadsMissingValuesAsTheSlidersHoldThem) {
    WindState state;
    // Set before the read so that a missing id can be seen to keep the caller's value. Strength
    // behaves differently: when missing it becomes 1.
    state.useOriginalWind = 1;
    state.seed = 77;
    ASSERT_TRUE(ReadWindSettings(Command(L"Wind", {{L"Angle", 0}, {L"Threshold", 300}, {L"EdgeDetectFilter", 8}}), state));
    EXPECT_EQ(state.angle, 0) << "not the start angle 160";
    EXPECT_EQ(state.strength, 1) << "a missing strength is the slider's least";
    // The text holds 300, which is held to the top of the range.
    EXPECT_EQ(state.threshold, 255);
    EXPECT_EQ(state.useOriginalWind, 1) << "kept when missing";
    EXPECT_EQ(state.seed, 77);
    // The pair is the position in the page's list and the preset number of the kernel: preset 8
    // stands at position 5. The wind text stores the preset number, so 8 is written back and not
    // 5.
    EXPECT_EQ(state.edges, (EdgeKernelChoice{5, 8}));
    EXPECT_EQ(IntOf(WriteWindSettings(state), L"EdgeDetectFilter"), 8);

    const WindState before = state;
    EXPECT_FALSE(ReadWindSettings(L"not a command", state));
    EXPECT_EQ(state, before);
}

TEST(EdgeEffectPages, AnEdgePresetNoEntryShowsIsHeldWithoutASelection) {
    WindState state;
    ASSERT_TRUE(ReadWindSettings(Command(L"Wind", {{L"EdgeDetectFilter", 20}}), state));
    // No entry of the list has preset 20, so the position is -1 while the kernel is kept. Writing
    // has to go by the kernel, or opening and saving such settings would lose it.
    EXPECT_EQ(state.edges, (EdgeKernelChoice{-1, 20}));
    EXPECT_EQ(IntOf(WriteWindSettings(state), L"EdgeDetectFilter"), 20) << "the held kernel's preset";
}

TEST(EdgeEffectPages, FurryEdgesAngleReachesTheFilterTurnedBack90) {
    // The filter's angle is the control's less 90, brought into 0 to 359: 200 gives 110, 0 gives
    // -90 and so 270, 450 gives 360 and so 0, and -90 gives -180 and so 180.
    const std::pair<int, int> cases[] = {{0, 270}, {90, 0}, {200, 110}, {359, 269}, {450, 0}, {-90, 180}};
    for (auto [control, filter] : cases) EXPECT_EQ(FurryEdgesFilterAngle(control), filter) << control;
    FurryEdgesState state;
    ASSERT_TRUE(ReadFurryEdgesSettings(DefaultFurryEdgesPreset(), state));
    EXPECT_EQ(state.frequency, 345);
    EXPECT_EQ(state.angle, 0);
    EXPECT_EQ(state.edges, (EdgeKernelChoice{5, 8}));
    // The state and the text hold the control's angle unturned. The turn belongs to the filter's
    // record alone; applied here as well, it would add up with every save and load.
    EXPECT_EQ(WriteFurryEdgesSettings(state), DefaultFurryEdgesPreset());
}

TEST(EdgeEffectPages, ColouredEdgesListsArePositions) {
    ColouredEdgesState state;
    // Unlike the wind text, these ids hold positions counted from 0. Position 5 of the edge list
    // is preset 8, and position 3 of the blur list is preset 22.
    ASSERT_TRUE(ReadColouredEdgesSettings(Command(L"ColoredEdges", {{L"Edge_Filters", 5}, {L"Blur_Filters", 3}}), state));
    EXPECT_EQ(state.edges, (EdgeKernelChoice{5, 8})) << "the sixth entry";
    EXPECT_EQ(state.blur, (EdgeKernelChoice{3, 22}));
    const std::wstring written = WriteColouredEdgesSettings(state);
    EXPECT_EQ(IntOf(written, L"Edge_Filters"), 5);
    EXPECT_EQ(IntOf(written, L"Blur_Filters"), 3);

    // A position outside its list selects nothing and keeps the kernel in use.
    ASSERT_TRUE(ReadColouredEdgesSettings(Command(L"ColoredEdges", {{L"Edge_Filters", 19}, {L"Blur_Filters", -1}}), state));
    // The kernels 8 and 22 come from the read before, since the same state is passed in again. The
    // text written afterwards carries only the -1.
    EXPECT_EQ(state.edges, (EdgeKernelChoice{-1, 8}));
    EXPECT_EQ(state.blur, (EdgeKernelChoice{-1, 22}));
    EXPECT_EQ(IntOf(WriteColouredEdgesSettings(state), L"Edge_Filters"), -1);
}

// The built-in preset sets what it names: the blur box, both lists and the intensity; older texts
// with blanks in the ids read the same way.
TEST(EdgeEffectPages, TheColouredEdgesPresetAppliesWhole) {
    ColouredEdgesState state;
    // Moved away from the defaults so that the comparison with a fresh state proves the preset
    // sets each of them.
    state.useBlur = 0;
    state.intensity = 90;
    state.edges = {-1, 20};
    state.blur = {-1, 24};
    ASSERT_TRUE(ReadColouredEdgesSettings(DefaultColouredEdgesPreset(), state));
    EXPECT_EQ(state, ColouredEdgesState{});

    ColouredEdgesState old;
    // Cleared first, so the 1 expected below can only come from the id spelled with a blank.
    old.useBlur = 0;
    ASSERT_TRUE(ReadColouredEdgesSettings(
        Command(L"ColoredEdges", {{L"Intensity", 20}, {L"Color", 0}, {L"Use Blur", 1}, {L"Blur Filters", 2}, {L"Edge Filters", 5}}),
        old));
    EXPECT_EQ(old.useBlur, 1);
    EXPECT_EQ(old.blur, (EdgeKernelChoice{2, 2}));
    EXPECT_EQ(old.edges, (EdgeKernelChoice{5, 8}));
}

TEST(EdgeEffectPages, WindPresetsReadBackToThemselves) {
    for (const std::wstring& preset : DefaultWindPresets()) {
        WindState state;
        ASSERT_TRUE(ReadWindSettings(preset, state));
        // Compares whole texts, so the writer must keep to the presets' ids, order and number
        // format, not just their values.
        EXPECT_EQ(WriteWindSettings(state), preset);
        EXPECT_EQ(state.seed, 1);
    }
    WindState second;
    ASSERT_TRUE(ReadWindSettings(DefaultWindPresets()[1], second));
    EXPECT_EQ(second.angle, 108);
    EXPECT_EQ(second.windColour, 2255585u);
    EXPECT_EQ(second.edges, (EdgeKernelChoice{5, 8}));
}

// The records carry the page's values in the filters' order: the renders are the filters' own
// answers for the same values set by hand.
TEST(EdgeEffectPages, RendersAreTheFiltersOwnAnswers) {
    const CDIBPtr source = testimg::Noise(40, 30, 24);
    WindState wind;
    // The angle is past a full turn on purpose: 380 must reach the filter as 20, the value set by
    // hand below.
    wind.angle = 380, wind.strength = 70, wind.seed = 5, wind.useOriginalBackground = 0;
    wind.edges = ChooseKernelByPreset(kEdgeDetectListPresets, 9);
    CWind windFilter;
    CWindParams byHand;
    // Fields not named here keep the record's own start values, so those must agree with the
    // page's defaults wherever they affect the image.
    byHand.value1 = 20, byHand.value2 = 70, byHand.value7 = 0, byHand.value10 = 5;
    GetConvolutionPreset(&byHand.value9, 9);
    const CDIBPtr streaked = RenderWind(source, wind, nullptr, nullptr);
    ASSERT_FALSE(streaked.IsNull());
    EXPECT_TRUE(testimg::SameBytes(streaked, windFilter.Run(source, byHand)));
    // Without this, a filter that handed back its source unchanged would pass the comparison
    // above.
    EXPECT_FALSE(testimg::SameBytes(streaked, source));

    ColouredEdgesState edges;
    edges.intensity = 60, edges.colour = 0x2040F0, edges.useBlur = 0;
    // Chosen by position this time: entry 0 is preset 3, which the record filled by hand asks for
    // by number. The last argument is the choice in use so far.
    edges.edges = ChooseKernelByPosition(kEdgeDetectListPresets, 0, edges.edges);
    CColoredEdges edgesFilter;
    CColoredEdgesParams edgesByHand;
    edgesByHand.value1 = 60, edgesByHand.value2 = 0x2040F0, edgesByHand.value5 = 0;
    GetConvolutionPreset(&edgesByHand.value3, 3);
    EXPECT_TRUE(testimg::SameBytes(RenderColouredEdges(source, edges, nullptr, nullptr), edgesFilter.Run(source, edgesByHand)));

    FurryEdgesState fur;
    fur.angle = 200;
    // Checks the turned angle in the record itself, 200 - 90, with no render needed.
    EXPECT_EQ(FurryEdgesParams(fur).value9, 110);
}

}  // namespace
}  // namespace EdgeEffectPagesTest_cpp
