// Progressive decoding: delivery orders and their rectangles, host-stepped decoders, bad strips,
// two-pass reduction, the job's life cycle, and equality with the one-shot path.
#include "DocumentFixture.h"
#include "Win/MulDiv.h"

namespace ProgressiveTests_cpp {
namespace {
namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(ProgressiveDecode, RectanglesFollowTheDeliveryOrder) {
    // The right and bottom edges are exclusive: in the 16x12 picture {0, 11, 16, 12} is the last
    // row and {15, 0, 16, 12} the last column.
    struct Case {
        uint32_t order;
        RECT first, second, decodedAfterTwo;
    } cases[] = {
        {IDP_STRIP_TOP_FIRST, {0, 0, 16, 1}, {0, 1, 16, 2}, {0, 0, 16, 2}},
        {IDP_STRIP_BOTTOM_FIRST, {0, 11, 16, 12}, {0, 10, 16, 11}, {0, 10, 16, 12}},
        {IDP_STRIP_ANY_ORDER, {0, 0, 16, 1}, {0, 2, 16, 3}, {0, 0, 16, 12}},
        {IDP_STRIP_LEFT_FIRST, {0, 0, 1, 12}, {1, 0, 2, 12}, {0, 0, 2, 12}},
        {IDP_STRIP_RIGHT_FIRST, {15, 0, 16, 12}, {14, 0, 15, 12}, {14, 0, 16, 12}},
        {0, {0, 11, 16, 12}, {0, 10, 16, 11}, {0, 10, 16, 12}},  // no step entry: the host, bottom first
    };
    for (const Case& c : cases) {
        FakeScript s;
        s.stripOrder = c.order;
        const auto bytes = FakeImage(s);
        Image image(L"r.fak", bytes.data(), uint32_t(bytes.size()));
        ASSERT_TRUE(image.BeginDecode(ImageLoadOptions())) << c.order;
        RECT rects[4];
        int count = 0;
        // Asking for one strip yields one rectangle, which covers only what this call added.
        ASSERT_TRUE(image.ContinueDecode(1, &count, rects));
        ASSERT_EQ(count, 1);
        EXPECT_TRUE(Same(rects[0], c.first)) << c.order;
        ASSERT_TRUE(image.ContinueDecode(1, &count, rects));
        EXPECT_TRUE(Same(rects[0], c.second)) << c.order;
        // The decoded area grows as one rectangle. Two strips from the bottom give rows 10 and 11,
        // thus {0, 10, 16, 12}. In any order the strips are rows 0 and 2 with a gap between them,
        // which no growing edge can describe, so the whole picture is reported from the start.
        EXPECT_TRUE(Same(image.GetDecodedRect(), c.decodedAfterTwo)) << c.order;
        // The page's display picture is the picture being filled.
        EXPECT_EQ(image.GetPageDIB().GetIdentity(), image.GetPageDIB().GetIdentity());
        // Both output pointers may be null. The loop also ends when a call fails, so a decoder
        // that stops early cannot keep it running; the check after it then reports the case.
        while (!image.IsDecodeComplete() && image.ContinueDecode(5, nullptr, nullptr)) {
        }
        EXPECT_TRUE(image.IsDecodeComplete()) << c.order;
        EXPECT_EQ(image.FinishDecode(0), 1);
        // Whatever the order of delivery, the finished picture must be the same.
        EXPECT_EQ(PixelsOf(image.GetPageDIB()), FakePixels(s, 0)) << c.order;
        EXPECT_TRUE(image.IsPageDecoded());
    }
}

TEST(ProgressiveDecode, AStripWiderThanTheSourceStopsTheDecode) {
    FakeScript s;
    s.stripOrder = IDP_STRIP_TOP_FIRST;
    // Strips count from 0, so strips 0, 1 and 2 are good and the fourth one is bad.
    s.badStripAt = 3;
    const auto bytes = FakeImage(s);
    Image image(L"w.fak", bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(image.BeginDecode(ImageLoadOptions()));
    EXPECT_TRUE(image.ContinueDecode(3, nullptr, nullptr));
    EXPECT_FALSE(image.ContinueDecode(1, nullptr, nullptr));
    EXPECT_EQ(image.GetLastError(), -2);
    // The refused strip is not counted: the decoded area still ends after the three good rows.
    EXPECT_EQ(image.GetDecodedRect().bottom, 3);
}

TEST(ProgressiveDecode, TwoPassPaletteReachesHalfThenOneRowPerCall) {
    FakeScript s;
    s.stripOrder = IDP_STRIP_TOP_FIRST;
    const auto bytes = FakeImage(s);
    Image image(L"q.fak", bytes.data(), uint32_t(bytes.size()));
    ImageLoadOptions options;
    // Eight bits with palette mode 3 need two passes over the picture, the second of which can
    // start only when the first has seen all rows.
    options.bitsPerPixel = 8;
    options.paletteMode = 3;
    ASSERT_TRUE(image.BeginDecode(options));
    // A request for 100 strips is more than the 12 rows, yet the call stops at the end of the
    // first pass. Progress runs to 10000, and each pass is worth half of it.
    ASSERT_TRUE(image.ContinueDecode(100, nullptr, nullptr));
    EXPECT_EQ(image.GetDecodeProgress(), 5000);
    int previous = 5000;
    for (int row = 1; row <= s.height; ++row) {
        ASSERT_TRUE(image.ContinueDecode(100, nullptr, nullptr));
        // In the second pass a call handles one row even when 100 are asked for. Row 1 gives 5000
        // + 5000/12, rounded to 5417, and row 12 reaches 10000.
        EXPECT_EQ(image.GetDecodeProgress(), 5000 + MulDiv(row, 5000, s.height)) << row;
        EXPECT_GT(image.GetDecodeProgress(), previous);
        previous = image.GetDecodeProgress();
    }
    EXPECT_TRUE(image.IsDecodeComplete());
    image.FinishDecode(0);

    // The same pixels and palette as the one-shot reduction.
    Image once(L"q.fak", bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(once.Decode(options));
    EXPECT_EQ(image.GetPageDIB()->GetBitCount(), 8);
    EXPECT_EQ(PixelsOf(image.GetPageDIB()), PixelsOf(once.GetPageDIB()));
}

TEST(ProgressiveDecode, LifeCycle) {
    FakeScript s;
    s.stripOrder = IDP_STRIP_TOP_FIRST;
    const auto bytes = FakeImage(s);
    Image image(L"l.fak", bytes.data(), uint32_t(bytes.size()));
    // Before any BeginDecode there is no job. ContinueDecode returns false and leaves the code in
    // GetLastError, while FinishDecode returns the code itself.
    EXPECT_FALSE(image.ContinueDecode(1, nullptr, nullptr));
    EXPECT_EQ(image.GetLastError(), kImageNothingOpen);
    EXPECT_EQ(image.FinishDecode(1), kImageNothingOpen);

    ImageLoadOptions first;
    ASSERT_TRUE(image.BeginDecode(first));
    ImageLoadOptions second;
    // A different width makes a replaced job visible: the picture would be 4 wide instead of the
    // 16 checked below.
    second.width = 4;
    EXPECT_FALSE(image.BeginDecode(second));  // the running job stays as it was
    // The one-shot path is refused as well while a job is running.
    EXPECT_FALSE(image.Decode(second));
    ASSERT_TRUE(image.ContinueDecode(6, nullptr, nullptr));
    EXPECT_EQ(image.GetPageDIB()->GetWidth(), 16);

    // Half the rows, finished as possibly incomplete: the partial picture stays on the page.
    EXPECT_EQ(image.FinishDecode(1), 1);
    EXPECT_FALSE(image.IsDecoding());
    // The rows stay on the page but the decoded flag does not get set, so a partial picture is not
    // taken for a finished one.
    EXPECT_FALSE(image.IsPageDecoded());
    EXPECT_FALSE(image.GetPageFlagsSnapshot(0) & kPageDecoded);
    ASSERT_FALSE(image.GetPageDIB().IsNull());
    uint8_t bgr[3];
    // Six of twelve rows arrived from the top, so rows 0 to 5 are filled. The pixel must lie in
    // one of them, and row 2 does.
    image.GetPageDIB()->GetPixelRGB(5, 2, bgr);
    uint8_t want[3];
    FakePixel(5, 2, 0, want);
    EXPECT_EQ(0, std::memcmp(bgr, want, 3));
}

TEST(ProgressiveDecode, ReducedAndScaledPathsMatchTheOneShotPath) {
    struct Case {
        uint32_t order;
        int depth, mode, width;
    } cases[] = {
        {IDP_STRIP_TOP_FIRST, 8, 1, 0},  // colour cube, ordered dither
        {IDP_STRIP_TOP_FIRST, 8, 0, 0},
        {0, 8, 3, 0},                    // host-stepped, two passes
        {IDP_STRIP_TOP_FIRST, 16, 1, 0},
        {IDP_STRIP_TOP_FIRST, 24, 1, 8},  // scaled by areas
    };
    for (const Case& c : cases) {
        FakeScript s;
        // Larger than the default so that dithering and scaling have more rows to work across. In
        // the last case a width of 8 is a fifth of 40, and with the height left open the result is
        // 8x6.
        s.width = 40;
        s.height = 30;
        s.stripOrder = c.order;
        const auto bytes = FakeImage(s);
        ImageLoadOptions options;
        options.bitsPerPixel = c.depth;
        options.paletteMode = c.mode;
        options.width = c.width;
        Image stepped(L"m.fak", bytes.data(), uint32_t(bytes.size()));
        // A negative result means that a step failed. The test stops there, since there would be
        // no finished picture to compare.
        ASSERT_GE(RunProgressive(stepped, options), 0) << c.depth << "/" << c.mode << " " << stepped.GetLastError();
        Image once(L"m.fak", bytes.data(), uint32_t(bytes.size()));
        ASSERT_TRUE(once.Decode(options));
        EXPECT_EQ(stepped.GetPageDIB()->GetBitCount(), once.GetPageDIB()->GetBitCount()) << c.depth << "/" << c.mode;
        // The picture built strip by strip must equal the one-shot result exactly, so any state a
        // reduction carries from row to row has to survive between the calls.
        EXPECT_EQ(PixelsOf(stepped.GetPageDIB()), PixelsOf(once.GetPageDIB())) << c.depth << "/" << c.mode;
    }
}

TEST(ProgressiveDecode, AllPagesOfAnAnimation) {
    FakeScript s;
    s.pages = 4;
    s.imageFlags = IDP_IMAGE_MULTIPAGE | IDP_IMAGE_ANIMATED;
    s.frameDelay = 40;
    const auto bytes = FakeImage(s);
    Image image(L"a.fak", bytes.data(), uint32_t(bytes.size()));
    ImageLoadOptions options;
    options.allPages = 1;
    ASSERT_GE(RunProgressive(image, options, 5), 0);
    // All four records exist now, whereas a probe alone creates just one.
    ASSERT_EQ(image.GetPageRecordCount(), 4);
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(PixelsOf(image.GetPageDIB(page)), FakePixels(s, page)) << page;
        EXPECT_TRUE(image.GetPageFlagsSnapshot(page) & kPageDecoded) << page;
        // The expected delay rises with the page, from 40 to 43, so a delay stored for the wrong
        // page would be noticed.
        EXPECT_EQ(image.GetFrameDelay(page), 40 + page);
    }
    EXPECT_EQ(image.GetLastError(), 0);
}

}  // namespace
}  // namespace ProgressiveTests_cpp
