/*
 * Calculates zoom factors, window placement and scroll positions for the image view, and maps keys
 * and wheel turns to actions. Zoom is a factor where 1.0 means 100 percent, while kZoomSteps holds
 * whole percents, so the step functions round the factor before they compare. Nothing here keeps
 * state or carries out an action; the caller acts on the returned values.
 */
#include "GlimvexViewer/ViewRules.h"

#include <algorithm>
#include <cstdlib>

namespace glimvex {

int NearestZoomStep(int percent) {
    int best = 0;
    // The strict comparison keeps the earlier step when two are equally near.
    for (int i = 1; i < int(kZoomSteps.size()); ++i)
        if (std::abs(kZoomSteps[size_t(i)] - percent) < std::abs(kZoomSteps[size_t(best)] - percent)) best = i;
    return best;
}

namespace {
// Rounding matters because 0.29 * 100 is slightly below 29 in floating point and would be cut to
// 28.
int RoundedPercent(double zoom) { return int(zoom * 100 + 0.5); }
}  // namespace

// Relies on kZoomSteps rising. A zoom that equals a step moves on to the next; from the last step
// upward the last is returned.
double ZoomInFrom(double zoom) {
    const int percent = RoundedPercent(zoom);
    for (int step : kZoomSteps)
        if (step > percent) return step / 100.0;
    return kZoomSteps.back() / 100.0;
}

double ZoomOutFrom(double zoom) {
    const int percent = RoundedPercent(zoom);
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it < percent) return *it / 100.0;
    return kZoomSteps.front() / 100.0;
}

// Shrinks but never enlarges. An 800x600 view and a 1600x900 image give ratios 0.5 and 0.67, so
// 0.5 is used; the floor is 0.01.
double FitZoom(int viewWidth, int viewHeight, int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0) return 1.0;
    const double rx = double(viewWidth) / imageWidth, ry = double(viewHeight) / imageHeight;
    if (rx >= 1 && ry >= 1) return 1.0;
    return std::max(std::min(rx, ry), 0.01);
}

WindowPlace PlaceImage(int areaWidth, int areaHeight, int imageWidth, int imageHeight, double zoom) {
    const int w = int(imageWidth * zoom + 0.5), h = int(imageHeight * zoom + 0.5);
    WindowPlace p;
    // Centres the scaled image, or starts at 0 when it is larger than the area. An image 400 wide
    // at zoom 0.5 in an area of 1000 gets width 200 and x 400.
    p.x = std::max((areaWidth - w) / 2, 0);
    p.y = std::max((areaHeight - h) / 2, 0);
    p.width = std::max(std::min(areaWidth, w), 5);
    p.height = std::max(std::min(areaHeight, h), 5);
    return p;
}

SelectionZoom ZoomToSelection(int availableWidth, int availableHeight, const RECT& selection, SIZE client,
                              POINT limit) {
    // Both edges belong to the selection, hence the 1: from 10 to 109 is 100 pixels. With 800x600
    // available and a height of 100 too, the zoom is the smaller of 8 and 6.
    const double width = double(selection.right - selection.left) + 1;
    const double height = double(selection.bottom - selection.top) + 1;
    SelectionZoom z;
    if (width <= 0 || height <= 0 || availableWidth <= 0 || availableHeight <= 0) return z;
    z.zoom = std::min({availableWidth / width, availableHeight / height, 100.0});
    const double cx = (selection.left + selection.right) / 2.0, cy = (selection.top + selection.bottom) / 2.0;
    // Puts the selection's centre in the middle of the client area. The upper limit is raised to 0
    // at least, because std::clamp needs a range that is not reversed.
    z.scroll.x = std::clamp(LONG(cx * z.zoom - client.cx / 2.0), LONG(0), std::max(limit.x, LONG(0)));
    z.scroll.y = std::clamp(LONG(cy * z.zoom - client.cy / 2.0), LONG(0), std::max(limit.y, LONG(0)));
    return z;
}

ViewKeyAction MapViewKey(const ViewKeyInput& in) {
    using namespace view_command;
    auto post = [](UINT command) { return ViewKeyAction{ViewKeyAction::kPost, command}; };
    // System keys are settled here alone and never reach the table below; an empty action means
    // the key is not used.
    if (in.system) {
        if (in.key == 'W' && !in.fullScreen) return post(kWallpaperRestore);
        if (in.key == 'O') return post(kOptions);
        return {};
    }
    const bool ctrlAlt = in.ctrl && in.alt;
    // Arrows scroll an image larger than the view, else they step through the folder.
    auto arrow = [&](int sx, int sy) {
        if (!in.scrolls) {
            const bool back = sx < 0 || sy < 0;
            return post(back ? (in.shift ? kPagePrevious : kPrevious) : (in.shift ? kPageNext : kNext));
        }
        // Shift scrolls by a whole client size, otherwise a tenth: 80 pixels for a width of 800.
        const int width = in.shift ? in.frameClient.cx : in.frameClient.cx / 10;
        const int height = in.shift ? in.frameClient.cy : in.frameClient.cy / 10;
        return ViewKeyAction{ViewKeyAction::kScroll, 0, sx * width, sy * height};
    };
    switch (in.key) {
    case 8: return {ViewKeyAction::kStepBack};
    case 13: return post(kOpenMain);
    case 32: return {ViewKeyAction::kStepForward};
    case 33: return post(in.shift ? kPagePrevious : kPrevious);
    case 34: return post(in.shift ? kPageNext : kNext);
    case 35: return post(in.shift ? kPageLast : kLast);
    case 36: return post(in.shift ? kPageFirst : kFirst);
    case 37:
    case 100: return ctrlAlt ? post(kRotateLeft) : arrow(-1, 0);
    case 38:
    case 104: return arrow(0, -1);
    case 39:
    case 102: return ctrlAlt ? post(kRotateRight) : arrow(1, 0);
    case 40:
    case 98: return arrow(0, 1);
    case 42:
    case 56:
    case 106: return {ViewKeyAction::kFit};
    case 46: return post(kDelete);
    case 'B': return in.ctrl && in.shift ? post(kToggleStatus) : ViewKeyAction{};
    case 'C': return in.ctrl ? post(kCopy) : ViewKeyAction{};
    case 'F': return !in.shift && !in.ctrl && !in.alt ? post(kFullScreen) : ViewKeyAction{};
    case 'P': return in.ctrl ? post(kPrint) : ViewKeyAction{};
    // R and L, [ and ] turn the picture as other viewers do: window managers take Ctrl+Alt+arrows
    // to switch desktops.
    case 'L': return !in.shift && !in.ctrl && !in.alt ? post(kRotateLeft) : ViewKeyAction{};
    case 'R':
        // Tested before the other modifiers, so Ctrl+R restores the wallpaper with Shift or Alt
        // held as well.
        if (in.ctrl) return post(kWallpaperRestore);
        return !in.shift && !in.alt ? post(kRotateRight) : ViewKeyAction{};
    case 219: return !in.ctrl && !in.alt ? post(kRotateLeft) : ViewKeyAction{};   // [
    case 221: return !in.ctrl && !in.alt ? post(kRotateRight) : ViewKeyAction{};  // ]
    case 'S': return in.ctrl ? post(kSaveAs) : ViewKeyAction{};
    case 'T': return in.ctrl && in.shift ? post(kToggleToolbar) : ViewKeyAction{};
    case 'W':
        if (!in.ctrl) return {};
        // The fuller combinations come first; a plain Ctrl+W is what remains and closes the frame.
        if (in.shift && in.alt) return post(kWallpaperCentred);
        if (in.alt) return post(kWallpaperScaled);
        if (in.shift) return post(kWallpaperTiled);
        return {ViewKeyAction::kCloseFrame};
    case 107:
    case 187: return post(kZoomIn);
    case 109:
    case 189: return post(kZoomOut);
    case 111:
    case 191:
    case 220: return {ViewKeyAction::kActualSize};
    case 112: return post(kHelp);
    case 116: return post(kRefresh);
    default: return {};
    }
}

UINT WheelCommand(int delta, bool ctrl, bool shift) {
    using namespace view_command;
    // Only the sign of the delta counts, and Ctrl outranks Shift.
    if (delta == 0) return 0;
    if (ctrl) return delta < 0 ? kZoomOut : kZoomIn;
    if (delta < 0) return shift ? kPageNext : kNext;
    return shift ? kPagePrevious : kPrevious;
}

}  // namespace glimvex
