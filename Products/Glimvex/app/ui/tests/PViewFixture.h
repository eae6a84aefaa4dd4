// The viewer's view in the real main frame: the plug-ins, the bundle and the settings of a test,
// a made folder of twelve files, and real keys through the X server.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/imagpng.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "Controls/menus/BCMenu.h"
#include "ControlsUI/menus/MenuPopup.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "GlimvexApp/StartSteps.h"
#include "GlimvexApp/ViewerSettings.h"
#include "GlimvexAppUI/MainFrameWnd.h"
#include "GlimvexFramework/App.h"
#include "GlimvexViewerUI/PVImageView.h"
#include "GlimvexViewerUI/PView.h"
#include "GlimvexViewerUI/ThemedMenus.h"
#include "GlimvexWindowTesting.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "LooksRight.h"
#include "ReferenceImage.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;
using namespace glimvex_testing;

namespace {

// Builds the pictures, hives and plug-in manager once per suite, then gives each test a fresh
// frame whose view factory is replaced, so that the test holds a pointer to the view and sees its
// context menu. A test opens a file first, which also focuses the window, then sends keys or wheel
// turns and reads panes, title and pixels. These helpers run the event loop on the test's own
// thread and end in Settle, so checks after them see a finished decode unless a wait ran out.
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
        // Sizes repeat every three files: p01 is 1600x1200, p02 300x200, p03 800x1000, p04
        // 1600x1200 again. Red climbs from 30 to 190, so each file has its own colour.
        for (int i = 0; i < 9; ++i) {
            const std::string name = d + "/p" + (i < 9 ? "0" : "") + std::to_string(i + 1) + ".jpg";
            run("convert -size " + std::string(sizes[i % 3]) + " xc:'rgb(" + std::to_string(30 + 20 * i) +
                ",120,200)' -fill white -draw 'rectangle 10,10 100,60' " + name);
        }
        run("convert -size 400x300 xc:red -size 400x300 xc:blue " + d + "/p10.tif");
        run("convert -delay 10 -size 64x64 xc:yellow xc:green -loop 0 " + d + "/p11.gif");
        // The temporary stream is destroyed at the end of this statement, so the text is on disk
        // before anything opens the file.
        std::ofstream(d + "/p12.jpg") << "not a picture at all\n";
        ::setenv("LUMVUE_REGISTRY_DIR", (root_ / "reg").c_str(), 1);
        // Comes after the variable is set and before the plug-ins load, so that hives opened from
        // here on belong to the made folder.
        registry::CloseHives();
        // wxImage takes ownership of the handler; the check keeps a second suite in the same
        // process from adding another.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        InitDIBManager();
        manager_ = new CPlugInManager;
        ASSERT_EQ(glimvex::LoadStandardPlugIns(*manager_, nullptr,
                                               glimvex::ViewerTexts{L"Vyk Systems", L"Glimvex", L"Glimvex", L"3.0"}),
                  0);
        // Reached only when the load answered 0, since a failed ASSERT returns from the setup.
        SetImagePlugInManager(manager_);
    }
    static void TearDownTestSuite() {
        // Withdrawn first, so that the image code is not left with a pointer to the deleted
        // manager.
        SetImagePlugInManager(nullptr);
        manager_->Shutdown();
        delete manager_;
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        // With an error code, remove_all reports a failure here instead of throwing out of the
        // teardown.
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
        // Tests rely on 800 by 600: a client wider than 800 tells them full screen has arrived,
        // and the frame must return to exactly this size.
        s.ViewWndWidth = 800;
        s.ViewWndHeight = 600;
        s.PViewWndPos = 1;
        s.ShowToolbar = 1;
        s.ReadAhead = true;
        frame_ = std::make_unique<CMainFrameWnd>(s, L"SOFTWARE\\Lumvue Tests\\PView");
        // Set before any file is opened, because OpenPath calls it. The frame receives ownership;
        // the fixture keeps only the raw pointer.
        frame_->makeView = [this](CMainFrameWnd& frame, const std::wstring& path, int index) {
            auto view = std::make_unique<PView>(frame, path, index);
            view->trackMenu = [this](CMenu* menu, POINT at) {
                menuAt_ = at;
                menuGreyed_.clear();
                // Ids are collected in this order, which tests compare exactly: on the first file
                // the result is 4417, 4420.
                for (UINT id : {4417u, 4418u, 4420u, 4421u})
                    if (menu->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) menuGreyed_.push_back(id);
                TrackAndGrabMenu(menu, at);
            };
            view_ = view.get();
            return view;
        };
        frame_->startAssociationCheck = nullptr;
        ASSERT_TRUE(frame_->Create());
    }
    void TearDown() override {
        frame_.reset();
        // The condition never holds, so this simply handles events for 50 ms, letting what the
        // closed frame left queued run while the modules and the thread library are still there.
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
    void Open(const std::string& name) { OpenFile(PathOf(name), 12); }
    // Opens the file at `path` of a folder of `count` files.
    void OpenFile(const std::wstring& path, int count) {
        frame_->OpenPath(path);
        ASSERT_NE(view_, nullptr);
        ASSERT_TRUE(PumpUntil([this] { return frame_->GetHwnd()->IsShownOnScreen(); }));
        // The slash is part of the suffix: "1/12" matches, while a partial "1/5" or a longer
        // "1/112" does not.
        const std::string all = "/" + std::to_string(count);
        ASSERT_TRUE(PumpUntil([&] { return Pane(0).ends_with(all); }, 8000)) << Pane(0);
        Settle();
        // The X window exists only once the frame is realised, hence the wait for it to be shown
        // above.
        const unsigned long window = GDK_WINDOW_XID(gtk_widget_get_window(frame_->GetHwnd()->m_widget));
        xid_ = std::to_string(window);
        // Keys names no window to xdotool, so keystrokes reach whichever window has the focus.
        Shell("xdotool windowfocus --sync " + xid_ + " 2>/dev/null");
        PumpUntil([] { return false; }, 100);
    }
    // Until the shown page is decoded and nothing moves.
    void Settle() {
        // An entry without an image counts as settled, as there is no decode to wait for. The
        // wait's result is dropped: a timeout surfaces in the test's own checks.
        PumpUntil([this] {
            // The picture is asked only once the loader has let go of it.
            Image* image = view_->GetCurrentImage();
            return !image || (!view_->GetImageView()->IsDecodeThreadRunning() && image->IsPageDecoded(-1));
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
        // Set by the typist, read by the window thread while it pumps.
        std::atomic<bool> done = false;
        // xdotool blocks until the keys are typed, so it runs beside the window thread, which must
        // keep handling events meanwhile.
        std::thread typist([&] {
            Shell("xdotool key --clearmodifiers --delay 120 " + keys + " 2>/dev/null");
            done = true;
        });
        PumpUntil([&] { return done.load(); }, 10000);
        // The thread uses `done` and `keys` by reference, so it is joined even when the wait timed
        // out.
        typist.join();
        PumpUntil([] { return false; }, 200);
        Settle();
    }
    // Unlike Keys, this hands a made event straight to the image window. Only the first letter of
    // `modifier` counts: "c" Ctrl, "s" Shift, "" neither; 120 is one notch.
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

    // The themed menu as the view opens it: its first level is grabbed once painted, then
    // Escape closes it (a watchdog too, so that a lost key never leaves the loop running).
    void TrackAndGrabMenu(CMenu* menu, POINT at) {
        // Cleared first, because the probe takes no shot while a valid one is held and would then
        // not close the menu.
        menuShot_ = wxImage();
        menuLevel_ = wxRect();
        int ticks = 0;
        wxTimer probe, watchdog;
        // Detached so that the menu's loop stays free to receive the key; it captures nothing and
        // may outlive this call.
        auto close = [] { std::thread([] { Shell("xdotool key Escape 2>/dev/null"); }).detach(); };
        probe.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            CMenuPopupWindow* level = ActiveMenuPopup();
            // Ticks count only while a level is open: the fifteenth, about 300 ms at 20 ms each,
            // takes the shot.
            if (!level || menuShot_.IsOk() || ++ticks < 15) return;
            menuShot_ = Grab(level);
            menuLevel_ = level->GetScreenRect();
            close();
        });
        watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { close(); });
        probe.Start(20);
        watchdog.StartOnce(6000);
        // Runs until the menu closes, which keeps the locals captured by the timers alive.
        TrackThemedPopupMenu(menu, at.x, at.y, frame_->GetHwnd());
        probe.Stop();
        watchdog.Stop();
    }

    // Being in an unnamed namespace, these statics exist separately in each source file that
    // includes the header.
    static inline fs::path root_;
    static inline CPlugInManager* manager_ = nullptr;
    // Declared before the frame, so that it is destroyed after it.
    CApp app_;
    std::unique_ptr<CMainFrameWnd> frame_;
    // Not cleared by TearDown: a test that restarts the fixture itself sets it to null, so that
    // OpenFile's check speaks for the new frame.
    PView* view_ = nullptr;
    std::string xid_;
    POINT menuAt_{-1, -1};
    std::vector<UINT> menuGreyed_;
    wxImage menuShot_;
    wxRect menuLevel_;
};

}  // namespace
