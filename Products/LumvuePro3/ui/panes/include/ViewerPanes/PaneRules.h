// The rules of the viewer's panes that need no window: which channels the histogram draws, where
// the navigator's and the magnifier's sliders stand, and how an image fits a box.
#pragma once

#include <optional>
#include <string>

#include "Win/WinTypes.h"

// ---- Histogram ---------------------------------------------------------------------------

struct HistogramChannels {
    bool red = true, green = true, blue = true, grey = true;
};
// The display mode of a channel choice: one colour alone draws that colour (red 0, blue 1,
// green 2); anything else, or grey with anything, draws the combined mode 3.
int HistogramChannelMode(const HistogramChannels& channels);
// Left indent of the check boxes in a settings strip of the given width: width less the boxes' width
// (four of 40 pixels unless their captions need more) within 0..16.
int HistogramStripIndent(int stripWidth, int boxesWidth = 160);

// ---- Navigator (zoom slider, positions 1..200, p / 10 is the zoom factor) ------------------

inline constexpr int kSurveySliderMin = 1, kSurveySliderMax = 200;
int SurveySliderPos(double zoomPercent);
// "100%" for position 10.
std::wstring SurveySliderText(int pos);
// The zoom factor (1.0 = 100 %) a slider position asks the viewer for.
double SurveyZoomFactor(int pos);

// ---- Magnifier (power slider in tenths, 10..200) -----------------------------------------

inline constexpr int kMagnifierMin = 10, kMagnifierMax = 200;
int MagnifierSliderPos(int storedPower);
// "1.0" for position 10.
std::wstring MagnifierPowerText(int pos);
// One step up or down; a slider at its end stays where it is.
int MagnifierZoomIn(int pos);
int MagnifierZoomOut(int pos);
// Values the glass receives: smoothing 2 or 0, and 0 for a power on image pixels or 1 for a
// power relative to the view's zoom.
inline int GlassSmoothingValue(bool smooth) { return smooth ? 2 : 0; }
inline int GlassRelativeValue(bool fixed) { return fixed ? 0 : 1; }

// ---- Fitting -----------------------------------------------------------------------------

struct PaneRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const PaneRect&) const = default;
};
struct PaneSize {
    int width = 0, height = 0;
    bool operator==(const PaneSize&) const = default;
};
// The image's size inside the box: unchanged when it fits, else shrunk keeping its aspect
// (single-precision scale, sides rounded, never below one pixel).
PaneSize FitImage(PaneSize image, PaneSize box);
// A rectangle of the given size around the box's centre (halves truncated toward zero).
PaneRect CentreRect(PaneSize size, const PaneRect& box);

// ---- Image window -----------------------------------------------------------------------

// The colour around the image: the chosen colour with style 1, black in full screen otherwise,
// else the scheme's colour.
COLORREF ViewerBackColor(int style, COLORREF chosen, bool fullScreen, COLORREF schemeColour);

// ---- Page combo --------------------------------------------------------------------------

// The page (from 0) that a number typed into the page combo selects, or none when the text is
// not a number from 1 to the page count.
std::optional<int> PageFromComboText(const std::wstring& text, int pageCount);
