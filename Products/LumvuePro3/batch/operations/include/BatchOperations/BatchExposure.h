// The settings of the exposure operation of a batch run: brightness and contrast, levels,
// automatic exposure and tone curves at once, with the current tab choosing which one the run
// applies. The settings pages write it on the user-interface thread while the exposure filter
// reads it on a worker or the preview thread; the curve point lists and their lookup tables are
// the only parts that are not plain values, and they are only reached under the object's lock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "BatchOperations/BatchCubicCurve.h"
#include "BatchProfiles/BatchProOperation.h"
#include "BatchProfiles/BatchReader.h"
#include "LevelsOperation/LevelsState.h"

// Black and white point and gamma of one channel of the levels tab.
struct BatchLevelRecord {
    int32_t black = 0;
    double gamma = 1.0;
    int32_t white = 255;
    friend bool operator==(const BatchLevelRecord&, const BatchLevelRecord&) = default;
};

class CBatchExposure : public CBatchProOperation {
public:
    enum Tab : int32_t { kTabBrightness = 11, kTabLevel = 12, kTabAutoExposure = 13, kTabCurve = 14 };
    enum AutoOption : int32_t { kAutoContrastAndColor = 1, kAutoContrast = 2 };
    enum LevelChannel : int32_t { kLevelLuminance = 3, kLevelRed = 4, kLevelGreen = 5, kLevelBlue = 6 };
    enum CurveChannel : int32_t { kCurveChannelRGB = 7, kCurveChannelRed = 8, kCurveChannelGreen = 9, kCurveChannelBlue = 10 };
    // Positions of the four level records, point lists and curve caches.
    enum Index : int32_t { kRGB = 0, kRed = 1, kGreen = 2, kBlue = 3 };
    static constexpr int32_t kLuminance = kRGB;

    CBatchExposure();
    ~CBatchExposure() override = default;

    void Dump() override;
    std::wstring GetXML(int indent) override;
    // Every setting back to its default, the current tab to 11; the curves stay as they are.
    void SetDefaults() override;
    // The base's copy, then every setting and the four point lists. The caches stay: each is
    // rebuilt from its own inputs when it is next used.
    void CopyFrom(const CBatchExposure* source);

    // Each looks the text up with its group ("Tab@", "Exposure@", "Level@", "Curve@") in the name
    // table ignoring case; a value above 0 is stored (true), otherwise the fallback (13, 1, 3, 7).
    bool SetTabByName(std::wstring_view text);
    bool SetAutoOptionByName(std::wstring_view text);
    bool SetLevelChannelByName(std::wstring_view text);
    bool SetCurveChannelByName(std::wstring_view text);

    int32_t GetCurrentTab() const { return m_nCurrentTab; }
    void SetCurrentTab(int32_t value) { m_nCurrentTab = value; }
    int32_t GetAutoStrength() const { return m_nAutoStrength; }
    void SetAutoStrength(int32_t value) { m_nAutoStrength = value; }
    double GetAutoAmount() const { return m_dAutoAmount; }
    void SetAutoAmount(double value) { m_dAutoAmount = value; }
    int32_t GetAutoOption() const { return m_nAutoOption; }
    void SetAutoOption(int32_t value) { m_nAutoOption = value; }
    int32_t GetAutoWarning() const { return m_bAutoWarning; }
    void SetAutoWarning(int32_t value) { m_bAutoWarning = value; }
    int32_t GetExposure() const { return m_nExposure; }
    void SetExposure(int32_t value) { m_nExposure = value; }
    int32_t GetFillLight() const { return m_nFillLight; }
    void SetFillLight(int32_t value) { m_nFillLight = value; }
    int32_t GetBrightness() const { return m_nBrightness; }
    void SetBrightness(int32_t value) { m_nBrightness = value; }
    int32_t GetContrast() const { return m_nContrast; }
    void SetContrast(int32_t value) { m_nContrast = value; }
    int32_t GetGamma() const { return m_nGamma; }
    void SetGamma(int32_t value) { m_nGamma = value; }
    double GetGammaValue() const { return m_dGammaValue; }
    void SetGammaValue(double value) { m_dGammaValue = value; }
    int32_t GetBrightnessWarning() const { return m_bBrightnessWarning; }
    void SetBrightnessWarning(int32_t value) { m_bBrightnessWarning = value; }
    int32_t GetLevelChannel() const { return m_nLevelChannel; }
    void SetLevelChannel(int32_t value) { m_nLevelChannel = value; }
    int32_t GetLevelWarning() const { return m_bLevelWarning; }
    void SetLevelWarning(int32_t value) { m_bLevelWarning = value; }
    // Luminance, red, green, blue (kLuminance … kBlue); another index gives the default record
    // and sets nothing.
    BatchLevelRecord GetLevel(int32_t index) const;
    void SetLevel(int32_t index, const BatchLevelRecord& level);
    int32_t GetCurveChannel() const { return m_nCurveChannel; }
    void SetCurveChannel(int32_t value) { m_nCurveChannel = value; }
    int32_t GetShowHistogram() const { return m_bShowHistogram; }
    void SetShowHistogram(int32_t value) { m_bShowHistogram = value; }
    int32_t GetCurveWarning() const { return m_bCurveWarning; }
    void SetCurveWarning(int32_t value) { m_bCurveWarning = value; }
    int32_t GetControlWidth() const { return m_nControlWidth; }
    void SetControlWidth(int32_t value) { m_nControlWidth = value; }
    int32_t GetControlHeight() const { return m_nControlHeight; }
    void SetControlHeight(int32_t value) { m_nControlHeight = value; }

    // The exposure warning of the current tab's adjustment (brightness for a tab outside 12 to
    // 14). A warning is only drawn once a settings page has written the object (its page flag),
    // so a profile loaded fresh runs without one: 0 then, whatever the flags say.
    int32_t GetWarningInEffect() const;

    // ---- Curves (each under the lock) ------------------------------------------------
    // Copies, so that a page editing a curve never frees points that a filter still reads.
    BatchCurvePoints GetCurvePoints(int32_t index) const;
    BatchCurvePoints GetRGBCurvePoints() const { return GetCurvePoints(kRGB); }
    BatchCurvePoints GetRedCurvePoints() const { return GetCurvePoints(kRed); }
    BatchCurvePoints GetGreenCurvePoints() const { return GetCurvePoints(kGreen); }
    BatchCurvePoints GetBlueCurvePoints() const { return GetCurvePoints(kBlue); }
    // Replaces the list; an index outside 0 to 3 does nothing.
    void SetCurvePoints(int32_t index, BatchCurvePoints points);

    // The lock the filter holds while it rebuilds and applies the four caches; it may call the
    // accessors above while holding it.
    std::unique_lock<std::recursive_mutex> LockCurves() const { return std::unique_lock(m_lock); }
    // The cache of one curve (0 to 3, clamped); only while LockCurves is held.
    CBatchCubicCurve& GetCurveCache(int32_t index);

private:
    friend class BatchExposureImpl;

    bool SetByName(std::wstring_view group, std::wstring_view text, int32_t& member, int32_t fallback);

    mutable std::recursive_mutex m_lock;
    int32_t m_nCurrentTab = kTabBrightness;
    int32_t m_nAutoStrength = 0;
    double m_dAutoAmount = 0.0;
    int32_t m_nAutoOption = kAutoContrastAndColor;
    int32_t m_bAutoWarning = 0;
    int32_t m_nExposure = 0;
    int32_t m_nFillLight = 0;
    int32_t m_nBrightness = 0;
    int32_t m_nContrast = 0;
    int32_t m_nGamma = 50;
    double m_dGammaValue = 1.0;
    int32_t m_bBrightnessWarning = 0;
    int32_t m_nLevelChannel = kLevelLuminance;
    int32_t m_bLevelWarning = 0;
    std::array<BatchLevelRecord, 4> m_levels;
    int32_t m_nCurveChannel = kCurveChannelRGB;
    int32_t m_bShowHistogram = 1;
    int32_t m_bCurveWarning = 0;
    int32_t m_nControlWidth = 191;
    int32_t m_nControlHeight = 197;
    std::array<BatchCurvePoints, 4> m_curves;
    std::array<CBatchCubicCurve, 4> m_curveCaches;
};

// The reader of the "Exposure" element. Each curve's block gives one point per `Point` element in
// document order; a list keeps at most CBatchCubicCurve::kMaxPoints points, and the rest are
// dropped with one "invalid value : " line.
class BatchExposureImpl : public CBatchOperationReader {
public:
    BatchExposureImpl();
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<BatchExposureImpl>(); }

protected:
    void ReadSettings() override;

private:
    void ReadCurves(CBatchExposure& exposure);
};

// The levels tab as the levels operation's settings, over what `levels` held: the four channels'
// points and gammas as the record holds them, luminance mode for channel code 3 and colour mode for
// any other, and the warning flag. The filter renders the values as they stand; the settings page
// brings them inside its ranges.
void ReadBatchLevels(const CBatchExposure& record, LevelsState& levels);

// Registers the reader for the profile walker ("Exposure").
bool RegisterBatchExposureReader();
