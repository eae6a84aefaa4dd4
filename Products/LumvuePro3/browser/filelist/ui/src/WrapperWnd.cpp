#include "FileListUI/WrapperWnd.h"

#include <algorithm>

#include <wx/aui/auibar.h>
#include <wx/dcbuffer.h>
#include <wx/wupdlock.h>

#include "BrowserNavigationUI/FilterCaptionBar.h"
#include "BrowserNavigationUI/NavigationMessages.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/menus/TemplateMenu.h"
#include "FileListUI/AFLTOCPane.h"
#include "BrowserNavigationUI/SelectiveBrowsingPane.h"
#include "FileListUI/ThumbSizeCtrl.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"

namespace {

constexpr int kRingEntry = 69;

int BarHeight(wxWindow* bar) { return bar->GetBestSize().y + 3; }

// A client smaller than the bars leaves nothing for the rest: an empty rectangle, never a negative one.
wxRect ToWx(const RECT& r) {
    return wxRect(r.left, r.top, std::max(int(r.right - r.left), 0), std::max(int(r.bottom - r.top), 0));
}

void Apply(wxWindow* window, const ChildPlacement& placement) {
    if (!window) return;
    switch (placement.action) {
        case ChildPlacement::kLeave: return;
        case ChildPlacement::kHide:
            if (window->IsShown()) window->Hide();
            return;
        case ChildPlacement::kShow:
            window->SetSize(ToWx(placement.rect));
            // Only a change shows: the file-list bar tells the wrapper of every show.
            if (!window->IsShown()) window->Show();
            return;
    }
}

}  // namespace

CWrapperWnd::CWrapperWnd(wxWindow* parent, COptions* options)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN | wxBORDER_NONE,
              "Wrapper"),
      m_options(options) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SIZE, &CWrapperWnd::OnSize, this);
    Bind(wxEVT_PAINT, &CWrapperWnd::OnPaint, this);
    // The file-list bar reports its showing and hiding (its own check box, the frame's menu).
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        if (event.Message() != kFileListToolBarShownMessage) return event.Skip();
        // Only what the bar shows now is stored: a notice queued before a later change is stale,
        // and following it would start the two changes chasing each other.
        const bool shown = event.First() != 0;
        if (m_children.toolBar && m_children.toolBar->IsShown() == shown) ShowToolbar(shown);
    });
    // A right click on either bar, on a button or beside the buttons, asks for the bars' menu.
    Bind(wxEVT_AUITOOLBAR_RIGHT_CLICK, [this](wxAuiToolBarEvent& event) {
        wxObject* from = event.GetEventObject();
        if (!from || (from != m_children.toolBar && from != m_children.bottomBar)) return event.Skip();
        const std::unique_ptr<wxMenu> menu = BuildBarsMenu();
        if (menu->GetMenuItemCount() > 0) PopupMenu(menu.get(), ScreenToClient(wxGetMousePosition()));
    });
}

std::unique_ptr<wxMenu> CWrapperWnd::BuildBarsMenu() const {
    // The marks come from the frame's update of the menu when it opens.
    return CheckMenuFromTemplate(nullptr, kBarsMenu, {});
}

void CWrapperWnd::SetChildren(const Children& children) { m_children = children; }

WrapperLayoutInput CWrapperWnd::LayoutInput() const {
    WrapperLayoutInput in;
    // The ring takes one pixel on each side.
    const wxSize size = GetClientSize();
    in.client.left = 1, in.client.top = 1;
    in.client.right = std::max(size.x - 1, 1), in.client.bottom = std::max(size.y - 1, 1);
    const Children& c = m_children;
    if (c.viewFilterBar) {
        in.viewFilterBar = true;
        in.viewFilterBarHeight = c.viewFilterBar->GetBestSize().y + 6;
    }
    if (c.toolBar) in.toolBar = true, in.toolBarRowHeight = BarHeight(c.toolBar) - 3;
    in.captionBar = c.captionBar != nullptr;
    in.listControl = c.list != nullptr;
    if (c.bottomBar) in.bottomBar = true, in.bottomBarRowHeight = BarHeight(c.bottomBar) - 3;
    in.thumbSizeControl = c.thumbSize != nullptr;
    in.viewPane = c.viewPane != nullptr;
    in.filmstripRowHeight = m_filmstripRow ? m_filmstripRow() : 0;
    if (c.selectiveBrowsing) {
        in.selectiveBrowsing.present = true;
        in.selectiveBrowsing.shownByFilter = c.selectiveBrowsing->IsShownByFilter();
        in.selectiveBrowsing.collapsed = c.selectiveBrowsing->IsAutoHide();
        in.selectiveBrowsing.width = c.selectiveBrowsing->GetWidth();
    }
    if (c.toc) {
        in.tableOfContents.present = true;
        in.tableOfContents.shownByFilter = c.toc->IsWanted();
        in.tableOfContents.collapsed = c.toc->IsAutoHideOn();
        in.tableOfContents.temporarilyOpen = false;  // it slides over the list, which keeps its place
        in.tableOfContents.width = c.toc->GetPinnedWidth();
    }
    if (m_options) {
        const auto options = m_options->GetFileListOptions();
        auto locked = options.Lock();
        in.showToolbar = locked->m_showFilelistToolbar != 0;
        in.showBottomToolbar = locked->m_showFilelistBottomToolbar != 0;
        in.flStyle = locked->m_flStyle;
        in.filmstripMode = locked->m_filmStripMode != 0;
        in.viewByRating = locked->m_viewByRating;
        in.viewByCategoryID = locked->m_viewByCategoryID;
    }
    in.buildCaption = m_caption;
    return in;
}

void CWrapperWnd::RecalcChildLayout(bool refreshList) {
    const Children& c = m_children;
    // A pane that slides keeps the layout until it has closed.
    if (c.toc && c.toc->DeferRelayout()) return;
    const WrapperLayoutResult out = LayoutWrapper(LayoutInput());
    {
        wxWindowUpdateLocker batch(this);
        Apply(c.viewFilterBar, out.viewFilterBar);
        Apply(c.toolBar, out.toolBar);
        if (c.captionBar && out.captionBar.action == ChildPlacement::kShow)
            c.captionBar->SetCaption(out.captionText);
        Apply(c.captionBar, out.captionBar);
        Apply(c.bottomBar, out.bottomBar);
        Apply(c.thumbSize, out.thumbSizeControl);
        if (c.selectiveBrowsing && out.selectiveBrowsingWidth >= 0) c.selectiveBrowsing->SetWidth(out.selectiveBrowsingWidth);
        Apply(c.selectiveBrowsing, out.selectiveBrowsing);
        if (c.toc && out.tableOfContentsWidth >= 0) c.toc->SetWidth(out.tableOfContentsWidth);
        Apply(c.toc, out.tableOfContents);
        // Slid open, the pane stays open over the list; the layout gave it the strip.
        if (c.toc && c.toc->IsShown() && c.toc->IsAutoHideOn() && c.toc->IsTemporarilyOpen())
            c.toc->SetSize(wxSize(c.toc->GetPinnedWidth(), c.toc->GetSize().y));
        Apply(c.viewPane, out.viewPane);
        Apply(c.list, out.list);
        // The side panes lie over the list's edge when they slide open.
        if (c.toc && c.toc->IsShown()) c.toc->Raise();
        if (c.selectiveBrowsing && c.selectiveBrowsing->IsShown()) c.selectiveBrowsing->Raise();
    }
    if (c.thumbSize && c.thumbSize->IsShown()) {
        c.thumbSize->wxWindow::Refresh();
        c.thumbSize->Update();
    }
    if (refreshList && c.list) {
        if (m_relayoutList) m_relayoutList();
        c.list->Refresh();
        c.list->Update();
    }
}

void CWrapperWnd::ShowToolbar(bool show) {
    if (m_options) m_options->GetFileListOptions().Lock()->m_showFilelistToolbar = show ? 1 : 0;
    RecalcChildLayout(false);
}

void CWrapperWnd::ShowBottomToolbar(bool show) {
    if (m_options) m_options->GetFileListOptions().Lock()->m_showFilelistBottomToolbar = show ? 1 : 0;
    RecalcChildLayout(false);
}

bool CWrapperWnd::IsToolbarShown() const {
    return m_options && m_options->GetFileListOptions().Lock()->m_showFilelistToolbar != 0;
}

bool CWrapperWnd::IsBottomToolbarShown() const {
    return m_options && m_options->GetFileListOptions().Lock()->m_showFilelistBottomToolbar != 0;
}

void CWrapperWnd::ToggleSelectiveBrowsingPane() {
    if (auto* pane = m_children.selectiveBrowsing) pane->SetAutoHide(!pane->IsAutoHide());
    RecalcChildLayout(false);
    GetParent()->SetFocus();
}

void CWrapperWnd::ToggleTocPane() {
    if (auto* pane = m_children.toc) {
        pane->SetAutoHideOn(!pane->IsAutoHideOn());
        pane->ResizeToc();
    }
    RecalcChildLayout(false);
    GetParent()->SetFocus();
}

void CWrapperWnd::RefreshThumbSize() {
    if (m_children.thumbSize) m_children.thumbSize->Refresh();
}

void CWrapperWnd::EnableChildren(bool enable) {
    const Children& c = m_children;
    for (wxWindow* w : {c.viewFilterBar, c.viewPane, static_cast<wxWindow*>(c.selectiveBrowsing),
                        static_cast<wxWindow*>(c.thumbSize), c.list, static_cast<wxWindow*>(c.toc),
                        static_cast<wxWindow*>(c.bottomBar)})
        if (w) w->Enable(enable);
}

void CWrapperWnd::PaintTo(wxDC& dc) {
    const wxSize size = GetClientSize();
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(UiColour(GetUiColorEntry(kRingEntry))));
    dc.DrawRectangle(0, 0, size.x, size.y);
}

void CWrapperWnd::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    PaintTo(dc);
}

void CWrapperWnd::OnSize(wxSizeEvent& event) {
    RecalcChildLayout(false);
    Refresh(false);
    event.Skip();
}
