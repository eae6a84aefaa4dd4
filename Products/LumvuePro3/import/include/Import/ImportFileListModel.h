// The files of one import source as the import file-list controller holds them, without a
// window: the source listed once with its companion files hidden, one mark and one metadata
// record per file, the marked-only view, and the copy, naming, deleting and recording of a file
// for the importer. The window-side controller (ImportUI) serves the dialog's file list from it.
//
// Threads: the listing runs on the dialog's prepare worker; marks, views and drawing on the
// user-interface thread; transfer, naming, deleting, recording, GetItem and the metadata getters
// on the import worker. The model takes no lock of its own. Notices run on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Data/DirRefTable.h"
#include "Foundation/Observer.h"
#include "Import/ImportFileList.h"
#include "Import/ImportFileMetadata.h"
#include "Import/ImportSession.h"
#include "Options/ThumbnailOptions.h"

// What the file list asks of the import dialog: its view filter and its two view buttons.
class IImportDialogSide {
public:
    virtual ~IImportDialogSide() = default;
    // 1 while the dialog shows the marked files only.
    virtual int GetViewFilter() = 0;
    virtual bool IsShowMarkedEnabled() = 0;
    virtual void EnableShowMarked(bool on) = 0;
    // A click on the show-all-files button.
    virtual void ClickShowAll() = 0;
};

// What the model asks of the list window bound to it.
class IImportListView {
public:
    virtual ~IImportListView() = default;
    // The selected rows from the top.
    virtual std::vector<int> GetSelectedRows() = 0;
    virtual int GetFocusedRow() = 0;
    virtual bool IsRowSelected(int row) = 0;
    // The rows were added, removed or moved: reload them keeping the selection.
    virtual void ReloadKeepingSelection() = 0;
    virtual void Redraw() = 0;
    virtual void SelectAndFocus(int row) = 0;
    virtual void ClearSelection() = 0;
    // Stops the thumbnail work, waiting at most `milliseconds`.
    virtual void StopThumbnails(int milliseconds) = 0;
};

// The notices to the model's observers: a bare record of the kind.
inline constexpr int32_t kImportListSelectionChanged = 0, kImportListMarksChanged = 1;

class CImportFileListModel : public IImportFileList, public Observable {
public:
    // Camera sources (the session's source kind); the source path is then the device's id.
    static constexpr int kCameraSource = 16;
    static constexpr int kThumbnailStopWait = 8000;

    // Lists the source (see the header's comment); a cancelled session leaves no marks or
    // records. `dialog` may be null: the view filter is then 0.
    explicit CImportFileListModel(CImportSession* session, IImportDialogSide* dialog = nullptr);
    ~CImportFileListModel() override;
    CImportFileListModel(const CImportFileListModel&) = delete;
    CImportFileListModel& operator=(const CImportFileListModel&) = delete;

    // What the session makes its file list with: the listing of its source.
    static CImportSession::FileListFactory Factory();

    void SetDialogSide(IImportDialogSide* dialog) { m_dialog = dialog; }
    IImportDialogSide* GetDialogSide() const { return m_dialog; }
    void SetListView(IImportListView* view) { m_view = view; }
    IImportListView* GetListView() const { return m_view; }
    // On the window thread, before an import's worker takes the list over: the model lets go of
    // the dialog and the list window, which close while the import runs on and which the worker
    // must never reach, and keeps the dialog's view filter as it is now.
    void HandOverToWorker();
    CImportSession* GetSession() const { return m_session; }
    // Taken from the session once: the destructor revokes a camera's items without asking it.
    bool IsCamera() const { return m_camera; }

    // IImportFileList.
    int GetItemCount(int kind) override;
    std::wstring GetItemFileName(int index) override;
    bool IsItemRaw(int index) override;
    bool IsItemMedia(int index) override;
    std::wstring GetItemTypeCode(int index) override;
    DirEntryRefCountPtr GetItem(int index) override;

    const CDirRefTable& GetItems() const { return m_items; }
    void SetItem(int index, const DirEntryRefCountPtr& item);
    std::wstring GetItemPath(int index);
    std::wstring GetItemName(int index);
    // The file's size on the disk (a camera item's from its properties); 0 when unknown.
    uint64_t GetItemFileSize(int index);
    // The file's creation time (its birth time where the file system keeps one, else its last
    // write) and its last-write time, in local time; a camera item's are the device's clock.
    // False outside the list or when the file tells none.
    bool GetItemCreationTime(int index, FILETIME* out);
    bool GetItemModifiedTime(int index, FILETIME* out);
    ThumbSize GetThumbSize() const { return m_thumbSize; }
    // The list window's side rebuilds its cells at the new size (CImportFLController).
    void SetThumbSize(ThumbSize size) { m_thumbSize = size; }

    // Marks.
    int IsItemChecked(int index);
    void SetItemsChecked(const std::vector<int>& indices, int mark);
    void SetItemChecked(int index, int mark);
    void SetAllChecked(int mark);
    void ToggleCheckOfSelection(int row);
    int GetCheckedCount() const;
    // A click at `point` of a row's cell: in the mark's box it toggles and answers 1 for a
    // selected row (its whole selection toggles), 0 for another.
    int OnItemClick(int row, const RECT& cell, POINT point);
    // Space toggles the selection's marks.
    void OnKeyDown(int key);
    void OnSelectionChanged();
    // The mark's box of a thumbnail cell: the small-icon square at its top right.
    static RECT GetCheckBoxRect(const RECT& cell);
    static constexpr int kCheckBoxSize = 16;
    void SetIndexFromFullList(int flag) { m_indexFromFullList = flag; }

    // The marked-only view.
    bool IsCheckedOnlyView();
    void EnterCheckedOnly();
    void LeaveCheckedOnly(int refresh);
    void SetCheckInView(int index, int mark);
    void ShowCheckedOnly();
    void ShowAll(int refill);

    // Metadata records, by full-list position.
    std::vector<CImportFileMetadata*> GetSelectedMetadata();
    std::vector<CImportFileMetadata*> GetAllMetadata() const;
    CImportFileMetadata* GetItemMetadata(int index) const;

    // The importer's work, on its worker. Copies the item to `destPath` (never over a file:
    // a taken name gets a free one beside it, which `destPath` then holds); 1 when done.
    // `freeName`, when given, chooses that name from the taken path (false: none is left).
    // A thumbnail twin that the copy does not carry as a companion and the list does not show (the
    // ".thm" of a camera's ".mov") is copied beside it under its new name; when that fails, so
    // does the transfer and the copy goes, as deleting a card's original takes the twin along.
    using FreeNameFinder = std::function<bool(std::wstring& path)>;
    int TransferItem(int index, std::wstring& destPath, const FreeNameFinder& freeName = {});
    // Stops the bound list's thumbnail work, waiting at most `milliseconds`.
    void StopThumbnails(int milliseconds) {
        if (m_view) m_view->StopThumbnails(milliseconds);
    }
    // The name without extension of the copy; 1 when `out` holds one.
    using NameBuilder = std::function<int(const DirEntryRefCountPtr& item, const std::wstring& renameTemplate,
                                          int counter, std::wstring& out)>;
    void SetNameBuilder(NameBuilder builder) { m_nameBuilder = std::move(builder); }
    int ApplyRenameTemplate(int index, const std::wstring& renameTemplate, int counter, std::wstring& out);
    // Deletes the files from the source; 1 when every one went.
    int DeleteItems(const std::vector<int>& indices);
    // Notes in the catalog that the file came from the source's sync device.
    void RecordImported(int index);
    int IsDuplicate(int) const { return 0; }

    // The path below the source's root: the part after the mount point that holds it (or the
    // chosen folder when no mount does), "\" between its parts and one before; empty outside.
    std::wstring GetSourceRelativePath(const std::wstring& path) const;
    // That root without a trailing "/"; empty for a camera.
    std::wstring GetSourceRoot() const { return SourceRoot(); }
    // A camera's file name: DCIM\ddd?????\????dddd.??? below the root, the number not 0.
    static bool MatchesCameraFileName(const std::wstring& relative);
    // The thumbnail twins (".THM", ".thm") beside the file at `path` that exist.
    std::vector<std::wstring> ThumbnailTwinsOf(const std::wstring& path) const;

    // Read-only views of the marked-only state, for the window side and its tests.
    const std::vector<unsigned char>& GetMarks() const { return m_marks; }
    const std::vector<unsigned char>& GetFullListShown() const { return m_fullListShown; }
    const std::vector<int>& GetFullListToRow() const { return m_fullListToRow; }

private:
    void List();
    // The part of TransferItem after the item's copy to `destPath`.
    bool CarryThumbnailTwins(const DirEntryRefCountPtr& item, const std::wstring& destPath);
    void Unmark(int row);
    void NoMarkLeft();
    void EnsureShowMarkedEnabled();
    void NotifyKind(int32_t kind);
    void Refresh();
    int RowOfFullListPosition(int index);
    int FullListPositionOfRow(int row) const;
    std::wstring SourceRoot() const;
    int TransferFromCamera(const DirEntryRefCountPtr& item, std::wstring& destPath, const FreeNameFinder& freeName);

    CImportSession* m_session;
    IImportDialogSide* m_dialog;
    bool m_camera;
    IImportListView* m_view = nullptr;
    int m_handedViewFilter = 0;  // the dialog's, once it was let go of
    CDirRefTable m_items;
    std::vector<unsigned char> m_marks;
    std::vector<std::unique_ptr<CImportFileMetadata>> m_metadata;
    ThumbSize m_thumbSize;
    std::vector<unsigned char> m_fullListShown;
    CDirRefTable m_fullList;
    int m_indexFromFullList = 0;
    std::vector<int> m_fullListToRow;
    bool m_inCheckedOnly = false;
    NameBuilder m_nameBuilder;
};
