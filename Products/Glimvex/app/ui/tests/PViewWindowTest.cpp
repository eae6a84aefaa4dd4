// The viewer's view in the real main frame over a made folder of twelve files: the first picture
// fitted, real keys through the X server (stepping, ends, pages, full screen), the wheel, the
// context menu at the view's centre, and a file that cannot be shown.
#include "PViewFixture.h"


namespace PViewWindowTest_cpp {
namespace {

TEST_F(PViewWindow, FirstPictureFittedThenKeysStepThroughTheFolder) {
    for (const char* theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        ::setenv("GTK_THEME", theme, 1);
        Open("p01.jpg");
        EXPECT_EQ(Title(), "p01.jpg - Glimvex");
        EXPECT_EQ(Pane(0), "1/12");
        EXPECT_EQ(Pane(3), "1600x1200x24b JPEG Image");
        // 1600 by 1200 in the view: shrunk by its height, centred.
        const SIZE area = view_->GetViewSize();
        const double fit = std::min(double(area.cx) / 1600, double(area.cy) / 1200);
        EXPECT_DOUBLE_EQ(view_->GetImageView()->GetZoom(), fit);
        EXPECT_EQ(Pane(5), std::to_string(int(fit * 100)) + "%");
        const wxRect inner = view_->GetImageView()->GetImageWindow()->GetRect();
        EXPECT_EQ(inner.height, int(1200 * fit + 0.5));
        EXPECT_NEAR(inner.x, (area.cx - inner.width) / 2, 1);
        // The view draws its own look: one reference for both themes.
        EXPECT_TRUE(MatchesReference(Grab(view_->GetHwnd()), "glimvex-view-fit"));
        const wxImage shot = Grab(frame_->GetHwnd());
        shot.SaveFile((root_ / (std::string("view-") + (theme[7] ? "dark" : "light") + ".png")).string(),
                      wxBITMAP_TYPE_PNG);
        if (const char* keep = std::getenv("LUMVUE_KEEP_SHOTS"))
            shot.SaveFile((fs::path(keep) / (std::string("pview-") + (theme[7] ? "dark" : "light") + ".png")).string(),
                          wxBITMAP_TYPE_PNG);
        // The picture's white rectangle sits in its top left corner; the background beside it.
        const wxPoint offset = view_->GetHwnd()->GetPosition();
        const wxColour white = looks::PixelAt(shot, offset.x + inner.x + int(50 * fit), offset.y + inner.y + int(30 * fit));
        EXPECT_GT(white.Red(), 200);
        EXPECT_GT(white.Blue(), 200);
        const wxColour picture = looks::PixelAt(shot, offset.x + inner.x + inner.width / 2, offset.y + inner.y + inner.height / 2);
        EXPECT_NEAR(picture.Green(), 120, 12);
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(0, shot.GetHeight() - 20, 300, 20))) << "the status bar";

        // The keypad's / is actual size, its * fits again.
        Keys("KP_Divide");
        EXPECT_DOUBLE_EQ(view_->GetImageView()->GetZoom(), 1.0);
        EXPECT_EQ(frame_->GetFitMode(), 2);
        Keys("KP_Multiply");
        EXPECT_DOUBLE_EQ(view_->GetImageView()->GetZoom(), fit);
        EXPECT_EQ(frame_->GetFitMode(), 3);

        Keys("space");
        EXPECT_EQ(Title(), "p02.jpg - Glimvex");
        EXPECT_EQ(Pane(0), "2/12");
        EXPECT_DOUBLE_EQ(view_->GetImageView()->GetZoom(), 1.0) << "a small picture is not enlarged";
        Keys("End");
        EXPECT_EQ(Pane(0), "12/12");
        Keys("Home");
        EXPECT_EQ(Pane(0), "1/12");
        Keys("BackSpace");  // from the first: the last
        EXPECT_EQ(Pane(0), "12/12");
        Keys("space");      // from the last: the first
        EXPECT_EQ(Pane(0), "1/12");
        TearDown();
        view_ = nullptr;
        SetUp();
    }
}

TEST_F(PViewWindow, PagesZoomWheelAndTheFileThatCannotBeShown) {
    Open("p10.tif");
    EXPECT_EQ(Pane(0), "10/12");
    EXPECT_EQ(view_->GetImageView()->GetShownPage(), 0);
    CMenu* menu = frame_->GetMenu();
    Keys("shift+Prior");
    EXPECT_EQ(view_->GetImageView()->GetShownPage(), 0) << "no page before the first";
    Keys("shift+Next");
    EXPECT_EQ(view_->GetImageView()->GetShownPage(), 1);
    EXPECT_EQ(Pane(0), "10/12") << "the same file";
    Keys("shift+Next");
    EXPECT_EQ(view_->GetImageView()->GetShownPage(), 1) << "no page after the last";
    Keys("shift+Prior");
    EXPECT_EQ(view_->GetImageView()->GetShownPage(), 0);
    // The wheel: Shift pages, Ctrl zooms, alone it changes the picture.
    Wheel(-120, "s");
    EXPECT_EQ(view_->GetImageView()->GetShownPage(), 1);
    Wheel(120, "c");
    EXPECT_DOUBLE_EQ(view_->GetImageView()->GetZoom(), 1.5);
    EXPECT_EQ(Pane(5), "150%");
    EXPECT_TRUE(view_->IsManualZoom());
    Wheel(-120, "c");
    EXPECT_DOUBLE_EQ(view_->GetImageView()->GetZoom(), 1.0);
    Wheel(0, "");
    EXPECT_EQ(Pane(0), "10/12") << "a zero turn does nothing";
    Wheel(-120, "");
    EXPECT_EQ(Pane(0), "11/12");
    Wheel(-120, "");
    // The text file: the entry's texts, 40116 in the size pane and no picture.
    EXPECT_EQ(Pane(0), "12/12");
    EXPECT_EQ(Title(), "p12.jpg - Glimvex");
    EXPECT_EQ(Pane(3), win::WideToUtf8(LoadResourceString(&ViewerBundle(), 40116)));
    EXPECT_FALSE(view_->GetImageView()->GetImageWindow()->IsShown());
    EXPECT_TRUE(menu->GetMenuState(4418, MF_BYCOMMAND) & MF_GRAYED) << "the last file";
    Wheel(120, "");
    EXPECT_EQ(Pane(0), "11/12");
}

TEST_F(PViewWindow, ContextMenuAtTheCentreAndFullScreen) {
    for (const char* theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        ::setenv("GTK_THEME", theme, 1);
        Open("p01.jpg");
        Keys("shift+F10");
        const wxSize client = view_->GetHwnd()->GetClientSize();
        const wxPoint centre = view_->GetHwnd()->ClientToScreen(wxPoint(client.x / 2, client.y / 2));
        EXPECT_EQ(menuAt_.x, centre.x);
        EXPECT_EQ(menuAt_.y, centre.y);
        EXPECT_EQ(menuGreyed_, (std::vector<UINT>{4417, 4420})) << "nothing before the first file";
        // The themed menu itself opened there, in the dark look whatever the theme.
        ASSERT_TRUE(menuShot_.IsOk()) << "the menu did not open";
        EXPECT_NEAR(menuLevel_.x, centre.x, 2);
        EXPECT_NEAR(menuLevel_.y, centre.y, 2);
        const wxColour back = looks::Background(menuShot_, wxRect(0, 0, menuShot_.GetWidth(), menuShot_.GetHeight()));
        EXPECT_LT(looks::Luminance(back.Red(), back.Green(), back.Blue()), 0.3);
        EXPECT_TRUE(looks::TextIsReadable(menuShot_, wxRect(32, 4, menuShot_.GetWidth() - 40, 60)));
        if (const char* keep = std::getenv("LUMVUE_KEEP_SHOTS"))
            menuShot_.SaveFile((fs::path(keep) / (std::string("pview-menu-") + (theme[7] ? "dark" : "light") + ".png")).string(),
                               wxBITMAP_TYPE_PNG);

        Keys("f");
        EXPECT_TRUE(view_->IsFullScreen());
        PumpUntil([this] { return view_->GetHwnd()->GetClientSize().x > 800; }, 3000);
        const SIZE screen = view_->GetViewSize();
        EXPECT_DOUBLE_EQ(view_->GetImageView()->GetZoom(), std::min({double(screen.cx) / 1600, double(screen.cy) / 1200, 1.0}));
        Keys("Escape");
        EXPECT_FALSE(view_->IsFullScreen());
        EXPECT_EQ(frame_->GetHwnd()->GetSize(), wxSize(800, 600));
        TearDown();
        view_ = nullptr;
        SetUp();
    }
}

}  // namespace
}  // namespace PViewWindowTest_cpp
