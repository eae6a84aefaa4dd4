/*
 * Maps between file pixels, the zoomed picture and the client area, and plans how pictures, tiles
 * and previews are painted. The free functions work from their arguments alone, while ViewGeometry
 * holds the page, client size, zoom and scroll. Its changes of size or zoom end in
 * UpdateScrollLimits, which keeps the scroll inside the zoomed picture. explicitZoom_ decides
 * whether a new page is fitted to the box or keeps the zoom given to SetZoom.
 */
#include "ImageViewCore/ViewGeometry.h"

#include "ImageDocument/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

int ScaleUnits(double zoom, double decodeScale) {
    if (decodeScale <= 0)
        return 10000;
    // Units are ten-thousandths of a client pixel per decoded pixel: zoom 0.5 on a picture decoded
    // at 0.25 gives 20000, a twofold enlargement.
    return static_cast<int>(zoom / decodeScale * 10000 + 0.5);
}

double FitZoom(int boxWidth, int boxHeight, int fileWidth, int fileHeight) {
    if (fileWidth <= 0 || fileHeight <= 0)
        return 1.0;
    const ImageSize fit = FitSizeInBox(boxWidth ? boxWidth : fileWidth, boxHeight ? boxHeight : fileHeight,
                                       fileWidth, fileHeight);
    // The fitted sides are whole pixels, so their ratios can differ; the mean is taken. A 300 x
    // 200 file fitted to 100 x 67 gives about 0.334.
    return (double(fit.height) / fileHeight + double(fit.width) / fileWidth) / 2;
}

// Units from 9950 to 10050 become exactly 10000, so a nearly unscaled picture is treated as
// unscaled.
int SnapUnits(int units) { return std::abs(units - 10000) <= 50 ? 10000 : units; }

PaintPath ChoosePaintPath(SIZE dest, SIZE source, int units, int resampleMode, bool clippingMarks, bool noCopy) {
    if (dest.cx == source.cx && dest.cy == source.cy && !clippingMarks && !noCopy)
        return PaintPath::Copy;
    // Enlarging means that one side grows and neither shrinks. Equal sizes that may not be copied
    // therefore take the Reduce path.
    const bool enlarging = (dest.cx > source.cx && dest.cy >= source.cy) || (dest.cx >= source.cx && dest.cy > source.cy);
    if (!enlarging)
        return PaintPath::Reduce;
    // Mode 0 gets InterpolateA only above a threefold enlargement; below that it shares
    // InterpolateB with mode 1. Clipping marks rule out both interpolations.
    if (units > 30000 && !clippingMarks) {
        if (resampleMode == 0)
            return PaintPath::InterpolateA;
        if (resampleMode == 1)
            return PaintPath::InterpolateB;
        return PaintPath::Replicate;
    }
    if (resampleMode != 2 && !clippingMarks)
        return PaintPath::InterpolateB;
    return PaintPath::Replicate;
}

DecodeDepth ChooseDecodeDepth(int screenDepth, bool useScreenDepth, int palette8Option, int palette16Option) {
    if (!useScreenDepth)
        return DecodeDepth{};
    // Depth 15 is treated as 16, and depths above 24 or not positive as 24. A palette option is
    // passed on only for 8 and 16.
    const int depth = screenDepth == 15 ? 16 : screenDepth > 24 || screenDepth <= 0 ? 24 : screenDepth;
    return DecodeDepth{depth, depth == 8 ? palette8Option : depth == 16 ? palette16Option : 0};
}

int TilePaletteMode(int screenDepth) { return screenDepth == 8 ? 2 : 1; }

bool NeedsPaletteErase(int screenDepth, bool pageHasPalette, bool hadPalette, bool paletteChanged, bool animated) {
    return screenDepth == 8 && pageHasPalette && hadPalette && paletteChanged && !animated;
}

std::vector<TilePiece> PlanTiles(RECT area, SIZE tile, int originX, int originY) {
    std::vector<TilePiece> pieces;
    if (tile.cx <= 0 || tile.cy <= 0 || area.right <= area.left || area.bottom <= area.top)
        return pieces;
    // A true modulo: the phase of any offset, negative ones too, lies inside the tile.
    auto phase = [](int64_t v, int64_t n) { return int(((v % n) + n) % n); };
    // Only the first piece of a row or column can start inside a tile. For x from 0 to 25, tile
    // width 10 and origin 3, the widths are 7, 10 and 8. The phase is always below the tile size,
    // so each step is at least one pixel and the loops end.
    for (LONG y = area.top; y < area.bottom;) {
        const int sy = phase(int64_t(originY) + y, tile.cy);
        const LONG h = std::min<LONG>(tile.cy - sy, area.bottom - y);
        for (LONG x = area.left; x < area.right;) {
            const int sx = phase(int64_t(originX) + x, tile.cx);
            const LONG w = std::min<LONG>(tile.cx - sx, area.right - x);
            pieces.push_back(TilePiece{RECT{x, y, x + w, y + h}, sx, sy});
            x += w;
        }
        y += h;
    }
    return pieces;
}

PreviewStrip MapPreviewStrip(RECT area, POINT scroll, double zoom, SIZE file, SIZE preview) {
    PreviewStrip strip;
    if (zoom <= 0 || file.cx <= 0 || file.cy <= 0 || preview.cx <= 0 || preview.cy <= 0)
        return strip;
    // One axis: client [lo, hi) to preview [pl, pr) and back to client [dl, dr).
    auto axis = [zoom](LONG lo, LONG hi, LONG s, int64_t f, int64_t p, LONG& pl, LONG& pr, LONG& dl, LONG& dr) {
        // Starts round down and ends round up, so the strip covers the area with whole preview
        // pixels. At zoom 1 without scroll, file 1000 and preview 100, client 15 to 25 maps to
        // preview 1 to 3 and back to client 10 to 30.
        const int64_t first = static_cast<int64_t>((lo + s) / zoom), last = static_cast<int64_t>((hi + s) / zoom + 0.9);
        pl = static_cast<LONG>(std::max<int64_t>(0, first * p / f));
        pr = static_cast<LONG>(std::min<int64_t>(p, (last * p + f - 1) / f));
        dl = static_cast<LONG>(static_cast<int64_t>(double(pl * f / p) * zoom) - s);
        dr = static_cast<LONG>(static_cast<int64_t>(double((pr * f + p - 1) / p) * zoom + 0.9) - s);
    };
    axis(area.left, area.right, scroll.x, file.cx, preview.cx, strip.source.left, strip.source.right, strip.dest.left,
         strip.dest.right);
    axis(area.top, area.bottom, scroll.y, file.cy, preview.cy, strip.source.top, strip.source.bottom, strip.dest.top,
         strip.dest.bottom);
    if (strip.source.right <= strip.source.left || strip.source.bottom <= strip.source.top ||
        strip.dest.right <= strip.dest.left || strip.dest.bottom <= strip.dest.top)
        return PreviewStrip{};
    return strip;
}

PreviewDraw PlanPreviewDraw(int mode, const PreviewStrip& strip, SIZE client, SIZE preview, bool gamma) {
    PreviewDraw draw{true, PaintPath::Reduce, strip.dest, strip.source};
    const LONG w = strip.dest.right - strip.dest.left, h = strip.dest.bottom - strip.dest.top;
    const LONG sw = strip.source.right - strip.source.left, sh = strip.source.bottom - strip.source.top;
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0 || preview.cx <= 0 || preview.cy <= 0)
        return PreviewDraw{};
    if (w <= sw && h <= sh && !(w == sw && h == sh))
        return draw;
    // One side grows while the other shrinks; no path handles that mix, so a default plan is
    // returned.
    if (w < sw || h < sh)
        return PreviewDraw{};
    // Here the strip is ignored and the whole preview is centred at its own size; left and top
    // turn negative when it is larger than the client.
    if (mode == 0 && !gamma) {
        const LONG left = (client.cx - preview.cx) / 2, top = (client.cy - preview.cy) / 2;
        return PreviewDraw{true, PaintPath::Copy, RECT{left, top, left + preview.cx, top + preview.cy},
                           RECT{0, 0, preview.cx, preview.cy}};
    }
    switch (mode) {
    case 0:
    case 2: draw.path = PaintPath::InterpolateB; break;
    case 1: draw.path = PaintPath::Replicate; break;
    case 3:
        draw.path = PaintPath::InterpolateA;
        // Takes in one more source column, if there is one, and moves the destination left by
        // about half an enlarged preview pixel: a 100 pixel preview drawn 800 wide moves by 900 /
        // 200 = 4.
        draw.source.right = std::min<LONG>(preview.cx, draw.source.right + 1);
        draw.dest.left -= (w + preview.cx) / (2 * preview.cx);
        break;
    default: return PreviewDraw{};
    }
    return draw;
}

bool PlaceholderFits(int bitsPerPixel, int width, int height, int pageWidth, int pageHeight) {
    if (bitsPerPixel != 24 || width <= 0 || height <= 0)
        return false;
    if (pageWidth <= 0 || pageHeight <= 0)
        return true;
    // The aspect ratios may differ by 0.1 at most: 160 x 120 (1.33) is refused for a 3000 x 2000
    // page (1.5).
    return std::fabs(double(width) / height - double(pageWidth) / pageHeight) <= 0.1;
}

// As unsigned, a negative count becomes huge, so it yields 1000 as well; 0 stays 0.
int ClampDecodeSteps(int steps) { return static_cast<unsigned>(steps) > 1000u ? 1000 : steps; }

void ViewGeometry::SetPage(int fileWidth, int fileHeight, double decodeScale) {
    fileWidth_ = fileWidth;
    fileHeight_ = fileHeight;
    decodeScale_ = decodeScale > 0 ? decodeScale : 1.0;
    if (!explicitZoom_)
        zoom_ = FitZoom(fitWidth_, fitHeight_, fileWidth_, fileHeight_);
    UpdateScrollLimits();
}

void ViewGeometry::SetClientSize(int width, int height) {
    clientWidth_ = std::max(0, width);
    clientHeight_ = std::max(0, height);
    UpdateScrollLimits();
}

void ViewGeometry::SetFitSize(int width, int height) {
    fitWidth_ = width;
    fitHeight_ = height;
    // Setting a fit size ends an explicit zoom, so later pages are fitted again. Without a page
    // the box is only stored, and SetPage applies it.
    explicitZoom_ = false;
    if (fileWidth_ > 0 && fileHeight_ > 0)
        zoom_ = FitZoom(width, height, fileWidth_, fileHeight_);
    UpdateScrollLimits();
}

bool ViewGeometry::SetZoom(double zoom) {
    if (zoom == zoom_ || zoom <= 0)
        return false;
    const double old = zoom_;
    explicitZoom_ = true;
    zoom_ = zoom;
    const int cx = clientWidth_ / 2, cy = clientHeight_ / 2;
    // Keeps the picture point at the client's centre in place. With client 400 and scroll 100,
    // going from zoom 1 to 2 gives (100 + 200) * 2 - 200 = 400. UpdateScrollLimits then clamps the
    // result.
    scroll_.x = static_cast<LONG>((scroll_.x + cx) * zoom / old) - cx;
    scroll_.y = static_cast<LONG>((scroll_.y + cy) * zoom / old) - cy;
    UpdateScrollLimits();
    return true;
}

void ViewGeometry::FollowDecodeScale() {
    // Shows one decoded pixel per client pixel unless a zoom was set explicitly. explicitZoom_
    // stays false, so the next SetPage fits again.
    if (!explicitZoom_)
        zoom_ = decodeScale_;
    UpdateScrollLimits();
}

SIZE ViewGeometry::ZoomedSize() const {
    return SIZE{static_cast<LONG>(fileWidth_ * zoom_ + 0.5), static_cast<LONG>(fileHeight_ * zoom_ + 0.5)};
}

void ViewGeometry::UpdateScrollLimits() {
    const SIZE zoomed = ZoomedSize();
    limit_ = POINT{std::max<LONG>(0, zoomed.cx - clientWidth_), std::max<LONG>(0, zoomed.cy - clientHeight_)};
    scroll_.x = std::clamp<LONG>(scroll_.x, 0, limit_.x);
    scroll_.y = std::clamp<LONG>(scroll_.y, 0, limit_.y);
}

POINT ViewGeometry::ClampScrollDelta(int dx, int dy) {
    return ScrollTo(POINT{scroll_.x + dx, scroll_.y + dy});
}

// Returns the distance really moved, which can be less than requested: at scroll 90 with limit
// 100, a delta of 30 returns 10, and at the edge it returns 0.
POINT ViewGeometry::ScrollTo(POINT target) {
    const POINT old = scroll_;
    scroll_.x = std::clamp<LONG>(target.x < 1 ? 0 : target.x, 0, limit_.x);
    scroll_.y = std::clamp<LONG>(target.y < 1 ? 0 : target.y, 0, limit_.y);
    return POINT{scroll_.x - old.x, scroll_.y - old.y};
}

std::array<double, 2> ViewGeometry::ScrollFraction() const {
    const SIZE zoomed = ZoomedSize();
    if (zoomed.cx <= 0 || zoomed.cy <= 0)
        return {0.0, 0.0};
    // Divided by the full zoomed size, not the limit, so the far end stays below 1: zoomed 1000 in
    // a client of 400 reaches 0.6 at most.
    return {double(scroll_.x) / zoomed.cx, double(scroll_.y) / zoomed.cy};
}

RECT ViewGeometry::ImageRect() const {
    const SIZE zoomed = ZoomedSize();
    // A picture smaller than the client is centred: 300 in 400 runs from 50 to 350. A larger one
    // starts at 0 and is cut to the client.
    const LONG x = std::max<LONG>(0, (clientWidth_ - zoomed.cx) / 2);
    const LONG y = std::max<LONG>(0, (clientHeight_ - zoomed.cy) / 2);
    return RECT{x, y, x + std::min<LONG>(clientWidth_, zoomed.cx), y + std::min<LONG>(clientHeight_, zoomed.cy)};
}

RECT ViewGeometry::DecodedRectToClient(RECT r, int resampleMode) {
    const int64_t u = ScaleUnits(zoom_, decodeScale_);
    // The first band fixes the direction for the bands after it: one starting at row 0 gives -1,
    // any other +1. The rectangles then shift towards the rows decoded earlier.
    if (firstBand_) {
        firstBand_ = false;
        bandDirection_ = r.top != 0 ? 1 : -1;
    }
    if (std::abs(u - 10000) > 20) {
        // Reducing and mode 1 shift the band by one row, mode 0 by two when enlarging, other modes
        // by none. Edges at the picture's border stay put.
        const int moves = u < 10000 || resampleMode == 1 ? 1 : resampleMode == 0 ? 2 : 0;
        for (int i = 0; i < moves; ++i) {
            if (r.top > 0)
                r.top += bandDirection_;
            if (r.bottom < fileHeight_ - 1)
                r.bottom += bandDirection_;
        }
    }
    RECT out{static_cast<LONG>(r.left * u / 10000), static_cast<LONG>(r.top * u / 10000), 0, 0};
    // Enlarging reaches one source pixel further, so right 10 at 20000 units becomes 22. Otherwise
    // the end is rounded up, so right 11 at 5000 becomes 6, and no partly covered client pixel is
    // left out.
    if (u > 10000) {
        out.right = static_cast<LONG>((r.right + 1) * u / 10000);
        out.bottom = static_cast<LONG>((r.bottom + 1) * u / 10000);
    } else {
        out.right = static_cast<LONG>((r.right * u + 9999) / 10000);
        out.bottom = static_cast<LONG>((r.bottom * u + 9999) / 10000);
    }
    return RECT{out.left - scroll_.x, out.top - scroll_.y, out.right - scroll_.x, out.bottom - scroll_.y};
}
