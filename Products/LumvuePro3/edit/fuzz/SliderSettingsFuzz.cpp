// libFuzzer target of a slider page's settings text: any bytes as a preset or a batch record left
// them, read by a page with every control kind. Reading never fails loudly: every slider stays
// within its range, the angle within a turn, the seed 1..999, and a radio group keeps at most one
// button checked.
#include "Edit/SliderPageDescription.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Win/TextCodec.h"

namespace {

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

const SliderPageDescription& EveryKind() {
    static const SliderPageDescription d = [] {
        SliderPageDescription page;
        page.effect = 14;
        for (int i = 0; i < kMaxSliders; ++i)
            page.AddSlider(L"Slider " + std::to_wstring(i), -50 * i, 100 + 50 * i, 10);
        page.SetAngle(L"Angle", 45);
        page.SetColorPicker({L"Colour", L"Keep", 1, 0, 0});
        page.AddButtonGroup(L"Radio", L"1", L"2", 1, 1, 0, L"3", 0);
        page.AddButtonGroup(nullptr, L"1", L"2", 0, 1, 1);
        page.AddButtonGroup(L"Radio too", L"1", nullptr, 1, 0, 0, L"3", 1);
        page.EnableRandomSeed();
        page.SetPointTool(0, 1);
        return page;
    }();
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SliderPageDescription& d = EveryKind();
    const std::wstring text = win::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
    SliderPageValues values = DefaultValues(d);
    ReadSliderSettings(d, text, values);
    for (size_t i = 0; i < d.sliders.size(); ++i)
        Check(values.sliders[i] == ClampToSlider(d.sliders[i], values.sliders[i]), "sliders within their ranges");
    Check(values.angle >= 0 && values.angle < 360, "the angle within a turn");
    Check(values.seed >= 1 && values.seed <= 999, "a seed of 1..999");
    Check(values.colour <= 0xFFFFFF, "a colour of three bytes");
    for (size_t g = 0; g < d.groups.size(); ++g) {
        int checked = 0;
        for (int b = 0; b < kGroupButtons; ++b) {
            Check(values.buttons[g][size_t(b)] == 0 || values.buttons[g][size_t(b)] == 1, "buttons 0 or 1");
            Check(d.groups[g].present[size_t(b)] || values.buttons[g][size_t(b)] == 0, "absent buttons unchecked");
            checked += values.buttons[g][size_t(b)];
        }
        Check(d.groups[g].style != 1 || checked <= 1, "one radio button at most");
    }
    // What was read is written and read back the same.
    const std::wstring again = WriteSliderSettings(d, L"Ripple", values);
    SliderPageValues reread = DefaultValues(d);
    Check(ReadSliderSettings(d, again, reread), "a written text reads");
    Check(reread == values, "a written text reads back the same");
    return 0;
}
