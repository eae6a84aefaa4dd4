// The edit manager's state records: the region undo stack (every depth, failures that keep the
// step, the byte budget), the render-reuse rules in their order, the apply settings and the
// feathered mask's private copy.
#include "Edit/ApplySettings.h"
#include "Edit/FeatheredMask.h"
#include "Edit/PreviewRenderRecord.h"
#include "Edit/RegionUndoStack.h"

#include "EditEngines/PasteImage.h"
#include "ImageLibTesting/TestImages.h"
#include "ImageOps/GeometryOps.h"

#include <gtest/gtest.h>

#include <cstring>

namespace EditStateRecordsTest_cpp {
namespace {

using namespace testimg;

namespace {

// A copy of `image` with every byte of `rect`'s pixels set to `value`: the change a stroke makes.
CDIBPtr Stroke(const CDIBPtr& image, const RECT& rect, uint8_t value) {
    // The copy leaves `image` untouched, so a test can hold the pictures before and after a stroke
    // side by side and compare both with what undo and redo return.
    CDIBPtr out = GetDIBManager()->CopyDIB(image);
    // Whole bytes per pixel, so the same fill works for each tested depth: 1, 2, 3 and 8 bytes.
    const int bytes = image->GetBitCount() / 8;
    // Right and bottom are exclusive, as usual for a RECT. `y` counts picture rows, and
    // MemoryRowOf turns it into the row to ask GetScanLine for.
    for (int y = rect.top; y < rect.bottom; ++y)
        std::memset(out->GetScanLine(out->MemoryRowOf(y)) + size_t(rect.left) * bytes, value,
                    size_t(rect.right - rect.left) * bytes);
    return out;
}

// The parameter is the bit depth of the picture.
class UndoDepth : public testing::TestWithParam<int> {};

// The calling order the stack needs: PushRegion gets the picture before a change, because the step
// keeps the pixels about to be overwritten. UndoRegion and RedoRegion get the picture as it is now
// and return the changed one.
TEST_P(UndoDepth, StepsPutTheirRectanglesBackInTheImagesOwnDepth) {
    const int bits = GetParam();
    const CDIBPtr original = Noise(40, 30, bits, 11);
    // The rectangles overlap in columns 15 to 19 and rows 10 to 16. There the step for `b` holds
    // pixels of the first stroke, so only taking the steps back newest first restores the
    // original.
    const RECT a{3, 4, 20, 17}, b{15, 10, 38, 29};
    CRegionUndoStack stack;

    ASSERT_EQ(stack.PushRegion(original, a), 1);
    const CDIBPtr once = Stroke(original, a, 0xA5);
    ASSERT_EQ(stack.PushRegion(once, b), 1);
    const CDIBPtr twice = Stroke(once, b, 0x3C);
    // The step's piece keeps the picture's own depth. A conversion to a common format would show
    // up here before it showed in the pixels.
    EXPECT_EQ(stack.UndoSteps().back().image->GetBitCount(), bits);
    EXPECT_EQ(stack.UndoSteps().back().rect, b);

    const CDIBPtr undone = stack.UndoRegion(twice);
    ASSERT_FALSE(undone.IsNull());
    EXPECT_EQ(stack.UndoCount(), 1);
    EXPECT_EQ(stack.RedoCount(), 1);
    EXPECT_TRUE(SameBytes(undone, once));
    // Undo hands back a new block, so `twice` stays intact and can still serve as the expected
    // result of the redo below.
    EXPECT_FALSE(undone.IsSameBlock(twice));
    // Relevant to the 8 bit case, where the pixels are indexes and the colour table has to come
    // along.
    EXPECT_EQ(undone->GetNumColors(), original->GetNumColors());

    const CDIBPtr redone = stack.RedoRegion(undone);
    ASSERT_FALSE(redone.IsNull());
    EXPECT_TRUE(SameBytes(redone, twice));
    EXPECT_EQ(stack.UndoCount(), 2);
    EXPECT_EQ(stack.RedoCount(), 0);

    // The inner call takes back `b` and the outer one `a`, each working on the picture the other
    // step left. Both steps end up on the redo side.
    const CDIBPtr back = stack.UndoRegion(stack.UndoRegion(redone));
    EXPECT_TRUE(SameBytes(back, original));
    EXPECT_EQ(stack.UndoCount(), 0);
    EXPECT_EQ(stack.RedoCount(), 2);
    EXPECT_TRUE(stack.UndoRegion(back).IsNull());  // nothing left to undo
    EXPECT_EQ(stack.RedoCount(), 2);

    // Two redo steps are held at this point, so a count of zero shows that clearing also releases
    // the redo side.
    stack.ClearAll();
    EXPECT_EQ(stack.GetHeldBytes(), 0u);
}
// The suffix gives names such as 8Bits; GoogleTest accepts only letters, digits and underscores in
// them.
INSTANTIATE_TEST_SUITE_P(Depths, UndoDepth, testing::Values(8, 16, 24, 64),
                         [](const auto& info) { return std::to_string(info.param) + "Bits"; });

TEST(RegionUndoStack, APushClearsTheRedoStepsAndKeepsOnlyPixelsInside) {
    const CDIBPtr image = Noise(20, 10, 24);
    CRegionUndoStack stack;
    stack.PushRegion(image, RECT{0, 0, 5, 5});
    stack.PushRegion(image, RECT{5, 5, 10, 10});
    // The picture is never changed in this test, since only the counts and rectangles matter. This
    // undo exists to create a redo step that the next push can clear.
    ASSERT_FALSE(stack.UndoRegion(image).IsNull());
    EXPECT_EQ(stack.RedoCount(), 1);
    EXPECT_EQ(stack.PushRegion(image, RECT{-4, 6, 25, 30}), 1);  // clipped to the image
    EXPECT_EQ(stack.RedoCount(), 0);
    EXPECT_EQ(stack.UndoCount(), 2);
    // Left -4 becomes 0, right 25 becomes 20 and bottom 30 becomes 10, while top 6 is already
    // inside. The saved piece is therefore 20 pixels wide, not 29.
    EXPECT_EQ(stack.UndoSteps().back().rect, (RECT{0, 6, 20, 10}));
    EXPECT_EQ(stack.UndoSteps().back().image->GetWidth(), 20);

    // Makes a redo step again, leaving one step each way, so the pushes below that add nothing
    // still have something to void.
    ASSERT_FALSE(stack.UndoRegion(image).IsNull());
    EXPECT_EQ(stack.PushRegion(image, RECT{30, 0, 40, 5}), 0);  // nothing inside: no step
    EXPECT_EQ(stack.PushRegion(CDIBPtr(), RECT{0, 0, 5, 5}), 0);
    EXPECT_EQ(stack.UndoCount(), 1);
    EXPECT_EQ(stack.RedoCount(), 0);  // the coming change voids the redo steps all the same
}

// A step that cannot be taken back stays where it was, and so does everything else.
struct FailureCase {
    const char* name;
    // Which of the two replaceable operations returns a null picture.
    bool failCrop, failPaste;
    int currentBits;  // the depth of the picture undone into
    int currentWidth;
};
// The first two rows fail inside an operation, the last two through the picture itself: 64 bits
// cannot take 24 bit pieces, and a width of 8 is too small for steps reaching columns 10 and 30.
const FailureCase kFailureCases[] = {
    {"CropFails", true, false, 24, 40},
    {"PasteFails", false, true, 24, 40},
    {"PictureOfAnotherDepth", false, false, 64, 40},
    {"PictureTooSmallForTheSteps", false, false, 24, 8},
};
class UndoFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(UndoFailure, LeavesBothListsAsTheyWere) {
    const FailureCase& c = GetParam();
    const CDIBPtr image = Noise(40, 30, 24, 3);
    CRegionUndoStack stack;
    stack.PushRegion(image, RECT{0, 0, 10, 10});
    stack.PushRegion(image, RECT{10, 10, 30, 20});
    ASSERT_FALSE(stack.UndoRegion(image).IsNull());  // one step each way
    // The held bytes are compared later as well, because a step dropped or counted twice on
    // failure could leave the two counts looking right.
    const uint64_t held = stack.GetHeldBytes();

    // Installed after the pushes, so the steps were cut by the normal operations. When a flag is
    // clear the real crop or paste runs, which leaves the picture's depth or size as the only
    // cause of failure.
    stack.SetOperations(
        [&](const CDIBPtr& i, const RECT& r) {
            CImagePtr out;
            return c.failCrop ? CDIBPtr() : CropDIB(out, i, r).GetDIB();
        },
        [&](const CDIBPtr& base, const CDIBPtr& overlay, POINT at) {
            CImagePtr out;
            return c.failPaste ? CDIBPtr() : PasteImage(out, base, overlay, at).GetDIB();
        });
    const CDIBPtr current = Noise(c.currentWidth, 30, c.currentBits, 5);
    EXPECT_TRUE(stack.UndoRegion(current).IsNull());
    EXPECT_TRUE(stack.RedoRegion(current).IsNull());
    EXPECT_EQ(stack.UndoCount(), 1);
    EXPECT_EQ(stack.RedoCount(), 1);
    EXPECT_EQ(stack.GetHeldBytes(), held);

    stack.SetOperations(nullptr, nullptr);  // the steps were kept: both can still be taken
    // Redo comes first and brings the undo side to two steps, which the two undos then empty.
    EXPECT_FALSE(stack.RedoRegion(image).IsNull());
    EXPECT_FALSE(stack.UndoRegion(image).IsNull());
    EXPECT_FALSE(stack.UndoRegion(image).IsNull());
    EXPECT_EQ(stack.UndoCount(), 0);
}
INSTANTIATE_TEST_SUITE_P(Cases, UndoFailure, testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegionUndoStack, TheByteBudgetDropsTheOldestSteps) {
    const RECT rect{2, 2, 12, 8};
    CRegionUndoStack stack;
    // The size of one step is measured rather than computed, so the test does not depend on how
    // rows are padded or what else is counted.
    stack.PushRegion(Blank(16, 16, 24), rect);
    const uint64_t stepBytes = stack.GetHeldBytes();
    ASSERT_GT(stepBytes, 0u);
    stack.ClearAll();

    stack.SetByteBudget(3 * stepBytes);
    // Push `n` saves a rectangle filled with the byte `n`, so each step can be recognised by its
    // pixels.
    for (uint8_t n = 1; n <= 5; ++n)
        stack.PushRegion(Stroke(Blank(16, 16, 24), rect, n), rect);
    ASSERT_EQ(stack.UndoCount(), 3);
    EXPECT_EQ(stack.GetHeldBytes(), 3 * stepBytes);
    // The piece's pixel (0, 0) is the rectangle's corner, and its three bytes all equal the push
    // number: index 0 gives 0x030303, the oldest step kept.
    for (int i = 0; i < 3; ++i)  // the steps of pushes 3, 4 and 5 remain
        EXPECT_EQ(Pixel(stack.UndoSteps()[size_t(i)].image, 0, 0), 0x010101u * uint32_t(i + 3));

    stack.SetByteBudget(stepBytes / 2);  // a step larger than the budget is still kept alone
    stack.PushRegion(Blank(16, 16, 24), rect);
    // The three older steps went to make room, and the newest stays although it alone exceeds the
    // limit.
    EXPECT_EQ(stack.UndoCount(), 1);
    EXPECT_EQ(CRegionUndoStack().GetByteBudget(), uint64_t(1) << 30);
}

// The render-reuse rules, one row per rule that decides first, and the examples they were made
// for. The record holds settings "a", and rectangle (0, 0, 400, 300) unless a row says otherwise.
struct ReuseCase {
    const char* name;
    bool recorded;  // SetRender was called
    // The flags given to SetRender; the request has its own pair below, and the two pairs have to
    // agree before a render can be reused.
    int regionOnly, reuseInside;
    double zoom;
    int complete, noZoomOutReuse;
    const wchar_t* settings;  // the request's
    int requestRegionOnly, requestReuseInside;
    RECT rect;
    double requestZoom;
    // 1 when a new render is needed, 0 when the recorded one can be served.
    int want;
};
// Rows that differ in one input show which rule comes first. From zoom 2.0 to 1.5 with the same
// inner rectangle, reuse inside set gives 0 and reuse inside clear gives 1, so the inside rule is
// asked before the zoom-out rule.
const ReuseCase kReuseCases[] = {
    // The examples.
    {"InsideAtTheSameZoomIsServed", true, 1, 1, 0.5, 0, 0, L"a", 1, 1, {10, 10, 200, 200}, 0.5, 0},
    {"InsideAtALargerZoomIsServed", true, 1, 1, 0.5, 0, 0, L"a", 1, 1, {10, 10, 200, 200}, 0.75, 0},
    {"WithoutReuseTheSameZoomIsServed", true, 1, 0, 0.5, 0, 0, L"a", 1, 0, {10, 10, 200, 200}, 0.5, 0},
    {"WithoutReuseALargerZoomRenders", true, 1, 0, 0.5, 0, 0, L"a", 1, 0, {10, 10, 200, 200}, 0.75, 1},
    {"ZoomingInPast100RendersTheSameRegion", true, 1, 0, 2.0, 0, 0, L"a", 1, 0, {0, 0, 400, 300}, 3.0, 1},
    {"CompleteServesAnyRectangleAndZoom", true, 0, 0, 1.0, 1, 1, L"a", 0, 0, {-50, -50, 900, 900}, 8.0, 0},
    // Each rule deciding first.
    {"NothingRecorded", false, 0, 0, 0.0, 0, 0, L"", 0, 0, {0, 0, 0, 0}, 0.0, 1},
    {"OtherSettings", true, 0, 0, 1.0, 1, 0, L"b", 0, 0, {0, 0, 400, 300}, 1.0, 1},
    {"RegionOnlyDiffers", true, 1, 0, 1.0, 1, 0, L"a", 0, 0, {0, 0, 400, 300}, 1.0, 1},
    {"ReuseInsideDiffers", true, 0, 4, 1.0, 1, 0, L"a", 0, 0, {0, 0, 400, 300}, 1.0, 1},
    {"FlagsCompareAsTruthValues", true, 2, 4, 1.0, 1, 0, L"a", 1, 1, {0, 0, 400, 300}, 1.0, 0},
    {"NoZoomOutReuse", true, 1, 1, 1.0, 0, 1, L"a", 1, 1, {10, 10, 200, 200}, 0.5, 1},
    {"SameRectangleAndZoomIsServed", true, 1, 0, 2.0, 0, 1, L"a", 1, 0, {0, 0, 400, 300}, 2.0, 0},
    {"InsideBeforeTheZoomOutRule", true, 1, 1, 2.0, 0, 0, L"a", 1, 1, {10, 10, 200, 200}, 1.5, 0},
    {"ZoomOutFromAboveOneRenders", true, 1, 0, 2.0, 0, 0, L"a", 1, 0, {10, 10, 200, 200}, 1.5, 1},
    {"WholeRenderBelowOneZoomedIn", true, 0, 0, 0.5, 0, 0, L"a", 0, 0, {0, 0, 400, 300}, 0.6, 1},
    {"RegionNotInside", true, 1, 1, 1.0, 0, 0, L"a", 1, 1, {300, 200, 500, 400}, 1.0, 1},
    {"WholeRenderZoomedOut", true, 0, 0, 1.0, 0, 0, L"a", 0, 0, {300, 200, 500, 400}, 0.5, 0},
};
class ReuseTable : public testing::TestWithParam<ReuseCase> {};

TEST_P(ReuseTable, DecidesByTheFirstRuleThatHolds) {
    const ReuseCase& c = GetParam();
    // A row with `recorded` false leaves the record as constructed, which must ask for a render.
    CPreviewRenderRecord m;
    if (c.recorded)
        m.SetRender(L"a", c.regionOnly, c.reuseInside, 0, 0, 400, 300, c.zoom, c.complete, c.noZoomOutReuse);
    EXPECT_EQ(m.NeedsRender(c.settings, c.requestRegionOnly, c.requestReuseInside, c.rect.left, c.rect.top,
                            c.rect.right, c.rect.bottom, c.requestZoom),
              c.want);
}
INSTANTIATE_TEST_SUITE_P(Cases, ReuseTable, testing::ValuesIn(kReuseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewRenderRecord, ClearingForgetsTheRenderButNotItsRectangle) {
    CPreviewRenderRecord m;
    EXPECT_EQ(m.valid, 0);
    m.SetRender(L"<cmd/>", 1, 1, 5, 6, 70, 80, 0.25, 1, 1);
    EXPECT_EQ(m.valid, 1);
    // ViewChanged compares exactly: one pixel more at the bottom, or a zoom off by 0.0000001,
    // already counts as a change.
    EXPECT_EQ(m.ViewChanged(RECT{5, 6, 70, 80}, 0.25), 0);
    EXPECT_EQ(m.ViewChanged(RECT{5, 6, 70, 81}, 0.25), 1);
    EXPECT_EQ(m.ViewChanged(RECT{5, 6, 70, 80}, 0.2500001), 1);
    m.ClearRecord();
    // The request repeats the recorded render in every value, so only the cleared state can make
    // it ask for a new one.
    EXPECT_EQ(m.NeedsRender(L"<cmd/>", 1, 1, 5, 6, 70, 80, 0.25), 1);
    EXPECT_TRUE(m.settings.empty());
    EXPECT_EQ(m.zoom, 0.0);
    // The OR is zero only when all five flags are zero.
    EXPECT_EQ(m.regionOnly | m.reuseInside | m.complete | m.noZoomOutReuse | m.valid, 0);
    EXPECT_EQ(m.rect, (RECT{5, 6, 70, 80}));
}

TEST(ApplySettings, BlendedAndChangedSinceTheLastCommit) {
    CApplySettings s;
    EXPECT_EQ(s.IsBlended(), 0);
    EXPECT_EQ(s.Changed(), 0);
    s.opacity = 99;
    EXPECT_EQ(s.IsBlended(), 1);
    EXPECT_EQ(s.Changed(), 1);
    // Commit makes the current values the applied ones, and Changed compares against those.
    s.Commit();
    EXPECT_EQ(s.Changed(), 0);
    EXPECT_EQ(s.appliedOpacity, 99);

    // Starting from fresh settings each time ties the result to the single field set next.
    s = CApplySettings{};
    s.blendMode = 3;
    EXPECT_EQ(s.IsBlended(), 1);
    s = CApplySettings{};
    s.featherRadius = 4;  // feathering alone is no blend, but it is a change
    EXPECT_EQ(s.IsBlended(), 0);
    EXPECT_EQ(s.Changed(), 1);
    s = CApplySettings{};
    s.useSelection = 0;
    EXPECT_EQ(s.Changed(), 1);
}

TEST(FeatheredMask, KeepsAPrivateCopy) {
    const CDIBPtr mask = Noise(9, 7, 8, 21);
    // A second copy is needed for the comparison, because the mask itself is wiped below.
    const CDIBPtr before = GetDIBManager()->CopyDIB(mask);
    CFeatheredMask feathered(mask);
    EXPECT_EQ(feathered.GetRadius(), 0);
    // Wiping the caller's pixels would also wipe the kept mask if both shared one block.
    std::memset(mask->GetBits(), 0, mask->GetImageSize());
    const CDIBPtr kept = feathered.GetMask();
    ASSERT_FALSE(kept.IsNull());
    EXPECT_FALSE(kept.IsSameBlock(mask));
    EXPECT_TRUE(SameBytes(kept, before));
    feathered.SetRadius(6);
    EXPECT_EQ(feathered.GetRadius(), 6);
    // A null mask is accepted and comes back as null.
    EXPECT_TRUE(CFeatheredMask(CDIBPtr()).GetMask().IsNull());
}

}  // namespace
}  // namespace
}  // namespace EditStateRecordsTest_cpp
