// The import dialog's file-list controller: serves a CFileListCtrl the files of the import's
// headless list (CImportFileListModel), draws each thumbnail's mark and hands the list's clicks
// and keys to the marks. Made on the user-interface thread over the finished listing; the
// importer's work stays with the headless list on its worker.
#pragma once

#include "ControlsUI/UxTheme.h"
#include "FileListUI/FileListControllerBase.h"
#include "Foundation/Observer.h"
#include "Import/ImportFileListModel.h"

class CFileListCtrl;

class CImportFLController : public CFileListControllerBase, public Observable, public IImportListView {
public:
    // `frame` may be null (the list then has no catalog behind it).
    CImportFLController(CImportFileListModel& model, IFileListFrame* frame = nullptr);
    ~CImportFLController() override;

    // Binds the list; null unbinds it before the list goes.
    virtual void SetListCtrl(CFileListCtrl* list);
    CImportFileListModel& GetModel() { return m_model; }
    // The model's items again in the list (the view switched or a row went).
    void Reload();
    void ReloadKeepingFocus() override;

    // The list's questions.
    int GetItemCount(BOOL) override { return m_items.GetCount(); }
    void GetItemName(int index, std::wstring& out) override;
    void GetItemPath(int index, std::wstring& out) override { out = m_model.GetItemPath(index); }
    void OnKeyDown(int key, int flags) override;
    BOOL OnItemClick(int index, const wxRect* cell, const wxPoint* point) override;
    void GetThumbSize(wxSize* size) override;
    BOOL IsAnyOverlayShown() override { return 1; }
    void DrawItemOverlays(int index, wxDC& dc, const wxRect& cell, BOOL selected) override;
    BOOL HandleOverlayClick(int, const wxRect&, const wxPoint&, BOOL) override { return 0; }
    void OnBeginDrag() override {}
    int GetViewStyle() override { return kThumbnails; }

    // IImportListView, for the headless list.
    std::vector<int> GetSelectedRows() override;
    int GetFocusedRow() override { return FocusedIndex(); }
    bool IsRowSelected(int row) override;
    void ReloadKeepingSelection() override;
    void Redraw() override;
    void SelectAndFocus(int row) override;
    void ClearSelection() override;
    void StopThumbnails(int milliseconds) override { StopThumbnailThread(uint32_t(milliseconds)); }

private:
    CImportFileListModel& m_model;
    CFileListCtrl* m_listCtrl = nullptr;
    CUxTheme m_checkTheme;
};
