#include "Compare/DifferenceTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::wstring Percent(double percent, const wchar_t* more, const wchar_t* less) {
    wchar_t text[96];
    std::swprintf(text, 96, percent > 0.0 ? more : less, std::fabs(percent));
    return text;
}

}  // namespace

DifferenceRequest DifferenceRequestOf(int kindEntry, int sliderValue) {
    const int kind = kindEntry >= kDifferenceHue && kindEntry <= kDifferenceChannels ? kindEntry : kDifferenceChannels;
    return {kind, std::clamp(sliderValue, kDifferenceMinAmplification, kDifferenceMaxAmplification)};
}

bool CanShowDifference(int width1, int height1, int bits1, int width2, int height2, int bits2) {
    return width1 > 0 && height1 > 0 && width1 == width2 && height1 == height2 && bits1 == 24 && bits2 == 24;
}

std::wstring SaturationDifferenceText(double percent) {
    return Percent(percent, L"%3.1lf%% more saturated than Image 2", L"%3.1lf%% less saturated than Image 2");
}

std::wstring LuminosityDifferenceText(double percent) {
    return Percent(percent, L"%3.1lf%% more luminous than Image 2", L"%3.1lf%% less luminous than Image 2");
}

std::wstring HueDifferenceText(double percent) {
    return Percent(percent, L"%3.1lf%% larger hue than Image 2", L"%3.1lf%% smaller hue than Image 2");
}

std::pair<std::wstring, std::wstring> DifferenceLegend(int kind) {
    switch (kind) {
        case kDifferenceHue: return {L"Indicates the hue is greater in Image 1", L"Indicates the hue is greater in Image 2"};
        case kDifferenceSaturation:
            return {L"Indicates the saturation is greater in Image 1", L"Indicates the saturation is greater in Image 2"};
        case kDifferenceLuminosity:
            return {L"Indicates the luminosity is greater in Image 1", L"Indicates the luminosity is greater in Image 2"};
        default: return {L"Indicates Image 1 and Image 2 do not differ", L""};
    }
}

int HistogramChannelOfEntry(int entry) {
    constexpr int kChannels[] = {kHistogramGrey, kHistogramRed, kHistogramBlue, kHistogramGreen};
    return entry >= 0 && entry < 4 ? kChannels[entry] : kHistogramGrey;
}

std::pair<unsigned, unsigned> HistogramChannelColours(int channel) {
    switch (channel) {
        case kHistogramRed: return {0xff0000, 0x800000};
        case kHistogramBlue: return {0x0000ff, 0x000080};
        case kHistogramGreen: return {0x00ff00, 0x008000};
        default: return {0x808080, 0x404040};
    }
}

std::wstring DifferenceTitle(const std::wstring& first, const std::wstring& second) {
    return L"Difference Images - Image 1: " + first + L" Image 2: " + second;
}
