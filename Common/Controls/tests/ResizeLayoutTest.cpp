// The resizable dialog layout and the dialog item resizer over fake controls.
#include "Controls/DlgItemResizer.h"
#include "Controls/ResizeLayout.h"

#include <gtest/gtest.h>

#include "FakeControlHost.h"

namespace ResizeLayoutTest_cpp {
namespace {

TEST(ResizeLayout, AnchorsFollowThePane) {
    struct Case {
        int flags;
        RECT after;  // the control started at (20, 10, 70, 30) in a 200 x 100 dialog, now 400 x 100
    };
    const Case cases[] = {
        {AnchorLeft | AnchorRight, {20, 10, 270, 30}},
        {AnchorLeft | AnchorWidth, {20, 10, 70, 30}},
        {AnchorRight | AnchorWidth, {220, 10, 270, 30}},
        {AnchorWidth, {65, 10, 115, 30}},  // centred on its per-mille span 100..350
        {0, {40, 10, 140, 30}},            // scales
    };
    for (const Case& c : cases) {
        FakeControlHost host;
        host.rects[7] = {20, 10, 70, 30};
        CResizeLayout layout;
        layout.Init(&host, 200, 100);
        ASSERT_TRUE(layout.AddControl(7, 0, c.flags | AnchorTop | AnchorBottom));
        layout.Resize(400, 100);
        EXPECT_EQ(host.rects[7], c.after) << "flags " << c.flags;
    }
}

TEST(ResizeLayout, PanesAndFailures) {
    FakeControlHost host;
    host.rects[1] = {0, 0, 10, 10};
    CResizeLayout layout;
    layout.Init(&host, 500, 100);
    const int left = layout.AddPane(0, 100, PaneLeft | PanePerMille);  // 100 of 500: 200 per mille
    EXPECT_EQ(left, 1);
    EXPECT_EQ(layout.AddPane(0, 50, PaneRight), 0);  // a second child
    EXPECT_EQ(layout.AddPane(9, 50, PaneRight), 0);
    EXPECT_FALSE(layout.AddControl(1, 9, 0));
    EXPECT_FALSE(layout.AddControl(2, 0, 0));
    for (int width : {500, 1000, 35}) {
        layout.Resize(width, 100);
        const RECT child = layout.FindPane(left)->rect;
        EXPECT_EQ(child.left, 0);
        EXPECT_EQ(child.right, width / 5 - 1) << width;
        EXPECT_EQ(layout.FindPane(0)->rect.left, child.right + 1);
    }
    const int bottom = layout.AddPane(left, 20, PaneBottom | PaneKeepOpposite);
    layout.Resize(500, 100);
    EXPECT_EQ(layout.FindPane(left)->rect.bottom, 20);
    EXPECT_EQ(layout.FindPane(bottom)->rect.top, 21);

    // Zero extents leave per-mille terms out instead of dividing by zero.
    CResizeLayout empty;
    empty.Init(&host, 0, 0);
    EXPECT_NE(empty.AddPane(0, 10, PaneTop | PanePerMille), 0);
    EXPECT_TRUE(empty.AddControl(1, 0, 0));
    empty.Resize(100, 100);
}

TEST(DlgItemResizer, FollowsStretchesAndHides) {
    FakeControlHost host;
    host.client = {200, 100};
    host.rects = {{1, {10, 10, 50, 20}}, {2, {150, 70, 190, 90}}, {3, {150, 10, 190, 30}}};
    CDlgItemResizer resizer(&host);
    resizer.Add(1, ResizeKeepLeft | ResizeFollowRight);
    resizer.Add(2, ResizeFollowRight | ResizeFollowBottom);
    resizer.Add(3, ResizeKeepLeft | ResizeHideOutside);
    resizer.Add(4, ResizeKeepLeft);  // unknown: ignored
    resizer.Add(1, 0);               // ignored
    EXPECT_EQ(resizer.GetItemRect(2), (RECT{150, 10, 190, 30}));
    EXPECT_EQ(resizer.GetItemRect(3), RECT{});

    host.client = {300, 150};
    resizer.Resize();
    EXPECT_EQ(host.rects[1], (RECT{10, 10, 150, 20}));
    EXPECT_EQ(host.rects[2], (RECT{250, 120, 290, 140}));

    host.client = {180, 100};  // the third control no longer fits
    resizer.Resize();
    EXPECT_FALSE(host.shown[3]);
    host.client = {200, 100};
    resizer.Resize();
    EXPECT_TRUE(host.shown[3]);
    EXPECT_EQ(host.rects[3], (RECT{150, 10, 190, 30}));
}

}  // namespace
}  // namespace ResizeLayoutTest_cpp
