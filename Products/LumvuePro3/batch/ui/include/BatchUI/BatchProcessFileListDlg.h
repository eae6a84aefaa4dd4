// The files tab of the batch main page: the files of the run as thumbnails, with buttons that add
// files and remove the selected ones. The tab keeps its list in step with the run's table when
// files go, and tells its observers (the main page) which file is focused, so that the preview
// follows it. Added files stay in the list until the main page's Next copies the list.
#pragma once

#include <functional>

#include <wx/panel.h>

#include "FileListUI/FileListController.h"
#include "FileListUI/FileListControllerBase.h"
#include "FileListUI/FileListCtrl.h"
#include "Foundation/Observer.h"

class CDirRefTable;
class IBrowser;
class wxButton;

// The focused file of the files tab; an empty item when the focus stayed on the same file or the
// list has none.
class BPThumbnailUT : public UpdateType {
public:
    BPThumbnailUT();
    DirEntryRefCountPtr item;
};

class CBatchProcessFileListDlg : public wxPanel,
                                 private filelist_detail::BrowserFrameLink,
                                 public CFileListControllerBase,
                                 public Observable {
public:
    static constexpr int kTemplate = 10724, kAddButton = 10724, kRemoveButton = 10725, kListId = 100;
    static constexpr UINT kAddTitle = 10671, kNotStillImages = 1468;
    static constexpr int kSpacing = 5, kListWidth = 400;

    // `files` is the run's table (not owned), written back when files are removed.
    CBatchProcessFileListDlg(IBrowser* frame, CDirRefTable* files, wxWindow* parent);
    ~CBatchProcessFileListDlg() override;

    // The add button: the chosen files that are still pictures join the list in the order given;
    // one already listed is not added twice, one the data manager cannot resolve is skipped, and
    // when some were no still pictures message 1468 follows the others being added.
    void AddFiles();
    void AddPaths(const std::vector<std::wstring>& paths);
    // The remove button: the selected files go, the focus moves to the file the removal leaves
    // nearest (see FocusAfterRemoving), and the run's table becomes the list.
    void RemoveFiles();
    // The remove button follows the selection; the observers hear of the focused file.
    void SyncFocusedItem();

    // What the main page asks.
    int GetFileCount() { return GetItemCount(1); }
    CDirRefTable GetFiles();
    // Focuses and selects one file (-1: none).
    void SelectFile(int index);
    int GetSelectedFile();
    void SelectPrevious();
    void SelectNext();
    bool IsFirstFileFocused() { return GetFileCount() > 0 && IsFirstFocused(); }
    bool IsLastFileFocused() { return GetFileCount() > 0 && IsLastFocused(); }
    CFileListCtrl* GetList() const;
    wxButton* GetAddButton() const { return m_add; }
    wxButton* GetRemoveButton() const { return m_remove; }

    // ---- controller ----
    void OnBeginDrag() override {}
    int GetViewStyle() override { return kThumbnails; }
    BOOL IsFilmstripMode() override { return 0; }
    BOOL CanRename(int) override { return 0; }
    void GetThumbSpacing(wxSize* size) override {
        if (size) *size = wxSize(kSpacing, kSpacing);
    }
    // Pictures only, at the fixed thumbnail size, as the image basket shows them.
    void GetThumbSize(wxSize* size) override;
    BOOL GetShowLabels() override { return 0; }
    BOOL IsThumbsModeTextShown() override { return 0; }
    int GetThumbsModeLineCount() override { return 0; }
    BOOL IsAnyOverlayShown() override { return 0; }
    void DrawItemOverlays(int, wxDC&, const wxRect&, BOOL) override {}
    BOOL HandleOverlayClick(int, const wxRect&, const wxPoint&, BOOL) override { return 0; }

private:
    class List;
    // The list shows `items`, `focus` focused and selected (null: none).
    void ShowFiles(const CDirRefTable& items, const DirEntryRefCountPtr& focus);

    IBrowser* m_frame;
    CDirRefTable* m_files;
    List* m_list = nullptr;
    wxButton* m_add = nullptr;
    wxButton* m_remove = nullptr;
    DirEntryRefCountPtr m_focused;
};
