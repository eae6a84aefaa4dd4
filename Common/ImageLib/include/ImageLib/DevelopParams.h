// The develop settings record: every setting of develop mode, grouped as the develop settings
// documents store them (the comments give the keys).
#pragma once

#include "ImageLib/FilterParams.h"

#include <string>

struct DevelopCurve {
    int32_t nodeCount = 2;
    double nodesX[256] = {};
    double nodesY[256] = {};
    int32_t blackPoint = 0;
    double gamma = 1.0;
    int32_t whitePoint = 255;
    bool operator==(const DevelopCurve& o) const;  // count, used nodes, black point, gamma, white point
};

class CDevelopParams : public CFilterParamsOf<CDevelopParams> {
public:
    CDevelopParams() { SetDefaults(); }
    CDevelopParams(const CDevelopParams& other) : CFilterParamsOf<CDevelopParams>() { CopyFrom(other); }
    CDevelopParams& operator=(const CDevelopParams& other) {
        CopyFrom(other);
        return *this;
    }

    void SetDefaults();
    void CopyFrom(const CDevelopParams& other);
    // Whether the develop settings are the same; base fields are not compared.
    bool IsSame(const CDevelopParams& other) const;

    // Exposure.*
    int32_t exposureActive;
    double exposure;
    double highlightRecovery;
    double fillLight;
    int32_t contrast;
    int32_t blackLevel;  // no key
    int32_t whiteLevel;  // no key
    int32_t saturation;
    int32_t vibrance;
    int32_t vibranceAsShot;
    int32_t contrastAsShot;
    // WhiteBalance.*
    int32_t wbActive;
    int32_t wbAsShot;
    int32_t wbRelTemperature;
    int32_t wbRelTint;
    int32_t wbAbsolute;
    int32_t wbAbsTemperature;
    int32_t wbAbsTint;
    int32_t wbStrength;
    // AdvancedHSL.*
    int32_t hslActive;
    int32_t hslSaturationCurve[256];
    int32_t hslHueCurve[256];
    int32_t hslBrightnessCurve[256];
    int32_t hslSaturationSliders[8];
    int32_t hslBrightnessSliders[8];
    int32_t hslHueSliders[8];
    int32_t hslNumSaturationNodes;
    int32_t hslNumBrightnessNodes;
    int32_t hslNumHueNodes;
    double hslSaturationNodesX[256], hslSaturationNodesY[256];
    double hslBrightnessNodesX[256], hslBrightnessNodesY[256];
    double hslHueNodesX[256], hslHueNodesY[256];
    int32_t hslVerticalSaturation;
    int32_t hslVerticalBrightness;
    int32_t hslVerticalHue;
    // ColorProfile.*
    int32_t profileActive;
    int32_t useColorProfile;
    std::wstring profileName;  // at most 260 characters
    // ToneCurves.* and CameraCurves.*: RGB, R, G, B
    int32_t toneCurvesActive;
    DevelopCurve toneCurves[4];
    int32_t cameraCurvesActive;
    DevelopCurve cameraCurves[4];
    // Lighting.*
    int32_t lightingActive;
    int32_t lightingMode;
    int32_t storedCurves;  // no key
    double brighteningCurve[256];
    double darkeningCurve[256];
    int32_t localContrast;  // no key
    double shadows, midtones, highlights;
    double eqBrightening, eqDarkening;
    int32_t numEQPoints;
    double brighteningEQPoints[16];
    double darkeningEQPoints[16];
    int32_t eqAutoBrighten, eqAutoDarken;
    double brighteningComp, darkeningComp;
    double brighteningAmp, darkeningAmp;
    int32_t advancedAutoBrighten, advancedAutoDarken;
    // Sharpening.*
    int32_t sharpenActive, sharpenAsShot, sharpenAmount, sharpenRadius, sharpenThreshold;
    // NoiseReduction.*
    int32_t noiseActive, noiseAsShot;
    double noiseLuma, noiseColor;
    // ChromaticAberration.*
    int32_t caActive, caRedCyan, caBlueYellow;
    // LensDistortion.*
    int32_t lensActive, lensCorrection;
    // Rotation.*
    int32_t rotationActive, rotate90;
    double straightenAngle;
    // Perspective.*
    int32_t perspectiveActive, perspectiveVertical, perspectiveHorizontal, trapezoidH, trapezoidV;
    // Crop.*
    int32_t cropActive, cropAutomatic;
    double cropLeft, cropTop, cropRight, cropBottom;
    int32_t proportionConstrained, proportionConstrainedOriginal, proportionNum, proportionDen;
    int32_t cropExtra1, cropExtra2;  // no keys
};
