/*
 * Works out zoom factors and scroll positions for the viewer without touching a window. Zooms are
 * factors, with 1.0 for actual size. Some scroll functions give a position and others a distance
 * to move, so their results are not interchangeable.
 */
#include "Viewer/FitCalculator.h"

#include <algorithm>
#include <cmath>

#include "Viewer/ZoomSteps.h"

std::optional<double> ComputeFitZoom(const FitInput& in) {
    if (in.imageWidth <= 0 || in.imageHeight <= 0) return std::nullopt;
    const double gW = double(in.areaWidth) / in.imageWidth, gH = double(in.areaHeight) / in.imageHeight;
    double zoom = 1.0;
    switch (in.mode) {
        case kFitWidth: zoom = gW; break;
        case kFitHeight: zoom = gH; break;
        // The smaller ratio lets both sides fit: an image of 2000 x 1000 in an area of 1000 x 800
        // gives 0.5 and 0.8, hence 0.5.
        case kFitWhole: zoom = std::min(gW, gH); break;
        default: return 1.0;  // actual size and the kept zoom
    }
    zoom = std::clamp(zoom, kMinFitZoom, kMaxFitZoom);
    // Without autoShrink or autoZoom the fit may move towards 1.0 but not further away than the
    // current zoom. At 0.7, a fit of 0.5 is raised to 0.7 and a fit of 2 is cut to 1.
    const double floor = std::min(in.currentZoom, 1.0), ceiling = std::max(in.currentZoom, 1.0);
    if (!in.autoShrink && floor > zoom) zoom = floor;
    if (!in.autoZoom && ceiling < zoom) zoom = ceiling;
    return zoom;
}

SIZE ShownPageSize(int width, int height, int rotation) {
    // Brings negative angles into range: -90 becomes 270.
    const int turn = ((rotation % 360) + 360) % 360;
    return turn == 90 || turn == 270 ? SIZE{height, width} : SIZE{width, height};
}

std::optional<double> ZoomForSelection(int areaWidth, int areaHeight, const RECT& s) {
    // Both edges belong to the selection, so 10 to 59 is 50 pixels; swapped edges give the same
    // size.
    const long w = std::abs(s.right - s.left) + 1, h = std::abs(s.bottom - s.top) + 1;
    if (areaWidth <= 0 || areaHeight <= 0) return std::nullopt;
    double zoom = std::min(double(areaHeight) / h, double(areaWidth) / w);
    zoom = std::min(zoom, GetMaxZoomPercent() / 100.0);
    // A quotient such as 500 / 50 is exact; the small margin keeps 10.0 from becoming 9.99.
    return std::floor(zoom * 100 + 1e-9) / 100;
}

POINT ScrollToCentreSelection(const RECT& s, double zoom, SIZE client, POINT limit) {
    const double cx = (std::min(s.left, s.right) + std::max(s.left, s.right) + 1) / 2.0 * zoom;
    const double cy = (std::min(s.top, s.bottom) + std::max(s.top, s.bottom) + 1) / 2.0 * zoom;
    return POINT{LONG(std::clamp(long(cx - client.cx / 2.0), 0L, std::max(0L, long(limit.x)))),
                 LONG(std::clamp(long(cy - client.cy / 2.0), 0L, std::max(0L, long(limit.y))))};
}

POINT ScrollToKeepPressedPoint(POINT pressed, POINT scrollBefore, double zoomBefore, POINT scrollAfter,
                               double zoomAfter, SIZE client) {
    if (zoomBefore <= 0) return POINT{0, 0};
    // The image pixel under the pointer: 100 pressed, 50 scrolled and zoom 0.5 give pixel 300.
    const long ix = long((pressed.x + scrollBefore.x) / zoomBefore), iy = long((pressed.y + scrollBefore.y) / zoomBefore);
    const long wx = long(ix * zoomAfter - scrollAfter.x), wy = long(iy * zoomAfter - scrollAfter.y);
    // The distance of that pixel from the client centre at the new zoom, as a move relative to
    // scrollAfter.
    return POINT{LONG(wx - client.cx / 2), LONG(wy - client.cy / 2)};
}

PanPosition RecordPanPosition(const PanFacts& f) {
    const long zw = std::lround(f.shownPage.cx * f.zoom), zh = std::lround(f.shownPage.cy * f.zoom);
    if (!f.hasImage || zw <= 0 || zh <= 0) return PanPosition{};
    PanPosition pan;
    // The far end is kept as a marker, so it can be found again at another size or zoom.
    pan.x = f.limit.x > 0 && f.scroll.x >= f.limit.x ? kPanFarEnd : double(f.scroll.x) / zw;
    pan.y = f.limit.y > 0 && f.scroll.y >= f.limit.y ? kPanFarEnd : double(f.scroll.y) / zh;
    return pan;
}

POINT RestorePanScroll(const PanPosition& pan, SIZE page, double zoom, POINT scroll, POINT limit) {
    const auto axis = [zoom](double fraction, long size, long now, long end) {
        if (fraction >= kPanFarEnd) return LONG(end - now);
        const long image = long(size * fraction);
        // A distance from the present scroll: size 1000, fraction 0.25, zoom 2 and scroll 100 give
        // 500 - 100 = 400.
        return LONG(image * zoom - now);
    };
    return POINT{axis(pan.x, page.cx, scroll.x, limit.x), axis(pan.y, page.cy, scroll.y, limit.y)};
}

bool ZoomModeState::KeepZoom() {
    const bool changed = mode != kFitKeepZoom;
    mode = kFitKeepZoom;
    fixedZoom = true;
    return changed;
}

void ZoomModeState::TogglePanLock() {
    if (panLock) {
        panLock = false;
        // Unlocking frees the zoom for the fit modes, while the kept zoom stays fixed.
        if (mode >= kFitActualSize && mode <= kFitWhole) fixedZoom = false;
    } else {
        panLock = true;
        if (mode == kFitKeepZoom) KeepZoom();
    }
}
