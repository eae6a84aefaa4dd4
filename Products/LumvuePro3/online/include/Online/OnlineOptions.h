// The online storage client's option group, under the container's key plus "\VykOnline": the
// folder for transfer files, pausing and resuming transfers, the rating conversion. The program
// registers the class at start (RegisterOnlineOptions), so COptions::GetOnlineOptions answers it.
#pragma once

#include <string>

#include "Options/OptionsTemplate.h"

class COnlineOptions : public COptionsTemplate {
public:
    explicit COnlineOptions(const std::wstring& containerKeyPath);
    ~COnlineOptions() override;

    void Load() override;
    void Save() override;
    // The default folder, both transfer switches on, conversion 0.
    void SetDefaults() override;

    // "Vyk Systems/VykOnline" below the user's data folder; below the home folder when there is
    // no data folder.
    static std::wstring DefaultTempFolder();

    const std::wstring& GetTempFolder() const { return m_tempFolder; }
    void SetTempFolder(const std::wstring& folder) { m_tempFolder = folder; }
    int GetPauseTransfersOnShutdown() const { return m_pauseTransfersOnShutdown; }
    void SetPauseTransfersOnShutdown(int value) { m_pauseTransfersOnShutdown = value; }
    int GetResumeTransfersOnStartup() const { return m_resumeTransfersOnStartup; }
    void SetResumeTransfersOnStartup(int value) { m_resumeTransfersOnStartup = value; }
    int GetRatingConversion() const { return m_ratingConversion; }
    void SetRatingConversion(int value) { m_ratingConversion = value; }

private:
    std::wstring m_tempFolder;
    int m_pauseTransfersOnShutdown = 0;
    int m_resumeTransfersOnStartup = 0;
    int m_ratingConversion = 0;
};
