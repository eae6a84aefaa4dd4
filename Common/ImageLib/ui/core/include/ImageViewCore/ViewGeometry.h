// The zoom and scroll model of an image view, free of any window: everything here is in file,
// decoded, zoomed or client pixels as the names say, and is tested without a display.
#pragma once

#include "Win/WinTypes.h"

// Screen pixels per decoded pixel in units of 1/10000, rounded half up.
int ScaleUnits(double zoom, double decodeScale);

// The zoom that fits a file page into a box (a side of 0 is no limit); fitting never enlarges.
double FitZoom(int boxWidth, int boxHeight, int fileWidth, int fileHeight);

// How a paint draws the decoded picture.
enum class PaintPath { Copy, Replicate, InterpolateA, InterpolateB, Reduce };

// The drawing chosen for a destination of `dest` pixels from a source of `source` pixels at scale
// `units`; within half a percent of 1:1 the caller has already snapped `units` to 10000.
PaintPath ChoosePaintPath(SIZE dest, SIZE source, int units, int resampleMode, bool clippingMarks);
// |units - 10000| <= 50 draws 1:1.
int SnapUnits(int units);

// A thumbnail stands in for a page only when it is 24-bit and its aspect is within 0.1 of the page's.
bool PlaceholderFits(int bitsPerPixel, int width, int height, int pageWidth, int pageHeight);

// Steps asked of one decode call: at most 1000, negative values count as 1000.
int ClampDecodeSteps(int steps);

class ViewGeometry {
public:
    // The page shown: file size and the scale of its decoded picture.
    void SetPage(int fileWidth, int fileHeight, double decodeScale);
    void SetClientSize(int width, int height);

    void SetFitSize(int width, int height);
    // Explicit zoom keeping the client centre on the same picture point; false when unchanged.
    bool SetZoom(double zoom);
    double Zoom() const { return zoom_; }
    double DecodeScale() const { return decodeScale_; }
    SIZE FitBox() const { return SIZE{fitWidth_, fitHeight_}; }
    SIZE FileSize() const { return SIZE{fileWidth_, fileHeight_}; }
    SIZE ClientSize() const { return SIZE{clientWidth_, clientHeight_}; }
    bool ExplicitZoom() const { return explicitZoom_; }
    // Fit mode follows the size the decoder chose.
    void FollowDecodeScale();

    SIZE ZoomedSize() const;
    void UpdateScrollLimits();
    POINT ScrollPosition() const { return scroll_; }
    POINT ScrollLimit() const { return limit_; }
    // Moves the scroll position by (dx, dy) within 0 and the limit; returns the move made.
    POINT ClampScrollDelta(int dx, int dy);
    // Scrolls to a point, each coordinate clamped; returns the move made.
    POINT ScrollTo(POINT target);

    // Where the inner window goes in its parent: centred, no larger than the zoomed page.
    RECT ImageRect() const;

    // A rectangle of decoded pixels a decode call changed, as client pixels to repaint. The band
    // grows against the decoding direction where interpolation reads the new rows.
    void BeginBands() { firstBand_ = true; }
    RECT DecodedRectToClient(RECT rect, int resampleMode);

private:
    int fileWidth_ = 0, fileHeight_ = 0;
    double decodeScale_ = 1.0;
    int clientWidth_ = 0, clientHeight_ = 0;
    int fitWidth_ = 0, fitHeight_ = 0;
    double zoom_ = 1.0;
    bool explicitZoom_ = false;
    POINT scroll_{}, limit_{};
    bool firstBand_ = true;
    int bandDirection_ = 1;
};
