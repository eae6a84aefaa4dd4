#include "BrowserNavigationUI/ResizingDialog.h"

#include <gtk/gtk.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/region.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/ControlHost.h"

namespace {

RECT ToRect(const wxRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }
wxRect ToWx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
SIZE ToSize(const wxSize& s) { return {s.x, s.y}; }

bool IsFieldControl(const wxWindow* window) {
    return window->IsKindOf(wxCLASSINFO(wxTextCtrl)) || window->IsKindOf(wxCLASSINFO(wxListBox)) ||
           window->IsKindOf(wxCLASSINFO(wxListCtrl)) || window->IsKindOf(wxCLASSINFO(wxComboBox));
}

// Texts drawn on the dialog's ground; buttons and drop-down lists keep the toolkit's own look.
bool IsOnDialogGround(const wxWindow* window) {
    return window->IsKindOf(wxCLASSINFO(wxStaticText)) || window->IsKindOf(wxCLASSINFO(wxCheckBox)) ||
           window->IsKindOf(wxCLASSINFO(wxRadioButton));
}

}  // namespace

CSizeGrip::CSizeGrip(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(kSize, kSize), wxBORDER_NONE, "SizeGrip") {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_SIZENWSE));
    Bind(wxEVT_PAINT, &CSizeGrip::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CSizeGrip::OnLeftDown, this);
}

void CSizeGrip::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    FillRectSolid(dc, wxRect(GetClientSize()), GetUiSearchPanelColor());
    DrawSizeGrip(dc, wxRect(GetClientSize()), GetUiSearchTextColor());
}

void CSizeGrip::OnLeftDown(wxMouseEvent& event) {
    wxWindow* top = wxGetTopLevelParent(this);
    GtkWidget* widget = top ? GTK_WIDGET(top->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget)) return event.Skip();
    const wxPoint at = ClientToScreen(event.GetPosition());
    gtk_window_begin_resize_drag(GTK_WINDOW(widget), GDK_WINDOW_EDGE_SOUTH_EAST, 1, at.x, at.y, GDK_CURRENT_TIME);
}

CResizingDialog::CResizingDialog(int templateId, wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_templateId(templateId) {
    // The dialog paints its own ground, leaving out the excluded controls: nothing is erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_INIT_DIALOG, &CResizingDialog::OnInitDialogEvent, this);
    Bind(wxEVT_SIZE, &CResizingDialog::OnSize, this);
    Bind(wxEVT_PAINT, &CResizingDialog::OnPaint, this);
}

void CResizingDialog::OnInitDialogEvent(wxInitDialogEvent& event) {
    if (!m_initialised) OnInitDialog();
    event.Skip();
}

void CResizingDialog::OnInitDialog() {
    m_initialWindow = GetSize();
    m_initialClient = ToSize(GetClientSize());
    m_grip = new CSizeGrip(this, kGripId);
    m_grip->SetSize(ToWx(GripRect(m_initialClient, {CSizeGrip::kSize, CSizeGrip::kSize})));
    m_grip->Raise();
    AddAnchor(kGripId, kAnchorMove, kAnchorMove, true);
    ApplySizeLimits();
    ApplySchemeColours();
    m_initialised = true;
}

bool CResizingDialog::AddAnchor(int id, int horizontalRule, int verticalRule, bool excludeFromErase) {
    wxWindow* control = FindWindow(id);
    if (!control || control->GetParent() != this) return false;
    // Anchors are taken while the dialog initialises, at its initial client size.
    const RECT rect = ToRect(control->GetRect());
    const SIZE client = m_initialised ? m_initialClient : ToSize(GetClientSize());
    m_anchors.push_back(MakeResizeAnchor(id, horizontalRule, verticalRule, rect, client, excludeFromErase));
    m_placed.push_back(rect);
    return true;
}

void CResizingDialog::SetResizable(bool horizontal, bool vertical) {
    m_horizontal = horizontal;
    m_vertical = vertical;
    if (m_initialised) ApplySizeLimits();
}

void CResizingDialog::ApplySizeLimits() {
    SetMinSize(m_initialWindow);
    SetMaxSize(wxSize(m_horizontal ? -1 : m_initialWindow.x, m_vertical ? -1 : m_initialWindow.y));
}

void CResizingDialog::HideGrip() {
    if (m_grip) m_grip->Hide();
}

void CResizingDialog::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (m_initialised) LayOutAnchors();
}

void CResizingDialog::LayOutAnchors() {
    if (m_anchors.empty()) return;
    // Never laid out below the initial size, whatever size the window manager gave.
    const SIZE client = ClampDialogSize(ToSize(GetClientSize()), m_initialClient, true, true);
    const std::vector<RECT> rects = AnchoredRects(m_anchors, m_initialClient, client);
    CWindowControlHost host(this);
    Freeze();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (rects[i] == m_placed[i]) continue;
        host.MoveControl(m_anchors[i].id, rects[i]);
        m_placed[i] = rects[i];
    }
    Thaw();
}

void CResizingDialog::ApplySchemeColours() {
    const COLORREF back = GetUiSearchPanelColor();
    if (back == m_appliedBack) return;
    m_appliedBack = back;
    SetBackgroundColour(UiColour(back));
    SetForegroundColour(UiColour(GetUiSearchTextColor()));
    auto walk = [&](auto&& self, wxWindow* parent) -> void {
        for (wxWindow* child : parent->GetChildren()) {
            if (child->IsTopLevel() || child == m_grip) continue;
            if (IsFieldControl(child)) {
                child->SetBackgroundColour(UiColour(GetUiSearchFieldBackColor()));
                child->SetForegroundColour(UiColour(GetUiSearchFieldTextColor()));
                continue;
            }
            if (IsOnDialogGround(child)) {
                child->SetBackgroundColour(UiColour(back));
                child->SetForegroundColour(UiColour(GetUiSearchTextColor()));
            }
            self(self, child);
        }
    };
    walk(walk, this);
}

void CResizingDialog::OnPaint(wxPaintEvent&) {
    // A scheme switched since the last paint reaches the controls here.
    ApplySchemeColours();
    wxPaintDC dc(this);
    wxRegion ground{wxRect(GetClientSize())};
    for (size_t i = 0; i < m_anchors.size(); ++i) {
        if (!m_anchors[i].excludeFromErase) continue;
        if (m_anchors[i].id == kGripId && !(m_grip && m_grip->IsShown())) continue;
        ground.Subtract(ToWx(m_placed[i]));
    }
    dc.SetDeviceClippingRegion(ground);
    FillRectSolid(dc, wxRect(GetClientSize()), GetUiSearchPanelColor());
    dc.DestroyClippingRegion();
}
