/*
 * Provides a button that shows a colour and, when clicked, drops a palette to choose another.
 * OnClicked runs the drop-down modally; Choose enters the pick in the colour table that all these
 * buttons share, and the button then reads its colour from the table by the selected index. The
 * drop-down captures the mouse while it is open, so that a click outside can cancel it. For that
 * reason it finds the item under the pointer itself, on press and again on release.
 */
#include "ControlsUI/choosers/ColorBtn.h"

#include "ControlsUI/ParentBackground.h"
#include "ControlsUI/UxTheme.h"
#include "ControlsUI/choosers/ColorDialogRunner.h"
#include "ControlsUI/choosers/ColorPicker.h"
#include "PixelLines.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {

wxColour ColourOf(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The grid has room for kColumns * kRows = 20 swatches; more entries in the table would run into
// the button below them.
constexpr int kSwatch = 18, kGap = 2, kMargin = 4, kColumns = 5, kRows = 4, kOtherHeight = 24;

// One colour of the table in the drop-down.
class CColorTableItem : public COwnerDrawnButton {
public:
    CColorTableItem(wxWindow* parent, int entry, const wxPoint& pos) : m_entry(entry) {
        // The id carries the table index, which Choose gets back by subtracting kFirstColorId.
        Create(parent, CColorBtnDlg::kFirstColorId + entry, wxEmptyString, pos, wxSize(kSwatch, kSwatch));
    }

protected:
    void DrawItem(wxDC& dc, const wxRect& rect, unsigned) override {
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        // Looked up at each paint, so a swatch follows changes in the shared table.
        dc.SetBrush(wxBrush(ColourOf(CColorTable::Shared().Color(m_entry))));
        dc.DrawRectangle(rect);
        dc.SetPen(wxNullPen);
        dc.SetBrush(wxNullBrush);
    }

private:
    int m_entry;
};

}  // namespace

// The drop-down.

CColorBtnDlg::CColorBtnDlg(CColorBtn* owner)
    : wxDialog(owner ? wxGetTopLevelParent(owner) : nullptr, kDialogId, wxEmptyString, wxDefaultPosition,
               wxDefaultSize, wxBORDER_SIMPLE),
      m_owner(owner) {
    // Swatches are 20 pixels apart: entry 7 falls in column 2, row 1, at x = 4 + 40 = 44 and y = 4
    // + 20 = 24. The dialog, as parent, destroys them.
    for (int i = 0; i < CColorTable::kCount; ++i)
        new CColorTableItem(this, i,
                            wxPoint(kMargin + (i % kColumns) * (kSwatch + kGap), kMargin + (i / kColumns) * (kSwatch + kGap)));
    // Gives a width of 8 + 90 + 8 = 106 and a top of 4 + 80 + 2 = 86 for the button, so the client
    // area is 86 + 24 + 4 = 114 high.
    const int width = 2 * kMargin + kColumns * kSwatch + (kColumns - 1) * kGap;
    const int top = kMargin + kRows * (kSwatch + kGap) + kGap;
    new wxButton(this, kOtherId, L"More colours...", wxPoint(kMargin, top), wxSize(width - 2 * kMargin, kOtherHeight));
    SetClientSize(width, top + kOtherHeight + kMargin);
    Bind(wxEVT_LEFT_DOWN, &CColorBtnDlg::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CColorBtnDlg::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CColorBtnDlg::OnCaptureLost, this);
    Bind(wxEVT_CHAR_HOOK, &CColorBtnDlg::OnKey, this);
    // Serves buttons activated without the captured mouse, such as from the keyboard; OnLeftUp
    // treats the outcome the same way.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        const Outcome outcome = Choose(event.GetId());
        if (outcome != Outcome::Stay) End(outcome == Outcome::Ok ? wxID_OK : wxID_CANCEL);
    });
}

// otherEnabled is read here, so the caller sets it between construction and this call.
int CColorBtnDlg::ShowModal() {
    FindWindow(kOtherId)->Enable(otherEnabled != FALSE);
    if (m_owner) {
        const wxRect button = m_owner->GetScreenRect();
        const wxSize size = GetSize();
        // GetRight and GetBottom give the last pixel inside, and the rectangle wants the edge
        // after it: x = 10 with width 50 gives 59, hence 60.
        const POINT at = PlaceDropDown({button.x, button.y, button.GetRight() + 1, button.GetBottom() + 1}, size.x,
                                       size.y, VirtualScreenRect());
        Move(at.x, at.y);
    }
    // The mouse is taken once the window is on screen.
    CallAfter(&CColorBtnDlg::Capture);
    return wxDialog::ShowModal();
}

void CColorBtnDlg::Capture() {
    // The call is deferred, so the window may have been hidden by then; capturing twice would be
    // an error too.
    if (IsShown() && !HasCapture()) CaptureMouse();
}

void CColorBtnDlg::End(int result) {
    // The capture is given up before the modal loop ends, so the closed window does not keep the
    // mouse.
    if (HasCapture()) ReleaseMouse();
    if (IsModal()) EndModal(result);
}

CColorBtnDlg::Outcome CColorBtnDlg::Choose(int id) {
    CColorTable& table = CColorTable::Shared();
    if (id >= kFirstColorId && id < kFirstColorId + CColorTable::kCount) {
        m_selected = id - kFirstColorId;
        table.Pick(m_selected);
        return Outcome::Ok;
    }
    if (id != kOtherId) return Outcome::Stay;
    // The colour dialog could not receive the mouse while the palette holds it. If that dialog is
    // cancelled, the capture is taken again and the palette stays open.
    if (HasCapture()) ReleaseMouse();
    if (!otherEnabled) return Outcome::Cancel;
    wxColourData data;
    data.SetColour(*wxBLACK);
    data.SetChooseFull(fullOpen != FALSE);
    if (!RunColorDialog(this, data)) {
        Capture();
        return Outcome::Stay;
    }
    const wxColour c = data.GetColour();
    m_selected = table.PickColor(RGB(c.Red(), c.Green(), c.Blue()));
    return Outcome::Ok;
}

wxWindow* CColorBtnDlg::ItemAt(const wxPoint& point) const {
    for (wxWindow* child : GetChildren())
        if (child->IsShown() && child->GetRect().Contains(point)) return child;
    return nullptr;
}

void CColorBtnDlg::OnLeftDown(wxMouseEvent& event) {
    // While the palette holds the mouse, a click outside it cancels.
    if (!wxRect(GetClientSize()).Contains(event.GetPosition())) {
        End(wxID_CANCEL);
        return;
    }
    wxWindow* item = ItemAt(event.GetPosition());
    // A disabled item counts as no item, so releasing over it does nothing.
    m_pressedItem = item && item->IsEnabled() ? item : nullptr;
}

void CColorBtnDlg::OnLeftUp(wxMouseEvent& event) {
    wxWindow* item = ItemAt(event.GetPosition());
    // The release must be on the item that was pressed; sliding off it drops the press and leaves
    // the palette open.
    const bool chosen = item && item == m_pressedItem;
    m_pressedItem = nullptr;
    if (!chosen) return;
    const Outcome outcome = Choose(item->GetId());
    if (outcome != Outcome::Stay) End(outcome == Outcome::Ok ? wxID_OK : wxID_CANCEL);
}

// The toolkit expects this handler from a window that captures the mouse. Losing the capture
// leaves the palette open.
void CColorBtnDlg::OnCaptureLost(wxMouseCaptureLostEvent&) {}

// The char hook sees the key before the focused child does; skipped keys go on to it for normal
// navigation.
void CColorBtnDlg::OnKey(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
        End(wxID_CANCEL);
    else
        event.Skip();
}

// The button.

CColorBtn::CColorBtn(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    Create(parent, id, pos, size);
}

bool CColorBtn::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    if (!COwnerDrawnButton::Create(parent, id, wxEmptyString, pos, size)) return false;
    Bind(wxEVT_BUTTON, &CColorBtn::OnClicked, this);
    return true;
}

// Works on the one shared table, so loading or resetting it changes the choices in every such
// button's drop-down.
BOOL CColorBtn::SaveColorTable(const wchar_t* keyPath, const wchar_t* name) {
    return CColorTable::Shared().Save(keyPath, name);
}

BOOL CColorBtn::LoadColorTable(const wchar_t* keyPath, const wchar_t* name) {
    return CColorTable::Shared().Load(keyPath, name);
}

void CColorBtn::ResetColorTable() { CColorTable::Shared().Reset(); }
std::vector<uint8_t> CColorBtn::Serialize() { return CColorTable::Shared().Store(); }
bool CColorBtn::Serialize(std::span<const uint8_t> bytes) { return CColorTable::Shared().Load(bytes); }

void CColorBtn::OnClicked(wxCommandEvent& event) {
    // Command events also travel up from child windows, and only the button's own click opens the
    // palette.
    if (event.GetEventObject() == this) {
        CColorBtnDlg dropDown(this);
        dropDown.fullOpen = m_fullOpen;
        dropDown.otherEnabled = m_otherEnabled;
        if (dropDown.ShowModal() == wxID_OK && dropDown.Selected() >= 0) {
            // Set before the event is passed on below, so the parent's handler already finds the
            // new colour.
            currentColor = CColorTable::Shared().Color(dropDown.Selected());
            Refresh();
        }
    }
    // The parent hears the click as well.
    event.Skip();
}

void CColorBtn::DrawItem(wxDC& dc, const wxRect& rect, unsigned state) {
    using namespace uxtheme;
    const int left = rect.x, top = rect.y, right = rect.GetRight() + 1, bottom = rect.GetBottom() + 1;
    const bool disabled = state & ODS_DISABLED;
    PaintParentBackground(this, dc, rect);
    const int look = state & ODS_SELECTED ? PBS_PRESSED : PBS_NORMAL;
    CUxTheme theme(this, L"BUTTON");
    // Falls back to the classic look when there is no theme or the theme fails to draw.
    if (theme.IsNull() || !CUxTheme::IsAppThemed() || theme.DrawBackground(dc, BP_PUSHBUTTON, look, rect) != S_OK)
        DrawClassicPart(this, dc, ThemePart::PushButton, look, rect);

    const wxColour grey(128, 128, 128);
    // A white line beside a grey one makes an etched divider between the swatch and the arrow.
    VerticalLine(dc, right - 10, top + 4, bottom - 4, *wxWHITE);
    VerticalLine(dc, right - 11, top + 4, bottom - 4, grey);

    const wxColour arrow = disabled ? grey : *wxBLACK;
    // Three rows narrow to one pixel and form a downward arrow: with right = 60 and bottom = 22
    // its tip is at 54, 12.
    const int y = bottom / 2;
    HorizontalLine(dc, right - 4, right - 9, y - 1, arrow);
    HorizontalLine(dc, right - 5, right - 8, y, arrow);
    PixelAt(dc, right - 6, y + 1, disabled ? *wxWHITE : *wxBLACK);
    // A disabled button gets white highlights on the arrow, for an embossed look, and no colour
    // swatch.
    if (disabled) {
        PixelAt(dc, right - 4, y - 1, *wxWHITE);
        PixelAt(dc, right - 5, y, *wxWHITE);
    } else {
        FramedRectangle(dc, left + 5, top + 4, right - 15, bottom - 4, arrow, ColourOf(currentColor));
    }
    if (state & ODS_FOCUS) {
        // Steps of 2 set every other pixel, which gives a dotted focus frame.
        for (int x = left + 3; x < right - 4; x += 2) {
            PixelAt(dc, x, top + 3, *wxBLACK);
            PixelAt(dc, x, bottom - 4, *wxBLACK);
        }
        for (int yy = top + 3; yy < bottom - 4; yy += 2) {
            PixelAt(dc, left + 3, yy, *wxBLACK);
            PixelAt(dc, right - 4, yy, *wxBLACK);
        }
    }
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}
