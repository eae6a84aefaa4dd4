/*
 * Holds the value semantics of a set of image adjustment settings: resetting it to neutral
 * defaults, copying it, and deciding whether two sets match. The members are plain scalars,
 * fixed-size arrays and curve structs, so small templates do the array work and the three methods
 * list members by hand. A curve stores a node count beside fixed arrays, and only the nodes within
 * that count take part in comparison. Comparison also lets mode flags decide whether some
 * dependent values matter, while copying transfers those values regardless of the flags.
 */
#include "ImageLib/DevelopParams.h"

#include <algorithm>
#include <cstring>

namespace {

// T is deduced from both the array and the value, so the two must agree exactly: an int array
// takes 0 and a double array takes 0.0. Passing 0 for a double array does not compile.
template <class T, size_t N>
void Fill(T (&a)[N], T v) {
    std::fill(std::begin(a), std::end(a), v);
}

// Both arrays share the one size N, so copying between arrays of different lengths is rejected at
// compile time instead of overrunning at run time.
template <class T, size_t N>
void Copy(T (&to)[N], const T (&from)[N]) {
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

// Compares the first count elements exactly, with no tolerance. The count is limited to the 256
// entries of the node arrays, so 300 compares 256 elements and -1 compares none, which yields
// true. A caller with shorter arrays must pass a count that fits them, as the slider comparisons
// do with 8.
template <class T>
bool SameNodes(const T* a, const T* b, int count) {
    count = std::clamp(count, 0, 256);
    return std::equal(a, a + count, b);
}

// Puts a curve in its neutral state. The full node arrays are cleared first, so no nodes from an
// earlier, longer curve remain behind the new count.
void ResetCurve(DevelopCurve& c, int nodes) {
    c.nodeCount = nodes;
    Fill(c.nodesX, 0.0);
    Fill(c.nodesY, 0.0);
    // Two nodes describe the straight line from (0, 0) to (1, 1). Node 0 is already zero after the
    // fill, so only node 1 needs setting. With 0 nodes the curve stays empty.
    if (nodes == 2) {
        c.nodesX[1] = 1.0;
        c.nodesY[1] = 1.0;
    }
    c.blackPoint = 0;
    c.gamma = 1.0;
    c.whitePoint = 255;
}

}  // namespace

// The node counts are compared first, so one count then bounds both sides. Values stored beyond
// the count are ignored: two curves with 2 equal nodes match even if their entries from index 2
// onwards differ.
bool DevelopCurve::operator==(const DevelopCurve& o) const {
    return nodeCount == o.nodeCount && SameNodes(nodesX, o.nodesX, nodeCount) &&
           SameNodes(nodesY, o.nodesY, nodeCount) && blackPoint == o.blackPoint && gamma == o.gamma &&
           whitePoint == o.whitePoint;
}

// Overwrites the settings with neutral values, so it can be used on an object that already holds
// data. The fields that CFilterParams::CopyFrom handles, such as the row range and the progress
// callback, are left as they are.
void CDevelopParams::SetDefaults() {
    exposureActive = 0;
    exposure = highlightRecovery = fillLight = 0.0;
    contrast = 0;
    blackLevel = 0;
    whiteLevel = 255;
    saturation = vibrance = 0;
    vibranceAsShot = contrastAsShot = 1;
    wbActive = 0;
    wbAsShot = 1;
    wbRelTemperature = wbRelTint = wbAbsolute = 0;
    wbAbsTemperature = 4990;
    wbAbsTint = 0;
    wbStrength = 100;
    hslActive = 0;
    // These six arrays hold integers, which is why they are filled with 0 and not 0.0 like the
    // node arrays.
    Fill(hslSaturationCurve, 0);
    Fill(hslHueCurve, 0);
    Fill(hslBrightnessCurve, 0);
    Fill(hslSaturationSliders, 0);
    Fill(hslBrightnessSliders, 0);
    Fill(hslHueSliders, 0);
    hslNumSaturationNodes = hslNumBrightnessNodes = hslNumHueNodes = 2;
    // Gathering the arrays in a list turns them into plain pointers and loses their length, so
    // Fill cannot be used and 256 has to be spelled out. Node 0 stays at x = 0 and node 1 goes to
    // x = 1, in step with the node counts of 2 set above.
    for (double* x : {hslSaturationNodesX, hslBrightnessNodesX, hslHueNodesX}) {
        std::fill(x, x + 256, 0.0);
        x[1] = 1.0;
    }
    // Both nodes sit at 0.5, which makes each HSL curve a flat line through the middle, unlike the
    // rising line that ResetCurve gives a tone curve.
    for (double* y : {hslSaturationNodesY, hslBrightnessNodesY, hslHueNodesY}) {
        std::fill(y, y + 256, 0.0);
        y[0] = y[1] = 0.5;
    }
    hslVerticalSaturation = hslVerticalBrightness = hslVerticalHue = 0;
    profileActive = useColorProfile = 0;
    profileName.clear();
    toneCurvesActive = 0;
    for (auto& c : toneCurves)
        ResetCurve(c, 2);
    cameraCurvesActive = 0;
    // Camera curves start with no nodes at all, whereas tone curves start with the two-node
    // straight line.
    for (auto& c : cameraCurves)
        ResetCurve(c, 0);
    lightingActive = 0;
    lightingMode = -1;
    // With storedCurves set, IsSame looks at the two lighting curves below and not at shadows,
    // midtones and highlights.
    storedCurves = 1;
    Fill(brighteningCurve, 1.0);
    Fill(darkeningCurve, 1.0);
    localContrast = 0;
    shadows = midtones = highlights = 0.0;
    eqBrightening = eqDarkening = 0.0;
    numEQPoints = 0;
    Fill(brighteningEQPoints, 0.0);
    Fill(darkeningEQPoints, 0.0);
    eqAutoBrighten = eqAutoDarken = 1;
    brighteningComp = darkeningComp = 0.0;
    brighteningAmp = darkeningAmp = 1.0;
    advancedAutoBrighten = advancedAutoDarken = 1;
    sharpenActive = 0, sharpenAsShot = 1, sharpenAmount = 0, sharpenRadius = 2, sharpenThreshold = 5;
    noiseActive = 0, noiseAsShot = 1;
    noiseLuma = noiseColor = 0.0;
    caActive = caRedCyan = caBlueYellow = 0;
    lensActive = lensCorrection = 0;
    rotationActive = rotate90 = 0;
    straightenAngle = 0.0;
    perspectiveActive = perspectiveVertical = perspectiveHorizontal = trapezoidH = trapezoidV = 0;
    cropActive = 0, cropAutomatic = 1;
    // The crop edges default to 0 and 1 on both axes, so the rectangle spans the full unit range.
    cropLeft = cropTop = 0.0;
    cropRight = cropBottom = 1.0;
    // While proportionConstrainedOriginal is set, IsSame does not look at the ratio, so 0 and 0
    // can stand here without forming a usable proportion.
    proportionConstrained = proportionConstrainedOriginal = 1;
    proportionNum = proportionDen = 0;
    cropExtra1 = cropExtra2 = 0;
}

// Copies member by member, including values that the current flags make irrelevant, so switching a
// mode later finds the same stored numbers in the copy. A member added to the class has to be
// added here too, or the target keeps its old value.
void CDevelopParams::CopyFrom(const CDevelopParams& o) {
    if (this == &o)
        return;
    // The base part brings over the threading, row range, destination and progress fields, which
    // the assignments below do not touch.
    CFilterParams::CopyFrom(o);
    exposureActive = o.exposureActive, exposure = o.exposure, highlightRecovery = o.highlightRecovery;
    fillLight = o.fillLight, contrast = o.contrast, blackLevel = o.blackLevel, whiteLevel = o.whiteLevel;
    saturation = o.saturation, vibrance = o.vibrance, vibranceAsShot = o.vibranceAsShot;
    contrastAsShot = o.contrastAsShot;
    wbActive = o.wbActive, wbAsShot = o.wbAsShot, wbRelTemperature = o.wbRelTemperature, wbRelTint = o.wbRelTint;
    wbAbsolute = o.wbAbsolute, wbAbsTemperature = o.wbAbsTemperature, wbAbsTint = o.wbAbsTint;
    wbStrength = o.wbStrength;
    hslActive = o.hslActive;
    // Arrays cannot be assigned with =, so they go through Copy. The full arrays are transferred,
    // not just the nodes in use.
    Copy(hslSaturationCurve, o.hslSaturationCurve);
    Copy(hslHueCurve, o.hslHueCurve);
    Copy(hslBrightnessCurve, o.hslBrightnessCurve);
    Copy(hslSaturationSliders, o.hslSaturationSliders);
    Copy(hslBrightnessSliders, o.hslBrightnessSliders);
    Copy(hslHueSliders, o.hslHueSliders);
    hslNumSaturationNodes = o.hslNumSaturationNodes, hslNumBrightnessNodes = o.hslNumBrightnessNodes;
    hslNumHueNodes = o.hslNumHueNodes;
    Copy(hslSaturationNodesX, o.hslSaturationNodesX);
    Copy(hslSaturationNodesY, o.hslSaturationNodesY);
    Copy(hslBrightnessNodesX, o.hslBrightnessNodesX);
    Copy(hslBrightnessNodesY, o.hslBrightnessNodesY);
    Copy(hslHueNodesX, o.hslHueNodesX);
    Copy(hslHueNodesY, o.hslHueNodesY);
    hslVerticalSaturation = o.hslVerticalSaturation, hslVerticalBrightness = o.hslVerticalBrightness;
    hslVerticalHue = o.hslVerticalHue;
    profileActive = o.profileActive, useColorProfile = o.useColorProfile, profileName = o.profileName;
    toneCurvesActive = o.toneCurvesActive;
    // Copies element by element through the assignment of DevelopCurve.
    Copy(toneCurves, o.toneCurves);
    cameraCurvesActive = o.cameraCurvesActive;
    Copy(cameraCurves, o.cameraCurves);
    lightingActive = o.lightingActive, lightingMode = o.lightingMode, storedCurves = o.storedCurves;
    Copy(brighteningCurve, o.brighteningCurve);
    Copy(darkeningCurve, o.darkeningCurve);
    localContrast = o.localContrast, shadows = o.shadows, midtones = o.midtones, highlights = o.highlights;
    eqBrightening = o.eqBrightening, eqDarkening = o.eqDarkening, numEQPoints = o.numEQPoints;
    Copy(brighteningEQPoints, o.brighteningEQPoints);
    Copy(darkeningEQPoints, o.darkeningEQPoints);
    eqAutoBrighten = o.eqAutoBrighten, eqAutoDarken = o.eqAutoDarken;
    brighteningComp = o.brighteningComp, darkeningComp = o.darkeningComp;
    brighteningAmp = o.brighteningAmp, darkeningAmp = o.darkeningAmp;
    advancedAutoBrighten = o.advancedAutoBrighten, advancedAutoDarken = o.advancedAutoDarken;
    sharpenActive = o.sharpenActive, sharpenAsShot = o.sharpenAsShot, sharpenAmount = o.sharpenAmount;
    sharpenRadius = o.sharpenRadius, sharpenThreshold = o.sharpenThreshold;
    noiseActive = o.noiseActive, noiseAsShot = o.noiseAsShot, noiseLuma = o.noiseLuma, noiseColor = o.noiseColor;
    caActive = o.caActive, caRedCyan = o.caRedCyan, caBlueYellow = o.caBlueYellow;
    lensActive = o.lensActive, lensCorrection = o.lensCorrection;
    rotationActive = o.rotationActive, rotate90 = o.rotate90, straightenAngle = o.straightenAngle;
    perspectiveActive = o.perspectiveActive, perspectiveVertical = o.perspectiveVertical;
    perspectiveHorizontal = o.perspectiveHorizontal, trapezoidH = o.trapezoidH, trapezoidV = o.trapezoidV;
    cropActive = o.cropActive, cropAutomatic = o.cropAutomatic;
    cropLeft = o.cropLeft, cropTop = o.cropTop, cropRight = o.cropRight, cropBottom = o.cropBottom;
    proportionConstrained = o.proportionConstrained;
    proportionConstrainedOriginal = o.proportionConstrainedOriginal;
    proportionNum = o.proportionNum, proportionDen = o.proportionDen;
    cropExtra1 = o.cropExtra1, cropExtra2 = o.cropExtra2;
}

// Returns false at the first group of settings that differs. Floating-point values are compared
// exactly, so even a rounding difference counts as a change. The fields of CFilterParams take no
// part, so two sets can match while their destinations or callbacks differ.
bool CDevelopParams::IsSame(const CDevelopParams& o) const {
    auto same = [](auto a, auto b) { return a == b; };
    const bool exposureSame = same(exposureActive, o.exposureActive) && exposure == o.exposure &&
                              highlightRecovery == o.highlightRecovery && fillLight == o.fillLight &&
                              contrast == o.contrast && blackLevel == o.blackLevel && whiteLevel == o.whiteLevel &&
                              saturation == o.saturation && vibrance == o.vibrance &&
                              vibranceAsShot == o.vibranceAsShot && contrastAsShot == o.contrastAsShot;
    if (!exposureSame)
        return false;
    if (wbActive != o.wbActive || wbAsShot != o.wbAsShot || wbStrength != o.wbStrength)
        return false;
    // The wbAsShot flags are known to be equal by now, so testing one side speaks for both. When
    // the flag is set, the custom temperature and tint are skipped, and leftover values there do
    // not make two sets differ.
    if (!wbAsShot) {
        if (o.wbAbsolute) {
            if (wbAbsTemperature != o.wbAbsTemperature || wbAbsTint != o.wbAbsTint)
                return false;
        } else if (wbRelTemperature != o.wbRelTemperature || wbRelTint != o.wbRelTint) {
            return false;
        }
    }
    // The profile name matters only while useColorProfile is set. With it at 0 on both sides, two
    // different leftover names still count as the same.
    if (profileActive != o.profileActive || useColorProfile != o.useColorProfile ||
        (useColorProfile && profileName != o.profileName))
        return false;
    if (toneCurvesActive != o.toneCurvesActive || cameraCurvesActive != o.cameraCurvesActive)
        return false;
    // Curve contents are compared even when the matching active flag is 0, so editing a disabled
    // curve is still reported as a difference.
    for (int i = 0; i < 4; ++i)
        if (!(toneCurves[i] == o.toneCurves[i]) || !(cameraCurves[i] == o.cameraCurves[i]))
            return false;
    if (lightingActive != o.lightingActive || storedCurves != o.storedCurves)
        return false;
    // storedCurves was just found equal, so one side picks the branch for both: either the two
    // 256-entry curves are compared or the three shadow, midtone and highlight amounts.
    if (storedCurves) {
        if (!SameNodes(brighteningCurve, o.brighteningCurve, 256) || !SameNodes(darkeningCurve, o.darkeningCurve, 256))
            return false;
    } else if (shadows != o.shadows || midtones != o.midtones || highlights != o.highlights) {
        return false;
    }
    if (localContrast != o.localContrast)
        return false;
    if (sharpenActive != o.sharpenActive || sharpenAsShot != o.sharpenAsShot || sharpenAmount != o.sharpenAmount ||
        sharpenRadius != o.sharpenRadius || sharpenThreshold != o.sharpenThreshold)
        return false;
    if (noiseActive != o.noiseActive || noiseAsShot != o.noiseAsShot || noiseLuma != o.noiseLuma ||
        noiseColor != o.noiseColor)
        return false;
    if (caActive != o.caActive || caRedCyan != o.caRedCyan || caBlueYellow != o.caBlueYellow)
        return false;
    if (lensActive != o.lensActive || lensCorrection != o.lensCorrection)
        return false;
    if (rotationActive != o.rotationActive || rotate90 != o.rotate90 || straightenAngle != o.straightenAngle)
        return false;
    if (perspectiveActive != o.perspectiveActive || perspectiveVertical != o.perspectiveVertical ||
        perspectiveHorizontal != o.perspectiveHorizontal || trapezoidH != o.trapezoidH || trapezoidV != o.trapezoidV)
        return false;
    if (cropActive != o.cropActive || cropAutomatic != o.cropAutomatic || cropLeft != o.cropLeft ||
        cropTop != o.cropTop || cropRight != o.cropRight || cropBottom != o.cropBottom ||
        proportionConstrained != o.proportionConstrained ||
        proportionConstrainedOriginal != o.proportionConstrainedOriginal)
        return false;
    // The ratio counts only when the original proportions are not in force. Both sides hold the
    // same flag here, so checking one is enough.
    if (!proportionConstrainedOriginal && (proportionNum != o.proportionNum || proportionDen != o.proportionDen))
        return false;
    // The node counts must be settled in this step, because the node comparison that follows uses
    // this object's counts to bound both sides.
    if (hslActive != o.hslActive || !SameNodes(hslSaturationSliders, o.hslSaturationSliders, 8) ||
        !SameNodes(hslBrightnessSliders, o.hslBrightnessSliders, 8) || !SameNodes(hslHueSliders, o.hslHueSliders, 8) ||
        hslNumSaturationNodes != o.hslNumSaturationNodes || hslNumBrightnessNodes != o.hslNumBrightnessNodes ||
        hslNumHueNodes != o.hslNumHueNodes)
        return false;
    if (!SameNodes(hslSaturationNodesX, o.hslSaturationNodesX, hslNumSaturationNodes) ||
        !SameNodes(hslSaturationNodesY, o.hslSaturationNodesY, hslNumSaturationNodes) ||
        !SameNodes(hslBrightnessNodesX, o.hslBrightnessNodesX, hslNumBrightnessNodes) ||
        !SameNodes(hslBrightnessNodesY, o.hslBrightnessNodesY, hslNumBrightnessNodes) ||
        !SameNodes(hslHueNodesX, o.hslHueNodesX, hslNumHueNodes) ||
        !SameNodes(hslHueNodesY, o.hslHueNodesY, hslNumHueNodes))
        return false;
    return cropExtra1 == o.cropExtra1 && cropExtra2 == o.cropExtra2;
}
