// The import dialog's file-list controller: serves a CFileListCtrl the files of the import's
// headless list (CImportFileListModel), draws each thumbnail's mark and hands the list's clicks
// and keys to the marks. Made on the user-interface thread over the finished listing; the
// importer's work stays with the headless list on its worker. The import list takes no drops,
// starts no drags, always shows thumbnails with overlays and labels at a fixed spacing and never
// renames on a click: those answers are constants, whatever the file-list options say.
#pragma once

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/UxTheme.h"
#include "FileListUI/FileListControllerBase.h"
#include "Foundation/Observer.h"
#include "Import/ImportFileListModel.h"
#include "ImportUI/RefusedDrops.h"

class CFileListCtrl;

class CImportFLController : public CFileListControllerBase,
                            public Observable,
                            public IImportListView,
                            public CRefusingDropHandler {
public:
    // The fixed spacing of the thumbnails, both ways.
    static constexpr int kThumbSpacing = 3;

    // `frame` may be null (the list then has no catalog behind it).
    CImportFLController(CImportFileListModel& model, IFileListFrame* frame = nullptr);
    ~CImportFLController() override;

    // Binds the list; null unbinds it before the list goes.
    virtual void SetListCtrl(CFileListCtrl* list);
    CImportFileListModel& GetModel() { return m_model; }
    // The model's items again in the list (the view switched or a row went).
    void Reload();
    // The thumbnails' cell size of this list (the dialog's size control): the list lays its cells
    // out anew and the thumbnails are made and looked up at it.
    virtual void SetThumbSize(const wxSize& size);
    void ReloadKeepingFocus() override;

    // The list's questions.
    int GetItemCount(BOOL) override { return m_items.GetCount(); }
    void GetItemName(int index, std::wstring& out) override;
    void GetItemPath(int index, std::wstring& out) override { out = m_model.GetItemPath(index); }
    void OnKeyDown(int key, int flags) override;
    BOOL OnItemClick(int index, const wxRect* cell, const wxPoint* point) override;
    void GetThumbSize(wxSize* size) override;
    // A camera's file is never decoded: the thumbnail its device gave; other files the cache's.
    CDIBPtr GetThumbnail(int index, int flags) override;
    CDIBPtr GetDisplayThumbnail(int index, int flags) override { return GetThumbnail(index, flags); }
    void DrawItemOverlays(int index, wxDC& dc, const wxRect& cell, BOOL selected) override;
    BOOL HandleOverlayClick(int, const wxRect&, const wxPoint&, BOOL) override { return 0; }

    // The fixed answers.
    BOOL IsAnyOverlayShown() override { return 1; }
    BOOL GetShowLabels() override { return 1; }
    void OnBeginDrag() override {}
    BOOL IsThumbnailsMode() override { return 1; }
    BOOL IsDetailsMode() override { return 0; }
    BOOL IsTilesMode() override { return 0; }
    BOOL IsThumbsPlusMode() override { return 0; }
    int GetViewStyle() override { return kThumbnails; }
    void GetThumbSpacing(wxSize* size) override {
        if (size) *size = wxSize(kThumbSpacing, kThumbSpacing);
    }
    BOOL GetClickToRename() override { return 0; }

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
    // The list's selection changed: the model tells its observers (kind 0).
    void OnListNotify(CControlEvent& event);

    CImportFileListModel& m_model;
    CFileListCtrl* m_listCtrl = nullptr;
    CUxTheme m_checkTheme;
};
