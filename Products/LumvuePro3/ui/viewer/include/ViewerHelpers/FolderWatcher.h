// The viewer's synchronised folder: the folder and three choices from its dialog, a listing of the
// folder's images at start and after each settled change, handed to the viewer as a table the
// receiver owns. The watching itself is Platform/FolderWatch.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Data/DirRefTable.h"
#include "FolderWatch/FolderWatch.h"

class CDataManager;

// Lists a folder into a table; `stopRequested` is looked at between items.
class IFolderLister {
public:
    virtual ~IFolderLister() = default;
    virtual void ListFolder(const std::wstring& folder, CDirRefTable& out, const std::function<bool()>& stopRequested) = 0;
};

// Lists through the data layer (nothing is catalogued).
class CDataFolderLister : public IFolderLister {
public:
    explicit CDataFolderLister(CDataManager* manager) : m_manager(manager) {}
    void ListFolder(const std::wstring& folder, CDirRefTable& out, const std::function<bool()>& stopRequested) override;

private:
    CDataManager* m_manager;
};

// Receives the lists; called on the watching thread (and on the caller's thread by Start). The
// window side posts them on to its own thread.
class IFolderListSink {
public:
    virtual ~IFolderListSink() = default;
    virtual void OnFolderList(int message, std::unique_ptr<CDirRefTable> list) = 0;
};

class CFolderWatcher {
public:
    static constexpr int kListMessage = 1025;  // WM_USER+1
    static constexpr size_t kFolderChars = 260;
    // The folder history in the application key.
    static constexpr const wchar_t* kHistoryValue = L"HistSyncFolders";
    static constexpr unsigned kHistoryBytes = 1024;

    CFolderWatcher() = default;
    ~CFolderWatcher();
    CFolderWatcher(const CFolderWatcher&) = delete;
    CFolderWatcher& operator=(const CFolderWatcher&) = delete;

    // Lists the folder once, stops a running watch and starts a new one. The lister is not owned.
    int Start(IFolderLister* lister);
    // Joins the watching thread at once (it never waits for the viewer). Returns 1.
    int Stop();
    bool IsWatching() const { return m_watch.IsRunning(); }
    // The watched folder's decodable images as a new table; empty without a lister.
    std::unique_ptr<CDirRefTable> ListImages(const std::function<bool()>& stopRequested);

    IFolderListSink* m_pSink = nullptr;
    int m_nNotifyMsg = kListMessage;
    std::wstring m_szFolder;  // at most kFolderChars - 1 characters are used
    int m_bShowNew = 1;
    int m_bIgnoreOpen = 1;
    int m_bSort = 0;

private:
    void HandOver(bool watching);

    IFolderLister* m_pLister = nullptr;
    std::wstring m_watched;  // the folder as Start took it: the thread reads only this copy
    folderwatch::FolderWatch m_watch;
};
