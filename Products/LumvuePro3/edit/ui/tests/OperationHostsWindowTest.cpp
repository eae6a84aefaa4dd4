// Each shared image operation (levels, brightness and contrast, curves, sharpen, the unsharp mask and the
// blurs) rendered by every host that offers it: through the editor's page in its group's sheet, as
// the edit manager runs it, and through the batch step on the settings the batch tab stores, as a
// run applies it; an operation without a batch step through its module's render instead. The same
// settings give the same bytes on each format the hosts take.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "BatchOperations/BatchDetail.h"
#include "BatchOperations/BatchExposure.h"
#include "BatchOperations/BatchFilterDetail.h"
#include "BatchOperations/BatchFilterExposure.h"
#include "BatchWizard/BatchExposureRules.h"
#include "BrightnessOperation/BrightnessState.h"
#include "CurvesOperation/CurveSet.h"
#include "Develop/RegisterAllFilters.h"
#include "Effects/StreakEffects.h"
#include "EditUI/ExposureFilterPages.h"
#include "EditUI/ExposureLevelsDlg.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/NoiseSharpnessPages.h"
#include "ImageLibTesting/TestImages.h"
#include "LevelsOperation/LevelsState.h"
#include "PageWindowTesting.h"
#include "SharpnessOperation/SharpnessState.h"

namespace OperationHostsWindowTest_cpp {
namespace {
namespace {

LevelsState Luminance(int black, double gamma, int white) {
    LevelsState levels;
    levels.black[kLevelsLuminance] = black, levels.gamma[kLevelsLuminance] = gamma;
    levels.white[kLevelsLuminance] = white;
    return levels;
}

LevelsState Colour() {
    LevelsState levels;
    levels.channel = kLevelsRed;
    levels.black = {12, 40, 0, 0}, levels.white = {230, 255, 200, 255}, levels.gamma = {1.6, 0.7, 1.0, 1.0};
    return levels;
}

// Curves in the control's pixels: the composite an S, or a lifted red and a lowered blue.
CurveSet Curves(bool perColour) {
    CurveSet curves;
    const int w = CurveSet::kControlWidth, h = CurveSet::kControlHeight;
    if (perColour) {
        curves.SetNodes(kCurveRed, {{0, h}, {95, 70}, {w, 0}});
        curves.SetNodes(kCurveBlue, {{0, h}, {40, 180}, {150, 90}, {w, 0}});
    } else {
        curves.SetNodes(kCurveComposite, {{0, h}, {60, 150}, {130, 50}, {w, 0}});
    }
    return curves;
}

// The batch step on `record`, which holds the tab's settings.
template <class Filter = CBatchFilterExposure>
CDIBPtr ThroughTheBatch(CBatchProOperation& record, const CDIBPtr& source) {
    Filter filter;
    CDIBPtr out;
    if (!filter.Apply(source, out, 1, 1, 0, 0, 0, nullptr, nullptr, nullptr, &record, {}, nullptr)) out.Release();
    return out;
}

// One operation: the editor's group with the page's name, the page's settings text, and the batch
// step on the same settings (or, for an operation the batch does not offer, the module's render).
struct Operation {
    const char* name;
    std::function<std::unique_ptr<CFilterGroupDialog>(int pixelFormat)> group;
    const char* page;
    std::wstring settings;
    std::function<CDIBPtr(const CDIBPtr& source)> otherHost;
};

std::vector<Operation> Operations() {
    auto exposure = [](int format) -> std::unique_ptr<CFilterGroupDialog> {
        return std::make_unique<CExposureDlg>(format, -1);
    };
    auto levels = [&](const char* name, const LevelsState& settings) {
        return Operation{name, exposure, "CExposureLevelsDlg", WriteLevelsSettings(settings),
                         [settings](const CDIBPtr& source) {
                             CBatchExposure record;
                             record.SetCurrentTab(CBatchExposure::kTabLevel);
                             StoreLevels(settings, record);
                             return ThroughTheBatch(record, source);
                         }};
    };
    // The batch tab's exposure counts hundredths of an EV; the editor's slider 3 hundredths a step.
    auto brightness = [&](const char* name, const BrightnessState& settings) {
        return Operation{name, exposure, "CExposureBrightnessDlg", WriteBrightnessSettings(settings),
                         [settings](const CDIBPtr& source) {
                             CBatchExposure record;
                             record.SetCurrentTab(CBatchExposure::kTabBrightness);
                             record.SetExposure(settings.brightness * 3);
                             record.SetContrast(settings.contrast);
                             record.SetFillLight(settings.fillLight);
                             return ThroughTheBatch(record, source);
                         }};
    };
    // The batch tab keeps the composite, red, green and blue lists with the control's size.
    auto curves = [&](const char* name, const CurveSet& settings) {
        return Operation{name, exposure, "CCurvesDlg", WriteCurvesSettings(settings),
                         [settings](const CDIBPtr& source) {
                             CBatchExposure record;
                             record.SetCurrentTab(CBatchExposure::kTabCurve);
                             record.SetControlWidth(settings.ControlWidth());
                             record.SetControlHeight(settings.ControlHeight());
                             const std::pair<int, int> lists[] = {{CBatchExposure::kRGB, kCurveComposite},
                                                                  {CBatchExposure::kRed, kCurveRed},
                                                                  {CBatchExposure::kGreen, kCurveGreen},
                                                                  {CBatchExposure::kBlue, kCurveBlue}};
                             for (const auto& [index, channel] : lists) {
                                 BatchCurvePoints points;
                                 for (const CurveNode& node : settings.Nodes(channel))
                                     points.push_back({node[0], node[1]});
                                 record.SetCurvePoints(index, points);
                             }
                             return ThroughTheBatch(record, source);
                         }};
    };
    auto sharpness = [](int format) -> std::unique_ptr<CFilterGroupDialog> {
        return std::make_unique<CSharpnessDlg>(format, -1);
    };
    auto sharpen = [&](const char* name, const SharpSimpleState& settings) {
        return Operation{name, sharpness, "CSharpnessSimpleDlg", WriteSharpSimpleSettings(settings),
                         [settings](const CDIBPtr& source) {
                             return RenderSharpSimple(source, settings, 1, 1, nullptr, nullptr);
                         }};
    };
    // The batch sharpness tab stores the four values the editor's page shows.
    auto unsharp = [&](const char* name, const UnsharpState& settings) {
        return Operation{name, sharpness, "CSharpnessUnsharpMaskDlg", WriteUnsharpSettings(settings),
                         [settings](const CDIBPtr& source) {
                             CBatchSharpness record;
                             record.SetAmount(settings.amount);
                             record.SetRadius(settings.radius);
                             record.SetThreshold(settings.threshold);
                             record.SetSoftenThreshold(settings.softThreshold);
                             return ThroughTheBatch<CBatchFilterSharpness>(record, source);
                         }};
    };
    // A kind with its strength, the centre off the middle so that spin and zoom show it.
    auto blur = [&](const char* name, int kind, int strength, int angle) {
        BlurState settings;
        SelectBlurKind(settings, kind);
        settings.strength = strength, settings.angle = angle;
        settings.horizontal = 300, settings.vertical = 650;
        return Operation{name, sharpness, "CSharpnessBlurDlg", WriteBlurSettings(settings),
                         [settings](const CDIBPtr& source) {
                             CLinearBlur linear;
                             return RenderBlur(linear, false, source, settings, 1, 1, nullptr, nullptr);
                         }};
    };
    return {
        levels("levels: the identity", LevelsState{}),
        levels("levels: luminance gamma 2.7", Luminance(0, 2.7, 255)),
        levels("levels: luminance 94 to 156", Luminance(94, 1.0, 156)),
        levels("levels: a point and gamma per colour", Colour()),
        brightness("brightness: the identity", {}),
        brightness("brightness: brighter with fill light", {25, 0, 50, 0}),
        brightness("brightness: more contrast", {0, 25, 0, 0}),
        brightness("brightness: darker, less contrast", {-60, -40, 0, 0}),
        curves("curves: the identity", CurveSet{}),
        curves("curves: an S on the composite", Curves(false)),
        curves("curves: a curve per colour", Curves(true)),
        sharpen("sharpen: sharper", {60}),
        sharpen("sharpen: softer", {-45}),
        unsharp("unsharp mask: the defaults", UnsharpState{}),
        unsharp("unsharp mask: strong, hard threshold", {250, 3, 4, 0}),
        unsharp("unsharp mask: wide, soft threshold", {80, 12, 30, 1}),
        blur("blur: Gaussian", kBlurGaussian, 4, 0),
        blur("blur: linear at 30 degrees", kBlurLinear, 6, 30),
        blur("blur: spin", kBlurSpin, 20, 0),
        blur("blur: spread", kBlurSpread, 3, 0),
        blur("blur: zoom", kBlurZoom, 40, 0),
    };
}

struct OperationHostsWindowTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(registry.Begin("operation-hosts"));
        RegisterExposureFilterPages();
        RegisterExposureBrightnessAutoPages();
        RegisterNoiseSharpnessPages();
        // The unsharp mask blurs through the filter registry's Gaussian blur.
        RegisterAllFilters();
        frame = ShowPageFrame("operations", wxPoint(0, 0), wxSize(320, 640), 0);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        group.reset();
        if (frame) frame->Destroy();
        wxTheApp->SetTopWindow(nullptr);
        wxTheApp->ProcessIdle();
        registry.End();
    }
    // The editor's render of `source` with `operation`'s settings loaded into its page.
    CDIBPtr ThroughTheEditor(const Operation& operation, const CDIBPtr& source) {
        group.reset();
        group = operation.group(source->GetPixelFormat());
        host.source = source;
        host.group = group.get();
        if (!ShowGroupSheet(*group, host, frame, 0)) return {};
        CFilterPageBase* page = group->FindMember(operation.page);
        for (int tab = 0; tab < group->GetPageCount() && group->GetCurrentPage() != page; ++tab)
            group->SelectPage(tab);
        if (!page || group->GetCurrentPage() != page) return {};
        CPresetItem item = PresetItemOf(operation.settings);
        group->GetCurrentPage()->LoadSettings(&item, 0);
        return host.Render();
    }

    EditBundle bundle;
    PageTestRegistry registry;
    RenderingFilterHost host;
    wxFrame* frame = nullptr;
    std::unique_ptr<CFilterGroupDialog> group;
};

}  // namespace

TEST_F(OperationHostsWindowTest, EveryHostRendersTheSameBytes) {
    const CDIBPtr sources[] = {testimg::Noise(37, 23, 24, 11), testimg::Noise(29, 17, 64, 5)};
    for (const Operation& operation : Operations()) {
        for (const CDIBPtr& source : sources) {
            SCOPED_TRACE(testing::Message() << operation.name << " at " << source->GetBitCount() << " bits");
            const CDIBPtr editor = ThroughTheEditor(operation, source);
            const CDIBPtr other = operation.otherHost(source);
            ASSERT_FALSE(editor.IsNull());
            ASSERT_FALSE(other.IsNull());
            EXPECT_EQ(editor->GetPixelFormat(), source->GetPixelFormat());
            EXPECT_TRUE(testimg::SameBytes(editor, other));
        }
    }
}

}  // namespace
}  // namespace OperationHostsWindowTest_cpp
