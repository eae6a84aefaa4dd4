#include "BatchWizard/BatchColorTabRules.h"

#include <algorithm>
#include <cwchar>

int TemperatureSliderStep(int value) {
    if (value >= 40000) return 5000;
    if (value >= 30000) return 2000;
    if (value >= 21000) return 1000;
    if (value >= 12000) return 500;
    if (value >= 1500 && value <= 7799) return 10;
    return 50;
}

std::wstring WhitePointText(int temperature, int tint, BYTE red, BYTE green, BYTE blue) {
    const bool neutral = temperature == kNeutralTemperature && tint == kNeutralTint;
    wchar_t text[64];
    std::swprintf(text, 64, L"R: %d  G: %d  B: %d", neutral ? 999 : red, neutral ? 999 : green, neutral ? 999 : blue);
    std::wstring shown(text);
    if (neutral) std::replace(shown.begin(), shown.end(), L'9', L'-');
    return shown;
}

int ColorSubPageOfRecord(int currentTab) { return currentTab == kSaturationTab ? 1 : 0; }

int CurrentTabOfColorSubPage(int subPage) { return subPage == 1 ? kSaturationTab : kColorCastTab; }

COLORREF ColorrefOfWhitePoint(const WhitePointChannels& channels) {
    auto byte = [](int value) { return BYTE(std::clamp(value, 0, 255)); };
    return RGB(byte(channels.red), byte(channels.green), byte(channels.blue));
}

WhitePointChannels WhitePointOfColorref(COLORREF color) {
    return {GetRValue(color), GetGValue(color), GetBValue(color)};
}
