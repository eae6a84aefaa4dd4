// The preview pane's info area: a histogram of the shown picture and a few of its photo fields,
// below the picture or at its right.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <wx/timer.h>
#include <wx/window.h>

class CPreviewOwner;
class HistogramDisplay;
class IBrowser;
class Image;
class wxMenu;

// Where the histogram goes in an info area of `size`, whether it fits there, and the width of the
// text column.
struct PreviewHistogramPlace {
    wxRect rect;
    bool fits = false;
    int textWidth = 0;
};
PreviewHistogramPlace PlacePreviewHistogram(bool below, const wxSize& size);

class CPreviewInfoCtrl : public wxWindow {
public:
    static constexpr int kId = 102, kHistogramId = 101, kShowTimer = 1027;
    // The context menu's commands: grey only, the three colours, all four, the field picker.
    static constexpr int kGreyOnly = 21293, kColours = 21294, kAllChannels = 21295, kPickFields = 21296;
    static constexpr int kLineHeight = 15, kMaxLinesBelow = 6;

    CPreviewInfoCtrl(wxWindow* parent, IBrowser* frame, CPreviewOwner* owner);
    ~CPreviewInfoCtrl() override;

    // Below the picture (wide) or at its right (tall).
    void SetBelow(bool below);
    bool IsBelow() const { return m_below; }
    // The histogram of the shown picture (its thumbnail for a small decode); null clears it. It
    // shows 200 ms later if it was computed and fits.
    void SetImage(Image* image);
    void ClearHistogram() { SetImage(nullptr); }
    HistogramDisplay* GetHistogram() const { return m_histogram; }
    bool IsHistogramComputed() const { return m_computed; }
    bool HistogramFits() const { return m_fits; }
    // The photo lines painted for the owner's current item, in the field list's order.
    std::vector<std::wstring> Lines() const;
    // The context menu's commands; the menu with the channel entry that matches marked.
    void RunCommand(int command);
    std::unique_ptr<wxMenu> BuildContextMenu() const;
    // The current four channel settings: red, green, blue, grey.
    std::array<bool, 4> Channels() const;

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void ApplyHistogramColours();
    void PlaceHistogram();
    void ShowHistogramIfReady();
    std::vector<int> FieldList() const;

    IBrowser* m_frame;
    CPreviewOwner* m_owner;
    HistogramDisplay* m_histogram = nullptr;
    bool m_below = true;
    int m_textWidth = 0;
    bool m_computed = false;
    bool m_fits = false;
    wxTimer m_showTimer{this, kShowTimer};
};
