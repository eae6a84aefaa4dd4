/*
 * Lets a dialog or panel keep its controls in place as it is resized. Initialisation records the
 * starting size, adds a corner grip and anchors it; later size events compute rectangles from the
 * anchors and move the controls whose rectangle changed. m_anchors and m_placed are parallel
 * lists: the first holds the rules, the second the rectangle last given to the same control.
 * Painting reads both, so that excluded controls are left out of the fill, and it also applies the
 * colours of the current scheme.
 */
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

// The right and bottom edges are exclusive: x 10 with width 20 gives right 30, and ToWx turns that
// back into width 20.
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
    FillRectSolid(dc, wxRect(this->GetClientSize()), GetUiSearchPanelColor());
    DrawSizeGrip(dc, wxRect(this->GetClientSize()), GetUiSearchTextColor());
}

// Hands the drag to the window manager as a resize from the lower right corner with button 1. GTK
// wants root coordinates, hence the conversion to the screen. Where the top-level handle is no
// GtkWindow the press goes on to other handlers.
void CSizeGrip::OnLeftDown(wxMouseEvent& event) {
    wxWindow* top = wxGetTopLevelParent(this);
    GtkWidget* widget = top ? GTK_WIDGET(top->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget)) return event.Skip();
    const wxPoint at = ClientToScreen(event.GetPosition());
    gtk_window_begin_resize_drag(GTK_WINDOW(widget), GDK_WINDOW_EDGE_SOUTH_EAST, 1, at.x, at.y, GDK_CURRENT_TIME);
}

template <class Base>
void TResizingWindow<Base>::Setup() {
    // The dialog paints its own ground, leaving out the excluded controls: nothing is erased first.
    this->SetBackgroundStyle(wxBG_STYLE_PAINT);
    this->Bind(wxEVT_INIT_DIALOG, &TResizingWindow::OnInitDialogEvent, this);
    this->Bind(wxEVT_SIZE, &TResizingWindow::OnSize, this);
    this->Bind(wxEVT_PAINT, &TResizingWindow::OnPaint, this);
}

template <class Base>
void TResizingWindow<Base>::OnInitDialogEvent(wxInitDialogEvent& event) {
    // A second init event must not run the setup again: it would create another grip and anchor it
    // twice.
    if (!m_initialised) OnInitDialog();
    event.Skip();
}

template <class Base>
void TResizingWindow<Base>::OnInitDialog() {
    m_initialWindow = this->GetSize();
    m_initialClient = ToSize(this->GetClientSize());
    // The base window owns the grip as its child, so it is not deleted here.
    m_grip = new CSizeGrip(this, kGripId);
    m_grip->SetSize(ToWx(GripRect(m_initialClient, {CSizeGrip::kSize, CSizeGrip::kSize})));
    m_grip->Raise();
    AddAnchor(kGripId, kAnchorMove, kAnchorMove, true);
    ApplySizeLimits();
    ApplySchemeColours();
    // Set last, because the flag changes what other methods do: until now AddAnchor measures
    // against the live client size, OnSize lays nothing out and SetResizable just stores its
    // flags.
    m_initialised = true;
}

template <class Base>
bool TResizingWindow<Base>::AddAnchor(int id, int horizontalRule, int verticalRule, bool excludeFromErase) {
    wxWindow* control = this->FindWindow(id);
    // FindWindow also searches nested windows. One inside another parent is refused, since its
    // rectangle is relative to that parent and not to this client area.
    if (!control || control->GetParent() != this) return false;
    // Anchors are taken while the dialog initialises, at its initial client size.
    const RECT rect = ToRect(control->GetRect());
    // A control added later is still measured against the recorded size, so its present rectangle
    // is taken as the one it has at that size.
    const SIZE client = m_initialised ? m_initialClient : ToSize(this->GetClientSize());
    m_anchors.push_back(MakeResizeAnchor(id, horizontalRule, verticalRule, rect, client, excludeFromErase));
    // Pushed together with the anchor: LayOutAnchors and OnPaint pair the two lists by index.
    m_placed.push_back(rect);
    return true;
}

template <class Base>
void TResizingWindow<Base>::SetResizable(bool horizontal, bool vertical) {
    m_horizontal = horizontal;
    m_vertical = vertical;
    // Before initialisation there is no recorded size to limit to; OnInitDialog applies the stored
    // flags itself.
    if (m_initialised) ApplySizeLimits();
}

template <class Base>
void TResizingWindow<Base>::ApplySizeLimits() {
    // A child is sized by its host; only a window of its own keeps its limits.
    if (!this->IsTopLevel()) return;
    this->SetMinSize(m_initialWindow);
    // A limit of -1 means none. A 400 by 300 window that may grow horizontally gets the maximum
    // (-1, 300), which with the minimum fixes its height at 300.
    this->SetMaxSize(wxSize(m_horizontal ? -1 : m_initialWindow.x, m_vertical ? -1 : m_initialWindow.y));
}

template <class Base>
void TResizingWindow<Base>::HideGrip() {
    if (m_grip) m_grip->Hide();
}

template <class Base>
void TResizingWindow<Base>::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (m_initialised) LayOutAnchors();
}

template <class Base>
void TResizingWindow<Base>::LayOutAnchors() {
    if (m_anchors.empty()) return;
    // Never laid out below the initial size, whatever size the window manager gave.
    const SIZE client = ClampDialogSize(ToSize(this->GetClientSize()), m_initialClient, true, true);
    // Computed from the initial rectangles and not from the last placed ones, so repeated resizing
    // does not add up rounding errors.
    const std::vector<RECT> rects = AnchoredRects(m_anchors, m_initialClient, client);
    CWindowControlHost host(this);
    this->Freeze();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (rects[i] == m_placed[i]) continue;
        host.MoveControl(m_anchors[i].id, rects[i]);
        m_placed[i] = rects[i];
    }
    this->Thaw();
}

template <class Base>
void TResizingWindow<Base>::ApplySchemeColours() {
    const COLORREF back = GetUiSearchPanelColor();
    // Runs at each paint, so an unchanged ground ends it here. Setting colours can itself ask for
    // a repaint, which without this return could go on without end.
    if (back == m_appliedBack) return;
    m_appliedBack = back;
    this->SetBackgroundColour(UiColour(back));
    this->SetForegroundColour(UiColour(GetUiSearchTextColor()));
    // A lambda cannot name itself, so it receives itself as an argument in order to recurse.
    auto walk = [&](auto&& self, wxWindow* parent) -> void {
        for (wxWindow* child : parent->GetChildren()) {
            if (child->IsTopLevel() || child == m_grip) continue;
            if (IsFieldControl(child)) {
                child->SetBackgroundColour(UiColour(GetUiSearchFieldBackColor()));
                child->SetForegroundColour(UiColour(GetUiSearchFieldTextColor()));
                // Fields are not descended into: the inner windows of a combo box are left to it.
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

template <class Base>
void TResizingWindow<Base>::OnPaint(wxPaintEvent&) {
    // A scheme switched since the last paint reaches the controls here.
    ApplySchemeColours();
    wxPaintDC dc(this);
    wxRegion ground{wxRect(this->GetClientSize())};
    for (size_t i = 0; i < m_anchors.size(); ++i) {
        if (!m_anchors[i].excludeFromErase) continue;
        // A hidden grip no longer paints its corner, so the corner is filled with the rest of the
        // ground.
        if (m_anchors[i].id == kGripId && !(m_grip && m_grip->IsShown())) continue;
        ground.Subtract(ToWx(m_placed[i]));
    }
    dc.SetDeviceClippingRegion(ground);
    FillRectSolid(dc, wxRect(this->GetClientSize()), GetUiSearchPanelColor());
    dc.DestroyClippingRegion();
}

// The member bodies live in a source file, so a further base class needs its own instantiation
// here to link.
template class TResizingWindow<wxDialog>;
template class TResizingWindow<wxPanel>;
