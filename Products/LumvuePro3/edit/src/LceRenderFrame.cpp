/*
 * Runs the local contrast filter for three editing pages and converts their slider positions to
 * curves and to settings texts and back. A page's Render puts its own steps into an LceRenderPage
 * and hands it to LceRenderFrame::Render, which sets the order: analyse says whether the level
 * maps are needed, analysed passes the fresh histograms to the page's light curve, fill writes the
 * parameters, then the filter runs. The curve, its two 256-entry arrays and the pending flag live
 * in the page's render object between calls. Requests for the second instance skip the analysis
 * and reuse the curve as the main instance left it.
 */
#include "Edit/LceRenderFrame.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Develop/CommandListDocument.h"
#include "Develop/LCELightCurve.h"
#include "Edit/ExposurePages.h"
#include "Edit/FilterPageBase.h"
#include "Foundation/DeltaTimer.h"
#include "Win/MulDiv.h"

namespace lce_render {

namespace {

// The drag tool's mouse flags.
constexpr int kLeftButton = 0x0001, kRightButton = 0x0002;

// The colour priority and min-max method the pages make their level maps with.
constexpr int kColourPriority = 1, kMinMaxMethod = 2;

// Adapts CLocalContrastEnhancement to the LceFilter interface and remembers which picture its
// histograms belong to, so that repeated analyses of one picture can skip the counting.
class EngineFilter final : public LceFilter {
public:
    void SetKeepBuffers(bool keep) override { m_filter.SetKeepState(keep ? 1 : 0); }
    bool Analyse(const CDIBPtr& source, int radius, FilterProgressFunc progress, void* context) override {
        // The old map is held across the call so that its address cannot be given to a new one;
        // equal pointers afterwards therefore mean the map was really kept.
        const CDIBPtr kept = m_filter.GetMinImage();
        if (!m_filter.PrepareMinMax(source, radius, radius, kColourPriority, kMinMaxMethod, 0, progress, context))
            return false;
        // The same maps of the same picture give the same histograms: a slider step counts nothing.
        // Maps kept while another picture of the same size came are counted again with it.
        const bool sameMaps = !kept.IsNull() && kept.Get() == m_filter.GetMinImage().Get();
        // All three must hold: the same map, the same picture and histograms that exist. If one
        // fails, the counts are made again.
        if (sameMaps && m_counted.Get() == source.Get() && m_filter.GetWhiteHistogram()) return true;
        // Forgotten before the recount, so that a failed count leaves no picture marked as counted
        // and the next call tries again.
        m_counted.Release();
        if (!m_filter.CreateMinMaxHistograms(source)) return false;
        m_counted = source;
        return true;
    }
    const uint32_t* WhiteHistogram() const override { return m_filter.GetWhiteHistogram(); }
    const uint32_t* BlackHistogram() const override { return m_filter.GetBlackHistogram(); }
    bool ProbeTones(int x, int y, int& brightening, int& darkening) const override {
        return m_filter.ProbeLocalLevels(x, y, &brightening, &darkening, nullptr) != 0;
    }
    // The progress callback travels inside the parameter record, so it is written here, after the
    // page's fill step has set the rest.
    CDIBPtr Run(const CDIBPtr& source, CLCEParams& params, FilterProgressFunc progress, void* context) override {
        params.progressFunc = progress;
        params.progressData = context;
        return m_filter.Run(source, params);
    }

private:
    CLocalContrastEnhancement m_filter;
    // The picture the histograms were counted from, held like the filter holds its source, so
    // that no other picture can come at its address.
    CDIBPtr m_counted;
};

// Cuts toward zero; callers add or subtract 0.5 first to round. The cast is defined only for
// values that fit an int, so large inputs have to be limited before they get here.
int Trunc(double v) { return int(std::trunc(v)); }

// The curve's two curves copied into the page's arrays (flat where the curve leaves an entry
// unset), which the record then points at.
void CopyCurves(const CLCELightCurve& curve, std::array<double, 256>& brightening, std::array<double, 256>& darkening,
                CLCEParams& params) {
    // A gain of 1.0 leaves a level as it is, so entries the getters skip have no effect, and
    // nothing of the previous render's curve remains in the array.
    brightening.fill(1.0);
    darkening.fill(1.0);
    curve.GetBrighteningCurve(brightening.data());
    curve.GetDarkeningCurve(darkening.data());
    // The record gets addresses, not copies: the arrays must stay alive and unchanged until the
    // filter has run. The pages pass member arrays for this reason, not locals of their fill step.
    params.brighteningCurve = brightening.data();
    params.darkeningCurve = darkening.data();
}

}  // namespace

std::unique_ptr<LceFilter> MakeLceFilter() { return std::make_unique<EngineFilter>(); }

// The second instance's picture never shows the clipping warning, whatever the options and the
// page's toggle say.
bool LceWarningOn(int options, int toggle) {
    return !(options & kRenderSecondInstance) && ExposureOverlayOn(options, toggle);
}

// Takes over both filters. The main one is used at once and must not be null; the second is
// touched only by requests with kRenderSecondInstance.
LceRenderFrame::LceRenderFrame(std::unique_ptr<LceFilter> main, std::unique_ptr<LceFilter> second)
    : m_main(std::move(main)), m_second(std::move(second)) {
    m_main->SetKeepBuffers(true);
}

// Returns 1 when a picture was made and 0 otherwise. The early exits leave *destination alone,
// while a run that yields no picture sets it to null. The page's callbacks are called only during
// this call, so they may capture the caller's arguments by reference.
int LceRenderFrame::Render(CFilterPageBase& page, const LceRenderPage& steps, const CDIBPtr& source,
                           CDIBPtr* destination, RECT rect, int numerator, int denominator, FilterProgressFunc progress,
                           void* context, int options) {
    if (!destination || source.IsNull()) return 0;
    const bool second = (options & kRenderSecondInstance) != 0;
    const int w = source->GetWidth(), h = source->GetHeight();
    // Stands for the source in the request comparison, next to the zoom fraction and the
    // rectangle. It is only the image's byte size, not its content.
    const int sourceKey = int(source->GetImageSize());
    if (second)
        m_second->SetKeepBuffers(true);
    else
        // Another request drops what the main instance kept for the last one.
        m_main->SetKeepBuffers(page.IsSameRenderRequest(numerator, denominator, rect, sourceKey));
    // A proxy of one pixel's side has no neighbourhood to compare with.
    const int radius = steps.radius(w, h);
    if (radius <= 0) return 0;

    // Starts from defaults on each render, so that no curve pointer, callback or strength of the
    // previous request is carried over into a page that does not set it.
    m_params = CLCEParams{};
    m_params.maxRadius = m_params.minRadius = radius;
    m_params.showClipping = LceWarningOn(options, steps.warningToggle) ? 1 : 0;
    CDIBPtr result;
    // This branch leaves m_width, m_height and the page's analysis state alone, so TonesAt and the
    // curve go on describing the main instance's picture.
    if (second) {
        steps.fill(m_params);
        result = m_second->Run(source, m_params, progress, context);
    } else {
        m_width = w, m_height = h;
        // The call above may have switched keeping off to drop stale buffers. It is on again
        // before the analysis, so that the maps made now remain for the run below, for TonesAt and
        // for the next slider step.
        m_main->SetKeepBuffers(true);
        // Has to come before fill: the pages build or copy their curves there, and those depend on
        // the histograms handed over here.
        if (steps.analyse()) {
            // On failure analysed is not called, so a page's pending flag stays set and its next
            // render asks for the analysis again.
            if (!m_main->Analyse(source, radius, progress, context)) return 0;
            steps.analysed(*m_main);
        }
        steps.fill(m_params);
        result = m_main->Run(source, m_params, progress, context);
    }
    *destination = result;
    if (result.IsNull()) return 0;
    m_rendered = true;
    // Only the main instance's successful requests are remembered, because the comparison above
    // decides over the main instance's buffers alone.
    if (!second) page.RememberRenderRequest(numerator, denominator, rect, sourceKey);
    return 1;
}

// Takes a position as fractions of the main picture's width and height and reads the tones there
// from the main filter. Before the first main render the size is still unset and there is no
// answer.
std::optional<PointerTones> LceRenderFrame::TonesAt(double nx, double ny) const {
    if (m_width <= 0 || m_height <= 0 || !std::isfinite(nx) || !std::isfinite(ny)) return std::nullopt;
    // Points far off the picture would overflow the pixel arithmetic; they are outside anyway.
    if (nx < -1 || nx > 2 || ny < -1 || ny > 2) return std::nullopt;
    // Rounds to the nearest pixel: in a picture 800 wide, nx = 0.25 gives 200.5, cut to column
    // 200.
    const int x = Trunc(m_width * nx + 0.5), y = Trunc(m_height * ny + 0.5);
    PointerTones tones;
    if (!m_main->ProbeTones(x, y, tones.brightening, tones.darkening)) return std::nullopt;
    return tones;
}

// ---- the simple page ----

int SliderOfZone(double zone) { return zone >= 0 ? Trunc(zone * 100 + 0.5) : Trunc(zone * 100 - 0.5); }

std::wstring WriteLceSimpleSettings(const LceSimpleState& state) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"LCE");
    doc.SetAppendOnly(true);
    doc.SetFloat(L"Shadows", ZoneOfSlider(state.shadows));
    doc.SetFloat(L"Midtones", ZoneOfSlider(state.midtones));
    doc.SetFloat(L"Highlights", ZoneOfSlider(state.highlights));
    doc.SetInt(L"Warning", state.warning ? 1 : 0);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

// Returns false and leaves the state alone if the text does not parse or holds no command. Numbers
// are limited to the slider ranges, so a text of any origin gives positions the page can show.
bool ReadLceSimpleSettings(const std::wstring& text, LceSimpleState& state) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand()) return false;
    auto zone = [&doc](const wchar_t* id) {
        // The value that stands if the text has no such entry: a zone of 0, the slider's neutral
        // position. A stored 0.3 becomes 30.5 and is cut to 30.
        double value = 0;
        doc.GetFloat(id, value);
        // Held before the rounding, so that a huge value cannot overflow the int.
        return SliderOfZone(std::clamp(value, kZoneMin / 100.0, kZoneMax / 100.0));
    };
    // Built from defaults and copied over as a whole, so nothing of the caller's earlier state
    // mixes with the text's values.
    LceSimpleState read;
    read.shadows = zone(L"Shadows");
    read.midtones = zone(L"Midtones");
    read.highlights = zone(L"Highlights");
    int warning = 0;
    doc.GetInt(L"Warning", warning);
    read.warning = warning ? 1 : 0;
    state = read;
    return true;
}

// The presets in order: lift shadows and midtones, lower highlights, and both together. No Warning
// entry is written, so ReadLceSimpleSettings gives 0 for it. The -0.0 reads back as slider 0,
// since -0.0 >= 0 holds.
std::array<std::wstring, 3> DefaultLceSimplePresets() {
    auto preset = [](double shadows, double midtones, double highlights) {
        CEITCCXMLParser doc;
        doc.CreateCommand(L"LCE");
        doc.SetAppendOnly(true);
        doc.SetFloat(L"Shadows", shadows);
        doc.SetFloat(L"Midtones", midtones);
        doc.SetFloat(L"Highlights", highlights);
        std::wstring text;
        doc.GetXML(text);
        return text;
    };
    return {preset(0.3, 0.2, 0.0), preset(0.0, -0.0, -0.3), preset(0.3, 0.2, -0.3)};
}

// Takes over the zones the curve proposes from its histograms, as slider positions. If it has no
// proposal the state keeps its values.
bool ProposeZones(const CLCELightCurve& curve, LceSimpleState& state) {
    double shadows = 0, midtones = 0, highlights = 0;
    if (!curve.ProposeZoneValues(&shadows, &midtones, &highlights)) return false;
    state.shadows = std::clamp(SliderOfZone(shadows), kZoneMin, kZoneMax);
    state.midtones = std::clamp(SliderOfZone(midtones), kZoneMin, kZoneMax);
    state.highlights = std::clamp(SliderOfZone(highlights), kZoneMin, kZoneMax);
    return true;
}

// A tone of -1 leaves that side out, which is how ClickOnTones asks for one side alone. The zones
// go in as fractions and come back changed in the same variables; the state is written only on
// success.
bool AdjustZonesToTones(const CLCELightCurve& curve, LceSimpleState& state, int darkeningTone, int brighteningTone) {
    double shadows = ZoneOfSlider(state.shadows), midtones = ZoneOfSlider(state.midtones),
           highlights = ZoneOfSlider(state.highlights);
    if (!curve.AdjustZonesToTones(darkeningTone, brighteningTone, &shadows, &midtones, &highlights)) return false;
    state.shadows = std::clamp(SliderOfZone(shadows), kZoneMin, kZoneMax);
    state.midtones = std::clamp(SliderOfZone(midtones), kZoneMin, kZoneMax);
    state.highlights = std::clamp(SliderOfZone(highlights), kZoneMin, kZoneMax);
    return true;
}

// Tells whether the state changed, not whether the click was handled: an adjustment that ends on
// the same rounded positions, or is already at a limit, returns false.
bool ClickOnTones(const CLCELightCurve& curve, LceSimpleState& state, const PointerTones& tones, int eventKind,
                  int mouseFlags) {
    const LceSimpleState before = state;
    constexpr int kDragMoved = 1, kButtonPressed = 6, kDoubleClick = 7;
    if (eventKind == kDragMoved || eventKind == kButtonPressed) {
        // The left button works on the brightening tone and the right on the darkening tone. With
        // both held the second call starts from the sliders the first has just set.
        if (mouseFlags & kLeftButton) AdjustZonesToTones(curve, state, -1, tones.brightening);
        if (mouseFlags & kRightButton) AdjustZonesToTones(curve, state, tones.darkening, -1);
    } else if (eventKind == kDoubleClick) {
        // A double click adjusts to both tones in one call and does not look at the button flags.
        AdjustZonesToTones(curve, state, tones.darkening, tones.brightening);
    }
    return !(state == before);
}

int LceSimpleRender::Render(CFilterPageBase& page, const LceSimpleState& state, const CDIBPtr& source,
                            CDIBPtr* destination, RECT rect, int numerator, int denominator,
                            FilterProgressFunc progress, void* context, int options) {
    DeltaTimer timer(L"CLCESimple2Dlg::RenderFilteredImage");
    LceRenderPage steps;
    steps.warningToggle = state.warning;
    // Only the pending flag asks for an analysis. Moving a zone slider changes the curves but not
    // the maps, so those renders go straight to fill.
    steps.analyse = [this] { return m_pending; };
    steps.analysed = [this](const LceFilter& filter) {
        m_curve.SetHistograms(filter.WhiteHistogram(), filter.BlackHistogram());
        m_pending = false;
    };
    // The zone curves are rebuilt on each render, also for the second instance, so they match the
    // state passed in and not the one of the previous call.
    steps.fill = [this, &state](CLCEParams& params) {
        m_curve.BuildZoneCurves(ZoneOfSlider(state.shadows), ZoneOfSlider(state.midtones),
                                ZoneOfSlider(state.highlights));
        CopyCurves(m_curve, m_brightening, m_darkening, params);
        params.amount = 100;
        params.levelMethod = kColourPriority;
        params.scaleDarkening = 1;
        params.iterationMode = kMinMaxMethod;
        params.logCurveStrength = 0;
    };
    return m_frame.Render(page, steps, source, destination, rect, numerator, denominator, progress, context, options);
}

// ---- the light-EQ page ----

bool BuildAutomaticBands(CLCELightCurve& curve, light_eq::LceSettings& settings, bool brighten, bool darken) {
    light_eq::LightEqBands& bands = settings.bands;
    const int n = light_eq::SnapBandCount(bands.count);
    bool built = false;
    // Builds one side's bands. A side whose curve cannot be built keeps its old values and
    // automatic flag, and does not count towards the result.
    const auto side = [&](int strength, double precision, light_eq::BandSet& set, int& automatic, bool darkening) {
        // The strength is squared below, which makes low settings finer: 50 gives 0.5 and a
        // compression of 0.25, 100 gives the full 1.
        const double s = std::clamp(strength, 0, 100) / 100.0;
        double amounts[light_eq::kMostBands] = {};
        const int ok = darkening ? curve.BuildAutomaticDarkeningCurve(s * s, precision, 1.0, n, amounts)
                                 : curve.BuildAutomaticBrighteningCurve(s * s, precision, 1.0, n, amounts);
        if (!ok) return;
        // The same amounts go into values and start, so right after an automatic build the two
        // agree for each of the n bands.
        for (int i = 0; i < n; ++i) set.values[size_t(i)] = set.start[size_t(i)] = std::clamp(amounts[i], 0.0, 1.0);
        automatic = 1;
        built = true;
    };
    if (brighten) side(settings.brighteningStrength, 0.01, bands.brightening, bands.autoBrightening, false);
    if (darken) side(settings.darkeningStrength, 0.001, bands.darkening, bands.autoDarkening, true);
    // True if at least one side was built, even when the other one failed.
    return built;
}

int LceLightEqRender::Render(CFilterPageBase& page, const light_eq::LceSettings& settings, const CDIBPtr& source,
                             CDIBPtr* destination, RECT rect, int numerator, int denominator,
                             FilterProgressFunc progress, void* context, int options) {
    // No analyse or radius step is set here, so those of LceRenderPage itself apply.
    LceRenderPage steps;
    steps.warningToggle = settings.warning;
    steps.analysed = [this](const LceFilter& filter) {
        m_curve.SetHistograms(filter.WhiteHistogram(), filter.BlackHistogram());
    };
    steps.fill = [this, &settings](CLCEParams& params) {
        const light_eq::LightEqBands& bands = settings.bands;
        // The equaliser curve is made from the band values on each render. The count is snapped
        // the same way as in BuildAutomaticBands, so both read the same number of bands.
        m_curve.SetEqualiserPoints(light_eq::SnapBandCount(bands.count), bands.brightening.values.data(),
                                   bands.darkening.values.data(), kLightEqBrighteningWeight, kLightEqDarkeningWeight);
        CopyCurves(m_curve, m_brightening, m_darkening, params);
        params.logCurveStrength = std::clamp(settings.fillLight, 0, 100);
        params.contrastStrength = std::clamp(settings.contrast, -50, 50);
    };
    return m_frame.Render(page, steps, source, destination, rect, numerator, denominator, progress, context, options);
}

// ---- the light-curve page ----

namespace {

// Far past any curve a builder makes (the limits are a few times the peak gain); a text's value
// beyond it is held there.
constexpr double kMostCurveGain = 64.0;

// Turns a factor into a position in hundredths, 1.25 into 125, within 0 to most. NaN and negative
// values give 0, and the factor is held at most before the multiplication, so a huge or infinite
// one cannot overflow the int.
int SliderOfX(double x, int most) {
    if (std::isnan(x) || x <= 0) return 0;
    return std::clamp(Trunc(std::min(x, double(most)) * 100 + 0.5), 0, most);
}

}  // namespace

// Position 100 is an amplitude of 1. Below it the amplitude follows the slider; above it rises
// four times as fast, so x = 1.5 gives 0.5 * 4 + 1 = 3. SliderOfBrighteningAmplitude is the
// inverse and must change with it.
double BrighteningAmplitudeOfSlider(int position) {
    const double x = std::clamp(position, 0, kAmplitudeMax) / 100.0;
    return x <= 1 ? x : (x - 1) * 4 + 1;
}

// Above 1 this side follows a cube, flat at first and then steep: x = 1.5 gives 0.125 * 5 + 1 =
// 1.625, and x = 2 gives 6. Both branches give 1 at x = 1, so the slider has no jump there.
double DarkeningAmplitudeOfSlider(int position) {
    const double x = std::clamp(position, 0, kAmplitudeMax) / 100.0;
    return x <= 1 ? x : (x - 1) * (x - 1) * (x - 1) * 5 + 1;
}

// Undoes the factor of four above 1: an amplitude of 3 gives 2 * 0.25 + 1 = 1.5. NaN fails the
// comparison, passes through the formula and ends as 0 in SliderOfX.
int SliderOfBrighteningAmplitude(double amplitude) {
    return SliderOfX(amplitude <= 1 ? amplitude : (amplitude - 1) * 0.25 + 1, kAmplitudeMax);
}

// The cube root undoes the cube: 1.625 gives cbrt(0.125) + 1 = 1.5.
int SliderOfDarkeningAmplitude(double amplitude) {
    return SliderOfX(amplitude <= 1 ? amplitude : std::cbrt((amplitude - 1) / 5) + 1, kAmplitudeMax);
}

// The slider is the square root of the compression: 0.25 gives 0.5 and so position 50. Negative
// values are raised to 0 first, as their root would be NaN.
int SliderOfCompression(double compression) {
    return SliderOfX(std::sqrt(std::max(compression, 0.0)), 100);
}

// The radius grows with the square of the scale and with half the picture's shorter side. For
// scale 5 in a 1000 x 600 picture, e = 5 * 80 / 10 + 20 = 60 and the radius is 3600 * 300 / 10000
// = 108. A side of one pixel gives 0, which makes LceRenderFrame::Render stop.
int LightCurveRadius(int scale, int w, int h) {
    const int e = std::clamp(scale, kScaleMin, kScaleMax) * 80 / 10 + 20;
    return MulDiv(e * e, std::min(w, h) / 2, 10000);
}

namespace {

// The stored form of a compression slider: its compression in hundredths.
int StoredCompression(int position) { return Trunc(CompressionOfSlider(position) * 100 + 0.5); }

// The stored units differ: compressions are written as hundredths of the value, amplitudes as
// plain slider positions. The Custom entries are the inverse of the auto flags.
// ReadLightCurveSettings relies on both.
void WriteLightCurveValues(CEITCCXMLParser& doc, const LceLightCurveState& state) {
    doc.SetInt(L"Warning", state.warning ? 1 : 0);
    doc.SetInt(L"Scale", state.scale);
    doc.SetInt(L"Contrast", state.contrast);
    doc.SetInt(L"FillLight", state.fillLight);
    doc.SetInt(L"BrighteningCompression", StoredCompression(state.brighteningCompression));
    doc.SetInt(L"DarkeningCompression", StoredCompression(state.darkeningCompression));
    doc.SetInt(L"BrighteningAmplitude", state.brighteningAmplitude);
    doc.SetInt(L"DarkeningAmplitude", state.darkeningAmplitude);
    doc.SetInt(L"CustomBrighteningCurve", state.autoBrightening ? 0 : 1);
    doc.SetInt(L"CustomDarkeningCurve", state.autoDarkening ? 0 : 1);
}

}  // namespace

// Both curves are written in full, also for an automatic side. The reader accepts a curve only
// with exactly 256 values.
std::wstring WriteLightCurveSettings(const LceLightCurveState& state, const CLCELightCurve& curve) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"Light Curves");
    doc.SetAppendOnly(true);
    WriteLightCurveValues(doc, state);
    double values[256];
    curve.GetBrighteningCurve(values);
    doc.SetFloatArray(L"BrighteningCurve", values, 256);
    curve.GetDarkeningCurve(values);
    doc.SetFloatArray(L"DarkeningCurve", values, 256);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

// Fills a local record and copies it out at the end, so a text that does not parse leaves the
// caller's record as it was.
bool ReadLightCurveSettings(const std::wstring& text, LightCurveText& read) {
    CEITCCXMLParser doc;
    if (!doc.Parse(text.c_str()) || !doc.GetCommand()) return false;
    LightCurveText r;
    LceLightCurveState& s = r.state;
    // The fallback stands if the text has no such entry. The limits apply to whatever was read, so
    // each caller gets a value in its range.
    const auto value = [&doc](const wchar_t* id, int fallback, int low, int high) {
        int v = fallback;
        doc.GetInt(id, v);
        return std::clamp(v, low, high);
    };
    s.warning = value(L"Warning", 0, 0, 1) ? 1 : 0;
    s.scale = value(L"Scale", kScaleMax, kScaleMin, kScaleMax);
    s.contrast = value(L"Contrast", 0, -50, 50);
    s.fillLight = value(L"FillLight", 0, 0, 100);
    // -1 asks for the picture's own compression; anything else is hundredths of one.
    const int brighteningStored = value(L"BrighteningCompression", 0, -1, 100);
    const int darkeningStored = value(L"DarkeningCompression", 0, -1, 100);
    // The negative mark is kept in its own flag, because the slider below can only show it as 0.
    // The caller has to put in the picture's compression when the flag is set.
    r.brighteningFromPicture = brighteningStored < 0;
    r.darkeningFromPicture = darkeningStored < 0;
    // Hundredths back to a position: 25 becomes 0.25, whose root is 0.5, so slider 50.
    s.brighteningCompression = SliderOfCompression(std::max(brighteningStored, 0) / 100.0);
    s.darkeningCompression = SliderOfCompression(std::max(darkeningStored, 0) / 100.0);
    s.brighteningAmplitude = value(L"BrighteningAmplitude", 100, 0, kAmplitudeMax);
    s.darkeningAmplitude = value(L"DarkeningAmplitude", 100, 0, kAmplitudeMax);
    // The full int range lets any non-zero number count as a custom curve, and a missing entry as
    // automatic.
    s.autoBrightening = value(L"CustomBrighteningCurve", 0, INT_MIN, INT_MAX) ? 0 : 1;
    s.autoDarkening = value(L"CustomDarkeningCurve", 0, INT_MIN, INT_MAX) ? 0 : 1;
    for (auto [id, curve] : {std::pair{L"BrighteningCurve", &r.brightening}, std::pair{L"DarkeningCurve", &r.darkening}}) {
        // Flat first, so that a curve that is missing or has the wrong length ends as gain 1 at
        // each level instead of half filled.
        curve->fill(1.0);
        double values[256];
        int count = 0;
        if (!doc.GetFloatArray(id, values, count, 256) || count != 256) continue;  // a cut curve is no curve
        for (int i = 0; i < 256; ++i) (*curve)[size_t(i)] = std::clamp(values[i], 0.0, kMostCurveGain);
    }
    read = r;
    return true;
}

// Both sides automatic with compression 0 and amplitude 1. Contrast, FillLight and the curves are
// left out; the reader then gives 0 and flat curves for them.
std::wstring DefaultLightCurvePreset() {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"Light Curves");
    doc.SetAppendOnly(true);
    doc.SetInt(L"Warning", 0);
    doc.SetInt(L"Scale", kScaleMax);
    doc.SetInt(L"BrighteningCompression", 0);
    doc.SetInt(L"DarkeningCompression", 0);
    doc.SetInt(L"BrighteningAmplitude", 100);
    doc.SetInt(L"DarkeningAmplitude", 100);
    doc.SetInt(L"CustomBrighteningCurve", 0);
    doc.SetInt(L"CustomDarkeningCurve", 0);
    std::wstring text;
    doc.GetXML(text);
    return text;
}

// Makes one side of the curve fit the sliders. An automatic side is built anew from compression
// and amplitude; a custom one is only rescaled to the amplitude and ignores the compression slider
// and the band count.
bool BuildLightCurveSide(CLCELightCurve& curve, const LceLightCurveState& state, bool darkening, int bands) {
    if (darkening) {
        const double amplitude = DarkeningAmplitudeOfSlider(state.darkeningAmplitude);
        if (!state.autoDarkening) {
            // A negative compression in the curve ends the call before the custom curve is
            // touched.
            if (curve.GetDarkeningCompression() < 0) return false;
            curve.ScaleDarkeningCurve(true, true, kDarkeningPrecision, amplitude);
            return true;
        }
        return curve.BuildAutomaticDarkeningCurve(CompressionOfSlider(state.darkeningCompression), kDarkeningPrecision,
                                                  amplitude, bands) != 0;
    }
    const double amplitude = BrighteningAmplitudeOfSlider(state.brighteningAmplitude);
    if (!state.autoBrightening) {
        if (curve.GetBrighteningCompression() < 0) return false;
        curve.ScaleBrighteningCurve(true, true, kBrighteningPrecision, amplitude);
        return true;
    }
    return curve.BuildAutomaticBrighteningCurve(CompressionOfSlider(state.brighteningCompression),
                                                kBrighteningPrecision, amplitude, bands) != 0;
}

int LceLightCurveRender::Render(CFilterPageBase& page, const LceLightCurveState& state, const CDIBPtr& source,
                                CDIBPtr* destination, RECT rect, int numerator, int denominator,
                                FilterProgressFunc progress, void* context, int options) {
    DeltaTimer timer(L"CLCELightCurveDlg::RenderFilteredImage");
    // Cleared on each call, so it is true only after a render that made the first analysis for a
    // pending picture.
    m_firstDone = false;
    const int scale = std::clamp(state.scale, kScaleMin, kScaleMax);
    LceRenderPage steps;
    steps.warningToggle = state.warning;
    steps.radius = [scale](int w, int h) { return LightCurveRadius(scale, w, h); };
    // The scale sets the radius and with it the maps, so a new scale needs new histograms even for
    // the same picture.
    steps.analyse = [this, scale] { return m_pending || scale != m_lastScale; };
    steps.analysed = [this, scale, &state](const LceFilter& filter) {
        m_curve.SetHistograms(filter.WhiteHistogram(), filter.BlackHistogram());
        // The display draws how many pixels have each local max and min level.
        for (int side = 0; side < 2; ++side) {
            // The table is read as 256 rows of 256 counts, one row per local level; the sum of a
            // row is the number of pixels with that level. Without a table the sums are 0.
            const uint32_t* counts = side ? filter.BlackHistogram() : filter.WhiteHistogram();
            for (int level = 0; level < 256; ++level) {
                uint64_t sum = 0;
                if (counts)
                    for (int v = 0; v < 256; ++v) sum += counts[level * 256 + v];
                // Summed in 64 bits and held at the largest int32_t, so a huge count cannot turn
                // negative in the display's array.
                m_tones[size_t(side)][size_t(level)] = int32_t(std::min<uint64_t>(sum, INT32_MAX));
            }
        }
        // Read before the flag is cleared, as it decides below between a new picture and a mere
        // change of scale.
        const bool first = m_pending;
        m_pending = false;
        m_lastScale = scale;
        if (first) {
            // For a new picture no curve is built here; m_firstDone lets the caller see that the
            // histograms have arrived.
            m_firstDone = true;
        } else {
            // After a change of scale the curves still rest on the old histograms, so both sides
            // are built again before fill copies them.
            BuildLightCurveSide(m_curve, state, false);
            BuildLightCurveSide(m_curve, state, true);
        }
    };
    // Copies the curve as it stands. A moved compression or amplitude slider has no effect here
    // until BuildLightCurveSide has been run on m_curve; fill light and contrast are taken from
    // the state directly.
    steps.fill = [this, &state](CLCEParams& params) {
        CopyCurves(m_curve, m_brightening, m_darkening, params);
        params.levelMethod = kColourPriority;
        params.scaleDarkening = 1;
        params.iterationMode = kMinMaxMethod;
        params.logCurveStrength = std::clamp(state.fillLight, 0, 100);
        params.contrastStrength = std::clamp(state.contrast, -50, 50);
    };
    return m_frame.Render(page, steps, source, destination, rect, numerator, denominator, progress, context, options);
}

}  // namespace lce_render
