/*
 * Draws a strip of tabs that hangs below a property page and turns clicks into tab changes.
 * PropertyTabModel holds the tabs, the current index and the geometry, while the window paints,
 * measures text and sends the change event. Positions are computed during painting, so hit tests
 * use the layout of the last paint. The Activate methods switch, notify and repaint; the plain
 * add, remove and select methods only change the model.
 */
#include "PropertiesUI/PropertyTabCtrl.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "ChromeUI/UiDrawing.h"

wxDEFINE_EVENT(EVT_PROPERTY_TAB_CHANGED, wxCommandEvent);

namespace {
wxFont StripFont() { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT); }
}  // namespace

CPropertyTabCtrl::CPropertyTabCtrl(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE, "LumvueTabCtrl") {
    // wxAutoBufferedPaintDC requires this style; the paint handler then has to cover the whole
    // client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(StripFont());
    // The tab height follows the font's text height and is always odd.
    wxClientDC dc(this);
    dc.SetFont(StripFont());
    m_model.SetTabHeight(PropertyTabModel::TabHeightFor(dc.GetFontMetrics().height));
    // Only the height is fixed; -1 leaves the width free.
    SetMinClientSize(wxSize(-1, GetPreferredHeight()));
    Bind(wxEVT_PAINT, &CPropertyTabCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CPropertyTabCtrl::OnLeftDown, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        Refresh();
    });
}

int CPropertyTabCtrl::AddTab(const std::wstring& label, int id) { return m_model.AddTab(label, id); }

void CPropertyTabCtrl::RemoveAllTabs() { m_model.RemoveAllTabs(); }

bool CPropertyTabCtrl::SelectTabById(int id) { return m_model.SelectTabById(id); }

bool CPropertyTabCtrl::SetCurTabIndex(int index) { return m_model.SetCurTabIndex(index); }

void CPropertyTabCtrl::ActivateTabById(int id) {
    // An unknown id gives a negative index and is ignored without an event.
    if (const int index = m_model.IndexOf(id); index >= 0) Activate(index);
}

void CPropertyTabCtrl::ActivatePreviousTab() {
    if (const int index = m_model.PreviousIndex(); index >= 0) Activate(index);
}

void CPropertyTabCtrl::ActivateNextTab() {
    if (const int index = m_model.NextIndex(); index >= 0) Activate(index);
}

// The handler runs inside Notify, after the index has changed, so it already sees the new current
// tab.
void CPropertyTabCtrl::Activate(int index) {
    m_model.SetCurTabIndex(index);
    Notify();
    Refresh();
}

void CPropertyTabCtrl::Notify() {
    wxCommandEvent event(EVT_PROPERTY_TAB_CHANGED, GetId());
    event.SetEventObject(this);
    // The event carries the tab's id, not its index.
    event.SetInt(GetCurTabId());
    ProcessWindowEvent(event);
}

void CPropertyTabCtrl::DrawTab(wxDC& dc, const CPropertyTabCtrlBtn& tab, bool current) {
    const auto shape = tab.Shape();
    wxPoint points[4];
    for (int i = 0; i < 4; ++i) points[i] = wxPoint(shape[size_t(i)].x, shape[size_t(i)].y);
    const wxColour face = UiColour(current ? GetUiPropertyBackColor() : GetUiPropertyTabInactiveColor());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(face));
    dc.DrawPolygon(4, points, 0, 0, wxWINDING_RULE);
    // The outline leaves the top edge to the strip's line (or to the page above the current tab).
    dc.SetPen(wxPen(UiColour(GetUiPropertyTabBorderColor()), 1));
    const wxPoint outline[4] = {points[0], points[1], points[2], wxPoint(points[3].x + 1, points[3].y - 1)};
    dc.DrawLines(4, outline);
    dc.SetTextForeground(UiColour(current ? GetUiPropertyTabActiveTextColor() : GetUiPropertyTabInactiveTextColor()));
    const int h = tab.GetTabHeight();
    // The current tab's label sits two pixels higher.
    const wxRect text(tab.Left(), tab.Top(), tab.Right() - tab.Left(), h - (current ? 3 : 1));
    dc.DrawLabel(wxString(tab.GetLabel()), text, wxALIGN_BOTTOM | wxALIGN_CENTER_HORIZONTAL);
}

void CPropertyTabCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc, GetClientSize());
}

void CPropertyTabCtrl::Draw(wxDC& dc, const wxSize& client) {
    FillRectSolid(dc, wxRect(client), GetUiPropertyTabBackColor());
    dc.SetFont(StripFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // The font must be selected before this call, because the callback measures labels with the
    // same DC that draws them.
    m_model.Layout(0, client.y, [&dc](const std::wstring& label) { return dc.GetTextExtent(wxString(label)).x; });
    for (int i = 0; i < m_model.GetTabCount(); ++i) DrawTab(dc, m_model.Tab(i), i == m_model.GetCurTabIndex());
    dc.SetPen(wxPen(UiColour(GetUiPropertyTabBorderColor()), 1));
    dc.DrawLine(0, 0, client.x, 0);
    // The current tab again on top: it covers its neighbours' edges and the top line, so that it
    // joins the page above it.
    if (m_model.GetCurTabIndex() >= 0) DrawTab(dc, m_model.Tab(m_model.GetCurTabIndex()), true);
}

void CPropertyTabCtrl::OnLeftDown(wxMouseEvent& event) {
    const TabPoint p{event.GetX(), event.GetY()};
    // Neighbouring tabs overlap and the current one is painted on top, so it is tested first. A
    // click in the shared area then belongs to the current tab and does nothing.
    if (m_model.CurrentCovers(p)) return;
    const int index = m_model.ClickTarget(p);
    if (index < 0) {
        event.Skip();
        return;
    }
    Activate(index);
}
