// The settings of the three detail operations of a batch run: local contrast enhancement (LCE),
// sharpness (an unsharp mask) and noise removal (one of five methods). Plain values: the pages
// write them, the filters read them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "BatchProfiles/BatchProOperation.h"
#include "BatchProfiles/BatchReader.h"
#include "SharpnessOperation/SharpnessState.h"

class CBatchLCE : public CBatchProOperation {
public:
    CBatchLCE() = default;
    ~CBatchLCE() override = default;

    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override;
    void CopyFrom(const CBatchLCE* source);

    int32_t GetBrighteningEnable() const { return m_bBrighteningEnable; }
    void SetBrighteningEnable(int32_t value) { m_bBrighteningEnable = value; }
    int32_t GetBrighteningLevel() const { return m_nBrighteningLevel; }
    void SetBrighteningLevel(int32_t value) { m_nBrighteningLevel = value; }
    int32_t GetBrighteningCompression() const { return m_nBrighteningCompression; }
    void SetBrighteningCompression(int32_t value) { m_nBrighteningCompression = value; }
    int32_t GetDarkeningEnable() const { return m_bDarkeningEnable; }
    void SetDarkeningEnable(int32_t value) { m_bDarkeningEnable = value; }
    int32_t GetDarkeningLevel() const { return m_nDarkeningLevel; }
    void SetDarkeningLevel(int32_t value) { m_nDarkeningLevel = value; }
    int32_t GetDarkeningCompression() const { return m_nDarkeningCompression; }
    void SetDarkeningCompression(int32_t value) { m_nDarkeningCompression = value; }
    int32_t GetColorBoost() const { return m_nColorBoost; }
    void SetColorBoost(int32_t value) { m_nColorBoost = value; }
    int32_t GetUseExposureWarning() const { return m_bUseExposureWarning; }
    void SetUseExposureWarning(int32_t value) { m_bUseExposureWarning = value; }
    int32_t GetUseAutoSettings() const { return m_bUseAutoSettings; }
    void SetUseAutoSettings(int32_t value) { m_bUseAutoSettings = value; }

    // The exposure warning is only drawn once a settings page has written the object (its page
    // flag), so a profile loaded fresh runs without one: 0 then, whatever the flag says.
    int32_t GetExposureWarningInEffect() const { return GetPageFlag() ? m_bUseExposureWarning : 0; }

private:
    int32_t m_bBrighteningEnable = 1;
    int32_t m_nBrighteningLevel = 100;
    int32_t m_nBrighteningCompression = 0;
    int32_t m_bDarkeningEnable = 1;
    int32_t m_nDarkeningLevel = 100;
    int32_t m_nDarkeningCompression = 0;
    int32_t m_nColorBoost = 67;
    int32_t m_bUseExposureWarning = 0;
    int32_t m_bUseAutoSettings = 0;
};

class CBatchSharpness : public CBatchProOperation {
public:
    CBatchSharpness() = default;
    ~CBatchSharpness() override = default;

    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override;
    void CopyFrom(const CBatchSharpness* source);

    int32_t GetAmount() const { return m_nAmount; }
    void SetAmount(int32_t value) { m_nAmount = value; }
    int32_t GetThreshold() const { return m_nThreshold; }
    void SetThreshold(int32_t value) { m_nThreshold = value; }
    int32_t GetRadius() const { return m_nRadius; }
    void SetRadius(int32_t value) { m_nRadius = value; }
    int32_t GetSoftenThreshold() const { return m_bSoftenThreshold; }
    void SetSoftenThreshold(int32_t value) { m_bSoftenThreshold = value; }

private:
    int32_t m_nAmount = kUnsharpAmountDefault;
    int32_t m_nThreshold = kUnsharpThresholdDefault;
    int32_t m_nRadius = kUnsharpRadiusDefault;
    int32_t m_bSoftenThreshold = 1;
};

class CBatchNoiseRemoval : public CBatchProOperation {
public:
    enum Option : int32_t { kX = 0, kPlus = 1, kHybrid = 2, kSquare = 3, kDespeckle = 4 };

    CBatchNoiseRemoval() = default;
    ~CBatchNoiseRemoval() override = default;

    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override;
    void CopyFrom(const CBatchNoiseRemoval* source);

    // "X", "Plus", "Hybrid", "Square", "Despeckle"; "" for any other value.
    static std::wstring GetOptionName(int32_t option);
    // One of the five names ignoring case is stored (true); otherwise option 0 ("X") and the line
    // "unknown option: " with the text in the debug text (false).
    bool SetOptionByName(std::wstring_view text);

    int32_t GetOption() const { return m_nOption; }
    void SetOption(int32_t value) { m_nOption = value; }
    int32_t GetAmount() const { return m_nAmount; }
    void SetAmount(int32_t value) { m_nAmount = value; }
    int32_t GetRadius() const { return m_nRadius; }
    void SetRadius(int32_t value) { m_nRadius = value; }
    int32_t GetColorNoiseReduction() const { return m_nColorNoiseReduction; }
    void SetColorNoiseReduction(int32_t value) { m_nColorNoiseReduction = value; }

private:
    int32_t m_nOption = kHybrid;
    int32_t m_nAmount = 25;
    int32_t m_nRadius = 15;
    int32_t m_nColorNoiseReduction = 50;
};

// The sharpness record as the unsharp mask operation's settings, its values as they stand: the
// filter applies what the profile holds, as it always has.
UnsharpState ReadBatchSharpness(const CBatchSharpness& settings);

// The readers of the "LCE", "Sharpness" and "NoiseRemoval" elements.
class BatchLCEImpl : public CBatchOperationReader {
public:
    BatchLCEImpl();
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<BatchLCEImpl>(); }

protected:
    void ReadSettings() override;
};

class BatchSharpnessImpl : public CBatchOperationReader {
public:
    BatchSharpnessImpl();
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<BatchSharpnessImpl>(); }

protected:
    void ReadSettings() override;
};

class BatchNoiseRemovalImpl : public CBatchOperationReader {
public:
    BatchNoiseRemovalImpl();
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<BatchNoiseRemovalImpl>(); }

protected:
    void ReadSettings() override;
};

// Register the readers for the profile walker ("LCE", "Sharpness", "NoiseRemoval").
bool RegisterBatchLCEReader();
bool RegisterBatchSharpnessReader();
bool RegisterBatchNoiseRemovalReader();
