// The hover tip window: what it shows and refuses, its sizes, where it opens on the monitor, and
// its auto-hide timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "Chrome/UiColorScheme.h"
#include "DataUI/IconBitmaps.h"
#include "FileListUI/ThumbnailInfoTips.h"
#include "ReferenceImage.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace ThumbnailInfoTipsTest_cpp {
namespace {
namespace {

constexpr int kAutoHideMsForTest = CThumbnailInfoTips::kAutoHideMs;

wxImage Plain(int w, int h) {
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), 30, 160, 60);
    return image;
}

// A 32-pixel icon with soft edges: a red disc on transparency.
wxBitmap MadeIcon() {
    wxImage image(32, 32);
    image.InitAlpha();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double d = std::hypot(x - 15.5, y - 15.5);
            image.SetRGB(x, y, 200, 40, 40);
            image.SetAlpha(x, y, (unsigned char)std::clamp(int((14 - d) * 255), 0, 255));
        }
    return wxBitmap(image, 32);
}

DirEntryRefCountPtr MakeItem(const std::wstring& path) {
    FindData data;
    data.name = path.substr(path.rfind(L'/') + 1);
    return DirEntryRefCountPtr(new CDirEntry(path, data));
}

// Whether the rows of `area` are each one colour: the body's gradient with nothing drawn on it.
bool BareRows(const wxImage& image, const wxRect& area) {
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x + 1; x < area.GetRight(); ++x)
            if (image.GetRed(x, y) != image.GetRed(area.x, y) || image.GetGreen(x, y) != image.GetGreen(area.x, y) ||
                image.GetBlue(x, y) != image.GetBlue(area.x, y))
                return false;
    return true;
}

TEST(ThumbnailInfoTips, PlacementOnTheMonitor) {
    const wxRect monitor(0, 0, 1024, 768);
    struct Case {
        const char* name;
        wxSize size;
        wxPoint anchor;
        wxPoint expected;
    } cases[] = {
        {"below the anchor", {200, 100}, {100, 100}, {100, 116}},
        {"past the bottom goes above the pointer", {200, 100}, {100, 700}, {100, 600}},
        {"then crossing the top is pushed against the bottom", {200, 760}, {100, 700}, {100, 8}},
        {"wider than the monitor starts at its left", {1100, 100}, {500, 100}, {0, 116}},
        {"past the right edge", {200, 100}, {1000, 100}, {824, 116}},
    };
    for (const Case& c : cases) EXPECT_EQ(CThumbnailInfoTips::PlaceTip(c.size, c.anchor, monitor), c.expected) << c.name;
    // A second monitor's own rectangle.
    EXPECT_EQ(CThumbnailInfoTips::PlaceTip({200, 100}, {1100, 550}, wxRect(1024, 0, 800, 600)), wxPoint(1100, 450));
}

TEST(ThumbnailInfoTips, SizesOfTextPictureAndGroupTips) {
    const wxBitmap text = CThumbnailInfoTips::RenderTextTip(L"Name: a.jpg", wxImage(), false, false);
    const wxBitmap picture = CThumbnailInfoTips::RenderTextTip(L"Name: a.jpg", Plain(4000, 3000), false, true);
    const wxBitmap noPicture = CThumbnailInfoTips::RenderTextTip(L"Name: a.jpg", wxImage(), false, true);
    ASSERT_TRUE(text.IsOk());
    // The picture is fitted into 320 x 320, never enlarged; without one the tip is 40 wider.
    EXPECT_EQ(picture.GetWidth(), text.GetWidth() + 320);
    EXPECT_EQ(picture.GetHeight(), 240 + 16);
    EXPECT_EQ(noPicture.GetWidth(), text.GetWidth() + 40);
    const wxBitmap small = CThumbnailInfoTips::RenderTextTip(L"", Plain(50, 40), false, true);
    EXPECT_EQ(small.GetWidth(), 50 + 16);
    EXPECT_EQ(small.GetHeight(), 40 + 16);
    const wxBitmap icon = CThumbnailInfoTips::RenderTextTip(L"", wxImage(), false, true, MadeIcon());
    EXPECT_EQ(icon.GetSize(), wxSize(56, 56));
    EXPECT_FALSE(CThumbnailInfoTips::RenderTextTip(L"", wxImage(), false, true).IsOk());

    const wxBitmap one = CThumbnailInfoTips::RenderGroupTip(L"Group", L"1", {wxBitmap(Plain(80, 60))}, {L"a.jpg"}, 1, false);
    const wxBitmap four = CThumbnailInfoTips::RenderGroupTip(L"Group", L"4", {}, {}, 4, false);
    EXPECT_EQ(one.GetSize(), wxSize(218, 140));
    EXPECT_EQ(four.GetSize(), wxSize(430, 140));
    // However many items come, the width is that of four boxes.
    EXPECT_EQ(CThumbnailInfoTips::RenderGroupTip(L"Group", L"1000", {}, {}, 1000, false).GetSize(), four.GetSize());
    // No items leaves the title and the second line: the box's place stays bare.
    const wxBitmap none = CThumbnailInfoTips::RenderGroupTip(L"Group", L"0", {}, {}, 0, false);
    EXPECT_EQ(none.GetSize(), wxSize(218, 140));
    EXPECT_TRUE(BareRows(none.ConvertToImage(), wxRect(57, 20, 100, 116)));
    EXPECT_FALSE(BareRows(one.ConvertToImage(), wxRect(57, 20, 100, 116)));
    // The shadow lies in the four pixels right and below the body, which stay clear without it.
    const wxImage shadowed = CThumbnailInfoTips::RenderTextTip(L"x", wxImage(), true, false).ConvertToImage();
    const wxImage flat = CThumbnailInfoTips::RenderTextTip(L"x", wxImage(), false, false).ConvertToImage();
    ASSERT_EQ(shadowed.GetSize(), flat.GetSize());
    const int x = flat.GetWidth() - 3, y = flat.GetHeight() / 2;
    EXPECT_EQ(flat.GetAlpha(x, y), 0);
    EXPECT_GT(shadowed.GetAlpha(x, y), 0);
    EXPECT_EQ(shadowed.GetRed(x, y), 0);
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
        EXPECT_EQ(tips.GetWindow()->GetPosition(), wxPoint(100, 66));
        EXPECT_EQ(tips.GetTipRect(), wxRect(wxPoint(100, 66), tips.GetWindow()->GetSize()));
        // Without auto-hide the timer stops: the tip stays until Hide.
        EXPECT_EQ(tips.ShowTip(L"again", {}, {100, 50}, false, false, true, false, frame, wxImage()), 1);
        EXPECT_FALSE(tips.IsAutoHideRunning());
        EXPECT_TRUE(tips.IsTipShown());
        tips.Hide();
        EXPECT_FALSE(tips.IsTipShown());
        EXPECT_EQ(tips.ShowGroupTip(L"Group", L"3", CDirRefTable(), {}, {100, 50}, true, false, frame), 1);
        EXPECT_TRUE(tips.IsTipShown());
        EXPECT_EQ(tips.GetWindow()->GetSize().x, 218);

        // An item tip is 218 x 140; without an item only its title shows.
        const DirEntryRefCountPtr item = MakeItem(L"/photos/a.jpg"), other = MakeItem(L"/photos/b.jpg");
        EXPECT_EQ(tips.ShowItemTip(L"Item", item, wxBitmap(Plain(160, 120)), {100, 50}, true, false, frame), 1);
        EXPECT_EQ(tips.GetWindow()->GetSize(), wxSize(218, 140));
        EXPECT_EQ(tips.GetTipItem(), item);
        EXPECT_EQ(tips.ShowItemTip(L"Nothing", {}, wxBitmap(), {100, 50}, true, false, frame), 1);
        EXPECT_EQ(tips.GetWindow()->GetSize(), wxSize(218, 140));
        // A picture tip without a picture shows the icon the item tip showed for the same item
        // only; for another item with nothing else it stays as it was.
        EXPECT_EQ(tips.ShowItemTip(L"Item", item, wxBitmap(), {100, 50}, true, false, frame), 1);
        ASSERT_TRUE(SystemIconBitmap(item->GetIconIndex(true), 32).IsOk());
        EXPECT_EQ(tips.ShowTip(L"", item, {100, 50}, true, true, true, false, frame, wxImage()), 1);
        EXPECT_EQ(tips.GetWindow()->GetSize(), wxSize(56, 56));
        tips.Hide();
        EXPECT_EQ(tips.ShowTip(L"", other, {100, 50}, true, true, true, false, frame, wxImage()), 1);
        EXPECT_FALSE(tips.IsTipShown());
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

// With auto-hide the tip goes 6 seconds after its last show: a second show restarts the time.
// Only the lower bounds are checked, which no load can break; the loop does not run during the
// pause, so the first show's timer cannot fire before the second show.
TEST(ThumbnailInfoTips, ASecondShowRestartsTheAutoHide) {
    using Clock = std::chrono::steady_clock;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tips", wxPoint(0, 0), wxSize(400, 300));
    frame->Show();
    {
        CThumbnailInfoTips tips;
        const Clock::time_point first = Clock::now();
        ASSERT_EQ(tips.ShowTip(L"first", {}, {100, 50}, true, false, true, false, frame, wxImage()), 1);
        // The time between the shows is what the test measures: a pause with the loop held.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        ASSERT_TRUE(tips.IsTipShown());
        const Clock::time_point second = Clock::now();
        ASSERT_EQ(tips.ShowTip(L"second", {}, {100, 50}, true, false, true, false, frame, wxImage()), 1);
        testing_frame::PumpUntil([&] { return !tips.IsTipShown(); }, std::chrono::seconds(60));
        const Clock::time_point hidden = Clock::now();
        EXPECT_FALSE(tips.IsTipShown());
        EXPECT_GE(hidden - second, std::chrono::milliseconds(kAutoHideMsForTest - 100));
        EXPECT_GE(hidden - first, std::chrono::milliseconds(kAutoHideMsForTest + 1900));
    }
    frame->Destroy();
}

// The rendered looks with their alpha, in the light (0) and dark (2) schemes: a text tip, a picture
// tip, a group tip of three (one without a picture) and an item tip without a thumbnail, which
// shows the item's icon on its opaque square.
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
            {"text", CThumbnailInfoTips::RenderTextTip(L"Name: a.jpg\nSize: 2.3 KB", wxImage(), true, false)},
            {"picture", CThumbnailInfoTips::RenderTextTip(L"Name: a.jpg", picture, true, true)},
            {"group", CThumbnailInfoTips::RenderGroupTip(L"/home/someone/Pictures/trip in the mountains", L"(3 items)",
                                                         boxes, {L"first.jpg", L"second.jpg", L"a long third name.jpg"},
                                                         3, true)},
            {"item-icon", CThumbnailInfoTips::RenderItemTip(L"Status", true, wxBitmap(), MadeIcon(), L"a.jpg", true)},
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
}  // namespace
}  // namespace ThumbnailInfoTipsTest_cpp
