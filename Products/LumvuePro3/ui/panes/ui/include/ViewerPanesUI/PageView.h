// The viewer's page view: the pages of a multi-page image as a column of thumbnails under a strip
// with previous and next buttons and an editable page number. The thumbnails come from the page
// worker, which decodes them on its own thread starting from the page at the top of the list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>

#include "ControlsUI/FlatComboBox.h"
#include "Data/DirEntryRefCountPtr.h"
#include "ViewerPanes/PageWorker.h"
#include "ViewerPanesUI/IconGrid.h"
#include "ThumbnailUI/Thumbnail.h"
#include "ViewerPanesUI/ViewerPane.h"

class CViewerOptions;
class Image;
class CImagePageDecoder;
class CPageView;

class CPageList : public CIconGrid {
public:
    CPageList(CPageView* view);

protected:
    void DrawItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) override;
    void OnFocusChanged(int item) override;
    bool OnItemClick(int item, const wxPoint& point, bool right) override;

private:
    CPageView* m_view;
};

class CPageView : public CViewerPane, public CPlainThumbnailOwner {
public:
    enum { kListId = 110, kNextId = 112, kPreviousId = 113, kComboId = 114 };

    explicit CPageView(wxWindow* parent);
    ~CPageView() override;

    void SetThumbnailSize(int size);
    // Shows the pages of the item's file; false (and an empty pane) with fewer than two pages.
    bool LoadPages(const DirEntryRefCountPtr& item);
    // The same for a file by its path.
    bool LoadFilePages(const std::wstring& path, const DirEntryRefCountPtr& item = {});
    void ClearPages();
    bool IsShowingItem(const DirEntryRefCountPtr& item) const;
    void SelectPage(int page);
    // The viewer's idle turn: the top page of the list goes to the worker; returns whether it runs.
    bool UpdateFirstVisiblePage();
    void StopWorker();
    void FocusList();
    bool HasListFocus() const;

    int GetPageCount() const { return int(m_names.size()); }
    const std::wstring& GetPageName(int page) const { return m_names[size_t(page)]; }
    CPageList* GetList() const { return m_list; }
    CFlatComboBox* GetCombo() const { return m_combo; }
    wxBitmapButton* GetNextButton() const { return m_next; }
    wxBitmapButton* GetPreviousButton() const { return m_previous; }
    CPageWorker& GetWorker() { return m_worker; }
    // Enter in the page number field.
    void OnComboEnter();
    void SetViewerOptions(CViewerOptions* options) { m_options = options; }
    // The user closed the pane with its close button (the viewer passes on the manager's
    // pane-close event): "ViewerShowPageView" becomes 0.
    void OnPaneClosed();
    // The size the pane takes each time it is shown: one column of cells beside a scroll bar,
    // (cell width + scroll bar + 10) x 400.
    wxSize GetShownSize();
    // The size of one page's cell in the list.
    wxSize CellSize();

    // IThumbnailInterface: the pages' pictures from the page worker.
    CDIBPtr GetThumbnail(int item, int) override { return m_worker.GetThumbnail(item).GetDIB(); }

private:
    friend class CPageList;
    void CreateContent() override;
    void Arrange();
    void Recolour();
    void ApplyComboSelection();
    void OnCharHook(wxKeyEvent& event);
    void OnListFocus(int item);

    CPageList* m_list = nullptr;
    wxBitmapButton* m_next = nullptr;
    wxBitmapButton* m_previous = nullptr;
    CFlatComboBox* m_combo = nullptr;
    int m_stripHeight = 0;
    int m_thumbSize = 120;
    CThumbnail m_renderer;
    std::vector<std::wstring> m_names;
    std::unique_ptr<Image> m_image;
    std::unique_ptr<CImagePageDecoder> m_decoder;
    CPageWorker m_worker;
    DirEntryRefCountPtr m_item;
    bool m_busy = false;
    CViewerOptions* m_options = nullptr;
};
