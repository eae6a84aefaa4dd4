// The resize operation's settings: every image of a run is scaled to a size in megapixels, in
// percent, in pixels or as a print size, never enlarged or never reduced if asked, fitted into the
// box in one of four ways, and kept in proportion, padded with bars or stretched. The settings
// also work out the sizes, for the resize filter and the settings page's preview.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "BatchProfiles/BatchProOperation.h"
#include "BatchProfiles/BatchReader.h"
#include "Win/WinTypes.h"

class CBatchProResize : public CBatchProOperation {
public:
    // One table holds every enumeration's names, so the values are unique across them.
    enum : int32_t {
        kMegapixels = 1, kPercent = 2, kPixelDimensions = 3, kPrintDimensions = 4,
        kInches = 5, kMillimetres = 6, kCentimetres = 7,
        kFitWidthAndHeight = 8, kFitWidthOrHeight = 9, kFitWidth = 10, kFitHeight = 11,
        kReduceOnly = 12, kEnlargeOnly = 13, kReduceOrEnlarge = 14,
        kOriginal = 15, kAddBars = 16, kStretch = 17,
        kBox = 18, kTriangle = 19, kBicubic = 20, kBell = 21, kBSpline = 22, kLanczos = 23, kMitchell = 24,
        kVavirire = 25,
    };

    CBatchProResize();
    // Copies take what CopyFrom takes; the page flag of a copy starts at 0.
    CBatchProResize(const CBatchProResize& source) = default;
    CBatchProResize& operator=(const CBatchProResize& source);
    ~CBatchProResize() override = default;

    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override;
    void CopyFrom(const CBatchProResize* source);
    std::unique_ptr<CBatchProResize> Clone() const;

    // The canvas (the output, with bars where it is larger) and the image scaled into it for a
    // width × height source; either may be null. False for a source below 1 × 1, a setting
    // outside its list, or a size below 1 × 1 or larger than an image can be (a 64-bit image of
    // more than kMaxDibImageBytes): profiles can ask for any size, so nothing here overflows.
    bool GetTargetSize(int32_t width, int32_t height, SIZE* canvas, SIZE* image) const;

    // red + green × 256 + blue × 65536; SetBarColor keeps the three low bytes.
    COLORREF GetBarColor() const;
    void SetBarColor(COLORREF color);

    // The text ignoring case: a value of the table above 0 is stored (true), otherwise the
    // setting's fallback, its default (false). Any name of the one table is taken.
    bool SetTypeByName(std::wstring_view text);
    bool SetPrintUnitByName(std::wstring_view text);
    bool SetFitByName(std::wstring_view text);
    bool SetReduceEnlargeByName(std::wstring_view text);
    bool SetAspectHandlingByName(std::wstring_view text);
    bool SetResamplingByName(std::wstring_view text);

    int32_t GetType() const { return m_nType; }
    void SetType(int32_t value) { m_nType = value; }
    double GetMegapixels() const { return m_dMegapixels; }
    void SetMegapixels(double value) { m_dMegapixels = value; }
    int32_t GetPixelWidth() const { return m_nPixelWidth; }
    void SetPixelWidth(int32_t value) { m_nPixelWidth = value; }
    int32_t GetPixelHeight() const { return m_nPixelHeight; }
    void SetPixelHeight(int32_t value) { m_nPixelHeight = value; }
    double GetPercentWidth() const { return m_dPercentWidth; }
    void SetPercentWidth(double value) { m_dPercentWidth = value; }
    double GetPercentHeight() const { return m_dPercentHeight; }
    void SetPercentHeight(double value) { m_dPercentHeight = value; }
    double GetPrintWidth() const { return m_dPrintWidth; }
    void SetPrintWidth(double value) { m_dPrintWidth = value; }
    double GetPrintHeight() const { return m_dPrintHeight; }
    void SetPrintHeight(double value) { m_dPrintHeight = value; }
    int32_t GetPrintResolution() const { return m_nPrintResolution; }
    void SetPrintResolution(int32_t value) { m_nPrintResolution = value; }
    int32_t GetPrintUnit() const { return m_nPrintUnit; }
    void SetPrintUnit(int32_t value) { m_nPrintUnit = value; }
    int32_t GetFit() const { return m_nFit; }
    void SetFit(int32_t value) { m_nFit = value; }
    int32_t GetReduceEnlarge() const { return m_nReduceEnlarge; }
    void SetReduceEnlarge(int32_t value) { m_nReduceEnlarge = value; }
    int32_t GetAspectHandling() const { return m_nAspectHandling; }
    void SetAspectHandling(int32_t value) { m_nAspectHandling = value; }
    // 18 box to 25 vavirire, as the resize filter takes it.
    int32_t GetResampling() const { return m_nResampling; }
    void SetResampling(int32_t value) { m_nResampling = value; }
    // The bar colour's components keep their low eight bits (300 is 44).
    uint8_t GetBarRed() const { return m_barRed; }
    void SetBarRed(int32_t value) { m_barRed = uint8_t(value & 0xFF); }
    uint8_t GetBarGreen() const { return m_barGreen; }
    void SetBarGreen(int32_t value) { m_barGreen = uint8_t(value & 0xFF); }
    uint8_t GetBarBlue() const { return m_barBlue; }
    void SetBarBlue(int32_t value) { m_barBlue = uint8_t(value & 0xFF); }

private:
    int32_t m_nType;
    double m_dMegapixels;
    int32_t m_nPixelWidth;
    int32_t m_nPixelHeight;
    double m_dPercentWidth;
    double m_dPercentHeight;
    double m_dPrintWidth;
    double m_dPrintHeight;
    int32_t m_nPrintResolution;
    int32_t m_nPrintUnit;
    int32_t m_nFit;
    int32_t m_nReduceEnlarge;
    int32_t m_nAspectHandling;
    int32_t m_nResampling;
    uint8_t m_barRed;
    uint8_t m_barGreen;
    uint8_t m_barBlue;
};

// The reader of the "Resize" element.
class BatchProResizeImpl : public CBatchOperationReader {
public:
    BatchProResizeImpl();
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<BatchProResizeImpl>(); }

protected:
    void ReadSettings() override;
};

bool RegisterBatchProResizeReader();
