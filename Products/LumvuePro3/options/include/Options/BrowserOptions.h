// The browser window: start folder and history, the preview pane, the Open dialog,
// informational messages, output date and time patterns, the simple search bar
// with its history, the default uploader and a few behaviour flags.
#pragma once

#include <vector>

#include "Foundation/ItemIdList.h"
#include "Foundation/Table.h"
#include "Options/OptionsTemplate.h"

// The field IDs the preview shows as photo information by default.
void SetDefaultPreviewPhotoInfo(std::vector<int>& list);

class CBrowserOptions : public COptionsTemplate {
public:
    explicit CBrowserOptions(std::wstring keyPath);
    ~CBrowserOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override;

    // A copy of the default folder (the caller frees it), which becomes the pictures
    // folder when none is held.
    void GetDefaultFolderPIDL(LPITEMIDLIST* out);
    void SetDefaultFolderPIDL(LPCITEMIDLIST list);
    void GetPreviewPhotoInfo(std::vector<int>& out) const { out = m_previewPhotoInfo; }
    void SetPreviewPhotoInfo(const std::vector<int>& list) { m_previewPhotoInfo = list; }
    std::wstring GetOutputCustomDateFormat() const { return m_outputCustomDateFormat; }
    std::wstring GetOutputCustomTimeFormat() const { return m_outputCustomTimeFormat; }
    void SetSimpleSearchHistory(const std::vector<std::wstring>& strings);
    std::vector<std::wstring> GetSimpleSearchHistory() const;
    void LoadSimpleSearchHistory();
    void SaveSimpleSearchHistory();

    int m_previewMode = 4;
    int m_previewDelay = 10;
    int m_openDialogDefaultFilter = 0;
    int m_statusbarDateType = 0;
    int m_previewMCI = 1;
    int m_clearHistoryOnExit = 0;
    int m_showArchivesInTree = 0;
    int m_startInLastDir = 0;
    int m_showFullPathInTitle = 0;
    int m_showOpenDialogPreview = 1;
    int m_showPreviewPlaceHolder = 1;
    int m_previewInfoPosition = 1;
    int m_previewShowInfoImage = 2;
    int m_previewHistRed = 1;
    int m_previewHistGreen = 1;
    int m_previewHistBlue = 1;
    int m_previewHistGrey = 0;
    int m_hotTracking = 1;
    int m_informAboutNorriths = 1;
    int m_informAboutRemoveableDrives = 1;
    int m_informAboutFolderExclusion = 1;
    int m_imageBasketDeleteFromFileSystem = 0;
    int m_outputCustomFormatSelected = 1;
    std::wstring m_outputCustomDateFormat;
    std::wstring m_outputCustomTimeFormat;
    std::wstring m_defaultUploader;
    int m_autoOpenPX = 0;
    std::vector<int> m_previewPhotoInfo;
    int m_showSimpleSearch = 1;
    int m_simpleSearch = 13;
    int m_dontShowEmbedVykInfo = 1;
    int m_includeNetworkFiles = 1;
    int m_writeSidecarFiles = 1;

private:
    LPITEMIDLIST m_defaultFolder = nullptr;
    StringTable m_simpleSearchHistory;
};
