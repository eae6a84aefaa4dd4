// The container of the option groups of one application key: each group is made
// and loaded on first request, handed out through counted handles, saved by
// SaveAll and deleted (saving itself) with the container.
#pragma once

#include <mutex>
#include <string>

#include "Options/AcquireOptions.h"
#include "Options/AppHooks.h"
#include "Options/BrowserOptions.h"
#include "Options/BurnBasketOptions.h"
#include "Options/CompareOptions.h"
#include "Options/DisplayOptions.h"
#include "Options/FileListOptions.h"
#include "Options/GenericOptions.h"
#include "Options/OnlineOptions.h"
#include "Options/OptionsPtr.h"
#include "Options/PropertiesOptions.h"
#include "Options/ScannerOptions.h"
#include "Options/ThumbnailOptions.h"
#include "Options/TreeOptions.h"
#include "Options/ViewerOptions.h"

// The application's key under HKEY_CURRENT_USER.
inline constexpr const wchar_t* kLumvueRegistryKeyPath = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

// What a container's groups do with the store when they go.
enum class OptionsAccess {
    kWritesBack,  // each group saves itself when deleted
    kReadsOnly,   // values read to be looked at: nothing is written back
};

class COptions {
public:
    static constexpr int kColorMgtInstances = 4;

    // Creates no group and reads nothing. Another holder of the same key (a frame, the data
    // layer's hooks) reads its own copy; only those that change values should write them back.
    explicit COptions(std::wstring keyPath, OptionsAccess access = OptionsAccess::kWritesBack);
    virtual ~COptions();
    COptions(const COptions&) = delete;
    COptions& operator=(const COptions&) = delete;

    OptionsPtr<CFileListOptions> GetFileListOptions();
    OptionsPtr<CBurnBasketOptions> GetBurnBasketOptions();
    OptionsPtr<CViewerOptions> GetViewerOptions();
    OptionsPtr<CGenericOptions> GetGenericOptions();
    OptionsPtr<CDisplayOptions> GetDisplayOptions();
    OptionsPtr<CFolderTreeOptions> GetFolderTreeOptions();
    OptionsPtr<CCategoryTreeOptions> GetCategoryTreeOptions();
    OptionsPtr<CCalendarViewOptions> GetCalendarViewOptions();
    OptionsPtr<CMoveCopyOptions> GetMoveCopyOptions();
    OptionsPtr<CFileOperationOptions> GetFileOperationOptions();
    OptionsPtr<CBrowserOptions> GetBrowserOptions();
    OptionsPtr<CThumbnailOptions> GetThumbnailOptions();
    OptionsPtr<CScannerOptions> GetScannerOptions();
    OptionsPtr<CSearchOptions> GetSearchOptions();
    OptionsPtr<CAcquireOptions> GetAcquireOptions();
    OptionsPtr<CFileCacheOptions> GetFileCacheOptions();
    OptionsPtr<CColorMgtOptions> GetColorMgtOptions();
    // Instances 0 to 3; the index is the caller's to keep in range.
    OptionsPtr<CColorMgtOptions> GetColorMgtOptionsAt(int index);
    OptionsPtr<CPropertiesOptions> GetPropertiesOptions();
    OptionsPtr<CCompareOptions> GetCompareOptions();
    OptionsPtr<CFileListOptions> GetRawProcessFileListOptions();
    OptionsPtr<COnlineFileListOptions> GetOnlineFileListOptions();
    OptionsPtr<COnlineThumbnailOptions> GetOnlineThumbnailOptions();
    // Empty while the online library has registered no factory.
    OptionsPtr<COnlineOptions> GetOnlineOptions();

    // Saves every group that exists, each under its lock, as one registry transaction.
    void SaveAll();
    // Sets every group to its defaults, creating the missing ones.
    void SetAllDefaults();

private:
    template <class T, class... Extra>
    OptionsPtr<T> Get(OptionsPtr<T>& member, const std::wstring& keyPath, Extra&&... extra);

    std::wstring m_keyPath;
    OptionsAccess m_access;
    OptionsPtr<CFileListOptions> m_fileList;
    OptionsPtr<CBurnBasketOptions> m_burnBasket;
    OptionsPtr<CViewerOptions> m_viewer;
    OptionsPtr<CGenericOptions> m_generic;
    OptionsPtr<CDisplayOptions> m_display;
    OptionsPtr<CFolderTreeOptions> m_folderTree;
    OptionsPtr<CCategoryTreeOptions> m_categoryTree;
    OptionsPtr<CCalendarViewOptions> m_calendarView;
    OptionsPtr<CMoveCopyOptions> m_moveCopy;
    OptionsPtr<CFileOperationOptions> m_fileOperation;
    OptionsPtr<CBrowserOptions> m_browser;
    OptionsPtr<CThumbnailOptions> m_thumbnail;
    OptionsPtr<CScannerOptions> m_scanner;
    OptionsPtr<CSearchOptions> m_search;
    OptionsPtr<CAcquireOptions> m_acquire;
    OptionsPtr<CFileCacheOptions> m_fileCache;
    OptionsPtr<CColorMgtOptions> m_colorMgt;
    OptionsPtr<CColorMgtOptions> m_colorMgtAt[kColorMgtInstances];
    OptionsPtr<CPropertiesOptions> m_properties;
    OptionsPtr<CCompareOptions> m_compare;
    OptionsPtr<CFileListOptions> m_rawProcessFileList;
    OptionsPtr<COnlineFileListOptions> m_onlineFileList;
    OptionsPtr<COnlineThumbnailOptions> m_onlineThumbnail;
    OptionsPtr<COnlineOptions> m_online;
    // First creation of a group happens once even when two threads ask at once.
    std::recursive_mutex m_create;
};
