// The local-contrast pages' shared render without windows: which filter instance a render uses,
// when the kept buffers go, the warning, the analysis and its failures, the tones under a pointer,
// and the simple page's zone values, their "LCE" text, clicks on tones and its one analysis;
// renders beside the filter run on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Develop/CommandListDocument.h"
#include "Develop/LCELightCurve.h"
#include "Develop/LocalContrastEnhancement.h"
#include "Develop/RegisterAllFilters.h"
#include "Edit/FilterPageBase.h"
#include "Edit/LceRenderFrame.h"
#include "Edit/ExposurePages.h"
#include "ImageLibTesting/TestImages.h"
#include "LcePictures.h"

using namespace lce_render;
using namespace testimg;

namespace {

const bool g_filtersRegistered = (RegisterAllFilters(), true);

class Page : public CFilterPageBase {
public:
    int CreatePage(wxWindow*) override { return 1; }
    int GetTabInfo(FilterTabInfo*, IFilterCB* host) override { return m_host = host, 1; }
    int RenderFilteredImage(const CDIBPtr&, CDIBPtr*, RECT, int, int, PixelProgressFunc, void*, int) override { return 1; }
    std::wstring GetTitle(int) override { return L"Local contrast"; }
    void GetSettings(std::wstring& text) override { text.clear(); }
};

// Writes what a render asks of it into a log shared by both instances.
struct Log {
    std::vector<std::string> calls;
    std::string Joined() const {
        std::string all;
        for (const auto& c : calls) all += (all.empty() ? "" : " ") + c;
        return all;
    }
};

class FakeFilter : public LceFilter {
public:
    FakeFilter(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    bool analysisFails = false, runFails = false;
    int lastShowClipping = -1;

    void SetKeepBuffers(bool keep) override { m_log.calls.push_back(m_name + ".keep" + (keep ? "1" : "0")); }
    bool Analyse(const CDIBPtr& source, int radius, FilterProgressFunc, void*) override {
        m_log.calls.push_back(m_name + ".analyse" + std::to_string(radius));
        if (analysisFails) return false;
        m_w = source->GetWidth(), m_h = source->GetHeight();
        return true;
    }
    const uint32_t* WhiteHistogram() const override { return nullptr; }
    const uint32_t* BlackHistogram() const override { return nullptr; }
    bool ProbeTones(int x, int y, int& brightening, int& darkening) const override {
        if (!(x > 0 && x < m_w && y > 0 && y < m_h)) return false;
        brightening = x, darkening = y;
        return true;
    }
    CDIBPtr Run(const CDIBPtr& source, CLCEParams& params, FilterProgressFunc, void*) override {
        m_log.calls.push_back(m_name + ".run");
        lastShowClipping = params.showClipping;
        return runFails ? CDIBPtr() : Noise(source->GetWidth(), source->GetHeight(), 24);
    }

private:
    Log& m_log;
    std::string m_name;
    int m_w = 0, m_h = 0;
};

struct FakeFrame {
    Log log;
    FakeFilter* main;
    FakeFilter* second;
    LceRenderFrame frame;
    FakeFrame() : frame(Make(log, "main", &main), Make(log, "second", &second)) { log.calls.clear(); }
    static std::unique_ptr<LceFilter> Make(Log& log, const char* name, FakeFilter** kept) {
        auto filter = std::make_unique<FakeFilter>(log, name);
        *kept = filter.get();
        return filter;
    }
};

constexpr int kPreview = 0, kFinal = kRenderFinalImage;

}  // namespace

TEST(LceRenderFrame, OptionsChooseTheInstanceTheWarningAndTheKeeping) {
    struct Case {
        int options, toggle;
        bool sameRequest;
        const char* calls;
        int warning;
    };
    const Case cases[] = {
        // A new request drops the main instance's buffers before it keeps them again.
        {kPreview, 0, false, "main.keep0 main.keep1 main.analyse8 main.run", 0},
        {kPreview, 0, true, "main.keep1 main.keep1 main.analyse8 main.run", 0},
        {kPreview, 1, true, "main.keep1 main.keep1 main.analyse8 main.run", 1},
        // The E key inverts the toggle; the final image shows no warning.
        {kPreview | kRenderEKeyDown, 0, true, "main.keep1 main.keep1 main.analyse8 main.run", 1},
        {kPreview | kRenderEKeyDown, 1, true, "main.keep1 main.keep1 main.analyse8 main.run", 0},
        {kFinal, 1, true, "main.keep1 main.keep1 main.analyse8 main.run", 0},
        // The second instance neither analyses nor warns, and leaves the main one's request alone.
        {kPreview | kRenderSecondInstance, 1, false, "second.keep1 second.run", 0},
        {kPreview | kRenderSecondInstance | kRenderEKeyDown, 0, true, "second.keep1 second.run", 0},
    };
    for (const Case& c : cases) {
        FakeFrame fake;
        Page page;
        const CDIBPtr source = Noise(16, 20, 24);
        const RECT rect{0, 0, 16, 20};
        if (c.sameRequest) page.RememberRenderRequest(1, 2, rect, int(source->GetImageSize()));
        LceRenderPage steps;
        steps.warningToggle = c.toggle;
        CDIBPtr out;
        EXPECT_EQ(fake.frame.Render(page, steps, source, &out, rect, 1, 2, nullptr, nullptr, c.options), 1);
        EXPECT_EQ(fake.log.Joined(), c.calls) << c.options;
        EXPECT_EQ(fake.frame.LastParams().showClipping, c.warning) << c.options << " " << c.toggle;
        EXPECT_EQ(fake.frame.LastParams().maxRadius, 8);
        EXPECT_FALSE(out.IsNull());
        EXPECT_TRUE(fake.frame.HasRendered());
        // Only the main instance's render becomes the request to compare the next with.
        const bool second = (c.options & kRenderSecondInstance) != 0;
        EXPECT_EQ(page.IsSameRenderRequest(1, 2, rect, int(source->GetImageSize())), c.sameRequest || !second);
    }
}

TEST(LceRenderFrame, FailuresAnswerZeroAndKeepTheAutomaticButtonsWaiting) {
    struct Case {
        const char* what;
        int width, height;
        bool analysisFails, runFails;
        const char* calls;
    };
    const Case cases[] = {
        {"analysis fails", 16, 16, true, false, "main.keep0 main.keep1 main.analyse8"},
        {"run fails", 16, 16, false, true, "main.keep0 main.keep1 main.analyse8 main.run"},
        // One pixel's side gives radius 0: nothing is asked of the filter.
        {"radius 0", 1, 40, false, false, "main.keep0"},
    };
    for (const Case& c : cases) {
        FakeFrame fake;
        fake.main->analysisFails = c.analysisFails;
        fake.main->runFails = c.runFails;
        Page page;
        CDIBPtr out = Noise(2, 2, 24);
        EXPECT_EQ(fake.frame.Render(page, {}, Noise(c.width, c.height, 24), &out, RECT{}, 1, 1, nullptr, nullptr, 0), 0)
            << c.what;
        EXPECT_EQ(fake.log.Joined(), c.calls) << c.what;
        EXPECT_FALSE(fake.frame.HasRendered()) << c.what;
    }
}

TEST(LceRenderFrame, TonesComeFromTheAnalysisInsideItOnly) {
    FakeFrame fake;
    Page page;
    EXPECT_FALSE(fake.frame.TonesAt(0.5, 0.5));  // nothing analysed yet
    CDIBPtr out;
    ASSERT_EQ(fake.frame.Render(page, {}, Noise(40, 20, 24), &out, RECT{}, 1, 1, nullptr, nullptr, 0), 1);
    struct Case {
        double nx, ny;
        bool found;
        int x, y;
    };
    const Case cases[] = {
        {0.5, 0.5, true, 20, 10}, {0.51, 0.49, true, 20, 10}, {0.011, 0.5, false, 0, 0},  // column 0
        {0.5, 0.0, false, 0, 0},  // row 0
        {1.0, 0.5, false, 0, 0},  // past the last column
        {-0.2, 0.5, false, 0, 0}, {1e300, 0.5, false, 0, 0}, {0.5, std::nan(""), false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto tones = fake.frame.TonesAt(c.nx, c.ny);
        ASSERT_EQ(tones.has_value(), c.found) << c.nx << " " << c.ny;
        if (c.found) {
            EXPECT_EQ(tones->brightening, c.x);
            EXPECT_EQ(tones->darkening, c.y);
        }
    }
}

TEST(LceSimplePage, SliderValuesRoundTripThroughTheText) {
    EXPECT_EQ(SliderOfZone(-0.45), -45);
    EXPECT_EQ(SliderOfZone(0.455), 46);
    EXPECT_EQ(SliderOfZone(-0.455), -46);
    const LceSimpleState state{-45, 7, 100, 1};
    const std::wstring text = WriteLceSimpleSettings(state);
    EXPECT_NE(text.find(L"-0.45"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Warning"), std::wstring::npos);
    LceSimpleState read;
    ASSERT_TRUE(ReadLceSimpleSettings(text, read));
    EXPECT_EQ(read, state);
}

TEST(LceSimplePage, TextsFromOutsideStayInRange) {
    auto text = [](std::initializer_list<std::pair<const wchar_t*, double>> floats) {
        CEITCCXMLParser doc;
        doc.CreateCommand(L"LCE");
        for (auto [id, v] : floats) doc.SetFloat(id, v);
        std::wstring out;
        doc.GetXML(out);
        return out;
    };
    struct Case {
        std::wstring text;
        LceSimpleState expected;
    };
    const Case cases[] = {
        {text({}), {}},
        {text({{L"Shadows", 3.5}, {L"Midtones", -1e300}, {L"Highlights", 0.304}}), {100, -100, 30, 0}},
        {text({{L"Highlights", -0.3}}), {0, 0, -30, 0}},
    };
    for (const Case& c : cases) {
        LceSimpleState read{1, 2, 3, 1};
        ASSERT_TRUE(ReadLceSimpleSettings(c.text, read));
        EXPECT_EQ(read, c.expected);
    }
    LceSimpleState kept{1, 2, 3, 1};
    EXPECT_FALSE(ReadLceSimpleSettings(L"not a command", kept));
    EXPECT_EQ(kept, (LceSimpleState{1, 2, 3, 1}));
    // The presets read back as the sliders they stand for.
    const auto presets = DefaultLceSimplePresets();
    const LceSimpleState expected[3] = {{30, 20, 0, 0}, {0, 0, -30, 0}, {30, 20, -30, 0}};
    for (int i = 0; i < 3; ++i) {
        LceSimpleState read;
        ASSERT_TRUE(ReadLceSimpleSettings(presets[size_t(i)], read));
        EXPECT_EQ(read, expected[i]) << i;
        EXPECT_EQ(presets[size_t(i)].find(L"Warning"), std::wstring::npos);
    }
}


TEST(LceSimplePage, ClickWithBothButtonsBrightensFirstThenDarkens) {
    CLCELightCurve curve;
    LceAnalyseAlone(curve, LceContrastCard(64, 48));
    const PointerTones tones{200, 40};
    const LceSimpleState start{10, -20, 30, 0};
    LceSimpleState expected = start;
    ASSERT_TRUE(AdjustZonesToTones(curve, expected, -1, tones.brightening));
    ASSERT_TRUE(AdjustZonesToTones(curve, expected, tones.darkening, -1));
    ASSERT_FALSE(expected == start);  // the tones mean something on this picture
    for (int kind : {1, 6}) {
        LceSimpleState clicked = start;
        EXPECT_TRUE(ClickOnTones(curve, clicked, tones, kind, 0x0001 | 0x0002));
        EXPECT_EQ(clicked, expected) << kind;
    }
    // A double click adjusts both at once; other kinds change nothing.
    LceSimpleState both = start, once = start;
    ASSERT_TRUE(AdjustZonesToTones(curve, once, tones.darkening, tones.brightening));
    ClickOnTones(curve, both, tones, 7, 0);
    EXPECT_EQ(both, once);
    for (int kind : {0, 2, 4, 5}) {
        LceSimpleState none = start;
        EXPECT_FALSE(ClickOnTones(curve, none, tones, kind, 0x0001 | 0x0002));
        EXPECT_EQ(none, start);
    }
    // Without histograms the curve cannot adjust: nothing changes.
    CLCELightCurve empty;
    LceSimpleState untouched = start;
    EXPECT_FALSE(ClickOnTones(empty, untouched, tones, 6, 0x0001));
    EXPECT_FALSE(ProposeZones(empty, untouched));
    EXPECT_EQ(untouched, start);
}

TEST(LceSimplePage, OneAnalysisServesEveryZoomLevel) {
    FakeFrame fake;
    CLCELightCurve curve;
    LceSimpleRender render(fake.frame, curve);
    Page page;
    const LceSimpleState state{20, 0, -10, 0};
    for (int side : {64, 32, 128}) {
        CDIBPtr out;
        EXPECT_EQ(render.Render(page, state, Noise(side, side, 24), &out, RECT{}, side, 128, nullptr, nullptr, 0), 1);
    }
    EXPECT_EQ(fake.log.Joined(),
              "main.keep0 main.keep1 main.analyse32 main.run main.keep0 main.keep1 main.run main.keep0 main.keep1 main.run");
    EXPECT_FALSE(render.AnalysisPending());
    EXPECT_EQ(fake.frame.LastParams().maxRadius, 64);
    EXPECT_EQ(fake.frame.LastParams().amount, 100);
}

TEST(LceSimplePage, RenderIsTheFiltersOwnAnswer) {
    const CDIBPtr source = LceContrastCard(60, 40);
    const LceSimpleState state{40, 25, -35, 0};
    LceRenderFrame frame;
    CLCELightCurve curve;
    LceSimpleRender render(frame, curve);
    Page page;
    CDIBPtr out;
    ASSERT_EQ(render.Render(page, state, source, &out, RECT{}, 1, 1, nullptr, nullptr, 0), 1);

    const CDIBPtr expected = LceSimpleAlone(source, 0.40, 0.25, -0.35);
    ASSERT_FALSE(expected.IsNull());
    EXPECT_TRUE(SameBytes(out, expected));
    EXPECT_FALSE(SameBytes(out, source));  // the values do something on this picture

    // The tones under the pointer are the filter's local levels there.
    CLocalContrastEnhancement filter;
    ASSERT_EQ(filter.PrepareMinMax(source, 20, 20, 1, 2, 0, nullptr, nullptr), 1);
    int mx = 0, mn = 0;
    ASSERT_EQ(filter.ProbeLocalLevels(30, 12, &mx, &mn, nullptr), 1);
    const auto tones = frame.TonesAt(0.5, 0.3);
    ASSERT_TRUE(tones);
    EXPECT_EQ(tones->brightening, mx);
    EXPECT_EQ(tones->darkening, mn);
}

TEST(LceLightEqPage, RenderIsTheFiltersOwnAnswer) {
    const CDIBPtr source = LceContrastCard(60, 40);
    light_eq::LceSettings settings;
    settings.bands.count = 5;
    settings.bands.brightening.values = {0.6, 0.3, 0.0, 0.1, 0.0};
    settings.bands.darkening.values = {0.0, 0.0, 0.2, 0.4, 0.7};
    settings.contrast = 20;
    settings.fillLight = 30;
    LceRenderFrame frame;
    CLCELightCurve curve;
    LceLightEqRender render(frame, curve);
    Page page;
    CDIBPtr out;
    ASSERT_EQ(render.Render(page, settings, source, &out, RECT{}, 1, 1, nullptr, nullptr, 0), 1);

    CLCELightCurve alone;
    LceAnalyseAlone(alone, source);
    ASSERT_EQ(alone.SetEqualiserPoints(5, settings.bands.brightening.values.data(), settings.bands.darkening.values.data(),
                                       3.5, 1.5),
              1);
    double brightening[256], darkening[256];
    alone.GetBrighteningCurve(brightening);
    alone.GetDarkeningCurve(darkening);
    CLCEParams params;
    params.brighteningCurve = brightening;
    params.darkeningCurve = darkening;
    params.maxRadius = params.minRadius = 20;
    params.logCurveStrength = 30;
    params.contrastStrength = 20;
    CLocalContrastEnhancement filter;
    const CDIBPtr expected = filter.Run(source, params);
    ASSERT_FALSE(expected.IsNull());
    EXPECT_TRUE(SameBytes(out, expected));
    EXPECT_FALSE(SameBytes(out, source));
}

// A text whose "AutoBrigthening" is 1 gets its brightening bands from the strength slider as it
// stands, not from the stored band values; the hand-set darkening side keeps its values.
TEST(LceLightEqPage, AutomaticBandsComeFromTheStrengthSliders) {
    light_eq::LceSettings stored;
    stored.bands.count = 5;
    stored.bands.brightening.values = {0.5, 0.5, 0.5, 0.5, 0.5};
    stored.bands.darkening.values = {0.1, 0.2, 0.3, 0.4, 0.5};
    stored.bands.autoBrightening = 1;
    stored.bands.autoDarkening = 0;
    light_eq::LceSettings settings;
    settings.brighteningStrength = 60;
    ASSERT_TRUE(light_eq::ReadLceSettings(light_eq::WriteLceSettings(stored), settings));
    ASSERT_EQ(settings.brighteningStrength, 60);  // the text's strengths are not read

    CLCELightCurve empty;
    light_eq::LceSettings unchanged = settings;
    EXPECT_FALSE(BuildAutomaticBands(empty, unchanged, true, false));  // no analysis yet
    EXPECT_EQ(unchanged.bands.brightening.values, settings.bands.brightening.values);

    CLCELightCurve curve;
    LceAnalyseAlone(curve, LceContrastCard(64, 48));
    CLCELightCurve reference;
    LceAnalyseAlone(reference, LceContrastCard(64, 48));
    double amounts[9] = {};
    ASSERT_EQ(reference.BuildAutomaticBrighteningCurve(0.36, 0.01, 1.0, 5, amounts), 1);
    ASSERT_TRUE(BuildAutomaticBands(curve, settings, settings.bands.autoBrightening != 0,
                                    settings.bands.autoDarkening != 0));
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(settings.bands.brightening.values[size_t(i)], std::clamp(amounts[i], 0.0, 1.0)) << i;
        EXPECT_DOUBLE_EQ(settings.bands.darkening.values[size_t(i)], stored.bands.darkening.values[size_t(i)]) << i;
    }
    EXPECT_NE(settings.bands.brightening.values, stored.bands.brightening.values);
    EXPECT_EQ(settings.bands.autoBrightening, 1);
    EXPECT_EQ(settings.bands.autoDarkening, 0);
}

// A band step over the kept maps counts no histograms again and gives what a first render gives;
// another picture under a new request is analysed afresh.
TEST(LceLightEqPage, KeptAnalysisAnswersAsAFreshOne) {
    const CDIBPtr first = LceContrastCard(60, 40), second = LceContrastCard(60, 40, 5);
    light_eq::LceSettings settings;
    settings.bands.count = 3;
    settings.bands.brightening.values = {0.5, 0.2, 0.0};
    settings.bands.darkening.values = {0.0, 0.1, 0.4};
    const auto fresh = [&](const CDIBPtr& source) {
        LceRenderFrame frame;
        CLCELightCurve curve;
        LceLightEqRender render(frame, curve);
        Page page;
        CDIBPtr out;
        EXPECT_EQ(render.Render(page, settings, source, &out, RECT{}, 1, 1, nullptr, nullptr, 0), 1);
        return std::pair{out, curve.GetAutomaticBrighteningCompression()};
    };
    LceRenderFrame frame;
    CLCELightCurve curve;
    LceLightEqRender render(frame, curve);
    Page page;
    CDIBPtr out;
    ASSERT_EQ(render.Render(page, settings, first, &out, RECT{}, 1, 1, nullptr, nullptr, 0), 1);
    settings.bands.brightening.values[1] = 0.3;
    ASSERT_EQ(render.Render(page, settings, first, &out, RECT{}, 1, 1, nullptr, nullptr, 0), 1);
    const auto [expected, compression] = fresh(first);
    EXPECT_TRUE(SameBytes(out, expected));
    EXPECT_DOUBLE_EQ(curve.GetAutomaticBrighteningCompression(), compression);

    ASSERT_EQ(render.Render(page, settings, second, &out, RECT{0, 0, 60, 40}, 1, 1, nullptr, nullptr, 0), 1);
    const auto [other, otherCompression] = fresh(second);
    EXPECT_TRUE(SameBytes(out, other));
    EXPECT_DOUBLE_EQ(curve.GetAutomaticBrighteningCompression(), otherCompression);
}
