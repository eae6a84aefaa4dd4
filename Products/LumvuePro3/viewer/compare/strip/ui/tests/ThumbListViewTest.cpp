// The strip's thumbnail list on the screen, over files made by ImageMagick (JPEGs, PNGs, a broken
// file, a 16 x 16 picture) decoded through the codec plug-ins by the pane's decoder: framed
// thumbnails, the small picture at its own size, the broken file's icon, the one row of a low
// pane and the plain modes, in which the list paints no thumbnails; results for a strip that has
// gone are freed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <wx/frame.h>

#include "ChromeUI/UiDrawing.h"
#include "CompareStripUI/ThumbnailViewBCGP.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"
#include "ScreenCapture.h"
#include "StripTesting.h"
#include "WindowTesting.h"

namespace ThumbListViewTest_cpp {
namespace {

namespace fs = std::filesystem;

using strip_testing::SettleUntil;
using strip_testing::Shell;

// Records what the list asks in each paint, over the strip's own answers.
class CountingView : public CAddFileView {
public:
    using CAddFileView::CAddFileView;
    int GetItemInfo(ThumbItemInfo* info) override {
        (info->flags & kThumbInfoThumbnail ? paintAsks : colourAsks)++;
        return CAddFileView::GetItemInfo(info);
    }
    int paintAsks = 0, colourAsks = 0;
};

class ThumbListViewTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        strip_testing::LoadPlugInsOnce("thumblist-journal");
        static ResourceModule bundle;
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle, error)) << win::WideToUtf8(error);
        SetDefaultResourceModule(&bundle);
    }
    static void TearDownTestSuite() { SetDefaultResourceModule(nullptr); }
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "thumblist-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        // Twelve files: JPEGs and PNGs of several shapes, a broken one and a 16 x 16 picture.
        const char* colours[] = {"navy-orange", "red-yellow", "green-blue", "purple-white", "black-cyan"};
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(Shell("convert -size " + std::string(i % 2 ? "300x400" : "400x300") + " gradient:" + colours[i] +
                            " '" + Path("photo-" + std::to_string(i) + ".jpg") + "'"),
                      "");
            ASSERT_EQ(Shell("convert -size 320x200 gradient:" + std::string(colours[4 - i]) + " '" +
                            Path("drawing-" + std::to_string(i) + ".png") + "'"),
                      "");
        }
        ASSERT_EQ(Shell("convert -size 16x16 xc:red '" + Path("small.png") + "'"), "");
        std::ofstream(Path("broken.jpg"), std::ios::binary) << "\xFF\xD8\xFF\xE0 not a picture at all";
        frame_ = new wxFrame(nullptr, wxID_ANY, "strip", wxPoint(20, 20), wxSize(700, 460));
        pane_ = new CThumbnailViewBCGP(frame_);
        frame_->Show();
        Settle(5);
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        Settle(5);
        ApplyUiColorScheme(0);
        fs::remove_all(root_);
    }
    std::string Path(const std::string& name) const { return (root_ / name).string(); }
    CDirRefTable Items() {
        manager_.SetImageTest([](const std::wstring&) { return true; });
        CDirRefTable items;
        for (const char* name : {"photo-0.jpg", "drawing-0.png", "photo-1.jpg", "small.png", "drawing-1.png",
                                 "broken.jpg", "photo-2.jpg", "drawing-2.png", "photo-3.jpg", "drawing-3.png",
                                 "photo-4.jpg", "drawing-4.png"})
            items.Add(manager_.GetDirEntry((root_ / name).wstring()));
        return items;
    }
    static void Shoot(wxWindow* window, const std::string& name, int scheme) {
        window->Raise();
        Settle(10);
        const std::string dir = std::getenv("LUMVUE_SHOT_DIR") ? std::getenv("LUMVUE_SHOT_DIR") : "/tmp";
        CaptureFromScreen(window).SaveFile(dir + "/" + name + (scheme ? "-dark.png" : ".png"));
    }

    fs::path root_;
    CDataManager manager_;
    wxFrame* frame_ = nullptr;
    CThumbnailViewBCGP* pane_ = nullptr;
};

TEST_F(ThumbListViewTest, ThumbnailsTheSmallPictureAndTheBrokenFile) {
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        CAddFileView* strip = pane_->GetList();
        strip->SetColours(ThumbListColours::FromSystem());
        // Painting asks and files; the decodes are the decoder's.
        WatchDecoderOpensOn(std::this_thread::get_id());
        strip->SetEntries(Items());
        strip->Refresh();
        // The files come through the plug-ins; the broken one keeps its placeholder.
        ASSERT_TRUE(SettleUntil([&] {
            for (int row = 0; row < strip->GetRowCount(); ++row)
                if (row != 5 && strip->GetThumbnail(row, 0).IsNull()) return false;
            return true;
        })) << "the thumbnails never came";
        EXPECT_TRUE(strip->GetThumbnail(5, 0).IsNull());
        EXPECT_EQ(DecoderOpensOnWatchedThread(), 0) << "a picture was opened on the interface thread";
        EXPECT_EQ(strip->GetCache().GetPathCount(), 12u) << "one entry or placeholder a file";
        EXPECT_EQ(strip->GetCache().GetCount(), 11u);
        // Decoded to fit the frame, 400 x 300 is drawn 100 x 75 in the 100 x 80 area; the 16 x 16
        // picture stays as it is.
        const RECT frame = strip->ItemFrame(0);
        const CDIBPtr first = strip->GetThumbnail(0, 0);
        EXPECT_EQ(first->GetWidth(), frame.right - frame.left);
        const RECT firstDrawn = ThumbPictureRect(strip->ItemImageRect(0), first->GetWidth(), first->GetHeight(), 100, 80);
        EXPECT_EQ(firstDrawn.right - firstDrawn.left, 100);
        EXPECT_EQ(firstDrawn.bottom - firstDrawn.top, 75);
        EXPECT_EQ(strip->GetThumbnail(3, 0)->GetWidth(), 16);
        EXPECT_EQ(strip->GetThumbnail(3, 0)->GetHeight(), 16);
        strip->Refresh();
        Settle(10);

        const wxImage shot = CaptureFromScreen(strip);
        ASSERT_TRUE(shot.IsOk());
        // The small picture is red at the image area's centre, at its own size.
        const RECT image = strip->ItemImageRect(3);
        const RECT drawn = ThumbPictureRect(image, 16, 16, 100, 80);
        EXPECT_EQ(drawn.right - drawn.left, 16);
        const int cx = int(drawn.left + 8), cy = int(drawn.top + 8);
        EXPECT_GT(shot.GetRed(cx, cy), 200);
        EXPECT_LT(shot.GetGreen(cx, cy), 60);
        // Beside it, inside the image area, the frame's fill.
        const wxColour fill = UiColour(strip->GetColours().frameBackground);
        const int fx = int(drawn.left) - 12;
        EXPECT_NEAR(shot.GetRed(fx, cy), fill.Red(), 12);
        EXPECT_NEAR(shot.GetGreen(fx, cy), fill.Green(), 12);
        EXPECT_EQ(DecoderOpensOnWatchedThread(), 0) << "painting opened a picture";
        WatchDecoderOpensOn({});
        // The mark box sits in every frame: an unticked item shows icon 23038.
        EXPECT_TRUE(strip->StateImage(kThumbUnmarkedIcon).IsOk()) << "the bundle lacks the mark icons";
        Shoot(frame_, "thumb-list-view", scheme);
    }
}

TEST_F(ThumbListViewTest, ALowPaneShowsOneScrollingRow) {
    CAddFileView* strip = pane_->GetList();
    strip->SetEntries(Items());
    const int item = int(strip->GetItemSize().cy);
    frame_->SetClientSize(700, item * 3 / 2 - 10);
    ASSERT_TRUE(SettleUntil([&] { return strip->IsSingleRow(); })) << "the low pane kept its rows";
    Settle(5);
    // Every item on the first row, the later ones to the right.
    EXPECT_EQ(strip->GetItemRect(0).y, strip->GetItemRect(11).y);
    EXPECT_GT(strip->GetItemRect(11).x, strip->GetItemRect(0).x);
    EXPECT_TRUE(strip->HorizontalBar()->IsShown());
    frame_->SetClientSize(700, item * 3);
    ASSERT_TRUE(SettleUntil([&] { return !strip->IsSingleRow(); })) << "growing back kept the one row";
    Settle(5);
    EXPECT_GT(strip->GetItemRect(11).y, strip->GetItemRect(0).y);
}

TEST_F(ThumbListViewTest, PlainModesPaintNoThumbnails) {
    auto* strip = new CountingView(pane_);
    pane_->GetList()->Hide();
    strip->SetSize(pane_->GetClientSize());
    strip->SetEntries(Items());
    for (const int mode : {kThumbViewLargeIcons, kThumbViewSmallIcons, kThumbViewList, kThumbViewDetails}) {
        SCOPED_TRACE(mode);
        strip->SetViewMode(mode);
        strip->paintAsks = strip->colourAsks = 0;
        strip->Refresh();
        strip->Update();
        ASSERT_TRUE(SettleUntil([&] { return strip->colourAsks > 0; })) << "the list never painted";
        EXPECT_EQ(strip->paintAsks, 0) << "a plain mode asked for a thumbnail";
    }
    strip->SetViewMode(kThumbViewThumbnails);
    strip->Refresh();
    strip->Update();
    EXPECT_TRUE(SettleUntil([&] { return strip->paintAsks > 0; }));
}

// The drag picture: 300 x 300 around the cursor, the selected items as painted, the others white.
TEST_F(ThumbListViewTest, TheDragImageKeepsTheSelectedItems) {
    CAddFileView* strip = pane_->GetList();
    strip->SetEntries(Items());
    ASSERT_TRUE(SettleUntil([&] { return !strip->GetThumbnail(0, 0).IsNull(); }));
    strip->SelectItem(0, true);
    const wxRect first = strip->GetItemRect(0), second = strip->GetItemRect(1);
    const wxPoint cursor(second.x + 10, second.y + second.height / 2);
    wxPoint offset;
    const wxBitmap image = strip->BuildDragImage(cursor, &offset);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 300);
    EXPECT_EQ(image.GetHeight(), 300);
    const wxImage pixels = image.ConvertToImage();
    // The area starts at the client's left edge: the cursor is less than 150 pixels in.
    EXPECT_EQ(offset, cursor - wxPoint(0, std::max(0, cursor.y - 150)));
    const auto at = [&](const wxRect& r, wxPoint in) { return in + r.GetTopLeft() - (cursor - offset); };
    // The first item's picture is there; the unselected second item is white.
    const RECT image0 = strip->ItemImageRect(0);
    const wxPoint centre0 = at(wxRect(), wxPoint(int(image0.left + image0.right) / 2, int(image0.top + image0.bottom) / 2));
    // White is the colour key: what was whited out is the mask's.
    ASSERT_TRUE(pixels.HasMask());
    EXPECT_FALSE(pixels.IsTransparent(centre0.x, centre0.y));
    const wxPoint centre1 = at(second, wxPoint(second.width / 2, second.height / 3));
    EXPECT_TRUE(pixels.IsTransparent(centre1.x, centre1.y));
    EXPECT_LT(first.x, second.x);
    // Outside the thumbnail mode there is none.
    strip->SetViewMode(kThumbViewList);
    EXPECT_FALSE(strip->BuildDragImage(cursor, &offset).IsOk());
}

// The strip goes while its files are decoded: what the decoder still delivers is freed.
TEST_F(ThumbListViewTest, AStripThatWentGetsNothing) {
    pane_->GetList()->SetEntries(Items());
    pane_->GetList()->Refresh();
    pane_->GetList()->Update();
    const std::weak_ptr<ThumbResultTarget> target = pane_->GetList()->GetResultTarget();
    frame_->Destroy();
    frame_ = nullptr;
    Settle(5);
    // The pane's decoder is gone with it; the target held by no request any more.
    EXPECT_TRUE(target.expired());
}

}  // namespace
}  // namespace ThumbListViewTest_cpp
