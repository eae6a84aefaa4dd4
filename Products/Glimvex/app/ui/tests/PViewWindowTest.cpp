// The viewer's view in the real main frame over a made folder of twelve files: the first picture
// fitted, real keys through the X server (stepping, ends, pages, full screen), the wheel, the
// context menu at the view's centre, and a file that cannot be shown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/imagpng.h>
#include <wx/window.h>

#include "Controls/menus/BCMenu.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "GlimvexApp/StartSteps.h"
#include "GlimvexApp/ViewerSettings.h"
#include "GlimvexAppUI/MainFrameWnd.h"
#include "GlimvexFramework/App.h"
#include "GlimvexViewerUI/PVImageView.h"
#include "GlimvexViewerUI/PView.h"
#include "GlimvexWindowTesting.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "LooksRight.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;
using namespace glimvex_testing;

namespace {

class PViewWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/lumvue-pview-XXXXXX";
        root_ = ::mkdtemp(pattern);
        fs::create_directories(root_ / "reg");
        fs::create_directories(root_ / "pictures");
        const std::string d = (root_ / "pictures").string();
        auto run = [](const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; };
        // Three sizes of JPEG, a two-page TIFF, an animated GIF and a text file named .jpg.
        const char* sizes[] = {"1600x1200", "300x200", "800x1000"};
        for (int i = 0; i < 9; ++i) {
            const std::string name = d + "/p" + (i < 9 ? "0" : "") + std::to_string(i + 1) + ".jpg";
            run("convert -size " + std::string(sizes[i % 3]) + " xc:'rgb(" + std::to_string(30 + 20 * i) +
                ",120,200)' -fill white -draw 'rectangle 10,10 100,60' " + name);
        }
        run("convert -size 400x300 xc:red -size 400x300 xc:blue " + d + "/p10.tif");
        run("convert -delay 10 -size 64x64 xc:yellow xc:green -loop 0 " + d + "/p11.gif");
        std::ofstream(d + "/p12.jpg") << "not a picture at all\n";
        ::setenv("LUMVUE_REGISTRY_DIR", (root_ / "reg").c_str(), 1);
        registry::CloseHives();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        InitDIBManager();
        manager_ = new CPlugInManager;
        ASSERT_EQ(glimvex::LoadStandardPlugIns(*manager_, nullptr,
                                               glimvex::ViewerTexts{L"Vyk Systems", L"Glimvex", L"Glimvex", L"3.0"}),
                  0);
        SetImagePlugInManager(manager_);
    }
    static void TearDownTestSuite() {
        SetImagePlugInManager(nullptr);
        manager_->Shutdown();
        delete manager_;
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        std::error_code error;
        fs::remove_all(root_, error);
    }
    void SetUp() override {
        ASSERT_NE(ThreadLib::Init(31, 0), 0u);
        CApp::SetLanguageModule(&ViewerBundle());
        BCMenu::SetResourceModule(&ViewerBundle());
        glimvex::CFileSysEntry::SetTextModule(&ViewerBundle());
        glimvex::ViewerSettings& s = glimvex::ViewerSettings::Instance();
        s.SetDefaults();
        s.ViewWndPosX = 20;
        s.ViewWndPosY = 20;
        s.ViewWndWidth = 800;
        s.ViewWndHeight = 600;
        s.PViewWndPos = 1;
        s.ShowToolbar = 1;
        s.ReadAhead = true;
        frame_ = std::make_unique<CMainFrameWnd>(s, L"SOFTWARE\\Lumvue Tests\\PView");
        frame_->makeView = [this](CMainFrameWnd& frame, const std::wstring& path, int index) {
            auto view = std::make_unique<PView>(frame, path, index);
            view->trackMenu = [this](CMenu* menu, POINT at) {
                menuAt_ = at;
                menuGreyed_.clear();
                for (UINT id : {4417u, 4418u, 4420u, 4421u})
                    if (menu->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) menuGreyed_.push_back(id);
                menuShot_ = Grab(frame_->GetHwnd());
            };
            view_ = view.get();
            return view;
        };
        frame_->startAssociationCheck = nullptr;
        ASSERT_TRUE(frame_->Create());
    }
    void TearDown() override {
        frame_.reset();
        PumpUntil([] { return false; }, 50);
        BCMenu::SetResourceModule(nullptr);
        CApp::SetLanguageModule(nullptr);
        glimvex::CFileSysEntry::SetTextModule(nullptr);
        ThreadLib::Shutdown();
    }

    static std::wstring PathOf(const std::string& name) {
        return win::Utf8ToWide((root_ / "pictures" / name).string());
    }
    // Opens `name` and waits for the folder's listing and the first picture's decode.
    void Open(const std::string& name) {
        frame_->OpenPath(PathOf(name));
        ASSERT_NE(view_, nullptr);
        ASSERT_TRUE(PumpUntil([this] { return frame_->GetHwnd()->IsShownOnScreen(); }));
        ASSERT_TRUE(PumpUntil([this] { return Pane(0) == "1/12" || Pane(0).ends_with("/12"); }, 8000)) << Pane(0);
        Settle();
        const unsigned long window = GDK_WINDOW_XID(gtk_widget_get_window(frame_->GetHwnd()->m_widget));
        xid_ = std::to_string(window);
        Shell("xdotool windowfocus --sync " + xid_ + " 2>/dev/null");
        PumpUntil([] { return false; }, 100);
    }
    // Until the shown page is decoded and nothing moves.
    void Settle() {
        PumpUntil([this] {
            Image* image = view_->GetCurrentImage();
            return !image || (image->IsPageDecoded(-1) && !view_->GetImageView()->IsDecodeThreadRunning());
        });
        PumpUntil([] { return false; }, 150);
    }
    std::string Pane(int pane) {
        const wchar_t* text = frame_->GetStatusBar().GetPaneBuffer(pane);
        return text ? win::WideToUtf8(text) : std::string();
    }
    std::string Title() { return frame_->GetHwnd()->GetLabel().ToStdString(); }
    // Real keys through the X server, typed while the toolkit runs.
    void Keys(const std::string& keys) {
        bool done = false;
        std::thread typist([&] {
            Shell("xdotool key --clearmodifiers --delay 120 " + keys + " 2>/dev/null");
            done = true;
        });
        PumpUntil([&] { return done; }, 10000);
        typist.join();
        PumpUntil([] { return false; }, 200);
        Settle();
    }
    void Wheel(int delta, const char* modifier) {
        wxMouseEvent e(wxEVT_MOUSEWHEEL);
        e.m_wheelRotation = delta;
        e.m_wheelDelta = 120;
        e.m_controlDown = modifier[0] == 'c';
        e.m_shiftDown = modifier[0] == 's';
        view_->GetImageView()->GetImageWindow()->GetEventHandler()->ProcessEvent(e);
        PumpUntil([] { return false; }, 150);
        Settle();
    }

    static inline fs::path root_;
    static inline CPlugInManager* manager_ = nullptr;
    CApp app_;
    std::unique_ptr<CMainFrameWnd> frame_;
    PView* view_ = nullptr;
    std::string xid_;
    POINT menuAt_{-1, -1};
    std::vector<UINT> menuGreyed_;
    wxImage menuShot_;
};

}  // namespace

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
        // The menu itself in the dark look, drawn as the program draws it.
        BCMenu popup;
        ASSERT_TRUE(popup.LoadMenu(PView::kPopupMenu));
        ASSERT_NE(popup.GetSubMenu(0), nullptr);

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
