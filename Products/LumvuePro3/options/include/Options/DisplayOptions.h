// Image display: dithering, gamma, resampling, animation, RAW previews and the
// backup reminder; the thumbnail cache folder; colour management.
#pragma once

#include "Options/OptionsTemplate.h"

class CDisplayOptions : public COptionsTemplate {
public:
    explicit CDisplayOptions(std::wstring keyPath);
    ~CDisplayOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override;

    int m_dither8 = 1;
    int m_dither16 = 1;
    int m_dither8PV = 1;
    int m_dither16PV = 1;
    int m_dither8TN = 1;
    int m_dither16TN = 1;
    int m_useGamma = 0;
    double m_gammaVal = 1.0;
    int m_viewingResampleLevel = 0;
    int m_useImageAnimation = 1;
    int m_showBackupReminder = 1;
    int m_backupTimeInterval = 3;
    int m_useRAWEmbeddedPreview = 1;
};

// Gamma as stored: "%f" in the C locale, and the leading number of a text (0 when
// there is none), whatever the program's locale.
std::wstring FormatGamma(double value);
double ParseGamma(const std::wstring& text);

class CFileCacheOptions : public COptionsTemplate {
public:
    explicit CFileCacheOptions(std::wstring keyPath);
    ~CFileCacheOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override {}

    void GetThumbCachePath(std::wstring& out) const { out = m_thumbCachePath; }
    void SetThumbCachePath(std::wstring path) { m_thumbCachePath = std::move(path); }
    void GetThumbCacheOldFiles(std::wstring& out) const { out = m_thumbCacheOldFiles; }
    void SetThumbCacheOldFiles(std::wstring text) { m_thumbCacheOldFiles = std::move(text); }

private:
    std::wstring m_thumbCachePath;
    std::wstring m_thumbCacheOldFiles;
};

// All instances of one container read and write the same values; loading one hands
// the settings to the application's colour management.
class CColorMgtOptions : public COptionsTemplate {
public:
    explicit CColorMgtOptions(std::wstring keyPath);
    ~CColorMgtOptions() override;

    void Load() override;
    void Save() override;
    // Sets the defaults and writes them at once.
    void SetDefaults() override;

    std::wstring m_inputProfile;
    std::wstring m_monitorProfile;
    std::wstring m_printerProfile;
    std::wstring m_proofProfile;
    int m_basicIntent = 0;
    int m_proofIntent = 1;
    int m_enabled = 0;
    int m_proof = 0;
    int m_useEmbedded = 0;
    int m_enabledPreview = 0;
};
