/*
 * Fills, steps and watches a page's level edits and draws its histogram, marker and swatch, all
 * from a levels record the caller passes in. Nothing is kept here between calls: edits are found
 * through a lookup by id, and new text is handed to a callback or set on the control. A spin step
 * ends in SetValue, which raises the text event, so it reaches the page by the same handler as
 * typing.
 */
#include "LevelsOperationUI/LevelsPageView.h"

#include <optional>

#include <wx/dc.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "Controls/tone/HistogramPlot.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "ControlsUI/tone/HistogramMarker.h"
#include "Foundation/ResourceModule.h"

namespace {
// The swatch's labels of the picked colour's channels.
constexpr UINT kRedLabel = 26965, kGreenLabel = 26969, kBlueLabel = 26968;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }
}  // namespace

std::wstring LevelsEditText(const wxTextCtrl* edit) { return edit ? edit->GetValue().ToStdWstring() : std::wstring(); }

void BindLevelsEdits(const LevelsEditIds& ids, const std::function<wxTextCtrl*(int)>& edit,
                     const std::function<void(int)>& changed, const std::function<void(int)>& left) {
    for (int id : {ids.black, ids.gamma, ids.white, ids.blackClip, ids.whiteClip}) {
        wxTextCtrl* control = edit(id);
        if (!control) continue;
        // The handlers outlive this call, so they hold their own copies of the callback and id;
        // capturing the parameters by reference would leave them dangling.
        control->Bind(wxEVT_TEXT, [changed, id](wxCommandEvent& event) {
            event.Skip();
            changed(id);
        });
        control->Bind(wxEVT_KILL_FOCUS, [left, id](wxFocusEvent& event) {
            event.Skip();
            left(id);
        });
    }
}

void WriteLevelsEdits(const LevelsState& state, size_t channel, const CHistogramSet* counts, const LevelsEditIds& ids,
                      const std::function<void(int, const std::wstring&)>& write) {
    write(ids.black, FormatLevel(state.black[channel]));
    write(ids.white, FormatLevel(state.white[channel]));
    write(ids.gamma, FormatDecimal(state.gamma[channel]));
    // Without counts only the three point edits are written, and the clip edits keep their text.
    if (!counts) return;
    write(ids.blackClip, FormatDecimal(state.PercentBelowBlack(*counts)));
    write(ids.whiteClip, FormatDecimal(state.PercentAboveWhite(*counts)));
}

void SpinLevelsEdit(const LevelsEditIds& ids, int id, int step, const std::function<wxTextCtrl*(int)>& edit) {
    wxTextCtrl* control = edit(id);
    if (!control) return;
    const std::optional<double> value = ParseDecimal(LevelsEditText(control));
    if (!value) return;
    std::optional<double> next;
    if (id == ids.gamma) {
        next = LevelsState::SpinGamma(*value, step);
    } else if (id == ids.blackClip || id == ids.whiteClip) {
        const int other = id == ids.blackClip ? ids.whiteClip : ids.blackClip;
        // An empty or unreadable text in the other clip edit counts as 0.
        next = LevelsState::SpinClip(*value, ParseDecimal(LevelsEditText(edit(other))).value_or(0), step);
    } else if (id == ids.black || id == ids.white) {
        // The fraction is cut off before the step, so 127.6 stepped by 1 gives 128. A step past
        // the range is dropped, not clamped: 255 + 1 leaves the text alone.
        const int level = int(*value) + step;
        if (level >= 0 && level <= 255) control->SetValue(FormatLevel(level));
        return;
    }
    if (next) control->SetValue(FormatDecimal(*next));
}

void ShowLevelsHistogram(HistogramDisplay& histogram, const LevelsState& state, int channel, bool curve) {
    const size_t c = size_t(channel);
    HistogramLevels levels;
    levels.gamma = state.gamma[c];
    levels.inputWhite = state.white[c];
    levels.inputBlack = state.black[c];
    histogram.SetDisplay(channel, channel == kLevelsRed, channel == kLevelsGreen, channel == kLevelsBlue,
                         channel == kLevelsLuminance, curve ? &levels : nullptr, 1);
}

void PlaceLevelsMarkers(CHistogramMarker& marker, const LevelsState& state, size_t channel) {
    marker.SetLevels(state.black[channel], state.white[channel], state.gamma[channel]);
    marker.Refresh(false);
}

void PaintLevelsSwatch(wxDC& dc, const wxWindow& page, const wxSize& size, const std::array<unsigned char, 3>& bgr) {
    dc.SetBrush(wxBrush(page.GetBackgroundColour()));
    dc.SetPen(wxPen(page.GetForegroundColour()));
    dc.DrawRectangle(0, 0, size.x, size.y);
    // wxColour takes red first, so the bytes go in reversed: {10, 20, 30} has red 30.
    dc.SetBrush(wxBrush(wxColour(bgr[2], bgr[1], bgr[0])));
    dc.DrawRectangle(6, 4, 10, 10);
    dc.SetFont(page.GetFont());
    dc.SetTextForeground(page.GetForegroundColour());
    // Measured after SetFont, since the extent depends on the current font. The width allows for
    // three digits, so the columns stay put as values change: an extent of 40 puts them at 20, 63
    // and 106.
    const int step = dc.GetTextExtent(Text(kRedLabel) + "255 ").x + 3;
    const UINT labels[3] = {kRedLabel, kGreenLabel, kBlueLabel};
    const int values[3] = {bgr[2], bgr[1], bgr[0]};
    int x = 20;
    for (int i = 0; i < 3; ++i) {
        const wxString text = Text(labels[i]) + wxString::Format("%d", values[i]);
        dc.DrawText(text, x, (size.y - dc.GetTextExtent(text).y) / 2);
        x += step;
    }
}
