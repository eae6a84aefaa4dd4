// The hover tip window: what it shows and refuses, its sizes, where it opens on the monitor, and
// its auto-hide timer.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include "Chrome/UiColorScheme.h"
#include "FileListUI/ThumbnailInfoTips.h"
#include "ReferenceImage.h"

namespace {

wxImage Plain(int w, int h) {
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), 30, 160, 60);
    return image;
}

TEST(ThumbnailInfoTips, PlacementOnTheMonitor) {
    const wxRect monitor(0, 0, 1024, 768);
    struct Case {
        const char* name;
        wxSize size;
        wxPoint anchor;
        wxPoint expected;
    } cases[] = {
        {"below and right of the anchor", {200, 100}, {100, 100}, {116, 116}},
        {"past the bottom goes above the pointer", {200, 100}, {100, 700}, {116, 600}},
        {"then crossing the top is pushed against the bottom", {200, 760}, {100, 700}, {116, 8}},
        {"wider than the monitor starts at its left", {1100, 100}, {500, 100}, {0, 116}},
        {"past the right edge", {200, 100}, {1000, 100}, {824, 116}},
    };
    for (const Case& c : cases) EXPECT_EQ(CThumbnailInfoTips::PlaceTip(c.size, c.anchor, monitor), c.expected) << c.name;
    // A second monitor's own rectangle.
    EXPECT_EQ(CThumbnailInfoTips::PlaceTip({200, 100}, {1100, 550}, wxRect(1024, 0, 800, 600)), wxPoint(1116, 450));
}

TEST(ThumbnailInfoTips, SizesOfTextPictureAndGroupTips) {
    const wxBitmap text = CThumbnailInfoTips::RenderTextTip(L"Name: a.jpg", wxImage(), false);
    const wxBitmap picture = CThumbnailInfoTips::RenderTextTip(L"Name: a.jpg", Plain(4000, 3000), false);
    ASSERT_TRUE(text.IsOk());
    // The picture is fitted into 320 x 320, never enlarged.
    EXPECT_GE(picture.GetWidth(), text.GetWidth() - 40 + 320);
    EXPECT_GE(picture.GetHeight(), 240);
    const wxBitmap small = CThumbnailInfoTips::RenderTextTip(L"", Plain(50, 40), false);
    EXPECT_EQ(small.GetWidth(), 50 + 16);
    EXPECT_EQ(small.GetHeight(), 40 + 16);

    const int one = CThumbnailInfoTips::RenderGroupTip(L"Group", L"1", {}, 1, false).GetWidth();
    const int four = CThumbnailInfoTips::RenderGroupTip(L"Group", L"4", {}, 4, false).GetWidth();
    EXPECT_EQ(one, 218);
    EXPECT_EQ(four, 4 * 100 + 5 * 5 + 4);
    // However many items come, the width is that of four boxes.
    EXPECT_EQ(CThumbnailInfoTips::RenderGroupTip(L"Group", L"1000", {}, 1000, false).GetWidth(), four);
    // No items leaves the title and the second line.
    const wxBitmap none = CThumbnailInfoTips::RenderGroupTip(L"Group", L"0", {}, 0, false);
    EXPECT_LT(none.GetHeight(), CThumbnailInfoTips::RenderGroupTip(L"Group", L"1", {}, 1, false).GetHeight() - 100);
    // The shadow takes four more pixels each way.
    EXPECT_EQ(CThumbnailInfoTips::RenderTextTip(L"x", wxImage(), true).GetWidth(),
              CThumbnailInfoTips::RenderTextTip(L"x", wxImage(), false).GetWidth() + 4);
}

TEST(ThumbnailInfoTips, ShowRefusesEmptyTipsHidesAndRestartsItsTimer) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tips", wxPoint(0, 0), wxSize(400, 300));
    frame->Show();
    {
        CThumbnailInfoTips tips;
        tips.Hide();  // before any show: nothing
        EXPECT_FALSE(tips.IsTipShown());
        EXPECT_EQ(tips.ShowTip(L"", {}, {10, 10}, true, false, true, false, frame, wxImage()), 0);
        EXPECT_EQ(tips.ShowTip(L"hidden", {}, {10, 10}, true, false, false, false, frame, wxImage()), 0);
        EXPECT_FALSE(tips.IsTipShown());
        // A picture tip with nothing at all answers 1 and stays closed.
        EXPECT_EQ(tips.ShowTip(L"", {}, {10, 10}, true, true, true, false, frame, wxImage()), 1);
        EXPECT_FALSE(tips.IsTipShown());

        EXPECT_EQ(tips.ShowTip(L"Name: a.jpg", {}, {100, 50}, true, false, true, false, frame, wxImage()), 1);
        EXPECT_TRUE(tips.IsTipShown());
        EXPECT_TRUE(tips.IsAutoHideRunning());
        EXPECT_EQ(tips.GetTipText(), L"Name: a.jpg");
        EXPECT_EQ(tips.GetWindow()->GetPosition(), wxPoint(116, 66));
        // Without auto-hide the timer stops: the tip stays until Hide.
        EXPECT_EQ(tips.ShowTip(L"again", {}, {100, 50}, false, false, true, false, frame, wxImage()), 1);
        EXPECT_FALSE(tips.IsAutoHideRunning());
        EXPECT_TRUE(tips.IsTipShown());
        tips.Hide();
        EXPECT_FALSE(tips.IsTipShown());
        EXPECT_EQ(tips.ShowGroupTip(L"Group", L"3", CDirRefTable(), {}, {100, 50}, true, false, frame), 1);
        EXPECT_TRUE(tips.IsTipShown());
        EXPECT_EQ(tips.GetWindow()->GetSize().x, 218);
    }
    // A tip whose owner goes first is gone with it.
    {
        auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
        owner->Show();
        CThumbnailInfoTips tips;
        tips.ShowTip(L"text", {}, {10, 10}, true, false, true, false, owner, wxImage());
        delete owner;
        EXPECT_EQ(tips.GetWindow(), nullptr);
        tips.Hide();
    }
    frame->Destroy();
}

// The rendered looks with their alpha, in the light (0) and dark (2) schemes: a text tip, a picture
// tip, a group tip of three (one without a picture) and a tip without a picture beside its text.
TEST(ThumbnailInfoTips, RenderedLooksInTwoSchemes) {
    // System colours pinned as the renderer's pictures pin them.
    SetUiSystemColorProvider([](int c) -> COLORREF {
        switch (c) {
            case kSysWindow: return RGB(255, 255, 255);
            case kSysWindowText: return RGB(0, 0, 0);
            case kSysHighlight: return RGB(51, 102, 204);
            default: return RGB(212, 208, 200);
        }
    });
    for (int scheme : {0, 2}) {
        SetUiColorScheme(scheme);
        const wxImage picture = Plain(160, 120);
        const std::vector<wxBitmap> boxes = {wxBitmap(Plain(160, 120)), wxBitmap(), wxBitmap(Plain(90, 120))};
        const std::pair<const char*, wxBitmap> looks[] = {
            {"text", CThumbnailInfoTips::RenderTextTip(L"Name: a.jpg\nSize: 2.3 KB", wxImage(), true)},
            {"picture", CThumbnailInfoTips::RenderTextTip(L"Name: a.jpg", picture, true)},
            {"group", CThumbnailInfoTips::RenderGroupTip(L"/home/someone/Pictures/trip", L"3", boxes, 3, true)},
        };
        for (const auto& [name, bitmap] : looks) {
            const wxImage image = bitmap.ConvertToImage();
            ASSERT_TRUE(image.HasAlpha()) << name;
            const std::string reference = std::string("info-tip-") + name + "-scheme" + std::to_string(scheme);
            EXPECT_TRUE(MatchesReference(image, reference)) << reference;
        }
    }
    // The pinned system colours stay: they are the other pictures' of this binary too.
    SetUiColorScheme(0);
}

}  // namespace
