// The histogram pane's child dialog: the channel choice and the statistics of the level range
// chosen in the pane's display. The pane computes the statistics; the dialog shows them. A child
// dialog is a panel here, laid out in code with the layout's item ids.
#pragma once

#include "ImageLib/DIB.h"
#include "Win/WinTypes.h"

#include <wx/panel.h>

class HistogramDisplay;
class wxComboBox;
class wxStaticText;

class CHistogramDlg : public wxPanel {
public:
    static constexpr int kLayoutId = 17027;
    // Sent to the parent with the channel code: 0 red, 1 blue, 2 green, 3 grey.
    static constexpr int kChannelChanged = 1624;
    enum ItemId {
        kRange = 17002,
        kMean = 17003,
        kMedian = 17004,
        kInside = 17006,
        kAbove = 17008,
        kBelow = 17009,
        kChannel = 17011,
        kFirstLabel = 17012,
        kLastLabel = 17018,
    };

    explicit CHistogramDlg(wxWindow* parent);

    void SetHistogramDisplay(HistogramDisplay* display) { m_display = display; }
    // The display counts the image; the statistics are enabled when it could.
    void SetImage(CDIBPtr image);
    // Every item but the range field.
    void EnableControls(bool enable);
    void SetStatistics(int first, int last, double insidePercent, double belowPercent, double abovePercent, int mean,
                       int median, int aboveCount, int belowCount, int insideCount);

    void SetBkColor(COLORREF colour);
    void SetTextColor(COLORREF colour);
    void SetHistogramBkColor(COLORREF colour);
    void SetHistogramTextColor(COLORREF colour);

private:
    void OnChannel(wxCommandEvent& event);
    void ApplyColours();
    void SetField(int id, const wchar_t* format, ...);

    HistogramDisplay* m_display = nullptr;
    wxComboBox* m_channel = nullptr;
    COLORREF m_background, m_text, m_histogramBackground, m_histogramText;
};
