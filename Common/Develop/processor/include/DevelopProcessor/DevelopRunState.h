// The record a develop run is told what to do with: which mode, which images, which part of the
// picture at what zoom, and what the RAW decoder said about the sensor data.
#pragma once

#include "ImageLib/DIB.h"
#include "PlugInABI/DecoderPlugIn.h"

#include <cstdint>

// The RAW decoder's description of a sensor image: the plug-in record itself, with names for the
// fields the develop reads. Same bytes, same layout: the decoder's copy can be assigned directly.
struct RAWDecodeData : IDP_RawInfo {
    // Both matrices zero, colour count 3, maximum 4095, mosaic flag 0, the two values after it 1.
    RAWDecodeData();
    RAWDecodeData(const IDP_RawInfo& raw) : IDP_RawInfo(raw) {}

    int ColorCount() const { return values[2]; }
    int MaximumSample() const { return values[3]; }
    int MosaicFlag() const { return values[4]; }
    // The two values after the mosaic flag (how many times smaller, shot count), handed through.
    int ShrinkValue() const { return values[5]; }
    int ShotCount() const { return values[6]; }
    // LibRaw's colour-filter pattern word.
    uint32_t FilterPattern() const { return uint32_t(cameraValue); }
    // XYZ to camera (one row per colour) and camera to RGB (rows red, green, blue).
    const double (*XYZToCamera() const)[3] { return matrix; }
    const double (*CameraToRGB() const)[4] { return runs; }
    int OrientationAngle() const { return orientationAngle; }
    int VerticalFlip() const { return verticalFlip; }
    int AsShotContrast() const { return asShot[0]; }
    int AsShotVibrance() const { return asShot[1]; }
    int AsShotSharpening() const { return asShot[2]; }
    int AsShotNoiseReduction() const { return asShot[3]; }
    // The fourth colour's black level, which a picked sample of a four-colour camera is measured
    // from: the host's record keeps the two levels, then the decoder's four channel black levels
    // and its bit depth.
    int FourthChannelOffset() const { return more[5]; }
};
static_assert(sizeof(RAWDecodeData) == sizeof(IDP_RawInfo), "RAWDecodeData is the plug-in record");

// One user or camera tone curve: up to 256 points in 0 .. 1.
struct DevelopToneCurve {
    int32_t count = 2;
    double x[256] = {0.0, 1.0};
    double y[256] = {0.0, 1.0};
    bool operator==(const DevelopToneCurve& other) const;
};

// Composite, red, green, blue.
struct DevelopToneCurveBlock {
    int32_t enabled = 0;
    DevelopToneCurve curves[4];
    bool operator==(const DevelopToneCurveBlock& other) const;
};

class CDevelopRunState {
public:
    CDevelopRunState() = default;
    CDevelopRunState(const CDevelopRunState&) = default;
    CDevelopRunState& operator=(const CDevelopRunState&) = default;
    ~CDevelopRunState();

    int mode = 0;  // 0 standard, 1 tune, 2 detail, 3 geometry, 4 repair
    int forceRun = 0;
    int quality = 2;  // 0 while dragging, 1 refinement, 2 final
    CDIBPtr fullImage;
    CDIBPtr detailSource;
    CDIBPtr previewImage;
    void* progressTarget = nullptr;
    RECT visibleRect{};
    double zoom = 1.0;
    double proxyScale = 1.0;
    int histogramOnly = 0;
    int collectLocalHistograms = 0;
    int hasRawData = 0;
    RAWDecodeData rawData;
    double asShotMultipliers[4] = {};
    int highQualityRequested = 0;
    int highQualityDemosaic = 0;
    int demosaicOption = 0;
    int preToneHistogram = 0;
    // Set through the develop page while it shows the camera curves: the next SetRunState drops
    // the high-quality tune cache, which was made with the other curves.
    int cameraCurvesShown = 0;
    DevelopToneCurveBlock toneCurves;
};
