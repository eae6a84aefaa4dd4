/*
 * Draws a push button with a colour swatch and a drop-down arrow, and lets the user change the
 * colour through the full dialog or a popup palette. Mouse and key handlers change m_state and
 * call Refresh; OnPaint draws from that state and queues the change notice to the owner. The arrow
 * zone opens the palette, which previews colours in the picker while the pointer moves over it.
 * Closing the palette either keeps the last preview or has the picker go back to the saved colour.
 */
#include "ControlsUI/choosers/ColorPicker.h"

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/MemDC.h"
#include "ControlsUI/ParentBackground.h"
#include "ControlsUI/UxTheme.h"
#include "ControlsUI/choosers/ColorDialogRunner.h"
#include "PixelLines.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/renderer.h>
#include <wx/settings.h>

unsigned short RegisterColorPickerClasses() { return 0xC0C1; }

namespace {

wxColour ColourOf(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ColorRefOf(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

}  // namespace

// Right and bottom are exclusive. Displays of 1280x1024 at (-1280, 0) and 1920x1080 at (0, 0) give
// {-1280, 0, 1920, 1080}, so coordinates can be negative. The union starts empty, and an empty
// wxRect simply takes over the first display.
RECT VirtualScreenRect() {
    wxRect all;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) all.Union(wxDisplay(i).GetGeometry());
    return {all.x, all.y, all.x + all.width, all.y + all.height};
}

CColorPicker::CColorPicker(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    Create(parent, id, pos, size);
}

bool CColorPicker::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE,
                          L"ColorPicker"))
        return false;
    Bind(wxEVT_PAINT, &CColorPicker::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CColorPicker::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CColorPicker::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CColorPicker::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CColorPicker::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CColorPicker::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &CColorPicker::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &CColorPicker::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &CColorPicker::OnFocus, this);
    return true;
}

// One object serves the whole program, so custom colours accepted in one dialog are offered again
// by the next picker that is clicked.
wxColourData& CColorPicker::SharedColorData() {
    static wxColourData data;
    return data;
}

CColorPalette* CColorPicker::Palette() const { return static_cast<CColorPalette*>(m_palette.get()); }

void CColorPicker::SetColor(bool keepPrevious, COLORREF color) {
    m_state.SetColor(keepPrevious, color);
    Refresh(false);
}

void CColorPicker::EnablePicker(bool on) {
    m_state.Enable(on);
    Refresh(false);
}

void CColorPicker::RestoreColor() {
    m_state.RestoreColor();
    Refresh(false);
}

void CColorPicker::OnPaint(wxPaintEvent&) {
    if (m_state.ReportsAtPaint()) {
        // Queued, so that the parent's handler never runs inside the toolkit's drawing.
        const COLORREF color = m_state.GetColor();
        // The colour is captured by value: the notice carries what was painted, even if another
        // preview changes m_state before the queue runs.
        CallAfter([this, color] {
            CControlEvent notice(CPN_COLORCHANGED, this);
            notice.WithInts(long(color));
            NotifyOwner(notice);
        });
    }
    wxPaintDC target(this);
    CMemDC mem(target);
    Draw(*mem, (m_state.Pressed() ? ODS_SELECTED : 0) | (HasFocus() ? ODS_FOCUS : 0) |
                   (m_state.Enabled() ? 0 : ODS_DISABLED));
}

void CColorPicker::Draw(wxDC& dc, unsigned state) {
    using namespace uxtheme;
    const wxSize size = GetClientSize();
    const int w = size.x, h = size.y;
    const wxRect client(size);
    PaintParentBackground(this, dc, client);
    const bool enabled = !(state & ODS_DISABLED);
    const int look = enabled && (state & ODS_SELECTED) ? PBS_PRESSED : PBS_NORMAL;
    CUxTheme theme(this, L"BUTTON");
    if (theme.IsNull() || !CUxTheme::IsAppThemed() || theme.DrawBackground(dc, BP_PUSHBUTTON, look, client) != S_OK)
        DrawClassicPart(this, dc, ThemePart::PushButton, look, client);
    if (state & ODS_FOCUS) wxRendererNative::Get().DrawFocusRect(this, dc, wxRect(client).Deflate(2));
    // With w = 60 and h = 24 the swatch covers x 3 to 46 and y 3 to 20, its black outline
    // included, and the two separator lines follow at x 49 and 50. A disabled picker shows no
    // swatch.
    if (enabled) FramedRectangle(dc, 3, 3, w - 13, h - 3, *wxBLACK, ColourOf(m_state.GetColor()));
    VerticalLine(dc, w - 11, 3, h - 3, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    VerticalLine(dc, w - 10, 3, h - 3, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
    const wxColour arrow = wxSystemSettings::GetColour(enabled ? wxSYS_COLOUR_WINDOWTEXT : wxSYS_COLOUR_GRAYTEXT);
    const int y = h / 2;
    // The line helpers leave out their end point. With w = 60 and h = 24 the arrow is three rows:
    // x 52 to 56 at y 11, x 53 to 55 at y 12, and the tip at x 54, y 13.
    HorizontalLine(dc, w - 4, w - 9, y - 1, arrow);
    HorizontalLine(dc, w - 5, w - 8, y, arrow);
    PixelAt(dc, w - 4, y - 1, arrow);
    PixelAt(dc, w - 5, y, arrow);
    PixelAt(dc, w - 6, y + 1, arrow);
    dc.SetPen(wxNullPen);
    dc.SetBrush(wxNullBrush);
}

void CColorPicker::OnLeftDown(wxMouseEvent&) {
    m_state.ButtonDown();
    Refresh(false);
    // Capture keeps motion and the release coming here after the pointer leaves the button;
    // without it the button could stay drawn as pressed.
    if (!HasCapture()) CaptureMouse();
}

void CColorPicker::OnMotion(wxMouseEvent& event) {
    if (!HasCapture()) return;
    const wxSize size = GetClientSize();
    if (m_state.Track(event.GetX(), event.GetY(), size.x, size.y)) Refresh(false);
}

void CColorPicker::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_state.Release();
    Refresh(false);
}

void CColorPicker::OnLeftUp(wxMouseEvent& event) {
    if (HasCapture()) ReleaseMouse();
    // A release with the palette open only closes it and keeps the previewed colour. Otherwise the
    // button must be enabled and still pressed: the arrow zone then opens the palette, and the
    // rest of the face runs the dialog.
    if (m_palette) {
        Palette()->Close(false);
        m_palette = nullptr;
    } else if (m_state.Enabled() && m_state.Pressed()) {
        if (CColorPickerState::InArrowZone(event.GetX(), GetClientSize().x))
            OpenPalette();
        else
            RunDialog(SharedColorData(), false);
    }
    // Released last, because the test above still reads the pressed state.
    m_state.Release();
    Refresh(false);
}

void CColorPicker::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && m_palette) {
        Palette()->Close(true);
        m_palette = nullptr;
        return;
    }
    if (event.GetKeyCode() != WXK_SPACE) {
        event.Skip();
        return;
    }
    // Space brings a table of custom colours of its own, forgotten afterwards.
    wxColourData own;
    RunDialog(own, true);
}

void CColorPicker::OnFocus(wxFocusEvent& event) {
    Refresh(false);
    event.Skip();
}

// Starts the dialog from the current colour and leaves the state alone on cancel. The Space key
// stores the result through SetColor with its flag set, a click through SetCurrent.
void CColorPicker::RunDialog(wxColourData& data, bool keepPrevious) {
    data.SetChooseFull(true);
    data.SetColour(ColourOf(m_state.GetColor()));
    if (!RunColorDialog(this, data)) return;
    const COLORREF color = ColorRefOf(data.GetColour());
    if (keepPrevious)
        m_state.SetColor(true, color);
    else
        m_state.SetCurrent(color);
    Refresh(false);
}

void CColorPicker::OpenPalette() {
    // Saved before the palette exists: its OnMotion overwrites the current colour with previews,
    // and RestoreColor needs the earlier one to go back to.
    m_state.SavePaletteColor();
    const wxRect rect = GetScreenRect();
    const POINT at = PlacePalette({rect.x, rect.y, rect.x + rect.width, rect.y + rect.height}, VirtualScreenRect(),
                                  CColorPalette::kWidth);
    auto* palette = new CColorPalette(this);
    m_palette = palette;
    palette->Open(wxPoint(at.x, at.y));
}

// The palette.

namespace {

// The image memory is left uncleared because the loops write all three bytes of each pixel, row by
// row, in wxImage's RGB order.
const wxImage& FieldImage() {
    static const wxImage field = [] {
        wxImage image(CColorPalette::kWidth, CColorPalette::kHeight, false);
        unsigned char* rgb = image.GetData();
        for (int y = 0; y < CColorPalette::kHeight; ++y)
            for (int x = 0; x < CColorPalette::kWidth; ++x, rgb += 3) {
                const COLORREF c = PaletteColorAt(x, y, CColorPalette::kWidth, CColorPalette::kHeight);
                rgb[0] = GetRValue(c);
                rgb[1] = GetGValue(c);
                rgb[2] = GetBValue(c);
            }
        return image;
    }();
    return field;
}

}  // namespace

const wxBitmap& CColorPalette::Field() {
    // The bitmap lives as long as the toolkit; the pixels are worked out once.
    static wxBitmap* field = nullptr;
    if (!field) field = new wxBitmap(FieldImage(), 24);
    return *field;
}

CColorPalette::CColorPalette(CColorPicker* picker)
    : wxPopupTransientWindow(picker, wxBORDER_NONE | wxWANTS_CHARS), m_picker(picker) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetClientSize(kWidth, kHeight);
    Bind(wxEVT_PAINT, &CColorPalette::OnPaint, this);
    Bind(wxEVT_MOTION, &CColorPalette::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &CColorPalette::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CColorPalette::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { OnDismiss(); });
    Bind(wxEVT_RIGHT_UP, &CColorPalette::OnRightUp, this);
    Bind(wxEVT_KEY_DOWN, &CColorPalette::OnKeyDown, this);
}

void CColorPalette::Open(const wxPoint& at) {
    Position(at, wxSize(0, 0));
    Popup(this);
    // Moves outside must reach the palette too, to restore the colour there.
    if (!HasCapture()) CaptureMouse();
}

void CColorPalette::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.DrawBitmap(Field(), 0, 0);
}

void CColorPalette::OnMotion(wxMouseEvent& event) {
    // Motion can still arrive between Close and the deferred destruction; a late preview would
    // overwrite the colour that Close settled.
    if (!m_picker || m_closing) return;
    const wxSize size = GetClientSize();
    if (Inside(event.GetPosition()))
        m_picker->SetColor(true, PaletteColorAt(event.GetX(), event.GetY(), size.x, size.y));
    else
        m_picker->RestoreColor();
}

bool CColorPalette::Inside(const wxPoint& point) const { return wxRect(GetClientSize()).Contains(point); }

// A press outside takes the focus elsewhere: the palette goes, and with the pointer outside the
// colour goes back.
void CColorPalette::OnLeftDown(wxMouseEvent& event) {
    if (!Inside(event.GetPosition())) Close(true);
}

void CColorPalette::OnLeftUp(wxMouseEvent&) { Close(false); }
void CColorPalette::OnRightUp(wxMouseEvent&) { Close(true); }

void CColorPalette::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
        Close(true);
    else
        event.Skip();
}

void CColorPalette::OnDismiss() {
    // Focus went elsewhere or a click fell outside: the preview stays only while the pointer is
    // on the palette.
    if (m_closing) return;
    const bool outside = !GetScreenRect().Contains(wxGetMousePosition());
    Close(outside);
}

void CColorPalette::Close(bool restore) {
    // Several paths can end the palette, among them its own button handlers, the picker and a
    // dismissal, and only the first one counts. The flag goes up before the capture is released
    // and the popup dismissed, so a call that these bring back to OnDismiss returns at once.
    if (m_closing) return;
    m_closing = true;
    if (restore && m_picker) m_picker->RestoreColor();
    if (HasCapture()) ReleaseMouse();
    if (IsShown()) Dismiss();
    // Destruction is deferred because Close runs inside the palette's own event handlers, which
    // would otherwise return into a deleted object.
    wxTheApp->ScheduleForDestruction(this);
}
