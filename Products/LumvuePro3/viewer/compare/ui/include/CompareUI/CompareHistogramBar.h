// The comparison window's histogram pane: the histogram of the active slot's image above a strip
// of four channel boxes whose switches are the compare options'.
#pragma once

#include <array>

#include <wx/checkbox.h>

#include "ControlsUI/tone/HistogramDisplay.h"
#include "ViewerPanesUI/ViewerPane.h"

class CCompareOptions;

class CCompareHistogramSettingsWnd : public wxWindow {
public:
    static constexpr int kHeight = 17;
    enum { kRed = 1000, kGreen, kBlue, kLuminance };

    CCompareHistogramSettingsWnd(wxWindow* parent, HistogramDisplay* display, CCompareOptions* options);
    wxCheckBox* Box(int id) const { return m_boxes[size_t(id - kRed)]; }
    // Gives the display the boxes' channel mode and switches.
    void ApplyChoice();

private:
    void OnBox(wxCommandEvent& event);
    void Arrange();

    HistogramDisplay* m_display;
    CCompareOptions* m_options;
    std::array<wxCheckBox*, 4> m_boxes{};
};

class CCompareHistogramBar : public CViewerPane {
public:
    static constexpr int kDisplayId = 123, kHelpContext = 11510;

    explicit CCompareHistogramBar(wxWindow* parent);
    void SetOptions(CCompareOptions* options) { m_options = options; }
    // The combined mode with the option group's switches.
    void ApplyHistogramOptions();
    void SetHistogramImage(const CDIBPtr& image);
    HistogramDisplay* GetDisplay() const { return m_display; }
    CCompareHistogramSettingsWnd* GetSettings() const { return m_settings; }

protected:
    void CreateContent() override;

private:
    void Arrange();

    CCompareOptions* m_options = nullptr;
    HistogramDisplay* m_display = nullptr;
    CCompareHistogramSettingsWnd* m_settings = nullptr;
    CDIBPtr m_image;
};
