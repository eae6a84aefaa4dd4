// The audio editor's slider: a trackbar's range, position, selection, tics and keys, drawn by us
// (a rounded, shaded thumb with grip lines and a rounded channel with the selection as a band),
// all colours derived from three. The left button jumps to the pointer and drags, the right one
// drags out a selection; the middle button and the wheel do nothing. Positions from the pointer
// use its horizontal coordinate only, for vertical sliders too.
#pragma once

#include <wx/control.h>
#include <wx/pen.h>

#include "Win/WinTypes.h"

// Posted to the parent: a scroll with the trackbar's code (GetInt) and the slider's position
// (GetExtraLong), and the end of a right-button selection.
wxDECLARE_EVENT(EVT_MAC_SLIDER_SCROLL, wxCommandEvent);
wxDECLARE_EVENT(EVT_MAC_SLIDER_SELECTION, wxCommandEvent);
// Sent when a key movement of the thumb ends (the trackbar's released capture).
wxDECLARE_EVENT(EVT_MAC_SLIDER_RELEASED, wxCommandEvent);

inline constexpr int TB_LINEUP = 0, TB_LINEDOWN = 1, TB_PAGEUP = 2, TB_PAGEDOWN = 3, TB_THUMBPOSITION = 4,
                     TB_THUMBTRACK = 5, TB_TOP = 6, TB_BOTTOM = 7, TB_ENDTRACK = 8;
// The selection event's number where it crosses into logs and tests.
inline constexpr int kSliderSelectionMessage = 0x0400 + 1;

// Trackbar styles: where the tics stand (and so where the thumb points), and the orientation.
inline constexpr long TBS_BOTTOM = 0x0000, TBS_TOP = 0x0004, TBS_BOTH = 0x0008, TBS_VERT = 0x0002;

class CMyMacSliderCtrl : public wxControl {
public:
    CMyMacSliderCtrl(wxWindow* parent, wxWindowID id, long trackbarStyle = TBS_BOTTOM,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~CMyMacSliderCtrl() override;

    // The trackbar's model.
    void SetRange(int minimum, int maximum);
    int GetRangeMin() const { return min_; }
    int GetRangeMax() const { return max_; }
    // Limited to the range.
    void SetPos(int position);
    int GetPos() const { return pos_; }
    void SetSelection(int start, int end, bool redraw = true);
    int GetSelStart() const { return selStart_; }
    int GetSelEnd() const { return selEnd_; }
    void SetTicFreq(int frequency);
    int GetTicFreq() const { return ticFreq_; }
    long TrackbarStyle() const { return style_; }

    COLORREF GetChannelColor() const { return channelColor_; }
    COLORREF GetThumbColor() const { return thumbColor_; }
    COLORREF GetSelectionColor() const { return selectionColor_; }
    void SetChannelColor(COLORREF color);
    void SetThumbColor(COLORREF color);
    void SetSelectionColor(COLORREF color);
    COLORREF LightColor() const { return lightColor_; }
    COLORREF LighterColor() const { return lighterColor_; }
    COLORREF DarkColor() const { return darkColor_; }
    COLORREF DarkerColor() const { return darkerColor_; }
    bool IsThumbPressed() const { return leftDragging_; }

    // The colour rules: each byte raised or lowered by n unless that leaves 0..255, and the
    // halfway byte (the signed difference halved, rounding down). The top byte is 0.
    static COLORREF Lighten(COLORREF color, int n);
    static COLORREF Darken(COLORREF color, int n);
    static COLORREF Midpoint(COLORREF a, COLORREF b);
    // ⌊v × 10^d + 0.5⌋ ÷ 10^d.
    static double RoundTo(double value, int digits);
    // The value at client coordinate x over the whole client width.
    double ValueAt(int x) const;

    // Where the thumb and the channel lie in the client area.
    wxRect ThumbRect() const;
    wxRect ChannelRect() const;

    void RecomputeColors();
    void CreatePens();

protected:
    wxSize DoGetBestSize() const override;

private:
    void DeletePens();
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void PositionFromPoint(int x);
    void PostScroll(int code);
    void DrawChannel(wxDC& dc, const wxRect& channel);
    void DrawThumb(wxDC& dc, wxRect thumb);
    bool Vertical() const { return (style_ & TBS_VERT) != 0; }

    wxPen* basePen_ = nullptr;
    wxPen* lightPen_ = nullptr;
    wxPen* lighterPen_ = nullptr;
    wxPen* darkPen_ = nullptr;
    wxPen* darkerPen_ = nullptr;
    wxPen* channelOutlinePen_ = nullptr;
    wxPen* channelEdgePen_ = nullptr;
    wxPen* highlightPen_ = nullptr;
    COLORREF selectionColor_;
    COLORREF channelColor_;
    COLORREF thumbColor_;
    COLORREF lightColor_ = 0, lighterColor_ = 0, darkColor_ = 0, darkerColor_ = 0;
    COLORREF channelOutlineColor_ = 0, channelEdgeColor_ = 0, highlightColor_ = 0;
    int selectionAnchor_ = 0;
    int selectionEnd_ = 1;
    bool leftDragging_ = false;
    bool rightDragging_ = false;
    bool rightMoved_ = false;

    long style_;
    int min_ = 0, max_ = 100, pos_ = 0, selStart_ = 0, selEnd_ = 0, ticFreq_ = 1;
};
