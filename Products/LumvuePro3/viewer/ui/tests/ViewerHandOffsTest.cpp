// The viewer's hand-offs as the frame runs them: its context menu over a shown picture, the
// plug-in view standing in for the image window and taking its modes, a command extension run on
// the picture, and changed options applied without a restart.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "Foundation/ResourceBundle.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageSaving/Wallpaper.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "PlugIns/CmdExtList.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "ShotTheme.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerUI/VImageView.h"
#include "ViewerUI/Viewer.h"
#include "ViewerTesting.h"

namespace ViewerHandOffsTest_cpp {
namespace {
namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\ViewerHandOffsTest";

// A desktop that takes every picture: the wallpaper commands are there.
struct FakeDesktop : IWallpaperBackend {
    WallpaperValues values;
    bool Read(WallpaperValues& out) override {
        out = values;
        return true;
    }
    bool Write(const WallpaperValues& v) override {
        values = v;
        return true;
    }
};

std::vector<int> Commands(const std::vector<MenuItem>& items) {
    std::vector<int> out;
    for (const MenuItem& item : items) out.push_back(item.separator ? 0 : item.command);
    return out;
}

class ViewerHandOffs : public testing_frame::FrameHarness {
protected:
    ViewerHandOffs() : FrameHarness("viewer-hand-offs") {}
    void SetUp() override {
        FrameHarness::SetUp();
        dark_ = UseShotTheme();
        ASSERT_NO_FATAL_FAILURE(UseViewerBundle(bundle_));
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle_, error));
        options_ = std::make_unique<COptions>(kKey);
        LoadCodecPlugIns(folder_ / "journal");
        SetWallpaperBackend(&desktop_);
    }
    void TearDown() override {
        if (viewer_) viewer_->Destroy();
        SetWallpaperBackend(nullptr);
        Settle(3);
        options_.reset();
        FrameHarness::TearDown();
    }
    Viewer* MakeViewer(const std::vector<std::wstring>& paths) {
        viewer_ = new Viewer(nullptr, options_.get(), nullptr, nullptr, nullptr, nullptr, kKey);
        EXPECT_TRUE(viewer_->LoadFrame(kViewerMenu, &bundle_));
        viewer_->SetSize(0, 0, 900, 620);
        viewer_->Show();
        CDirRefTable items;
        for (const std::wstring& path : paths) items.Add(Item(path.c_str()));
        EXPECT_EQ(viewer_->Navigation().OpenItems(items, 0), 1);
        WaitForPicture(viewer_);
        return viewer_;
    }
    wxPoint PictureCentre() const {
        wxWindow* window = viewer_->Windows().imageWindow;
        return window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
    }
    // The picture's menu popped up by a right click on the picture's centre: `shoot` takes its
    // picture while it is open, then Escape closes it.
    wxImage ShotOfPictureMenu(const std::function<wxImage()>& shoot) {
        wxImage shot;
        wxTimer look;
        look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            shot = shoot();
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
        look.StartOnce(600);
        wxWindow* window = viewer_->Windows().imageWindow;
        wxContextMenuEvent click(wxEVT_CONTEXT_MENU, window->GetId(), PictureCentre());
        click.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(click);
        Settle(5);
        return shot;
    }
    // The pane of a toggle command, as its menu item's tick says.
    bool Shown(int paneCommand) {
        wxUpdateUIEvent update(paneCommand);
        update.SetEventObject(viewer_);
        viewer_->ProcessWindowEvent(update);
        return update.GetChecked();
    }

    bool dark_ = false;
    ResourceModule bundle_;
    std::unique_ptr<COptions> options_;
    FakeDesktop desktop_;
    Viewer* viewer_ = nullptr;
};

bool Enabled(Viewer* viewer, int command, bool* checked = nullptr) {
    wxUpdateUIEvent update(command);
    update.SetEventObject(viewer);
    viewer->ProcessWindowEvent(update);
    if (checked) *checked = update.GetSetChecked() && update.GetChecked();
    return update.GetSetEnabled() && update.GetEnabled();
}

void RunCommand(Viewer* viewer, int command) {
    wxCommandEvent event(wxEVT_MENU, command);
    viewer->ProcessWindowEvent(event);
}

// A picture twice the width of the window with a hard edge down its middle: dark grey on the left,
// light grey on the right.
std::wstring WriteEdge(const fs::path& folder) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    wxImage picture(1920, 1280, false);
    picture.SetRGB(wxRect(0, 0, 960, 1280), 90, 90, 90);
    picture.SetRGB(wxRect(960, 0, 960, 1280), 170, 170, 170);
    const fs::path path = folder / "edge.jpg";
    picture.SetOption(wxIMAGE_OPTION_QUALITY, 100);
    EXPECT_TRUE(picture.SaveFile(path.string(), wxBITMAP_TYPE_JPEG));
    return path.wstring();
}

// The darkest and the lightest grey along the middle row of a picture of the window.
std::pair<int, int> RowRange(const wxImage& shot) {
    int low = 255, high = 0;
    const int y = shot.GetHeight() / 2;
    for (int x = shot.GetWidth() / 8; x < shot.GetWidth() * 7 / 8; ++x) {
        low = std::min<int>(low, shot.GetGreen(x, y));
        high = std::max<int>(high, shot.GetGreen(x, y));
    }
    return {low, high};
}

}  // namespace

// Over a shown picture of a one-item list the menu offers what works on it: the fits, opening
// with the desktop's programs, the wallpaper and full screen. A step needs a second item, the
// selection's zoom a selection, and the manage mode a browser frame: they are left out.
TEST_F(ViewerHandOffs, ContextMenuOverAShownPicture) {
    Viewer* viewer = MakeViewer(WriteJpegs(folder_, {"one.jpg"}));
    EXPECT_EQ(Commands(viewer->HandOffs().ContextMenuItems(PictureCentre())),
              (std::vector<int>{2253, 2254, 0, 2233, 2334, 0, 2265, 2266, 0, 2242}));
    // Each letter of the Tools and Help menus reaches one item.
    for (const std::wstring& clash : viewer->Windows().menuStrip->GetMenus().AccessLetterClashes())
        EXPECT_FALSE(clash.starts_with(L"&Tools") || clash.starts_with(L"&Help")) << clash;

    // The menu as it pops up on a right click: a picture of it while it is open, then Escape.
    const wxImage shot = ShotOfPictureMenu([&] {
        wxImage menu;
        const wxPoint at = PictureCentre();
        const std::string path = (folder_ / "menu.png").string();
        const std::string command = "import -window root -crop 260x260+" + std::to_string(at.x) + "+" +
                                    std::to_string(at.y) + " +repage " + path;
        if (std::system(command.c_str()) == 0) menu.LoadFile(path, wxBITMAP_TYPE_PNG);
        return menu;
    });
    ASSERT_TRUE(shot.IsOk());
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + (dark_ ? "/viewer-context-menu-dark.png" : "/viewer-context-menu.png"));
    if (!dark_) {
        EXPECT_TRUE(MatchesReference(shot, "viewer-context-menu"));
    }
}

// A file that only a pane plug-in shows takes the plug-in view over the image window and hides
// the magnifier and navigator shown; the next picture brings both back, and the histogram,
// hidden before, stays hidden.
TEST_F(ViewerHandOffs, PlugInViewStandsInForTheImageWindow) {
    const std::vector<std::wstring> pictures = WriteJpegs(folder_, {"a.jpg", "c.jpg"});
    const fs::path clip = folder_ / "b.tvw";
    std::ofstream(clip) << "TVW clip";
    Viewer* viewer = MakeViewer({pictures[0], clip.wstring(), pictures[1]});
    // The magnifier and navigator shown, the histogram hidden.
    for (auto [command, wanted] : {std::pair{kViewerMagnifierCommand, true}, std::pair{kViewerSurveyCommand, true},
                                   std::pair{kViewerHistogramCommand, false}})
        if (Shown(command) != wanted) {
            wxCommandEvent toggle(wxEVT_MENU, command);
            viewer->ProcessWindowEvent(toggle);
            Settle(3);
        }
    ASSERT_TRUE(Shown(kViewerMagnifierCommand));
    ASSERT_TRUE(Shown(kViewerSurveyCommand));
    ASSERT_FALSE(Shown(kViewerHistogramCommand));

    viewer->Navigation().OnNext();
    Settle(10);
    ASSERT_TRUE(viewer->IsPlugInViewShowingItem());
    EXPECT_FALSE(viewer->Windows().imageWindow->IsShown());
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        Capture(viewer).SaveFile(std::string(dir) + (dark_ ? "/viewer-plug-in-view-dark.png" : "/viewer-plug-in-view.png"));
    EXPECT_FALSE(Shown(kViewerMagnifierCommand));
    EXPECT_FALSE(Shown(kViewerSurveyCommand));
    // The picture's commands are off while the plug-in shows the item.
    for (int command : {kViewerZoomInCommand, kViewerFitWholeCommand, kWallpaperCentredCommand}) {
        wxUpdateUIEvent update(command);
        update.SetEventObject(viewer);
        viewer->ProcessWindowEvent(update);
        EXPECT_FALSE(update.GetEnabled()) << command;
    }

    viewer->Navigation().OnNext();
    WaitForPicture(viewer);
    EXPECT_FALSE(viewer->IsPlugInViewShowingItem());
    EXPECT_TRUE(viewer->Windows().imageWindow->IsShown());
    EXPECT_TRUE(Shown(kViewerMagnifierCommand));
    EXPECT_TRUE(Shown(kViewerSurveyCommand));
    EXPECT_FALSE(Shown(kViewerHistogramCommand));
}

// The options dialog (a stand-in here) turns the display gamma on: the shown picture is painted
// brighter at once, without a restart, and the viewer's own broadcast carries its mark.
TEST_F(ViewerHandOffs, ChangedOptionsRepaintTheShownPicture) {
    Viewer* viewer = MakeViewer(WriteJpegs(folder_, {"grey.jpg"}));
    int told = 0;
    uint32_t toldFlags = 0;
    struct Listener : Observer {
        std::function<void(UpdateType*)> heard;
        int32_t Update(Observable*, UpdateType* update) override {
            heard(update);
            return 0;
        }
    } listener;
    listener.heard = [&](UpdateType* update) {
        if (auto* options = dynamic_cast<OptionsUpdatedUT*>(update)) {
            ++told;
            toldFlags = options->changedFlags;
        }
    };
    viewer->GetObservable().AddObserver(&listener);
    const wxImage before = Capture(viewer->Windows().imageWindow);
    viewer->HandOffs().SetOptionsDialogRunner([](IBrowser&, COptions& options, int) {
        auto display = options.GetDisplayOptions();
        auto locked = display.Lock();
        locked->m_useGamma = 1;
        locked->m_gammaVal = 2.2;
        OptionsDialogOutcome outcome;
        outcome.result = kOptionsDlgOK;
        outcome.changeFlags = 0x400;
        return outcome;
    });
    wxCommandEvent open(wxEVT_MENU, 2230);
    viewer->ProcessWindowEvent(open);
    Settle(30);
    const wxImage after = Capture(viewer->Windows().imageWindow);
    viewer->GetObservable().RemoveObserver(&listener);
    ASSERT_TRUE(before.IsOk() && after.IsOk());
    const wxPoint c(before.GetWidth() / 2, before.GetHeight() / 2);
    EXPECT_GT(after.GetGreen(c.x, c.y), before.GetGreen(c.x, c.y) + 20);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(toldFlags, 0x400u | kChangeFromViewer);

    // A viewer made later over the same options (the next start) paints through the stored gamma.
    viewer_->Destroy();
    Settle(3);
    viewer = MakeViewer(WriteJpegs(folder_, {"grey.jpg"}));
    const wxImage restarted = Capture(viewer->Windows().imageWindow);
    ASSERT_TRUE(restarted.IsOk());
    EXPECT_NEAR(restarted.GetGreen(c.x, c.y), after.GetGreen(c.x, c.y), 3);
}

// The options dialog (a stand-in) turns "ViewerSharpen" on: the picture, shown reduced, is painted
// again sharpened, without a restart: each side of its edge overshoots further than the reduction's
// own edge. Off again, the plain picture comes back.
TEST_F(ViewerHandOffs, ViewerSharpenRepaintsTheShownPictureSharpened) {
    Viewer* viewer = MakeViewer({WriteEdge(folder_)});
    ASSERT_LT(viewer->Windows().imageView->GetZoom(), 1.0);
    ASSERT_FALSE(viewer->Windows().imageView->IsEnhancementOn());
    const auto choose = [viewer](int sharpen) {
        viewer->HandOffs().SetOptionsDialogRunner([sharpen](IBrowser&, COptions& options, int) {
            options.GetViewerOptions().Lock()->m_sharpen = sharpen;
            OptionsDialogOutcome outcome;
            outcome.result = kOptionsDlgOK;
            outcome.changeFlags = 0x10;
            return outcome;
        });
        RunCommand(viewer, 2230);
    };
    // Until the view's worker has painted its sharpened copy, or a few seconds.
    const auto settled = [viewer](auto done) {
        wxImage shot;
        for (int i = 0; i < 40; ++i) {
            Settle(5);
            shot = Capture(viewer->Windows().imageWindow);
            if (done(RowRange(shot))) break;
        }
        return RowRange(shot);
    };
    const auto [low, high] = RowRange(Capture(viewer->Windows().imageWindow));
    ASSERT_GT(high - low, 60) << "the edge is on the screen";

    choose(1);
    EXPECT_TRUE(viewer->Windows().imageView->IsEnhancementOn());
    const auto sharpened = settled([&](std::pair<int, int> r) { return r.first < low - 4 && r.second > high + 4; });
    EXPECT_LT(sharpened.first, low - 4);
    EXPECT_GT(sharpened.second, high + 4);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        Capture(viewer).SaveFile(std::string(dir) + (dark_ ? "/viewer-sharpened-dark.png" : "/viewer-sharpened.png"));

    choose(0);
    EXPECT_FALSE(viewer->Windows().imageView->IsEnhancementOn());
    const auto plain = settled([&](std::pair<int, int> r) { return r.first >= low - 2 && r.second <= high + 2; });
    EXPECT_NEAR(plain.first, low, 2);
    EXPECT_NEAR(plain.second, high, 2);
}

// The picture's menu over a shown picture with a selection, opened beside the selection: Zoom to
// Selection leads and is drawn bold as the menu's default, its access letter kept.
TEST_F(ViewerHandOffs, ContextMenuDrawsZoomToSelectionBold) {
    Viewer* viewer = MakeViewer({WriteEdge(folder_)});
    RunCommand(viewer, kViewerSelectionToolCommand);
    VImageView* view = viewer->Windows().vImageView;
    view->OnLButtonDown(20, 20, false);
    view->OnMouseMove(80, 80);
    view->OnLButtonUp(80, 80);
    ASSERT_GT(view->GetSelection().right, view->GetSelection().left);
    const std::unique_ptr<wxMenu> menu = viewer->HandOffs().MakeContextMenu(PictureCentre());
    ASSERT_TRUE(menu);
    ASSERT_GT(menu->GetMenuItemCount(), 1u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), kContextMenuDefaultCommand);
    for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
        wxMenuItem* item = menu->FindItemByPosition(i);
        if (item->IsSeparator()) continue;
        GtkWidget* label = gtk_bin_get_child(GTK_BIN(item->GetMenuItem()));
        ASSERT_TRUE(label && GTK_IS_LABEL(label));
        const std::string markup = gtk_label_get_label(GTK_LABEL(label));
        if (item->GetId() == kContextMenuDefaultCommand) {
            EXPECT_EQ(markup, "<b>_Zoom to Selection</b>");
            EXPECT_TRUE(gtk_label_get_use_markup(GTK_LABEL(label)));
            EXPECT_EQ(gtk_label_get_mnemonic_keyval(GTK_LABEL(label)), guint('z'));
        } else {
            EXPECT_EQ(markup.find("<b>"), std::string::npos) << markup;
        }
    }

    // As it pops up on a right click beside the selection.
    const wxImage shot = ShotOfPictureMenu([&] { return Capture(viewer->Windows().imageWindow); });
    ASSERT_TRUE(shot.IsOk());
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + (dark_ ? "/viewer-context-menu-default-dark.png" : "/viewer-context-menu-default.png"));
}

// A command extension installed under the e-mail extension's name: File offers its command (the
// other built-in extensions' items are gone), which runs once on the shown picture alone. With an
// empty list the command is off and runs nothing.
TEST_F(ViewerHandOffs, CommandExtensionRunsOnTheShownPicture) {
    const fs::path extensions = folder_ / "extensions";
    fs::create_directories(extensions);
    fs::copy_file(fs::path(LUMVUE_TEST_PLUGINS) / "TP_command.apl", extensions / "CX_Pirrolet.apl");
    CPlugInManager* codecs = GetImagePlugInManager();
    CPlugInManager plugIns;
    StartTestPlugIns(plugIns, folder_ / "journal", {std::filesystem::path(LUMVUE_CODEC_PLUGINS).wstring(), extensions.wstring()});
    ASSERT_EQ(plugIns.GetCommandExtensionCount(), 1);
    SetImagePlugInManager(&plugIns);
    using LastInvoke = int32_t (*)(uint32_t*, int32_t*, int32_t*, int32_t*, const char**, uint32_t*);
    const auto last = reinterpret_cast<LastInvoke>(plugIns.GetCommandExtension(0)->GetProcAddress("TP_LastInvoke"));
    ASSERT_NE(last, nullptr);
    uint32_t magic = 0, tag = 0;
    int32_t fileInfo = 0, unsupported = 0, width = 0;
    const char* path = nullptr;

    viewer_ = new Viewer(nullptr, options_.get(), nullptr, nullptr, nullptr, nullptr, kKey);
    ASSERT_TRUE(viewer_->LoadFrame(kViewerMenu, &bundle_));
    viewer_->Show();
    Settle(5);
    EXPECT_FALSE(Enabled(viewer_, 2071));
    RunCommand(viewer_, 2071);
    EXPECT_EQ(last(&magic, &fileInfo, &unsupported, &width, &path, &tag), -1) << "nothing ran";

    const std::wstring picture = WriteJpegs(folder_, {"mail.jpg"})[0];
    CDirRefTable items;
    items.Add(Item(picture.c_str()));
    ASSERT_EQ(viewer_->Navigation().OpenItems(items, 0), 1);
    WaitForPicture(viewer_);
    const std::vector<MenuItem> file = viewer_->Windows().menuStrip->PrepareMenuItems(0);
    std::vector<int> offered;
    for (const MenuItem& item : file)
        if (IsViewerCmdExtCommand(item.command)) offered.push_back(item.command);
    EXPECT_EQ(offered, std::vector<int>{2071});
    EXPECT_TRUE(Enabled(viewer_, 2071));
    RunCommand(viewer_, 2071);
    EXPECT_EQ(last(&magic, &fileInfo, &unsupported, &width, &path, &tag), 0) << "the extension's first command";
    EXPECT_EQ(fs::path(path), fs::path(picture));

    viewer_->Destroy();
    viewer_ = nullptr;
    Settle(3);
    SetImagePlugInManager(codecs);
}

// A film that the plug-in's own view shows takes the view's four modes: each is on, the mode the
// plug-in reports is ticked, and a chosen mode reaches the plug-in. A picture has none of them.
TEST_F(ViewerHandOffs, PlugInViewModesReachThePlugIn) {
    const std::vector<std::wstring> pictures = WriteJpegs(folder_, {"a.jpg"});
    const fs::path film = folder_ / "b.ogv";
    std::ofstream(film) << "TVW film";
    Viewer* viewer = MakeViewer({pictures[0], film.wstring()});
    for (int command = kPlugInViewModeFirst; command <= kPlugInViewModeLast; ++command)
        EXPECT_FALSE(Enabled(viewer, command)) << command;

    viewer->Navigation().OnNext();
    Settle(10);
    ASSERT_TRUE(viewer->IsPlugInViewShowingItem());
    const auto ticked = [viewer] {
        std::vector<int> out;
        for (int command = kPlugInViewModeFirst; command <= kPlugInViewModeLast; ++command) {
            bool checked = false;
            EXPECT_TRUE(Enabled(viewer, command, &checked)) << command;
            if (checked) out.push_back(command);
        }
        return out;
    };
    EXPECT_EQ(ticked(), std::vector<int>{}) << "the plug-in starts in no mode";
    RunCommand(viewer, 1566);
    Settle(5);
    EXPECT_EQ(ticked(), std::vector<int>{1566});
    RunCommand(viewer, 1564);
    Settle(5);
    EXPECT_EQ(ticked(), std::vector<int>{1564});
}

// Help › Contents opens the program's help book beside the program, once.
TEST_F(ViewerHandOffs, HelpContentsOpensTheBook) {
    Viewer* viewer = MakeViewer(WriteJpegs(folder_, {"help.jpg"}));
    wxUpdateUIEvent update(kHelpContentsCommand);
    update.SetEventObject(viewer);
    viewer->ProcessWindowEvent(update);
    ASSERT_TRUE(update.GetSetEnabled() && update.GetEnabled()) << "the book beside the test program";
    wxCommandEvent contents(wxEVT_MENU, kHelpContentsCommand);
    viewer->ProcessWindowEvent(contents);
    Settle(10);
    wxTopLevelWindow* help = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetLabel().StartsWith("Help: ")) help = static_cast<wxTopLevelWindow*>(window);
    wxString titles;
    for (wxWindow* window : wxTopLevelWindows) titles += "[" + window->GetLabel() + "]";
    ASSERT_NE(help, nullptr) << titles;
    EXPECT_TRUE(help->IsShown());
    Settle(20);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        Capture(help).SaveFile(std::string(dir) + (dark_ ? "/viewer-help-dark.png" : "/viewer-help.png"));
    HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0);
    Settle(3);
}

}  // namespace
}  // namespace ViewerHandOffsTest_cpp
