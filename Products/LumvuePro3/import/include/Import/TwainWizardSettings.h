// The scanner wizard's choices between runs, under the application key of the user's hive: the
// "TwainWizard*" values (loaded at construction, saved at destruction, so a cancelled run keeps
// them too), the destination folders and subfolder names the file-name page offers, and the
// encoder option block of each format. The stored lists are outside data: they are read through
// the bounds-checked cursor and a damaged tail is left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Options/Pidl.h"

inline constexpr uint32_t kTwainJpegFormat = 0x0047504A, kTwainTiffFormat = 0x46464954;
inline constexpr size_t kMaxTwainFolders = 8, kMaxTwainSubfolders = 15;
inline constexpr wchar_t kTwainFoldersValue[] = L"TwainWithinFolder", kTwainSubfoldersValue[] = L"TwainNewFolder",
                         kTwainSubfolderModeValue[] = L"TwainNewFolderMode", kTwainEncodeParamsName[] = L"TwainEncodeParams";

// "yyyy-MM-dd" made of digits: the subfolder of the day, offered anew each run and never stored.
bool IsTwainDateName(const std::wstring& text);

// "TwainNewFolder": 0-ended UTF-16 names, then one more 0 unit. Reading keeps the stored order,
// leaves date names out and stops at a name whose 0 is not inside the value; empty names count.
std::vector<std::wstring> ReadTwainSubfolders(const uint8_t* data, size_t size);
std::vector<uint8_t> WriteTwainSubfolders(const std::vector<std::wstring>& names);
// The names to store when the page closes: `current` (unless a date name), then the `offered`
// ones (the list's entries after today's date) that are no date name and differ from the first
// name kept, at most 15.
std::vector<std::wstring> TwainSubfoldersToStore(const std::wstring& current, const std::vector<std::wstring>& offered);

// The file-name page's destination: `folder`, with `subfolder` below it when that is not empty, made
// with its missing parents without a message (the check says when it could not be). True when a
// file can be written there; `path` is the folder either way.
bool MakeTwainDestination(const std::wstring& folder, const std::wstring& subfolder, std::wstring& path);

class CTwainWizardSettings {
public:
    explicit CTwainWizardSettings(std::wstring keyPath);
    ~CTwainWizardSettings();
    CTwainWizardSettings(const CTwainWizardSettings&) = delete;
    CTwainWizardSettings& operator=(const CTwainWizardSettings&) = delete;

    // Every value, a missing one taking its default.
    void Load();
    // Every value in its order; false when the key cannot be written.
    bool Save() const;
    const std::wstring& GetKeyPath() const { return m_keyPath; }

    // Several scans that end as one file.
    bool IsMultiPage() const { return m_multiScan && m_multiPage; }
    uint32_t GetOutputFormat() const { return IsMultiPage() ? m_outputFormatM : m_outputFormatS; }

    // The destination folders, the chosen one first, at most 8; writing keeps the first 8.
    std::vector<CPidl> LoadFolders() const;
    bool SaveFolders(const std::vector<CPidl>& folders) const;
    // The stored names and whether the day's date was the last choice (missing: yes).
    std::vector<std::wstring> LoadSubfolders(bool& dateChosen) const;
    // The names of TwainSubfoldersToStore and the mode of `current`.
    bool SaveSubfolders(const std::wstring& current, const std::vector<std::wstring>& offered) const;
    // The format's option block (malloc; the encoder's defaults when none of its size is stored),
    // and writing it back; null without such an encoder.
    void* LoadEncodeParams(uint32_t formatId) const;
    bool SaveEncodeParams(uint32_t formatId, const void* block) const;

    DWORD m_showFirstPage = 1;
    DWORD m_browseToFiles = 1;
    DWORD m_multiScan = 0;
    DWORD m_multiPage = 0;
    DWORD m_outputFormatS = kTwainJpegFormat;
    DWORD m_outputFormatM = kTwainTiffFormat;
    std::wstring m_scannerName;
    DWORD m_sequence = 1;
    std::wstring m_filename;

private:
    std::wstring m_keyPath;
};
