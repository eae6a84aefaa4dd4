// Where the edit view draws a preview: the source offset of a preview that starts at the first
// visible column, previews spanning the image, a preview rendered at another zoom, rescaled
// previews, and the fitted drawing with its margin.
#include <gtest/gtest.h>

#include "Edit/EditViewPlacement.h"

namespace EditViewPlacementTest_cpp {
namespace {

TEST(PreviewPlacement, OffsetZoomAndRescaleFollowTheRules) {
    struct Row {
        const char* name;
        PreviewPlacementInput in;
        PreviewDrawing expected;
    };
    PreviewPlacementInput partial;  // spans neither axis, drawn at the view's zoom
    partial.num = 3, partial.den = 1, partial.scroll = {7, 7}, partial.atCurrentZoom = 1;
    PreviewPlacementInput spans = partial;
    spans.spansFullWidth = spans.spansFullHeight = 1, spans.scroll = {120, 45};
    PreviewPlacementInput oneAxis = partial;
    oneAxis.spansFullHeight = 1, oneAxis.scroll = {8, 8};
    PreviewPlacementInput half;  // rendered at half the resolution, the view unchanged since
    half.previewNum = 1, half.previewDen = 2, half.ratioAtPreview = 1.0, half.spansFullWidth = half.spansFullHeight = 1;
    PreviewPlacementInput reduced = half;  // the view was at 2/1 when the preview came
    reduced.ratioAtPreview = 2.0;
    PreviewPlacementInput noRatio = reduced;
    noRatio.ratioAtPreview = 0;
    PreviewPlacementInput zoomedIn = reduced;  // zoomed in since: no reduction
    zoomedIn.num = 4;
    PreviewPlacementInput rescaled;
    rescaled.atCurrentZoom = 1, rescaled.spansFullWidth = rescaled.spansFullHeight = 1, rescaled.rescale = 1;
    rescaled.rescaleX = 1.5, rescaled.rescaleY = 0.5, rescaled.baseWidth = 200, rescaled.baseHeight = 100;
    PreviewPlacementInput rescaledZoomed = rescaled;  // A = trunc(201 x 1/3 + 0.5) = 67, A' = 101
    rescaledZoomed.num = 1, rescaledZoomed.den = 3, rescaledZoomed.baseWidth = 201, rescaledZoomed.baseHeight = 99;
    PreviewPlacementInput rescaleOff = rescaled;
    rescaleOff.rescale = 0;
    const Row rows[] = {
        // 7 / 3 = 2.33: a third of a source pixel is cut off, (0.33 x 3) + 0.5 truncated.
        {"zoom 3/1, scroll 7", partial, {1, 1, 3, 1}},
        {"full width and height", spans, {120, 45, 3, 1}},
        {"full height only, scroll 8", oneAxis, {2, 8, 3, 1}},
        {"preview at 1/2, view 1/1", half, {0, 0, 1000, 500}},
        // (2 - 1) / 2 x 500 + 0.5 = 250 off the numerator.
        {"zoomed out since the preview", reduced, {0, 0, 750, 500}},
        {"no ratio recorded", noRatio, {0, 0, 1000, 500}},
        {"zoomed in since the preview", zoomedIn, {0, 0, 4000, 500}},
        {"rescale 1.5 / 0.5", rescaled, {50, -25, 1, 1}},
        {"rescale at 1/3", rescaledZoomed, {17, -8, 1, 3}},
        {"rescale flag clear", rescaleOff, {0, 0, 1, 1}},
    };
    for (const Row& r : rows) EXPECT_EQ(PreviewPlacement(r.in), r.expected) << r.name;
}

TEST(FitPlacement, CentresSmallPreviewsAndFitsLargeOnesWithTheMargin) {
    struct Row {
        const char* name;
        int cw, ch, pw, ph;
        bool drawn;
        PreviewDrawing expected;
    };
    const Row rows[] = {
        {"small: 1:1, centred", 400, 300, 100, 50, true, {-150, -125, 10000, 10000}},
        {"small, odd halves truncated", 401, 301, 100, 50, true, {-150, -125, 10000, 10000}},
        // fy = 280 / 560 = 0.5 < fx: 10 from the top, 10 right of centred ((400 - 100) / 2 + 10).
        {"tall", 400, 300, 200, 560, true, {-160, -10, 5000, 10000}},
        {"wide", 400, 300, 760, 100, true, {-10, -135, 5000, 10000}},
        {"exactly the client minus the margins", 400, 300, 380, 280, true, {-10, -20, 10000, 10000}},
        {"client inside the margins", 15, 15, 100, 100, false, {}},
        {"empty preview", 400, 300, 0, 10, false, {}},
    };
    for (const Row& r : rows) {
        PreviewDrawing d;
        EXPECT_EQ(FitPlacement(r.cw, r.ch, r.pw, r.ph, &d), r.drawn) << r.name;
        if (r.drawn) {
            EXPECT_EQ(d, r.expected) << r.name;
        }
    }
}

}  // namespace
}  // namespace EditViewPlacementTest_cpp
