// A slider painted from bitmaps: a channel (with an active part before the thumb), a thumb (with
// an active form while dragged), a caption, keys and mouse, horizontal or vertical, linear or
// logarithmic. Every change by the user is posted to the parent as a `CControlEvent` with id
// WM_BITMAPSLIDER_MOVED, first the control id, second the position.
#pragma once

#include "Controls/sliders/BitmapSliderCore.h"
#include "Controls/sliders/SliderBitmaps.h"

#include <utility>
#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/window.h>

class CBitmapSlider : public wxWindow {
public:
    explicit CBitmapSlider(const ResourceModule* module = nullptr) : m_bitmaps(module) {}
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    void SetRange(int min, int max, bool redraw = false);
    void SetRangeMin(int min, bool redraw = false);
    void SetRangeMax(int max, bool redraw = false);
    int GetRangeMin() const { return m_core.GetRangeMin(); }
    int GetRangeMax() const { return m_core.GetRangeMax(); }
    // Clamped into the range; repaints, posts nothing.
    void SetPos(int position);
    int GetPos() const { return m_core.GetPos(); }
    int SetPageSize(int size) { return m_core.SetPageSize(size); }
    int GetPageSize() const { return m_core.GetPageSize(); }
    void SetMargins(int left, int top, int right, int bottom) { m_core.SetMargins(left, top, right, bottom); }
    // Disabling ends a drag.
    void SetEnabled(bool enabled);
    bool IsSliderEnabled() const { return m_enabled; }
    // A disabled slider takes no focus, not even from a click.
    bool AcceptsFocus() const override { return m_enabled && wxWindow::AcceptsFocus(); }
    void SetFocusRectDrawing(bool draw, bool redraw);
    void SetStepAndScale(int step, bool logarithmic) { m_core.SetStepAndScale(step, logarithmic); }
    void SetValueDivisor(int divisor) { m_core.SetValueDivisor(divisor); }
    // The caption; no repaint.
    void SetLabel(const wxString& label) override { m_core.SetLabel(label.ToStdWstring()); }
    wxString GetLabel() const override { return m_core.GetLabel(); }

    void SetVertical(bool vertical) { m_core.SetVertical(vertical); }
    bool IsVertical() const { return m_core.IsVertical(); }
    void SetShowValue(bool show) { m_core.SetShowValue(show); }
    void SetFrame(bool frame) { m_frame = frame; }
    void SetFrameClosed(bool closed) { m_frameClosed = closed; }
    bool HasSliderFrame() const { return m_frame; }
    bool IsFrameClosed() const { return m_frameClosed; }

    // Colour `kSliderKeyPixel` takes the key pixel's colour (x, y). The channel sizes the window.
    bool SetChannelBitmaps(UINT channelId, UINT activeId, bool transparent, COLORREF colour, int x, int y,
                           const BitmapSliderStyle* style = nullptr);
    bool SetThumbBitmaps(UINT thumbId, UINT activeId, bool transparent, COLORREF colour, int x, int y);

    const CBitmapSliderCore& Core() const { return m_core; }
    const CSliderBitmaps& Bitmaps() const { return m_bitmaps; }
    // Paints the slider into `dc` over its client area.
    void Draw(wxDC& dc);

private:
    void Post();
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    // The caption's colour over `box`: judged once and kept while the box, the channel and the
    // backgrounds behind the slider stay as they were, since judging it can ask the parent to paint
    // the box off screen.
    wxColour CaptionColour(const wxRect& box);

    // What the kept caption colour was judged over.
    struct JudgedCaption {
        wxRect box;
        std::vector<std::pair<bool, wxColour>> backgrounds;  // the slider's and its parents': own colour set, colour
        wxColour colour;                                     // not ok: judged again at the next paint
    };

    CBitmapSliderCore m_core;
    CSliderBitmaps m_bitmaps;
    wxBitmap m_channel, m_activeChannel, m_thumb, m_activeThumb, m_greyChannel;
    bool m_enabled = true;
    bool m_drawFocusRect = true;
    bool m_frame = false;
    bool m_frameClosed = false;
    JudgedCaption m_caption;
};

// A toolkit bitmap of a slider picture; masked pixels are fully transparent.
wxBitmap SliderPictureBitmap(const SliderPicture& picture);
