/*
 * Shows a credits dialog whose lines scroll up through a black off-screen picture. The timer calls
 * Tick, which asks the roll whether to advance, moves the picture up one pixel and has DrawLine
 * draw the part of the current line that has come in at the bottom. The paint handler only copies
 * the finished picture. A line is text or a numbered bitmap, loaded when the roll wants it; a
 * bitmap that can't be loaded stops the timer.
 */
#include "EditUI/Credits.h"

#include <string>

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include "Controls/ResourceReaders.h"
#include "EditUI/SchemeBrushes.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageLibUI/DrawDIB.h"

namespace {

constexpr int kAreaWidth = 320, kAreaHeight = 180;

// A bitmap line names its bitmap by number (the bundle's bitmaps are numbered); 0 for none.
UINT BitmapId(std::wstring_view name) {
    // Five digits reach 99999 at most, so the sum below can't overflow; the last test then cuts at
    // 65535, so "70000" gives 0.
    if (name.empty() || name.size() > 5) return 0;
    UINT id = 0;
    for (wchar_t c : name) {
        if (c < L'0' || c > L'9') return 0;
        id = id * 10 + UINT(c - L'0');
    }
    return id <= 0xFFFF ? id : 0;
}

}  // namespace

CCredits::CCredits(wxWindow* parent, const std::array<std::wstring_view, kCreditsLineCount>& lines)
    : wxDialog(parent, kTemplateId, "Credits"), m_roll(lines), m_timer(this, kTimerId) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_area = new wxWindow(this, kAreaId, wxDefaultPosition, wxSize(kAreaWidth, kAreaHeight), wxBORDER_NONE);
    // With this style the toolkit doesn't erase the background before painting, which avoids
    // flicker, as the paint handler covers the whole area itself.
    m_area->SetBackgroundStyle(wxBG_STYLE_PAINT);
    column->Add(m_area, 0, wxALL, 10);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    column->Add(ok, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(column);

    // The first paint shows the whole area black; later ticks blacken only the row they bring in.
    m_picture.Create(kAreaWidth, kAreaHeight, 24);
    {
        // The braces end this DC's life and so release the bitmap from it before the paint handler
        // draws it.
        wxMemoryDC dc(m_picture);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
    }
    m_area->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(m_area);
        dc.DrawBitmap(m_picture, 0, 0);
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); }, kTimerId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    m_timer.Start(kTimerPeriodMs);
}

CCredits::~CCredits() { m_timer.Stop(); }

void CCredits::OnOK() {
    StopTimer();
    if (IsModal()) EndModal(wxID_OK);
}

void CCredits::Tick() {
    // When the roll doesn't advance, neither the picture nor the window is touched.
    if (!m_roll.Tick()) return;
    const int width = m_picture.GetWidth(), height = m_picture.GetHeight();
    {
        wxMemoryDC dc(m_picture);
        // The area moves up one pixel, and the row it brings in starts black.
        const wxBitmap rest = m_picture.GetSubBitmap(wxRect(0, 1, width, height - 1));
        // Rows 1 to height - 1 land on rows 0 to height - 2. They come from a separate bitmap
        // because source and target overlap.
        dc.DrawBitmap(rest, 0, 0);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRectangle(0, height - 1, width, 1);
    }
    // DrawLine selects the picture into a DC of its own, so the one above has to be gone by now.
    DrawLine();
    m_area->Refresh(false);
}

void CCredits::LoadBitmap() {
    const CreditsStyle style = StyleOfCreditsLine(m_roll.CurrentLine());
    const UINT id = BitmapId(style.text);
    m_bitmap = id ? LoadBitmapResource(nullptr, id) : CDIBPtr();
    if (!m_bitmap.IsNull()) {
        m_roll.BitmapLoaded(m_bitmap->GetHeight());
        return;
    }
    // Nothing to show: the roll stands still until the window is closed.
    m_timer.Stop();
    // The timer is stopped and the roll informed before the message box opens, because the box
    // keeps handling events while it waits.
    m_roll.BitmapMissing();
    const std::wstring name(style.text);
    ShowMessageBox(this,
                   L"Could not find bitmap resource \"" + name +
                       L"\".\r\nBe sure to assign the bitmap a QUOTED resource name",
                   L"", MB_OK);
}

// The current line's part that has scrolled in, drawn into the bottom rows of the area.
void CCredits::DrawLine() {
    if (m_roll.WantsBitmap()) LoadBitmap();
    const CreditsStyle style = StyleOfCreditsLine(m_roll.CurrentLine());
    const int width = m_picture.GetWidth(), height = m_picture.GetHeight();
    const int scrolled = m_roll.Scrolled();
    if (style.kind == CreditsLineKind::Empty || scrolled <= 0) return;
    wxMemoryDC dc(m_picture);
    if (style.kind == CreditsLineKind::Bitmap) {
        if (m_bitmap.IsNull()) return;
        // With a height of 180 and a bitmap of 100 rows, 30 scrolled pixels show 30 rows from y
        // 150; at 120 all 100 rows are drawn from y 60.
        const int w = m_bitmap->GetWidth(), rows = std::min(scrolled, m_bitmap->GetHeight());
        DrawDIBPart(m_bitmap, dc, width / 2 - w / 2, height - scrolled, w, rows, 0, 0, w, rows);
        return;
    }
    wxFont font(wxFontInfo(wxSize(0, style.height)).FaceName("Arial").Underlined(style.underline));
    font.SetNumericWeight(style.weight);
    dc.SetFont(font);
    dc.SetTextForeground(SchemeColour(style.colour));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxRect line(0, height - scrolled, width, scrolled);
    wxDCClipper clip(dc, line);
    const wxString text(std::wstring(style.text));
    const wxSize extent = dc.GetTextExtent(text);
    // Text 100 pixels wide starts at x 110 in the 320 pixel picture; wider text gets a negative x
    // and is cut at both sides.
    dc.DrawText(text, (width - extent.x) / 2, line.y);
}
