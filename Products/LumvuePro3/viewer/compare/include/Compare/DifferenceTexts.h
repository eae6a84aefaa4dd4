// The difference window's rules without windows: which pairs of pictures it can compare, the
// texts of its mean differences and its colour legend, and which controls each kind uses.
#pragma once

#include <string>
#include <utility>

// The kinds of difference picture: hue, saturation and luminosity (red where the first picture
// has more, green where the second has), and the colour channels amplified.
inline constexpr int kDifferenceHue = 0, kDifferenceSaturation = 1, kDifferenceLuminosity = 2,
                     kDifferenceChannels = 3;
inline constexpr int kDifferenceMinAmplification = 1, kDifferenceMaxAmplification = 10;

// What the difference routine gets for the side panel's controls: the kind box's entry (hue,
// saturation, luminosity, colour channels; no entry or another counts as the channels) and the
// slider's value brought between 1 and 10.
struct DifferenceRequest {
    int kind, amplification;
    bool operator==(const DifferenceRequest&) const = default;
};
DifferenceRequest DifferenceRequestOf(int kindEntry, int sliderValue);

// Two decoded pictures of one size, both 24-bit: the difference routine fills only those.
bool CanShowDifference(int width1, int height1, int bits1, int width2, int height2, int bits2);

// The mean differences of Image 1 against Image 2 in percent; exactly 0 takes the "less" form.
std::wstring SaturationDifferenceText(double percent);
std::wstring LuminosityDifferenceText(double percent);
std::wstring HueDifferenceText(double percent);

// The legends of the first and second swatch for a kind.
std::pair<std::wstring, std::wstring> DifferenceLegend(int kind);
// Only the channel kind is amplified, and only the others use the second swatch.
inline bool DifferenceUsesAmplification(int kind) { return kind == kDifferenceChannels; }

// The channels of the side panel's histogram of both pictures, as the histogram display numbers
// them; its box lists grey, R, B and G in that order.
inline constexpr int kHistogramRed = 0, kHistogramBlue = 1, kHistogramGreen = 2, kHistogramGrey = 3;
int HistogramChannelOfEntry(int entry);
// The channel's bright and dark swatch colours, 0xRRGGBB; any other channel is grey.
std::pair<unsigned, unsigned> HistogramChannelColours(int channel);

// The window's title for the two pictures' names.
std::wstring DifferenceTitle(const std::wstring& first, const std::wstring& second);
