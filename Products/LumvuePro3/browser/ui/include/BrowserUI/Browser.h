// The browser frame of manage mode: one per frame record, a top-level frame whose panes live
// under a wxAuiManager. So far it wears the chrome (strip with the mode bar, one tool bar, the
// status bar, an empty docked pane) around an empty file-list area.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include "Chrome/ToolBarModel.h"
#include "Data/BrowseParams.h"
#include "Data/DirEntryRefCountPtr.h"

class CBrowseAndScanManager;
class CDataManager;
class CDirRefTable;
class CFileListView;
class CImageCache;
class CLumvueMenuAndModeBar;
class CLumvueStatusBar;
class CLumvueToolBar;
class COptions;

// The command that opens the tool-bar customisation dialog (View menu).
inline constexpr int kViewCustomizeCommand = 2016;

// Window messages (wxThreadEvent ids) that bring a frame a table of changed items to refresh:
// from the application's broadcast, and from the catalog's changed-file notices (WM_USER + 19125).
// The event carries the frame's own copy of the table (DirEntryTablePayload).
inline constexpr int kDirEntriesChangedMessage = 20148;
inline constexpr int kChangedDirEntriesMessage = 20149;
using DirEntryTablePayload = std::shared_ptr<const CDirRefTable>;

// The messages of the browse-and-scan manager's tasks (wxThreadEvent ids, WM_APP + n). A table
// or item travels as the event's payload and belongs to the receiver.
inline constexpr int kBrowseFinishedMessage = 32770;    // payload: the task id (const void*)
inline constexpr int kItemUpdatedByIDMessage = 32771;   // int: the item's unique ID
inline constexpr int kScanResultsMessage = 32773;       // payload: BrowseTablePayload (may be null)
inline constexpr int kScanProgressMessage = 32774;      // int: done, extra long: total
inline constexpr int kPartialTableMessage = 32776;      // payload: BrowseTablePayload
inline constexpr int kFilteredTableMessage = 32777;     // payload: BrowseTablePayload
inline constexpr int kItemUpdatedMessage = 32778;       // payload: BrowseItemPayload
inline constexpr int kPlainFinishedMessage = 32784;
inline constexpr int kThumbnailCountMessage = 32785;    // int: the number of items
using BrowseTablePayload = std::shared_ptr<CDirRefTable>;
using BrowseItemPayload = std::shared_ptr<DirEntryRefCountPtr>;

// What the application and the other frames ask of a browser frame. A viewer frame answers the
// same questions (it gets the same broadcasts).
class IBrowser {
public:
    virtual ~IBrowser() = default;
    // Opens the folder of `path` with the item selected once the folder is listed.
    virtual void SelectAfterBrowse(const std::wstring& path) = 0;
    virtual void RefreshView() = 0;
    virtual void ActivateFromViewer(bool refresh) = 0;
    virtual void ActivateFromOnline() = 0;

    // Items below `folder` were added; with `select` the frame selects them.
    virtual void OnDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool select) = 0;
    // Items are gone: the file list drops them.
    virtual void RemoveDirEntries(const CDirRefTable& items) = 0;
    // Items changed on disk or in the catalog: the frame refreshes them.
    virtual void OnDirEntriesChanged(const CDirRefTable& items) = 0;
    // `newItem` now stands where `oldItem` was listed.
    virtual void OnDirEntrySwapped(const DirEntryRefCountPtr& oldItem, const DirEntryRefCountPtr& newItem) = 0;
    // Browsing that was held (a modal operation) goes on.
    virtual void ResumeBrowsing() = 0;
    // The private folders were closed: the frame leaves them (browses nothing when it showed one,
    // drops them from its history and view filter) and closes its private-folder pane.
    virtual void OnPrivateFolderClosed() = 0;
    // The frame's idle work; true when it wants another idle turn.
    virtual bool OnIdleTurn() = 0;
    // The option groups of the frame's application key; null when the frame has none.
    virtual COptions* GetOptions() = 0;
};

class CBrowser : public wxFrame, public IBrowser {
public:
    // `keyPath` is the application key under which "ModeWndPos" lives.
    CBrowser(const wxString& title, std::wstring keyPath);
    ~CBrowser() override;

    // First showing: the shared placement ("ModeWndPos"), maximised when nothing is stored.
    // `show` other than -1 overrides the show command (a start in the tray shows minimised).
    int InitialShow(int show = -1);
    // Runs when the user closes the frame, after "ModeWndPos" was written; the application closes
    // the frame record there. Without one the frame destroys itself.
    void SetCloseHandler(std::function<void(CBrowser*)> handler) { closeHandler_ = std::move(handler); }

    // The catalog's data manager and the browse-and-scan manager this frame asks; its tasks
    // post to `windowId` (the frame's id in the window registry). Null managers detach the
    // frame: nothing runs for it from then on.
    void AttachData(CDataManager* dataManager, CBrowseAndScanManager* browseManager, uint32_t windowId);
    // Lists `path` and scans what it lists; false when the folder cannot be had.
    bool BrowseFolder(const std::wstring& path);
    // The default folder of the browser options (the user's pictures folder).
    bool BrowseDefaultFolder();
    CFileListView* GetFileList() const { return fileList_; }
    const std::wstring& GetBrowsedFolder() const { return browsedFolder_; }

    void SelectAfterBrowse(const std::wstring& path) override;
    // The file list, the history and the panes come with their subsystems: until then the
    // frame has nothing to show, drop or refresh.
    void RefreshView() override {}
    void ActivateFromViewer(bool) override {}
    void ActivateFromOnline() override {}
    COptions* GetOptions() override { return options_.get(); }
    void OnDirEntriesAdded(const DirEntryRefCountPtr&, const CDirRefTable&, bool) override {}
    void RemoveDirEntries(const CDirRefTable&) override {}
    void OnDirEntriesChanged(const CDirRefTable&) override {}
    void OnDirEntrySwapped(const DirEntryRefCountPtr&, const DirEntryRefCountPtr&) override {}
    void ResumeBrowsing() override {}
    void OnPrivateFolderClosed() override {}
    bool OnIdleTurn() override { return false; }

    // The item waiting to be selected once its folder is listed (empty when none).
    const std::wstring& PendingFocusItem() const { return m_pendingFocusItem; }
    bool IsFocusPending() const { return m_bFocusPending; }
    wxWindow* FileListArea() const;
    CLumvueMenuAndModeBar* MenuStrip() const { return strip_; }
    CLumvueToolBar* ToolBar() const { return toolBar_; }
    CLumvueStatusBar* StatusBar() const { return statusBar_; }
    wxAuiManager& Manager() { return manager_; }

    // The keyboard shortcuts in force (the customisation dialog's, saved with the chrome).
    const std::vector<ShortcutEntry>& Shortcuts() const { return shortcuts_; }
    // Opens the customisation dialog (command 2016); on closing the bar and the shortcuts take
    // its choice, the chrome state is saved and the other browser frames get the shared keys.
    void Customize();
    // The tool bar's buttons and the shortcuts as the dialog leaves them.
    void ApplyCustomization(const std::vector<int>& buttons, const std::vector<ShortcutEntry>& shortcuts);
    // Shared shortcuts (commands 8000 to 9500) from another frame's dialog replace this frame's own.
    void TakeSharedShortcuts(const std::vector<ShortcutEntry>& shared);
    // Writes the layout, the bar's buttons and the shortcuts under the application key.
    bool SaveChrome();

    // Where the frame's start went (the start-up benchmark's split): building the art and bars,
    // restoring the saved layout, and from the first showing to its first completed paint.
    struct StartupSplit {
        double artMs = 0, perspectiveMs = 0, paintMs = 0;
        bool painted = false;  // the first paint has completed
    };
    const StartupSplit& GetStartupSplit() const { return split_; }

private:
    void RestoreChrome();
    void SetShortcuts(std::vector<ShortcutEntry> shortcuts);
    void AddButton(CLumvueToolBar& bar, int command);

    void OnClose(wxCloseEvent& event);
    void OnFirstPaint(wxPaintEvent& event);
    void OnDirEntryTable(wxThreadEvent& event);
    void OnBrowseMessage(wxThreadEvent& event);

    wxAuiManager manager_;
    CFileListView* fileList_ = nullptr;
    CDataManager* dataManager_ = nullptr;
    CBrowseAndScanManager* browseManager_ = nullptr;
    std::unique_ptr<CImageCache> imageCache_;
    uint32_t windowId_ = 0;
    void* browseWindow_ = nullptr;  // the window id as the tasks carry it
    CScanParam scanParam_;
    std::wstring browsedFolder_;
    CLumvueMenuAndModeBar* strip_ = nullptr;
    CLumvueToolBar* toolBar_ = nullptr;
    CLumvueStatusBar* statusBar_ = nullptr;
    std::wstring keyPath_;
    std::unique_ptr<COptions> options_;
    std::vector<ShortcutEntry> shortcuts_;
    StartupSplit split_;
    std::chrono::steady_clock::time_point shownAt_;
    std::function<void(CBrowser*)> closeHandler_;
    bool m_bFocusPending = false;
    std::wstring m_pendingFocusItem;
};
