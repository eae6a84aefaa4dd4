// The strip's small viewer driven as a person does, over files made by ImageMagick (a JPEG, a
// three-page TIFF through libtiff, a two-frame animated GIF): stepping with and without wrap, the
// page buttons, zoom, full screen and the ways it closes, each giving its owner back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>

#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/UiDrawing.h"
#include "CompareStrip/ImageViewRules.h"
#include "CompareStripUI/ImageViewFrame.h"
#include "ImageDocument/Image.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "ImageLibUI/ImageView.h"
#include "PlugIns/PlugInManager.h"
#include "ScreenCapture.h"
#include "StripTesting.h"
#include "WindowTesting.h"

namespace ImageViewFrameTest_cpp {
namespace {

namespace fs = std::filesystem;

using strip_testing::SettleUntil;
using strip_testing::Shell;

CImageViewFrame* ShownViewer() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<CImageViewFrame*>(window); frame && !frame->IsBeingDeleted()) return frame;
    return nullptr;
}

class ImageViewFrameTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        strip_testing::LoadPlugInsOnce("imageview-journal");
    }
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "imageview-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        ASSERT_EQ(Shell("convert -size 640x480 gradient:navy-orange -quality 90 '" + Path("beach.jpg") + "'"), "");
        ASSERT_EQ(Shell("convert -size 320x240 xc:red xc:green xc:blue -compress lzw '" + Path("scan.tif") + "'"), "");
        ASSERT_EQ(Shell("convert -delay 20 -size 160x120 xc:yellow xc:purple -loop 0 '" + Path("run.gif") + "'"), "");
        ASSERT_EQ(Shell("tiffinfo '" + Path("scan.tif") + "' | grep -c 'Image Width'"), "3\n");
        owner_ = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(40, 40), wxSize(300, 200));
        owner_->Show();
        Settle(5);
    }
    void TearDown() override {
        if (CImageViewFrame* viewer = ShownViewer()) viewer->Destroy();
        owner_->Destroy();
        Settle(5);
        ApplyUiColorScheme(0);
        fs::remove_all(root_);
    }
    std::string Path(const std::string& name) const { return (root_ / name).string(); }
    std::wstring WidePath(const std::string& name) const { return (root_ / name).wstring(); }

    // The viewer on `names`, once the first picture is complete on the screen.
    CImageViewFrame* Open(std::initializer_list<const char*> names) {
        std::vector<std::wstring> paths;
        for (const char* name : names) paths.push_back(WidePath(name));
        CImageViewFrame* viewer = CImageViewFrame::Open(owner_, paths, 1.0);
        EXPECT_NE(viewer, nullptr);
        if (viewer) {
            EXPECT_TRUE(WaitShown(viewer, 0));
        }
        return viewer;
    }
    static bool WaitShown(CImageViewFrame* viewer, int index) {
        return SettleUntil([&] {
            CImageViewWnd2* window = viewer->GetImageWindow();
            // An animation goes on playing: its first frame is enough.
            return viewer->IsShown() && window->GetCurrentIndex() == index && window->GetImage() &&
                   (window->GetView()->IsPictureComplete() ||
                    (window->GetImage()->IsAnimated() && window->GetView()->GetDecodedRows() > 0));
        });
    }
    static void Key(CImageViewFrame* viewer, int code) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.SetEventObject(viewer);
        viewer->GetEventHandler()->ProcessEvent(key);
    }
    static bool Enabled(CImageViewFrame* viewer, int command) {
        return viewer->GetToolBarWindow()->GetToolEnabled(command);
    }
    static std::string Caption(CImageViewFrame* viewer) { return viewer->GetTitle().ToStdString(); }
    static void Shoot(wxWindow* window, const std::string& name, int scheme) {
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) {
            window->Raise();
            Settle(20);
            CaptureFromScreen(window).SaveFile(std::string(dir) + "/" + name + (scheme ? "-dark.png" : ".png"));
        }
    }

    fs::path root_;
    wxFrame* owner_ = nullptr;
};

// Right, Right, Space wraps to the first; the TIFF's Page Down shows page 2 at 100 %; the GIF
// never enables the page buttons; Escape closes and the owner takes input again.
TEST_F(ImageViewFrameTest, StepsPagesAndEscape) {
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        CImageViewFrame* viewer = Open({"beach.jpg", "scan.tif", "run.gif"});
        ASSERT_NE(viewer, nullptr);
        EXPECT_FALSE(owner_->IsEnabled());
        EXPECT_FALSE(Enabled(viewer, kImageViewPreviousImageCommand));
        EXPECT_TRUE(Enabled(viewer, kImageViewNextImageCommand));
        EXPECT_FALSE(Enabled(viewer, kImageViewNextPageCommand));
        EXPECT_EQ(Caption(viewer).rfind("Lumvue Pro - ", 0), 0u) << Caption(viewer);
        EXPECT_NE(Caption(viewer).find("@ 100%"), std::string::npos) << Caption(viewer);
        Shoot(viewer, "image-view-frame", scheme);

        Key(viewer, WXK_RIGHT);
        ASSERT_TRUE(WaitShown(viewer, 1));
        EXPECT_TRUE(Enabled(viewer, kImageViewNextPageCommand));
        EXPECT_FALSE(Enabled(viewer, kImageViewPreviousPageCommand));
        EXPECT_NE(Caption(viewer).find("[1/3]"), std::string::npos) << Caption(viewer);
        Key(viewer, '+');
        EXPECT_EQ(viewer->GetImageWindow()->GetZoomPercent(), 150);
        EXPECT_NE(Caption(viewer).find("@ 150%"), std::string::npos) << Caption(viewer);
        Key(viewer, WXK_PAGEDOWN);
        ASSERT_TRUE(SettleUntil([&] { return viewer->GetImageWindow()->GetImage()->GetCurrentPage() == 1; }));
        EXPECT_EQ(viewer->GetImageWindow()->GetZoomPercent(), 100) << "a new page starts at 100 %";
        EXPECT_NE(Caption(viewer).find("[2/3] @ 100%"), std::string::npos) << Caption(viewer);
        EXPECT_TRUE(Enabled(viewer, kImageViewPreviousPageCommand));

        Key(viewer, WXK_RIGHT);
        ASSERT_TRUE(WaitShown(viewer, 2));
        EXPECT_GT(viewer->GetImageWindow()->GetImage()->GetPageCount(), 1);
        EXPECT_FALSE(Enabled(viewer, kImageViewNextPageCommand)) << "an animation has no pages to step";
        EXPECT_FALSE(Enabled(viewer, kImageViewPreviousPageCommand));
        EXPECT_FALSE(Enabled(viewer, kImageViewNextImageCommand));
        EXPECT_EQ(Caption(viewer).find("[1/2]"), std::string::npos) << Caption(viewer);
        Key(viewer, WXK_RIGHT);  // the last stays the last
        EXPECT_EQ(viewer->GetImageWindow()->GetCurrentIndex(), 2);
        Key(viewer, WXK_SPACE);
        ASSERT_TRUE(WaitShown(viewer, 0)) << "Space wraps to the first";

        Key(viewer, WXK_ESCAPE);
        ASSERT_TRUE(SettleUntil([] { return ShownViewer() == nullptr; }));
        EXPECT_TRUE(owner_->IsEnabled());
    }
}

// With one file Space and Backspace show it again and the steps stay disabled; a double click on
// the picture closes the viewer.
TEST_F(ImageViewFrameTest, OneFileReloadsAndADoubleClickCloses) {
    CImageViewFrame* viewer = Open({"beach.jpg"});
    ASSERT_NE(viewer, nullptr);
    for (const int key : {WXK_SPACE, WXK_BACK}) {
        Image* before = viewer->GetImageWindow()->GetImage();
        Key(viewer, key);
        EXPECT_NE(viewer->GetImageWindow()->GetImage(), before) << "the file is read again";
        ASSERT_TRUE(WaitShown(viewer, 0));
        EXPECT_FALSE(Enabled(viewer, kImageViewPreviousImageCommand));
        EXPECT_FALSE(Enabled(viewer, kImageViewNextImageCommand));
    }
    wxWindow* picture = viewer->GetImageWindow()->GetView()->GetWindow();
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(picture);
    picture->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(SettleUntil([] { return ShownViewer() == nullptr; }));
    EXPECT_TRUE(owner_->IsEnabled());
}

// F, Right, F: leaving full screen fits the frame to the picture shown now; the close box gives
// the owner back too.
TEST_F(ImageViewFrameTest, FullScreenThenRightFitsTheNewPicture) {
    CImageViewFrame* viewer = Open({"beach.jpg", "run.gif"});
    ASSERT_NE(viewer, nullptr);
    Key(viewer, 'F');
    EXPECT_TRUE(viewer->IsViewerFullScreen());
    EXPECT_FALSE(viewer->GetToolBarWindow()->IsShown());
    Key(viewer, WXK_RIGHT);
    ASSERT_TRUE(WaitShown(viewer, 1));
    Key(viewer, 'F');
    EXPECT_FALSE(viewer->IsViewerFullScreen());
    EXPECT_TRUE(viewer->GetToolBarWindow()->IsShown());
    // 160 x 120 with the tool bar: the frame is 200 wide at least, and as high as the picture.
    ASSERT_TRUE(SettleUntil([&] {
        const wxSize client = viewer->GetClientSize();
        return client.y == 120 + kImageViewToolBarHeight && viewer->GetSize().x == std::max(160 + viewer->GetSize().x - client.x, 200);
    })) << viewer->GetClientSize().x << " x " << viewer->GetClientSize().y << " in " << viewer->GetSize().x << " x "
        << viewer->GetSize().y;
    viewer->Close();
    ASSERT_TRUE(SettleUntil([] { return ShownViewer() == nullptr; }));
    EXPECT_TRUE(owner_->IsEnabled());
}

}  // namespace
}  // namespace ImageViewFrameTest_cpp
