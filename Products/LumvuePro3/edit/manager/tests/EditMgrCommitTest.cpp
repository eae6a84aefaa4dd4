/*
 * Commits a filter's result into the working image through the edit manager and checks what the
 * commit leaves behind: the pixels, the host's history, the open dialog, the selection mask and
 * the cached thumbnail and histograms. The filter is mostly a fake that adds 40 to each byte, so
 * the expected picture can be worked out independently by a small reference blend written here. A
 * commit test first hands the manager a picture and mask, then opens a filter group, then sets
 * blending or feathering, and last calls ApplyFilter. The remaining tests give the manager images
 * directly and check how its derived data follows them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Edit/FeatheredMask.h"
#include "EditEngines/MaskBlur.h"
#include "EditManagerFakes.h"
#include "Effects/Composite.h"
#include "Foundation/DeltaTimer.h"
#include "ImageLibTesting/TestImages.h"

namespace EditMgrCommitTest_cpp {
namespace {
namespace {

// Takes y counted from the top: MemoryRowOf turns it into the row as stored, so callers need not
// care about the storage order. The pixel size is whole bytes, 1 for an 8-bit mask and 3 for a
// 24-bit picture. Coordinates are not range-checked.
uint8_t* At(const CDIBPtr& image, int x, int y) {
    return image->GetScanLine(image->MemoryRowOf(y)) + size_t(x) * size_t(image->GetBitCount() / 8);
}

// The selection of the commit tables, top-down: unselected, selected and partly selected pixels.
CDIBPtr TableMask(int width = 4, int height = 3) {
    // The twelve values fill a 4x3 mask exactly once. Larger masks repeat them by running pixel
    // index, not by row: in an 8x6 mask, row 1 starts at index 8 and so with the value 10.
    static const uint8_t values[] = {0, 255, 128, 64, 255, 0, 200, 30, 10, 255, 100, 0};
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) *At(mask, x, y) = values[(y * width + x) % 12];
    return mask;
}

struct Committer : ManagerOverFakes {
    // The picture and mask must be in place before the group opens, as the dialog is to work on
    // them. Once the group is open, bench.dialog points at the dialog the factory made, and a test
    // can still adjust it before applying. A failed assertion returns from Start only, not from
    // the calling test.
    void Start(const CDIBPtr& working, const CDIBPtr& mask) {
        ImageRecord record;
        record.image = working;
        record.mask = mask;
        manager.SetImage(record);
        ASSERT_EQ(manager.OpenFilterGroup(L"EXPOSURE", 0, 0, 0), 1);
    }
};

struct CommitCase {
    int useSelection, mode, opacity;
    bool mask;
};

// The expected picture, pixel by pixel: the weight the pixel gets (the selection, or all of it),
// the mode's mix of the picture's and the filter's channel, and the opacity's share of it.
CDIBPtr Reference(const CDIBPtr& working, const CDIBPtr& filtered, const CDIBPtr& mask, const CommitCase& c) {
    // Starting from a copy keeps the working picture intact for reading while the result is
    // written. The filtered picture must be at least as large as the working one, and both need
    // three bytes or more per pixel, because the loops index both by the working size.
    CDIBPtr out = GetDIBManager()->CopyDIB(working);
    const bool blending = c.mode != 0 || c.opacity != 100;
    for (int y = 0; y < working->GetHeight(); ++y)
        for (int x = 0; x < working->GetWidth(); ++x) {
            int weight = 255;
            // With neither a mask nor blending there is nothing to weigh, so the filter's pixel is
            // taken as it is.
            if (mask.IsNull() && !blending) {
                std::memcpy(At(out, x, y), At(filtered, x, y), 3);
                continue;
            }
            // The weight stays 255 when there is no mask or the selection is left aside, so
            // opacity and mode then act on the whole picture.
            if (!mask.IsNull() && c.useSelection) weight = *At(mask, x, y);
            // Both divisions truncate. Opacity 50 becomes 50 * 255 / 100 = 127, and a selection
            // value of 128 then gives 128 * 127 / 255 = 63. At opacity 100 the share equals the
            // weight.
            const int share = weight * (c.opacity * 255 / 100) / 255;
            for (int channel = 0; channel < 3; ++channel) {
                const int d = At(working, x, y)[channel], s = At(filtered, x, y)[channel];
                const int mixed = c.mode == BLEND_DIFFERENCE ? std::abs(d - s) : s;
                // The two ends are handled apart because the shift divides by 256, not 255: from
                // 100 to 140 at share 255 it would add 10200 >> 8 = 39 and stop at 139. At share
                // 63 the same step adds 2520 >> 8 = 9, giving 109. A negative difference rounds
                // downwards, so -60 at share 63 gives -15.
                const int value = share == 0 ? d : share >= 255 ? mixed : d + (((mixed - d) * share) >> 8);
                At(out, x, y)[channel] = uint8_t(value);
            }
        }
    return out;
}

// Runs all sixteen combinations, each on a new bench, so no blend option or feathered mask carries
// over from one to the next.
TEST(EditMgrCommitTest, TheFinalRunGoesThroughSelectionBlendModeAndOpacity) {
    for (int useSelection : {1, 0})
        for (int mode : {int(BLEND_NORMAL), int(BLEND_DIFFERENCE)})
            for (int opacity : {100, 50})
                for (bool withMask : {true, false}) {
                    const CommitCase c{useSelection, mode, opacity, withMask};
                    SCOPED_TRACE(testing::Message() << "use selection " << useSelection << ", mode " << mode
                                                    << ", opacity " << opacity << ", mask " << withMask);
                    Committer bench;
                    const CDIBPtr working = testimg::Noise(4, 3, 24, 11);
                    const CDIBPtr mask = withMask ? TableMask() : CDIBPtr();
                    bench.Start(working, mask);
                    bench.manager.SetBlendMode(mode);
                    bench.manager.SetOpacity(opacity);
                    static_cast<IFilterCB&>(bench.manager).SetUseSelection(useSelection);
                    ASSERT_EQ(bench.manager.ApplyFilter(0), 1);

                    // The 40 has to match FakeDialog's default delta. Add saturates, so a byte of
                    // 230 becomes 255 both here and in the manager's run.
                    const CDIBPtr expected = Reference(working, FakeDialog::Add(working, 40), mask, c);
                    const CDIBPtr& result = bench.manager.GetWorkingImage();
                    ASSERT_FALSE(result.IsNull());
                    ASSERT_EQ(result->GetSize(), working->GetSize());
                    for (int y = 0; y < 3; ++y)
                        for (int x = 0; x < 4; ++x)
                            for (int channel = 0; channel < 3; ++channel)
                                EXPECT_EQ(int(At(result, x, y)[channel]), int(At(expected, x, y)[channel]))
                                    << "pixel " << x << "," << y << " channel " << channel;
                    EXPECT_EQ(bench.host.history.size(), 1u);
                    EXPECT_EQ(bench.manager.GetOpenFilter(), nullptr) << "the dialog closed";
                    EXPECT_EQ(bench.panel.page, 1);
                    EXPECT_FALSE(bench.manager.GetBlendOptions().Changed());
                    EXPECT_EQ(static_cast<IFilterCB&>(bench.manager).IsBusy(), false);
                }
}

TEST(EditMgrCommitTest, FeatheringBlursTheSelectionOnceForItsRadius) {
    Committer bench;
    const CDIBPtr working = testimg::Noise(16, 12, 24, 3);
    CDIBPtr mask = GetDIBManager()->CreateGrayDIB(16, 12);
    // Selects a solid block, columns 5 to 10 and rows 4 to 7, well inside the picture, so that a
    // blur of radius 2 has edges to soften on every side.
    for (int y = 4; y < 8; ++y) std::memset(At(mask, 5, y), 255, 6);
    bench.Start(working, mask);
    static_cast<IFilterCB&>(bench.manager).SetFeatherRadius(2);
    ASSERT_EQ(bench.manager.ApplyFilter(1), 1);

    CMaskBlur blur;
    CMaskBlurParams params;
    params.radius = 2;
    const CDIBPtr feathered = blur.Run(mask, params);
    ASSERT_FALSE(feathered.IsNull());
    // With mode 0 and opacity 100 the share of each pixel is exactly its feathered mask value, so
    // a difference in the pixels points at the blur or at how its result is used.
    const CDIBPtr expected = Reference(working, FakeDialog::Add(working, 40), feathered, {1, 0, 100, true});
    EXPECT_TRUE(testimg::SamePixels(bench.manager.GetWorkingImage(), expected));
    ASSERT_NE(bench.manager.GetFeatheredMask(), nullptr);
    EXPECT_EQ(bench.manager.GetFeatheredMask()->GetRadius(), 2);
    EXPECT_EQ(std::count(bench.host.calls.begin(), bench.host.calls.end(), "progress modal"), 2)
        << "the run and the feathering each show progress";
    EXPECT_NE(bench.manager.GetOpenFilter(), nullptr) << "kept open";

    // Leaving the selection aside drops the feathered mask: used again, it is blurred again.
    static_cast<IFilterCB&>(bench.manager).SetUseSelection(0);
    EXPECT_EQ(bench.manager.GetFeatheredMask(), nullptr);
}

TEST(EditMgrCommitTest, AFailedOrStoppedRunLeavesThePictureAndTheDialog) {
    for (const char* how : {"failed run", "host stops the run", "failed run over the mask"}) {
        SCOPED_TRACE(how);
        Committer bench;
        const CDIBPtr working = testimg::Noise(4, 3, 24, 5);
        bench.Start(working, TableMask());
        const std::string kind = how;
        if (kind == "failed run") bench.dialog->failRun = 1;
        static int64_t ticks = 0;
        // The clock function captures nothing and can still advance ticks, because ticks is
        // static. Each reading lies 200 million ticks after the one before. The host then answers
        // 0 to the progress report, which makes the fake's Run return 0.
        if (kind == "host stops the run") {
            // Time runs fast, so that the first progress call already reports.
            DeltaTimer::SetClock([] { return ticks += 200'000'000; });
            bench.host.progressAnswer = 0;
        }
        // The dialog is already open, so the flag is also handed to the manager directly. Run
        // counts itself before calling duringRun and reads failRun after it: on the first run the
        // count is 1 and failRun stays 0, on the second it is 2 and the run fails.
        if (kind == "failed run over the mask") {
            bench.dialog->runFlags = FilterInfo::kRunOverMask;
            FilterInfo info;
            info.runFlags = FilterInfo::kRunOverMask;
            bench.manager.SetFilterInfo(info, 0);
            // The picture's run succeeds, the mask's fails.
            bench.dialog->duringRun = [&] { bench.dialog->failRun = bench.dialog->runs > 1; };
        }
        EXPECT_EQ(bench.manager.ApplyFilter(0), 0);
        // The clock is set for the whole class, not for this bench, so it is put back before the
        // checks and does not reach later passes or tests.
        DeltaTimer::SetClock(nullptr);
        EXPECT_TRUE(bench.manager.GetWorkingImage().IsSameBlock(working));
        EXPECT_NE(bench.manager.GetOpenFilter(), nullptr);
        EXPECT_TRUE(bench.host.history.empty());
        EXPECT_EQ(static_cast<IFilterCB&>(bench.manager).IsBusy(), false);
        // Progress has to be closed on failure too, and nothing may reach the host after it.
        EXPECT_EQ(bench.host.calls.back(), "end progress");
    }
}

// A filter that changes the picture's size (a crop) commits its result whole, selection or not.
TEST(EditMgrCommitTest, AResultOfAnotherSizeIsTakenWhole) {
    Committer bench;
    bench.Start(testimg::Noise(4, 3, 24, 5), TableMask());
    bench.manager.SetOpacity(50);
    const CDIBPtr cropped = testimg::Noise(2, 2, 24, 6);
    struct Cropping : FakeDialog {
        using FakeDialog::FakeDialog;
        CDIBPtr out;
        int Run(const CDIBPtr&, CDIBPtr* result, RECT, int, int, PixelProgressFunc, void*, int) override {
            *result = out;
            return 1;
        }
    };
    // This factory replaces the bench's own and does not update bench.dialog, which therefore must
    // not be used for the new dialog.
    bench.manager.SetDialogFactory([&](const FilterDialogRequest& r) {
        auto dialog = std::make_unique<Cropping>(r.className, 0);
        dialog->out = cropped;
        return std::unique_ptr<IFilterBase>(std::move(dialog));
    });
    ASSERT_EQ(bench.manager.OpenFilterGroup(L"CROP", 0, 0, 0), 1);
    ASSERT_EQ(bench.manager.ApplyFilter(0), 1);
    // Compares the block itself, not equal pixels: in spite of the mask and the opacity of 50, no
    // blended copy may take the place of the filter's result.
    EXPECT_TRUE(bench.manager.GetWorkingImage().IsSameBlock(cropped));
    ASSERT_FALSE(bench.manager.GetSelectionMask().IsNull());
    EXPECT_EQ(bench.manager.GetSelectionMask()->GetWidth(), 2) << "the selection follows the new size";
}

TEST(EditMgrCommitTest, AMaskOfAnotherSizeFollowsTheNewPicture) {
    CEditMgr manager;
    ImageRecord record;
    record.image = testimg::Noise(4, 3, 24, 1);
    record.mask = TableMask();
    manager.SetImage(record);
    ImageRecord larger;
    larger.image = testimg::Noise(8, 6, 24, 2);
    larger.flags = 0;
    manager.SetImage(larger);
    const CDIBPtr& mask = manager.GetSelectionMask();
    ASSERT_FALSE(mask.IsNull()) << "the fitted mask stays, though the record has none";
    EXPECT_EQ(mask->GetWidth(), 8);
    EXPECT_EQ(mask->GetHeight(), 6);
    EXPECT_EQ(mask->GetBitCount(), 8);
    EXPECT_EQ(mask->GetName(), L"EditMgr.MaskDIB");
    // Selected corners stay selected, unselected ones unselected.
    EXPECT_EQ(*At(mask, 0, 0), 0);
    // Doubling the size puts small row 1, whose first value is 255, at rows 2 and 3. The bound of
    // 200 leaves room for interpolation with the neighbours, which are 0 and 10.
    EXPECT_GT(*At(mask, 0, 3), 200) << "the selected pixel (0, 1) of the small mask";
}

TEST(EditMgrCommitTest, TakingOnlyTheMaskKeepsEverythingElse) {
    FakeCanvas canvas;
    FakePanel panel;
    CEditMgr manager;
    manager.Initialize(&canvas, &panel, nullptr, nullptr, 0, nullptr);
    const CDIBPtr working = testimg::Noise(8, 6, 24, 1);
    ImageRecord record;
    record.image = working;
    record.mask = TableMask(8, 6);
    manager.SetImage(record);
    // A commit with feathering fills the feathered mask cache.
    manager.SetDialogFactory([](const FilterDialogRequest& r) { return std::make_unique<FakeDialog>(r.className, 0); });
    ASSERT_EQ(manager.OpenFilterGroup(L"COLOR", 0, 0, 0), 1);
    static_cast<IFilterCB&>(manager).SetFeatherRadius(1);
    ASSERT_EQ(manager.ApplyFilter(1), 1);
    ASSERT_NE(manager.GetFeatheredMask(), nullptr);
    // These values are taken after the commit, since the commit itself replaces the picture and
    // what is derived from it. The later comparisons then show the effect of the mask-only record
    // alone.
    const CDIBPtr picture = manager.GetWorkingImage();
    const CDIBPtr thumbnail = manager.GetThumbnail();
    const void* histogram = manager.GetHistogram(CDIBPtr());
    ASSERT_NE(histogram, nullptr);
    const CCachedScaledImageFactory* factory = manager.GetScaledImageFactory();

    ImageRecord maskOnly;
    maskOnly.image = testimg::Noise(2, 2, 24, 9);  // not taken
    maskOnly.mask = TableMask(8, 6);
    maskOnly.flags = ImageRecord::kMaskOnly;
    manager.SetImage(maskOnly);
    EXPECT_TRUE(manager.GetSelectionMask().IsSameBlock(maskOnly.mask));
    EXPECT_EQ(manager.GetFeatheredMask(), nullptr);
    EXPECT_TRUE(manager.GetWorkingImage().IsSameBlock(picture));
    EXPECT_TRUE(canvas.image.IsSameBlock(picture));
    EXPECT_TRUE(manager.GetThumbnail().IsSameBlock(thumbnail));
    EXPECT_EQ(manager.GetHistogram(CDIBPtr()), histogram);
    EXPECT_EQ(manager.GetScaledImageFactory(), factory);
}

TEST(EditMgrCommitTest, ThumbnailsFitTwoHundredFiftyAndAreNeverEnlarged) {
    struct Row {
        int width, height, thumbWidth, thumbHeight;
    };
    // The longer side is brought down to 250 in proportion, so 1000x500 is divided by 4. 200x100
    // and 250x250 already fit and keep their size. For 1001x3 the height works out at about 0.75
    // and must come out as 1, not 0.
    for (const Row& row : {Row{1000, 500, 250, 125}, Row{500, 1000, 125, 250}, Row{200, 100, 200, 100},
                           Row{250, 250, 250, 250}, Row{1001, 3, 250, 1}}) {
        CEditMgr manager;
        manager.SetWorkingImage(testimg::Blank(row.width, row.height, 24));
        const CDIBPtr thumbnail = manager.GetThumbnail();
        ASSERT_FALSE(thumbnail.IsNull()) << row.width << "x" << row.height;
        EXPECT_EQ(thumbnail->GetWidth(), row.thumbWidth);
        EXPECT_EQ(thumbnail->GetHeight(), row.thumbHeight);
        EXPECT_TRUE(manager.GetThumbnail().IsSameBlock(thumbnail)) << "made once";
    }
    CEditMgr empty;
    EXPECT_TRUE(empty.GetThumbnail().IsNull());
}

TEST(EditMgrCommitTest, HistogramsOfTheWorkingImageAndOfOthers) {
    CEditMgr manager;
    EXPECT_EQ(manager.GetHistogram(CDIBPtr()), nullptr) << "nothing to count";
    CDIBPtr working = GetDIBManager()->CreateDIB(4, 3, 24);
    std::memset(working->GetBits(), 0, working->GetImageSize());
    manager.SetWorkingImage(working);
    const auto* own = static_cast<const ImageHistogram*>(manager.GetHistogram(CDIBPtr()));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->width, 4);
    // All 4 * 3 = 12 pixels are black, so they all fall into the first bin.
    EXPECT_EQ(own->luminance[0], 12);
    EXPECT_EQ(manager.GetHistogram(working), own);
    EXPECT_EQ(manager.GetHistogram(testimg::Blank(4, 7, 24)), own) << "one side alike shares the working one's";

    // Sizes 5, 6 and 7 share no side with the 4x3 working image, so its histogram cannot answer
    // for them. The first two requests fill two separate results, the repeated 5x5 finds its own
    // again, and 7x7 takes over the first. A pointer kept from an earlier request may thus come to
    // describe another image.
    const void* first = manager.GetHistogram(testimg::Blank(5, 5, 24));
    const void* second = manager.GetHistogram(testimg::Blank(6, 6, 24));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, own);
    EXPECT_NE(first, second);
    EXPECT_EQ(manager.GetHistogram(testimg::Blank(5, 5, 24)), first) << "still valid for that size";
    EXPECT_EQ(manager.GetHistogram(testimg::Blank(7, 7, 24)), first) << "the toggle names the first again";

    // A new working image invalidates its histogram: it is counted again.
    CDIBPtr white = GetDIBManager()->CreateDIB(4, 3, 24);
    std::memset(white->GetBits(), 255, white->GetImageSize());
    manager.SetWorkingImage(white);
    // The pointer is fetched again after the change of picture, as the counts must now come from
    // the white image: twelve pixels in bin 255.
    own = static_cast<const ImageHistogram*>(manager.GetHistogram(CDIBPtr()));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->luminance[255], 12);
}

}  // namespace
}  // namespace
}  // namespace EditMgrCommitTest_cpp
