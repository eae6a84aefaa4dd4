// The vignette operation's settings: an area of every image (round by default) stays clear, and
// one of fourteen effects is laid outside it, fading in over a transition band. The numbers are
// those of the vignette image filter, handed over as they stand.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "BatchProfiles/BatchProOperation.h"
#include "BatchProfiles/BatchReader.h"

class CBatchVignette : public CBatchProOperation {
public:
    // The effects outside the clear area, as the vignette filter numbers its styles.
    enum Operation : int32_t {
        kColor = 0, kSaturation, kBlur, kClouds, kEdges, kRadialWaves, kRadialBlur, kZoomBlur,
        kCrayon, kDauber, kPixelate, kOld, kGlowingEdges, kRipple,
    };

    CBatchVignette();
    ~CBatchVignette() override = default;

    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override;

    // A name of the table ignoring case is stored (true); otherwise "color", 0 (false).
    bool SetOperationByName(std::wstring_view text);

    // The outline is drawn only once a settings page has written the object (its page flag), so
    // settings loaded from a profile never draw it, whatever they store.
    int32_t GetOutlineInEffect() const { return GetPageFlag() && m_bShowOutline ? 1 : 0; }

    int32_t GetHorizontal() const { return m_nHorizontal; }
    void SetHorizontal(int32_t value) { m_nHorizontal = value; }
    int32_t GetVertical() const { return m_nVertical; }
    void SetVertical(int32_t value) { m_nVertical = value; }
    int32_t GetClear() const { return m_nClear; }
    void SetClear(int32_t value) { m_nClear = value; }
    int32_t GetTransition() const { return m_nTransition; }
    void SetTransition(int32_t value) { m_nTransition = value; }
    int32_t GetRound() const { return m_bRound; }
    void SetRound(int32_t value) { m_bRound = value; }
    int32_t GetOperation() const { return m_nOperation; }
    void SetOperation(int32_t value) { m_nOperation = value; }
    // The filter colour's components as stored; the filter takes their low eight bits.
    int32_t GetFilterRed() const { return m_nFilterRed; }
    void SetFilterRed(int32_t value) { m_nFilterRed = value; }
    int32_t GetFilterGreen() const { return m_nFilterGreen; }
    void SetFilterGreen(int32_t value) { m_nFilterGreen = value; }
    int32_t GetFilterBlue() const { return m_nFilterBlue; }
    void SetFilterBlue(int32_t value) { m_nFilterBlue = value; }
    int32_t GetShowOutline() const { return m_bShowOutline; }
    void SetShowOutline(int32_t value) { m_bShowOutline = value; }
    int32_t GetSetting() const { return m_nSetting; }
    void SetSetting(int32_t value) { m_nSetting = value; }

private:
    int32_t m_nHorizontal;
    int32_t m_nVertical;
    int32_t m_nClear;
    int32_t m_nTransition;
    int32_t m_bRound;
    int32_t m_nOperation;
    int32_t m_nFilterRed;
    int32_t m_nFilterGreen;
    int32_t m_nFilterBlue;
    int32_t m_bShowOutline;
    int32_t m_nSetting;
};

// The reader of the "Vignette" element.
class BatchVignetteImpl : public CBatchOperationReader {
public:
    BatchVignetteImpl();
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<BatchVignetteImpl>(); }

protected:
    void ReadSettings() override;
};

bool RegisterBatchVignetteReader();
