/*
 * Compares two sets of develop settings group by group, so that a caller can tell which stage of
 * the processing a change affects. Scalar fields are compared as tuples of references and fixed
 * arrays element by element, both exactly and without tolerance. The tone and geometry comparisons
 * are built from smaller ones. Values of a switched-off block still count as differences; only the
 * effective exposure treats an inactive block as neutral.
 */
#include "SettingsGroups.h"

#include <algorithm>
#include <tuple>

namespace develop {
namespace {

// Both arrays must have the same length N, checked at compile time. A plain == on arrays would
// compare addresses instead of contents.
template <class T, size_t N>
bool SameArray(const T (&a)[N], const T (&b)[N]) {
    return std::equal(a, a + N, b);
}

}  // namespace

// The lambda takes its argument by reference because std::tie stores references to the fields; a
// copy would be gone before the comparison. Moving the exposure from 0 to 1 is a difference even
// while exposureActive is off.
bool SameExposure(const CDevelopParams& a, const CDevelopParams& b) {
    auto fields = [](const CDevelopParams& p) {
        return std::tie(p.exposureActive, p.exposure, p.highlightRecovery, p.fillLight, p.contrast, p.blackLevel,
                        p.whiteLevel, p.saturation, p.vibrance, p.vibranceAsShot, p.contrastAsShot);
    };
    return fields(a) == fields(b);
}

// Relative and absolute values are both compared, whichever of them is in use.
bool SameWhiteBalance(const CDevelopParams& a, const CDevelopParams& b) {
    auto fields = [](const CDevelopParams& p) {
        return std::tie(p.wbActive, p.wbAsShot, p.wbRelTemperature, p.wbRelTint, p.wbAbsolute, p.wbAbsTemperature,
                        p.wbAbsTint, p.wbStrength);
    };
    return fields(a) == fields(b);
}

// Not part of SameTone, so a caller interested in camera curves has to ask for them separately.
bool SameCameraCurves(const CDevelopParams& a, const CDevelopParams& b) {
    return a.cameraCurvesActive == b.cameraCurvesActive && SameArray(a.cameraCurves, b.cameraCurves);
}

bool SameToneCurves(const CDevelopParams& a, const CDevelopParams& b) {
    return a.toneCurvesActive == b.toneCurvesActive && SameArray(a.toneCurves, b.toneCurves);
}

static bool SameProfile(const CDevelopParams& a, const CDevelopParams& b) {
    return std::tie(a.profileActive, a.useColorProfile, a.profileName) ==
           std::tie(b.profileActive, b.useColorProfile, b.profileName);
}

// The cheap scalar fields come first and the arrays are read only if those match. The point arrays
// are compared over their full length, so entries beyond numEQPoints count too.
static bool SameLighting(const CDevelopParams& a, const CDevelopParams& b) {
    auto fields = [](const CDevelopParams& p) {
        return std::tie(p.lightingActive, p.lightingMode, p.storedCurves, p.localContrast, p.shadows, p.midtones,
                        p.highlights, p.eqBrightening, p.eqDarkening, p.numEQPoints, p.eqAutoBrighten, p.eqAutoDarken,
                        p.brighteningComp, p.darkeningComp, p.brighteningAmp, p.darkeningAmp, p.advancedAutoBrighten,
                        p.advancedAutoDarken);
    };
    return fields(a) == fields(b) && SameArray(a.brighteningCurve, b.brighteningCurve) &&
           SameArray(a.darkeningCurve, b.darkeningCurve) && SameArray(a.brighteningEQPoints, b.brighteningEQPoints) &&
           SameArray(a.darkeningEQPoints, b.darkeningEQPoints);
}

// Curves, sliders and nodes are compared separately, so two settings with equal curves but
// different nodes are not the same. Node arrays are read in full, whatever the node counts say.
static bool SameHSL(const CDevelopParams& a, const CDevelopParams& b) {
    auto fields = [](const CDevelopParams& p) {
        return std::tie(p.hslActive, p.hslNumSaturationNodes, p.hslNumBrightnessNodes, p.hslNumHueNodes,
                        p.hslVerticalSaturation, p.hslVerticalBrightness, p.hslVerticalHue);
    };
    return fields(a) == fields(b) && SameArray(a.hslSaturationCurve, b.hslSaturationCurve) &&
           SameArray(a.hslHueCurve, b.hslHueCurve) && SameArray(a.hslBrightnessCurve, b.hslBrightnessCurve) &&
           SameArray(a.hslSaturationSliders, b.hslSaturationSliders) &&
           SameArray(a.hslBrightnessSliders, b.hslBrightnessSliders) && SameArray(a.hslHueSliders, b.hslHueSliders) &&
           SameArray(a.hslSaturationNodesX, b.hslSaturationNodesX) &&
           SameArray(a.hslSaturationNodesY, b.hslSaturationNodesY) &&
           SameArray(a.hslBrightnessNodesX, b.hslBrightnessNodesX) &&
           SameArray(a.hslBrightnessNodesY, b.hslBrightnessNodesY) && SameArray(a.hslHueNodesX, b.hslHueNodesX) &&
           SameArray(a.hslHueNodesY, b.hslHueNodesY);
}

// Stops at the first group that differs. A new tone setting has to be added to one of these
// groups, or its change goes unnoticed here.
bool SameTone(const CDevelopParams& a, const CDevelopParams& b) {
    return SameExposure(a, b) && SameProfile(a, b) && SameWhiteBalance(a, b) && SameToneCurves(a, b) &&
           SameLighting(a, b) && SameHSL(a, b);
}

bool SameDetail(const CDevelopParams& a, const CDevelopParams& b) {
    auto fields = [](const CDevelopParams& p) {
        return std::tie(p.sharpenActive, p.sharpenAsShot, p.sharpenAmount, p.sharpenRadius, p.sharpenThreshold,
                        p.noiseActive, p.noiseAsShot, p.noiseLuma, p.noiseColor);
    };
    return fields(a) == fields(b);
}

// Kept apart so that lens changes can be told from other geometry changes. SameGeometry includes
// it, so a difference here is a difference there as well.
bool SameLensDistortion(const CDevelopParams& a, const CDevelopParams& b) {
    return std::tie(a.lensActive, a.lensCorrection) == std::tie(b.lensActive, b.lensCorrection);
}

bool SameGeometry(const CDevelopParams& a, const CDevelopParams& b) {
    auto fields = [](const CDevelopParams& p) {
        return std::tie(p.caActive, p.caRedCyan, p.caBlueYellow, p.rotationActive, p.rotate90, p.straightenAngle,
                        p.perspectiveActive, p.perspectiveVertical, p.perspectiveHorizontal, p.trapezoidH,
                        p.trapezoidV, p.cropActive, p.cropAutomatic, p.cropLeft, p.cropTop, p.cropRight, p.cropBottom,
                        p.proportionConstrained, p.proportionConstrainedOriginal, p.proportionNum, p.proportionDen,
                        p.cropExtra1, p.cropExtra2);
    };
    return SameLensDistortion(a, b) && fields(a) == fields(b);
}

// RunBasic compares this value to decide whether the lighting analysis is stale. An inactive block
// holding 1.5 gives 0, the same as an active block at 0.
double EffectiveExposure(const CDevelopParams& p) { return p.exposureActive ? p.exposure : 0.0; }

}  // namespace develop
