/*
 * Turns a develop record into the XML text of a "Develop" command and back, limited to chosen
 * groups of settings. VisitDevelopSettings walks the fields in one fixed order and hands them to a
 * visitor: Writer puts a field into the document if its group is chosen, Reader fills it from the
 * document and marks its group as found. Reading parses the text, then looks for an id of an older
 * form, which goes to a separate converter instead of the visitor. Group selections can also be
 * packed into a bit mask, and records merged group by group.
 */
#include "Develop/DevelopSettingsDocument.h"

#include "Foundation/RationalApproximation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <type_traits>

namespace {

// Bounds the node counts in both directions and sizes the buffer in Reader::ReadFloats, so no
// capacity passed to that method may exceed it.
constexpr int kNodeCapacity = 256;
// The lighting curves have this fixed length; Reader::LightingCurves refuses an array of any other
// length.
constexpr int kCurveValues = 256;
constexpr int kEQCapacity = 16;
// A profile name fills at most 260 characters with its terminator.
constexpr size_t kProfileNameLength = 259;

// The bit of each group, in group order.
constexpr std::array<int, DevelopGroupSelection::kGroups> kGroupBits = {0,  1,  2,  3,  6,  7,  8,  9,  10,
                                                                        12, 13, 14, 15, 16, 17, 18, 19, 20};

// The names become part of the ids, and their order is the index order of the curve arrays in the
// record.
constexpr const wchar_t* kCurveNames[4] = {L"RGB", L"R", L"G", L"B"};

// A negative count becomes 0 and one above the capacity becomes the capacity, so with a capacity
// of 256 a count of 300 gives 256.
int ClampCount(int count, int capacity) { return std::clamp(count, 0, capacity); }

// The profile name as a document can carry it: at most 259 characters, and without the blanks at
// either end that reading element text drops, so that it reads back as written.
std::wstring StoredName(const std::wstring& name) {
    // The cut comes before the trimming, so a blank that the cut leaves at the end is dropped as
    // well and the result may be shorter than the limit.
    std::wstring cut = name.substr(0, kProfileNameLength);
    const size_t first = cut.find_first_not_of(L" \r\n");
    // A name that is empty or all blanks becomes empty; without this test the substr below would
    // be given npos as its start and throw.
    if (first == std::wstring::npos) return std::wstring();
    // For two blanks, "abcd" and one more blank, first is 2 and the last kept index is 5, so 5 - 2
    // + 1 = 4 characters remain.
    return cut.substr(first, cut.find_last_not_of(L" \r\n") - first + 1);
}

// Every id of the "Develop" command in the order the writer gives them, for both directions: the
// writer visits a const record, the reader a record it fills. `Id` builds the longer ids.
template <class Visitor, class Params>
void VisitDevelopSettings(Visitor& v, Params& p) {
    // The flag is shared by the five groups of the fields that follow, hence a visitor method of
    // its own without a group argument. The id strings are the stored format: the same literal
    // writes a value and finds it again, so changing one leaves that value unread in documents
    // already written.
    v.ExposureActive(L"Exposure.Active", p.exposureActive);
    v.Float(kDevelopGroupExposure, L"Exposure.Exposure", p.exposure);
    v.Float(kDevelopGroupHighlightRecovery, L"Exposure.HighlightRecovery", p.highlightRecovery);
    v.Float(kDevelopGroupFillLight, L"Exposure.FillLight", p.fillLight);
    v.Int(kDevelopGroupContrast, L"Exposure.Contrast", p.contrast);
    v.Int(kDevelopGroupContrast, L"Exposure.ContrastAsShot", p.contrastAsShot);
    v.Int(kDevelopGroupSaturation, L"Exposure.Saturation", p.saturation);
    v.Int(kDevelopGroupSaturation, L"Exposure.Vibrance", p.vibrance);
    v.Int(kDevelopGroupSaturation, L"Exposure.VibranceAsShot", p.vibranceAsShot);

    constexpr int wb = kDevelopGroupWhiteBalance;
    v.Int(wb, L"WhiteBalance.Active", p.wbActive);
    v.Int(wb, L"WhiteBalance.AsShot", p.wbAsShot);
    v.Int(wb, L"WhiteBalance.RelTemperature", p.wbRelTemperature);
    v.Int(wb, L"WhiteBalance.RelTint", p.wbRelTint);
    v.Int(wb, L"WhiteBalance.Absolute", p.wbAbsolute);
    v.Int(wb, L"WhiteBalance.AbsTemperature", p.wbAbsTemperature);
    v.Int(wb, L"WhiteBalance.AbsTint", p.wbAbsTint);
    v.Int(wb, L"WhiteBalance.Strength", p.wbStrength);

    // Visits a block of four curves, building ids such as "ToneCurves.RGBNodesX" from prefix,
    // curve name and field. The two id buffers must hold the longest result with its terminator,
    // since swprintf fails instead of cutting the text.
    const auto curves = [&v](int group, const wchar_t* prefix, auto& active, auto& block) {
        wchar_t id[64], idY[64];
        std::swprintf(id, std::size(id), L"%lsActive", prefix);
        v.Int(group, id, active);
        for (int c = 0; c < 4; ++c) {
            std::swprintf(id, std::size(id), L"%ls%lsNodeCount", prefix, kCurveNames[c]);
            // The counts come before the node arrays because Reader::Nodes corrects the count just
            // read against the lengths of the arrays; in the opposite order the stored count would
            // overwrite that correction.
            v.Count(group, id, block[c].nodeCount, kNodeCapacity);
        }
        for (int c = 0; c < 4; ++c) {
            std::swprintf(id, std::size(id), L"%ls%lsNodesX", prefix, kCurveNames[c]);
            // The Y id needs its own buffer, as both ids are handed over in the same call.
            std::swprintf(idY, std::size(idY), L"%ls%lsNodesY", prefix, kCurveNames[c]);
            v.Nodes(group, id, idY, block[c].nodesX, block[c].nodesY, block[c].nodeCount);
        }
        for (int c = 0; c < 4; ++c) {
            std::swprintf(id, std::size(id), L"%ls%lsGamma", prefix, kCurveNames[c]);
            v.Float(group, id, block[c].gamma);
        }
        for (int c = 0; c < 4; ++c) {
            std::swprintf(id, std::size(id), L"%ls%lsBlackPoint", prefix, kCurveNames[c]);
            v.Int(group, id, block[c].blackPoint);
        }
        for (int c = 0; c < 4; ++c) {
            std::swprintf(id, std::size(id), L"%ls%lsWhitePoint", prefix, kCurveNames[c]);
            v.Int(group, id, block[c].whitePoint);
        }
    };
    curves(kDevelopGroupToneCurves, L"ToneCurves.", p.toneCurvesActive, p.toneCurves);
    curves(kDevelopGroupCameraCurves, L"CameraCurves.", p.cameraCurvesActive, p.cameraCurves);

    constexpr int profile = kDevelopGroupColorProfile;
    v.Int(profile, L"ColorProfile.Active", p.profileActive);
    v.Int(profile, L"ColorProfile.UseColorProfile", p.useColorProfile);
    v.String(profile, L"ColorProfile.ProfileName", p.profileName);

    constexpr int hsl = kDevelopGroupAdvancedHSL;
    v.Int(hsl, L"AdvancedHSL.Active", p.hslActive);
    v.IntArray(hsl, L"AdvancedHSL.SaturationCurve", p.hslSaturationCurve);
    v.IntArray(hsl, L"AdvancedHSL.BrightnessCurve", p.hslBrightnessCurve);
    v.IntArray(hsl, L"AdvancedHSL.HueCurve", p.hslHueCurve);
    v.IntArray(hsl, L"AdvancedHSL.SaturationSliders", p.hslSaturationSliders);
    v.IntArray(hsl, L"AdvancedHSL.BrightnessSliders", p.hslBrightnessSliders);
    v.IntArray(hsl, L"AdvancedHSL.HueSliders", p.hslHueSliders);
    // As with the curves, these counts have to be visited before the node arrays below. The ids
    // are spelled differently from one another, and the spelling is part of the format.
    v.Count(hsl, L"AdvancedHSL.NumSaturationNodes", p.hslNumSaturationNodes, kNodeCapacity);
    v.Count(hsl, L"AdvancedHSL.iNumBrightnessNodes", p.hslNumBrightnessNodes, kNodeCapacity);
    v.Count(hsl, L"AdvancedHSL.iNumHueNodes", p.hslNumHueNodes, kNodeCapacity);
    v.Nodes(hsl, L"AdvancedHSL.SaturationNodesX", L"AdvancedHSL.SaturationNodesY", p.hslSaturationNodesX,
            p.hslSaturationNodesY, p.hslNumSaturationNodes);
    v.Nodes(hsl, L"AdvancedHSL.BrightnessNodesX", L"AdvancedHSL.BrightnessNodesY", p.hslBrightnessNodesX,
            p.hslBrightnessNodesY, p.hslNumBrightnessNodes);
    v.Nodes(hsl, L"AdvancedHSL.HueNodesX", L"AdvancedHSL.HueNodesY", p.hslHueNodesX, p.hslHueNodesY,
            p.hslNumHueNodes);
    v.Int(hsl, L"AdvancedHSL.VerticalSaturation", p.hslVerticalSaturation);
    v.Int(hsl, L"AdvancedHSL.VerticalBrightness", p.hslVerticalBrightness);
    v.Int(hsl, L"AdvancedHSL.VerticalHue", p.hslVerticalHue);

    constexpr int light = kDevelopGroupLighting;
    v.Int(light, L"Lighting.Active", p.lightingActive);
    v.Int(light, L"Lighting.Mode", p.lightingMode);
    v.Float(light, L"Lighting.Simple.Shadows", p.shadows);
    v.Float(light, L"Lighting.Simple.Midtones", p.midtones);
    v.Float(light, L"Lighting.Simple.Highlights", p.highlights);
    v.Float(light, L"Lighting.LightEQ.Brightening", p.eqBrightening);
    v.Float(light, L"Lighting.LightEQ.Darkening", p.eqDarkening);
    // One count serves both point arrays, so they go through a single visitor method that also
    // supplies their ids.
    v.EQPoints(light, p.numEQPoints, p.brighteningEQPoints, p.darkeningEQPoints);
    v.Int(light, L"Lighting.LightEQ.IsAutoBrightenCurve", p.eqAutoBrighten);
    v.Int(light, L"Lighting.LightEQ.IsAutoDarkenCurve", p.eqAutoDarken);
    v.Int(light, L"Lighting.Advanced.IsAutoBrightenCurve", p.advancedAutoBrighten);
    v.Int(light, L"Lighting.Advanced.IsAutoDarkenCurve", p.advancedAutoDarken);
    v.Float(light, L"Lighting.Advanced.BrighteningComp", p.brighteningComp);
    v.Float(light, L"Lighting.Advanced.DarkeningComp", p.darkeningComp);
    v.Float(light, L"Lighting.Advanced.BrighteningAmp", p.brighteningAmp);
    v.Float(light, L"Lighting.Advanced.DarkeningAmp", p.darkeningAmp);
    // The storedCurves flag has no id of its own: Writer leaves both curves out when it is 0, and
    // Reader derives it from finding both of them complete.
    v.LightingCurves(light, p.storedCurves, p.brighteningCurve, p.darkeningCurve);

    constexpr int sharpen = kDevelopGroupSharpening;
    v.Int(sharpen, L"Sharpening.AsShot", p.sharpenAsShot);
    v.Int(sharpen, L"Sharpening.Active", p.sharpenActive);
    v.Int(sharpen, L"Sharpening.Amount", p.sharpenAmount);
    v.Int(sharpen, L"Sharpening.Radius", p.sharpenRadius);
    v.Int(sharpen, L"Sharpening.Threshold", p.sharpenThreshold);

    constexpr int noise = kDevelopGroupNoiseReduction;
    v.Int(noise, L"NoiseReduction.AsShot", p.noiseAsShot);
    v.Int(noise, L"NoiseReduction.Active", p.noiseActive);
    v.Float(noise, L"NoiseReduction.Luma", p.noiseLuma);
    v.Float(noise, L"NoiseReduction.Color", p.noiseColor);

    constexpr int ca = kDevelopGroupChromaticAberration;
    v.Int(ca, L"ChromaticAberration.bActive", p.caActive);
    v.Int(ca, L"ChromaticAberration.nRedCyan", p.caRedCyan);
    v.Int(ca, L"ChromaticAberration.nBlueYellow", p.caBlueYellow);

    v.Int(kDevelopGroupLensDistortion, L"LensDistortion.bActive", p.lensActive);
    v.Int(kDevelopGroupLensDistortion, L"LensDistortion.nCorrection", p.lensCorrection);

    v.Int(kDevelopGroupRotation, L"Rotation.Active", p.rotationActive);
    v.Int(kDevelopGroupRotation, L"Rotation.Rotate90", p.rotate90);
    v.Float(kDevelopGroupRotation, L"Rotation.StraightenAngle", p.straightenAngle);

    constexpr int persp = kDevelopGroupPerspective;
    v.Int(persp, L"Perspective.Active", p.perspectiveActive);
    v.Int(persp, L"Perspective.Vertical", p.perspectiveVertical);
    v.Int(persp, L"Perspective.Horizontal", p.perspectiveHorizontal);
    v.Int(persp, L"Perspective.TrapezoidH", p.trapezoidH);
    v.Int(persp, L"Perspective.TrapezoidV", p.trapezoidV);

    constexpr int crop = kDevelopGroupCrop;
    v.Int(crop, L"Crop.Active", p.cropActive);
    v.Int(crop, L"Crop.Automatic", p.cropAutomatic);
    v.Float(crop, L"Crop.Left", p.cropLeft);
    v.Float(crop, L"Crop.Top", p.cropTop);
    v.Float(crop, L"Crop.Right", p.cropRight);
    v.Float(crop, L"Crop.Bottom", p.cropBottom);
    v.Int(crop, L"Crop.ProportionConstrained", p.proportionConstrained);
    v.Int(crop, L"Crop.ProportionConstrainedOriginal", p.proportionConstrainedOriginal);
    v.Int(crop, L"Crop.ProportionNum", p.proportionNum);
    v.Int(crop, L"Crop.ProportionDen", p.proportionDen);
}

// The visitor for writing. A field of a group that is not chosen leaves no trace in the document,
// which is how Reader later tells that the group was absent. Writer holds references, so the
// document and the selection must outlive it.
class Writer {
public:
    Writer(CEITCCXMLParser& doc, const DevelopGroupSelection& groups) : doc_(doc), groups_(groups) {}

    // The flag is written when at least one of the five groups that share it is chosen. Returning
    // after the first match keeps the id from being added twice when several are chosen, which the
    // append-only document depends on.
    void ExposureActive(const wchar_t* id, int32_t value) {
        for (int g : {kDevelopGroupExposure, kDevelopGroupHighlightRecovery, kDevelopGroupContrast,
                      kDevelopGroupFillLight, kDevelopGroupSaturation})
            if (groups_.chosen[size_t(g)]) {
                doc_.SetInt(id, value);
                return;
            }
    }
    void Int(int group, const wchar_t* id, int32_t value) {
        if (On(group)) doc_.SetInt(id, value);
    }
    // Clamped in the same way as the array lengths in Nodes, so that the stored count and the
    // stored arrays agree even for a record whose count is out of range.
    void Count(int group, const wchar_t* id, int32_t value, int capacity) {
        if (On(group)) doc_.SetInt(id, ClampCount(value, capacity));
    }
    void Float(int group, const wchar_t* id, double value) {
        if (On(group)) doc_.SetFloat(id, value);
    }
    void String(int group, const wchar_t* id, const std::wstring& value) {
        if (On(group)) doc_.SetString(id, StoredName(value).c_str());
    }
    template <size_t N>
    void IntArray(int group, const wchar_t* id, const int32_t (&values)[N]) {
        if (On(group)) doc_.SetIntArray(id, values, int(N));
    }
    void Nodes(int group, const wchar_t* idX, const wchar_t* idY, const double* x, const double* y, int32_t count) {
        if (!On(group)) return;
        // The clamp keeps the parser from being told to read past the record's node capacity or to
        // take a negative length.
        doc_.SetFloatArray(idX, x, ClampCount(count, kNodeCapacity));
        doc_.SetFloatArray(idY, y, ClampCount(count, kNodeCapacity));
    }
    void EQPoints(int group, int32_t count, const double* brightening, const double* darkening) {
        if (!On(group)) return;
        // Clamped once, ahead of all three writes, so the stored count equals the length of both
        // arrays.
        count = ClampCount(count, kEQCapacity);
        doc_.SetInt(L"Lighting.LightEQ.NumEQPoints", count);
        doc_.SetFloatArray(L"Lighting.LightEQ.BrighteningEQPoints", brightening, count);
        doc_.SetFloatArray(L"Lighting.LightEQ.DarkeningEQPoints", darkening, count);
    }
    void LightingCurves(int group, int32_t present, const double* brightening, const double* darkening) {
        // Without stored curves neither id is written, and reading the document back then yields a
        // flag of 0.
        if (!On(group) || !present) return;
        doc_.SetFloatArray(L"Lighting.BrighteningCurve", brightening, kCurveValues);
        doc_.SetFloatArray(L"Lighting.DarkeningCurve", darkening, kCurveValues);
    }

private:
    bool On(int group) const { return groups_.chosen[size_t(group)]; }
    CEITCCXMLParser& doc_;
    const DevelopGroupSelection& groups_;
};

// Sets each field the document holds and notes the groups found. Arrays are read into buffers of
// their own first, so that a short or oversized array leaves its field as it was.
class Reader {
public:
    // The selection is cleared explicitly, whatever a default one holds, so that a group is
    // reported as found only after Mark has been called for it.
    explicit Reader(CEITCCXMLParser& doc) : doc_(doc) { found_.SetAll(false); }
    const DevelopGroupSelection& Found() const { return found_; }
    // Whether any setting was taken, the exposure flag (which counts for no group) included.
    bool TookAny() const { return tookFlag_ || found_.Any(); }

    // The flag belongs to five groups and does not tell which of them was written, so it is noted
    // in tookFlag_ and marks none of them.
    void ExposureActive(const wchar_t* id, int32_t& value) {
        if (doc_.GetInt(id, value)) tookFlag_ = true;
    }
    void Int(int group, const wchar_t* id, int32_t& value) {
        if (doc_.GetInt(id, value)) Mark(group);
    }
    void Count(int group, const wchar_t* id, int32_t& value, int capacity) {
        int count = 0;
        // A count that is negative or above the capacity is refused, not clamped: with a capacity
        // of 256, a stored 257 leaves the field as it was and does not mark the group.
        if (!doc_.GetInt(id, count) || count < 0 || count > capacity) return;
        value = count;
        Mark(group);
    }
    void Float(int group, const wchar_t* id, double& value) {
        if (doc_.GetFloat(id, value)) Mark(group);
    }
    void String(int group, const wchar_t* id, std::wstring& value) {
        // One place more than the longest name, for the terminator.
        wchar_t buffer[kProfileNameLength + 1];
        if (!doc_.GetString(id, buffer, int(std::size(buffer)))) return;
        // The name is trimmed here as well, so a document from elsewhere gives the same form of
        // name that Writer would store.
        value = StoredName(buffer);
        Mark(group);
    }
    template <size_t N>
    void IntArray(int group, const wchar_t* id, int32_t (&values)[N]) {
        int32_t buffer[N];
        int count = 0;
        if (!doc_.GetIntArray(id, buffer, count, int(N))) return;
        // Just the entries the parser reported are copied; any beyond count keep what the record
        // held before.
        std::copy(buffer, buffer + count, values);
        Mark(group);
    }
    void Nodes(int group, const wchar_t* idX, const wchar_t* idY, double* x, double* y, int32_t& count) {
        // The channel's count follows its arrays; when X and Y disagree the smaller one holds, so
        // that no stale node is used.
        int countX = 0, countY = 0;
        const bool hasX = ReadFloats(idX, x, countX, kNodeCapacity);
        const bool hasY = ReadFloats(idY, y, countY, kNodeCapacity);
        // With both arrays present their lengths replace the count read from its own id: 5 X
        // values and 4 Y values give 4. With one array present the count can only shrink: a count
        // of 6 with 3 X values gives 3, and with 8 X values it stays 6. With neither, the count
        // stands and the group is not marked here.
        if (hasX && hasY) count = std::min(countX, countY);
        else if (hasX) count = std::min(count, countX);
        else if (hasY) count = std::min(count, countY);
        if (hasX || hasY) Mark(group);
    }
    void EQPoints(int group, int32_t& count, double* brightening, double* darkening) {
        int stored = 0;
        // The points hang on their count: if it is missing or negative, the arrays are not looked
        // at and the record keeps its points.
        if (!doc_.GetInt(L"Lighting.LightEQ.NumEQPoints", stored) || stored < 0) return;
        // Unlike Count, this takes a number above the capacity and lowers it, so a stored 20
        // becomes 16.
        count = std::min(stored, kEQCapacity);
        Mark(group);
        int countB = 0, countD = 0;
        // The point count has marked the group already, so the arrays need not.
        ReadFloats(L"Lighting.LightEQ.BrighteningEQPoints", brightening, countB, kEQCapacity);
        ReadFloats(L"Lighting.LightEQ.DarkeningEQPoints", darkening, countD, kEQCapacity);
    }
    void LightingCurves(int group, int32_t& present, double* brightening, double* darkening) {
        // Both curves go into local buffers first, because a curve is accepted only at its full
        // length and a shorter one must not reach the record.
        double b[kCurveValues], d[kCurveValues];
        int countB = 0, countD = 0;
        const bool hasB = doc_.GetFloatArray(L"Lighting.BrighteningCurve", b, countB, kCurveValues) &&
                          countB == kCurveValues;
        const bool hasD = doc_.GetFloatArray(L"Lighting.DarkeningCurve", d, countD, kCurveValues) &&
                          countD == kCurveValues;
        if (hasB) std::copy(b, b + kCurveValues, brightening);
        if (hasD) std::copy(d, d + kCurveValues, darkening);
        // The flag is assigned on every read, so a document without both complete curves sets it
        // to 0 even if the record had it set. A single complete curve is still copied, but neither
        // sets the flag nor marks the group.
        present = hasB && hasD ? 1 : 0;
        if (present) Mark(group);
    }

private:
    // Reads an array by way of a buffer, so that target is untouched when the parser reports
    // failure. The buffer holds kNodeCapacity values, so capacity must not be larger, and target
    // must have room for capacity values.
    bool ReadFloats(const wchar_t* id, double* target, int& count, int capacity) {
        double buffer[kNodeCapacity];
        if (!doc_.GetFloatArray(id, buffer, count, capacity)) return false;
        std::copy(buffer, buffer + count, target);
        return true;
    }
    void Mark(int group) { found_.chosen[size_t(group)] = true; }

    CEITCCXMLParser& doc_;
    DevelopGroupSelection found_;
    bool tookFlag_ = false;
};

// A parsed document; false for text that is not one.
bool Parse(CEITCCXMLParser& doc, const wchar_t* text) {
    // The order of the tests matters: a null pointer is refused before the parser sees it, and the
    // root is asked for only after a successful parse.
    return text && doc.Parse(text) && doc.GetRoot() != nullptr;
}

}  // namespace

// False means that no group at all is chosen; Reader uses this to tell a document with settings
// from one without.
bool DevelopGroupSelection::Any() const {
    return std::any_of(chosen.begin(), chosen.end(), [](bool on) { return on; });
}

// The bits are not the group indices, because kGroupBits leaves out 4, 5 and 11. The group at
// index 4 has bit 6, so choosing the groups at index 0 and 4 gives 1 + 64 = 65. The table fixes
// the meaning of packed values, so changing an entry would make existing values unpack to other
// groups.
uint32_t PackDevelopGroups(const DevelopGroupSelection& groups) {
    uint32_t value = 0;
    for (int i = 0; i < DevelopGroupSelection::kGroups; ++i)
        if (groups.chosen[size_t(i)]) value |= 1u << kGroupBits[size_t(i)];
    return value;
}

// The inverse of PackDevelopGroups: 65 gives the groups at index 0 and 4. Bits that belong to no
// group are ignored, so 48, which is bits 4 and 5, selects nothing. Every entry is assigned, so
// the initial state of the selection does not matter.
DevelopGroupSelection UnpackDevelopGroups(uint32_t value) {
    DevelopGroupSelection groups;
    for (int i = 0; i < DevelopGroupSelection::kGroups; ++i)
        groups.chosen[size_t(i)] = (value >> kGroupBits[size_t(i)]) & 1;
    return groups;
}

// Replaces text with a document holding the chosen groups. There is no failing path, so the result
// is true even when no group is chosen and the command carries no settings.
bool WriteDevelopSettingsXml(const CDevelopParams& params, const DevelopGroupSelection& groups, std::wstring& text) {
    CEITCCXMLParser doc;
    doc.CreateCommand(L"Develop");
    // A new line in VisitDevelopSettings that reuses an existing id would break this condition.
    doc.SetAppendOnly(true);  // every id is visited once
    Writer writer(doc, groups);
    VisitDevelopSettings(writer, params);
    doc.GetXML(text);
    return true;
}

bool WriteDevelopSettingsXmlAll(const CDevelopParams& params, std::wstring& text) {
    // Relies on a default-constructed selection having all groups chosen.
    return WriteDevelopSettingsXml(params, DevelopGroupSelection(), text);
}

namespace {

// ReadDevelopSettingsXml, telling besides whether the document held any setting.
bool ReadDocument(const wchar_t* text, CDevelopParams& params, DevelopGroupSelection& groups, bool& tookAny) {
    // Set before anything can fail, so that the caller finds a defined value on every path.
    tookAny = false;
    CEITCCXMLParser doc;
    if (!Parse(doc, text)) return false;
    int older = 0;
    // The presence of this id tells the older form apart; its value is read again by the
    // converter, so older is just a probe. On this path groups is not written and keeps what the
    // caller passed in.
    if (doc.GetInt(L"ExposureCompensationAmount", older)) return tookAny = ReadOlderDevelopSettingsXml(params, doc);
    Reader reader(doc);
    // Fields go straight into the caller's record, so the document is laid over it: a setting that
    // the text lacks keeps its present value.
    VisitDevelopSettings(reader, params);
    groups = reader.Found();
    // A document that parses but holds no known setting still returns true; tookAny is what tells
    // it from a useful one.
    tookAny = reader.TookAny();
    return true;
}

}  // namespace

// The result says that the text could be parsed, not that it held settings; for that the caller
// looks at groups. For the older form groups stays as passed in, while the record is replaced as a
// whole.
bool ReadDevelopSettingsXml(const wchar_t* text, CDevelopParams& params, DevelopGroupSelection& groups) {
    bool tookAny = false;
    return ReadDocument(text, params, groups, tookAny);
}

bool ReadDevelopSettingsXmlAll(const wchar_t* text, CDevelopParams& params) {
    // Without a selection to tell the caller what was found, a text with no setting in it (a bare
    // declaration, another document, a command of unknown parameters) would pass for the
    // defaults; it is read over a copy so that the record stays as it was.
    CDevelopParams read(params);
    DevelopGroupSelection groups;
    bool tookAny = false;
    if (!ReadDocument(text, read, groups, tookAny) || !tookAny) return false;
    params = read;
    return true;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// A node count of the older form; one outside the record's capacity is not taken.
bool ReadOlderCount(CEITCCXMLParser& doc, const wchar_t* id, int32_t& count) {
    int value = 0;
    // The range is checked before count is set because ReadOlderCurveNodes fills as many entries
    // as it is told, without a bound of its own.
    if (!doc.GetInt(id, value) || value < 0 || value > kNodeCapacity) return false;
    count = value;
    return true;
}

// The fallback of ConvertCornerCrop: the box around the four corners, with no turn. The corners
// count y from the bottom and the box counts it from the top, so corners with y between 0.2 and
// 0.9 give a top of 0.1 and a bottom of 0.8.
void UprightBox(const DevelopCropPoint p[4], double& angle, DevelopCropPoint& leftTop, DevelopCropPoint& rightBottom) {
    angle = 0.0;
    // The box starts inside out, so that the first corner within the image sets both sides.
    leftTop = {1.0, 1.0};
    rightBottom = {0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        leftTop.x = std::min(leftTop.x, p[i].x);
        rightBottom.x = std::max(rightBottom.x, p[i].x);
        leftTop.y = std::min(leftTop.y, 1.0 - p[i].y);
        rightBottom.y = std::max(rightBottom.y, 1.0 - p[i].y);
    }
}

}  // namespace

// Reads nodes stored as one integer id per coordinate, such as "RGBNodesX0" and "RGBNodesY0", and
// scales them from pixels to fractions of the control. The caller must make sure that width and
// height are not zero and that x and y have room for count values. A coordinate missing from the
// document leaves its entry as it was.
void ReadOlderCurveNodes(CEITCCXMLParser& doc, const wchar_t* name, int count, double width, double height, double* x,
                         double* y) {
    wchar_t idX[64], idY[64];
    for (int i = 0; i < count; ++i) {
        std::swprintf(idX, std::size(idX), L"%lsX%d", name, i);
        std::swprintf(idY, std::size(idY), L"%lsY%d", name, i);
        int value = 0;
        if (doc.GetInt(idX, value)) x[i] = value / width;
        // Pixel rows count downwards and curve values upwards, hence the inversion: row 64 of a
        // height of 256 gives 1 - 0.25 = 0.75. As height is a double, this is no integer division.
        if (doc.GetInt(idY, value)) y[i] = 1.0 - value / height;
    }
}

// Replaces the size of an image by the size of the upright box around it after a turn by angle
// degrees. Note that height comes first. The angle has to lie within one full turn either way,
// since it is folded just once.
void RotatedExtents(double& height, double& width, double angle) {
    // The folding brings sine and cosine to the same sign, so that the two terms below add up
    // instead of cancelling: -30 becomes 330 and then 30, and 150 becomes 30. Between 180 and 270
    // both are negative already, and fabs corrects the sum.
    if (angle < 0.0) angle += 360.0;
    if (angle > 90.0 && angle < 180.0) angle = 180.0 - angle;
    else if (angle >= 270.0) angle = 360.0 - angle;
    const double a = angle * kPi / 180.0;
    // Both old values are kept, because height still needs the old width after width has been
    // overwritten. At 90 degrees a width of 4 and a height of 3 change places.
    const double w = width, h = height;
    width = std::fabs(w * std::cos(a) + h * std::sin(a));
    height = std::fabs(w * std::sin(a) + h * std::cos(a));
}

// Turns a crop given as four corners, in fractions of the image with y counted from the bottom,
// into an angle in degrees and an upright box in the turned image, with y from the top. The aspect
// is derived from the corners, the angle from the flatter edge at the lowest corner, and the
// corners are then turned back and measured. Where a step has no usable result, UprightBox
// supplies the answer with an angle of 0.
void ConvertCornerCrop(const DevelopCropPoint corners[4], double& angle, DevelopCropPoint& leftTop,
                       DevelopCropPoint& rightBottom) {
    const DevelopCropPoint* p = corners;
    // Equal x values at the first corner mean an upright edge or a diagonal that is upright; the
    // test also keeps the divisor below from being zero.
    if (p[1].x == p[0].x || p[2].x == p[0].x || p[3].x == p[0].x) return UprightBox(p, angle, leftTop, rightBottom);
    // The image's aspect from the two edges at the first corner, which are at right angles in
    // the image: a quadrilateral for which it cannot be derived is taken as upright.
    const double product = (p[1].x - p[0].x) * (p[3].x - p[0].x);
    // For a right angle the scaled edges satisfy c * c * dx1 * dx3 + dy1 * dy3 = 0, which is
    // solved for c * c. Edges of (0.2, 0.1) and (-0.05, 0.4) give -(0.04) / (-0.01) = 4, so c is 2
    // and the image is twice as wide as high.
    const double radicand = -((p[1].y - p[0].y) * (p[3].y - p[0].y)) / product;
    const double c = std::sqrt(radicand);
    // Written as a negated comparison so that a radicand that is not a number falls back as well.
    // A level edge at the first corner gives a radicand of zero and ends here too.
    if (!(radicand > 0.0) || !std::isfinite(c) || c <= 0.0) return UprightBox(p, angle, leftTop, rightBottom);

    DevelopCropPoint q[4];
    // From here on the image is c wide and 1 high, so both axes share one unit and angles can be
    // measured.
    for (int i = 0; i < 4; ++i) q[i] = {c * p[i].x, p[i].y};
    // The lowest corner; ties go to the second, third, fourth corner, then the first.
    int h = 0;
    // The minimum is an exact copy of one of the values, so the comparison for equality below can
    // find its corner.
    double lowest = q[0].y;
    for (int i : {1, 2, 3}) lowest = std::min(lowest, q[i].y);
    for (int i : {1, 2, 3, 0})
        if (q[i].y == lowest) {
            h = i;
            break;
        }
    // The angle between the level and the edge from the lowest corner to another one. As dy is not
    // negative there, the angle lies between 0 and 90 degrees. An edge without length gives 0 / 0,
    // which the test for a finite angle catches if that edge is taken.
    const auto edgeAngle = [&](int to) {
        const double dx = q[to].x - q[h].x, dy = q[to].y - q[h].y;
        return std::asin(dy / std::sqrt(dx * dx + dy * dy));
    };
    // The two neighbours around the quadrilateral; adding 3 steps back by one without a negative
    // remainder, so corner 0 has the neighbours 1 and 3.
    const int next = (h + 1) % 4, previous = (h + 3) % 4;
    const double an = edgeAngle(next), ap = edgeAngle(previous);
    // The flatter edge gives the smaller turn, at most 45 degrees for a rectangle. In the example
    // above, with the first corner lowest, the scaled edges are (0.4, 0.1) and (-0.1, 0.4), at
    // about 14 and 76 degrees, and 14 is taken.
    const int taken = std::fabs(an) < std::fabs(ap) ? next : previous;
    double radians = taken == next ? an : ap;
    // The arcsine does not tell left from right: an edge that rises towards the left means a turn
    // the other way.
    if (q[taken].x < q[h].x) radians = -radians;
    if (!std::isfinite(radians)) return UprightBox(p, angle, leftTop, rightBottom);

    // Turned back by the angle about the image centre, then placed in the turned image's box.
    const double cosA = std::cos(-radians), sinA = std::sin(-radians);
    // These start as the size of the image in scaled units and become the size of the box around
    // the turned image.
    double extentH = 1.0, extentW = c;
    RotatedExtents(extentH, extentW, radians * 180.0 / kPi);
    DevelopCropPoint lt{1.0, 1.0}, rb{0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        const double x = q[i].x - c / 2.0, y = q[i].y - 0.5;
        // The point is taken relative to the image centre, turned, and then moved so that the
        // lower left corner of the turned box is the origin.
        const double tx = x * cosA - y * sinA + extentW / 2.0, ty = x * sinA + y * cosA + extentH / 2.0;
        // Dividing by the extents gives fractions of the turned image, and y is inverted to count
        // from the top, as in UprightBox.
        lt.x = std::min(lt.x, tx / extentW);
        rb.x = std::max(rb.x, tx / extentW);
        lt.y = std::min(lt.y, 1.0 - ty / extentH);
        rb.y = std::max(rb.y, 1.0 - ty / extentH);
    }
    if (!std::isfinite(lt.x) || !std::isfinite(lt.y) || !std::isfinite(rb.x) || !std::isfinite(rb.y))
        return UprightBox(p, angle, leftTop, rightBottom);
    angle = radians * 180.0 / kPi;
    leftTop = lt;
    rightBottom = rb;
}

// Converts a document of the older form into a full record. It fails, leaving params alone, when
// the id that identifies the form is missing. Other missing ids fall back to a fixed value or to
// the default of the record.
bool ReadOlderDevelopSettingsXml(CDevelopParams& params, CEITCCXMLParser& doc) {
    // The fallback works because GetInt is relied on to leave value alone when the id is missing;
    // real depends on the same for its target.
    const auto integer = [&doc](const wchar_t* id, int fallback) {
        int value = fallback;
        doc.GetInt(id, value);
        return value;
    };
    const auto real = [&doc](const wchar_t* id, double& value) { doc.GetFloat(id, value); };

    int exposure = 0;
    if (!doc.GetInt(L"ExposureCompensationAmount", exposure)) return false;
    // Built in a record of its own, so that the caller's stays as it was on failure.
    CDevelopParams p(params);
    p.SetDefaults();

    // The older form holds these three amounts as integers in hundredths, so 150 becomes 1.5.
    p.exposure = exposure / 100.0;
    p.highlightRecovery = integer(L"HighlightRecovery", 0) / 100.0;
    p.fillLight = integer(L"FillLight", 0) / 100.0;
    p.contrast = integer(L"ContrastCompensationAmount", 0);
    p.contrastAsShot = 0;
    p.saturation = integer(L"Saturation", 0);
    p.vibrance = 0;
    p.vibranceAsShot = 0;
    // The older form has no switch for this group, so it counts as active as soon as one of its
    // amounts differs from zero.
    p.exposureActive = p.exposure != 0 || p.highlightRecovery != 0 || p.saturation != 0 || p.fillLight != 0 ||
                               p.contrast != 0
                           ? 1
                           : 0;

    const int temperature = integer(L"WBTemperature", 5000), tint = integer(L"WBTint", 0);
    const int multipliers = integer(L"UseMultipliersForAsShotWhiteBalance", 0);
    p.wbAbsolute = 1;
    p.wbAsShot = multipliers;
    // With the multipliers in use the white balance is the one as shot: the group is switched off,
    // and temperature and tint keep their defaults.
    if (multipliers == 0) {
        p.wbAbsTemperature = temperature;
        p.wbAbsTint = tint;
    }
    p.wbStrength = 100;
    p.wbActive = multipliers == 0 ? 1 : 0;

    // Tone curves, in the older curve control's pixels. Without a size the nodes cannot be
    // scaled: the curves keep their defaults.
    static constexpr const wchar_t* kCountIds[4] = {L"NumRGBNodes", L"NumRedNodes", L"NumGreenNodes", L"NumBlueNodes"};
    static constexpr const wchar_t* kNodeIds[4] = {L"RGBNodes", L"RedNodes", L"GreenNodes", L"BlueNodes"};
    static constexpr const wchar_t* kCountExIds[4] = {L"NumRGBNodesEx", L"NumRedNodesEx", L"NumGreenNodesEx",
                                                       L"NumBlueNodesEx"};
    static constexpr const wchar_t* kNodeExIds[4] = {L"RGBNodesEx", L"RedNodesEx", L"GreenNodesEx", L"BlueNodesEx"};
    const int width = integer(L"CurveControlWidth", 0), height = integer(L"CurveControlHeight", 0);
    if (width > 0 && height > 0) {
        for (int c = 0; c < 4; ++c) {
            DevelopCurve& curve = p.toneCurves[c];
            // Reset first, so that a curve whose count is missing or refused ends up without nodes
            // instead of with the default count. The count must be read before the nodes, as it
            // bounds their loop.
            curve.nodeCount = 0;
            ReadOlderCount(doc, kCountIds[c], curve.nodeCount);
            ReadOlderCurveNodes(doc, kNodeIds[c], curve.nodeCount, width, height, curve.nodesX, curve.nodesY);
        }
    }
    static constexpr const wchar_t* kGammaIds[4] = {L"LuminanceGamma", L"RedGamma", L"GreenGamma", L"BlueGamma"};
    static constexpr const wchar_t* kBlackIds[4] = {L"LuminanceBlack", L"RedBlack", L"GreenBlack", L"BlueBlack"};
    static constexpr const wchar_t* kWhiteIds[4] = {L"LuminanceWhite", L"RedWhite", L"GreenWhite", L"BlueWhite"};
    for (int c = 0; c < 4; ++c) {
        real(kGammaIds[c], p.toneCurves[c].gamma);
        // The present value serves as the fallback, so a missing id keeps the default point.
        p.toneCurves[c].blackPoint = integer(kBlackIds[c], p.toneCurves[c].blackPoint);
        p.toneCurves[c].whitePoint = integer(kWhiteIds[c], p.toneCurves[c].whitePoint);
    }

    bool allCamera = true;
    for (int c = 0; c < 4; ++c) {
        // Kept apart from the test below, so that all four counts are read even after one curve
        // has failed it.
        ReadOlderCount(doc, kCountExIds[c], p.cameraCurves[c].nodeCount);
        allCamera = allCamera && p.cameraCurves[c].nodeCount > 1;
    }
    // The nodes are read only if all four curves have at least two of them and the size of the
    // control is known.
    if (allCamera) {
        const int widthEx = integer(L"CurveControlWidthEx", 0), heightEx = integer(L"CurveControlHeightEx", 0);
        if (widthEx > 0 && heightEx > 0)
            for (int c = 0; c < 4; ++c)
                ReadOlderCurveNodes(doc, kNodeExIds[c], p.cameraCurves[c].nodeCount, widthEx, heightEx,
                               p.cameraCurves[c].nodesX, p.cameraCurves[c].nodesY);
    }

    const CDevelopParams defaults;
    if (integer(L"CurveMode", 0) == 0) {
        // In mode 0, also assumed when the id is missing, the curves read as tone curves belong to
        // the camera curves and replace whatever was read there. They must be copied before the
        // tone curves are set back to their defaults, or they would be lost.
        std::copy(std::begin(p.toneCurves), std::end(p.toneCurves), std::begin(p.cameraCurves));
        std::copy(std::begin(defaults.toneCurves), std::end(defaults.toneCurves), std::begin(p.toneCurves));
        p.cameraCurvesActive = 1;
        p.toneCurvesActive = 0;
    } else {
        // In the other modes the tone curves stay in place and count as active only if at least
        // one differs from its default.
        p.toneCurvesActive =
            std::equal(std::begin(p.toneCurves), std::end(p.toneCurves), std::begin(defaults.toneCurves)) ? 0 : 1;
        p.cameraCurvesActive = 0;
    }

    p.sharpenAmount = integer(L"USMAmount", p.sharpenAmount);
    p.sharpenRadius = integer(L"USMRadius", p.sharpenRadius);
    p.sharpenThreshold = integer(L"USMThreshold", p.sharpenThreshold);
    p.sharpenAsShot = 0;
    p.sharpenActive = p.sharpenAmount != 0 ? 1 : 0;

    const int amount = integer(L"NRAmount", 0), radius = integer(L"NRRadius", 0), colour = integer(L"NRColor", 0);
    // An amount of 50 with a radius of 80 gives 0.3, and a radius of 20 halves that to 0.15. The
    // order of the arguments to min matters: it returns the first one when the comparison with a
    // value that is not a number fails, so such a value survives to the test below instead of
    // turning into 1.
    const double luma = std::min(0.3 * amount * std::sqrt(double(radius)) / (50.0 * std::sqrt(80.0)), 1.0);
    // A negative radius has no root: no noise reduction then.
    p.noiseLuma = std::isfinite(luma) ? luma : 0.0;
    // Based on the corrected noiseLuma, so it must come after it. A colour value of 50 gives the
    // same strength as luma, and 100 gives twice that, up to 1.
    p.noiseColor = std::min(p.noiseLuma * colour / 50.0, 1.0);
    p.noiseAsShot = 0;
    p.noiseActive = amount != 0 ? 1 : 0;

    // The record counts quarter turns, with 270 degrees held as one turn the other way. Any other
    // angle, or none, means no turn.
    switch (integer(L"Rotation", 0)) {
        case 90: p.rotate90 = 1; break;
        case 180: p.rotate90 = 2; break;
        case 270: p.rotate90 = -1; break;
        default: p.rotate90 = 0; break;
    }

    p.proportionConstrained = integer(L"ConstrainCroppingProportion", p.proportionConstrained);
    p.proportionConstrainedOriginal = integer(L"UseOriginalCroppingProportion", p.proportionConstrainedOriginal);
    if (integer(L"IsCropAreaDefined", 0) != 0) {
        // The corners are the points with even numbers, in order around the area, which
        // ConvertCornerCrop needs to find the neighbours of a corner.
        static constexpr const wchar_t* kPointIds[4][2] = {
            {L"Point0_X", L"Point0_Y"}, {L"Point2_X", L"Point2_Y"}, {L"Point4_X", L"Point4_Y"}, {L"Point6_X", L"Point6_Y"}};
        DevelopCropPoint corners[4];
        for (int i = 0; i < 4; ++i) {
            real(kPointIds[i][0], corners[i].x);
            real(kPointIds[i][1], corners[i].y);
        }
        DevelopCropPoint leftTop, rightBottom;
        ConvertCornerCrop(corners, p.straightenAngle, leftTop, rightBottom);
        p.cropLeft = leftTop.x;
        p.cropTop = leftTop.y;
        p.cropRight = rightBottom.x;
        p.cropBottom = rightBottom.y;
        p.cropActive = 1;
        p.cropAutomatic = 0;
        double proportion = 0.0;
        // Without a stored proportion the numerator and denominator keep their defaults.
        if (doc.GetFloat(L"CroppingProportion", proportion))
            BestRationalApproximation(proportion, 200, p.proportionNum, p.proportionDen);
    }
    // Must follow the crop, because the straightening angle comes out of the crop corners.
    p.rotationActive = p.straightenAngle != 0.0 || p.rotate90 != 0 ? 1 : 0;

    if (integer(L"LCE-UseResponseCurves", 0) != 0) {
        p.lightingActive = 1;
        p.localContrast = 1;
        // A value of 1.0 stands for no change, so the curves start flat and an array that is
        // missing or short leaves the remaining entries neutral.
        std::fill(std::begin(p.brighteningCurve), std::end(p.brighteningCurve), 1.0);
        std::fill(std::begin(p.darkeningCurve), std::end(p.darkeningCurve), 1.0);
        double buffer[kCurveValues];
        int count = 0;
        // Reads one curve over the flat one and tells whether any value differs from 1.0. A flat
        // curve thus counts as absent and does not switch the lighting mode.
        const auto readCurve = [&](const wchar_t* id, double* target) {
            if (doc.GetFloatArray(id, buffer, count, kCurveValues)) std::copy(buffer, buffer + count, target);
            return std::any_of(target, target + kCurveValues, [](double v) { return v != 1.0; });
        };
        if (readCurve(L"LCE-BrighteningResponseCurve", p.brighteningCurve)) {
            p.lightingActive = p.storedCurves = 1;
            p.lightingMode = 2;
            p.advancedAutoBrighten = 0;
        }
        if (readCurve(L"LCE-DarkeningResponseCurve", p.darkeningCurve)) {
            // Both curves share storedCurves and the mode, so one curve that is not flat is enough
            // to set them; the other then goes along as it stands. The automatic setting is
            // cleared separately for each curve.
            p.lightingActive = p.storedCurves = 1;
            p.lightingMode = 2;
            p.advancedAutoDarken = 0;
        }
    }

    p.useColorProfile = integer(L"UseColorSpace", 0);
    wchar_t path[261];
    if (doc.GetString(L"ColorSpace", path, int(std::size(path)))) {
        const std::wstring full = path;
        // The older form may hold a path, of which the record keeps just the last part:
        // "profiles/wide.icc" becomes "wide.icc". Both kinds of slash are recognised, and a name
        // without one is taken whole.
        const size_t slash = full.find_last_of(L"/\\");
        p.profileName = StoredName(slash == std::wstring::npos ? full : full.substr(slash + 1));
    }
    p.profileActive = p.useColorProfile;

    // The caller's record is replaced in a single step, after the last value has been converted.
    params = p;
    return true;
}

// Copies the chosen groups from one record to another and leaves the rest of the target alone. The
// members listed for a group here must be kept in step with VisitDevelopSettings when a field is
// added.
void CopyDevelopGroups(const CDevelopParams& from, CDevelopParams& to, const DevelopGroupSelection& groups) {
    const auto on = [&groups](int group) { return groups.chosen[size_t(group)]; };
    const auto copy = [](auto& target, const auto& source) {
        // Arrays cannot be assigned, so they are copied element by element. The reference has to
        // be removed first, because a reference to an array does not count as an array type.
        if constexpr (std::is_array_v<std::remove_reference_t<decltype(target)>>)
            std::copy(std::begin(source), std::end(source), std::begin(target));
        else target = source;
    };
    // Takes pointers to members and expands to one copy per member, so a group is described by a
    // plain list.
    const auto copyAll = [&copy](auto& target, const auto& source, auto... members) {
        (copy(target.*members, source.*members), ...);
    };
    using P = CDevelopParams;
    if (on(kDevelopGroupExposure)) to.exposure = from.exposure;
    if (on(kDevelopGroupHighlightRecovery)) to.highlightRecovery = from.highlightRecovery;
    if (on(kDevelopGroupFillLight)) to.fillLight = from.fillLight;
    if (on(kDevelopGroupContrast)) copyAll(to, from, &P::contrast, &P::contrastAsShot);
    if (on(kDevelopGroupSaturation)) copyAll(to, from, &P::saturation, &P::vibrance, &P::vibranceAsShot);
    // The flag is shared by five groups, so it is combined instead of copied: taking over one
    // group must not switch off another that is active in the target. The result is 1 if either
    // record had it set.
    if (on(kDevelopGroupExposure) || on(kDevelopGroupHighlightRecovery) || on(kDevelopGroupFillLight) ||
        on(kDevelopGroupContrast) || on(kDevelopGroupSaturation))
        to.exposureActive = to.exposureActive || from.exposureActive ? 1 : 0;
    if (on(kDevelopGroupWhiteBalance))
        copyAll(to, from, &P::wbActive, &P::wbAsShot, &P::wbRelTemperature, &P::wbRelTint, &P::wbAbsolute,
                &P::wbAbsTemperature, &P::wbAbsTint, &P::wbStrength);
    if (on(kDevelopGroupToneCurves)) copyAll(to, from, &P::toneCurvesActive, &P::toneCurves);
    if (on(kDevelopGroupCameraCurves)) copyAll(to, from, &P::cameraCurvesActive, &P::cameraCurves);
    if (on(kDevelopGroupAdvancedHSL))
        copyAll(to, from, &P::hslActive, &P::hslSaturationCurve, &P::hslHueCurve, &P::hslBrightnessCurve,
                &P::hslSaturationSliders, &P::hslBrightnessSliders, &P::hslHueSliders, &P::hslNumSaturationNodes,
                &P::hslNumBrightnessNodes, &P::hslNumHueNodes, &P::hslSaturationNodesX, &P::hslSaturationNodesY,
                &P::hslBrightnessNodesX, &P::hslBrightnessNodesY, &P::hslHueNodesX, &P::hslHueNodesY,
                &P::hslVerticalSaturation, &P::hslVerticalBrightness, &P::hslVerticalHue);
    if (on(kDevelopGroupColorProfile)) copyAll(to, from, &P::profileActive, &P::useColorProfile, &P::profileName);
    // This list includes localContrast, which VisitDevelopSettings has no id for, so it travels
    // between records but not through the XML text.
    if (on(kDevelopGroupLighting))
        copyAll(to, from, &P::lightingActive, &P::lightingMode, &P::storedCurves, &P::brighteningCurve,
                &P::darkeningCurve, &P::localContrast, &P::shadows, &P::midtones, &P::highlights, &P::eqBrightening,
                &P::eqDarkening, &P::numEQPoints, &P::brighteningEQPoints, &P::darkeningEQPoints, &P::eqAutoBrighten,
                &P::eqAutoDarken, &P::brighteningComp, &P::darkeningComp, &P::brighteningAmp, &P::darkeningAmp,
                &P::advancedAutoBrighten, &P::advancedAutoDarken);
    if (on(kDevelopGroupSharpening))
        copyAll(to, from, &P::sharpenActive, &P::sharpenAsShot, &P::sharpenAmount, &P::sharpenRadius,
                &P::sharpenThreshold);
    if (on(kDevelopGroupNoiseReduction))
        copyAll(to, from, &P::noiseActive, &P::noiseAsShot, &P::noiseLuma, &P::noiseColor);
    if (on(kDevelopGroupChromaticAberration)) copyAll(to, from, &P::caActive, &P::caRedCyan, &P::caBlueYellow);
    if (on(kDevelopGroupLensDistortion)) copyAll(to, from, &P::lensActive, &P::lensCorrection);
    if (on(kDevelopGroupRotation)) copyAll(to, from, &P::rotationActive, &P::rotate90, &P::straightenAngle);
    if (on(kDevelopGroupPerspective))
        copyAll(to, from, &P::perspectiveActive, &P::perspectiveVertical, &P::perspectiveHorizontal, &P::trapezoidH,
                &P::trapezoidV);
    // The two cropExtra fields are likewise copied here without having an id in the document.
    if (on(kDevelopGroupCrop))
        copyAll(to, from, &P::cropActive, &P::cropAutomatic, &P::cropLeft, &P::cropTop, &P::cropRight, &P::cropBottom,
                &P::proportionConstrained, &P::proportionConstrainedOriginal, &P::proportionNum, &P::proportionDen,
                &P::cropExtra1, &P::cropExtra2);
}
