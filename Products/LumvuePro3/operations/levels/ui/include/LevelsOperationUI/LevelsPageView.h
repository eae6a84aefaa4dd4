// The levels page's view code that the editor's levels page and the batch exposure tab share
// over the levels record: the five edits of the black, gamma and white points and of the clip
// percentages (their events, the current channel's values written into them, the spin arrows'
// steps), the channel on the histogram and on its marker, and the swatch of the last picked
// colour. Each page keeps its own layout, ids and rules of when a change counts.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>

#include "LevelsOperation/LevelsState.h"

class CHistogramMarker;
class CHistogramSet;
class HistogramDisplay;
class wxDC;
class wxSize;
class wxTextCtrl;
class wxWindow;

// The ids of a page's five edits.
struct LevelsEditIds {
    int black = 0, gamma = 0, white = 0, blackClip = 0, whiteClip = 0;
};

// An edit's text (empty without the edit).
std::wstring LevelsEditText(const wxTextCtrl* edit);

// Each edit's typing and its losing the focus go to `changed` and `left` with the edit's id; the
// edit's own handling goes on.
void BindLevelsEdits(const LevelsEditIds& ids, const std::function<wxTextCtrl*(int)>& edit,
                     const std::function<void(int)>& changed, const std::function<void(int)>& left);

// The channel's black and white points and gamma, and with the histogram's counts the clip
// percentages, handed to `write` with the id of the edit each belongs in.
void WriteLevelsEdits(const LevelsState& state, size_t channel, const CHistogramSet* counts, const LevelsEditIds& ids,
                      const std::function<void(int, const std::wstring&)>& write);

// One step of the spin arrows of the edit `id`: a level moves by one within 0..255, the gamma and
// the clips by their own steps (a clip not past the other clip); the edit's rules do the rest.
void SpinLevelsEdit(const LevelsEditIds& ids, int id, int step, const std::function<wxTextCtrl*(int)>& edit);

// The channel shown on the histogram, with its levels curve when `curve`.
void ShowLevelsHistogram(HistogramDisplay& histogram, const LevelsState& state, int channel, bool curve);
// The channel's points and gamma on the marker under the histogram.
void PlaceLevelsMarkers(CHistogramMarker& marker, const LevelsState& state, size_t channel);

// The swatch of the picked colour (`bgr`, blue first) with its red, green and blue values, in the
// colours and font of `page`.
void PaintLevelsSwatch(wxDC& dc, const wxWindow& page, const wxSize& size, const std::array<unsigned char, 3>& bgr);
