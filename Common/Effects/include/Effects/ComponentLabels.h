// Connected-component labelling of an 8-bit mask: a label image and each component's area,
// bounding box and centroid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ComponentStats {
    int64_t area = 0;
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    double centroidX = 0, centroidY = 0;
};

struct ComponentLabels {
    int width = 0;
    int height = 0;
    // One label a pixel, row by row in the mask's order: 0 for background, 1..count for the
    // components, numbered in the order of their first pixel.
    std::vector<uint32_t> labels;
    std::vector<ComponentStats> components;  // components[label - 1]
    uint32_t At(int x, int y) const { return labels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Labels the non-zero pixels of `mask` (rows `stride` bytes apart) as 4- or 8-connected
// components. Two-pass scan with an array union-find (Wu, Otoo and Suzuki): the rows are cut
// into bands that are scanned on up to `threads` threads (0: the thread budget) and joined at
// their seams, so the components do not depend on the thread count. No recursion. False for a
// bad argument (connectivity other than 4 or 8, a non-positive size, a stride shorter than a
// row, more pixels than 32-bit labels can count) or when memory runs out.
bool IP_LabelComponents(const uint8_t* mask, int width, int height, int64_t stride, int connectivity,
                        int threads, ComponentLabels* out);
