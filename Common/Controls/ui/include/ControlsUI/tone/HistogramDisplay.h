// The histogram display: red, green, blue and luminance curves of an image's 256 levels over a
// gradient, a colour bar, an optional comparison image and levels curve, and a level range the user
// drags out. What is drawn where comes from CHistogramPlot; this window paints it and takes the
// mouse.
#pragma once

#include "ControlsUI/tone/HistogramView.h"

#include <wx/window.h>

class HistogramDisplay : public wxWindow, public IHistogramView {
public:
    // Sent to the parent after every mouse move; the parent reads the range.
    static constexpr int kSelectionChanged = 1034;
    // The text shown without a histogram.
    static constexpr unsigned kNoHistogramText = 18000;

    HistogramDisplay() = default;
    HistogramDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);

    bool Destroy() override;
    int SetImage(CDIBPtr image) override;
    int SetImages(CDIBPtr first, CDIBPtr second) override;
    void EnableSelection(int enable) override { m_plot.EnableSelection(enable != 0); }
    int GetSelectionStart() override { return m_plot.GetSelectionStart(); }
    int GetSelectionEnd() override { return m_plot.GetSelectionEnd(); }
    void SetBarHeight(int height) override { m_plot.barHeight = height; }
    void SetCompareMode(int mode) override { m_plot.SetCompareMode(mode); }
    bool PreTranslateMessage(wxMouseEvent& event) override;
    void SetDisplay(int barMode, int red, int green, int blue, int luminance, const HistogramLevels* levels,
                    int last) override;
    CHistogramSet* GetHistogramSet() override { return &m_plot.histogramA; }
    void SetMarkerFlag(int flag) override;
    void ShowFrame(int show) override { m_plot.showFrame = show != 0; }
    wxWindow* GetWindowHandle() override { return this; }

    // The four channel flags, without a repaint.
    void SetChannels(bool red, bool green, bool blue, bool luminance) { m_plot.SetChannels(red, green, blue, luminance); }
    // Null: false and nothing changes; else a copy becomes histogram A.
    bool SetHistogram(const CHistogramSet* set);
    void SetBackgroundColor(COLORREF colour);

    // The state and colour fields (backgroundTop, backgroundBottom, textColor, lineColor, margins...).
    CHistogramPlot& Plot() { return m_plot; }
    const CHistogramPlot& Plot() const { return m_plot; }

    // Paints the display into `dc` over (0, 0, size).
    void Draw(wxDC& dc, const wxSize& size) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    CHistogramPlot m_plot;
};
