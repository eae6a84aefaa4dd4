// The undo list's bounds and the slide-show delay's scale and wording.
#include <gtest/gtest.h>

#include "ViewerHelpers/FlipDelay.h"
#include "ViewerHelpers/ViewerUndoList.h"
#include "ViewerTestSupport.h"

namespace UndoAndDelayTest_cpp {
namespace {

using viewertest::Picture;

namespace {

// A list that believes memory is plentiful, so that only the count and the budget bound it.
struct PlentyList : CViewerUndoList {
    PlentyList() {
        SetMemoryProbe([] { return UINT64_MAX; });
        SetByteBudget(UINT64_MAX);
    }
};

}  // namespace

// Pushes 0 to 59 with 49 kept leave steps 11 to 59. One Undo therefore goes from 59 to 58, and
// UndoAll stops at 11, the oldest state still held.
TEST(ViewerUndoList, SixtyPushesKeepTheNewestFortyNine) {
    PlentyList list;
    std::vector<CImagePtr> images;
    for (int i = 0; i < 60; ++i) {
        images.emplace_back(Picture(2, 2));
        list.Push(images.back(), (L"step " + std::to_wstring(i)).c_str());
    }
    EXPECT_EQ(list.GetCount(), 49);
    // The pictures are all alike in content, so the DIB pointers are compared: the list must
    // return the very image that was pushed.
    EXPECT_TRUE(list.Current().GetDIB() == images[59].GetDIB());
    EXPECT_STREQ(list.GetUndoText(), L"step 59");
    EXPECT_TRUE(list.Undo().GetDIB() == images[58].GetDIB());
    EXPECT_TRUE(list.UndoAll().GetDIB() == images[11].GetDIB());
}

// After the Undo, b is current and c waits for redo. Pushing d replaces c, which leaves a, b and
// d.
TEST(ViewerUndoList, PushAfterUndoDropsRedoAndRedoNeedsAState) {
    PlentyList list;
    const CImagePtr a(Picture(2, 2)), b(Picture(2, 2)), c(Picture(2, 2)), d(Picture(2, 2));
    list.Push(a, L"a");
    list.Push(b, L"b");
    list.Push(c, L"c");
    EXPECT_TRUE(list.Undo().GetDIB() == b.GetDIB());
    ASSERT_TRUE(list.CanRedo());
    EXPECT_STREQ(list.GetRedoText(), L"c");
    list.Push(d, L"d");
    EXPECT_FALSE(list.CanRedo());
    EXPECT_TRUE(list.Redo().IsNull());  // nothing to redo: empty, and the position stays
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(list.Current().GetDIB() == d.GetDIB());
}

TEST(ViewerUndoList, UndoOfTheOnlyStateEmptiesThePosition) {
    PlentyList list;
    const CImagePtr a(Picture(2, 2));
    list.Push(a, L"a");
    EXPECT_TRUE(list.Undo().IsNull());
    // The count follows the position, not what is held: it is 0 here, yet the Redo below still
    // brings the state back.
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetUndoText(), nullptr);
    EXPECT_TRUE(list.Redo().GetDIB() == a.GetDIB());  // the state itself can be redone
}

TEST(ViewerUndoList, DescriptionsAreCutTo299Characters) {
    PlentyList list;
    list.Push(CImagePtr(Picture(1, 1)), std::wstring(400, L'x').c_str());
    EXPECT_EQ(std::wstring(list.GetUndoText()), std::wstring(299, L'x'));
}

// Each case tightens one limit and pushes six equal images. The budget of three keeps three; the
// other two would allow only one, but the list holds on to two, the current state and the one
// before it.
TEST(ViewerUndoList, ByteBudgetAndFreeMemoryDropTheOldest) {
    // Taken from a real picture, so the limits stay in step with what GetImageSize reports.
    const uint64_t each = Picture(100, 100)->GetImageSize();
    struct Case {
        const char* what;
        uint64_t budget, free;
        int expected;
    } cases[] = {
        {"budget of three images", each * 3, UINT64_MAX, 3},
        {"free memory below one image", UINT64_MAX, each - 1, 1},
        {"a budget below one image still keeps the current state", each / 2, UINT64_MAX, 1},
    };
    for (const Case& c : cases) {
        CViewerUndoList list;
        list.SetByteBudget(c.budget);
        // The probe reports the same amount however many images have been dropped, so dropping
        // must end at the two-state floor and cannot wait for memory to recover.
        list.SetMemoryProbe([&c] { return c.free; });
        CImagePtr last;
        for (int i = 0; i < 6; ++i) {
            last = CImagePtr(Picture(100, 100));
            list.Push(last, L"s");
        }
        // Dropping stops at one older state: the list never throws away the state it undoes to.
        EXPECT_EQ(list.GetCount(), std::max(c.expected, 2)) << c.what;
        EXPECT_TRUE(list.Current().GetDIB() == last.GetDIB()) << c.what;
        // The floor can exceed the budget: with half an image allowed, two whole ones are still
        // held, hence the larger of the two bounds.
        EXPECT_LE(list.GetHeldBytes(), std::max<uint64_t>(c.budget, 2 * each)) << c.what;
    }
}

// Pushing `second` writes the resolution of the state before it into its header. The two axes
// differ so that swapping them would show.
TEST(ViewerUndoList, ResolutionFollowsTheCurrentState) {
    PlentyList list;
    CImagePtr first(Picture(4, 4)), second(Picture(4, 4));
    first->GetBitmapInfo()->bmiHeader.biXPelsPerMeter = 11811;
    first->GetBitmapInfo()->bmiHeader.biYPelsPerMeter = 5905;
    list.Push(first, L"a");
    list.Push(second, L"b");
    EXPECT_EQ(second->GetBitmapInfo()->bmiHeader.biXPelsPerMeter, 11811);
    EXPECT_EQ(second->GetBitmapInfo()->bmiHeader.biYPelsPerMeter, 5905);
}

// The figures depend on the machine, so only bounds are checked. An upper bound below UINT64_MAX
// rules out "unlimited" as the answer.
TEST(ViewerUndoList, FreeMemoryComesFromMeminfo) {
    EXPECT_GT(CViewerUndoList::AvailableMemory(), 0u);
    EXPECT_LT(CViewerUndoList::AvailableMemory(), UINT64_MAX);
    EXPECT_GT(CViewerUndoList::DefaultByteBudget(), 0u);
}

// Steps 5 and 6 stand for 2000 and 3000 ms, so 2500 lies midway and goes up while 2499 goes down.
// Delays beyond the scale stay on its last step, 36.
TEST(FlipDelay, NearestStep) {
    struct Case {
        uint32_t delay;
        int step;
    } cases[] = {
        {0, 0}, {15, 1}, {2500, 6} /* a tie: the higher step */, {2499, 5}, {5000, 8},
        {864000000, 36}, {4294967295u, 36}, {86400001, 35},
    };
    for (const Case& c : cases) EXPECT_EQ(NearestFlipDelayStep(c.delay), c.step) << c.delay;
    EXPECT_EQ(kFlipDelayScale[6], 3000u);
}

// The unit is chosen first and the count rounded afterwards, halves upwards: 59999 ms is still
// counted in seconds and gives 60, not 1 minute, and 90 minutes are 1.5 hours and give 2. Below
// one second the text is empty, except for zero.
TEST(FlipDelay, ReadableDelay) {
    const ResourceModule& bundle = viewertest::Bundle();
    struct Case {
        uint32_t delay;
        const wchar_t* text;
    } cases[] = {
        {0, L"(no delay)"},
        {999, L""},
        {1000, L"(1 second)"},
        {2500, L"(3 seconds)"},
        {59999, L"(60 seconds)"},
        {60000, L"(1 minute)"},
        {90 * 60000, L"(2 hours)"},
        {86400000, L"(1 day)"},
        // Near 2^32 the sum would wrap in 32 bits; in 64 bits it stays whole days.
        {4294967295u, L"(50 days)"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFlipDelay(&bundle, c.delay), c.text) << c.delay;
    // 4294967295 + 43200000 = 4338167295, and divided by 86400000 that is 50. A 32-bit sum would
    // wrap to 43199999 and give 0 days.
    EXPECT_EQ(SplitFlipDelay(4294967295u).count, (4294967295ull + 43200000) / 86400000);
}

// Values outside 0 to 2 go to the nearer end.
TEST(FlipDelay, StoredOrderThreeOpensAsTwo) {
    EXPECT_EQ(ClampFlipOrder(3), 2);
    EXPECT_EQ(ClampFlipOrder(1), 1);
    EXPECT_EQ(ClampFlipOrder(-5), 0);
}

}  // namespace
}  // namespace UndoAndDelayTest_cpp
