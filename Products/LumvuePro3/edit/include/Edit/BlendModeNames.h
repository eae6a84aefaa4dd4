// The compositor's blend modes as the pages' lists show them, in the order of their values.
#pragma once

inline constexpr const wchar_t* kBlendModeNames[] = {
    L"Normal",     L"Screen", L"Multiply", L"Dodge",   L"Burn",       L"Overlay",    L"Difference", L"Darken",
    L"Lighten",    L"Hard light", L"Soft light", L"Hue", L"Saturation", L"Colour", L"Luminosity", L"Dissolve"};
