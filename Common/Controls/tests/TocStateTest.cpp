// The table of contents: arrows, the range's fades, texts, repeat timing and placement.
#include "Controls/grouping/TocState.h"

#include <gtest/gtest.h>

namespace TocStateTest_cpp {
namespace {
namespace {

// Entries with different data and a numbered title, enough to test counts and places.
CTocState WithEntries(int n) {
    CTocState toc;
    for (int i = 0; i < n; ++i) toc.AddItem({i * 10, i}, L"Group " + std::to_wstring(i));
    return toc;
}

}  // namespace

TEST(TocState, ArrowsOnlyWhenEntriesDoNotFit) {
    // An entry is 36 pixels high, so ten fill 360 exactly and need no arrows. The eleventh makes
    // 396, and the two 18 pixel arrows then leave 324 for nine entries.
    CTocState fit = WithEntries(10);
    const auto p = fit.RecalcLayout(200, 360);
    EXPECT_FALSE(p.arrows);
    EXPECT_EQ(p.list, (RECT{0, 0, 200, 360}));
    EXPECT_FALSE(fit.UpActive());
    EXPECT_FALSE(fit.DownActive());

    CTocState over = WithEntries(11);
    const auto q = over.RecalcLayout(200, 360);
    EXPECT_TRUE(q.arrows);
    EXPECT_EQ(q.up, (RECT{0, 0, 200, 18}));
    EXPECT_EQ(q.down, (RECT{0, 342, 200, 360}));
    EXPECT_EQ(q.list, (RECT{0, 18, 200, 342}));
    EXPECT_FALSE(over.UpActive());
    EXPECT_TRUE(over.DownActive());
    // Scrolling to the last entry relies on the list height from RecalcLayout, so the layout must
    // come first.
    over.SetRange(10, 0, 10, 4);  // scrolled into view
    EXPECT_TRUE(over.UpActive());
    EXPECT_FALSE(over.DownActive());
    EXPECT_EQ(over.EntryAt({5, 0}), over.TopIndex());
    EXPECT_EQ(over.EntryAt({5, 400}), -1);
}

TEST(TocState, Texts) {
    for (auto [count, text] : {std::pair{1, L"1 file"}, {0, L"0 files"}, {2, L"2 files"}})
        EXPECT_EQ(CTocState::CountText(count, L"%d file", L"%d files"), text) << count;
    EXPECT_TRUE(CTocState::UsesPathEllipsis(L"C:\\Photos\\2026"));
    EXPECT_FALSE(CTocState::UsesPathEllipsis(L"December 2026"));
}

TEST(TocState, RangeBands) {
    using B = CTocState::Band;
    CTocState toc = WithEntries(5);
    toc.RecalcLayout(200, 400);
    EXPECT_TRUE(toc.SetRange(1, 3, 1, 4));
    // Setting the same range again returns false, so the caller can skip the repaint.
    EXPECT_FALSE(toc.SetRange(1, 3, 1, 4));
    EXPECT_EQ(toc.Bands(1), (std::array<B, 4>{B::Background, B::FadeIn, B::FadeOut, B::Background}));
    EXPECT_EQ(toc.Bands(0), (std::array<B, 4>{B::Background, B::Background, B::Background, B::Background}));

    toc.SetRange(1, 1, 3, 2);
    EXPECT_EQ(toc.Bands(1), (std::array<B, 4>{B::FadeIn, B::Solid, B::Background, B::Background}));
    EXPECT_EQ(toc.Bands(2), (std::array<B, 4>{B::Solid, B::Solid, B::Solid, B::Solid}));
    EXPECT_EQ(toc.Bands(3), (std::array<B, 4>{B::Solid, B::Solid, B::Solid, B::FadeOut}));
    EXPECT_EQ(toc.Bands(4)[0], B::Background);

    // A height of 37 doesn't divide by four. The first band takes 9, and the last one still ends
    // at 73 so that the odd pixel is covered.
    const auto q = CTocState::Quarters({0, 36, 100, 73});
    EXPECT_EQ(q[0].bottom - q[0].top, 9);
    EXPECT_EQ(q[3].bottom, 73);
}

TEST(TocState, RepeatAccelerates) {
    CTocRepeat repeat;
    // The wait starts at 100 and drops by 2 for each repeat. It reaches 10 at the 46th call and
    // stays there, so 60 calls also cover the limit.
    for (int n = 1; n <= 60; ++n) EXPECT_EQ(repeat.Next(), std::max(10, 100 - 2 * (n - 1))) << n;
    repeat.Reset();
    EXPECT_EQ(repeat.Next(), 100);
}

TEST(TocState, LeaveAndPlacement) {
    // From the list onto an arrow the cursor stays inside the window.
    EXPECT_FALSE(CTocState::LeaveNotifies({10, 5}, {200, 300}));
    // The size itself is already outside: at a height of 300 the last row inside is 299.
    EXPECT_TRUE(CTocState::LeaveNotifies({10, 300}, {200, 300}));
    EXPECT_TRUE(CTocState::LeaveNotifies({-1, 5}, {200, 300}));

    // The height is 36 per entry, held between 300 and 800: one entry would need only 36, and a
    // hundred would need 3600.
    for (auto [entries, height] : {std::pair{1, 300}, {10, 360}, {100, 800}})
        EXPECT_EQ(CTocState::PopupHeight(entries), height) << entries;
    const RECT screen{0, 0, 1920, 1080};
    // The popup is 200 wide and lines up with the right and bottom edges of the given rectangle:
    // 700 - 200 = 500 and 900 - 360 = 540.
    EXPECT_EQ(CTocState::PopupRect({100, 100, 700, 900}, 10, screen, 840), (RECT{500, 540, 700, 900}));
    // Lining up at the right would give 150 - 200 = -50, so it is moved back to the screen's left
    // edge.
    EXPECT_EQ(CTocState::PopupRect({-50, 100, 150, 400}, 3, screen, 340).left, 0);
    // Too high near the top: starts at the previous-group button, cut at the screen's bottom.
    EXPECT_EQ(CTocState::PopupRect({100, 10, 700, 200}, 30, screen, 140), (RECT{500, 140, 700, 940}));
}

}  // namespace
}  // namespace TocStateTest_cpp
