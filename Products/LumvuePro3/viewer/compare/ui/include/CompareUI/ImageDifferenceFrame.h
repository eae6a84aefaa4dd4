// The difference window of a two-picture comparison: the amplified difference picture by hue,
// saturation, luminosity or colour channels on a black ground, and at its right edge a side
// panel with the kind, the amplification, the colour legend and the mean differences. The
// comparison window stays disabled while it is open and gets the focus back when it closes.
#pragma once

#include <wx/frame.h>
#include <wx/panel.h>

#include "ImageLib/DIB.h"

class HistogramDisplay;
class wxChoice;
class wxSlider;
class wxStaticText;
class CImageDifferenceFrame;

class CImageDifferencingDlg : public wxPanel {
public:
    static constexpr int kKindBox = 3428, kLegend1 = 10386, kLegend2 = 10392, kHueText = 10393,
                         kLuminosityText = 10394, kSaturationText = 10395, kSwatch1 = 10390, kSwatch2 = 10391,
                         kChannelBox = 3713, kHistogram = 10445, kBrightSwatch = 10388, kDarkSwatch = 10389;
    explicit CImageDifferencingDlg(CImageDifferenceFrame* frame);

    int GetDifferenceKind() const;
    void SetDifferenceKind(int kind);
    int GetAmplification() const;
    void SetAmplification(int amplification);
    // Percentages of Image 1 against Image 2.
    void SetStatistics(float saturation, float luminosity, float hue);
    // The histogram of both pictures in one channel (kHistogramRed ... kHistogramGrey).
    int GetHistogramChannel() const;
    void SetHistogramChannel(int channel);
    void SetImages(const CDIBPtr& first, const CDIBPtr& second);
    HistogramDisplay* GetHistogram() const { return m_histogram; }
    wxChoice* GetChannelBox() const { return m_channel; }
    wxWindow* GetBrightSwatch() const { return m_bright; }
    wxSlider* GetSlider() const { return m_slider; }
    wxWindow* GetSecondSwatch() const { return m_swatch2; }

private:
    void UpdateLegend();
    void KindChanged();

    CImageDifferenceFrame* m_frame;
    wxChoice* m_kind = nullptr;
    wxSlider* m_slider = nullptr;
    wxStaticText* m_sliderLabel = nullptr;
    wxStaticText* m_legend1 = nullptr;
    wxStaticText* m_legend2 = nullptr;
    wxWindow* m_swatch1 = nullptr;
    wxWindow* m_swatch2 = nullptr;
    wxStaticText* m_hue = nullptr;
    wxStaticText* m_luminosity = nullptr;
    wxStaticText* m_saturation = nullptr;
    wxChoice* m_channel = nullptr;
    HistogramDisplay* m_histogram = nullptr;
    wxWindow* m_bright = nullptr;
    wxWindow* m_dark = nullptr;
};

class CImageDifferenceFrame : public wxFrame {
public:
    // The comparison window is disabled from here on; it is enabled again if creation fails
    // and when this window closes.
    explicit CImageDifferenceFrame(wxWindow* comparison);
    ~CImageDifferenceFrame() override;
    bool Create();
    // Both pictures' current pages; false (and nothing shown) unless both can be compared.
    bool SetImages(const CDIBPtr& first, const CDIBPtr& second);
    void SetImageNames(const std::wstring& first, const std::wstring& second);
    void ComputeStatistics();
    // Builds and shows the difference picture with the side panel's kind.
    void ShowDifference(int amplification);

    CImageDifferencingDlg* GetDialog() const { return m_dialog; }
    const CDIBPtr& GetDifference() const { return m_difference; }
    // Tests make creation fail, to see the comparison window enabled again.
    static void FailNextCreateForTesting() { s_failNextCreate = true; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnClose(wxCloseEvent& event);

    wxWindow* m_comparison;
    CImageDifferencingDlg* m_dialog = nullptr;
    wxWindow* m_view = nullptr;
    CDIBPtr m_first, m_second, m_difference;
    static inline bool s_failNextCreate = false;
};
