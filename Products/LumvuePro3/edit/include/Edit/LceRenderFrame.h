// What the three local-contrast pages (light equaliser, light curves, the simple page) share
// without windows: the render of the local contrast filter (which filter instance, when its kept
// buffers are dropped, the radius, the warning, the analysis and then the run), the tone lookup
// of a pointer over the analysed picture, the simple page's three zone values with their "LCE"
// settings text, and the light-curve page's sliders, its "Light Curves" text and its render.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Develop/LocalContrastEnhancement.h"
#include "Edit/LightEqBands.h"
#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

class CFilterPageBase;
class CLCELightCurve;

namespace lce_render {

// The render options' fourth word: a render with the second filter instance, which neither
// analyses nor shows the warning (the first two words are the exposure pages' ones).
inline constexpr int kRenderSecondInstance = 0x200;

// The local contrast filter as the pages use it, so that tests can count what a render asks.
class LceFilter {
public:
    virtual ~LceFilter() = default;
    virtual void SetKeepBuffers(bool keep) = 0;
    // The local level maps of `source` and their histograms; false when they cannot be made.
    virtual bool Analyse(const CDIBPtr& source, int radius, FilterProgressFunc progress, void* context) = 0;
    virtual const uint32_t* WhiteHistogram() const = 0;  // 256 x 256 each, null before an analysis
    virtual const uint32_t* BlackHistogram() const = 0;
    // The brightening (local max) and darkening (local min) tone at pixel (x, y) from the top of
    // the analysed picture; false outside it, in row 0 and in column 0.
    virtual bool ProbeTones(int x, int y, int& brightening, int& darkening) const = 0;
    virtual CDIBPtr Run(const CDIBPtr& source, CLCEParams& params, FilterProgressFunc progress, void* context) = 0;
};
std::unique_ptr<LceFilter> MakeLceFilter();

// The tones under a pointer at (nx, ny), fractions of the analysed picture from its top left.
struct PointerTones {
    int brightening = 0, darkening = 0;
};

// The page's part of a render.
struct LceRenderPage {
    int warningToggle = 0;
    // The analysis radius for a w x h source; 0 refuses the render.
    std::function<int(int w, int h)> radius = [](int w, int h) { return std::min(w, h) / 2; };
    // Whether the main instance analyses this time (the light equaliser always does; the other
    // pages once, or when their scale changed).
    std::function<bool()> analyse = [] { return true; };
    // After a successful analysis: the histograms to the page's curve.
    std::function<void(const LceFilter&)> analysed = [](const LceFilter&) {};
    // The page's curves and values into the record (the radii and warning are set already).
    std::function<void(CLCEParams&)> fill = [](CLCEParams&) {};
};

class LceRenderFrame {
public:
    LceRenderFrame(std::unique_ptr<LceFilter> main = MakeLceFilter(), std::unique_ptr<LceFilter> second = MakeLceFilter());

    // The shared render: 1 and the picture in `destination`, else 0 with the host's preview kept.
    int Render(CFilterPageBase& page, const LceRenderPage& steps, const CDIBPtr& source, CDIBPtr* destination,
               RECT rect, int numerator, int denominator, FilterProgressFunc progress, void* context, int options);

    // The tones at a pointer over the picture analysed last; none outside it.
    std::optional<PointerTones> TonesAt(double nx, double ny) const;

    // Whether a render has succeeded (the automatic buttons wait for it).
    bool HasRendered() const { return m_rendered; }
    int AnalysedWidth() const { return m_width; }
    int AnalysedHeight() const { return m_height; }
    // The record of the last render, for the tests.
    const CLCEParams& LastParams() const { return m_params; }

private:
    std::unique_ptr<LceFilter> m_main, m_second;
    CLCEParams m_params;
    int m_width = 0, m_height = 0;
    bool m_rendered = false;
};

// The warning of a render: on when the options allow warnings and exactly one of the toggle and
// the E key is on; never with the second instance.
bool LceWarningOn(int options, int toggle);

// ---- the simple page ----

inline constexpr int kZoneMin = -100, kZoneMax = 100;

// A slider value v stands for v / 100 on the curve; back by rounding half away from zero.
inline double ZoneOfSlider(int value) { return value / 100.0; }
int SliderOfZone(double zone);

struct LceSimpleState {
    int shadows = 0, midtones = 0, highlights = 0;  // -100..100
    int warning = 0;
    bool operator==(const LceSimpleState&) const = default;
};

// "LCE" with the floats "Shadows", "Midtones", "Highlights" (slider / 100) and the int "Warning".
std::wstring WriteLceSimpleSettings(const LceSimpleState& state);
// Missing values read as 0, values held to -100..100; false, the state unchanged, for a text that
// is no command.
bool ReadLceSimpleSettings(const std::wstring& text, LceSimpleState& state);
// The three built-in presets, named by strings 27170, 27171 and 27180 (no "Warning").
inline constexpr unsigned kLceSimplePresetNames[3] = {27170, 27171, 27180};
std::array<std::wstring, 3> DefaultLceSimplePresets();

// The curve's proposal for the three values from its histograms; false when it has none.
bool ProposeZones(const CLCELightCurve& curve, LceSimpleState& state);
// A click on tones (-1: that side untouched): the values the curve adjusts them to; false,
// nothing changed, when it cannot.
bool AdjustZonesToTones(const CLCELightCurve& curve, LceSimpleState& state, int darkeningTone, int brighteningTone);
// A click or drag with the buttons in `mouseFlags` (MK_LBUTTON brightening first, then
// MK_RBUTTON darkening), a double click adjusts both at once; true when a value changed.
bool ClickOnTones(const CLCELightCurve& curve, LceSimpleState& state, const PointerTones& tones, int eventKind,
                  int mouseFlags);

// The simple page's render: one analysis per page (the first render's), reused at every zoom.
class LceSimpleRender {
public:
    explicit LceSimpleRender(LceRenderFrame& frame, CLCELightCurve& curve) : m_frame(frame), m_curve(curve) {}
    int Render(CFilterPageBase& page, const LceSimpleState& state, const CDIBPtr& source, CDIBPtr* destination,
               RECT rect, int numerator, int denominator, FilterProgressFunc progress, void* context, int options);
    bool AnalysisPending() const { return m_pending; }

private:
    LceRenderFrame& m_frame;
    CLCELightCurve& m_curve;
    std::array<double, 256> m_brightening{}, m_darkening{};
    bool m_pending = true;
};

// ---- the light-EQ page ----

// The weights with which the light-EQ page's curve turns band amounts into curves.
inline constexpr double kLightEqBrighteningWeight = 3.5, kLightEqDarkeningWeight = 1.5;

// Automatic bands: the flagged sides' amounts from their strength sliders (s = strength / 100,
// compression s x s; precision 0.01 brightening, 0.001 darkening), each held to 0..1, and that
// side's automatic flag set. A side whose curve cannot be built (no analysis yet) keeps its
// amounts; false when neither side was built.
bool BuildAutomaticBands(CLCELightCurve& curve, light_eq::LceSettings& settings, bool brighten, bool darken);

// The light-EQ page's render: the analysis at every render (the main instance keeps its maps
// while the request stays), the curves from the band amounts, contrast and fill light as set.
class LceLightEqRender {
public:
    LceLightEqRender(LceRenderFrame& frame, CLCELightCurve& curve) : m_frame(frame), m_curve(curve) {}
    int Render(CFilterPageBase& page, const light_eq::LceSettings& settings, const CDIBPtr& source,
               CDIBPtr* destination, RECT rect, int numerator, int denominator, FilterProgressFunc progress,
               void* context, int options);

private:
    LceRenderFrame& m_frame;
    CLCELightCurve& m_curve;
    std::array<double, 256> m_brightening{}, m_darkening{};
};

// ---- the light-curve page ----

// The precisions (clip fractions) the two sides' curves always work with.
inline constexpr double kBrighteningPrecision = 0.01, kDarkeningPrecision = 0.001;
inline constexpr int kLightCurveBands = 5, kLightCurveProposalBands = 9;
inline constexpr int kScaleMin = 1, kScaleMax = 10, kAmplitudeMax = 200;

// Amplitude sliders (0..200, x = s / 100): brightening x up to 1, then (x - 1) x 4 + 1 (to 5);
// darkening x up to 1, then (x - 1)^3 x 5 + 1 (to 6). Back to a slider by the exact inverse of each,
// so that a slider set from its own curve stays where it was; held to 0..200.
double BrighteningAmplitudeOfSlider(int position);
double DarkeningAmplitudeOfSlider(int position);
int SliderOfBrighteningAmplitude(double amplitude);
int SliderOfDarkeningAmplitude(double amplitude);
// A compression slider c means (c / 100)^2; a compression k shows trunc(sqrt(k) x 100 + 0.5),
// held to 0..100 (a negative or undefined one shows 0).
inline double CompressionOfSlider(int position) { return (position / 100.0) * (position / 100.0); }
int SliderOfCompression(double compression);
// The analysis radius at scale s (1..10): e = s x 80 / 10 + 20, MulDiv(e x e, min(w, h) / 2, 10000).
int LightCurveRadius(int scale, int w, int h);

struct LceLightCurveState {
    int warning = 0, scale = kScaleMax, contrast = 0, fillLight = 0;
    int brighteningCompression = 0, darkeningCompression = 0;  // sliders, 0..100
    int brighteningAmplitude = 100, darkeningAmplitude = 100;  // sliders, 0..200
    int autoBrightening = 1, autoDarkening = 1;  // 0: that curve was shaped by hand
    bool operator==(const LceLightCurveState&) const = default;
};

// The page's settings text: command "Light Curves" with its sliders (the compressions stored as
// trunc((c / 100)^2 x 100 + 0.5)), which curves were shaped by hand, and both curves' 256 values.
std::wstring WriteLightCurveSettings(const LceLightCurveState& state, const CLCELightCurve& curve);
// What a "Light Curves" text holds: the state with the compression sliders set back from the
// stored values, the two curves (flat where missing), and the sides whose stored compression is
// -1 (the picture's own automatic compression then).
struct LightCurveText {
    LceLightCurveState state;
    std::array<double, 256> brightening, darkening;
    bool brighteningFromPicture = false, darkeningFromPicture = false;
};
// Missing keys keep their defaults; every value is held to its slider's range and a curve value to
// the filter's own limits (a value that is no number is flat); an array of another length is
// flat. False, `text` unread, for a text that is no command.
bool ReadLightCurveSettings(const std::wstring& text, LightCurveText& read);
// The default preset (named by string 26926): the sliders' defaults, both curves automatic.
std::wstring DefaultLightCurvePreset();

// A side's curve as its sliders say: automatic from compression and amplitude (`bands` bands), or
// the hand-shaped one scaled to the amplitude. False when the curve has no analysis for it.
bool BuildLightCurveSide(CLCELightCurve& curve, const LceLightCurveState& state, bool darkening,
                         int bands = kLightCurveBands);

// The light-curve page's render: the analysis only on the page's first render and when the scale
// changed; a changed scale rebuilds both curves from their sliders.
class LceLightCurveRender {
public:
    LceLightCurveRender(LceRenderFrame& frame, CLCELightCurve& curve) : m_frame(frame), m_curve(curve) {}
    int Render(CFilterPageBase& page, const LceLightCurveState& state, const CDIBPtr& source,
               CDIBPtr* destination, RECT rect, int numerator, int denominator, FilterProgressFunc progress,
               void* context, int options);
    // Whether the last render made the page's first analysis (the page then builds its automatic
    // curves from the histograms it gave); cleared by the next render.
    bool FirstAnalysisDone() const { return m_firstDone; }
    bool AnalysisPending() const { return m_pending; }
    int LastScale() const { return m_lastScale; }
    // A loaded text's scale counts as analysed already.
    void SetLastScale(int scale) { m_lastScale = scale; }
    // The analysed picture's two tone histograms for the display (256 each).
    const std::array<int32_t, 256>& BrighteningTones() const { return m_tones[0]; }
    const std::array<int32_t, 256>& DarkeningTones() const { return m_tones[1]; }

private:
    LceRenderFrame& m_frame;
    CLCELightCurve& m_curve;
    std::array<double, 256> m_brightening{}, m_darkening{};
    std::array<std::array<int32_t, 256>, 2> m_tones{};
    int m_lastScale = kScaleMax;
    bool m_pending = true, m_firstDone = false;
};

}  // namespace lce_render
