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

// What the captions need: their texts' lengths and the caption font's measures.
struct CaptionMetrics {
    std::span<const int> characterCounts;  // of the first n captions
    int averageCharWidth = 0, maxCharWidth = 0, lineHeight = 0;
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

// The caption area's height: the longest of the first n captions (average character widths for
// one slot, maximum ones otherwise) in lines of the client width, rounded up, one line more for
// three slots; 0 without captions.
int CaptionAreaHeight(int shown, int clientWidth, const CaptionMetrics& captions);
// The slots of an image bar of `width` x `height` showing `shown` (1 to 4, clamped) slots.
ImageBarLayout LayoutImageBar(int shown, int width, int height, bool captions, bool toolBars, bool histograms,
                              const CaptionMetrics& metrics);
