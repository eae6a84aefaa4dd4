/*
 * Checks connected-component labelling against hand counts, against OpenCV and against itself at
 * different thread counts. Masks are drawn from text, random draws or a spiral, then labelled
 * through Mask::Label. Boxes and OpenCvBoxes turn both answers into sorted lists of area and box,
 * so the comparison does not depend on how either side numbers its components. Only the one-thread
 * against many-threads test also compares the label images themselves, which holds the numbering
 * fixed.
 */
#include "Effects/ComponentLabels.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>

namespace ComponentLabelsTest_cpp {
namespace {
namespace {

// A binary image stored row by row without padding, so its width is also the stride handed to the
// labeller.
struct Mask {
    int width, height;
    std::vector<uint8_t> bytes;
    Mask(int w, int h) : width(w), height(h), bytes(size_t(w) * size_t(h), 0) {}
    // Rows of '#' (set) and '.' (clear).
    explicit Mask(const std::vector<std::string>& rows)
        : Mask(int(rows[0].size()), int(rows.size())) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, rows[size_t(y)][size_t(x)] == '#');
    }
    void Set(int x, int y, bool on = true) { bytes[size_t(y) * size_t(width) + size_t(x)] = on ? 255 : 0; }
    // Uses EXPECT rather than ASSERT because a gtest ASSERT can only return from a void function;
    // after a failure the caller still gets the result object.
    ComponentLabels Label(int connectivity, int threads) const {
        ComponentLabels out;
        EXPECT_TRUE(IP_LabelComponents(bytes.data(), width, height, width, connectivity, threads, &out));
        return out;
    }
};

// The fixed seed makes a failing mask repeatable; pixels are drawn row by row, so changing the
// loop order changes every mask.
Mask Random(int w, int h, double density, unsigned seed) {
    Mask m(w, h);
    std::mt19937 rng(seed);
    std::bernoulli_distribution on(density);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m.Set(x, y, on(rng));
    return m;
}

// A one-pixel-wide square spiral winding inwards, one pixel of gap between its turns.
Mask Spiral(int side) {
    Mask m(side, side);
    int left = 0, top = 0, right = side - 1, bottom = side - 1;
    // Each pass draws one turn. With side 5 the first turn takes the border except (0, 1), the
    // next starts at (2, 2), and the bridge at (1, 2) joins it to the left column, so the whole
    // spiral stays one component even with 4-connectivity.
    while (left <= right && top <= bottom) {
        for (int x = left; x <= right; ++x) m.Set(x, top);
        for (int y = top; y <= bottom; ++y) m.Set(right, y);
        if (top + 2 > bottom) break;
        for (int x = left; x <= right; ++x) m.Set(x, bottom);
        if (left + 2 > right) break;
        // Starts two rows below the top so that the turn does not close into a ring; the clear
        // pixel at top + 1 is the gap.
        for (int y = top + 2; y <= bottom; ++y) m.Set(left, y);
        left += 2, top += 2, right -= 2, bottom -= 2;
        if (left <= right) m.Set(left - 1, top);  // the bridge into the next turn
    }
    return m;
}

using Box = std::tuple<int64_t, int, int, int, int>;  // area, left, top, right, bottom

// Right and bottom are one past the last pixel, and sorting removes the numbering from the
// comparison.
std::vector<Box> Boxes(const ComponentLabels& c) {
    std::vector<Box> boxes;
    for (const ComponentStats& s : c.components)
        boxes.emplace_back(s.area, s.left, s.top, s.right, s.bottom);
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

// OpenCV runs serially here: its thread pool (TBB) is not built for ThreadSanitizer, and the
// peer's answer does not depend on its threads.
std::vector<Box> OpenCvBoxes(const Mask& m, int connectivity) {
    cv::setNumThreads(0);
    // cv::Mat takes a non-const pointer, hence the cast; the image is only an input here. No step
    // is given because the rows are packed.
    cv::Mat image(m.height, m.width, CV_8U, const_cast<uint8_t*>(m.bytes.data())), labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(image, labels, stats, centroids, connectivity, CV_32S);
    std::vector<Box> boxes;
    // OpenCV's label 0 is the background, so the components start at 1.
    for (int i = 1; i < n; ++i) {
        const int x = stats.at<int>(i, cv::CC_STAT_LEFT), y = stats.at<int>(i, cv::CC_STAT_TOP);
        // OpenCV gives a width and height; adding them to the corner gives the exclusive right and
        // bottom that ComponentStats uses.
        boxes.emplace_back(stats.at<int>(i, cv::CC_STAT_AREA), x, y, x + stats.at<int>(i, cv::CC_STAT_WIDTH),
                           y + stats.at<int>(i, cv::CC_STAT_HEIGHT));
    }
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

TEST(ComponentLabels, SmallMasks) {
    struct Case {
        const char* name;
        Mask mask;
        int connectivity;
        size_t count;
    };
    // Its rows hold 3, 2, 3 and 2 set pixels that touch only at corners: 10 components by edges,
    // one by corners.
    const Mask checker({"#.#.#", ".#.#.", "#.#.#", ".#.#."});
    // The arms join only in the last row, so labels given to them separately on the way down must
    // end up merged.
    const Mask u({"#...#", "#...#", "#...#", "#####"});
    const Mask diagonalArms({"#...#", ".#.#.", "..#.."});
    Mask full(7, 5);
    // Set writes 255; filling with 1 checks that any non-zero byte counts as set.
    std::fill(full.bytes.begin(), full.bytes.end(), uint8_t(1));
    const Case cases[] = {
        {"empty", Mask(6, 4), 8, 0},
        {"full", full, 4, 1},
        {"checkerboard 4", checker, 4, 10},
        {"checkerboard 8", checker, 8, 1},
        {"U meets at the bottom", u, 4, 1},
        {"V by corners 4", diagonalArms, 4, 5},
        {"V by corners 8", diagonalArms, 8, 1},
        {"spiral 4", Spiral(31), 4, 1},
        {"spiral 8", Spiral(31), 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ComponentLabels one = c.mask.Label(c.connectivity, 1);
        EXPECT_EQ(one.components.size(), c.count);
        EXPECT_EQ(Boxes(one), OpenCvBoxes(c.mask, c.connectivity));
        // Counts and boxes could agree while the label image is wrong, so each pixel must be
        // labelled exactly where the mask is set.
        for (int y = 0; y < c.mask.height; ++y)
            for (int x = 0; x < c.mask.width; ++x)
                EXPECT_EQ(one.At(x, y) != 0, c.mask.bytes[size_t(y) * size_t(c.mask.width) + size_t(x)] != 0);
    }
}

TEST(ComponentLabels, AreaBoxAndCentroid) {
    // An L of five pixels and a lone pixel at the far corner.
    const Mask m({"#......", "#......", "###....", ".......", "......#"});
    const ComponentLabels c = m.Label(8, 1);
    ASSERT_EQ(c.components.size(), 2u);
    const ComponentStats& l = c.components[0];
    EXPECT_EQ(l.area, 5);
    // The L covers columns 0 to 2 and rows 0 to 2, so its exclusive right and bottom are 3.
    EXPECT_EQ(std::tie(l.left, l.top, l.right, l.bottom), std::make_tuple(0, 0, 3, 3));
    EXPECT_DOUBLE_EQ(l.centroidX, (0 + 0 + 0 + 1 + 2) / 5.0);
    EXPECT_DOUBLE_EQ(l.centroidY, (0 + 1 + 2 + 2 + 2) / 5.0);
    const ComponentStats& dot = c.components[1];
    EXPECT_EQ(dot.area, 1);
    EXPECT_EQ(std::tie(dot.left, dot.top, dot.right, dot.bottom), std::make_tuple(6, 4, 7, 5));
    // A label is the component's index plus one, as 0 marks clear pixels: components[1] has label
    // 2.
    EXPECT_EQ(c.At(6, 4), 2u);
}

// Big enough to be cut into bands: components cross every seam, including ones joined only
// by a diagonal step across it, and a tall spiral turns through all of them.
TEST(ComponentLabels, BandsGiveTheSameComponentsAsOneThread) {
    const Mask masks[] = {Random(300, 400, 0.45, 1), Random(257, 301, 0.6, 2), Spiral(301)};
    for (const Mask& m : masks)
        for (int connectivity : {4, 8}) {
            const ComponentLabels one = m.Label(connectivity, 1);
            const ComponentLabels many = m.Label(connectivity, 15);
            EXPECT_EQ(one.labels, many.labels);  // numbered by first pixel either way
            EXPECT_EQ(Boxes(one), Boxes(many));
        }
}

TEST(ComponentLabels, MatchesOpenCvOnRandomMasks) {
    unsigned seed = 10;
    for (auto [w, h] : {std::pair{1, 1}, {1, 97}, {97, 1}, {33, 17}, {256, 256}, {401, 299}})
        for (double density : {0.05, 0.3, 0.5, 0.7, 0.95})
            for (int connectivity : {4, 8}) {
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(density));
                // A new seed for each combination, so both connectivities see different masks; the
                // two thread counts share one.
                const Mask m = Random(w, h, density, ++seed);
                for (int threads : {1, 15})
                    EXPECT_EQ(Boxes(m.Label(connectivity, threads)), OpenCvBoxes(m, connectivity));
            }
}

TEST(ComponentLabels, RefusesBadArguments) {
    const uint8_t bytes[4] = {1, 0, 0, 1};
    ComponentLabels out;
    EXPECT_FALSE(IP_LabelComponents(nullptr, 2, 2, 2, 8, 1, &out));
    // Connectivity may be 4 or 8, nothing between.
    EXPECT_FALSE(IP_LabelComponents(bytes, 2, 2, 2, 6, 1, &out));
    EXPECT_FALSE(IP_LabelComponents(bytes, 0, 2, 2, 8, 1, &out));
    EXPECT_FALSE(IP_LabelComponents(bytes, 2, -2, 2, 8, 1, &out));
    // A stride of 1 is shorter than the width of 2.
    EXPECT_FALSE(IP_LabelComponents(bytes, 2, 2, 1, 8, 1, &out));
    EXPECT_TRUE(IP_LabelComponents(bytes, 2, 2, 2, 8, 1, &out));
    // The two set pixels touch only at a corner, which joins them at connectivity 8.
    EXPECT_EQ(out.components.size(), 1u);
}

}  // namespace
}  // namespace
}  // namespace ComponentLabelsTest_cpp
