/*
 * Shows the render's histogram with a readout of clipped blacks and whites below it. Create builds
 * the display, the two icons and the two texts; afterwards histogram data, clipping fractions and
 * the ready image come in through separate calls, each updating its own part. The callback's
 * greyscale state decides which channels are drawn.
 */
#include "DevelopModeUI/DevelopHistogramGroup.h"

#include <wx/dcmemory.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ControlsUI/AlphaBitmap.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "DevelopMode/DevelopCallback.h"
#include "DevelopMode/DevelopUndoManager.h"
#include "DevelopMode/TuneGroupValues.h"

namespace {

constexpr int kLeft = 8, kWidth = 240, kTop = 6, kDisplayHeight = 110, kReadoutHeight = 18, kIcon = 16;

// The bundle's clipping icon, or a framed square of the clipped colour where the bundle has none.
wxBitmap ClippingIcon(unsigned id, bool white) {
    wxBitmap icon = LoadAlphaIconBitmap(nullptr, id, kIcon, kIcon);
    if (icon.IsOk()) return icon;
    wxBitmap square(kIcon, kIcon);
    wxMemoryDC dc(square);
    dc.SetBackground(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxColour(128, 128, 128)));
    dc.SetBrush(white ? *wxWHITE_BRUSH : *wxBLACK_BRUSH);
    dc.DrawRectangle(2, 2, kIcon - 4, kIcon - 4);
    // The bitmap has to be released from the device context before it is handed on and drawn
    // elsewhere.
    dc.SelectObject(wxNullBitmap);
    return square;
}

}  // namespace

CDevelopHistogramGroup::CDevelopHistogramGroup() = default;

CDevelopHistogramGroup::~CDevelopHistogramGroup() = default;

bool CDevelopHistogramGroup::Create(wxWindow* parent) {
    if (!CDevelopGroup::Create(parent, wxSize(256, 10))) return false;
    SetLabel(DevelopText(kTitleText, L"Histogram"));
    m_display = new HistogramDisplay(this, kDisplay, wxPoint(kLeft, kTop), wxSize(kWidth, kDisplayHeight));
    // A view of the render, not a control: a press starts no range.
    m_display->EnableSelection(0);
    CHistogramPlot& plot = m_display->Plot();
    plot.marginLeft = 5, plot.marginTop = 5, plot.marginRight = 5, plot.marginBottom = 2;
    plot.backgroundTop = RGB(0, 0, 0);
    plot.backgroundBottom = RGB(32, 32, 32);
    const int readout = kTop + kDisplayHeight + 4;
    m_blackIcon = new wxStaticBitmap(this, kBlackIcon, ClippingIcon(kBlackIconArt, false), wxPoint(kLeft, readout));
    m_blackText = new wxStaticText(this, kBlackText, "", wxPoint(kLeft + kIcon + 4, readout), wxSize(80, kReadoutHeight));
    // The text starts at 8 + 240 - 16 - 84 = 148 and is 80 wide, so it ends at 228, four short of
    // the icon at 232.
    m_whiteText = new wxStaticText(this, kWhiteText, "", wxPoint(kLeft + kWidth - kIcon - 84, readout),
                                   wxSize(80, kReadoutHeight), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    m_whiteIcon = new wxStaticBitmap(this, kWhiteIcon, ClippingIcon(kWhiteIconArt, true),
                                     wxPoint(kLeft + kWidth - kIcon, readout));
    // Both readouts start from zero clipping, so icons and texts agree before the first render.
    ShowClipping(0, 0);
    ShowChannels();
    ApplyColours(false);
    SetClientSize(256, readout + kReadoutHeight + kTop);
    return true;
}

// A greyscale picture shows the grey channel alone, others the three colour channels. Without a
// callback the picture counts as coloured.
void CDevelopHistogramGroup::ShowChannels() {
    if (!m_display) return;
    const bool grey = m_callback && m_callback->IsGreyscale();
    m_display->SetChannels(!grey, !grey, !grey, grey);
    m_display->Refresh(false);
}

void CDevelopHistogramGroup::OnImageReady() { ShowChannels(); }

void CDevelopHistogramGroup::SetHistogramData(const CHistogramSet* histogram) {
    // Redraws only when the display reports that it took the data.
    if (m_display && m_display->SetHistogram(histogram)) m_display->Refresh(false);
}

void CDevelopHistogramGroup::ShowClipping(double black, double white) {
    const auto show = [](wxStaticText* text, wxStaticBitmap* icon, double fraction) {
        const std::wstring readout = ClippingText(fraction);
        text->SetLabel(wxString(readout));
        // An empty text hides its icon too, so icon and number appear and vanish together.
        icon->Show(!readout.empty());
    };
    show(m_blackText, m_blackIcon, black);
    show(m_whiteText, m_whiteIcon, white);
}
