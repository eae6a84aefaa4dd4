// libFuzzer target of the colour pages' settings texts: any bytes as a preset or another page left
// them, read as a "Hue", a "ColorRGB", a "ChannelMixer" and an "Advanced HSL" text. Every value
// read lies in its slider's range, every curve keeps 2 to 256 nodes, a refused text leaves the
// values as they were, and what was read reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Edit/AdvancedHslModel.h"
#include "Edit/ChannelMixerPage.h"
#include "Edit/HslRgbPages.h"
#include "Win/TextCodec.h"

namespace {

// Ends the process through abort whatever the build type, unlike assert, which NDEBUG removes.
// libFuzzer takes the abort as a crash and keeps the input that led to it.
void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

bool Slider(int v) { return v >= kColourSliderMin && v <= kColourSliderMax; }

void CheckBalance(const ColourBalance& b) { Check(Slider(b.red) && Slider(b.green) && Slider(b.blue), "balance"); }

}  // namespace

// libFuzzer calls this by its C name, over and over in one process, so all state is local and each
// input starts from the same values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The length is passed along, so zero bytes inside the input reach the conversion instead of
    // ending the string.
    const std::wstring text = win::Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));

    // Seven different values, so a reader that stored one part before refusing the text shows up
    // in the comparison below.
    const HslPageValues marked{1, 2, 3, 4, {5, 6, 7}};
    HslPageValues hsl = marked;
    if (ReadHslSettings(text, hsl)) {
        Check(Slider(hsl.vibrance) && Slider(hsl.hue) && Slider(hsl.saturation) && Slider(hsl.lightness), "hsl");
        CheckBalance(hsl.balance);
        // Starts from defaults rather than from a copy of hsl, so a value lost in writing or
        // reading isn't hidden by one already there.
        HslPageValues again;
        Check(ReadHslSettings(WriteHslSettings(hsl), again) && again == hsl, "hsl reads back");
        HslVibranceRecord record;
        record.Fill(hsl);
        Check(record.params.amount >= -128 && record.params.amount <= 128, "amount on the engine's scale");
    } else {
        Check(hsl == marked, "a refused text leaves the hsl values");
    }

    ColourBalance balance{9, 9, 9};
    if (ReadRgbSettings(text, balance)) {
        CheckBalance(balance);
        ColourBalance again;
        Check(ReadRgbSettings(WriteRgbSettings(balance), again) && again == balance, "rgb reads back");
    } else {
        Check(balance == (ColourBalance{9, 9, 9}), "a refused text leaves the balance");
    }

    ChannelMixerValues mixer{1, 2, 3, 4};
    if (ReadChannelMixerSettings(text, mixer)) {
        for (int w : {mixer.red, mixer.green, mixer.blue}) Check(w >= 0 && w <= kMixerWeightMax, "a weight");
        Check(mixer.brightness >= kMixerBrightnessMin && mixer.brightness <= kMixerBrightnessMax, "brightness");
        ChannelMixerValues again;
        Check(ReadChannelMixerSettings(WriteChannelMixerSettings(mixer), again) && again == mixer, "mixer reads back");
    } else {
        Check(mixer == (ChannelMixerValues{1, 2, 3, 4}), "a refused text leaves the mixer");
    }

    AdvancedHslSettings advanced;
    // The reader expects curves that already hold at least two nodes, since a refused text leaves
    // them in place.
    for (auto& nodes : advanced.nodes) nodes = {{0, 98}, {191, 98}};
    const AdvancedHslSettings before = advanced;
    if (ReadAdvancedHslSettings(text, advanced)) {
        for (int tab = 0; tab < kAdvancedHslTabs; ++tab) {
            const size_t count = advanced.nodes[size_t(tab)].size();
            Check(count >= size_t(kCurveMinNodes) && count <= size_t(kCurveMaxNodes), "2 to 256 nodes");
            Check(advanced.mainValues[size_t(tab)] >= -128 && advanced.mainValues[size_t(tab)] <= 128, "a main value");
            // Main and band values are on the stored scale, not slider positions: a stored 128
            // becomes 128 x 0.78125 = 100 on the slider.
            for (int band : advanced.bands[size_t(tab)]) Check(band >= -128 && band <= 128, "a band value");
        }
        Check(advanced.vibrance == before.vibrance && advanced.avoidance == before.avoidance, "vibrance kept");
        // Equality also covers vibrance and avoidance, which the reader leaves alone. Starting
        // from before gives both sides the same ones, even if the starting values above are
        // changed.
        AdvancedHslSettings again = before;
        Check(ReadAdvancedHslSettings(WriteAdvancedHslSettings(advanced), again) && again == advanced,
              "advanced HSL reads back");
    } else {
        Check(advanced == before, "a refused text leaves the curves");
    }
    return 0;
}
