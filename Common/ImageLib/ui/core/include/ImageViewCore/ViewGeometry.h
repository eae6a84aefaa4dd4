// The zoom and scroll model of an image view, free of any window: everything here is in file,
// decoded, zoomed or client pixels as the names say, and is tested without a display.
#pragma once

#include "Win/WinTypes.h"

#include <array>
#include <vector>

// Screen pixels per decoded pixel in units of 1/10000, rounded half up.
int ScaleUnits(double zoom, double decodeScale);

// The zoom that fits a file page into a box (a side of 0 is no limit); fitting never enlarges.
double FitZoom(int boxWidth, int boxHeight, int fileWidth, int fileHeight);

// How a paint draws the decoded picture.
enum class PaintPath { Copy, Replicate, InterpolateA, InterpolateB, Reduce };

// The drawing chosen for a destination of `dest` pixels from a source of `source` pixels at scale
// `units`; within half a percent of 1:1 the caller has already snapped `units` to 10000. With
// `noCopy` (a gamma other than 1.0, or the enhanced-picture blit option) equal sizes go through area
// averaging, which applies the gamma.
PaintPath ChoosePaintPath(SIZE dest, SIZE source, int units, int resampleMode, bool clippingMarks,
                          bool noCopy = false);

// Marks on clipped pixels: all three channels above the highlight threshold show red, all below
// the shadow threshold green.
struct ClippingMarks {
    bool highlights = false, shadows = false;
    int highlightThreshold = 254, shadowThreshold = 1;
    bool Any() const { return highlights || shadows; }
};

// What a decode request asks for on a screen of `screenDepth` bits (15 counts as 16, above 24 as
// 24): the depth, and the palette option of 8- and 16-bit screens. Without `useScreenDepth`, 24 and 0.
struct DecodeDepth {
    int bitsPerPixel = 24;
    int paletteMode = 0;
};
DecodeDepth ChooseDecodeDepth(int screenDepth, bool useScreenDepth, int palette8Option, int palette16Option);
// The TileImage palette mode for a screen depth: 2 on 8-bit screens, 1 otherwise.
int TilePaletteMode(int screenDepth);

// An 8-bit screen repaints the whole window before a page with another palette than the last one
// selected, so that no part stays drawn in colours of the old one; animations keep theirs.
bool NeedsPaletteErase(int screenDepth, bool pageHasPalette, bool hadPalette, bool paletteChanged, bool animated);

// One piece of a tiling: `dest` in the context, taken from (sourceX, sourceY) of the tile.
struct TilePiece {
    RECT dest;
    int sourceX, sourceY;
};
// The pieces that cover `area` (right and bottom exclusive) with a tile of `tile` pixels whose
// origin is at (-originX, -originY): every pixel exactly once, pieces cut at the tile's edges.
std::vector<TilePiece> PlanTiles(RECT area, SIZE tile, int originX, int originY);
// |units - 10000| <= 50 draws 1:1.
int SnapUnits(int units);

// A thumbnail stands in for a page only when it is 24-bit and its aspect is within 0.1 of the page's.
bool PlaceholderFits(int bitsPerPixel, int width, int height, int pageWidth, int pageHeight);

// The part of a preview picture under client rectangle `area` of a view at `scroll` and `zoom`,
// through file pixels, and where that part lands in the client (rounded outwards, so that the
// preview's pixels cover the area). Empty rectangles when nothing maps.
struct PreviewStrip {
    RECT source{};  // preview pixels
    RECT dest{};    // client pixels
};
PreviewStrip MapPreviewStrip(RECT area, POINT scroll, double zoom, SIZE file, SIZE preview);
// How a preview strip is drawn. Enlarged, by its mode: 0 the whole preview at its own size centred
// in the client (as mode 2 under a gamma), 1 replication, 2 filter B, 3 filter A from a source one
// pixel wider (never past the preview) with the left edge moved left by half the enlargement;
// reduced, by area averaging. `drawn` is false for another mode and for a mixed case.
struct PreviewDraw {
    bool drawn = false;
    PaintPath path = PaintPath::Copy;
    RECT dest{}, source{};
};
PreviewDraw PlanPreviewDraw(int mode, const PreviewStrip& strip, SIZE client, SIZE preview, bool gamma);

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
    // The scroll position as a fraction of the zoomed page on each axis; (0, 0) for an empty page.
    std::array<double, 2> ScrollFraction() const;
    // At the far edge of an axis that scrolls at all.
    bool ScrolledToRight() const { return limit_.x > 0 && scroll_.x == limit_.x; }
    bool ScrolledToBottom() const { return limit_.y > 0 && scroll_.y == limit_.y; }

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
