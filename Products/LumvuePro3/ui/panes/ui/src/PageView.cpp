/*
 * Lists the pages of a multi-page image as thumbnails, with arrow buttons and a page field above.
 * LoadFilePages collects the page names, fills the list and starts a worker for the thumbnails,
 * whose callback has single pages redrawn. A page picked in the list or the field goes to the host
 * through ShowPage, while SelectPage moves list, field and arrows without reporting back. The
 * worker uses the decoder and the decoder uses the image, so they are set up and released with
 * that in mind.
 */
#include "ViewerPanesUI/PageView.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/artprov.h>
#include <wx/settings.h>

#include "ChromeUI/UiDrawing.h"
#include "Data/DirEntry.h"
#include "ImageDocument/Image.h"
#include "Options/ViewerOptions.h"
#include "Data/Thumbnails.h"
#include "ViewerPanes/ImagePageDecoder.h"
#include "ViewerPanes/PageNames.h"
#include "ViewerPanes/PaneRules.h"

CPageList::CPageList(CPageView* view) : CIconGrid(view, CPageView::kListId), m_view(view) {}

void CPageList::DrawItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) {
    // A row beyond the page count has no name or thumbnail to draw.
    if (item >= m_view->GetPageCount()) return;
    UINT flags = 0;
    if (selected) flags |= kThumbSelected;
    if (focused) flags |= kThumbFocused;
    if (HasFocus()) flags |= kThumbListFocus;
    const int size = m_view->m_thumbSize;
    m_view->m_renderer.Draw(dc, kThumbModeThumbnails, item, size, size,
                            RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height}, flags, -1,
                            m_view->GetPageName(item));
}

void CPageList::OnFocusChanged(int item) { m_view->OnListFocus(item); }

bool CPageList::OnItemClick(int item, const wxPoint&, bool right) {
    // A left click picks the page; nothing else reaches the list.
    return !right && item >= 0;
}

CPageView::CPageView(wxWindow* parent)
    : CViewerPane(parent, "PageView", 0),
      m_worker([this](int page, uint64_t generation) {
          // On the worker thread: the window redraws the page later, if the load is still current.
          CallAfter([this, page, generation] {
              // The generation is checked when the queued call runs, not when it is posted,
              // because other pages may have been loaded in between.
              if (m_list && m_worker.IsCurrent(generation)) m_list->RefreshItem(page);
          });
      }) {
    const ThumbFontRecord font = MakeThumbFontRecord(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_renderer.Init(this, font, font, 1.0, nullptr);
    SetBackgroundColour(UiColour(GetUiPaneBackColor()));
    Bind(wxEVT_CHAR_HOOK, &CPageView::OnCharHook, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Arrange();
        e.Skip();
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        Recolour();
        e.Skip();
    });
    // Shown again, the pane takes its one-column size where it stands; the frame's manager
    // lays it out at that size too.
    Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
        if (e.IsShown()) {
            const wxSize size = GetShownSize();
            SetSize(size);
            if (wxAuiManager* manager = wxAuiManager::GetManager(this))
                if (wxAuiPaneInfo& pane = manager->GetPane(this); pane.IsOk()) pane.BestSize(size);
        }
        e.Skip();
    });
}

// One cell, a vertical scroll bar and 10 pixels: a cell of 120 and a bar of 16 give a width of
// 146. Before the list exists, the cell is worked out from the renderer.
wxSize CPageView::GetShownSize() {
    const int cell = m_list ? m_list->GetCellSize().x : CellSize().x;
    return {cell + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + 10, 400};
}

// Stopped here, while the list, decoder and image still exist; the worker's callback uses this
// window.
CPageView::~CPageView() { m_worker.Stop(); }

wxSize CPageView::CellSize() {
    // The renderer's cell (label below the item included) for a square thumbnail box, and the
    // list's spacing of 5 pixels.
    const SIZE cell = m_renderer.GetBoundsSize(m_thumbSize, m_thumbSize, kThumbModeThumbnails);
    return {int(cell.cx) + 5, int(cell.cy) + 5};
}

// Values below 16 become 16. The decoder takes the size when pages are loaded, so set it before
// LoadFilePages to have the thumbnails decoded at that size.
void CPageView::SetThumbnailSize(int size) {
    m_thumbSize = std::max(16, size);
    if (m_list) m_list->SetCellSize(CellSize());
}

void CPageView::CreateContent() {
    if (m_list) return;
    m_list = new CPageList(this);
    m_list->SetCellSize(CellSize());
    const wxSize arrow = wxArtProvider::GetSizeHint(wxART_BUTTON);
    m_next = new wxBitmapButton(this, kNextId, wxArtProvider::GetBitmap(wxART_GO_FORWARD, wxART_BUTTON, arrow));
    m_previous = new wxBitmapButton(this, kPreviousId, wxArtProvider::GetBitmap(wxART_GO_BACK, wxART_BUTTON, arrow));
    m_combo = new CFlatComboBox;
    m_combo->Create(this, kComboId, wxDefaultPosition, wxDefaultSize, wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    m_combo->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (IViewerHost* host = GetViewerHost()) host->OnPageCommand(kNextPageCommand);
    });
    m_previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (IViewerHost* host = GetViewerHost()) host->OnPageCommand(kPreviousPageCommand);
    });
    m_combo->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnComboEnter(); });
    m_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ApplyComboSelection(); });
    Route(m_list);
    Route(m_combo);

    // The strip: the height of "9999" in the field, at least the arrows' height.
    wxClientDC dc(m_combo);
    dc.SetFont(m_combo->GetFont());
    const wxSize digits = dc.GetTextExtent("9999");
    m_stripHeight = std::max(digits.y + 2 * wxSystemSettings::GetMetric(wxSYS_EDGE_Y) + 8,
                             m_next->GetBestSize().y);
    Recolour();
    Arrange();
}

// Previous arrow, field and next arrow stand side by side. With a strip 24 high and a field 80
// wide they span 5 to 29, 32 to 112 and 115 to 139, and the list starts at y = 27. The field is
// measured in its own font, with room for four digits and the drop-down arrow.
void CPageView::Arrange() {
    if (!m_list) return;
    const wxSize size = GetClientSize();
    const int button = m_stripHeight;
    wxClientDC dc(m_combo);
    dc.SetFont(m_combo->GetFont());
    const int comboWidth = dc.GetTextExtent("9999").x + 2 * wxSystemSettings::GetMetric(wxSYS_EDGE_X) +
                           wxSystemSettings::GetMetric(wxSYS_VSCROLL_X) + 24;
    m_previous->SetSize(5, 1, button, m_stripHeight);
    m_combo->SetSize(button + 8, 1, comboWidth, m_stripHeight);
    m_next->SetSize(button + 8 + comboWidth + 3, 1, button, m_stripHeight);
    m_list->SetSize(0, m_stripHeight + 3, size.x, std::max(0, size.y - m_stripHeight - 3));
    m_list->Refresh();
}

void CPageView::Recolour() {
    SetBackgroundColour(UiColour(GetUiPaneBackColor()));
    SetForegroundColour(UiColour(GetUiPaneTextColor()));
    if (m_list) m_list->SetBackColour(GetFocusBackColor());
    if (m_combo) {
        // The field is flat only when the colours are not the system's.
        m_combo->SetFlat(!IsSystemColorScheme());
        m_combo->SetBackgroundColour(UiColour(GetUiComboBackColor()));
        m_combo->SetForegroundColour(UiColour(GetUiComboTextColor()));
    }
    Refresh();
}

// An empty item returns false at once and leaves the pages shown so far in place.
bool CPageView::LoadPages(const DirEntryRefCountPtr& item) {
    if (!item) return false;
    const std::wstring path = item->GetPath();
    return LoadFilePages(item->GetPath(), item);
}

// Returns false for an image with fewer than two pages. The earlier pages are gone even then,
// because ClearPages runs before the new file is read.
bool CPageView::LoadFilePages(const std::wstring& path, const DirEntryRefCountPtr& item) {
    CreateContent();
    ClearPages();
    auto image = std::make_unique<Image>(path.c_str());
    image->ReadAllPageInfo();
    const int count = image->GetPageCount();
    if (count < 2) return false;  // the image is dropped and the pane stays empty
    m_item = item;
    // Names are read from TIFF files only; for other formats the list starts out blank. The loop
    // below then fills each gap with a numbered text, so index 0 becomes "Page 1".
    m_names = image->GetFormatID() == kTiffFormatID ? ReadTiffPageNames(path, count)
                                                     : std::vector<std::wstring>(size_t(count));
    for (int page = 0; page < count; ++page)
        if (m_names[size_t(page)].empty())
            m_names[size_t(page)] = wxString::Format(PaneString(621, L"Page %d"), page + 1).ToStdWstring();
    // The image moves into its member before the decoder is built on it, and the names are
    // complete before SetItemCount, since drawing a row asks for its name. The worker learns the
    // page count before it starts.
    m_image = std::move(image);
    m_worker.Reset(count);
    m_list->SetItemCount(count);
    m_decoder = std::make_unique<CImagePageDecoder>(*m_image, m_thumbSize, m_thumbSize);
    m_worker.Start(m_decoder.get());
    for (int page = 1; page <= count; ++page) m_combo->Append(wxString::Format("%d", page));
    return true;
}

// Takes a load apart from its users down: the worker is reset before its decoder goes, and the
// decoder goes before the image it was built on. It also runs before the content exists, hence the
// tests of m_list and m_combo.
void CPageView::ClearPages() {
    m_item = DirEntryRefCountPtr();
    m_worker.Reset(0);
    if (m_list) m_list->SetItemCount(0);
    m_names.clear();
    m_decoder.reset();
    m_image.reset();
    if (m_combo) m_combo->Clear();
}

// Two entry objects with the same path count as the same item. With nothing loaded the answer is
// false.
bool CPageView::IsShowingItem(const DirEntryRefCountPtr& item) const {
    return m_item && item && (m_item == item || m_item->GetPath() == item->GetPath());
}

// For a page already chosen elsewhere. SetFocusItem reports the new focus before it returns, and
// m_busy makes OnListFocus drop that report; without it the host would be asked to show the page
// once more. In an image of 5 pages, page 4 turns the next arrow off and page 0 the previous one.
// Pages out of range are ignored.
void CPageView::SelectPage(int page) {
    if (!m_list || page < 0 || page >= GetPageCount()) return;
    m_busy = true;
    m_list->SetFocusItem(page);
    m_list->EnsureVisible(page);
    m_busy = false;
    m_combo->SetSelection(page);
    m_previous->Enable(page > 0);
    m_next->Enable(page != GetPageCount() - 1);
}

// Passes the page at the list's top left corner to the worker; when no item lies there, page 0 is
// used. The result says whether the worker still runs, so a caller that repeats this can see when
// to end.
bool CPageView::UpdateFirstVisiblePage() {
    if (m_list) {
        const int top = m_list->HitTest(wxPoint(5, 5));
        m_worker.SetFirstVisiblePage(top < 0 ? 0 : top);
    }
    return m_worker.IsRunning();
}

void CPageView::StopWorker() {
    // Leaving early keeps the busy cursor from appearing when there is nothing to stop.
    if (!m_worker.IsRunning()) return;
    wxBusyCursor wait;
    m_worker.Stop();
}

void CPageView::OnPaneClosed() {
    // The third of the viewer's pane switches is "ViewerShowPageView".
    if (m_options) m_options->SetPaneVisible(2, 0);
}

void CPageView::FocusList() {
    if (m_list) m_list->SetFocus();
}

bool CPageView::HasListFocus() const { return m_list && wxWindow::FindFocus() == m_list; }

// Reached from the list's FollowFocus. Moves by the user go on to the host; those made by
// SelectPage arrive with m_busy set and end here.
void CPageView::OnListFocus(int item) {
    if (m_busy || item < 0) return;
    if (IViewerHost* host = GetViewerHost()) host->ShowPage(item);
}

void CPageView::OnComboEnter() {
    const std::optional<int> page = PageFromComboText(m_combo->GetValue().ToStdWstring(), int(m_combo->GetCount()));
    // Text that gives no page clears the selection, and ApplyComboSelection then finds a negative
    // index and does nothing. Indexes are one below the shown numbers: the entry "3" is index 2.
    m_combo->SetSelection(page ? *page : wxNOT_FOUND);
    ApplyComboSelection();
}

void CPageView::ApplyComboSelection() {
    const int page = m_combo->GetSelection();
    if (page < 0) return;
    if (IViewerHost* host = GetViewerHost()) host->ShowPage(page);
    // The host has already been told, so this only brings the list and the arrows into line.
    SelectPage(page);
}

// The hook sees a key before the focused child does, so Page Up and Page Down do not scroll the
// list. With Shift they send the page commands, without it they call OnNext or OnPrevious. Other
// keys, and all keys while there is no host, are skipped and reach the child as usual.
void CPageView::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    IViewerHost* host = GetViewerHost();
    if ((key != WXK_PAGEUP && key != WXK_PAGEDOWN) || !host) return event.Skip();
    if (event.ShiftDown())
        host->OnPageCommand(key == WXK_PAGEDOWN ? kNextPageCommand : kPreviousPageCommand);
    else if (key == WXK_PAGEDOWN)
        host->OnNext();
    else
        host->OnPrevious();
}
