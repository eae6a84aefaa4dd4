// What carries the look of manage mode across a switch to the viewer or the online frame and
// back: the browser's panes as they were (three folder trees, the file list's selection, the view
// filter, the category tree, the calendar, the search pane), and what the viewer hands back, its
// current item, so that the browser comes back on that item's folder with the item selected.
// The panes' own state classes are reached through the frame's side (IModeReturnHost); the
// catalog's folders through IModeReturnFolders, so both stand in for tests.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "BrowserNavigation/ViewFilterSnapshot.h"
#include "BrowserTrees/FolderTreeStateRecord.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "FileList/SavedSelection.h"

class CDataManager;
class CViewFilter;
class IBrowser;

// A pane's kept state whose form only that pane knows (the category tree's, the calendar's, the
// search pane's).
class PaneState {
public:
    virtual ~PaneState() = default;
};

// The keys of the three folder trees; a tree mask is an OR of them, visited in this order.
enum : int { kFolderTreeKey = 1, kPrivateFolderTreeKey = 2, kFavoritesTreeKey = 4, kAllTreesMask = 7 };

// The browser frame's side of a capture and a restore.
class IModeReturnHost {
public:
    virtual ~IModeReturnHost() = default;
    // A new state of the tree `key`, captured with both parts; null when its pane is hidden or
    // has no tree.
    virtual std::unique_ptr<FolderTreeStateRecord> CaptureTreeState(int key) = 0;
    // The frame has the pane of tree `key` (private folders are not allowed everywhere).
    virtual bool HasTreePane(int key) = 0;
    // A shown pane restores at once, a hidden one keeps a copy until it is shown.
    virtual void RestoreTreeState(int key, const FolderTreeStateRecord& state) = 0;
    virtual void CaptureFileListSelection(SavedSelection& selection) = 0;
    virtual void RestoreFileListSelection(const SavedSelection& selection) = 0;
    // The file list holds the item ID at one or more positions.
    virtual bool IsListedInFileList(int32_t id) = 0;
    virtual CViewFilter* GetModeViewFilter() = 0;
    // The kept state of the category tree (kind 0x08), the calendar (0x10), the search pane
    // (0x20): null when the pane gives none.
    virtual std::unique_ptr<PaneState> CapturePaneState(int part) = 0;
    virtual void RestorePaneState(int part, const PaneState& state) = 0;
    // Browses the view filter's current source again, or the folder.
    virtual void BrowseCurrentSourceAgain() = 0;
    virtual void BrowseToFolder(const DirEntryRefCountPtr& folder) = 0;
};

// The catalog's folders as the return of the viewer's item needs them.
class IModeReturnFolders {
public:
    virtual ~IModeReturnFolders() = default;
    // A special root entry of the folder factory by its number (5 the desktop, 6, 7, 8, 9, 11);
    // empty where this system has none.
    virtual DirEntryRefCountPtr GetSpecialRoot(int number) = 0;
    // The item of a path, looked up again; empty when there is none.
    virtual DirEntryRefCountPtr GetDirEntryForPath(const std::wstring& path) = 0;
    // The folder that holds `item`; empty at the top.
    virtual DirEntryRefCountPtr GetParentEntry(const DirEntryRefCountPtr& item) = 0;
    // The kind of the folder's object (FolderKind).
    virtual int32_t GetFolderKind(const DirEntryRefCountPtr& folder) = 0;
    // The private-folder root entry, and the entry (its own directory) that it stands for.
    virtual DirEntryRefCountPtr GetPrivateFolderRoot() = 0;
    virtual DirEntryRefCountPtr GetPrivateFolderRootTarget() = 0;
};

// IModeReturnFolders over a data manager and its folder factory; parents are found by path.
class DataManagerFolders : public IModeReturnFolders {
public:
    explicit DataManagerFolders(CDataManager& manager) : m_manager(manager) {}
    DirEntryRefCountPtr GetSpecialRoot(int number) override;
    DirEntryRefCountPtr GetDirEntryForPath(const std::wstring& path) override;
    DirEntryRefCountPtr GetParentEntry(const DirEntryRefCountPtr& item) override;
    int32_t GetFolderKind(const DirEntryRefCountPtr& folder) override;
    DirEntryRefCountPtr GetPrivateFolderRoot() override;
    DirEntryRefCountPtr GetPrivateFolderRootTarget() override;

private:
    CDataManager& m_manager;
};

// The folders of a frame without a catalog: nothing is looked up again, nothing is private.
class NoCatalogFolders : public IModeReturnFolders {
public:
    DirEntryRefCountPtr GetSpecialRoot(int) override { return {}; }
    DirEntryRefCountPtr GetDirEntryForPath(const std::wstring&) override { return {}; }
    DirEntryRefCountPtr GetParentEntry(const DirEntryRefCountPtr&) override { return {}; }
    int32_t GetFolderKind(const DirEntryRefCountPtr&) override { return 0; }
    DirEntryRefCountPtr GetPrivateFolderRoot() override { return {}; }
    DirEntryRefCountPtr GetPrivateFolderRootTarget() override { return {}; }
};

class BrowserViewState {
public:
    // The parts a state holds.
    enum : int {
        kTreeStatesPart = 0x01, kFileListPart = 0x02, kViewFilterPart = 0x04,
        kCategoryTreePart = 0x08, kCalendarPart = 0x10, kSearchPart = 0x20,
    };

    // The three tree states are made empty here and owned.
    BrowserViewState();
    BrowserViewState(const BrowserViewState&) = delete;
    BrowserViewState& operator=(const BrowserViewState&) = delete;

    void Clear();
    // Asks each tree of `mask` for a captured state: a new one replaces the old, none clears it.
    void CaptureTrees(IModeReturnHost& host, int mask);
    void ClearTreeParts(int mask, int parts);
    // Only when `mask` names exactly one tree.
    void SetTreeSelection(int mask, const CDirRefTable& selection, const DirEntryRefCountPtr& caret,
                          const CDirRefTable& marked);
    void SetFileListSelection(const CDirRefTable& items, const DirEntryRefCountPtr& focused);
    // Restores the parts held (trees, file list, view filter, category tree, calendar, search),
    // then Clear.
    void Apply(IModeReturnHost& host);

    // The captures of ModeReturnState.
    void CaptureFileList(IModeReturnHost& host);
    void CaptureViewFilter(IModeReturnHost& host);
    void CapturePane(IModeReturnHost& host, int part);
    void ClearFileList();
    void ShowFolderInViewFilter(const DirEntryRefCountPtr& folder);
    void DropParts(int parts);

    bool HasState() const { return m_hasState; }
    int GetParts() const { return m_parts; }
    const FolderTreeStateRecord& GetTreeState(int key) const { return *m_trees.at(key); }
    const SavedSelection& GetFileListState() const { return m_fileList; }
    const CViewFilterSnapshot& GetViewFilterState() const { return m_viewFilter; }

private:
    void SetPart(int part);
    bool AnyTreeHasState() const;

    bool m_hasState = false;
    int m_parts = 0;
    std::map<int, std::unique_ptr<FolderTreeStateRecord>> m_trees;
    SavedSelection m_fileList;
    std::unique_ptr<PaneState> m_categoryTree;
    CViewFilterSnapshot m_viewFilter;
    std::unique_ptr<PaneState> m_calendar;
    std::shared_ptr<PaneState> m_search;
};

class ModeReturnState {
public:
    // The flags of what the state holds.
    enum : int { kReturnTargetSet = 1, kViewStateCaptured = 2, kViewerItemSet = 4 };
    // The capture mode of a frame that skips its bar state.
    static constexpr int kNoBarStateMode = 3;

    ModeReturnState() = default;
    ModeReturnState(const ModeReturnState&) = delete;
    ModeReturnState& operator=(const ModeReturnState&) = delete;

    void SetReturnTarget(bool browseAgain, const DirEntryRefCountPtr& folder);
    void CaptureFromBrowser(IModeReturnHost& browser, int mode);
    // The viewer's current item; with `reresolve` the item and its folder are looked up again
    // below the newest root that holds them.
    void SetViewerItem(const DirEntryRefCountPtr& item, bool reresolve, IModeReturnFolders& folders);
    int GetMode() const { return m_mode; }
    // Puts the captured look back on `browser`, moved to the viewer's item; always ends with Reset.
    void ApplyToBrowser(IModeReturnHost& browser, IModeReturnFolders& folders);
    void Reset();

    int GetFlags() const { return m_flags; }
    IModeReturnHost* GetSourceBrowser() const { return m_source; }
    const BrowserViewState& GetViewState() const { return m_viewState; }
    const DirEntryRefCountPtr& GetViewerItem() const { return m_viewerItem; }
    const DirEntryRefCountPtr& GetViewerFolder() const { return m_viewerFolder; }
    const DirEntryRefCountPtr& GetReturnFolder() const { return m_returnFolder; }
    bool GetBrowseAgain() const { return m_browseAgain; }

private:
    void Reresolve(IModeReturnFolders& folders);
    void NormalisePrivateFolder(IModeReturnFolders& folders);

    int m_flags = 0;
    IModeReturnHost* m_source = nullptr;
    int m_mode = 0;
    BrowserViewState m_viewState;
    DirEntryRefCountPtr m_viewerItem;
    DirEntryRefCountPtr m_viewerFolder;
    bool m_browseAgain = false;
    DirEntryRefCountPtr m_returnFolder;
};
