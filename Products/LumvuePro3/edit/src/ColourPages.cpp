/*
 * Shared logic of the colour pages: finding a page's row, checking its pixel formats, storing its
 * settings as text and running the automatic colour and colour cast engines. A picked colour is
 * held in blue, green, red order but stored as one integer with red in the low byte, so
 * ColorRefOfPick and PickOfColorRef must stay exact opposites.
 */
#include "Edit/ColourPages.h"

#include <algorithm>
#include <cassert>

#include "Develop/ColorFilters.h"
#include "Develop/ColorTemperature.h"
#include "Edit/IntSettingsText.h"
#include "EditEngines/AutoColor.h"

const ColourPageRow& ColourPage(std::string_view pageClass) {
    for (const auto& row : kColourPages)
        if (row.pageClass == pageClass) return row;
    // With assertions disabled an unknown name yields the first row, so the returned reference is
    // valid either way.
    assert(!"not a colour page");
    return kColourPages[0];
}

bool ColourPageSupportsFormat(const ColourPageRow& page, int pixelFormat) {
    return pixelFormat == PF_RGB24 || (page.deepColour && pixelFormat == PF_RGB48);
}

// Blue 0x10, green 0x20 and red 0x30 become 0x102030.
int ColorRefOfPick(const PickedColour& bgr) { return bgr[2] | bgr[1] << 8 | bgr[0] << 16; }

PickedColour PickOfColorRef(int colorRef) {
    // The unsigned copy keeps the shifts well defined for negative input; the top byte is ignored.
    const auto bits = uint32_t(colorRef);
    return {uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)};
}

DefaultConfig ColourPresetConfig(std::wstring name, const std::wstring& text) {
    // The list copies size / sizeof(wchar_t) characters: two bytes a character would cut the text
    // where wide characters are four.
    return {std::move(name), (text.size() + 1) * sizeof(wchar_t), text.c_str()};
}

std::wstring WriteColourAutoSettings(int strength) {
    return WriteIntSettings(L"ColorAuto", {{L"Strength", strength}});
}

bool ReadColourAutoSettings(const std::wstring& text, int& strength) {
    int read = 0;
    if (!ReadIntSettings(text, {{L"Strength", &read}})) return false;
    strength = std::clamp(read, kColourAutoStrengthMin, kColourAutoStrengthMax);
    return true;
}

CDIBPtr RenderColourAuto(const CDIBPtr& source, int strength, const ImageHistogram* histogram,
                         PixelProgressFunc progress, void* context) {
    // An empty result therefore doesn't only mean a failed run: a strength without effect gives
    // one too.
    if (source.IsNull() || !histogram || !ColourAutoHasEffect(strength)) return {};
    CAutoColorParams params;
    // The same share is clipped at both ends, in hundredths of the strength: 50 becomes 0.5.
    params.clipLowPercent = params.clipHighPercent =
        std::clamp(strength, kColourAutoStrengthMin, kColourAutoStrengthMax) / 100.0;
    params.histogram = histogram;
    params.progressFunc = progress;
    params.progressData = context;
    CAutoColor engine;
    return engine.Run(source, params);
}

std::wstring WriteColourCastSettings(const ColourCastState& state) {
    return WriteIntSettings(L"ColorCast", {{L"Strength", state.strength}, {L"Color", ColorRefOfPick(state.pick)}});
}

bool ReadColourCastSettings(const std::wstring& text, ColourCastState& state) {
    // Both numbers are read into locals, so the state changes only after a successful read. The
    // colour needs no clamping because every 24-bit value is a valid pick.
    int strength = 0, colour = 0;
    if (!ReadIntSettings(text, {{L"Strength", &strength}, {L"Color", &colour}})) return false;
    state.strength = std::clamp(strength, kColourCastStrengthMin, kColourCastStrengthMax);
    state.pick = PickOfColorRef(colour);
    return true;
}

std::wstring DefaultColourCastPreset() {
    return WriteColourCastSettings({PickOfColorRef(0x00FF00), 90});
}

PickedColour CorrectedPick(const ColourCastState& state) {
    // NeutralizeColor works in place, so it gets a copy and the state's pick stays untouched.
    PickedColour corrected = state.pick;
    NeutralizeColor(corrected.data(), state.strength);
    return corrected;
}

CDIBPtr RenderColourCast(const CDIBPtr& source, const ColourCastState& state) {
    if (source.IsNull()) return {};
    CColorCastParams params;
    params.strength = state.strength;
    params.blue = state.pick[0], params.green = state.pick[1], params.red = state.pick[2];
    CColorCast filter;
    return filter.Run(source, params);
}
