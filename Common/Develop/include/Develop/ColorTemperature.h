// White balance as a colour temperature in kelvin plus a green-magenta tint: black-body colours
// in a chosen RGB colour system, tint colours, correction gains, cast removal, and the searches
// from gains or camera multipliers back to temperature and tint.
#pragma once

#include "Foundation/BitmapTypes.h"
#include "ImageLib/PixelFormat.h"

#include <cstdint>
#include <vector>

struct ColorSystem {
    const wchar_t* name;
    double redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY;
    double gamma;  // transfer code: 1 Rec. 709, 0.00304 sRGB encoding, -0.00304 decoding, 0 none, else v^(1/g)
};

inline constexpr int kColorSystemCount = 9;
extern const ColorSystem kColorSystems[kColorSystemCount];
inline constexpr int kWhitePointCount = 7;
extern const double kWhitePoints[kWhitePointCount][2];

class ColorTemperatureModel {
public:
    ColorTemperatureModel();

    void SetRanges(int lowestTemperature, int highestTemperature, int lowestTint, int highestTint);
    // Rows outside 0..8 give row 5; white points 0..6 replace the row's; gamma mode 1 is Rec. 709,
    // 2 sRGB encoding, other modes keep the row's.
    void SelectColorSystem(int row, int whitePoint, int gammaMode);
    const ColorSystem& GetColorSystem() const { return m_system; }

    void BlackBodyChromaticity(double temperature, double* x, double* y, double* z) const;
    // Colours as 32-bit values, red in the low byte.
    uint32_t TemperatureToColor(double temperature) const;
    uint32_t XYZToColor(double x, double y, double z) const;

    // The temperature and tint whose combined gains come nearest to the target gains.
    void FindTemperatureTint(float red, float green, float blue, int* temperature, int* tint) const;
    void FindTemperatureTintForColor(const uint8_t* bgr, int* temperature, int* tint) const;
    // The temperature and tint that best explain camera white-balance multipliers, given the
    // camera's matrix from XYZ (3 or 4 rows); false for another channel count.
    bool FindTemperatureTintForMultipliers(const double* targets, const double (*matrix)[3], int channels,
                                           int* temperature, int* tint) const;

    // The temperatures each search visits, in order.
    std::vector<int> TemperatureSteps(bool forMultipliers) const;

    static constexpr int kMatchRows = 81;
    const double (&MatchingTable() const)[kMatchRows][3] { return m_match; }

private:
    double m_match[kMatchRows][3];
    int m_highestTemperature = 50000;
    int m_lowestTemperature = 1920;
    int m_highestTint = 150;
    int m_lowestTint = -150;
    uint8_t m_lastColor[3] = {0, 0, 0};
    ColorSystem m_system;
};

// Tint colour as bytes blue, green, red (white at 0; green for positive, magenta for negative).
void TintToColor(int tint, uint8_t* bgr);
void TintWeights(int tint, double* x, double* y, double* z);
// Per-channel gains that would make the colour grey, at a strength in percent.
void ColorGains(const uint8_t* bgr, int strength, float* red, float* green, float* blue);
// The colour with its own cast removed, in place.
void NeutralizeColor(uint8_t* bgr, int strength);
// Divides every pixel by the reference colour's gains; 24- or 64-bit (fourth word copied).
// 1, or 0 for another layout or a cancel.
int RemoveColorCast(const BITMAPINFOHEADER* header, const uint8_t* sourceBits, uint8_t* destBits, int strength,
                    const uint8_t* referenceBgr, PixelProgressFunc progress, void* context);
