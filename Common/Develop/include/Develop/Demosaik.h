// The demosaicing engine: turns a 2 x 2 Bayer sensor mosaic, held in a 64-bit image (one sensor
// value per pixel, in the word of its filter colour), into red, green and blue, in place.
// Quality 0 is bilinear, 1 Malvar-He-Cutler, 2 and above adaptive homogeneity-directed (AHD).
// The methods and the meaning of the record's fields are described in docs/demosaic.md.
#pragma once

#include "ImageLib/EffectParams.h"
#include "ImageLib/ImageFilter.h"

#include <cstdint>

// What the parameter record does not carry about the sensor: the filter pattern, the largest
// value, where the image lies in the whole mosaic (a rectangle shifts the pattern's phase) and
// the camera-to-RGB matrix that AHD judges colour differences by.
struct CDemosaikSensor {
    uint32_t filters = 0x94949494;  // LibRaw's pattern word: colour of (row, column); this one is RGGB
    int32_t maximum = 65535;
    int32_t left = 0, top = 0;
    double rgbCam[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
};

// The four words of a pixel: the colour (0 red, 1 green, 2 blue) and the word (0 to 3; 3 is the
// green on the blue rows) of each of the four sites of the 2 x 2 cell, by (row & 1, column & 1).
struct BayerPhase {
    int colour[2][2];
    int word[2][2];
};
// False when the pattern word is not a 2 x 2 Bayer pattern of red, two greens and blue.
bool BayerPhaseOf(uint32_t filters, BayerPhase& phase);

class CDemosaik : public CImageFilter {
public:
    CDemosaik() { m_supportedFormats = {48}; }
    ~CDemosaik() override;

    void SetSensor(const CDemosaikSensor& sensor) { m_sensor = sensor; }
    const CDemosaikSensor& GetSensor() const { return m_sensor; }

    // Demosaics `image` (64 bits a pixel) in place: red, green and blue in words 0 to 2, 0 in word
    // 3. Answers 1, or 0 on failure or cancel. With the mosaic flag 0 the image stays as it is.
    int RunModifySource(const CDIBPtr& image, const CDemosaikParams& params);
    // A demosaiced copy of the source.
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;

private:
    CDIBPtr m_image;
    CDemosaikSensor m_sensor;
};
