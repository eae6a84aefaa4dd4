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

namespace LceRenderFrameTest_cpp {
namespace {

using namespace lce_render;
using namespace testimg;

namespace {

// The comma expression calls RegisterAllFilters while the program's globals are initialised, so
// registration is done before a test body runs; the bool only gives the call something to
// initialise.
const bool g_filtersRegistered = (RegisterAllFilters(), true);

// The least a page can be. The tests call the render classes directly and pass this page in, so
// its own RenderFilteredImage has nothing to draw. What matters is the inherited record of the
// last render request, which is why tests and table cases build a new Page: a request left over
// from an earlier case would change the first keep entry in the log.
class Page : public CFilterPageBase {
public:
    int CreatePage(wxWindow*) override { return 1; }
    // Stores the host in the base class's m_host and, through the comma operator, answers 1.
    int GetTabInfo(FilterTabInfo*, IFilterCB* host) override { return m_host = host, 1; }
    int RenderFilteredImage(const CDIBPtr&, CDIBPtr*, RECT, int, int, PixelProgressFunc, void*, int) override { return 1; }
    std::wstring GetTitle(int) override { return L"Local contrast"; }
    void GetSettings(std::wstring& text) override { text.clear(); }
};

// Writes what a render asks of it into a log shared by both instances.
struct Log {
    // Calls in the order they were made, across both instances, so that one string comparison
    // checks the order as well as the set of calls.
    std::vector<std::string> calls;
    // Puts a single space between entries and none at the ends; an empty log gives an empty
    // string.
    std::string Joined() const {
        std::string all;
        for (const auto& c : calls) all += (all.empty() ? "" : " ") + c;
        return all;
    }
};

// Stands in for the real filter behind a frame. It records keeping, analysing and running, while
// the const queries (histograms and tones) leave no entry. It holds the log by reference, so the
// log has to outlive it.
class FakeFilter : public LceFilter {
public:
    FakeFilter(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // Set by a test before the render, to make the corresponding step fail after it has been
    // logged.
    bool analysisFails = false, runFails = false;
    int lastShowClipping = -1;

    void SetKeepBuffers(bool keep) override { m_log.calls.push_back(m_name + ".keep" + (keep ? "1" : "0")); }
    // The call is logged before the failure is decided, so a failed analysis still shows in the
    // expected strings. The picture's size is kept on success only, and ProbeTones uses it as its
    // bounds.
    bool Analyse(const CDIBPtr& source, int radius, FilterProgressFunc, void*) override {
        m_log.calls.push_back(m_name + ".analyse" + std::to_string(radius));
        if (analysisFails) return false;
        m_w = source->GetWidth(), m_h = source->GetHeight();
        return true;
    }
    // Both histograms are null here. Tests over the fake therefore check calls and parameters,
    // while the tests that compare pixels or curves use a frame with its own real filter.
    const uint32_t* WhiteHistogram() const override { return nullptr; }
    const uint32_t* BlackHistogram() const override { return nullptr; }
    // Answers with the coordinates themselves, which lets a test read off the pixel a pointer
    // position was mapped to. Row 0 and column 0 are refused along with everything outside: after
    // a 40 x 20 analysis x may be 1..39 and y 1..19. Before an analysis the size is 0 x 0, so no
    // position passes.
    bool ProbeTones(int x, int y, int& brightening, int& darkening) const override {
        if (!(x > 0 && x < m_w && y > 0 && y < m_h)) return false;
        brightening = x, darkening = y;
        return true;
    }
    CDIBPtr Run(const CDIBPtr& source, CLCEParams& params, FilterProgressFunc, void*) override {
        m_log.calls.push_back(m_name + ".run");
        lastShowClipping = params.showClipping;
        // A null picture is the failure answer; otherwise the result is a picture of the source's
        // size whose content the tests do not compare.
        return runFails ? CDIBPtr() : Noise(source->GetWidth(), source->GetHeight(), 24);
    }

private:
    Log& m_log;
    std::string m_name;
    int m_w = 0, m_h = 0;
};

// A frame over two fakes, with handles to both. The order of the members matters: log comes before
// frame, so it exists when the filters are made and is destroyed after the frame that holds them.
struct FakeFrame {
    Log log;
    // Not owned: the unique_ptr handed to the frame owns the filter. The pointers are filled in by
    // Make while frame is being initialised, so they must be declared before it and have no
    // initialiser of their own that could overwrite them.
    FakeFilter* main;
    FakeFilter* second;
    LceRenderFrame frame;
    // Clearing the log drops whatever was asked of the filters during construction, so that the
    // expected strings start with the first render.
    FakeFrame() : frame(Make(log, "main", &main), Make(log, "second", &second)) { log.calls.clear(); }
    // Notes the raw pointer before ownership leaves through the returned unique_ptr; afterwards
    // there would be no typed way back to the fake.
    static std::unique_ptr<LceFilter> Make(Log& log, const char* name, FakeFilter** kept) {
        auto filter = std::make_unique<FakeFilter>(log, name);
        *kept = filter.get();
        return filter;
    }
};

// A preview is the absence of option bits, so the other flags can be combined with it by |.
constexpr int kPreview = 0, kFinal = kRenderFinalImage;

}  // namespace

// Each case renders one 16 x 20 picture through a new frame and page. The radius is half the
// smaller side, 16 / 2 = 8, hence "analyse8" in the expected calls.
TEST(LceRenderFrame, OptionsChooseTheInstanceTheWarningAndTheKeeping) {
    // With sameRequest the page already remembers the request before the render; calls is the
    // complete log the render has to leave, and warning the showClipping value passed to the
    // filter.
    struct Case {
        int options, toggle;
        bool sameRequest;
        const char* calls;
        int warning;
    };
    // In the main instance's strings the first keep entry tells whether the request was new
    // (keep0) or repeated (keep1), and the second is the keeping asked for before the analysis.
    // The warning is the toggle inverted by the E key: 0 with the key gives 1, 1 with the key
    // gives 0.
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
        // Has to use the same values that Render gets below (1, 2, the rect and the source's image
        // size), or the render would count as a new request and log keep0 first.
        if (c.sameRequest) page.RememberRenderRequest(1, 2, rect, int(source->GetImageSize()));
        LceRenderPage steps;
        steps.warningToggle = c.toggle;
        CDIBPtr out;
        EXPECT_EQ(fake.frame.Render(page, steps, source, &out, rect, 1, 2, nullptr, nullptr, c.options), 1);
        EXPECT_EQ(fake.log.Joined(), c.calls) << c.options;
        EXPECT_EQ(fake.frame.LastParams().showClipping, c.warning) << c.options << " " << c.toggle;
        // Holds for the second instance too, which analysed nothing: its radius comes from the
        // source's size and not from an analysis.
        EXPECT_EQ(fake.frame.LastParams().maxRadius, 8);
        EXPECT_FALSE(out.IsNull());
        EXPECT_TRUE(fake.frame.HasRendered());
        // Only the main instance's render becomes the request to compare the next with.
        const bool second = (c.options & kRenderSecondInstance) != 0;
        // Afterwards the request is known either because it was remembered beforehand or because
        // the main instance rendered. The one combination that leaves it unknown is the second
        // instance with a new request.
        EXPECT_EQ(page.IsSameRenderRequest(1, 2, rect, int(source->GetImageSize())), c.sameRequest || !second);
    }
}

// A failure at any of the three stages has to return 0 and leave HasRendered false. The logs show
// how far the render got: a failed analysis is not followed by a run.
TEST(LceRenderFrame, FailuresAnswerZeroAndKeepTheAutomaticButtonsWaiting) {
    struct Case {
        const char* what;
        int width, height;
        bool analysisFails, runFails;
        const char* calls;
    };
    // A failed run leaves the same log as a successful render, so there the return value and
    // HasRendered are what tell the two apart.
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
        // The empty braces pass a default LceRenderPage, that is, a render without any
        // page-specific steps.
        EXPECT_EQ(fake.frame.Render(page, {}, Noise(c.width, c.height, 24), &out, RECT{}, 1, 1, nullptr, nullptr, 0), 0)
            << c.what;
        EXPECT_EQ(fake.log.Joined(), c.calls) << c.what;
        EXPECT_FALSE(fake.frame.HasRendered()) << c.what;
    }
}

// Pointer positions are fractions of the picture, scaled by the analysed size and rounded to the
// nearest pixel. On 40 x 20, (0.51, 0.49) gives 20.4 and 9.8, so pixel (20, 10). The fake returns
// that pixel as the tones, which makes the mapping visible.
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
    // The edges follow from the rounding: 0.011 x 40 = 0.44 becomes column 0, which the probe
    // refuses, and 1.0 x 40 = 40 lies one past the last column, 39. 1e300 and NaN have to be
    // turned away before they become an int, since C++ leaves such a conversion undefined.
    const Case cases[] = {
        {0.5, 0.5, true, 20, 10}, {0.51, 0.49, true, 20, 10}, {0.011, 0.5, false, 0, 0},  // column 0
        {0.5, 0.0, false, 0, 0},  // row 0
        {1.0, 0.5, false, 0, 0},  // past the last column
        {-0.2, 0.5, false, 0, 0}, {1e300, 0.5, false, 0, 0}, {0.5, std::nan(""), false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto tones = fake.frame.TonesAt(c.nx, c.ny);
        // An assertion that stops the test, because the lines below dereference the optional.
        ASSERT_EQ(tones.has_value(), c.found) << c.nx << " " << c.ny;
        if (c.found) {
            EXPECT_EQ(tones->brightening, c.x);
            EXPECT_EQ(tones->darkening, c.y);
        }
    }
}

// A slider position is the zone value times 100, rounded with halves away from zero: 0.455 gives
// 45.5 and then 46, and -0.455 gives -46. Rounding by adding 0.5 and taking the floor would give
// -45 for the negative one.
TEST(LceSimplePage, SliderValuesRoundTripThroughTheText) {
    EXPECT_EQ(SliderOfZone(-0.45), -45);
    EXPECT_EQ(SliderOfZone(0.455), 46);
    EXPECT_EQ(SliderOfZone(-0.455), -46);
    // The fields in order are shadows, midtones, highlights and the warning. The text stores the
    // curve values and not the positions, so -45 appears in it as -0.45.
    const LceSimpleState state{-45, 7, 100, 1};
    const std::wstring text = WriteLceSimpleSettings(state);
    EXPECT_NE(text.find(L"-0.45"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Warning"), std::wstring::npos);
    LceSimpleState read;
    ASSERT_TRUE(ReadLceSimpleSettings(text, read));
    EXPECT_EQ(read, state);
}

TEST(LceSimplePage, TextsFromOutsideStayInRange) {
    // Builds an "LCE" command holding just the given floats, so that a case can leave keys out.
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
    // Values are scaled, rounded and held to -100..100: 3.5 would be 350 and becomes 100, -1e300
    // becomes -100, and 0.304 is 30.4 and becomes 30. Keys that are missing read as 0.
    const Case cases[] = {
        {text({}), {}},
        {text({{L"Shadows", 3.5}, {L"Midtones", -1e300}, {L"Highlights", 0.304}}), {100, -100, 30, 0}},
        {text({{L"Highlights", -0.3}}), {0, 0, -30, 0}},
    };
    for (const Case& c : cases) {
        // Starts from values that are not the defaults, which shows that a successful read also
        // resets the fields the text does not mention.
        LceSimpleState read{1, 2, 3, 1};
        ASSERT_TRUE(ReadLceSimpleSettings(c.text, read));
        EXPECT_EQ(read, c.expected);
    }
    // A text that is no command is refused, and the caller's state must then be exactly what it
    // was.
    LceSimpleState kept{1, 2, 3, 1};
    EXPECT_FALSE(ReadLceSimpleSettings(L"not a command", kept));
    EXPECT_EQ(kept, (LceSimpleState{1, 2, 3, 1}));
    // The presets read back as the sliders they stand for.
    const auto presets = DefaultLceSimplePresets();
    // The three presets in their order: shadows and midtones raised, highlights lowered, and both
    // together.
    const LceSimpleState expected[3] = {{30, 20, 0, 0}, {0, 0, -30, 0}, {30, 20, -30, 0}};
    for (int i = 0; i < 3; ++i) {
        LceSimpleState read;
        ASSERT_TRUE(ReadLceSimpleSettings(presets[size_t(i)], read));
        EXPECT_EQ(read, expected[i]) << i;
        EXPECT_EQ(presets[size_t(i)].find(L"Warning"), std::wstring::npos);
    }
}


// Brightening and darkening are two separate adjustments here, the second starting from the zones
// the first one left. Swapping them could end in other values, so the test fixes the order.
TEST(LceSimplePage, ClickWithBothButtonsBrightensFirstThenDarkens) {
    CLCELightCurve curve;
    LceAnalyseAlone(curve, LceContrastCard(64, 48));
    // The brightening tone comes first, then the darkening one. AdjustZonesToTones takes them the
    // other way round, darkening before brightening, and -1 leaves a side out.
    const PointerTones tones{200, 40};
    const LceSimpleState start{10, -20, 30, 0};
    LceSimpleState expected = start;
    ASSERT_TRUE(AdjustZonesToTones(curve, expected, -1, tones.brightening));
    ASSERT_TRUE(AdjustZonesToTones(curve, expected, tones.darkening, -1));
    // Without this check the comparisons below would also pass if neither adjustment did anything.
    ASSERT_FALSE(expected == start);  // the tones mean something on this picture
    // Both of these event kinds act on the button bits, and with both bits set they must give the
    // two-step result.
    for (int kind : {1, 6}) {
        LceSimpleState clicked = start;
        EXPECT_TRUE(ClickOnTones(curve, clicked, tones, kind, 0x0001 | 0x0002));
        EXPECT_EQ(clicked, expected) << kind;
    }
    // A double click adjusts both at once; other kinds change nothing.
    LceSimpleState both = start, once = start;
    // One call with both tones, as opposed to the two calls above. Event kind 7 must match it even
    // though no button bit is set.
    ASSERT_TRUE(AdjustZonesToTones(curve, once, tones.darkening, tones.brightening));
    ClickOnTones(curve, both, tones, 7, 0);
    EXPECT_EQ(both, once);
    // These kinds must report false and leave the zones alone although both button bits are set.
    for (int kind : {0, 2, 4, 5}) {
        LceSimpleState none = start;
        EXPECT_FALSE(ClickOnTones(curve, none, tones, kind, 0x0001 | 0x0002));
        EXPECT_EQ(none, start);
    }
    // Without histograms the curve cannot adjust: nothing changes.
    CLCELightCurve empty;
    LceSimpleState untouched = start;
    // A curve without histograms has nothing to relate a tone to, so clicking and proposing zones
    // both answer false and the state stays as it was.
    EXPECT_FALSE(ClickOnTones(empty, untouched, tones, 6, 0x0001));
    EXPECT_FALSE(ProposeZones(empty, untouched));
    EXPECT_EQ(untouched, start);
}

// Three sizes of picture stand for three zoom levels. Each is a new request and logs keep0, yet
// only the first, at 64 / 2 = 32, is analysed.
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
    // The radius follows the picture being rendered, 128 / 2 = 64 for the last one, even though
    // the analysis was made at 32.
    EXPECT_EQ(fake.frame.LastParams().maxRadius, 64);
    EXPECT_EQ(fake.frame.LastParams().amount, 100);
}

// Runs the page's render over the real filter and compares it byte for byte with LceSimpleAlone,
// which goes through the same steps without frame or page.
TEST(LceSimplePage, RenderIsTheFiltersOwnAnswer) {
    const CDIBPtr source = LceContrastCard(60, 40);
    const LceSimpleState state{40, 25, -35, 0};
    LceRenderFrame frame;
    CLCELightCurve curve;
    LceSimpleRender render(frame, curve);
    Page page;
    CDIBPtr out;
    ASSERT_EQ(render.Render(page, state, source, &out, RECT{}, 1, 1, nullptr, nullptr, 0), 1);

    // The slider positions 40, 25 and -35 as curve values, a hundredth of each.
    const CDIBPtr expected = LceSimpleAlone(source, 0.40, 0.25, -0.35);
    ASSERT_FALSE(expected.IsNull());
    EXPECT_TRUE(SameBytes(out, expected));
    // Guards against a render that returns the source: two unchanged pictures would satisfy the
    // comparison above as well.
    EXPECT_FALSE(SameBytes(out, source));  // the values do something on this picture

    // The tones under the pointer are the filter's local levels there.
    CLocalContrastEnhancement filter;
    // The same arguments the render's analysis uses, with radius min(60, 40) / 2 = 20; another
    // radius would give other local levels.
    ASSERT_EQ(filter.PrepareMinMax(source, 20, 20, 1, 2, 0, nullptr, nullptr), 1);
    int mx = 0, mn = 0;
    ASSERT_EQ(filter.ProbeLocalLevels(30, 12, &mx, &mn, nullptr), 1);
    // On the 60 x 40 picture this is pixel (0.5 x 60, 0.3 x 40) = (30, 12), the point probed
    // above. The first level probed is the brightening tone, the second the darkening one.
    const auto tones = frame.TonesAt(0.5, 0.3);
    ASSERT_TRUE(tones);
    EXPECT_EQ(tones->brightening, mx);
    EXPECT_EQ(tones->darkening, mn);
}

// Rebuilds by hand what the render should do with the bands: analyse, set the equaliser points,
// read both curves and run the filter. The numbers are written out here, so a change to the
// render's fixed parameters has to be repeated in this test.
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
    // Half the smaller side, 40 / 2. The page's fill light goes in as logCurveStrength and its
    // contrast as contrastStrength.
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
    // Set before the text is read, and different from what a text could be expected to carry over,
    // so that the assertion after the read shows the slider was left alone.
    settings.brighteningStrength = 60;
    ASSERT_TRUE(light_eq::ReadLceSettings(light_eq::WriteLceSettings(stored), settings));
    ASSERT_EQ(settings.brighteningStrength, 60);  // the text's strengths are not read

    CLCELightCurve empty;
    light_eq::LceSettings unchanged = settings;
    // Without histograms no band can be computed. The call must answer false and not touch the
    // values, so that a page keeps its bands until there is an analysis.
    EXPECT_FALSE(BuildAutomaticBands(empty, unchanged, true, false));  // no analysis yet
    EXPECT_EQ(unchanged.bands.brightening.values, settings.bands.brightening.values);

    CLCELightCurve curve;
    LceAnalyseAlone(curve, LceContrastCard(64, 48));
    // A second curve over an identical picture, so that the expected amounts do not depend on
    // anything the call under test leaves in its own curve.
    CLCELightCurve reference;
    LceAnalyseAlone(reference, LceContrastCard(64, 48));
    double amounts[9] = {};
    // 0.36 is the strength slider's 60 as a compression, the square of 0.6. Five bands are asked
    // for, so the first five of the nine slots are compared.
    ASSERT_EQ(reference.BuildAutomaticBrighteningCurve(0.36, 0.01, 1.0, 5, amounts), 1);
    ASSERT_TRUE(BuildAutomaticBands(curve, settings, settings.bands.autoBrightening != 0,
                                    settings.bands.autoDarkening != 0));
    for (int i = 0; i < 5; ++i) {
        // The automatic amounts are held to 0..1 before they become band values, so the expected
        // ones are clamped in the same way.
        EXPECT_DOUBLE_EQ(settings.bands.brightening.values[size_t(i)], std::clamp(amounts[i], 0.0, 1.0)) << i;
        EXPECT_DOUBLE_EQ(settings.bands.darkening.values[size_t(i)], stored.bands.darkening.values[size_t(i)]) << i;
    }
    // The stored bands were all 0.5; if they were still there, the automatic side would not have
    // been computed.
    EXPECT_NE(settings.bands.brightening.values, stored.bands.brightening.values);
    EXPECT_EQ(settings.bands.autoBrightening, 1);
    EXPECT_EQ(settings.bands.autoDarkening, 0);
}

// A band step over the kept maps counts no histograms again and gives what a first render gives;
// another picture under a new request is analysed afresh.
TEST(LceLightEqPage, KeptAnalysisAnswersAsAFreshOne) {
    // Same size and format but blocks of 5 instead of 8 pixels, so the two differ in content and
    // not in anything a render request records.
    const CDIBPtr first = LceContrastCard(60, 40), second = LceContrastCard(60, 40, 5);
    light_eq::LceSettings settings;
    settings.bands.count = 3;
    settings.bands.brightening.values = {0.5, 0.2, 0.0};
    settings.bands.darkening.values = {0.0, 0.1, 0.4};
    // Renders through a frame, curve and page of its own, so nothing can be kept from an earlier
    // render. It captures settings by reference and therefore uses the bands as they stand when it
    // is called, after the step below.
    const auto fresh = [&](const CDIBPtr& source) {
        LceRenderFrame frame;
        CLCELightCurve curve;
        LceLightEqRender render(frame, curve);
        Page page;
        CDIBPtr out;
        EXPECT_EQ(render.Render(page, settings, source, &out, RECT{}, 1, 1, nullptr, nullptr, 0), 1);
        // The curve's compression is returned along with the picture, so a difference in the
        // curve's state shows even where the pixels agree.
        return std::pair{out, curve.GetAutomaticBrighteningCompression()};
    };
    LceRenderFrame frame;
    CLCELightCurve curve;
    LceLightEqRender render(frame, curve);
    Page page;
    CDIBPtr out;
    ASSERT_EQ(render.Render(page, settings, first, &out, RECT{}, 1, 1, nullptr, nullptr, 0), 1);
    // Changes one band and nothing in the request, so the next render is a repeat that may use the
    // kept analysis.
    settings.bands.brightening.values[1] = 0.3;
    ASSERT_EQ(render.Render(page, settings, first, &out, RECT{}, 1, 1, nullptr, nullptr, 0), 1);
    const auto [expected, compression] = fresh(first);
    EXPECT_TRUE(SameBytes(out, expected));
    EXPECT_DOUBLE_EQ(curve.GetAutomaticBrighteningCompression(), compression);

    // The two pictures have the same image size, so the changed rect is what makes this a new
    // request and gets the second one analysed.
    ASSERT_EQ(render.Render(page, settings, second, &out, RECT{0, 0, 60, 40}, 1, 1, nullptr, nullptr, 0), 1);
    const auto [other, otherCompression] = fresh(second);
    EXPECT_TRUE(SameBytes(out, other));
    EXPECT_DOUBLE_EQ(curve.GetAutomaticBrighteningCompression(), otherCompression);
}

// ---- the light-curve page ----

// Each amplitude slider's position comes back from the amplitude it stands for (the darkening
// side by the exact inverse of its cubic), so that syncing a slider from its own curve leaves it
// where it was; values that are no amplitude show 0, ones past the top 200.
TEST(LceLightCurvePage, AmplitudeSlidersAndTheirMappings) {
    struct Case {
        int slider;
        double brightening, darkening;
    };
    // Up to 100 both sides are the position over 100; above that they part. Brightening rises
    // evenly to 5, so 150 gives 1 + 50 / 25 = 3. Darkening follows a cubic to 6, so 150 gives 1 +
    // 5 x 0.5 x 0.5 x 0.5 = 1.625.
    const Case cases[] = {{0, 0, 0}, {50, 0.5, 0.5}, {100, 1, 1}, {150, 3, 1.625}, {200, 5, 6}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(BrighteningAmplitudeOfSlider(c.slider), c.brightening) << c.slider;
        EXPECT_DOUBLE_EQ(DarkeningAmplitudeOfSlider(c.slider), c.darkening) << c.slider;
    }
    // Goes through every position, because the inverse ends in a rounding: an error near one
    // position would make a slider jump when it is synced from its own curve.
    for (int s = 0; s <= kAmplitudeMax; ++s) {
        EXPECT_EQ(SliderOfBrighteningAmplitude(BrighteningAmplitudeOfSlider(s)), s);
        EXPECT_EQ(SliderOfDarkeningAmplitude(DarkeningAmplitudeOfSlider(s)), s);
    }
    for (double bad : {-1.0, std::nan(""), -double(INFINITY)}) {
        EXPECT_EQ(SliderOfBrighteningAmplitude(bad), 0) << bad;
        EXPECT_EQ(SliderOfDarkeningAmplitude(bad), 0) << bad;
        EXPECT_EQ(SliderOfCompression(bad), 0) << bad;
    }
    EXPECT_EQ(SliderOfBrighteningAmplitude(1e300), kAmplitudeMax);
    EXPECT_EQ(SliderOfDarkeningAmplitude(double(INFINITY)), kAmplitudeMax);
    // A compression is the square of the position over 100, so the way back is a square root: 0.25
    // gives 50, and position 30 gives 0.3 x 0.3 = 0.09. Values above 1 are held to 100.
    EXPECT_EQ(SliderOfCompression(0.25), 50);
    EXPECT_EQ(SliderOfCompression(7.0), 100);
    EXPECT_DOUBLE_EQ(CompressionOfSlider(30), 0.09);
}

TEST(LceLightCurvePage, TheScaleSetsTheRadius) {
    struct Case {
        int scale, w, h, radius;
    };
    // The radius is e x e / 10000 of half the smaller side, rounded to the nearest integer. The
    // listed e values follow 20 + 8 x scale: 28 at scale 1, 60 at 5, 100 at 10. For 10 x 10 at
    // scale 1 that is 784 x 5 / 10000 = 0.392, so 0.
    const Case cases[] = {
        {10, 100, 80, 40},  // e = 100: half the smaller side
        {5, 100, 80, 14},   // e = 60: 3600 x 40 / 10000 = 14.4
        {1, 100, 80, 3},    // e = 28
        {1, 10, 10, 0},     // a small proxy at the smallest scale has no neighbourhood
        {0, 100, 80, 3},    // outside 1..10 held to it
        {99, 100, 80, 40},
    };
    for (const Case& c : cases) EXPECT_EQ(LightCurveRadius(c.scale, c.w, c.h), c.radius) << c.scale << " " << c.w;
}

// The text holds the sliders (compressions in hundredths of the compression), which curves were
// shaped by hand and both curves; it reads back to the same page, slider positions that the
// hundredths cannot hold excepted.
TEST(LceLightCurvePage, TheTextHoldsSlidersFlagsAndCurves) {
    CLCELightCurve curve;
    LceAnalyseAlone(curve, LceContrastCard(64, 48));
    // 0.25 is the compression of slider position 50, the one the state below holds for this side.
    ASSERT_EQ(curve.BuildAutomaticBrighteningCurve(0.25, kBrighteningPrecision, 1.0, 5), 1);
    curve.EditPoint(-1, 0, 90, 300, 20);
    LceLightCurveState state;
    state.warning = 1, state.scale = 7, state.contrast = -12, state.fillLight = 40;
    state.brighteningCompression = 50, state.darkeningCompression = 30;
    state.brighteningAmplitude = 120, state.darkeningAmplitude = 80;
    state.autoBrightening = 1, state.autoDarkening = 0;
    const std::wstring text = WriteLightCurveSettings(state, curve);

    CEITCCXMLParser doc;
    ASSERT_TRUE(doc.Parse(text.c_str()));
    // The compressions are stored as hundredths: position 50 is 0.25 and is written as 25,
    // position 30 is 0.09 and is written as 9. The Custom flags are the automatic ones inverted,
    // so autoBrightening 1 is written as 0.
    const std::pair<const wchar_t*, int> ints[] = {
        {L"Warning", 1},         {L"Scale", 7},  {L"Contrast", -12}, {L"FillLight", 40},
        {L"BrighteningCompression", 25},         {L"DarkeningCompression", 9},
        {L"BrighteningAmplitude", 120},          {L"DarkeningAmplitude", 80},
        {L"CustomBrighteningCurve", 0},          {L"CustomDarkeningCurve", 1},
    };
    for (auto [id, expected] : ints) {
        // A value that none of the keys holds, so a read that leaves it alone cannot pass for a
        // stored number.
        int value = -99;
        EXPECT_TRUE(doc.GetInt(id, value)) << id;
        EXPECT_EQ(value, expected) << id;
    }
    double darkening[256], stored[256];
    int count = 0;
    curve.GetDarkeningCurve(darkening);
    ASSERT_TRUE(doc.GetFloatArray(L"DarkeningCurve", stored, count, 256));
    ASSERT_EQ(count, 256);
    // The tolerance is relative because the text holds a limited number of digits; an entry of 0
    // has to come back exactly.
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(stored[i], darkening[i], 1e-5 * darkening[i]) << i;

    LightCurveText read;
    ASSERT_TRUE(ReadLightCurveSettings(text, read));
    EXPECT_EQ(read.state, state);
    // Both compressions were written as numbers of 0 or more, so neither is to be taken from the
    // picture.
    EXPECT_FALSE(read.brighteningFromPicture || read.darkeningFromPicture);
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(read.darkening[size_t(i)], darkening[i], 1e-5 * darkening[i]) << i;

    // Hundredths of a compression cannot tell the lowest positions apart.
    struct Slider {
        int position, back;
    };
    // Position 7 is 0.0049, which is 0.49 hundredths and is stored as 0. Position 8 is 0.64
    // hundredths, stored as 1, and the root of 0.01 reads back as 10. Position 71 is 0.5041,
    // stored as 50, and the root of 0.50 is 0.707, so 71 again.
    for (Slider s : {Slider{0, 0}, Slider{7, 0}, Slider{8, 10}, Slider{71, 71}, Slider{100, 100}}) {
        LceLightCurveState one;
        one.brighteningCompression = s.position;
        ASSERT_TRUE(ReadLightCurveSettings(WriteLightCurveSettings(one, CLCELightCurve()), read));
        EXPECT_EQ(read.state.brighteningCompression, s.back) << s.position;
    }
}

// Texts from outside: values held to their sliders, -1 asking for the picture's compression, cut
// or unreadable curves flat, missing keys at their defaults, and no command refused untouched.
TEST(LceLightCurvePage, TextsFromOutsideStayInRange) {
    // The command is written by hand and not with the page's writer, so that the cases can hold
    // values and arrays the writer would not produce.
    const auto text = [](const std::wstring& parameters) {
        return L"<command><name>Light Curves</name><parameters>" + parameters + L"</parameters></command>";
    };
    const auto one = [](const wchar_t* type, const wchar_t* id, const std::wstring& value) {
        return std::wstring(L"<") + type + L" id=\"" + id + L"\">" + value + L"</" + type + L">";
    };
    LightCurveText read;
    ASSERT_TRUE(ReadLightCurveSettings(text(L""), read));
    EXPECT_EQ(read.state, LceLightCurveState{});
    // An absent curve reads as flat, which is 1.0 in all entries and not 0.
    for (double v : read.brightening) ASSERT_EQ(v, 1.0);

    ASSERT_TRUE(ReadLightCurveSettings(
        text(one(L"int", L"Scale", L"0") + one(L"int", L"Contrast", L"-900") + one(L"int", L"FillLight", L"2147483647") +
             one(L"int", L"BrighteningCompression", L"-1") + one(L"int", L"DarkeningCompression", L"-5000") +
             one(L"int", L"BrighteningAmplitude", L"-3") + one(L"int", L"DarkeningAmplitude", L"999") +
             one(L"int", L"CustomBrighteningCurve", L"7") + one(L"int", L"Warning", L"3")),
        read));
    EXPECT_EQ(read.state.scale, 1);
    EXPECT_EQ(read.state.contrast, -50);
    EXPECT_EQ(read.state.fillLight, 100);
    // With -1 the compression is still to be determined from the picture; the slider reads 0 until
    // then.
    EXPECT_TRUE(read.brighteningFromPicture);
    EXPECT_TRUE(read.darkeningFromPicture);  // below -1 held to it
    EXPECT_EQ(read.state.brighteningCompression, 0);
    EXPECT_EQ(read.state.brighteningAmplitude, 0);
    EXPECT_EQ(read.state.darkeningAmplitude, 200);
    // Any nonzero Custom value means shaped by hand, so 7 switches the automatic curve off. The
    // darkening flag is missing from the text and stays automatic.
    EXPECT_EQ(read.state.autoBrightening, 0);
    EXPECT_EQ(read.state.autoDarkening, 1);
    EXPECT_EQ(read.state.warning, 1);

    std::wstring values = L"256";
    // Two entries outside the range among ordinary ones: 1e9 is held to 64 and -2 to 0, and their
    // neighbours keep their values.
    for (int i = 0; i < 256; ++i) values += i == 3 ? L" 1e9" : i == 4 ? L" -2" : L" 1.5";
    // The array announces 256 values and brings 100. It must be dropped as a whole for a flat
    // curve, not used for its first 100 entries.
    std::wstring cut = L"256";
    for (int i = 0; i < 100; ++i) cut += L" 2";
    ASSERT_TRUE(ReadLightCurveSettings(
        text(one(L"float-array", L"BrighteningCurve", values) + one(L"float-array", L"DarkeningCurve", cut)), read));
    EXPECT_EQ(read.brightening[0], 1.5);
    EXPECT_EQ(read.brightening[3], 64.0);
    EXPECT_EQ(read.brightening[4], 0.0);
    for (double v : read.darkening) ASSERT_EQ(v, 1.0);
    // The announced count is far beyond the 256 entries there is room for, so it must not decide
    // how much is written.
    ASSERT_TRUE(ReadLightCurveSettings(text(one(L"float-array", L"DarkeningCurve", L"9999999 1 2")), read));
    for (double v : read.darkening) ASSERT_EQ(v, 1.0);

    LightCurveText kept;
    kept.state.scale = 3;
    EXPECT_FALSE(ReadLightCurveSettings(L"not a command", kept));
    EXPECT_EQ(kept.state.scale, 3);

    ASSERT_TRUE(ReadLightCurveSettings(DefaultLightCurvePreset(), read));
    EXPECT_EQ(read.state, LceLightCurveState{});
}

// The analysis runs on the page's first render and whenever the scale changed, at the scale's
// radius; contrast and fill light alone render over the analysis there is. The second instance
// never analyses.
TEST(LceLightCurvePage, OnlyTheFirstRenderAndAScaleChangeAnalyse) {
    FakeFrame fake;
    CLCELightCurve curve;
    LceLightCurveRender render(fake.frame, curve);
    Page page;
    const CDIBPtr source = Noise(100, 80, 24);
    const RECT rect{0, 0, 100, 80};
    struct Step {
        const char* what;
        int scale, contrast, fillLight, options;
        const char* calls;
        bool first;
    };
    // Radii at a smaller side of 80: scale 10 gives 40, scale 5 gives 14, and scale 9 gives 92 x
    // 92 x 40 / 10000 = 33.9, so 34. The second instance renders at scale 9 without analysing, and
    // the main one must still see the change from 5 afterwards.
    const Step steps[] = {
        {"first render", 10, 0, 0, 0, "main.keep0 main.keep1 main.analyse40 main.run", true},
        {"contrast", 10, 20, 0, 0, "main.keep1 main.keep1 main.run", false},
        {"fill light", 10, 20, 35, 0, "main.keep1 main.keep1 main.run", false},
        {"scale", 5, 20, 35, 0, "main.keep1 main.keep1 main.analyse14 main.run", false},
        {"same scale", 5, 0, 35, 0, "main.keep1 main.keep1 main.run", false},
        {"second instance", 9, 0, 35, kRenderSecondInstance, "second.keep1 second.run", false},
        {"back to the main one", 9, 0, 35, 0, "main.keep1 main.keep1 main.analyse34 main.run", false},
    };
    for (const Step& s : steps) {
        fake.log.calls.clear();
        LceLightCurveState state;
        state.scale = s.scale, state.contrast = s.contrast, state.fillLight = s.fillLight;
        CDIBPtr out;
        EXPECT_EQ(render.Render(page, state, source, &out, rect, 1, 1, nullptr, nullptr, s.options), 1) << s.what;
        EXPECT_EQ(fake.log.Joined(), s.calls) << s.what;
        // True just for the render that made the first analysis. The later ones at a new scale
        // analyse again but must not be reported as the first.
        EXPECT_EQ(render.FirstAnalysisDone(), s.first) << s.what;
        const CLCEParams& p = fake.frame.LastParams();
        EXPECT_EQ(p.contrastStrength, s.contrast) << s.what;
        EXPECT_EQ(p.logCurveStrength, s.fillLight) << s.what;
        // Also holds for the second instance, whose radius follows the scale although it has no
        // analysis of its own.
        EXPECT_EQ(p.maxRadius, LightCurveRadius(s.scale, 100, 80)) << s.what;
        EXPECT_EQ(p.levelMethod, 1);
        EXPECT_EQ(p.scaleDarkening, 1);
        EXPECT_EQ(p.iterationMode, 2);
    }
    EXPECT_FALSE(render.AnalysisPending());

    // A proxy too small for the scale's radius renders nothing and leaves the first analysis due.
    FakeFrame small;
    LceLightCurveRender tiny(small.frame, curve);
    LceLightCurveState state;
    // 10 x 10 at scale 1 gives radius 0, see the table of radii above.
    state.scale = 1;
    CDIBPtr out;
    EXPECT_EQ(tiny.Render(page, state, Noise(10, 10, 24), &out, RECT{}, 1, 1, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(tiny.AnalysisPending());
    EXPECT_FALSE(small.frame.HasRendered());
}

// The render is the filter's own answer for the curves; a new scale rebuilds an automatic curve
// from the new analysis and brings a hand-shaped one to its amplitude there.
TEST(LceLightCurvePage, RenderIsTheFiltersOwnAnswerAndAScaleRebuildsTheCurves) {
    const CDIBPtr source = LceContrastCard(60, 40);
    LceRenderFrame frame;
    CLCELightCurve curve;
    LceLightCurveRender render(frame, curve);
    Page page;
    LceLightCurveState state;
    state.contrast = 15, state.fillLight = 25;
    CDIBPtr out;
    // The default scale is 10, so this first analysis is at half the smaller side, radius 20.
    ASSERT_EQ(render.Render(page, state, source, &out, RECT{}, 1, 1, nullptr, nullptr, 0), 1);
    ASSERT_TRUE(render.FirstAnalysisDone());
    // Between the two renders the curve itself is reshaped, with darkening marked as no longer
    // automatic. The request and scale stay the same, so the picture must match the curve as it
    // stands.
    state.brighteningCompression = 60;
    state.autoDarkening = 0;
    ASSERT_TRUE(BuildLightCurveSide(curve, state, false));
    curve.EditPoint(-1, 0, 100, 400, 20);
    ASSERT_EQ(render.Render(page, state, source, &out, RECT{}, 1, 1, nullptr, nullptr, 0), 1);

    // The filter run alone over a given curve at a given radius, with fill light 25 and contrast
    // 15 as in the state above. The two arrays have to live until Run returns, since params only
    // points to them.
    const auto alone = [&](const CLCELightCurve& shaped, int radius) {
        double brightening[256], darkening[256];
        shaped.GetBrighteningCurve(brightening);
        shaped.GetDarkeningCurve(darkening);
        CLCEParams params;
        params.brighteningCurve = brightening;
        params.darkeningCurve = darkening;
        params.maxRadius = params.minRadius = radius;
        params.logCurveStrength = 25;
        params.contrastStrength = 15;
        CLocalContrastEnhancement filter;
        return filter.Run(source, params);
    };
    EXPECT_TRUE(SameBytes(out, alone(curve, 20)));
    EXPECT_FALSE(SameBytes(out, source));

    // At scale 4 (e = 52, radius 5) the analysis is new: the automatic brightening curve is built
    // from it and the hand-shaped darkening one scaled to its amplitude over it.
    CLCELightCurve expected;
    {
        CLocalContrastEnhancement filter;
        ASSERT_EQ(filter.PrepareMinMax(source, 5, 5, 1, 2, 0, nullptr, nullptr), 1);
        ASSERT_EQ(filter.CreateMinMaxHistograms(source), 1);
        double darkening[256];
        curve.GetDarkeningCurve(darkening);
        expected.SetHistograms(filter.GetWhiteHistogram(), filter.GetBlackHistogram());
        expected.SetDarkeningCurve(darkening);
        // 0.36 is the compression of position 60, set above; the amplitudes of 1.0 here and below
        // are slider position 100.
        ASSERT_EQ(expected.BuildAutomaticBrighteningCurve(0.36, kBrighteningPrecision, 1.0, 5), 1);
        expected.ScaleDarkeningCurve(true, true, kDarkeningPrecision, 1.0);
    }
    state.scale = 4;
    // 52 x 52 x 20 / 10000 = 5.4, so 5. It confirms the radius the expected curve was built with
    // before the pictures are compared.
    ASSERT_EQ(LightCurveRadius(4, 60, 40), 5);
    ASSERT_EQ(render.Render(page, state, source, &out, RECT{}, 1, 1, nullptr, nullptr, 0), 1);
    double got[256], want[256];
    curve.GetBrighteningCurve(got);
    expected.GetBrighteningCurve(want);
    for (int i = 0; i < 256; ++i) ASSERT_DOUBLE_EQ(got[i], want[i]) << i;
    curve.GetDarkeningCurve(got);
    expected.GetDarkeningCurve(want);
    for (int i = 0; i < 256; ++i) ASSERT_DOUBLE_EQ(got[i], want[i]) << i;
    EXPECT_TRUE(SameBytes(out, alone(expected, 5)));
}

}  // namespace
}  // namespace LceRenderFrameTest_cpp
