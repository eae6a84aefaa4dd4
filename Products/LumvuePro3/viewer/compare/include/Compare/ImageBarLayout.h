// Where the image bar puts the windows of its slots: one to three columns side by side or a
// 2 x 2 grid, each column holding the slot's view, its histogram, its caption and its tool bar
// from top to bottom.
#pragma once

#include <array>
#include <span>

inline constexpr int kCompareSlotCount = 4;

struct SlotBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SlotBox&) const = default;
};

struct SlotBoxes {
    SlotBox view, histogram, caption, toolBar;
};

struct ImageBarLayout {
    int shown = 0;
    int captionHeight = 0, toolBarHeight = 0;
    double imageShare = 1.0, histogramShare = 0.0;
    std::array<SlotBoxes, kCompareSlotCount> slots{};
};

inline constexpr int kSlotToolBarHeight = 24;
inline constexpr double kSlotHistogramShare = 0.2;
inline constexpr int kCaptionInset = 5;

// The caption area's height: that of the tallest of the first `shown` captions' texts, each
// wrapped at its own caption's width, so that no caption loses a line.
int CaptionAreaHeight(int shown, std::span<const int> textHeights);
// The slots of an image bar of `width` x `height` showing `shown` (1 to 4, clamped) slots, with a
// caption area of `captionHeight` when `captions`.
ImageBarLayout LayoutImageBar(int shown, int width, int height, bool captions, bool toolBars, bool histograms,
                              int captionHeight);
