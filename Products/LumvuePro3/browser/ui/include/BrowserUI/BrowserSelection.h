// The browser frame's items and selection: what the lists hold and have selected as the panes,
// plug-ins and commands ask for them, the summary of the file list's selection the command rules
// read, the selection the next listing takes, and the current folder. It is the frame's selection
// side, which answers IBrowser's operations of the subject; it reaches the frame only through
// IBrowserSelectionHost.
#pragma once

#include <string>

#include "Browser/BrowserSides.h"
#include "Browser/FrameRules.h"
#include "Browser/SelectionProperties.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "FileList/SavedSelection.h"

class CFileListController;
class CImageBasket;
class CViewFilter;
class UpdateType;

// What the selection needs of the frame.
class IBrowserSelectionHost {
public:
    virtual ~IBrowserSelectionHost() = default;
    // The file list's controller; null while the frame has none.
    virtual CFileListController* FileListController() = 0;
    // The image basket's list; null while the pane has none.
    virtual CImageBasket* ImageBasket() = 0;
    // The pane the commands are meant for now (an ActivePane code).
    virtual int ActivePane() = 0;
    virtual CViewFilter* ViewFilter() = 0;
    // The frame's observers hear of `update`.
    virtual void Notify(UpdateType& update) = 0;
    // The file list's selection changed: the status bar and the selection's listeners follow.
    virtual void SelectionChanged() = 0;
};

class CBrowserSelection : public IBrowserSelectionSide {
public:
    explicit CBrowserSelection(IBrowserSelectionHost& host) : host_(host) {}

    // The items of a SelectionSource, all or the selected ones, and their count.
    void GetItems(int source, CDirRefTable& items, bool selected) override;
    void GetItemCount(int source, int& count) override;
    void GetFocusedItem(DirEntryRefCountPtr& item, int source) override;
    bool GetSingleSelectedItem(DirEntryRefCountPtr& item) override;
    void GetSelection(CDirRefTable& selection) override { selection = SelectedItems(); }
    // The selection a component asks for: the active basket's, else the file list's.
    CDirRefTable RequestedSelection();
    // The image basket's items when it is the active pane and holds some, else the file list's.
    CDirRefTable ActiveListItems();
    // The file list's items, its selection and its focused item (through its controller).
    CDirRefTable ListedItems() const;
    CDirRefTable SelectedItems() const;
    DirEntryRefCountPtr FocusedListItem() const;

    // The summary the command rules read; brought up to date when read after the selection
    // changed (a "select all" changes it once per row).
    const CSelectionProperties& FileListProperties();
    void EvaluateSelection(const CDirRefTable& items) override;
    // The list changed under the summary: it is evaluated again when next read.
    void MarkStale() { stale_ = true; }
    void OnSelectionChanged(const CDirRefTable& selected) override;

    // The selection a command left for the next listing (its first item focused), applied when
    // the listing comes; with it an item asked for by path (SelectAfterBrowse).
    void SetPendingSelection(const CDirRefTable& items) override;
    const SavedSelection& Pending() const { return pendingIds_; }
    void ApplyPending();
    // Selects and focuses the listed item of `path` now (false when it is not listed), or when
    // the next listing comes.
    bool SelectListed(const std::wstring& path);
    void SelectLater(const std::wstring& path);

    // The folder set as current, else the one folder the list shows in single-folder mode.
    void GetCurrentFolder(DirEntryRefCountPtr& item) override;
    void SetCurrentFolder(const DirEntryRefCountPtr& item) override;

private:
    // Selects and focuses the listed item of `path`; false when it is not listed.
    bool SelectListedPath(const std::wstring& path);

    IBrowserSelectionHost& host_;
    SavedSelection pendingIds_;
    CSelectionProperties fileList_{kPaneFileList};
    bool stale_ = true;
    bool focusPending_ = false;
    std::wstring pendingFocusItem_;
    DirEntryRefCountPtr currentFolder_;
};
