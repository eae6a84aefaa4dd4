// The burn basket: disc identification, folders, resizing, autorun, warnings, and
// the basket's own file-list settings (under the basket's key).
#pragma once

#include "Options/FileListOptions.h"
#include "Options/OptionsPtr.h"
#include "Options/OptionsTemplate.h"

struct PaneSizeRatio {
    int32_t first = 2;
    int32_t second = 8;
};
static_assert(sizeof(PaneSizeRatio) == 8);

class CBurnBasketOptions : public COptionsTemplate {
public:
    explicit CBurnBasketOptions(std::wstring keyPath);
    // Saves itself (with its file-list group), then deletes the file-list group.
    ~CBurnBasketOptions() override;

    void Load() override;
    void Save() override;
    void SetDefaults() override;

    // "Vyk Systems/Burn Basket/30Pro" below the user's data folder, made when missing; empty
    // without a data folder.
    static std::wstring DefaultTempFolder();

    // The basket's file-list group, made (and loaded) on first request.
    OptionsPtr<CFileListOptions> GetFileListOptions();
    // The file-list group when it was made (an empty handle otherwise); makes nothing.
    OptionsPtr<CFileListOptions> HeldFileListOptions() const { return m_fileList; }

    int m_norrithIdMode = 1;
    int m_showWelcomePage = 1;
    std::wstring m_tempFolder;
    int m_viewerWarning = 1;
    PaneSizeRatio m_paneSizeRatio;
    int m_showOptions = 0;
    int m_includeCatalog = 1;
    int m_autorun = 1;
    int m_resize = 1;
    int m_resizeWidth = 640;
    int m_resizeHeight = 480;
    std::wstring m_loadSaveFolder;
    int m_showMultiSessionWarning = 1;
    int m_showAssociatedFilesWarning = 1;

private:
    OptionsPtr<CFileListOptions> m_fileList;
};
