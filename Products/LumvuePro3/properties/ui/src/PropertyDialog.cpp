#include "PropertiesUI/PropertyDialog.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/textctrl.h>

#include "ChromeUI/UiDrawing.h"
#include "Foundation/BitmapHelpers.h"
#include "PropertiesUI/PropertyBar2.h"

namespace {
// The dark scheme's label colour is 4:1 on its page, short of what text needs: there the labels
// are white (or black) instead.
wxColour PageLabelColour() { return UiColour(ReadableTextOn(GetUiPropertyBackColor(), GetUiPropertyLabelColor())); }

void ColourChildren(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (dynamic_cast<wxTextCtrl*>(child)) {
            child->SetBackgroundColour(UiColour(GetUiPropertyEditBackColor()));
            child->SetForegroundColour(UiColour(GetUiPropertyEditTextColor()));
        } else {
            child->SetBackgroundColour(UiColour(GetUiPropertyBackColor()));
            child->SetForegroundColour(PageLabelColour());
        }
        ColourChildren(child);
    }
}
}  // namespace

CPropertyDialog::CPropertyDialog(CPropertyBar2* pane, wxWindow* host)
    : wxPanel(host, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), m_pane(pane) {
    Hide();  // the host shows the pages of the current tab
    // The wheel over a page scrolls the host (a list inside a page takes its own wheel).
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        if (auto* scroller = dynamic_cast<CScrollingWnd*>(GetParent())) scroller->OnMouseWheel(e.GetWheelRotation());
    });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& e) {
        ApplyPageColours();
        e.Skip();
    });
}

CPropertyDialog::~CPropertyDialog() = default;

int CPropertyDialog::GetPageHeight() {
    if (!m_measured) {
        m_height = GetSize().y;
        m_measured = true;
    }
    return m_height;
}

void CPropertyDialog::ApplyPageColours() {
    SetBackgroundColour(UiColour(GetUiPropertyBackColor()));
    SetForegroundColour(PageLabelColour());
    ColourChildren(this);
    wxPanel::Refresh();
}

CScrollingWnd::CScrollingWnd(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_NONE | wxCLIP_CHILDREN, name) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SIZE, &CScrollingWnd::OnSize, this);
    Bind(wxEVT_PAINT, &CScrollingWnd::OnPaint, this);
    for (const wxEventTypeTag<wxScrollWinEvent>& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CScrollingWnd::OnScroll, this);
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { OnMouseWheel(e.GetWheelRotation()); });
}

ScrollState CScrollingWnd::GetScrollState() const {
    return ScrollState{GetScrollPos(wxVERTICAL), std::max(0, m_contentHeight), GetClientSize().y};
}

void CScrollingWnd::SetScroll(int position) {
    const ScrollState s = GetScrollState();
    m_updating = true;
    SetScrollbar(wxVERTICAL, s.Clamp(position), s.page, s.range, true);
    m_updating = false;
}

int CScrollingWnd::UpdateScrollRange() {
    const int before = GetScrollPos(wxVERTICAL);
    SetScroll(before);
    return before;
}

void CScrollingWnd::ScrollChildren(int dy) {
    if (dy == 0) return;
    for (wxWindow* child : GetChildren()) {
        const wxPoint at = child->GetPosition();
        child->Move(at.x, at.y + dy);
    }
    Refresh();
}

void CScrollingWnd::ScrollToPosition(int position) {
    const int old = GetScrollPos(wxVERTICAL);
    SetScroll(position);
    ScrollChildren(old - GetScrollPos(wxVERTICAL));
}

bool CScrollingWnd::OnMouseWheel(int rotation) {
    ScrollToPosition(WheelPosition(GetScrollState(), rotation));
    return true;
}

void CScrollingWnd::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (m_updating) return;
    const int old = UpdateScrollRange();
    ScrollChildren(old - GetScrollPos(wxVERTICAL));
}

void CScrollingWnd::OnScroll(wxScrollWinEvent& event) {
    if (event.GetOrientation() != wxVERTICAL) return;
    const wxEventType type = event.GetEventType();
    ScrollRequest request = ScrollRequest::Other;
    if (type == wxEVT_SCROLLWIN_LINEUP) request = ScrollRequest::LineUp;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN) request = ScrollRequest::LineDown;
    else if (type == wxEVT_SCROLLWIN_PAGEUP) request = ScrollRequest::PageUp;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN) request = ScrollRequest::PageDown;
    else if (type == wxEVT_SCROLLWIN_TOP) request = ScrollRequest::Top;
    else if (type == wxEVT_SCROLLWIN_BOTTOM) request = ScrollRequest::Bottom;
    else if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE) request = ScrollRequest::Thumb;
    ScrollToPosition(RequestedPosition(GetScrollState(), request, event.GetPosition()));
}

void CScrollingWnd::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    FillRectSolid(dc, wxRect(GetClientSize()), GetUiPropertyBackColor());
}

CPropsScrollingWnd::CPropsScrollingWnd(CPropertyBar2* pane, wxWindow* parent)
    : CScrollingWnd(parent, 100, "ScrolWnd"), m_pane(pane) {}

void CPropsScrollingWnd::AddPage(CPropertyDialog* page) {
    if (!page || std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end()) return;
    m_pages.push_back(page);
}

void CPropsScrollingWnd::RemoveAllPages() {
    const int old = GetScrollPos(wxVERTICAL);
    SetScroll(0);
    ScrollChildren(old);
    for (CPropertyDialog* page : m_pages) page->Hide();
    m_pages.clear();
    m_contentHeight = 0;
}

int CPropsScrollingWnd::GetTotalHeight(const CDirRefTable& selection) const {
    std::vector<StackedPage> wishes;
    for (CPropertyDialog* page : m_pages) wishes.push_back({page->GetPageHeight(), page->IsApplicable(selection)});
    return ContentHeight(wishes);
}

void CPropsScrollingWnd::LayoutPages(int position) {
    CDirRefTable selection;
    if (m_pane) m_pane->GetSelection(selection);
    std::vector<StackedPage> wishes;
    for (CPropertyDialog* page : m_pages) wishes.push_back({page->GetPageHeight(), page->IsApplicable(selection)});
    const int total = ContentHeight(wishes);
    const bool changed = total != m_contentHeight;
    m_contentHeight = total;
    int offset = UpdateScrollRange();
    if (changed) {
        SetScroll(0);
        offset = 0;
    }
    const wxSize client = GetClientSize();
    const std::vector<PagePlacement> placed = StackPages(wishes, client.y, offset);
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (!placed[i].shown) {
            m_pages[i]->Hide();
            continue;
        }
        m_pages[i]->SetSize(0, placed[i].y, client.x, placed[i].height);
        m_pages[i]->Show();
    }
    if (position && changed) {
        const int restored = RestoredPosition(GetScrollState(), position);
        SetScroll(restored);
        ScrollChildren(-GetScrollPos(wxVERTICAL));
    }
    Refresh();
}

void CPropsScrollingWnd::OnSize(wxSizeEvent& event) {
    CScrollingWnd::OnSize(event);
    if (m_updating) return;
    const wxSize client = GetClientSize();
    for (CPropertyDialog* page : m_pages)
        page->SetSize(client.x, PlacedHeight(page->GetPageHeight(), client.y));
}
