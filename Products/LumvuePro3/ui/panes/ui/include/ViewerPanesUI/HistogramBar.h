// The viewer's histogram pane: the histogram display above a strip of four channel boxes. The
// channel choice lives in the viewer options.
#pragma once

#include <wx/checkbox.h>

#include "ControlsUI/tone/HistogramDisplay.h"
#include "ViewerPanes/PaneRules.h"
#include "ViewerPanesUI/ViewerPane.h"

// The pane holds a histogram display and a settings strip, and the strip turns its check boxes
// into a channel choice for the display it was constructed with. Strip and pane each keep a
// pointer to the viewer options. The pane's child pointers start null, so its getters can return
// null before the content exists.
class CViewerOptions;

class CHistogramSettingsWnd : public wxWindow {
public:
    static constexpr int kHeight = 17;
    // The values must stay consecutive and start at kRed, because Box subtracts it to index
    // m_boxes: kBlue is 1002 and gives element 2. Only these four ids are valid there.
    enum { kRed = 1000, kGreen, kBlue, kGrey };

    CHistogramSettingsWnd(wxWindow* parent, HistogramDisplay* display, CViewerOptions* options, CViewerPane* pane);
    wxCheckBox* Box(int id) const { return m_boxes[id - kRed]; }
    HistogramChannels Channels() const;
    // Gives the display the boxes' channel choice.
    void ApplyChoice();
    void Recolour();

private:
    void Arrange();
    void OnBox(wxCommandEvent& event);

    HistogramDisplay* m_display;
    CViewerOptions* m_options;
    CViewerPane* m_pane;
    wxCheckBox* m_boxes[4];
};

class CHistogramBar : public CViewerPane {
public:
    static constexpr int kDisplayId = 123, kSettingsId = 1239;

    explicit CHistogramBar(wxWindow* parent, bool createContentAtOnce = false);
    void SetViewerOptions(CViewerOptions* options) { m_options = options; }
    void SetImage(const CDIBPtr& image);
    void InvalidateDisplay();
    HistogramDisplay* GetDisplay() const { return m_display; }
    CHistogramSettingsWnd* GetSettings() const { return m_settings; }

protected:
    void CreateContent() override;

private:
    void Arrange();
    void Recolour();

    HistogramDisplay* m_display = nullptr;
    CHistogramSettingsWnd* m_settings = nullptr;
    CViewerOptions* m_options = nullptr;
};
