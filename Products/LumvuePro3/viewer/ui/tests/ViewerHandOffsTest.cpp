// The viewer's hand-offs as the frame runs them: its context menu over a shown picture, the
// plug-in view standing in for the image window, and a changed option applied without a restart.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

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
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "ShotTheme.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerUI/Viewer.h"
#include "ViewerTesting.h"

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

class ViewerHandOffs : public testing::Test {
protected:
    void SetUp() override {
        dark_ = UseShotTheme();
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        folder_ = fs::temp_directory_path() / ("viewer-hand-offs-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        registry::CloseHives();
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle_, error));
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle_, error));
        FillUiColorSchemeTable();
        SetUiColorScheme(GetDefaultUiColorScheme());
        options_ = std::make_unique<COptions>(kKey);
        LoadCodecPlugIns(folder_ / "journal");
        SetWallpaperBackend(&desktop_);
    }
    void TearDown() override {
        if (viewer_) viewer_->Destroy();
        SetWallpaperBackend(nullptr);
        Settle(3);
        options_.reset();
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        fs::remove_all(folder_);
    }
    Viewer* MakeViewer(const std::vector<std::wstring>& paths) {
        viewer_ = new Viewer(nullptr, options_.get(), nullptr, nullptr, nullptr, nullptr, kKey);
        EXPECT_TRUE(viewer_->LoadFrame(kViewerMenu, &bundle_));
        viewer_->SetSize(0, 0, 900, 620);
        viewer_->Show();
        CDirRefTable items;
        for (const std::wstring& path : paths) items.Add(Item(path.c_str()));
        EXPECT_EQ(viewer_->OpenItems(items, 0), 1);
        WaitForPicture(viewer_);
        return viewer_;
    }
    wxPoint PictureCentre() const {
        wxWindow* window = viewer_->ImageWindow();
        return window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
    }
    // The pane of a toggle command, as its menu item's tick says.
    bool Shown(int paneCommand) {
        wxUpdateUIEvent update(paneCommand);
        update.SetEventObject(viewer_);
        viewer_->ProcessWindowEvent(update);
        return update.GetChecked();
    }

    bool dark_ = false;
    fs::path folder_;
    ResourceModule bundle_;
    std::unique_ptr<COptions> options_;
    FakeDesktop desktop_;
    Viewer* viewer_ = nullptr;
};

}  // namespace

// Over a shown picture of a one-item list the menu offers what works on it: the fits, opening
// with the desktop's programs, the wallpaper and full screen. A step needs a second item, the
// selection's zoom a selection, and the manage mode a browser frame: they are left out.
TEST_F(ViewerHandOffs, ContextMenuOverAShownPicture) {
    Viewer* viewer = MakeViewer(WriteJpegs(folder_, {"one.jpg"}));
    EXPECT_EQ(Commands(viewer->ContextMenuItems(PictureCentre())),
              (std::vector<int>{2253, 2254, 0, 2233, 2334, 0, 2265, 2266, 0, 2242}));
    // Each letter of the Tools and Help menus reaches one item.
    for (const std::wstring& clash : viewer->MenuStrip()->GetMenus().AccessLetterClashes())
        EXPECT_FALSE(clash.starts_with(L"&Tools") || clash.starts_with(L"&Help")) << clash;

    // The menu as it pops up on a right click: a picture of it while it is open, then Escape.
    wxImage shot;
    wxTimer look;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const wxPoint at = PictureCentre();
        const std::string path = (folder_ / "menu.png").string();
        const std::string command = "import -window root -crop 260x260+" + std::to_string(at.x) + "+" +
                                    std::to_string(at.y) + " +repage " + path;
        if (std::system(command.c_str()) == 0) shot.LoadFile(path, wxBITMAP_TYPE_PNG);
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    look.StartOnce(600);
    wxContextMenuEvent click(wxEVT_CONTEXT_MENU, viewer->ImageWindow()->GetId(), PictureCentre());
    click.SetEventObject(viewer->ImageWindow());
    viewer->ImageWindow()->GetEventHandler()->ProcessEvent(click);
    Settle(5);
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

    viewer->OnNext();
    Settle(10);
    ASSERT_TRUE(viewer->IsPlugInViewShowingItem());
    EXPECT_FALSE(viewer->ImageWindow()->IsShown());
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

    viewer->OnNext();
    WaitForPicture(viewer);
    EXPECT_FALSE(viewer->IsPlugInViewShowingItem());
    EXPECT_TRUE(viewer->ImageWindow()->IsShown());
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
    const wxImage before = Capture(viewer->ImageWindow());
    viewer->SetOptionsDialogRunner([](Viewer&, COptions& options, int) {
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
    const wxImage after = Capture(viewer->ImageWindow());
    viewer->GetObservable().RemoveObserver(&listener);
    ASSERT_TRUE(before.IsOk() && after.IsOk());
    const wxPoint c(before.GetWidth() / 2, before.GetHeight() / 2);
    EXPECT_GT(after.GetGreen(c.x, c.y), before.GetGreen(c.x, c.y) + 20);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(toldFlags, 0x400u | kChangeFromViewer);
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
