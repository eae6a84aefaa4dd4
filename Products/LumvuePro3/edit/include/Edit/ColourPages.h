// What the colour group's pages share without their windows: each page's class, template, title,
// help id, pixel formats, tab flags and kind and command name; picked colours as pixel bytes and
// as the COLORREF integers settings texts carry; the built-in preset records; and the state,
// texts, presets and renders of the automatic colour and the colour cast pages.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Edit/PagePresets.h"
#include "ImageLib/DIB.h"
#include "ImageLib/PixelFormat.h"

struct ImageHistogram;

struct ColourPageRow {
    std::string_view pageClass;
    int templateId;
    unsigned titleId;
    int helpId;
    bool deepColour;  // 48-bit RGB besides 24-bit
    uint32_t tabFlags, tabKind;
    const wchar_t* command;
};
inline constexpr std::array<ColourPageRow, 7> kColourPages{{
    {"CColorAutoDlg", 26015, 26637, 12200, false, 263, 261, L"ColorAuto"},
    {"CColorCastDlg", 26017, 26636, 12210, true, 263, 7, L"ColorCast"},
    {"CColorHSLDlg", 26016, 26653, 12220, true, 327, 7, L"Hue"},
    {"CColorRGBDlg", 26001, 26634, 12230, true, 263, 7, L"ColorRGB"},
    {"CAdvancedHSLDlg", 26037, 26129, 12140, true, 327, 5, L"Advanced HSL"},
    {"CChannelMixerDlg", 27182, 27197, 12160, true, 263, 7, L"ChannelMixer"},
    {"CColorTemperatureDlg", 26038, 26913, 12210, true, 263, 7, L"ColorTemperature"},
}};
// The row of a page class; the group's pages are all in the table, so an unknown name is a
// programming error (the automatic colour page's row answers in release builds).
const ColourPageRow& ColourPage(std::string_view pageClass);
// 24-bit RGB for every page, 48-bit for all but the automatic colour page.
bool ColourPageSupportsFormat(const ColourPageRow& page, int pixelFormat);

// A picked colour in pixel order: blue, green, red.
using PickedColour = std::array<uint8_t, 3>;
inline constexpr PickedColour kWhitePick{255, 255, 255};
// COLORREF layout: red in bits 0-7, green 8-15, blue 16-23; bits above 23 are dropped.
int ColorRefOfPick(const PickedColour& bgr);
PickedColour PickOfColorRef(int colorRef);

// A built-in preset record over `text`, which must outlive the list's copy of it: the text's bytes
// with its terminator in this build's wide characters.
DefaultConfig ColourPresetConfig(std::wstring name, const std::wstring& text);

// The automatic colour page: the automatic colour engine clipping strength / 100 percent of the
// pixels at each end, measured on the host's histogram.
inline constexpr int kColourAutoStrengthMin = 0, kColourAutoStrengthMax = 400, kColourAutoStrengthDefault = 20;
inline constexpr unsigned kColourAutoPresetNames[2] = {26676, 26677};
inline constexpr int kColourAutoPresetStrengths[2] = {80, 20};
std::wstring WriteColourAutoSettings(int strength);
// A missing "Strength" reads as 0; the value is held to 0..400. False, and `strength` unchanged,
// for a text that is no command.
bool ReadColourAutoSettings(const std::wstring& text, int& strength);
// Strength 0 clips nothing, so the engine would hand the picture back unchanged.
inline bool ColourAutoHasEffect(int strength) { return strength > 0; }
// Empty without a histogram, at strength 0, or when the engine gives nothing.
CDIBPtr RenderColourAuto(const CDIBPtr& source, int strength, const ImageHistogram* histogram,
                         PixelProgressFunc progress, void* context);

// The colour cast page: the picked colour and the strength of its removal.
inline constexpr int kColourCastStrengthMin = 0, kColourCastStrengthMax = 100, kColourCastStrengthDefault = 100;
struct ColourCastState {
    PickedColour pick = kWhitePick;
    int strength = kColourCastStrengthDefault;
    bool operator==(const ColourCastState&) const = default;
};
// "ColorCast" with the ints "Strength" and "Color" (COLORREF).
std::wstring WriteColourCastSettings(const ColourCastState& state);
// Missing values read as 0 (a missing "Color" is black); the strength is held to 0..100, the
// colour masked to 24 bits. False, and the state unchanged, for a text that is no command.
bool ReadColourCastSettings(const std::wstring& text, ColourCastState& state);
// The built-in preset, named by string 26686: strength 90 on pure green.
inline constexpr unsigned kColourCastPresetName = 26686;
std::wstring DefaultColourCastPreset();
// What the correction makes of the picked colour itself: the swatch's lower-right triangle.
PickedColour CorrectedPick(const ColourCastState& state);
// The correction of `source` by the picked colour at the state's strength; empty on failure.
CDIBPtr RenderColourCast(const CDIBPtr& source, const ColourCastState& state);
