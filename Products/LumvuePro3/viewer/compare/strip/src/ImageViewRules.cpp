/*
 * Works out what an image window shows, without touching a window: zoom steps, the fitting zoom,
 * the frame's rectangle, the caption and which stepping commands are enabled. The functions keep
 * no state and depend only on their arguments and the shared constants. Zoom is in whole percent
 * everywhere except in ImageViewFrameRect, which takes a factor where 1.0 is actual size.
 */
#include "CompareStrip/ImageViewRules.h"

#include <algorithm>
#include <cwchar>

// The first step above the given zoom wins, so the step table has to be in ascending order.
int ImageViewZoomIn(int percent) {
    for (const int step : kImageViewZoomSteps)
        if (step > percent) return step;
    return kImageViewMaxZoom;
}

int ImageViewZoomOut(int percent) {
    // From the top down to the third step; what is not below one of those goes to the first.
    for (size_t i = kImageViewZoomSteps.size() - 1; i >= 2; --i)
        if (kImageViewZoomSteps[i] < percent) return kImageViewZoomSteps[i];
    return kImageViewZoomSteps[0];
}

int ImageViewFitZoom(int fileWidth, int fileHeight, const ImageViewScreen& screen, bool shrink, bool enlarge) {
    // 0 means that there is no size to fit; any real fit is at least 1.
    if (fileWidth <= 0 || fileHeight <= 0) return 0;
    // With a work width of 1000, frameX 5 and a file 1960 wide, zx is 980 * 100 / 1960 = 50.
    const int zx = (screen.workWidth - 4 * screen.frameX) * 100 / fileWidth;
    const int zy = (screen.workHeight - 4 * screen.frameY - screen.caption) * 100 / fileHeight;
    int zoom = std::clamp(std::min(zx, zy), 1, kImageViewMaxZoom);
    if (!shrink && zoom < 100) zoom = 100;
    // With both switches off the answer is always 100.
    if (!enlarge && zoom > 100) zoom = 100;
    return zoom;
}

RECT ImageViewFrameRect(int fileWidth, int fileHeight, double zoom, const RECT& work, const RECT& placement,
                        SIZE decoration) {
    const int w = std::min(int(fileWidth * zoom + 0.5), kImageViewMaxSide);
    const int h = std::min(int(fileHeight * zoom + 0.5), kImageViewMaxSide);
    const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
    // The work area is applied last, so it wins over the minimum frame width.
    const int width = std::min(workWidth, std::max(w + decoration.cx, kImageViewMinFrameWidth));
    const int height = std::min(workHeight, std::max(h + kImageViewToolBarHeight + decoration.cy, 0));
    // Centred on where the frame stood, then pushed back inside the work area.
    int x = work.left + (placement.left + placement.right) / 2 - width / 2;
    // For a work area from 0 to 1000, a placement from 800 to 1000 and a width of 400, x starts at
    // 700 and is pushed back to 600.
    if (x + width > work.right) x = work.right - width;
    x = std::max<int>(x, work.left);
    int y = work.top + (placement.top + placement.bottom) / 2 - height / 2;
    if (y + height > work.bottom) y = work.bottom - height;
    y = std::max<int>(y, work.top);
    return RECT{x, y, x + width, y + height};
}

std::wstring ImageViewCaption(const std::wstring& title, bool hasImage, const std::wstring& description, int pages,
                              int currentPage, bool animated, int zoomPercent) {
    std::wstring caption = title + L" - ";
    if (hasImage) {
        caption += description;
        wchar_t part[64];
        if (pages > 1 && !animated) {
            // Pages count from 0 in the code and from 1 in the caption: page 1 of 5 reads [2/5].
            std::swprintf(part, std::size(part), L" [%d/%d]", currentPage + 1, pages);
            caption += part;
        }
        std::swprintf(part, std::size(part), L" @ %d%%", zoomPercent);
        caption += part;
    }
    // The cut is made at the end, so a long title or description costs the zoom first.
    if (caption.size() > kImageViewCaptionLimit) caption.resize(kImageViewCaptionLimit);
    return caption;
}

ImageViewCommands ImageViewCommandsEnabled(int index, int count, int pages, int currentPage, bool animated) {
    const bool paged = pages > 1 && !animated;
    return {index > 0, index < count - 1, paged && currentPage > 0, paged && currentPage < pages - 1};
}
