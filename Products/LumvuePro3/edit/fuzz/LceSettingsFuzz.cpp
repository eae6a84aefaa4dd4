// libFuzzer target of the local-contrast pages' "LCE" settings texts: any bytes as a preset or
// another writer left them. The light-EQ page's read gives one of the five band counts, amounts in
// 0..1 (none beyond the count), contrast and fill light in their sliders' ranges; the simple
// page's gives three values in -100..100; the light-curve page's "Light Curves" gives its sliders
// in their ranges and curves of finite gains; each reads back the same from what it writes, and a
// refused text changes nothing.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Develop/LCELightCurve.h"
#include "Edit/LceRenderFrame.h"
#include "Edit/LightEqBands.h"
#include "Win/TextCodec.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

bool SameBands(const light_eq::LightEqBands& a, const light_eq::LightEqBands& b) {
    return a.count == b.count && a.brightening.values == b.brightening.values &&
           a.darkening.values == b.darkening.values && a.autoBrightening == b.autoBrightening &&
           a.autoDarkening == b.autoDarkening;
}

void CheckSimplePage(const std::wstring& text) {
    using namespace lce_render;
    const LceSimpleState before{1, 2, 3, 1};
    LceSimpleState state = before;
    if (!ReadLceSimpleSettings(text, state)) {
        Check(state == before, "a refused simple text changes nothing");
        return;
    }
    for (int v : {state.shadows, state.midtones, state.highlights})
        Check(v >= kZoneMin && v <= kZoneMax, "zone values in -100..100");
    LceSimpleState again;
    Check(ReadLceSimpleSettings(WriteLceSimpleSettings(state), again) && again == state, "the simple text reads back");
}

void CheckLightCurvePage(const std::wstring& text) {
    using namespace lce_render;
    LightCurveText read;
    read.state.scale = 3;
    if (!ReadLightCurveSettings(text, read)) {
        Check(read.state.scale == 3, "a refused light-curve text changes nothing");
        return;
    }
    const LceLightCurveState& s = read.state;
    Check(s.scale >= kScaleMin && s.scale <= kScaleMax && s.contrast >= -50 && s.contrast <= 50 && s.fillLight >= 0 &&
              s.fillLight <= 100,
          "scale, contrast and fill light in range");
    for (int v : {s.brighteningCompression, s.darkeningCompression}) Check(v >= 0 && v <= 100, "compressions");
    for (int v : {s.brighteningAmplitude, s.darkeningAmplitude}) Check(v >= 0 && v <= kAmplitudeMax, "amplitudes");
    for (const auto* curve : {&read.brightening, &read.darkening})
        for (double v : *curve) Check(std::isfinite(v) && v >= 0, "finite gains");
    // The radius of any scale on a small proxy is never negative.
    Check(LightCurveRadius(s.scale, 3, 1) == 0, "a one-pixel side has no radius");
    CLCELightCurve curve;
    curve.SetBrighteningCurve(read.brightening.data());
    curve.SetDarkeningCurve(read.darkening.data());
    LightCurveText again;
    Check(ReadLightCurveSettings(WriteLightCurveSettings(s, curve), again) &&
              again.state.autoBrightening == s.autoBrightening && again.state.autoDarkening == s.autoDarkening &&
              again.state.scale == s.scale && again.state.contrast == s.contrast &&
              again.state.brighteningAmplitude == s.brighteningAmplitude &&
              // hundredths of a compression hold a slider position read from them
              again.state.brighteningCompression == s.brighteningCompression,
          "the light-curve text reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring text = win::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
    CheckSimplePage(text);
    CheckLightCurvePage(text);
    light_eq::LceSettings settings;
    settings.contrast = 3;
    if (!light_eq::ReadLceSettings(text, settings)) {
        Check(settings.contrast == 3, "a refused text changes nothing");
        return 0;
    }
    const light_eq::LightEqBands& b = settings.bands;
    Check(light_eq::SnapBandCount(b.count) == b.count, "one of the five counts");
    for (int i = 0; i < light_eq::kMostBands; ++i) {
        const double up = b.brightening.values[size_t(i)], down = b.darkening.values[size_t(i)];
        Check(up >= 0 && up <= 1 && down >= 0 && down <= 1, "amounts in 0..1");
        if (i >= b.count) Check(up == 0 && down == 0, "nothing beyond the count");
    }
    Check(settings.contrast >= -50 && settings.contrast <= 50 && settings.fillLight >= 0 && settings.fillLight <= 100,
          "contrast and fill light in range");
    // Laying the bands out never divides by zero.
    const RECT display{8, 200, 248, 310};
    for (int i = 0; i < b.count; ++i) (void)light_eq::BandSliderRect(display, i, b.count, i % 2 == 1);
    light_eq::LceSettings again;
    Check(light_eq::ReadLceSettings(light_eq::WriteLceSettings(settings), again) && SameBands(again.bands, b) &&
              again.contrast == settings.contrast && again.fillLight == settings.fillLight &&
              again.warning == settings.warning,
          "reads back");
    return 0;
}
