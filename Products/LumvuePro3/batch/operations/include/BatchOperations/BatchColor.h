// The settings of the three colour operations of a batch run: the colour operation (a colour
// cast correction or a saturation change, by its current tab), the channel mixer (a monochrome
// mix of the three channels plus a brightness offset) and sepia (nothing beyond being switched
// on). Plain values: the pages write them, the filters read them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "BatchProfiles/BatchProOperation.h"
#include "BatchProfiles/BatchReader.h"

class CBatchColor : public CBatchProOperation {
public:
    enum Tab : int32_t { kTabColorCast = 7, kTabSaturation = 8 };
    enum WhitePoint : int32_t { kCustom = 0, kSunny, kCloudy, kShade, kTungsten, kFluorescent, kFlash };

    CBatchColor();
    ~CBatchColor() override = default;

    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override;
    void CopyFrom(const CBatchColor* source);

    // "Tab@" and the text, ignoring case: a value above 0 is stored (true), otherwise 7.
    bool SetTabByName(std::wstring_view text);
    // The text as it stands, ignoring case: any name of the table is stored (true), otherwise 0.
    bool SetWhitePointByName(std::wstring_view text);

    int32_t GetCurrentTab() const { return m_nCurrentTab; }
    void SetCurrentTab(int32_t value) { m_nCurrentTab = value; }
    int32_t GetTint() const { return m_nTint; }
    void SetTint(int32_t value) { m_nTint = value; }
    int32_t GetCastRed() const { return m_nCastRed; }
    void SetCastRed(int32_t value) { m_nCastRed = value; }
    int32_t GetCastGreen() const { return m_nCastGreen; }
    void SetCastGreen(int32_t value) { m_nCastGreen = value; }
    int32_t GetCastBlue() const { return m_nCastBlue; }
    void SetCastBlue(int32_t value) { m_nCastBlue = value; }
    int32_t GetStrength() const { return m_nStrength; }
    void SetStrength(int32_t value) { m_nStrength = value; }
    int32_t GetWhitePoint() const { return m_nWhitePoint; }
    void SetWhitePoint(int32_t value) { m_nWhitePoint = value; }
    int32_t GetTemperature() const { return m_nTemperature; }
    void SetTemperature(int32_t value) { m_nTemperature = value; }
    int32_t GetSaturation() const { return m_nSaturation; }
    void SetSaturation(int32_t value) { m_nSaturation = value; }

private:
    int32_t m_nCurrentTab = kTabColorCast;
    int32_t m_nTint = 5;
    int32_t m_nCastRed = 255;
    int32_t m_nCastGreen = 255;
    int32_t m_nCastBlue = 255;
    int32_t m_nStrength = 100;
    int32_t m_nWhitePoint = kCustom;
    int32_t m_nTemperature = 4920;
    int32_t m_nSaturation = 0;
};

class CBatchChannelMixer : public CBatchProOperation {
public:
    CBatchChannelMixer() = default;
    ~CBatchChannelMixer() override = default;

    void Dump() override;
    std::wstring GetXML(int indent) override;
    void SetDefaults() override;
    void CopyFrom(const CBatchChannelMixer* source);

    int32_t GetRed() const { return m_nRed; }
    void SetRed(int32_t value) { m_nRed = value; }
    int32_t GetGreen() const { return m_nGreen; }
    void SetGreen(int32_t value) { m_nGreen = value; }
    int32_t GetBlue() const { return m_nBlue; }
    void SetBlue(int32_t value) { m_nBlue = value; }
    int32_t GetBrightness() const { return m_nBrightness; }
    void SetBrightness(int32_t value) { m_nBrightness = value; }

private:
    int32_t m_nRed = 30;
    int32_t m_nGreen = 59;
    int32_t m_nBlue = 11;
    int32_t m_nBrightness = 0;
};

// No settings of its own; SetDefaults stays the base's.
class CBatchSepia : public CBatchProOperation {
public:
    CBatchSepia() = default;
    ~CBatchSepia() override = default;

    void Dump() override;
    std::wstring GetXML(int indent) override;
};

// The readers of the "Color", "ChannelMixer" and "Sepia" elements. The colour reader takes the
// cast colour from the `Channels` element that the writer puts inside `Color`.
class BatchColorImpl : public CBatchOperationReader {
public:
    BatchColorImpl();
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<BatchColorImpl>(); }

protected:
    void ReadSettings() override;
};

class BatchChannelMixerImpl : public CBatchOperationReader {
public:
    BatchChannelMixerImpl();
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<BatchChannelMixerImpl>(); }

protected:
    void ReadSettings() override;
};

class BatchSepiaImpl : public CBatchOperationReader {
public:
    BatchSepiaImpl();
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<BatchSepiaImpl>(); }

protected:
    void ReadSettings() override;
};

// Register the readers for the profile walker ("Color", "ChannelMixer", "Sepia").
bool RegisterBatchColorReader();
bool RegisterBatchChannelMixerReader();
bool RegisterBatchSepiaReader();
