#include "Compare/ImageBarLayout.h"

#include <algorithm>

int CaptionAreaHeight(int shown, std::span<const int> textHeights) {
    int tallest = 0;
    for (size_t i = 0; i < textHeights.size() && int(i) < shown; ++i) tallest = std::max(tallest, textHeights[i]);
    return tallest;
}

ImageBarLayout LayoutImageBar(int shown, int width, int height, bool captions, bool toolBars, bool histograms,
                              int captionHeight) {
    ImageBarLayout layout;
    layout.shown = std::clamp(shown, 1, kCompareSlotCount);
    layout.captionHeight = captions ? std::max(0, captionHeight) : 0;
    layout.toolBarHeight = toolBars ? kSlotToolBarHeight : 0;
    layout.histogramShare = histograms ? kSlotHistogramShare : 0.0;
    layout.imageShare = 1.0 - layout.histogramShare;

    const int e = layout.captionHeight, c = layout.toolBarHeight;
    const auto place = [&](int slot, int x, int y, int w, int h) {
        const int rest = h - e - c;
        const int viewHeight = int(layout.imageShare * rest);
        SlotBoxes& boxes = layout.slots[size_t(slot)];
        boxes.view = {x, y, w, viewHeight};
        boxes.histogram = {x, y + viewHeight, w, int(layout.histogramShare * rest)};
        boxes.caption = {x + kCaptionInset, y + h - e - c, w - 2 * kCaptionInset, e};
        boxes.toolBar = {x, y + h - c, w, c};
    };
    const int W = width, H = height;
    switch (layout.shown) {
    case 1:
        place(0, 0, 0, W, H);
        break;
    case 2:
        place(0, 0, 0, W / 2 - 1, H);
        place(1, W / 2, 0, W / 2, H);
        break;
    case 3:
        place(0, 0, 0, W / 3 - 1, H);
        place(1, W / 3, 0, W / 3 - 1, H);
        place(2, 2 * W / 3, 0, W / 3, H);
        break;
    default:
        // The second row's parts are computed from half the height, as the first row's.
        place(0, 0, 0, W / 2 - 1, H / 2 - 1);
        place(1, W / 2, 0, W / 2, H / 2 - 1);
        place(2, 0, H / 2, W / 2 - 1, H / 2);
        place(3, W / 2, H / 2, W / 2, H / 2);
        break;
    }
    return layout;
}
