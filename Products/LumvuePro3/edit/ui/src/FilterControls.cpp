/*
 * Builds the small controls that filter pages are made of, and the helpers that place them. The
 * gradient window stores its settings and works out its colours at each paint. The slider mirrors
 * its value in m_cachedValue, so it can be read and set even while it has no window. The number
 * edit checks typed and pasted text against m_flags, the current text and the selection before the
 * text changes.
 */
#include "EditUI/FilterControls.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcbuffer.h>
#include <wx/wupdlock.h>

#include "ControlsUI/DrawingHelpers.h"
#include "Edit/SmallFilterValues.h"
#include "EditUI/EditThemedControls.h"

namespace {
wxColour Colour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
}  // namespace

bool CGradientWindow::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
    if (!wxWindow::Create(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE)) return false;
    // wxAutoBufferedPaintDC in OnPaint requires this style, so it is set before the first paint
    // can arrive.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CGradientWindow::OnPaint, this);
    return true;
}

void CGradientWindow::SetChannel(int channel) {
    m_channel = channel;
    Refresh(false);
}

void CGradientWindow::Draw(wxDC& dc) {
    const GradientEnds ends = GradientEndsOf(m_channel, m_reversed != 0, m_horizontal != 0, m_inverted != 0);
    DrawGradientFill(dc, wxRect(GetClientSize()), Colour(ends.from), Colour(ends.to), ends.horizontal, false);
}

void CGradientWindow::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

bool CSafeSpinButtonCtrl::Show(bool show) {
    // Showing the spin button while its buddy is hidden hides it instead, so the buddy must be
    // shown first.
    if (show && m_buddy && !m_buddy->IsShown()) show = false;
    return wxSpinButton::Show(show);
}

bool CSafeFancySlider::HasSliderWindow() const {
    return GetHandle() != nullptr && const_cast<CSafeFancySlider*>(this)->GetBitmapSlider() != nullptr;
}

wxPoint PointOnFrame(wxWindow* window, wxPoint client) {
    return window->ClientToScreen(client) - wxGetTopLevelParent(window)->GetScreenPosition();
}

wxPoint MiddleOnFrame(wxWindow* window) {
    const wxRect rect = window->GetScreenRect();
    return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2) - wxGetTopLevelParent(window)->GetScreenPosition();
}

// Stacks sliders down a page: top comes back as the place for the next one. With top 10, a
// calculated height of 24 and gap 4, it returns 34 + 4 = 38; if CalcSize gives no height, the
// initial 40 stays and top becomes 54. The page, as parent window, owns the slider.
CSafeFancySlider* AddPageSlider(wxWindow* page, int id, const wxString& caption, int low, int high, int start,
                                int look, int left, int width, int& top, int gap) {
    auto* slider = new CSafeFancySlider;
    slider->wxWindow::Create(page, id, wxPoint(left, top), wxSize(width, 40));
    slider->SetLabel(caption);
    InitFancySlider(slider, low, high, start, look);
    const wxSize size = slider->CalcSize();
    if (size.y > 0) slider->SetSize(width, size.y);
    slider->SetValue(start);
    top += slider->GetSize().y + gap;
    return slider;
}

int CSafeFancySlider::GetValue() const {
    // Each read refreshes the cache, so the last value read outlives the slider window.
    if (HasSliderWindow()) m_cachedValue = CFancySlider::GetValue();
    return m_cachedValue;
}

void CSafeFancySlider::SetValue(int value) {
    m_cachedValue = value;
    if (HasSliderWindow()) SetPosition(value);
}

bool CNumEdit::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
                      long style) {
    if (!CVykEdit::Create(parent, id, value, pos, size, style)) return false;
    Bind(wxEVT_CHAR, &CNumEdit::OnChar, this);
    Bind(wxEVT_TEXT_PASTE, &CNumEdit::OnPaste, this);
    return true;
}

void CNumEdit::OnChar(wxKeyEvent& event) {
    const wxChar ch = event.GetUnicodeKey();
    // Keys without a character (arrows, Delete) and the clipboard's shortcuts go on.
    if (ch == WXK_NONE || event.ControlDown()) return event.Skip();
    long from = 0, to = 0;
    GetSelection(&from, &to);
    // Not skipping the event swallows a refused key. Backspace and Return carry character codes
    // too, so they also get here.
    if (NumEditTakes(m_flags, GetValue().ToStdWstring(), size_t(from), size_t(to), wchar_t(ch))) event.Skip();
}

// The event is not skipped, so the native paste does not run as well. An unavailable clipboard
// leaves pasted empty.
void CNumEdit::OnPaste(wxClipboardTextEvent&) {
    wxString pasted;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data)) pasted = data.GetText();
        wxTheClipboard->Close();
    }
    long from = 0, to = 0;
    GetSelection(&from, &to);
    size_t caret = 0;
    const std::wstring text =
        NumEditPaste(m_flags, GetValue().ToStdWstring(), size_t(from), size_t(to), pasted.ToStdWstring(), caret);
    SetValue(text);  // a change as typing makes it: the page hears it
    // SetValue moves the insertion point, so the caret is placed after it.
    SetInsertionPoint(long(caret));
}

void CVykGroupBox::SetText(const wxString& text) {
    if (GetLabel() == text) return;
    {
        // The inner block ends the lock before Refresh asks for the repaint.
        wxWindowUpdateLocker frozen(this);
        SetLabel(text);
    }
    Refresh(true);
}
