// The chrome in a test frame: its pictures in the four schemes, compared with references, and
// the behaviour of the strip, panes and layouts.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stattext.h>

#include "Chrome/TaskPaneXml.h"
#include "ChromeUI/BasePane.h"
#include "ChromeUI/DockingPanes.h"
#include "ChromeUI/GenericStatusDlg.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/TaskPaneBar.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/EZSnakeCtrl.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "LooksRight.h"
#include "ScreenCapture.h"
#include "ReferenceImage.h"
#include "WindowTesting.h"

namespace ChromeGalleryTest_cpp {
namespace {
namespace {

// Scheme 3's system colours, pinned so that its picture does not follow the desktop theme.
COLORREF PinnedSystemColour(int n) {
    // The values are COLORREFs with blue in the high byte: the highlight 0xd77800 is red 0x00,
    // green 0x78, blue 0xd7. An index that is not in the table gives 0, black.
    static const std::map<int, COLORREF> colours = {
        {kSysWindow, 0xffffff},        {kSysWindowText, 0x000000},   {kSysBtnText, 0x000000},
        {kSysBtnFace, 0xf0f0f0},       {kSys3dLight, 0xe3e3e3},      {kSysBtnShadow, 0xa0a0a0},
        {kSysHighlight, 0xd77800},     {kSysHotLight, 0xcc6600},     {kSysGrayText, 0x6d6d6d},
        {kSysActiveCaption, 0xd1b499}, {kSysGradientActiveCaption, 0xead1b9},
        {kSysInactiveCaption, 0xdbcdbf}, {kSysGradientInactiveCaption, 0xf2e4d7},
        {kSysMenu, 0xf0f0f0},          {kSysMenuText, 0x000000},     {kSysInfoBk, 0xe1ffff}};
    const auto it = colours.find(n);
    return it == colours.end() ? 0 : it->second;
}

// Counts how often its content is built, so a test can tell a pane that was shown again from one
// that was filled again. Its label is the pane's own name, which gives the pictures readable text.
class CountingPane : public CLumvueDockingControlBar {
public:
    using CLumvueDockingControlBar::CLumvueDockingControlBar;
    int created = 0;

protected:
    void CreateContent() override {
        ++created;
        new wxStaticText(this, wxID_ANY, GetName(), wxPoint(6, 6));
    }
};

// The order of the names fixes the menu indexes: File is 0, Edit 1, View 2 and Help 3, which the
// mnemonic checks rely on. Only File has items.
MenuModel GalleryMenus() {
    MenuModel m;
    for (const wchar_t* name : {L"&File", L"&Edit", L"&View", L"&Help"}) m.menus.push_back(MenuItem::Popup(name, {}));
    m.menus[0].items = {MenuItem::Command(100, L"Open"), MenuItem::Separator(), MenuItem::Command(101, L"Exit")};
    return m;
}

// The resource bundle with the status bar's indicator images.
const ResourceModule& IndicatorBundle() {
    // The files are loaded at the first call and kept until the process ends, so the pointer
    // handed to the status bar outlives every Gallery. A failed load is reported in the test that
    // made that first call.
    static const ResourceModule module = [] {
        ResourceModule m;
        std::wstring error;
        EXPECT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m, error));
        return m;
    }();
    return module;
}

// Every piece of the chrome in one frame.
struct Gallery {
    // The windows are raw pointers because wxWidgets deletes children along with their parent;
    // destroying the frame disposes of them all. The manager is a plain member and lives until
    // after the destructor's body.
    wxFrame* frame;
    wxAuiManager manager;
    CLumvueMenuAndModeBar* strip;
    CLumvueToolBar* tools;
    CLumvueToolBar* second;
    CLumvueStatusBar* status;
    CVykTabbedControlBar* tabbed;
    CountingPane* single;
    CBasePane* basePane;

    Gallery() {
        frame = new wxFrame(nullptr, wxID_ANY, "chrome", wxPoint(0, 0), wxSize(640, 440));
        manager.SetManagedWindow(frame);
        // The manager takes ownership of the art provider and deletes it.
        manager.SetArtProvider(new CLumvueDockArt);
        strip = new CLumvueMenuAndModeBar(frame, GalleryMenus(), FrameKind::browser);
        // The strip has row 0 to itself, while the two toolbars share row 1 at positions 0 and 1.
        manager.AddPane(strip, wxAuiPaneInfo().Name("MenuBar").ToolbarPane().Top().Row(0).Gripper(false).Resizable());
        tools = new CLumvueToolBar(frame);
        const auto art = [](const wxArtID& id) { return wxArtProvider::GetBitmapBundle(id, wxART_TOOLBAR, wxSize(16, 16)); };
        tools->AddTool(2001, wxString(), art(wxART_GO_BACK));
        tools->AddTool(2002, wxString(), art(wxART_GO_FORWARD));
        tools->AddSeparator();
        tools->AddCommand(2106, art(wxART_PRINT), "Print\nPrint\nD2T");
        tools->Realize();
        manager.AddPane(tools, wxAuiPaneInfo().Name("Tools").ToolbarPane().Top().Row(1).Position(0));
        second = new CLumvueToolBar(frame);
        CVykToolbarLabel::Add(*second, 3001, "Label");
        second->AddTool(2001, wxString(), art(wxART_GO_HOME));
        second->Realize();
        manager.AddPane(second, wxAuiPaneInfo().Name("Second").ToolbarPane().Top().Row(1).Position(1));
        status = new CLumvueStatusBar(frame);
        OverlaySwitches all;
        all.fill(true);
        // The switches are captured by value, because the status bar keeps the callback after this
        // constructor's local array is gone.
        status->SetOverlaySource([all] { return std::optional<OverlaySwitches>(all); });
        status->LoadIndicatorIcons(&IndicatorBundle(), 1.0);
        // Panes and widths are matched by position: the first pane goes with -1, the engine and
        // import panes with 80 each, and the indicator pane with 0.
        status->SetPanes({0, CLumvueStatusBar::kEnginePane, CLumvueStatusBar::kImportPane,
                          CLumvueStatusBar::kIndicatorPane},
                         {-1, 80, 80, 0});
        // The flags, the rating and the orientation are all set so that the reference pictures
        // show the indicators in use instead of an empty pane.
        IndicatorFacts facts;
        facts.offline = facts.hasCategories = facts.hasAudio = facts.developed = facts.edited = true;
        facts.hasMetadata = facts.tagged = facts.exifRotate = true;
        facts.rating = 4;
        facts.orientation = 6;
        status->SetCurrentItem(facts);
        status->SetStatusText("Ready", 0);
        status->SetStatusText("Engine", 1);
        status->SetStatusText("Import", 2);
        frame->SetStatusBar(status);
        single = new CountingPane(frame, "Folders");
        manager.AddPane(single, single->MakePaneInfo("Folders").Left().BestSize(150, 200));
        tabbed = new CVykTabbedControlBar(frame, "Group");
        // The members are created as children of the tab window, not of the frame or the bar,
        // because a page has to be a child of the book that shows it.
        tabbed->AddMember(new CountingPane(tabbed->GetTabWnd(), "Info"), "Info");
        tabbed->AddMember(new CountingPane(tabbed->GetTabWnd(), "Map"), "Map");
        manager.AddPane(tabbed, tabbed->MakePaneInfo("Group").Right().BestSize(170, 200));
        auto* centre = new wxPanel(frame);
        basePane = new CBasePane(centre, nullptr);
        basePane->SetSize(0, 0, 60, 200);
        // The grip covers x 50 to 59, the right edge of the 60 pixel wide pane. The grip test
        // clicks at x 55 and depends on these numbers.
        basePane->SetGripRect(wxRect(50, 0, 10, 200));
        manager.AddPane(centre, wxAuiPaneInfo().Name("Centre").CenterPane());
        // AddPane only records where a pane belongs; Update carries out the layout for all of them
        // at once.
        manager.Update();
        frame->Show();
        Settle(10);
    }
    ~Gallery() {
        // UnInit takes the manager's event handler off the frame, so it must run while the frame
        // still exists. Destroy only queues a top-level window for deletion, hence the Settle
        // after it.
        manager.UnInit();
        frame->Destroy();
        Settle(2);
    }
    void Repaint() {
        // Refresh marks the frame as needing paint and Update asks for that paint now. Settling
        // afterwards gives the new picture time to reach the screen before a capture reads it.
        frame->Refresh();
        frame->Update();
        Settle(10);
    }
    wxImage Capture() const;
};

// A frame read back from the X server by a tool of its own.
wxImage CaptureFrame(const wxFrame* frame) { return CaptureFromScreen(frame); }

wxImage Gallery::Capture() const { return CaptureFrame(frame); }

class ChromeGallery : public testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test but the handler list belongs to the process, so the PNG
        // handler is added only when it is not there yet.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        // The provider goes in before the table is filled, so that the system scheme's entries
        // come from the pinned colours.
        SetUiSystemColorProvider(PinnedSystemColour);
        FillUiColorSchemeTable();
        // The program's texts, for the mode bar's captions.
        static const ResourceModule strings = [] {
            ResourceModule m;
            std::wstring error;
            // The strings are loaded once and shared by the tests of this fixture. Being static,
            // the module stays valid for as long as it is the default one.
            EXPECT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", m, error));
            return m;
        }();
        previous_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&strings);
    }
    void TearDown() override {
        // Puts back the default module that SetUp found, so tests outside this fixture do not see
        // its strings.
        SetDefaultResourceModule(previous_);
        SetUiSystemColorProvider(nullptr);
        SetUiColorScheme(2);
    }
    const ResourceModule* previous_ = nullptr;
};

TEST_F(ChromeGallery, MatchesItsReferencesInEveryScheme) {
    Gallery gallery;
    for (int scheme = 0; scheme < 4; ++scheme) {
        ApplyUiColorScheme(scheme);
        gallery.Repaint();
        const wxImage shot = gallery.Capture();
        // An assertion that stops the test, because the checks below read pixels and need a valid
        // image.
        ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
        EXPECT_TRUE(MatchesReference(shot, "chrome-scheme" + std::to_string(scheme)));
        // Probes: the status bar's flat fill and the pane background are this scheme's entries.
        const wxPoint origin = gallery.frame->GetScreenPosition();
        // What a person checks: the labels and the status text read well, and all is in the frame.
        EXPECT_TRUE(looks::LabelsAreReadable(gallery.frame, shot, origin)) << scheme;
        wxRect ready;
        ASSERT_TRUE(gallery.status->GetFieldRect(0, ready));
        // The field's rectangle is relative to the status bar, while the shot starts at the
        // frame's corner. Adding the bar's offset within the frame turns one into the other.
        ready.Offset(gallery.status->GetScreenPosition() - origin);
        EXPECT_TRUE(looks::TextIsReadable(shot, ready)) << "status text, scheme " << scheme;
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(gallery.frame));
        // The probe is 10 pixels in from the bar's right end and 3 down from its top: a bar 640
        // wide is read at its x 630.
        const wxPoint statusAt =
            gallery.status->GetScreenPosition() - origin + wxPoint(gallery.status->GetSize().x - 10, 3);
        EXPECT_EQ(RGB(shot.GetRed(statusAt.x, statusAt.y), shot.GetGreen(statusAt.x, statusAt.y),
                      shot.GetBlue(statusAt.x, statusAt.y)),
                  GetUiStyleFillColor())
            << scheme;
        // Read 5 pixels in from the bottom right corner, far from the label at (6, 6), so that the
        // probe meets plain background.
        const wxPoint paneAt = gallery.single->GetScreenPosition() - origin +
                               wxPoint(gallery.single->GetSize().x - 5, gallery.single->GetSize().y - 5);
        EXPECT_EQ(RGB(shot.GetRed(paneAt.x, paneAt.y), shot.GetGreen(paneAt.x, paneAt.y), shot.GetBlue(paneAt.x, paneAt.y)),
                  GetUiPaneBackColor())
            << scheme;
    }
}

// The manage-mode frame's task pane in a state with groups, collapsed and open, in every scheme.
TEST_F(ChromeGallery, TaskPaneMatchesItsReferencesInEveryScheme) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs that happen at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("chrome-taskpane-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ResourceModule module;
    // Each command gets a made-up two-line text whose second line is its own name, for example
    // "Prompt" and then "EDIT_COPY". The pictures thus do not depend on the program's real
    // strings.
    for (const auto& [name, id] : TaskPaneCommandTable()) module.SetString(UINT(id), L"Prompt\n" + name);
    XMLTaskPane pane;
    // The flag is true for Rating and false for the other two groups, so both forms of a group
    // appear in one picture.
    pane.states.push_back({L"FileList_SingleImageSelected",
                           {{L"Picture", false, {{L"EDIT_COPY"}, {L"EDIT_CUT"}, {L"RATING_3"}}},
                            {L"Rating", true, {{L"RATING_1"}, {L"RATING_2"}}},
                            {L"Share", false, {{L"RATING_4"}}}}});
    const auto bytes = WriteTaskPaneXml(pane);
    // The stream is a temporary and closes at the end of this statement. The file is therefore
    // complete on disk before the task pane bar is given the folder.
    std::ofstream(folder / "ProTaskPaneStates.xml", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "task pane", wxPoint(0, 0), wxSize(420, 320));
    wxAuiManager manager(frame);
    manager.SetArtProvider(new CLumvueDockArt);
    // The bar is given the address of the local module, which must outlive it; the frame and its
    // children are destroyed before this function returns.
    auto* bar = new CTaskPaneBar(frame, folder, &module);
    manager.AddPane(bar, bar->MakeTaskPaneInfo("Tasks").Left().BestSize(200, 300));
    manager.AddPane(new wxPanel(frame), wxAuiPaneInfo().Name("Centre").CenterPane());
    manager.Update();
    frame->Show();
    Settle(10);
    // The state is chosen once, before the loop, so the four pictures differ in scheme only.
    bar->ShowState(40);  // FileList_SingleImageSelected
    for (int scheme = 0; scheme < 4; ++scheme) {
        ApplyUiColorScheme(scheme);
        frame->Refresh();
        frame->Update();
        Settle(10);
        const wxImage shot = CaptureFrame(frame);
        ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
        EXPECT_TRUE(MatchesReference(shot, "chrome-taskpane-scheme" + std::to_string(scheme)));
        // The task pane shows its groups, whose names read well, all inside the frame.
        wxRect tasks = bar->GetScreenRect();
        // Moves the rectangle from screen to frame coordinates: a bar at (10, 50) on the screen,
        // in a frame at (10, 20), starts at (0, 30) in the shot.
        tasks.Offset(-frame->GetScreenPosition());
        EXPECT_TRUE(looks::HasContent(shot, tasks, looks::Background(shot, tasks))) << scheme;
        // Only the top 60 pixels are judged here, the strip where the first group begins.
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(tasks.x, tasks.y, tasks.width, 60))) << scheme;
        EXPECT_TRUE(looks::LabelsAreReadable(frame, shot, frame->GetScreenPosition())) << scheme;
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(frame));
    }
    manager.UnInit();
    frame->Destroy();
    Settle(2);
    // The folder goes last, after the bar that was given its path has been destroyed.
    fs::remove_all(folder);
}

TEST_F(ChromeGallery, HidingTheStripHidesTheModeBar) {
    Gallery gallery;
    // Without this the check below could pass on a mode bar that was never visible.
    ASSERT_TRUE(gallery.strip->GetModeBar()->IsShownOnScreen());
    gallery.manager.GetPane("MenuBar").Hide();
    // Hide on the pane info only changes a flag; the windows follow at the next Update.
    gallery.manager.Update();
    EXPECT_FALSE(gallery.strip->GetModeBar()->IsShownOnScreen());
    // The mode bar's buttons send the mode commands to the frame.
    int mode = 0;
    // Binds one handler to the whole range of ids from browse to online. The variable starts at 0,
    // so a command that never arrives fails the comparison.
    gallery.frame->Bind(wxEVT_MENU, [&mode](wxCommandEvent& e) { mode = e.GetId(); }, kModeBrowseCommand,
                        kModeOnlineCommand);
    wxCommandEvent click(wxEVT_BUTTON, CModeBar::kButtonIds[2]);
    // The event is handed straight to the button and handled before the call returns, so no Settle
    // is needed. The strip is still hidden at this point, which does not stop the command.
    gallery.strip->GetModeBar()->GetButton(2).GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(mode, kModeEditCommand);
    // A lower-case v finds "&View", the third menu, at index 2. No menu marks q, and the answer is
    // then empty instead of some index.
    EXPECT_EQ(gallery.strip->MenuForMnemonic('v'), std::optional<size_t>(2));
    EXPECT_EQ(gallery.strip->MenuForMnemonic('q'), std::nullopt);
}

TEST_F(ChromeGallery, ContentIsCreatedOnceAndTabGroupsSurviveARestore) {
    wxString layout;
    {
        // The gallery ends with this block, so the layout is later loaded into a frame that has
        // none of its panes.
        Gallery gallery;
        EXPECT_EQ(gallery.single->created, 1);
        gallery.manager.GetPane("Folders").Hide();
        gallery.manager.Update();
        gallery.manager.GetPane("Folders").Show();
        gallery.manager.Update();
        Settle(3);
        EXPECT_EQ(gallery.single->created, 1);
        // The group was added on the right. Moving it to the left before saving lets the check on
        // the restored side tell a stored place from the original one.
        gallery.manager.GetPane("Group").Left().Row(1);
        gallery.tabbed->GetTabWnd()->SetSelection(1);  // the map's tab in front
        gallery.manager.Update();
        layout = SaveLayout(gallery.manager);
    }
    // In the saved text each member is a pair closed by a bar, and the entry after ">" names the
    // page in front. It is Map here because page 1 was selected before saving.
    EXPECT_NE(layout.find("Group=Info:Info|Map:Map|>Map"), wxString::npos) << layout;

    auto* frame = new wxFrame(nullptr, wxID_ANY, "restored", wxPoint(0, 0), wxSize(500, 300));
    wxAuiManager manager(frame);
    auto* centre = new wxPanel(frame);
    manager.AddPane(centre, wxAuiPaneInfo().Name("Centre").CenterPane());
    int made = 0;
    const PaneFactory factory = [&made](wxWindow* parent, const wxString& name) {
        ++made;
        return new CountingPane(parent, name);
    };
    EXPECT_TRUE(LoadLayout(manager, layout, factory));
    // The count equals the group's two members, Info and Map.
    EXPECT_EQ(made, 2);
    const wxAuiPaneInfo& group = manager.GetPane("Group");
    // GetPane returns an invalid pane info for a name it does not know, so this has to hold before
    // the fields are used.
    ASSERT_TRUE(group.IsOk());
    EXPECT_EQ(group.dock_direction, wxAUI_DOCK_LEFT);
    // The cast gives null if the restored window is of another type, and the assertion then stops
    // the test before the tabs are read.
    auto* tabbed = dynamic_cast<CVykTabbedControlBar*>(group.window);
    ASSERT_NE(tabbed, nullptr);
    EXPECT_EQ(tabbed->GetTabWnd()->GetPageCount(), 2u);
    EXPECT_EQ(tabbed->GetTabWnd()->GetPageText(1), "Map");
    EXPECT_EQ(tabbed->GetTabWnd()->GetSelection(), 1) << "the tab in front comes back in front";
    manager.UnInit();
    frame->Destroy();
    Settle(2);
}

TEST_F(ChromeGallery, ClickOnACollapsedGripExpandsAtOnce) {
    Gallery gallery;
    CBasePane* pane = gallery.basePane;
    pane->SetWidth(3);
    // A width of 3 is not accepted as it is: the pane raises it to 7.
    EXPECT_EQ(pane->GetWidth(), 7);
    pane->SetAutoHide(true);
    Settle(10);  // the collapse ends
    ASSERT_TRUE(pane->State().IsCollapsed());
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    // The point lies inside the grip rectangle set in Gallery, x 50 to 59 and y 0 to 199.
    down.SetPosition(wxPoint(55, 100));
    pane->GetEventHandler()->ProcessEvent(down);
    // No Settle comes between the click and this check, so the expansion must have started inside
    // the mouse handler.
    EXPECT_TRUE(pane->State().IsExpanding());
}

TEST_F(ChromeGallery, PopupMenusTakeTheNewSchemesBackground) {
    // Dark comes first and light second, so the second round also shows that nothing of the dark
    // background lingers.
    for (int scheme : {2, 0}) {
        ApplyUiColorScheme(scheme);
        GtkWidget* menu = gtk_menu_new();
        // A new GTK widget carries a floating reference. Sinking it makes the reference this
        // test's own, which g_object_unref below gives back.
        g_object_ref_sink(menu);
        GdkRGBA* colour = nullptr;
        // GTK allocates the colour it returns, so it has to be freed with gdk_rgba_free. The list
        // of properties ends with a null pointer.
        gtk_style_context_get(gtk_widget_get_style_context(menu), GTK_STATE_FLAG_NORMAL, "background-color", &colour,
                              nullptr);
        ASSERT_NE(colour, nullptr);
        // GTK channels run from 0 to 1. Adding 0.5 rounds to the nearest byte: a channel of 0x2d
        // is 45, and a product of 44.9999 would otherwise be cut to 44.
        const COLORREF seen = RGB(BYTE(colour->red * 255 + 0.5), BYTE(colour->green * 255 + 0.5),
                                  BYTE(colour->blue * 255 + 0.5));
        EXPECT_EQ(seen, GetUiMenuBackColor()) << scheme;
        gdk_rgba_free(colour);
        g_object_unref(menu);
    }
}

TEST_F(ChromeGallery, StatusDialogKeepsItsTextForIdZeroAndRunsItsSnake) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    auto* dialog = new CGenericStatusDlg(frame, 0, 0);
    EXPECT_EQ(dialog->GetMessage(), "Please wait...");
    dialog->Show();
    // The position is read before and after settling, with no call from the test in between, so a
    // difference means the snake moves by itself once the dialog is shown.
    const int before = dialog->GetSnake()->GetPos();
    Settle(10);
    EXPECT_NE(dialog->GetSnake()->GetPos(), before);
    // The dialog is destroyed before the frame that owns it.
    dialog->Destroy();
    frame->Destroy();
    Settle(2);
}

}  // namespace
}  // namespace
}  // namespace ChromeGalleryTest_cpp
