// Reads and changes single values of a develop-settings document by plain
// string search, without parsing it. An element is found by its complete
// opening tag as the suite writes it, e.g. <int id="CroppedRotatedWidth">.
//
// Catalogs carry these documents as text and write them back after a change,
// so every setter leaves the rest of the text exactly as it was: a replaced
// value keeps its element's place, indentation and line end, and a new
// element goes on a line of its own, two tabs deep, just before the first
// "</parameters>".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Curve nodes of the four channels, in the order red, blue, green, RGB.
struct DevelopCurvePoint {
    int32_t x;
    int32_t y;
};
struct DevelopCurveNodes {
    static constexpr int kMaxNodes = 256;
    int32_t counts[4];
    DevelopCurvePoint nodes[4][kMaxNodes];
};
static_assert(sizeof(DevelopCurveNodes) == 16 + 4 * 256 * 8);

// The crop rectangle's eight points (corners and edge middles) as fractions
// of the image, and the crop controls' proportion settings.
struct DevelopCropPoint {
    double x = 0.0;
    double y = 0.0;
};
struct DevelopCropValues {
    DevelopCropPoint points[8];
    int32_t constrainProportion;
    double proportion;
    int32_t useOriginalProportion;
    int32_t proportionChoice;
    int32_t cropAreaDefined;
};
static_assert(sizeof(DevelopCropValues) == 160);

// Local contrast: the light equaliser's `points` levels and the two response
// curves of 256 values each. Null tables are not written.
struct DevelopLceValues {
    int32_t brightening;
    int32_t darkening;
    int32_t points;
    const int32_t* brighteningLevels;
    const int32_t* darkeningLevels;
    int32_t useResponseCurves;
    const double* brighteningCurve;
    const double* darkeningCurve;
};

class CDevelopSettingsText {
public:
    static constexpr const wchar_t* kWidthTag = L"<int id=\"CroppedRotatedWidth\">";
    static constexpr const wchar_t* kHeightTag = L"<int id=\"CroppedRotatedHeight\">";
    static constexpr int kResponseCurveSize = 256;

    explicit CDevelopSettingsText(const wchar_t* settings = nullptr);

    // Element primitives; `tag` is the whole opening tag. Append inserts a new
    // element (1, or 0 without a "</parameters>" past the document's start);
    // Replace changes the value of the first element with that tag (1, or 0
    // when there is none). Floats are written "%.6f" after single precision,
    // arrays as the count and each value followed by a blank. String values
    // are written as XML text ("&", "<" and ">" as character references),
    // so no value can end its element or the document; an empty value is
    // written "(null)".
    int AppendInt(const wchar_t* tag, int value);
    int AppendFloat(const wchar_t* tag, float value);
    int AppendFloatArray(const wchar_t* tag, const double* values, int count);
    int AppendString(const wchar_t* tag, const wchar_t* value);
    int ReplaceInt(const wchar_t* tag, int value);
    int ReplaceFloat(const wchar_t* tag, float value);
    int ReplaceFloatArray(const wchar_t* tag, const double* values, int count);
    int ReplaceString(const wchar_t* tag, const wchar_t* value);

    // 0 when absent. A tag that starts the text (index 0 or 1) does not count.
    int GetInt(const wchar_t* tag) const;
    float GetFloat(const wchar_t* tag) const;
    // Fills up to `expected` values; true only when the element holds exactly
    // that many, each followed by a blank.
    bool GetFloatArray(const wchar_t* tag, double* values, int expected) const;
    int GetString(const wchar_t* tag, std::wstring& out) const;

    // The same getters over another text; this document is left as it is.
    int GetIntFromText(const wchar_t* settings, const wchar_t* tag) const;
    float GetFloatFromText(const wchar_t* settings, const wchar_t* tag) const;
    bool GetFloatArrayFromText(const wchar_t* settings, const wchar_t* tag, double* values, int expected) const;
    // The buffer receives the value, or an empty text when the element is
    // missing or the value does not fit (result 0 in both cases).
    int GetStringFromText(const wchar_t* settings, const wchar_t* tag, wchar_t* buffer, size_t bufferSize) const;

    // Settings of several elements. Each element is replaced, or appended when
    // it is absent, in the order given; the result is that of the last one.
    int SetCroppedRotatedSize(int width, int height);
    int SetWhiteBalance(int temperature, int tint);
    int SetApplyWB(int value);
    int SetUseMultipliers(int value);
    int SetColorSpace(int use, const wchar_t* name);
    int SetSaturation(int value);
    int SetExposureCompensation(int value);
    int SetContrastCompensation(int value);
    int SetHighlightRecovery(int value);
    int SetFillLight(int value);
    int SetLce(DevelopLceValues values);
    int SetNoiseReduction(int amount, int radius, int color);
    int SetUnsharpMask(int amount, int radius, int threshold);
    int SetRotation(int value);
    int SetCrop(const DevelopCropValues& values);
    int SetLuminance(int value);
    int SetLuminanceWhite(int value);
    int SetLuminanceBlack(int value);
    int SetLuminanceGamma(double value);
    int SetRedWhite(int value);
    int SetRedBlack(int value);
    int SetRedGamma(double value);
    int SetGreenWhite(int value);
    int SetGreenBlack(int value);
    int SetGreenGamma(double value);
    int SetBlueWhite(int value);
    int SetBlueBlack(int value);
    int SetBlueGamma(double value);
    // Channel 0 red, 1 blue, 2 green, 3 luminance; any other writes only
    // Luminance = 1.
    int SetLevels(int channel, int white, float gamma, int black);
    // Modes 0 to 2; 0 and nothing written for any other.
    int SetCurveMode(unsigned mode);
    // Counts outside 0 to 256 are written clamped, so no node past a table is read.
    int SetCurveNodesEx(const DevelopCurveNodes& nodes);
    int SetCurveNodes(const DevelopCurveNodes& plain, const DevelopCurveNodes& extended);
    // The extended width goes to CurveControlWidth after the plain width, the
    // id that the extended pair below reads and writes.
    int SetCurveControlSize(int width, int height, int extendedWidth, int extendedHeight);
    int SetCurveControlSizeEx(const int32_t size[2]);
    // Crop points back to the whole image, no straightening, rotation or crop.
    int ResetGeometry();

    // True when both are non-zero.
    int GetCroppedRotatedSize(int& width, int& height) const;
    // True when the temperature is non-zero.
    bool GetWhiteBalance(int& temperature, int& tint) const;
    int GetUseMultipliers() const;
    // The name stays valid until the next call; empty when absent.
    const wchar_t* GetColorSpace(int& use);
    // The counts come from the document: one outside 0 to 256 is clamped and
    // the result is false.
    bool GetCurveNodesEx(DevelopCurveNodes& nodes) const;
    // Width and extended height; returns the height.
    int GetCurveControlSizeEx(int32_t size[2]) const;

    // Reads "<folder>/RAW Defaults/<name>" (a name with a separator: that path,
    // a relative one below "RAW Defaults"): UTF-16LE after a byte-order mark.
    // The name comes from a picture's own metadata, so only a file whose
    // canonical path lies inside "<folder>/RAW Defaults" or inside `userFolder`
    // is read. Empty on any failure and for every other file.
    const std::wstring& LoadDefaultsFile(const wchar_t* fileName, const wchar_t* folder,
                                         const wchar_t* userFolder = nullptr);

    const std::wstring& GetSettingsText() const { return m_settings; }
    const std::wstring& GetLoadedText() const { return m_loaded; }

private:
    int Append(const wchar_t* tag, const std::wstring& value, const wchar_t* end);
    int Replace(const wchar_t* tag, const std::wstring& value, const wchar_t* end);
    int Upsert(const wchar_t* tag, const std::wstring& value, const wchar_t* end);
    int SetInt(const std::wstring& id, int value);
    int SetFloat(const std::wstring& id, double value);
    int SetCurveCounts(const DevelopCurveNodes& nodes, const wchar_t* suffix);
    int SetCurvePoints(const DevelopCurveNodes& nodes, const wchar_t* kind, int result);

    std::wstring m_loaded;
    std::wstring m_settings;
    std::wstring m_colorSpace;
};
