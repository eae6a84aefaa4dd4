// The Tune tab's curve, HSL and colour-profile groups without their windows: the bounds of black,
// white and gamma as typed and as left, end nodes kept in order, at most 256 nodes, the greyscale
// master, automatic levels, camera curves of a JPEG; slider scales, composed and written HSL
// curves, the drag's anchors; display profiles made with Little CMS in a temporary folder set and
// the entry each stored name selects.
#include <gtest/gtest.h>

#include <lcms2.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "DevelopMode/DevelopColorProfiles.h"
#include "DevelopMode/DevelopCurvesModel.h"
#include "DevelopMode/DevelopHslModel.h"
#include "DevelopProcessor/DevelopProcessor.h"
#include "ImageDocument/ColorProfileFiles.h"
#include "ImageDocument/Image.h"
#include "Win/TextCodec.h"

namespace DevelopTuneModelsTest_cpp {
namespace {
namespace {

// A curve model whose shown master curve has the given end points and two end nodes.
DevelopCurvesModel MasterWith(int black, int white) {
    DevelopCurvesModel model;
    model.SetControlSize(255, 255);  // one pixel per level: nodes and levels agree
    DevelopCurve& curve = model.Shown();
    curve.nodeCount = 2;
    curve.nodesX[0] = black / 255.0, curve.nodesY[0] = 0;
    curve.nodesX[1] = white / 255.0, curve.nodesY[1] = 1;
    curve.blackPoint = black, curve.whitePoint = white;
    return model;
}

CHistogramSet HistogramOf(const std::array<std::pair<int, int>, 4>& ranges) {
    // Each channel (red, green, blue, luminance) flat over its range of levels.
    std::array<std::vector<int32_t>, 4> counts;
    for (size_t c = 0; c < 4; ++c) {
        counts[c].assign(256, 0);
        for (int level = ranges[c].first; level <= ranges[c].second; ++level) counts[c][size_t(level)] = 1000;
    }
    const int pixels = 1000 * (ranges[3].second - ranges[3].first + 1);
    CHistogramSet set;
    set.SetData(counts[0].data(), counts[1].data(), counts[2].data(), counts[3].data(), 256, pixels);
    return set;
}

}  // namespace

TEST(DevelopCurvesModelTest, TypedLevelsOutsideTheirBoundsAreRefusedAndCorrectedOnLeaving) {
    struct Case {
        int black, white;
        bool typingWhite;
        int typed;
        bool accepted;
        int corrected;
    } cases[] = {
        {253, 255, true, 254, false, 255},  // white below black + 2: leaving writes what fits
        {253, 255, true, 255, true, 255},
        {0, 255, true, 256, false, 255},
        {100, 200, true, 101, false, 102},
        {100, 200, false, 199, false, 198},  // black above white - 2
        {100, 200, false, 198, true, 198},
        {0, 255, false, -1, false, 0},
        {0, 255, false, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.black << "/" << c.white << (c.typingWhite ? " white " : " black ") << c.typed);
        DevelopCurvesModel model = MasterWith(c.black, c.white);
        const bool accepted = c.typingWhite ? model.SetWhite(c.typed) : model.SetBlack(c.typed);
        EXPECT_EQ(accepted, c.accepted);
        if (!accepted) {
            EXPECT_EQ(model.Shown().blackPoint, c.black);
            EXPECT_EQ(model.Shown().whitePoint, c.white);
        }
        EXPECT_EQ(c.typingWhite ? model.CorrectedWhite(c.typed) : model.CorrectedBlack(c.typed), c.corrected);
    }
}

TEST(DevelopCurvesModelTest, AMovedEndNodeStaysInsideItsNeighbourAndGivesTheMasterItsLevels) {
    DevelopCurvesModel model = MasterWith(0, 255);
    model.StoreNodes({{0, 255}, {60, 100}, {255, 0}});
    EXPECT_TRUE(model.SetWhite(200));
    EXPECT_EQ(model.ShownNodes().back(), (CurvePoint{200, 0}));
    // Black typed past the middle node: the first node stops one pixel left of it.
    EXPECT_TRUE(model.SetBlack(120));
    EXPECT_EQ(model.ShownNodes().front(), (CurvePoint{59, 255}));
    EXPECT_EQ(model.Shown().blackPoint, 59);
    // A user's drag of the end nodes gives the master its black and white points.
    model.StoreNodes({{10, 255}, {60, 100}, {250, 0}});
    EXPECT_EQ(model.Shown().blackPoint, 10);
    EXPECT_EQ(model.Shown().whitePoint, 250);
    // A colour curve's end nodes leave its levels alone.
    ASSERT_TRUE(model.SelectChannelItem(1));
    model.Shown().blackPoint = 5;
    model.StoreNodes({{30, 255}, {255, 0}});
    EXPECT_EQ(model.Shown().blackPoint, 5);
}

TEST(DevelopCurvesModelTest, NoCurveHoldsMoreThan256Nodes) {
    DevelopCurvesModel model;
    std::vector<CurvePoint> nodes;
    for (int i = 0; i < 257; ++i) nodes.push_back({i, 256 - i});
    model.StoreNodes(nodes);
    EXPECT_EQ(model.Shown().nodeCount, 256);
    CDevelopParams text;  // as a settings text may claim
    text.toneCurves[2].nodeCount = 1000;
    text.cameraCurves[0].nodeCount = -4;
    model.Load(text, true);
    EXPECT_EQ(model.Tone()[2].nodeCount, 256);
    EXPECT_EQ(model.Tone()[0].nodeCount, 2);
    ASSERT_TRUE(model.SelectChannelItem(2));
    EXPECT_EQ(model.ShownNodes().size(), 256u);
}

TEST(DevelopCurvesModelTest, GammaBoundsTheSpinAndTheRoundingOfWhatIsShown) {
    DevelopCurvesModel model;
    for (double refused : {0.09, 10.01, -1.0}) EXPECT_FALSE(model.SetGamma(refused)) << refused;
    for (double accepted : {0.1, 1.0, 10.0}) EXPECT_TRUE(model.SetGamma(accepted)) << accepted;
    EXPECT_DOUBLE_EQ(DevelopCurvesModel::CorrectedGamma(12), 10.0);
    EXPECT_DOUBLE_EQ(DevelopCurvesModel::CorrectedGamma(0.01), 0.1);
    EXPECT_EQ(DevelopCurvesModel::SpunGamma(9.995, 1), std::nullopt);
    EXPECT_DOUBLE_EQ(*DevelopCurvesModel::SpunGamma(1.0, -3), 0.97);
    EXPECT_EQ(DevelopCurvesModel::SpunGamma(0.1, -1), std::nullopt);
    // The marker's gamma is shown with two decimals and exactly that value is kept: writing it
    // again gives the same text.
    const double marker = std::pow(10.0, -(2.0 * 57 / 120 - 1));
    const double shown = RoundedGamma(marker);
    EXPECT_EQ(GammaText(shown), L" 1.12");
    EXPECT_DOUBLE_EQ(shown, 1.12);
    EXPECT_EQ(RoundedGamma(shown), shown);
    // The right button's "1.0" as the field's change applies it.
    EXPECT_TRUE(model.SetGamma(std::wcstod(L"1.0", nullptr)));
    EXPECT_EQ(model.Shown().gamma, 1.0);
}

TEST(DevelopCurvesModelTest, AGreyscaleImageEditsOnlyTheMasterCurveAndLevelsUseItAlone) {
    DevelopCurvesModel model;
    ASSERT_TRUE(model.SelectChannelItem(3));
    model.SetGreyscale(true);
    EXPECT_EQ(model.ChannelCode(), 3);
    for (int item : {1, 2, 3}) EXPECT_FALSE(model.SelectChannelItem(item)) << item;
    EXPECT_TRUE(model.SelectChannelItem(0));
    // Red reaches further than the luminance: only a colour image's master takes it.
    const CHistogramSet histogram = HistogramOf({{{5, 250}, {40, 200}, {30, 210}, {20, 200}}});
    EXPECT_EQ(AutomaticLevels(histogram, 3, true), (std::array<int, 2>{20, 200}));
    EXPECT_EQ(AutomaticLevels(histogram, 3, false), (std::array<int, 2>{5, 250}));
    EXPECT_EQ(AutomaticLevels(histogram, 2, false), (std::array<int, 2>{40, 200}));  // green
    EXPECT_EQ(AutomaticLevels(CHistogramSet(), 3, false), std::nullopt);
}

TEST(DevelopCurvesModelTest, TheChannelListMapsToTheControlsChannelCodes) {
    const int codes[4] = {3, 0, 2, 1};
    for (int item = 0; item < 4; ++item) {
        EXPECT_EQ(ChannelCodeOfItem(item), codes[item]);
        EXPECT_EQ(ItemOfChannelCode(codes[item]), item);
    }
}

TEST(DevelopCurvesModelTest, CameraCurvesLoadOnlyForARawImageWithAllFourCurves) {
    DevelopCurve camera[4];
    for (DevelopCurve& c : camera) c.nodeCount = 3, c.nodesX[1] = 0.5, c.nodesY[1] = 0.6, c.nodesX[2] = c.nodesY[2] = 1;
    CDevelopParams settings;
    settings.cameraCurvesActive = 1;
    std::copy(std::begin(camera), std::end(camera), std::begin(settings.cameraCurves));
    settings.cameraCurves[3].nodesY[1] = 0.9;
    struct Case {
        bool raw;
        int blueCount;
        double blueMiddle;  // camera blue curve's middle node after loading
    } cases[] = {{true, 3, 0.9}, {false, 3, 0.6}, {true, 0, 0.6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw << " " << c.blueCount);
        DevelopCurvesModel model;
        EXPECT_TRUE(model.TakeCameraToneData(camera));
        model.SelectSet(DevelopCurvesModel::kCameraSet);
        settings.cameraCurves[3].nodeCount = c.blueCount;
        const bool switched = model.Load(settings, c.raw);
        EXPECT_EQ(model.Camera()[3].nodesY[1], c.blueMiddle);
        EXPECT_EQ(switched, c.blueMiddle == 0.6);
        EXPECT_EQ(model.ShownSet(), switched ? DevelopCurvesModel::kToneSet : DevelopCurvesModel::kCameraSet);
    }
}

TEST(DevelopHslModelTest, SliderPositionsAndStoredValuesMapBothWays) {
    struct Case {
        int stored, position;
    } cases[] = {{128, 100}, {64, 50}, {0, 0}, {-128, -100}, {-64, -50}, {1, 1}, {-1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(SliderPositionOfStored(c.stored), c.position) << c.stored;
        EXPECT_EQ(HslValueOfPosition(c.position), c.stored) << c.position;
    }
    EXPECT_EQ(HslValueOfPosition(100), 128);
    EXPECT_EQ(HslValueOfPosition(50), 64);
    EXPECT_EQ(HslValueOfPosition(-3), -4);  // -3.84: halves and more away from zero
}

TEST(DevelopHslModelTest, FlatCurvesAndQuietSlidersWriteZeroAndOneSliderRaisesItsAnchor) {
    DevelopHslModel model;
    model.SetControlSize(256, 128);
    for (int tab = 0; tab < kAdvancedHslTabs; ++tab) model.Compose(tab);
    CDevelopParams out;
    model.Write(out, true);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(model.Tab(2).composed[size_t(i)], 128) << i;
        ASSERT_EQ(out.hslHueCurve[i], 0) << i;
        ASSERT_EQ(out.hslSaturationCurve[i], 0) << i;
    }
    // The hue tab's green slider at 50: the composed curve dips at its anchor, the written one rises
    // by about 8 x 50 / 9 there; far away the bell's tail, truncated with each addition, leaves at
    // most 1.
    model.Tab(2).bands[3] = 50;
    model.Compose(2);
    model.Write(out, true);
    const int anchor = int(256 * kHueBands[3].centre);
    EXPECT_NEAR(out.hslHueCurve[anchor], 8.0 * 50 / 9, 1.0);
    EXPECT_LT(model.Tab(2).composed[size_t(anchor)], 128);
    EXPECT_LE(out.hslHueCurve[200], 1);
    EXPECT_EQ(out.hslSaturationCurve[anchor], 0);  // other tabs untouched
    EXPECT_EQ(out.hslHueSliders[3], 50);
}

TEST(DevelopHslModelTest, NodesOffsetsAndSlidersComeBackFromTheSettings) {
    DevelopHslModel model;
    model.SetControlSize(256, 128);
    model.Tab(1).nodes = {{0, 64}, {100, 20}, {256, 64}};
    model.Tab(1).offset = -12;
    model.Tab(0).bands = {1, 2, 3, 4, 5, 6, 7, 8};
    CDevelopParams out;
    model.Write(out, false);
    EXPECT_EQ(out.hslNumBrightnessNodes, 3);
    EXPECT_EQ(out.hslBrightnessNodesX[1], 100 / 256.0);
    EXPECT_EQ(out.hslBrightnessNodesY[1], 20 / 128.0);
    DevelopHslModel loaded;
    loaded.SetControlSize(256, 128);
    loaded.Load(out);
    EXPECT_EQ(loaded.Tab(1).nodes, model.Tab(1).nodes);
    EXPECT_EQ(loaded.Tab(1).offset, -12);
    EXPECT_EQ(loaded.Tab(0).bands, model.Tab(0).bands);
}

TEST(DevelopHslModelTest, ADragOnGreyMovesNothingAndOnPureRedOnlyTheRedAnchor) {
    const BandPick grey = PickBands(-1.0);  // the HLS model's hue of a grey pixel
    EXPECT_EQ(grey.firstWeight, 0.0);
    EXPECT_EQ(grey.secondWeight, 0.0);
    EXPECT_EQ(DraggedBandValue(17, 40, grey.firstWeight), 17);
    const BandPick red = PickBands(0.0);
    EXPECT_EQ(red.first, 0);
    EXPECT_EQ(red.firstWeight, 1.0);
    EXPECT_EQ(red.second, 1);
    EXPECT_EQ(red.secondWeight, 0.0);
    EXPECT_EQ(DraggedBandValue(0, 30, red.firstWeight), 30);
}

class DevelopColorProfilesTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() / ("lumvue-develop-profiles-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        m_saved = GetColorProfileFolders();
        SetColorProfileFolders({m_folder.wstring()});
    }
    void TearDown() override {
        SetColorProfileFolders(m_saved);
        std::filesystem::remove_all(m_folder);
    }
    // An sRGB profile of Little CMS in `deviceClass`, saved as `name`.
    void Save(const std::string& name, cmsProfileClassSignature deviceClass) {
        cmsHPROFILE profile = cmsCreate_sRGBProfile();
        cmsSetDeviceClass(profile, deviceClass);
        ASSERT_TRUE(cmsSaveProfileToFile(profile, (m_folder / name).c_str()));
        cmsCloseProfile(profile);
    }

    std::filesystem::path m_folder;
    std::vector<std::wstring> m_saved;
};

TEST_F(DevelopColorProfilesTest, OnlyReadableDisplayProfilesAreListed) {
    Save("sRGB built-in.icc", cmsSigDisplayClass);
    Save("sRGB.icm", cmsSigDisplayClass);
    Save("Printer.icc", cmsSigOutputClass);
    Save("Whole.icc", cmsSigDisplayClass);
    // Cut to its header: Little CMS cannot read the tags.
    std::filesystem::resize_file(m_folder / "Whole.icc", 200);
    std::filesystem::rename(m_folder / "Whole.icc", m_folder / "Broken.icc");

    const std::vector<std::wstring> listed = ListMonitorProfiles(GetColorProfileFolders());
    const std::wstring base = m_folder.wstring() + L"/";
    EXPECT_EQ(listed, (std::vector<std::wstring>{base + L"sRGB built-in.icc", base + L"sRGB.icm"}));
    // The options page still lists every profile file.
    CSortStringArray all;
    ASSERT_TRUE(FindProfiles(GetColorProfileFolders(), all));
    EXPECT_EQ(all.size(), 4u);
}

TEST_F(DevelopColorProfilesTest, TheProcessorOpensAStoredFileNameInTheProfileFolders) {
    Save("sRGB built-in.icc", cmsSigDisplayClass);
    using State = CDevelopProcessor::CRAWProcessingState;
    for (const std::wstring& name : {std::wstring(L"sRGB built-in.icc"), m_folder.wstring() + L"/sRGB built-in.icc"}) {
        cmsHPROFILE profile = State::OpenColorProfile(name);
        EXPECT_NE(profile, nullptr) << win::WideToUtf8(name);
        if (profile) cmsCloseProfile(profile);
    }
    for (const wchar_t* name : {L"Absent.icc", L"..", L""}) EXPECT_EQ(State::OpenColorProfile(name), nullptr) << name;
}

TEST(DevelopProfileEntryTest, AWholeNameWinsOverALongerOneItBegins) {
    const std::vector<std::wstring> names{L"Display P3.icc", L"display.icc", L"sRGB built-in.icc", L"sRGB.icc"};
    struct Case {
        const wchar_t* stored;
        int entry;
    } cases[] = {{L"sRGB", 3},          {L"sRGB built-in", 2}, {L"SRGB.ICC", 3}, {L"sRGB b", 2},
                 {L"Display", 1},       {L"Display P", 0},     {L"Absent.icc", -1}};
    for (const Case& c : cases) EXPECT_EQ(StoredProfileEntry(names, c.stored), c.entry) << c.stored;
}

TEST(DevelopProfileEntryTest, TheFirstChoiceIsAdobeRgbBesideAnSrgbProfile) {
    struct Case {
        std::vector<std::wstring> names;
        int entry;
    } cases[] = {
        {{L"adobe rgb (1998).icc", L"Monitor.icc", L"sRGB.icc"}, 0},
        {{L"Monitor.icc", L"sRGB built-in.icc", L"sRGB.icc"}, 2},  // the last "sRGB" name
        {{L"Adobe RGB.icc", L"Monitor.icc", L"srgb.icc"}, -1},      // "sRGB" with its case only
        {{}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(InitialProfileEntry(c.names), c.entry) << c.names.size();
}

}  // namespace
}  // namespace DevelopTuneModelsTest_cpp
