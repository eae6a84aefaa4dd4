// Luminance and colour noise removal over a Laplacian pyramid: small detail is cored away and
// every reconstructed level is smoothed by edge-preserving passes whose strength depends on the
// level. A scale keeps a reduced preview looking like the full-size result.
#pragma once

#include "ImageLib/ImageFilter.h"

#include <chrono>
#include <string>

struct CPyramidNoiseRemovalParams : CFilterParamsOf<CPyramidNoiseRemovalParams> {
    double scale = 1.0;              // processed size relative to the full-size image
    double luminanceStrength = 0.0;  // the dialog passes 0 .. 1
    double colourStrength = 0.0;
};

// What one pyramid level gets.
struct NoiseLevelRecord {
    double coring = 0;   // detail closer than trunc(coring) to the mid value becomes the mid value
    double median = 0;   // strength 0..1 of the multistage median pass
    double range = 0;    // range parameter of the range-weighted disc pass
    double blend = 0;    // blend of that pass, 0..1
    int32_t radius = 0;  // its disc radius
    int32_t iterations = 0;
    bool operator==(const NoiseLevelRecord&) const = default;
};

struct NoiseLevelTables {
    NoiseLevelRecord luminance[4];
    NoiseLevelRecord colour[4];
    bool filterNothing = false;  // scale below 1/8: the input is the result
};
NoiseLevelTables MakeNoiseLevelTables(double scale, double luminanceStrength, double colourStrength);

// Developer timing of the passes: lines formatted into a local buffer and shown nowhere.
class StepTimer {
public:
    void Start(const char* name);
    void Lap(const char* lapName = nullptr);
    void Stop();
    const std::string& LastLine() const { return m_line; }

private:
    using Clock = std::chrono::steady_clock;
    std::string m_name;
    Clock::time_point m_start, m_lap;
    std::string m_line;
};

class CPyramidNoiseRemoval : public CImageFilter {
public:
    // 24-bit and 64-bit colour and 16-bit grey, so 16-bit images keep their depth.
    CPyramidNoiseRemoval() { m_supportedFormats = {40, 48, 80}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 37; }
    std::wstring GetDisplayName() const override { return L"Pyramid Noise Removal"; }

    // One 8-bit or 16-bit grey plane through the pyramid with four level records; the plane itself
    // when no record does anything, empty on failure or cancel.
    static CDIBPtr FilterPlane(const CDIBPtr& plane, const NoiseLevelRecord records[4], const CFilterParams& progress,
                               double start, double end);
};
