// The histogram display's state and picture: which curves, bands, bars and texts a repaint draws
// and where, worked out without a window. The window (ControlsUI/tone/HistogramDisplay.h) puts the
// picture on screen and feeds the mouse in.
#pragma once

#include "ImageLib/HistogramSet.h"
#include "Win/WinTypes.h"

#include <algorithm>
#include <array>
#include <vector>

// The levels curve's settings as the levels dialogs hand them over.
struct HistogramLevels {
    double gamma = 1.0;
    int inputWhite = 255;
    int inputBlack = 0;
    int outputWhite = 255;
    int outputBlack = 0;
};

// Curve colours by kind; a "second" kind is the comparison image's.
enum class CurveKind { Red, RedSecond, Green, GreenSecond, Blue, BlueSecond, Luminance, LuminanceSecond };

struct CurveColour {
    COLORREF colour;
    int alpha;
};

// The colour of a curve kind over a background running from `top` to `bottom`.
CurveColour HistogramCurveColour(CurveKind kind, COLORREF top, COLORREF bottom);
// The bar height a setting gives: -1 is plot width / 30, clamped to 3..10.
int HistogramBarHeight(int setting, int plotWidth);
// The x positions of the 256 levels across the plot.
std::array<double, 256> HistogramLevelX(const RECT& plot);
// The outline (first 258) and filled shape (all 259) of one channel; empty when every count is 0.
std::vector<POINT> HistogramCurvePoints(const int32_t* counts, int maxCount, double scale, const RECT& plot,
                                        int barHeight);
// The levels curve over levels 0..254.
std::vector<POINT> HistogramLevelsPoints(const HistogramLevels& levels, const RECT& plot, int barHeight);
// The level under client x; a client one pixel wide answers 0.
int HistogramRangeLevel(int x, int clientLeft, int clientRight);

struct HistogramCurve {
    CurveKind kind;
    CurveColour colour;
    bool fill;
    std::vector<POINT> points;  // the outline: all but the closing point
};

struct HistogramPicture {
    RECT client{};
    RECT plot{};
    int barHeight = 0;
    int base = 0;                        // plot bottom - bar height
    bool band = false;                   // the dragged range, over the full plot height
    int bandLeft = 0, bandRight = 0;
    std::vector<HistogramCurve> curves;  // in drawing order
    bool text = false;                   // the no-histogram text (or the bare gradient)
    std::vector<POINT> levels;
    COLORREF barColour = RGB(255, 255, 255);
    int penWidth = 1;
};

class CHistogramPlot {
public:
    CHistogramPlot();

    // Histogram A from the image; the result of the count.
    int SetImage(const CDIBPtr& image);
    // B is counted only when A was; true when both were.
    bool SetImages(const CDIBPtr& first, const CDIBPtr& second);
    void SetHistogram(const CHistogramSet& set) { histogramA = set; }
    void SetChannels(bool red, bool green, bool blue, bool luminance);
    // A null levels record hides the levels curve.
    void SetDisplay(int barMode, bool red, bool green, bool blue, bool luminance, const HistogramLevels* levels,
                    int last);

    void SetCompareMode(int mode) { compareMode = mode; }
    void EnableSelection(bool enable) { selectionEnabled = enable; }

    // Selection: a press starts a drag when enabled, every move maps to a level.
    bool ButtonDown();
    void ButtonUp() { dragging = false; }
    void MouseMove(int x, int clientLeft, int clientRight);
    int GetSelectionStart() const { return std::min(selectionFirst, selectionSecond); }
    int GetSelectionEnd() const { return std::max(selectionFirst, selectionSecond); }

    HistogramPicture Paint(const RECT& client) const;

    CHistogramSet histogramA, histogramB;
    bool showRed = false, showGreen = false, showBlue = false, showLuminance = false;
    bool levelsShown = false;
    HistogramLevels levels;
    int barMode = 3;
    bool selectionEnabled = true;
    int compareMode = 0;
    bool dragging = false;
    bool secondEndStarted = false;
    int selectionFirst = 0, selectionSecond = 0;
    int barHeight = -1;
    int lastArgument = 0;
    int markerFlag = 0;
    bool showFrame = false;
    bool showBaseline = false;
    int marginLeft = 1, marginTop = 1, marginRight = 1, marginBottom = 1;
    bool smooth = true;
    COLORREF backgroundTop = RGB(192, 192, 192);
    COLORREF backgroundBottom = RGB(192, 192, 192);
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF lineColor = RGB(180, 180, 180);

private:
    void AddChannel(HistogramPicture& picture, const CHistogramSet& set, int channel, bool second, bool fill,
                    int maxCount, double scale) const;
};
