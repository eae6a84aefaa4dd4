/*
 * Shows the statistics of a tone histogram as a two-column panel of labels and read-only fields,
 * with a combo box for the channel. Figures are pushed in through SetStatistics, and the user's
 * channel choice leaves as a control event to the owner. The histogram itself is drawn by a
 * separate display reached through m_display, which may be null, so each method that uses it
 * checks first. Colours are kept as COLORREF members and applied to the panel and its children
 * together.
 */
#include "ControlsUI/tone/HistogramDlg.h"

#include "ControlsUI/ControlEvents.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "ToneColours.h"

#include <wx/combobox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdarg>
#include <cwchar>

CHistogramDlg::CHistogramDlg(wxWindow* parent)
    : wxPanel(parent, kLayoutId),
      m_background(ToneColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE))),
      m_text(ToneColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT))),
      m_histogramBackground(m_background),
      m_histogramText(m_text) {
    // Each call of row adds a label and a field, filling the two columns from left to right. Only
    // the second column, index 1, is growable, so extra width goes to the fields.
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    const auto row = [&](int labelId, const wchar_t* label, wxWindow* field) {
        grid->Add(new wxStaticText(this, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(field, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    };
    const wxString channels[] = {L"Grey", L"Red", L"Green", L"Blue"};
    m_channel = new wxComboBox(this, kChannel, channels[0], wxDefaultPosition, wxDefaultSize, 4, channels,
                               wxCB_READONLY | wxCB_DROPDOWN);
    m_channel->SetSelection(0);
    row(kFirstLabel, L"Channel:", m_channel);
    row(kFirstLabel + 1, L"Range:", new wxStaticText(this, kRange, L""));
    row(kFirstLabel + 2, L"Inside:", new wxStaticText(this, kInside, L""));
    row(kFirstLabel + 3, L"Below:", new wxStaticText(this, kBelow, L""));
    row(kFirstLabel + 4, L"Above:", new wxStaticText(this, kAbove, L""));
    row(kFirstLabel + 5, L"Mean:", new wxStaticText(this, kMean, L""));
    row(kLastLabel, L"Median:", new wxStaticText(this, kMedian, L""));
    grid->AddGrowableCol(1);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxEXPAND | wxALL, 6);
    SetSizerAndFit(outer);
    m_channel->Bind(wxEVT_COMBOBOX, &CHistogramDlg::OnChannel, this);
    // Runs last because ApplyColours walks the existing children; a control added after it would
    // keep its default colours.
    ApplyColours();
}

void CHistogramDlg::OnChannel(wxCommandEvent&) {
    const wxString text = m_channel->GetStringSelection();
    // The code is taken from the text and differs from the position in the list: Green is entry 2
    // and gives 2, but Blue is entry 3 and gives 1. Anything else, Grey included, gives 3.
    const int code = text == L"Red" ? 0 : text == L"Blue" ? 1 : text == L"Green" ? 2 : 3;
    CControlEvent notice(kChannelChanged, this);
    notice.WithInts(code, 0);
    NotifyOwner(notice);
}

// The display's answer to the new image decides whether the fields are enabled; without a display
// nothing changes.
void CHistogramDlg::SetImage(CDIBPtr image) {
    if (!m_display) return;
    EnableControls(m_display->SetImage(image) != 0);
}

void CHistogramDlg::EnableControls(bool enable) {
    for (int id : {int(kMedian), int(kMean), int(kChannel), int(kInside), int(kBelow), int(kAbove)})
        if (wxWindow* item = FindWindow(id)) item->Enable(enable);
    for (int id = kFirstLabel; id <= kLastLabel; ++id)
        if (wxWindow* item = FindWindow(id)) item->Enable(enable);
}

void CHistogramDlg::SetField(int id, const wchar_t* format, ...) {
    wchar_t buffer[50];
    va_list args;
    va_start(args, format);
    const int n = std::vswprintf(buffer, 50, format, args);
    va_end(args);
    // vswprintf returns a negative count when the text does not fit in 50 characters with its
    // terminator. The last element is then set to zero, so that SetLabel finds an end.
    if (n < 0) buffer[49] = 0;
    if (wxWindow* item = FindWindow(id)) item->SetLabel(buffer);
}

void CHistogramDlg::SetStatistics(int first, int last, double insidePercent, double belowPercent,
                                  double abovePercent, int mean, int median, int aboveCount, int belowCount,
                                  int insideCount) {
    // A range of one level is written once: 40 and 40 give "40", 40 and 90 give "40-90".
    if (first == last) SetField(kRange, L"%d", first);
    else SetField(kRange, L"%d-%d", first, last);
    SetField(kInside, L"%0.2f (%d)", insidePercent, insideCount);
    SetField(kBelow, L"%0.2f (%d)", belowPercent, belowCount);
    SetField(kAbove, L"%0.2f (%d)", abovePercent, aboveCount);
    SetField(kMean, L"%d", mean);
    SetField(kMedian, L"%d", median);
}

void CHistogramDlg::ApplyColours() {
    SetBackgroundColour(ToneColour(m_background));
    SetForegroundColour(ToneColour(m_text));
    for (wxWindow* child : GetChildren()) {
        child->SetBackgroundColour(ToneColour(m_background));
        child->SetForegroundColour(ToneColour(m_text));
    }
    Refresh();
}

void CHistogramDlg::SetBkColor(COLORREF colour) {
    m_background = colour;
    ApplyColours();
}

void CHistogramDlg::SetTextColor(COLORREF colour) {
    m_text = colour;
    ApplyColours();
}

// The colour is stored even without a display, and the panel's own colours stay as they are.
void CHistogramDlg::SetHistogramBkColor(COLORREF colour) {
    m_histogramBackground = colour;
    if (m_display) {
        m_display->SetBackgroundColor(colour);
        m_display->Refresh(false);
    }
}

void CHistogramDlg::SetHistogramTextColor(COLORREF colour) {
    m_histogramText = colour;
    if (m_display) {
        m_display->Plot().textColor = colour;
        m_display->Refresh(false);
    }
}
