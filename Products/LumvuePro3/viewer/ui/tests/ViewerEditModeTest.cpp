// The frame's working modes driven by its commands and mode bar over a scripted editor: edit mode's
// windows and layout and the way back, develop mode's entry and its hand-over to edit mode, the
// question about unsaved edits, and handing the window to the browser and online frames.
#include <gtest/gtest.h>

#include <wx/settings.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/weakref.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueMenuBar.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "LooksRight.h"
#include "Options/Options.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "ShotTheme.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "ViewerTesting/FakeEditManager.h"
#include "Viewer/HostCallbacks.h"
#include "ViewerHelpers/BackgroundDecoder.h"
#include "ViewerHelpersUI/SaveChangesDlg.h"
#include "ViewerHelpersUI/ViewerHelperEvents.h"
#include "ViewerPanesUI/EditPanes.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerUI/Viewer.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Edit/EditMaskBuffer.h"
#include "EditUI/LayerView.h"
#include "EditUI/EditSlotView.h"
#include "EditUI/ViewTabManager.h"
#include "Data/Originals.h"
#include "Viewer/ViewerDocuments.h"
#include "BrowserUI/StorageModelWarningDlg.h"
#include "ViewerUI/ViewerEditor.h"
#include "EditUI/DrawingTool.h"
#include "ViewerUI/ViewerHostCallbacks.h"
#include "Edit/PreviewBarMemory.h"
#include "EditManager/EditMgr.h"
#include "EditUI/EditPanelDlg.h"
#include "EditUI/FilterDlg.h"
#include "EditUI/TabFilterPage.h"
#include "EditUI/SliderTabFilterPage.h"
#include "EditUI/TabFilterSheet.h"
#include "Registry/Registry.h"
#include "ControlsUI/ButtonST.h"
#include "ViewerUI/RawProcessFileList.h"
#include "EditManager/EditMgr.h"
#include "EditUI/EditModePage.h"
#include "EditUI/EditPanelDlg.h"
#include "Viewer/DrawingToolSettings.h"
#include "ViewerUI/ViewerHostCallbacks.h"
#include "ViewerUI/ViewerThumbnailListWrapper.h"
#include "ViewerTesting.h"
#include "DngWriter.h"
#include "Win/TempFolder.h"

namespace ViewerEditModeTest_cpp {
namespace {
namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\ViewerModesTest";

CImagePtr Picture(int width, int height) { return CImagePtr(GetDIBManager()->CreateDIB(width, height, 24)); }

// The record's browser frame stands beside the viewer; the owner hands over as the application does.
struct HandOverOwner : IViewerFrameOwner {
    wxWeakRef<wxFrame> browser;
    std::vector<std::string> calls;
    int paused = 0;
    bool IsBusyWithModalJob() const override { return false; }
    void CloseViewerRecord(wxFrame* viewer) override { viewer->Destroy(); }
    void ShowManageMode(wxFrame* viewer) override {
        calls.push_back("manage");
        browser->SetSize(viewer->GetRect());
        browser->Show();
        viewer->Hide();
    }
    void SetBackgroundEnginePaused(bool on) override { paused += on ? 1 : -1; }
};

class ViewerModes : public testing_frame::FrameHarness {
protected:
    ViewerModes() : FrameHarness("viewer-modes") {}
    void SetUp() override {
        FrameHarness::SetUp();
        ASSERT_NO_FATAL_FAILURE(UseViewerBundle(bundle_));
        options_ = std::make_unique<COptions>(kKey);
        LoadCodecPlugIns(folder_ / "journal");
        owner_.browser = new wxFrame(nullptr, wxID_ANY, "Browser");
    }
    void TearDown() override {
        if (owner_.browser) owner_.browser->Destroy();
        Settle(3);
        options_.reset();
        FrameHarness::TearDown();
    }
    // A viewer on one small picture, with the scripted editor.
    Viewer* MakeViewer(bool withEditor = true) {
        auto* viewer = new Viewer(nullptr, options_.get(), nullptr, nullptr, nullptr, nullptr, kKey, &owner_);
        EXPECT_TRUE(viewer->LoadFrame(kViewerMenu, &bundle_));
        viewer->SetSize(0, 0, 1024, 700);
        viewer->Show();
        if (withEditor) viewer->EditMode().SetEditManager(&editor_);
        CDirRefTable items;
        for (const std::wstring& path : WriteJpegs(folder_, {"a.jpg", "b.jpg"})) items.Add(Item(path.c_str()));
        EXPECT_EQ(viewer->Navigation().OpenItems(items, 0), 1);
        WaitForPicture(viewer);
        return viewer;
    }
    static bool Enabled(Viewer* viewer, int command) {
        wxUpdateUIEvent update(command);
        update.SetEventObject(viewer);
        viewer->ProcessWindowEvent(update);
        return update.GetSetEnabled() && update.GetEnabled();
    }
    static void Run(Viewer* viewer, int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        viewer->ProcessWindowEvent(event);
        Settle(5);
    }
    static bool MenuHas(Viewer* viewer, int command) { return viewer->Windows().menuStrip->GetMenus().Contains(command); }
    // The view-mode panes and bars that are shown.
    static std::vector<std::string> ShownPanes(Viewer* viewer) {
        std::vector<std::string> names;
        wxAuiPaneInfoArray& panes = viewer->Manager().GetAllPanes();
        for (size_t i = 0; i < panes.GetCount(); ++i)
            if (panes[i].IsShown()) names.push_back(panes[i].name.ToStdString());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Answers the save-changes dialog once it shows.
    static void AnswerSaveQuery(int answer) {
        auto attempt = std::make_shared<std::function<void(int)>>();
        *attempt = [answer, attempt](int left) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CSaveChangesDlg*>(window); dialog && dialog->IsModal())
                    return dialog->EndModal(answer);
            if (left > 0) wxTheApp->CallAfter([attempt, left] { (*attempt)(left - 1); });
        };
        wxTheApp->CallAfter([attempt] { (*attempt)(300); });
    }

    ResourceModule bundle_;
    std::unique_ptr<COptions> options_;
    HandOverOwner owner_;
    FakeEditManager editor_;
};

}  // namespace

// Edit mode from the Image menu: the edit panel docks at the left at its width (298 on the
// 96 dpi test screen), view mode's panes and tool bar make room, the edit menu and the mode bar's
// edit button show and the engine rests; leaving brings view mode's layout back as it was.
TEST_F(ViewerModes, EditModeLaysOutItsWindowsAndLeavingRestoresViewMode) {
    const bool dark = UseShotTheme();
    Viewer* viewer = MakeViewer();
    const std::vector<std::string> viewPanes = ShownPanes(viewer);
    EXPECT_TRUE(MenuHas(viewer, kCommandEdit));
    ASSERT_TRUE(Enabled(viewer, kCommandEdit));
    EXPECT_FALSE(Enabled(viewer, kCommandLeaveEdit));

    Run(viewer, kCommandEdit);
    ASSERT_TRUE(viewer->Modes().editMode);
    EXPECT_FALSE(viewer->Modes().developMode);
    EXPECT_EQ(owner_.paused, 1);
    EXPECT_EQ(viewer->Windows().menuStrip->GetModeBar()->GetMode(), kModeEdit);
    EXPECT_TRUE(MenuHas(viewer, kCommandLeaveEdit));
    EXPECT_FALSE(MenuHas(viewer, kViewerAlwaysOnTopCommand));
    EXPECT_EQ(editor_.host, viewer->EditMode().GetHostCallbacks());
    EXPECT_FALSE(editor_.working.IsNull());
    Settle(20);
    const wxAuiPaneInfo& panel = viewer->Manager().GetPane(viewer->EditMode().EditPanel());
    EXPECT_TRUE(panel.IsShown());
    EXPECT_EQ(panel.dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_EQ(viewer->EditMode().EditPanel()->GetSize().x, 298);
    EXPECT_EQ(viewer->EditMode().EditPanel()->GetId(), 251);
    EXPECT_EQ(viewer->EditMode().PreviewWindow()->GetId(), 252);
    EXPECT_FALSE(viewer->Manager().GetPane(viewer->EditMode().PreviewWindow()).IsShown());
    EXPECT_FALSE(viewer->Manager().GetPane(viewer->EditMode().EditHistogramBar()).IsShown());
    EXPECT_FALSE(viewer->Manager().GetPane(viewer->Windows().histogramBar).IsShown());
    EXPECT_FALSE(viewer->Manager().GetPane(viewer->Windows().bottomToolbar).IsShown());
    // Neither entering again nor the mode bar's edit button does anything now.
    EXPECT_FALSE(Enabled(viewer, kModeEditCommand));

    const wxImage shot = Capture(viewer);
    ASSERT_TRUE(shot.IsOk());
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + (dark ? "/viewer-edit-mode-dark.png" : "/viewer-edit-mode.png"), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(viewer));
    // The label check reads a button's text over its best width from its left end; the edit-mode
    // page's mode buttons centre theirs in half the page (looked at in the shots).
    // The status bar holds the test's folder (its process number) and the load time: left out.
    if (!dark) {
        const int barTop = viewer->Windows().statusBar->GetScreenPosition().y - viewer->GetScreenPosition().y;
        // The scripted editor is no edit manager: the page's links stay greyed, meant to read faintly.
        wxWindow* tools = viewer->EditMode().EditPanel()->GetDialog().GetEditModePage()->GetTab(0);
        const wxRect faint(tools->GetScreenPosition() - viewer->GetScreenPosition(), tools->GetSize());
        EXPECT_TRUE(MatchesReference(shot.GetSubImage(wxRect(0, 0, shot.GetWidth(), barTop)), "viewer-edit-mode", {faint}));
    }

    ASSERT_TRUE(Enabled(viewer, kCommandLeaveEdit));
    Run(viewer, kCommandLeaveEdit);
    EXPECT_FALSE(viewer->Modes().editMode);
    EXPECT_EQ(owner_.paused, 0);
    EXPECT_EQ(ShownPanes(viewer), viewPanes);
    EXPECT_TRUE(MenuHas(viewer, kViewerAlwaysOnTopCommand));
    EXPECT_EQ(viewer->Windows().menuStrip->GetModeBar()->GetMode(), kModeView);
    EXPECT_TRUE(editor_.working.IsNull());

    // The second entry puts the edit windows back where they were left.
    Run(viewer, kCommandEdit);
    Settle(10);
    EXPECT_TRUE(viewer->Manager().GetPane(viewer->EditMode().EditPanel()).IsShown());
    EXPECT_EQ(viewer->Manager().GetPane(viewer->EditMode().EditPanel()).dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_EQ(viewer->EditMode().EditPanel()->GetSize().x, 298);
    EXPECT_FALSE(viewer->Manager().GetPane(viewer->EditMode().PreviewWindow()).IsShown());
    Run(viewer, kCommandLeaveEdit);
    EXPECT_EQ(ShownPanes(viewer), viewPanes);
    viewer->Destroy();
}

// The program's own editor: the edit panel shows the edit-mode page with the bundle's tool tabs, the
// frame's greyscale (Image menu) becomes a step that the page's undo button takes back, and its Done
// button leaves edit mode; the mode bar's edit button then runs develop mode and the page's Close
// button ends it. The viewer's drawing-tool settings are its own record.
TEST_F(ViewerModes, TheOwnEditorsPageEditsTheShownPictureAndLeaves) {
    const bool dark = UseShotTheme();
    Viewer* viewer = MakeViewer(false);
    viewer->EditMode().UseOwnEditor();
    ASSERT_TRUE(Enabled(viewer, kCommandEdit));
    const auto centre = [&] {
        const wxImage shot = Capture(viewer);
        // Edit and develop mode show the picture on the canvas, in the image window's place.
        wxWindow* const canvas = viewer->EditMode().Canvas();
        const wxRect window = (canvas ? canvas : viewer->Windows().imageWindow)->GetScreenRect();
        const wxPoint at = window.GetPosition() - viewer->GetScreenPosition() + wxPoint(window.width / 2, window.height / 2);
        return std::array<int, 3>{shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y)};
    };
    const auto grey = [](const std::array<int, 3>& c) { return std::abs(c[0] - c[1]) < 6 && std::abs(c[1] - c[2]) < 6; };
    // A button of the edit-mode page, pressed as a click does.
    const auto press = [&](int id) {
        CEditModePage* page = viewer->EditMode().EditPanel()->GetDialog().GetEditModePage();
        wxWindow* button = page ? page->GetButton(id) : nullptr;
        if (!button || !button->IsShownOnScreen() || !button->IsEnabled()) return false;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        Settle(10);
        return true;
    };
    const std::array<int, 3> before = centre();
    ASSERT_FALSE(grey(before));

    Run(viewer, kCommandEdit);
    ASSERT_TRUE(viewer->Modes().editMode);
    Settle(20);
    ASSERT_NE(viewer->EditMode().Canvas(), nullptr);
    EXPECT_TRUE(viewer->EditMode().Canvas()->IsShownOnScreen());
    EXPECT_TRUE(viewer->Manager().GetPane(viewer->EditMode().Canvas()).IsShown());
    EXPECT_FALSE(viewer->Windows().imageWindow->IsShownOnScreen());
    CEditModePage* page = viewer->EditMode().EditPanel()->GetDialog().GetEditModePage();
    ASSERT_TRUE(page->IsShownOnScreen());
    EXPECT_EQ(page->GetEditManager(), dynamic_cast<CEditMgr*>(viewer->EditMode().GetEditManager()));
    EXPECT_EQ(page->GetTabCount(), 3) << "the bundle's tools menu";
    const wxImage shot = Capture(viewer);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + (dark ? "/viewer-own-editor-dark.png" : "/viewer-own-editor.png"), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(viewer));

    // The quick edit stays on the Image menu; the page's undo button takes it back.
    EXPECT_FALSE(press(CEditModePage::kUndoButton)) << "nothing to undo yet";
    Run(viewer, kGreyscaleCommand);
    EXPECT_TRUE(grey(centre()));
    EXPECT_EQ(viewer->EditMode().GetHostCallbacks()->GetUndoPosition(), 1);
    ASSERT_TRUE(press(CEditModePage::kUndoButton));
    EXPECT_EQ(viewer->EditMode().GetHostCallbacks()->GetUndoPosition(), 0);
    EXPECT_EQ(centre(), before);

    // Greyed again, then left: the question comes, Discard leaves with the item's own picture.
    Run(viewer, kGreyscaleCommand);
    AnswerSaveQuery(CSaveChangesDlg::kDiscard);
    ASSERT_TRUE(press(CEditModePage::kDoneButton));
    EXPECT_FALSE(viewer->Modes().editMode);
    EXPECT_FALSE(viewer->Manager().GetPane(viewer->EditMode().EditPanel()).IsShown());
    EXPECT_EQ(viewer->EditMode().Canvas(), nullptr);
    EXPECT_TRUE(viewer->Windows().imageWindow->IsShownOnScreen());
    EXPECT_EQ(centre(), before);

    // Develop mode: the page's way out ends develop mode too.
    Run(viewer, kModeEditCommand);
    ASSERT_TRUE(viewer->Modes().editMode);
    Settle(10);
    ASSERT_TRUE(press(CEditModePage::kCloseButton));
    EXPECT_FALSE(viewer->Modes().editMode);
    EXPECT_FALSE(viewer->Modes().developMode);
    EXPECT_EQ(centre(), before);

    // The viewer's drawing-tool settings: the record's start values with the viewer's four.
    const DrawingToolSettings* settings = viewer->EditMode().GetHostCallbacks()->GetDrawSettings();
    ASSERT_NE(settings, nullptr);
    auto* callbacks = dynamic_cast<ViewerHostCallbacks*>(viewer->EditMode().GetHostCallbacks());
    ASSERT_NE(callbacks, nullptr);
    EXPECT_EQ(settings, callbacks->GetToolDrawSettings());
    const DrawingToolSettings expected = MakeViewerDrawingToolSettings(CurrentSystemFontFacts());
    EXPECT_EQ(settings->brushWidth, 10);
    EXPECT_EQ(settings->blendMode, 0);
    EXPECT_EQ(settings->opacityPercent, 80);
    EXPECT_EQ(settings->featherWidth, 10);
    EXPECT_EQ(settings->magicWandThreshold, 20);
    EXPECT_FALSE(settings->fontFace.empty());
    EXPECT_EQ(settings->fontFace, expected.fontFace);
    EXPECT_EQ(settings->fontSize, wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT).GetPointSize());
    viewer->Destroy();
}

// The edit page's "Select" toggle, in edit mode reached from develop mode: the canvas draws
// rectangles instead of panning, the page keeps each mask the canvas hands over and the canvas
// shows it with marching ants; Shift adds a second rectangle, a click without movement clears,
// the toggle's second press pans again with the selection kept, and leaving edit mode lets the
// selection go.
TEST_F(ViewerModes, TheEditPagesSelectToggleDrawsRectanglesOnTheCanvas) {
    const bool dark = UseShotTheme();
    Viewer* viewer = MakeViewer(false);
    viewer->EditMode().UseOwnEditor();
    CViewerEditor* editor = viewer->EditMode().OwnEditor();
    ASSERT_NE(editor, nullptr);
    // The program's editor is the edit manager; the page and the canvas are its view of the frame.
    EXPECT_NE(dynamic_cast<CEditMgr*>(viewer->EditMode().GetEditManager()), nullptr);
    // The mode bar's edit button: develop mode, whose page has no toggle.
    Run(viewer, kModeEditCommand);
    ASSERT_TRUE(viewer->Modes().developMode);
    Settle(20);
    wxToggleButton* toggle = nullptr;
    for (wxWindow* child : viewer->EditMode().EditPanel()->GetDialog().GetEditModePage()->GetChildren())
        if (auto* found = dynamic_cast<wxToggleButton*>(child)) toggle = found;
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->IsShownOnScreen());
    // On to edit mode: the edit page, the working picture on the canvas.
    Run(viewer, kCommandEdit);
    ASSERT_TRUE(viewer->Modes().editMode);
    ASSERT_FALSE(viewer->Modes().developMode);
    Settle(20);
    EXPECT_FALSE(editor->DevelopPageOpen());
    CLayerView* canvas = viewer->EditMode().Canvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_FALSE(canvas->GetImage().IsNull());
    EXPECT_EQ(canvas->GetImage().Get(), editor->ShownPicture().GetDIB().Get());
    EXPECT_EQ(toggle->GetLabel(), "Select");
    EXPECT_TRUE(toggle->IsShownOnScreen());

    const auto until = [](const std::function<bool()>& done) {
        for (int i = 0; i < 500 && !done(); ++i) Settle(1);
        return done();
    };
    const auto tool = [&] {
        CanvasSettings settings;
        canvas->GetViewSettings(&settings);
        return settings.selectionTool;
    };
    const auto window = [&](POINT image) {
        POINT p{};
        canvas->ImageToWindow(&p, image.x, image.y);
        return p;
    };
    const auto mouse = [&](wxEventType type, POINT image, bool left, bool shift) {
        const POINT at = window(image);
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(at.x, at.y));
        event.m_leftDown = left;
        event.SetShiftDown(shift);
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    };
    const auto drag = [&](POINT from, POINT to, bool shift) {
        mouse(wxEVT_LEFT_DOWN, from, true, shift);
        mouse(wxEVT_MOTION, {(from.x + to.x) / 2, (from.y + to.y) / 2}, true, shift);
        mouse(wxEVT_MOTION, to, true, shift);
        mouse(wxEVT_LEFT_UP, to, false, shift);
    };
    const auto bounds = [&] {
        RECT b{};
        if (editor->SelectionMask()) editor->SelectionMask()->GetBounds(&b);
        return std::array<int, 4>{int(b.left), int(b.top), int(b.right), int(b.bottom)};
    };
    const auto press = [&](bool on) {
        toggle->SetValue(on);
        wxCommandEvent click(wxEVT_TOGGLEBUTTON, toggle->GetId());
        click.SetInt(on);
        click.SetEventObject(toggle);
        toggle->ProcessWindowEvent(click);
        Settle(5);
    };
    // Black and white dashes along the top edge of the image rectangle, read from the screen.
    const auto ants = [&](RECT image) {
        const wxImage shot = Capture(canvas);
        int black = 0, white = 0;
        for (int x = image.left + 1; x < image.right - 1; ++x) {
            const POINT at = window({x, image.top});
            const int sum = shot.GetRed(at.x, at.y) + shot.GetGreen(at.x, at.y) + shot.GetBlue(at.x, at.y);
            black += sum < 60, white += sum > 700;
        }
        return black >= 5 && white >= 5;
    };

    // Off, a left drag pans; the toggle's press turns the rectangle tool on over an empty mask.
    EXPECT_EQ(tool(), 1);
    EXPECT_EQ(editor->SelectionMask(), nullptr);
    press(true);
    EXPECT_TRUE(editor->IsSelecting());
    EXPECT_EQ(tool(), 3);
    ASSERT_NE(editor->SelectionMask(), nullptr);
    EXPECT_EQ(canvas->GetSelectionMask(), editor->SelectionMask());
    EXPECT_TRUE(editor->SelectionMask()->IsEmpty());
    EXPECT_EQ(editor->SelectionMask()->GetWidth(), canvas->GetImage()->GetWidth());

    drag({10, 8}, {50, 40}, false);
    ASSERT_TRUE(until([&] { return bounds() == std::array<int, 4>{10, 8, 50, 40}; }))
        << bounds()[0] << "," << bounds()[1] << "," << bounds()[2] << "," << bounds()[3];
    EXPECT_EQ(canvas->GetSelectionMask(), editor->SelectionMask());
    EXPECT_TRUE(until([&] { return ants({10, 8, 50, 40}); }));
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        Capture(viewer).SaveFile(std::string(dir) + (dark ? "/viewer-select-dark.png" : "/viewer-select.png"), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(viewer));

    // Shift adds a second rectangle; a click without movement clears.
    drag({60, 30}, {90, 60}, true);
    // (The bounds of an added shape reach one pixel past it: they are where the outline is looked for.)
    ASSERT_TRUE(until([&] { return bounds() == std::array<int, 4>{10, 8, 91, 61}; }))
        << bounds()[0] << "," << bounds()[1] << "," << bounds()[2] << "," << bounds()[3];
    for (const POINT p : {POINT{10, 8}, POINT{49, 39}, POINT{60, 30}, POINT{89, 59}})
        EXPECT_TRUE(editor->SelectionMask()->ContainsPoint(p.x, p.y)) << p.x << "," << p.y;
    for (const POINT p : {POINT{50, 39}, POINT{70, 20}, POINT{90, 59}, POINT{89, 60}})
        EXPECT_FALSE(editor->SelectionMask()->ContainsPoint(p.x, p.y)) << p.x << "," << p.y;
    drag({30, 30}, {30, 30}, false);
    ASSERT_TRUE(until([&] { return editor->SelectionMask() && editor->SelectionMask()->IsEmpty(); }));
    EXPECT_EQ(canvas->GetSelectionMask(), editor->SelectionMask());

    // The second press pans again and keeps the selection; leaving edit mode lets it go.
    drag({10, 8}, {50, 40}, false);
    ASSERT_TRUE(until([&] { return bounds() == std::array<int, 4>{10, 8, 50, 40}; }));
    press(false);
    EXPECT_FALSE(editor->IsSelecting());
    EXPECT_EQ(tool(), 1);
    EXPECT_EQ(bounds(), (std::array<int, 4>{10, 8, 50, 40}));
    EXPECT_EQ(canvas->GetSelectionMask(), editor->SelectionMask());
    Run(viewer, kCommandLeaveEdit);
    EXPECT_FALSE(viewer->Modes().editMode);
    EXPECT_EQ(editor->SelectionMask(), nullptr);
    EXPECT_EQ(canvas->GetSelectionMask(), nullptr);
    EXPECT_FALSE(toggle->GetValue());
    viewer->Destroy();
}

// The current item's sound clip, a ".wav" beside the picture: Play starts it, the toggle stops
// it, Stop is enabled only while it plays; the next picture has no clip and Play is off there.
TEST_F(ViewerModes, TheCurrentItemsSoundClipPlaysAndStops) {
    // The clip is there before the picture shows (the item keeps what it found).
    const fs::path clip = folder_ / "a.wav";
    ASSERT_EQ(std::system(("python3 -c \"import wave; w = wave.open('" + clip.string() +
                           "', 'wb'); w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000); "
                           "w.writeframes(bytes(2 * 8000 * 2)); w.close()\"").c_str()),
              0);
    Viewer* viewer = MakeViewer(false);
    // The items of a data manager, which knows their sounds (the program's tells pictures by
    // their plug-ins).
    CDataManager manager;
    manager.GetMetadataHandler()->Load({});
    manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    CDirRefTable items;
    for (const char* name : {"a.jpg", "b.jpg"}) items.Add(manager.GetDirEntry((folder_ / name).wstring()));
    ASSERT_EQ(viewer->Navigation().OpenItems(items, 0), 1);
    WaitForPicture(viewer);
    EXPECT_TRUE(Enabled(viewer, kPlaySoundClipCommand));
    EXPECT_FALSE(Enabled(viewer, kStopSoundClipCommand));
    Run(viewer, kPlaySoundClipCommand);
    ASSERT_TRUE(viewer->ItemCommands().IsPlayingSoundClip());
    EXPECT_TRUE(Enabled(viewer, kStopSoundClipCommand));
    Run(viewer, kToggleSoundClipCommand);
    EXPECT_FALSE(viewer->ItemCommands().IsPlayingSoundClip());
    EXPECT_EQ(viewer->ItemCommands().PlaySoundClip(-1), 1);
    EXPECT_TRUE(viewer->ItemCommands().IsPlayingSoundClip());
    Run(viewer, kStopSoundClipCommand);
    EXPECT_FALSE(viewer->ItemCommands().IsPlayingSoundClip());

    Run(viewer, kViewerNextCommand);
    WaitForPicture(viewer);
    EXPECT_FALSE(Enabled(viewer, kPlaySoundClipCommand));
    EXPECT_EQ(viewer->ItemCommands().PlaySoundClip(1), 0);
    viewer->Destroy();
}

// Two pictures with sine clips that sox made beside them and one without: Play (from the menu's
// command) plays the shown item's clip from the frame's own temporary copy, and the frame names
// that item as the one playing. The toggle on the next picture stops the first clip and starts
// its own, and again stops it; Play on the picture without a clip stops what plays and fails. The
// copy goes with the frame.
TEST_F(ViewerModes, ASineClipPlaysAndTheFrameNamesThePlayingItem) {
    if (std::system("command -v sox >/dev/null") != 0) GTEST_SKIP() << "sox missing";
    // Long clips: none ends by itself while the test runs.
    for (const auto& [name, hertz] : {std::pair{"a.wav", 440}, {"b.wav", 660}})
        ASSERT_EQ(std::system(("sox -n -r 8000 -c 1 -b 16 " + (folder_ / name).string() + " synth 60 sine " +
                               std::to_string(hertz)).c_str()),
                  0);
    WriteJpegs(folder_, {"c.jpg"});
    Viewer* viewer = MakeViewer(false);
    CDataManager manager;
    manager.GetMetadataHandler()->Load({});
    manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    CDirRefTable items;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) items.Add(manager.GetDirEntry((folder_ / name).wstring()));
    ASSERT_EQ(viewer->Navigation().OpenItems(items, 0), 1);
    WaitForPicture(viewer);
    auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const int a = items.GetAt(0)->GetUniqueID(), b = items.GetAt(1)->GetUniqueID();
    ASSERT_NE(a, 0);
    EXPECT_EQ(viewer->ItemCommands().GetPlayingSoundItem(), 0);

    ASSERT_TRUE(Enabled(viewer, kPlaySoundClipCommand));
    Run(viewer, kPlaySoundClipCommand);
    ASSERT_TRUE(viewer->ItemCommands().IsPlayingSoundClip());
    EXPECT_EQ(viewer->ItemCommands().GetPlayingSoundItem(), a);
    const fs::path copy(viewer->ItemCommands().SoundFile());
    EXPECT_EQ(copy.parent_path(), win::UserTempFolder());
    EXPECT_EQ(copy.filename().string().rfind("LumvueAudio", 0), 0u) << copy;
    EXPECT_EQ(copy.extension(), ".wav");
    EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(bytes(copy), bytes(folder_ / "a.wav"));

    // The next picture: the first clip plays on until the toggle stops it and starts this one's.
    Run(viewer, kViewerNextCommand);
    WaitForPicture(viewer);
    EXPECT_EQ(viewer->ItemCommands().GetPlayingSoundItem(), a);
    Run(viewer, kToggleSoundClipCommand);
    ASSERT_TRUE(viewer->ItemCommands().IsPlayingSoundClip());
    EXPECT_EQ(viewer->ItemCommands().GetPlayingSoundItem(), b);
    EXPECT_EQ(viewer->ItemCommands().SoundFile(), copy.wstring()) << "one copy serves every clip";
    EXPECT_EQ(bytes(copy), bytes(folder_ / "b.wav"));
    Run(viewer, kToggleSoundClipCommand);
    EXPECT_FALSE(viewer->ItemCommands().IsPlayingSoundClip());
    EXPECT_EQ(viewer->ItemCommands().GetPlayingSoundItem(), 0);

    // The picture without a clip: Play is off, Stop stays on for the clip that plays.
    Run(viewer, kPlaySoundClipCommand);
    ASSERT_EQ(viewer->ItemCommands().GetPlayingSoundItem(), b);
    Run(viewer, kViewerNextCommand);
    WaitForPicture(viewer);
    EXPECT_FALSE(Enabled(viewer, kPlaySoundClipCommand));
    EXPECT_TRUE(Enabled(viewer, kStopSoundClipCommand));
    EXPECT_EQ(viewer->ItemCommands().PlaySoundClip(1), 0);
    EXPECT_EQ(viewer->ItemCommands().GetPlayingSoundItem(), 0);
    EXPECT_FALSE(Enabled(viewer, kStopSoundClipCommand));

    viewer->Destroy();
    Settle(3);
    EXPECT_FALSE(fs::exists(copy));
}

// Without an editor neither mode can be entered: their commands are disabled and do nothing.
TEST_F(ViewerModes, WithoutAnEditorTheModesAreDisabled) {
    Viewer* viewer = MakeViewer(false);
    EXPECT_FALSE(Enabled(viewer, kCommandEdit));
    EXPECT_FALSE(Enabled(viewer, kModeEditCommand));
    Run(viewer, kModeEditCommand);
    Run(viewer, kCommandEdit);
    EXPECT_FALSE(viewer->Modes().editMode);
    EXPECT_FALSE(viewer->EditMode().EditPanel());
    viewer->Destroy();
}

// The mode bar's edit button opens develop mode for a picture without a kept original: the develop
// group opens, the image reaches the editor once, and the menu is develop mode's. Editing the
// developed picture goes on in edit mode; the manage button then leaves for the browser frame,
// which shows at the viewer's place before the viewer hides.
TEST_F(ViewerModes, DevelopThenEditThenManage) {
    const bool dark = UseShotTheme();
    Viewer* viewer = MakeViewer();
    ASSERT_TRUE(Enabled(viewer, kModeEditCommand));
    Run(viewer, kModeEditCommand);
    ASSERT_TRUE(viewer->Modes().developMode);
    EXPECT_TRUE(viewer->Modes().oneShot);
    EXPECT_EQ(viewer->Modes().developEntry, 1);
    EXPECT_TRUE(MenuHas(viewer, kCommandEdit));
    EXPECT_FALSE(MenuHas(viewer, kCommandUndo));
    EXPECT_EQ(std::count(editor_.calls.begin(), editor_.calls.end(), "open DEVELOP"), 1);
    EXPECT_EQ(std::count(editor_.calls.begin(), editor_.calls.end(), "new image"), 1);
    Settle(20);
    const wxImage shot = Capture(viewer);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + (dark ? "/viewer-develop-mode-dark.png" : "/viewer-develop-mode.png"), wxBITMAP_TYPE_PNG);

    Run(viewer, kCommandEdit);
    EXPECT_FALSE(viewer->Modes().developMode);
    EXPECT_TRUE(viewer->Modes().editMode);
    EXPECT_TRUE(MenuHas(viewer, kCommandUndo));
    EXPECT_EQ(viewer->Modes().developEntry, 1);

    const wxRect place = viewer->GetRect();
    Run(viewer, kModeBrowseCommand);
    EXPECT_FALSE(viewer->Modes().editMode);
    EXPECT_EQ(viewer->Modes().developEntry, 0);
    EXPECT_EQ(owner_.calls, (std::vector<std::string>{"manage"}));
    EXPECT_FALSE(viewer->IsShown());
    EXPECT_TRUE(owner_.browser->IsShown());
    EXPECT_EQ(owner_.browser->GetRect(), place);
    EXPECT_EQ(owner_.paused, 0);
    viewer->Destroy();
}

// Develop mode's closing result ends it by itself (develop mode is one-shot); a result that only
// reports keeps it.
TEST_F(ViewerModes, DevelopResultClosesDevelopMode) {
    Viewer* viewer = MakeViewer();
    Run(viewer, kModeEditCommand);
    ASSERT_TRUE(viewer->Modes().developMode);
    DevelopDoneResult report;
    report.keep = 1;
    viewer->EditMode().GetHostCallbacks()->OnDoneDevelopMode(report);
    EXPECT_TRUE(viewer->Modes().developMode);
    DevelopDoneResult closing;
    closing.closing = 1;
    viewer->EditMode().GetHostCallbacks()->OnDoneDevelopMode(closing);
    EXPECT_FALSE(viewer->Modes().editMode);
    EXPECT_TRUE(MenuHas(viewer, kViewerAlwaysOnTopCommand));
    viewer->Destroy();
}

// A decode of an earlier develop request reports after the decoder was stopped: it never reaches
// the editor.
TEST_F(ViewerModes, LateDevelopDecodeIsDropped) {
    Viewer* viewer = MakeViewer();
    Run(viewer, kModeEditCommand);
    ASSERT_TRUE(viewer->Modes().developMode);
    const std::vector<std::string> before = editor_.calls;
    for (int id : {kDecodeFinishedEvent, kReadAheadEvent}) {
        CViewerHelperEvent late(EVT_VIEWER_HELPER, id);
        late.generation = viewer->GetBackgroundDecoder()->GetGeneration() + 7;
        late.image = std::make_shared<Image>();
        late.image->SetFromDIB(Picture(16, 16).GetDIB());
        viewer->ProcessWindowEvent(late);
    }
    EXPECT_EQ(editor_.calls, before);
    // A decode of the current request reaches it, as the full-size develop source.
    viewer->GetBackgroundDecoder()->Start(kDecodeReadAhead | kDecodePageMode2, viewer->Windows().imageView->GetImage(),
                                          viewer->BackgroundDecodeSink(), 0, 0);
    for (int i = 0; i < 300 && editor_.calls.size() == before.size(); ++i) Settle(1);
    ASSERT_GT(editor_.calls.size(), before.size());
    EXPECT_EQ(editor_.calls[before.size()], "source");
    // The editor was told of the develop image once, on entry.
    EXPECT_EQ(std::count(editor_.calls.begin(), editor_.calls.end(), "new image"), 1);
    viewer->Destroy();
}

// Unsaved edits ask before edit mode ends: cancel keeps the mode and the edits, discard leaves.
TEST_F(ViewerModes, LeavingWithEditsAsksAndCancelKeepsEditMode) {
    Viewer* viewer = MakeViewer();
    Run(viewer, kCommandEdit);
    ASSERT_TRUE(viewer->Modes().editMode);
    IHostAppCB* host = viewer->EditMode().GetHostCallbacks();
    host->OnFilterApplied(Picture(96, 64), CImagePtr(), L"Sharpen", 0);
    EXPECT_EQ(host->GetUndoPosition(), 1);
    EXPECT_STREQ(host->GetUndoName(), L"Sharpen");
    EXPECT_TRUE(Enabled(viewer, kCommandUndo));
    const std::vector<std::string> panes = ShownPanes(viewer);

    AnswerSaveQuery(2);
    Run(viewer, kCommandLeaveEdit);
    EXPECT_TRUE(viewer->Modes().editMode);
    EXPECT_EQ(host->GetUndoPosition(), 1);
    EXPECT_EQ(ShownPanes(viewer), panes);
    // Leaving for the browser asks too; cancel keeps everything.
    AnswerSaveQuery(2);
    Run(viewer, kModeBrowseCommand);
    EXPECT_TRUE(viewer->Modes().editMode);
    EXPECT_TRUE(viewer->IsShown());
    EXPECT_TRUE(owner_.calls.empty());

    AnswerSaveQuery(CSaveChangesDlg::kDiscard);
    Run(viewer, kCommandLeaveEdit);
    EXPECT_FALSE(viewer->Modes().editMode);
    EXPECT_EQ(host->GetUndoPosition(), 0);
    viewer->Destroy();
}

// While the open group holds strokes of its own (a drawing tool's), Edit › Undo and Redo take
// those first and leave the viewer's applied edits; with none left they go to the viewer's edits.
TEST_F(ViewerModes, EditUndoAndRedoTakeTheOpenGroupsOwnStepsFirst) {
    Viewer* viewer = MakeViewer();
    Run(viewer, kCommandEdit);
    ASSERT_TRUE(viewer->Modes().editMode);
    IHostAppCB* host = viewer->EditMode().GetHostCallbacks();
    EXPECT_FALSE(Enabled(viewer, kCommandUndo));
    editor_.ownUndoSteps = 1;
    EXPECT_TRUE(Enabled(viewer, kCommandUndo)) << "a stroke alone is something to undo";
    host->OnFilterApplied(Picture(96, 64), CImagePtr(), L"Sharpen", 0);
    ASSERT_EQ(host->GetUndoPosition(), 1);
    editor_.calls.clear();

    Run(viewer, kCommandUndo);
    EXPECT_EQ(editor_.calls, std::vector<std::string>{"own undo"});
    EXPECT_EQ(host->GetUndoPosition(), 1) << "the applied edit stays";
    EXPECT_TRUE(Enabled(viewer, kCommandRedo));
    Run(viewer, kCommandRedo);
    EXPECT_EQ(editor_.calls, (std::vector<std::string>{"own undo", "own redo"}));
    EXPECT_EQ(host->GetUndoPosition(), 1);

    // Without strokes, the viewer's own edit is undone.
    editor_.ownUndoSteps = editor_.ownRedoSteps = 0;
    Run(viewer, kCommandUndo);
    EXPECT_EQ(host->GetUndoPosition(), 0);
    EXPECT_EQ(editor_.calls.size(), 2u);
    viewer->Destroy();
}

// Edit mode's history keys as the frame's char hook gets them: Ctrl+Z undoes the applied edit,
// Ctrl+Y and Ctrl+Shift+Z redo it; with a text field focused the keys are the field's and the
// history stays; outside edit mode Ctrl+Z is no undo.
TEST_F(ViewerModes, EditModesHistoryKeysLeaveATextFieldItsOwn) {
    Viewer* viewer = MakeViewer();
    const auto press = [&](int key, int modifiers) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        event.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        event.m_altDown = (modifiers & wxMOD_ALT) != 0;
        event.SetEventObject(viewer);
        viewer->ProcessWindowEvent(event);
        Settle(5);
    };
    Run(viewer, kCommandEdit);
    ASSERT_TRUE(viewer->Modes().editMode);
    IHostAppCB* host = viewer->EditMode().GetHostCallbacks();
    host->OnFilterApplied(Picture(96, 64), CImagePtr(), L"Sharpen", 0);
    ASSERT_EQ(host->GetUndoPosition(), 1);
    struct Step {
        int key, modifiers, position;
    };
    const Step steps[] = {{'Z', wxMOD_CONTROL, 0},
                          {'Y', wxMOD_CONTROL, 1},
                          {'Z', wxMOD_CONTROL, 0},
                          {'Z', wxMOD_CONTROL | wxMOD_SHIFT, 1},
                          {'Z', wxMOD_ALT | wxMOD_CONTROL, 1}};
    for (const Step& step : steps) {
        press(step.key, step.modifiers);
        EXPECT_EQ(host->GetUndoPosition(), step.position) << char(step.key) << " " << step.modifiers;
    }
    auto* field = new wxTextCtrl(viewer, wxID_ANY, "words");
    field->SetFocus();
    testing_frame::PumpUntil([&] { return wxWindow::FindFocus() == field; });
    ASSERT_EQ(wxWindow::FindFocus(), field);
    press('Z', wxMOD_CONTROL);
    EXPECT_EQ(host->GetUndoPosition(), 1) << "the field's Ctrl+Z";
    field->Destroy();
    viewer->Destroy();
}

// Online mode has no frame yet: its button is disabled, and its message leaves the viewer shown
// (from edit mode, in view mode) with nothing stopped for good.
TEST_F(ViewerModes, OnlineModeKeepsTheViewerShown) {
    Viewer* viewer = MakeViewer();
    EXPECT_FALSE(Enabled(viewer, kModeOnlineCommand));
    Settle(20);
    EXPECT_FALSE(viewer->Windows().menuStrip->GetModeBar()->GetButton(3).IsEnabled());
    EXPECT_TRUE(viewer->Windows().menuStrip->GetModeBar()->GetButton(2).IsEnabled());
    Run(viewer, kModeOnlineCommand);
    EXPECT_TRUE(viewer->IsShown());
    Run(viewer, kCommandEdit);
    Run(viewer, kModeOnlineCommand);
    EXPECT_FALSE(viewer->Modes().editMode);
    EXPECT_TRUE(viewer->IsShown());
    EXPECT_EQ(owner_.paused, 0);
    EXPECT_TRUE(owner_.calls.empty());
    viewer->Destroy();
}

// Escape returns to the browser from view mode and does nothing in edit mode.
TEST_F(ViewerModes, EscapeReturnsFromViewModeOnly) {
    Viewer* viewer = MakeViewer();
    Run(viewer, kCommandEdit);
    Run(viewer, kCommandManageMode);
    EXPECT_TRUE(viewer->IsShown());
    Run(viewer, kCommandLeaveEdit);
    Run(viewer, kCommandManageMode);
    EXPECT_EQ(owner_.calls, (std::vector<std::string>{"manage"}));
    EXPECT_FALSE(viewer->IsShown());
    viewer->Destroy();
}

// The editor's step to another item shows it and hands the editor its picture.
TEST_F(ViewerModes, EditorStepsToAnotherItem) {
    Viewer* viewer = MakeViewer();
    Run(viewer, kCommandEdit);
    ASSERT_TRUE(viewer->Modes().editMode);
    const CDIB* first = editor_.working.GetDIB().Get();
    // Unsaved edits are asked about first: cancel stays on the item with its edits.
    viewer->EditMode().GetHostCallbacks()->OnFilterApplied(Picture(96, 64), CImagePtr(), L"Sharpen", 0);
    AnswerSaveQuery(2);
    viewer->EditMode().GetHostCallbacks()->Next();
    Settle(5);
    EXPECT_EQ(viewer->Images().Current(), 0);
    EXPECT_EQ(viewer->EditMode().GetHostCallbacks()->GetUndoPosition(), 1);
    AnswerSaveQuery(CSaveChangesDlg::kDiscard);
    viewer->EditMode().GetHostCallbacks()->GoTo(1);
    WaitForPicture(viewer);
    EXPECT_EQ(viewer->Images().Current(), 1);
    EXPECT_TRUE(viewer->Modes().editMode);
    ASSERT_FALSE(editor_.working.IsNull());
    EXPECT_NE(editor_.working.GetDIB().Get(), first);
    viewer->Destroy();
}

// A move of develop mode to a picture whose original is kept asks first: Cancel stays on the item
// shown, going on shows the target; a target without one moves without asking.
TEST_F(ViewerModes, DevelopMoveToAPictureWithAKeptOriginalAsksFirst) {
    Viewer* viewer = MakeViewer();
    const std::wstring second = viewer->Images().GetAt(1)->GetPath();
    const fs::path original(COriginalsController::GetOriginalPath(second));
    fs::create_directories(original.parent_path());
    fs::copy_file(fs::path(second), original);
    Run(viewer, kModeEditCommand);
    ASSERT_TRUE(viewer->Modes().developMode);
    const auto answerWarning = [](int answer, int* shown) {
        auto attempt = std::make_shared<std::function<void(int)>>();
        *attempt = [answer, shown, attempt](int left) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CStorageModelWarningDlg*>(window); dialog && dialog->IsModal()) {
                    ++*shown;
                    return dialog->EndModal(answer);
                }
            if (left > 0) wxTheApp->CallAfter([attempt, left] { (*attempt)(left - 1); });
        };
        wxTheApp->CallAfter([attempt] { (*attempt)(300); });
    };
    int shown = 0;
    answerWarning(wxID_CANCEL, &shown);
    viewer->EditMode().GetHostCallbacks()->Next();
    Settle(5);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(viewer->Images().Current(), 0) << "Cancel keeps the item";
    EXPECT_TRUE(viewer->Modes().developMode);
    answerWarning(CStorageModelWarningDlg::kGoOnButton, &shown);
    viewer->EditMode().GetHostCallbacks()->Next();
    WaitForPicture(viewer);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(viewer->Images().Current(), 1);
    EXPECT_EQ(viewer->Images().GetCount(), 2);
    // Back to a.jpg, which keeps no original: no question.
    viewer->EditMode().GetHostCallbacks()->Previous();
    WaitForPicture(viewer);
    Settle(5);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(viewer->Images().Current(), 0);
    viewer->Destroy();
}

// A move of develop mode to an item that cannot be shown keeps the position and the picture, and
// the editor redraws.
TEST_F(ViewerModes, DevelopMoveToAGoneFileStaysAndTheEditorRedraws) {
    options_->GetViewerOptions().Lock()->SetViewerSSReadAhead(0);
    Viewer* viewer = MakeViewer();
    Run(viewer, kModeEditCommand);
    ASSERT_TRUE(viewer->Modes().developMode);
    IViewerDocument* shown = viewer->Documents().m_pImage;
    fs::remove(fs::path(viewer->Images().GetAt(1)->GetPath()));
    const int before = editor_.refreshes;
    viewer->EditMode().GetHostCallbacks()->Next();
    Settle(5);
    EXPECT_EQ(viewer->Images().Current(), 0);
    EXPECT_EQ(viewer->Documents().m_pImage, shown);
    EXPECT_GT(editor_.refreshes, before);
    EXPECT_TRUE(viewer->Modes().developMode);
    viewer->Destroy();
}

// The strip lists what each mode takes: develop mode's multiple selection and menu on entry, view
// mode's again on leaving. Moves by the strip's index: a busy editor keeps the item; with the zoom
// kept, the next picture shows at the edit view's percentage; an item that cannot be shown keeps
// the position and the editor redraws.
TEST_F(ViewerModes, TheStripFollowsTheModesAndMovesByItsIndex) {
    options_->GetViewerOptions().Lock()->SetViewerSSReadAhead(0);
    Viewer* viewer = MakeViewer();
    if (!viewer->Manager().GetPane(viewer->Windows().filmstrip).IsShown()) Run(viewer, kViewerFilmstripCommand);
    CRawProcessFileList* strip = viewer->Windows().filmstrip->GetStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->Strip().Mode(), filmstrip::kModeView);
    Run(viewer, kModeEditCommand);
    ASSERT_TRUE(viewer->Modes().developMode);
    EXPECT_EQ(strip->Strip().Mode(), filmstrip::kModeDevelop);
    EXPECT_TRUE(strip->Strip().HasContextMenu());
    EXPECT_EQ(strip->FocusedIndex(), 0) << "the current item selected in the new list";
    DevelopDoneResult closing;
    closing.closing = 1;
    viewer->EditMode().GetHostCallbacks()->OnDoneDevelopMode(closing);
    ASSERT_FALSE(viewer->Modes().editMode);
    EXPECT_EQ(strip->Strip().Mode(), filmstrip::kModeView);

    Run(viewer, kViewerKeepZoomCommand);
    Run(viewer, kCommandEdit);
    ASSERT_TRUE(viewer->Modes().editMode);
    EXPECT_EQ(strip->Strip().Mode(), filmstrip::kModeEdit);
    editor_.script.busy = true;
    EXPECT_EQ(viewer->Navigation().GoToIndex(1, 0), 0);
    EXPECT_EQ(viewer->Images().Current(), 0);
    editor_.script.busy = false;
    editor_.zoomPercent = 150;
    editor_.calls.clear();
    EXPECT_EQ(viewer->Navigation().GoToIndex(1, 0), 1);
    Settle(5);
    EXPECT_EQ(viewer->Images().Current(), 1);
    EXPECT_NE(std::find(editor_.calls.begin(), editor_.calls.end(), "zoom 15000"), editor_.calls.end());

    fs::remove(fs::path(viewer->Images().GetAt(0)->GetPath()));
    const int before = editor_.refreshes;
    EXPECT_EQ(viewer->Navigation().GoToIndex(0, 0), 0);
    Settle(5);
    EXPECT_EQ(viewer->Images().Current(), 1);
    EXPECT_GT(editor_.refreshes, before);
    viewer->Destroy();
}

// In edit mode the zoom commands zoom the edit view: the steps start from its percentage (times
// the preview's scale in develop mode), in ten-thousandths, and the fits are the edit view's own.
TEST_F(ViewerModes, ZoomCommandsOfTheModesZoomTheEditView) {
    Viewer* viewer = MakeViewer();
    const double viewZoom = viewer->Windows().imageView->GetZoom();
    Run(viewer, kCommandEdit);
    ASSERT_TRUE(viewer->Modes().editMode);
    const auto last = [&] { return editor_.calls.empty() ? std::string() : editor_.calls.back(); };
    struct Row {
        int command;
        std::string call;
    } edit[] = {{kViewerZoomInCommand, "zoom 15000"}, {kViewerZoomInCommand, "zoom 20000"},
                {kViewerZoomOutCommand, "zoom 15000"}, {kViewerFitWholeCommand, "fit 3"},
                {kViewerActualSizeCommand, "zoom 10000"}};
    for (const Row& row : edit) {
        SCOPED_TRACE(row.call);
        ASSERT_TRUE(Enabled(viewer, row.command));
        Run(viewer, row.command);
        EXPECT_EQ(last(), row.call);
    }
    EXPECT_DOUBLE_EQ(viewer->Windows().imageView->GetZoom(), viewZoom) << "the hidden image view keeps view mode's zoom";
    Run(viewer, kModeBrowseCommand);
    viewer->Destroy();
    Settle(3);

    // Develop mode's preview at half scale: 100 % of it shows 50 %, the next step is 70 %.
    viewer = MakeViewer();
    Run(viewer, kModeEditCommand);
    ASSERT_TRUE(viewer->Modes().developMode);
    editor_.zoomPercent = 100;
    editor_.scale = 0.5;
    Run(viewer, kViewerZoomInCommand);
    EXPECT_EQ(last(), "zoom 7000");
    viewer->Destroy();
}

// Edit mode from full screen gets the frame's caption back; leaving toward view mode returns to
// full screen. A frame closed in edit mode lets the background engine run again.
TEST_F(ViewerModes, FullScreenComesBackAndClosingInEditModeResumesTheEngine) {
    Viewer* viewer = MakeViewer();
    viewer->Chrome().SetFullScreen(true);
    Settle(20);
    ASSERT_TRUE(viewer->IsFullScreen());
    Run(viewer, kCommandEdit);
    Settle(20);
    EXPECT_FALSE(viewer->IsFullScreen());
    EXPECT_EQ(owner_.paused, 1);
    Run(viewer, kCommandLeaveEdit);
    Settle(20);
    EXPECT_TRUE(viewer->IsFullScreen());
    viewer->Chrome().SetFullScreen(false);
    Settle(20);

    Run(viewer, kCommandEdit);
    ASSERT_EQ(owner_.paused, 1);
    editor_.script.mayEnd = false;
    EXPECT_FALSE(viewer->Close());
    Settle(3);
    EXPECT_TRUE(viewer->Modes().editMode);
    EXPECT_EQ(owner_.paused, 1);
    editor_.script.mayEnd = true;
    wxWeakRef<wxFrame> gone(viewer);
    viewer->Close();
    Settle(5);
    EXPECT_FALSE(gone);
    EXPECT_EQ(owner_.paused, 0);
}

// Closing the viewer leaves edit mode first, then hands the window to the browser frame.
TEST_F(ViewerModes, CloseViewerLeavesEditModeThenGoesToTheBrowser) {
    Viewer* viewer = MakeViewer();
    Run(viewer, kCommandEdit);
    ASSERT_TRUE(viewer->Modes().editMode);
    Run(viewer, kCommandCloseViewer);
    EXPECT_FALSE(viewer->Modes().editMode);
    EXPECT_TRUE(viewer->IsShown());
    Run(viewer, kCommandCloseViewerToo);
    EXPECT_EQ(owner_.calls, (std::vector<std::string>{"manage"}));
    EXPECT_FALSE(viewer->IsShown());
    viewer->Destroy();
}

// The tool callbacks choose the brush size by the tool, and a busy editor takes an export itself.
TEST_F(ViewerModes, HostCallbacksOfTheFrame) {
    Viewer* viewer = MakeViewer();
    Run(viewer, kCommandEdit);
    IHostAppCB* host = viewer->EditMode().GetHostCallbacks();
    EXPECT_EQ(host->IsHostReady(), 1);
    EXPECT_EQ(host->GetUndoName(), nullptr);
    EXPECT_EQ(host->CanRedo(), 0);
    int savable = -1;
    EXPECT_EQ(host->IsCurrentItemSavable(&savable), 1);
    EXPECT_EQ(savable, 1);
    editor_.script.busy = true;
    EXPECT_EQ(host->ExportDevelopedImage(L"<s/>"), 0);
    editor_.script.busy = false;
    EXPECT_EQ(host->StepProgress(5, 0), 1);
    EXPECT_EQ(viewer->EditMode().GetDrawingToolHost()->GetToolForeground(), 255);
    EXPECT_EQ(viewer->EditMode().GetDrawingToolHost()->GetToolBackground(), 65280);
    EXPECT_EQ(viewer->EditMode().GetDrawingToolHost()->GetEditManager(), &editor_);
    EXPECT_EQ(viewer->EditMode().GetDrawingToolHost()->GetToolFrame(), static_cast<wxWindow*>(viewer));
    viewer->Destroy();
}

// The drawing tool a page chooses through the host (SelectEditTool) gets the edit canvas's mouse:
// the clone brush's right press and drag give the editor a new picture that the canvas shows, and
// the magic wand's click becomes the editor's selection, shown with its outline.
TEST_F(ViewerModes, TheChosenDrawingToolTakesTheCanvassMouse) {
    Viewer* viewer = MakeViewer(false);
    viewer->EditMode().UseOwnEditor();
    CViewerEditor* editor = viewer->EditMode().OwnEditor();
    Run(viewer, kCommandEdit);
    ASSERT_TRUE(viewer->Modes().editMode);
    Settle(20);
    CLayerView* canvas = viewer->EditMode().Canvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_FALSE(canvas->GetImage().IsNull());
    auto* host = static_cast<ViewerHostCallbacks*>(viewer->EditMode().GetHostCallbacks());
    EXPECT_EQ(host->GetToolEditView(), static_cast<wxWindow*>(canvas));
    const auto mouse = [&](wxEventType type, POINT image, bool left, bool right) {
        POINT at{};
        canvas->ImageToWindow(&at, image.x, image.y);
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(at.x, at.y));
        event.m_leftDown = left, event.m_rightDown = right;
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    };
    const int w = canvas->GetImage()->GetWidth(), h = canvas->GetImage()->GetHeight();

    host->SelectEditTool(CDrawingTool::kClone, 0);
    ASSERT_NE(host->DrawingTools().GetTool(), nullptr);
    EXPECT_EQ(host->DrawingTools().GetTool()->GetToolId(), CDrawingTool::kClone);
    const CDIBPtr before = editor->ShownPicture().GetDIB();
    mouse(wxEVT_RIGHT_DOWN, {w / 4, h / 2}, false, true);
    mouse(wxEVT_RIGHT_UP, {w / 4, h / 2}, false, false);
    mouse(wxEVT_LEFT_DOWN, {w / 2, h / 2}, true, false);
    EXPECT_EQ(host->IsForwardCaptured(), 1);
    mouse(wxEVT_MOTION, {w / 2 + 10, h / 2 + 5}, true, false);
    mouse(wxEVT_LEFT_UP, {w / 2 + 10, h / 2 + 5}, false, false);
    EXPECT_EQ(host->IsForwardCaptured(), 0);
    EXPECT_NE(editor->ShownPicture().GetDIB().Get(), before.Get());
    EXPECT_EQ(canvas->GetImage().Get(), editor->ShownPicture().GetDIB().Get());

    host->SelectEditTool(CDrawingTool::kMagicWand, 0);
    mouse(wxEVT_LEFT_DOWN, {w / 2, h / 2}, true, false);
    mouse(wxEVT_LEFT_UP, {w / 2, h / 2}, false, false);
    ASSERT_NE(editor->SelectionMask(), nullptr);
    EXPECT_FALSE(editor->SelectionMask()->IsEmpty());
    EXPECT_EQ(canvas->GetSelectionMask(), editor->SelectionMask());
    CanvasSettings settings;
    canvas->GetViewSettings(&settings);
    EXPECT_EQ(settings.showOutline, 1);
    host->SelectEditTool(0, 0);
    viewer->Destroy();
}

// The progress pane repaints after a move of more than 1000 (of 10000), at 0 and near the end.
TEST(ViewerProgressPane, RepaintsOnlyOnLargeMovesAndAtItsEnds) {
    struct Case {
        int done, total, lastShown, value;
        bool repaint;
    };
    const Case cases[] = {
        {5, 0, -1, 0, true},        {0, 100, 500, 0, true},       {10, 100, 500, 1000, false},
        {16, 100, 500, 1600, true}, {91, 100, 8000, 9100, true},  {100, 100, 9100, 10000, false},
        {50, 100, 4500, 5000, false},
    };
    for (const Case& c : cases) {
        const ProgressStep step = StepProgressPane(c.done, c.total, c.lastShown);
        EXPECT_EQ(step.value, c.value) << c.done << "/" << c.total;
        EXPECT_EQ(step.repaint, c.repaint) << c.done << "/" << c.total;
    }
}

// The view tabs take the main pane in edit mode: View › Zoom In steps their zoom (each step from
// where the last one left it), the compare button's host calls switch to the original tab and
// back, and leaving edit mode gives the pane back to the image window.
TEST_F(ViewerModes, TheViewTabsFollowTheZoomCommandsAndTheCompareButton) {
    Viewer* viewer = MakeViewer(false);
    viewer->EditMode().UseOwnEditor();
    Run(viewer, kModeEditCommand);
    Settle(20);
    CViewTabManager* tabs = viewer->EditMode().ViewTabs();
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->IsShownOnScreen());
    EXPECT_FALSE(viewer->Windows().imageView->GetWindow()->IsShownOnScreen());
    EXPECT_EQ(tabs->GetCurrentView(), static_cast<CLayerView*>(tabs->GetEditedView()));
    Run(viewer, kViewerActualSizeCommand);
    EXPECT_EQ(tabs->GetZoomPercent(), 100);
    std::vector<int> percents;
    for (int i = 0; i < 5; ++i) {
        Run(viewer, kViewerZoomInCommand);
        percents.push_back(tabs->GetZoomPercent());
    }
    EXPECT_EQ(percents, (std::vector<int>{150, 200, 300, 400, 500}));
    for (int i = 0; i < 2; ++i) Run(viewer, kViewerZoomOutCommand);
    viewer->EditMode().GetHostCallbacks()->SelectOtherTab();
    EXPECT_EQ(tabs->GetCurrentView(), static_cast<CLayerView*>(tabs->GetEditedView()));  // develop mode compares nothing yet
    Run(viewer, kCommandEdit);
    Settle(20);
    ASSERT_EQ(viewer->EditMode().ViewTabs(), tabs);
    viewer->EditMode().GetHostCallbacks()->SelectOtherTab();
    EXPECT_EQ(tabs->GetCurrentView(), static_cast<CLayerView*>(tabs->GetView(0)));
    EXPECT_EQ(tabs->GetZoomPercent(), 300);
    viewer->EditMode().GetHostCallbacks()->SelectWorkingTab();
    EXPECT_EQ(tabs->GetCurrentView(), static_cast<CLayerView*>(tabs->GetEditedView()));
    EXPECT_EQ(viewer->EditMode().LeaveEditMode(), 1);
    Settle(10);
    EXPECT_EQ(viewer->EditMode().ViewTabs(), nullptr);
    EXPECT_FALSE(tabs->IsShownOnScreen());
    EXPECT_TRUE(viewer->Windows().imageView->GetWindow()->IsShownOnScreen());
}

// A page's EnableZoom and SelectViewTab reach the view tabs: the zoom controls go, with the whole
// picture fitted, and come back; the other tab is the original, the working one the edited.
TEST_F(ViewerModes, ThePagesZoomAndTabRequestsReachTheViewTabs) {
    Viewer* viewer = MakeViewer(false);
    viewer->EditMode().UseOwnEditor();
    Run(viewer, kCommandEdit);
    Settle(20);
    CViewTabManager* tabs = viewer->EditMode().ViewTabs();
    ASSERT_NE(tabs, nullptr);
    auto* manager = dynamic_cast<IFilterCB*>(viewer->EditMode().GetEditManager());
    ASSERT_NE(manager, nullptr);
    Run(viewer, kViewerActualSizeCommand);
    Run(viewer, kViewerZoomInCommand);
    ASSERT_EQ(tabs->GetZoomPercent(), 150);
    const int shown = tabs->AreZoomControlsVisible();
    manager->EnableZoom(0);
    EXPECT_EQ(tabs->IsZoomEnabled(), 0);
    EXPECT_EQ(tabs->AreZoomControlsVisible(), 0);
    EXPECT_LE(tabs->GetZoomPercent(), 100) << "the whole picture in view";
    manager->EnableZoom(1);
    EXPECT_EQ(tabs->IsZoomEnabled(), 1);
    EXPECT_EQ(tabs->AreZoomControlsVisible(), shown);
    manager->SelectViewTab(0);
    EXPECT_EQ(tabs->GetCurrentView(), static_cast<CLayerView*>(tabs->GetView(0)));
    manager->SelectViewTab(1);
    EXPECT_EQ(tabs->GetCurrentView(), static_cast<CLayerView*>(tabs->GetEditedView()));
    EXPECT_EQ(viewer->EditMode().LeaveEditMode(), 1);
    Settle(10);
    viewer->Destroy();
}

namespace {

// A group dialog of one page, as the group dialogs will be: its own sheet.
class OnePage : public CTabFilterPage {
public:
    OnePage() : CTabFilterPage(26100) {}
    int CreatePage(wxWindow* parent) override { return CreatePanel(parent) ? 1 : 0; }
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override {
        m_host = host;
        SetTabTitle(*info, L"Noise");
        return 1;
    }
    int RenderFilteredImage(const CDIBPtr&, CDIBPtr*, RECT, int, int, PixelProgressFunc, void*, int) override { return 0; }
    std::wstring GetTitle(int) override { return L"Noise"; }
    void GetSettings(std::wstring& text) override { text = L"<page/>"; }
};

class OneSheet : public CTabFilterSheet {
public:
    OneSheet() : CTabFilterSheet(L"Noise Test") { AddPage(page.get()); }
    // The page's window goes before the sheet's.
    ~OneSheet() override { page.reset(); }
    std::unique_ptr<OnePage> page = std::make_unique<OnePage>();
};

long long StoredBarState(const wchar_t* group) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, PreviewBarKey(group).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    DWORD value = 0, size = 4, type = 0;
    const LONG r = RegQueryValueExW(key, L"PreviewBarState", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? static_cast<long long>(value) : -1;
}

}  // namespace

// With the program's own editor a command that opens a group is offered only while the group has
// the page it opens: the perspective correction and the lens distortion (slider pages) are, in
// view and in edit mode; sharpen, noise and the exposure tool, whose pages are not built, are not.
TEST_F(ViewerModes, TheOwnEditorOffersTheGroupsWhosePagesExist) {
    RegisterSliderFilterPages();
    Viewer* viewer = MakeViewer(false);
    viewer->EditMode().UseOwnEditor();
    const int perspective = 10739, lens = 10735, sharpen = 2359, noise = 2370, exposureTool = 2305;
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit mode" : "view mode");
        if (edit) {
            Run(viewer, kCommandEdit);
            ASSERT_TRUE(viewer->Modes().editMode);
        }
        EXPECT_TRUE(Enabled(viewer, perspective));
        EXPECT_TRUE(Enabled(viewer, lens));
        for (int command : {sharpen, noise, exposureTool}) EXPECT_FALSE(Enabled(viewer, command)) << command;
    }
    viewer->Destroy();
}

// The filter host dialog in the program's edit panel: a group opened through the program's own
// editor shows its sheet there with the dialog's buttons; the toggle shows the preview window
// (252) with the working picture on the bar and hides it, and the registry keeps each state; Cancel gives the edit page back; the group opened again finds
// its preview window shown. (The Image menu's groups open here once their dialogs exist.)
TEST_F(ViewerModes, AnOpenGroupShowsInTheEditPanelsFilterHostDialog) {
    const bool dark = UseShotTheme();
    Viewer* viewer = MakeViewer(false);
    viewer->EditMode().UseOwnEditor();
    Run(viewer, kCommandEdit);
    ASSERT_TRUE(viewer->Modes().editMode);
    Settle(20);
    auto* manager = dynamic_cast<CEditMgr*>(viewer->EditMode().GetEditManager());
    ASSERT_NE(manager, nullptr);
    manager->SetDialogFactory([](const FilterDialogRequest& request) -> std::unique_ptr<IFilterBase> {
        if (request.className && std::wstring(request.className) == L"CNoiseDlg") return std::make_unique<OneSheet>();
        return nullptr;
    });
    CEditPanelDlg& panel = viewer->EditMode().EditPanel()->GetDialog();
    CFilterDlg* dialog = panel.GetFilterDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(viewer->EditMode().OwnEditor()->FilterDialog(), dialog);
    auto press = [&](int id) {
        CVykButtonST* button = dialog->GetButton(id);
        if (!button || !button->IsShownOnScreen() || !button->IsEnabled()) return false;
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        Settle(10);
        return true;
    };
    auto previewShown = [&] { return viewer->Manager().GetPane(viewer->EditMode().PreviewWindow()).IsShown(); };

    ASSERT_TRUE(manager->OpenFilterGroup(std::wstring(L"NOISE"), 0, 0, 0));
    Settle(10);
    ASSERT_TRUE(dialog->IsShownOnScreen());
    EXPECT_FALSE(panel.GetEditModePage()->IsShown());
    ASSERT_NE(dialog->GetSheetWindow(), nullptr);
    EXPECT_TRUE(dialog->GetSheetWindow()->IsShownOnScreen());
    EXPECT_FALSE(previewShown());
    const wxImage shot = Capture(viewer);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        shot.SaveFile(std::string(dir) + (dark ? "/viewer-filter-host-dark.png" : "/viewer-filter-host.png"), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(viewer));

    // The toggle shows the pane with the working picture in the bar's views, and hides it again;
    // the registry keeps each state.
    CEditPreviewBar& bar = viewer->EditMode().PreviewWindow()->GetBar();
    ASSERT_TRUE(press(filterhost::kPreviewToggle));
    EXPECT_TRUE(previewShown());
    EXPECT_TRUE(bar.HasImage());
    EXPECT_EQ(bar.LowerView()->GetImage().Get(), manager->GetWorkingImage().Get());
    EXPECT_EQ(StoredBarState(L"Noise Test"), 1);
    ASSERT_TRUE(press(filterhost::kPreviewToggle));
    EXPECT_FALSE(previewShown());
    EXPECT_EQ(StoredBarState(L"Noise Test"), 0);
    ASSERT_TRUE(press(filterhost::kPreviewToggle));
    EXPECT_TRUE(previewShown());
    EXPECT_EQ(viewer->EditMode().PreviewWindow()->GetId(), 252);
    EXPECT_EQ(StoredBarState(L"Noise Test"), 1);
    ASSERT_TRUE(press(filterhost::kCancel));
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_TRUE(panel.GetEditModePage()->IsShown());
    EXPECT_EQ(manager->GetOpenFilter(), nullptr);

    // Hidden meanwhile; the group opened again shows it from the registry.
    viewer->Manager().GetPane(viewer->EditMode().PreviewWindow()).Hide();
    viewer->Manager().Update();
    ASSERT_TRUE(manager->OpenFilterGroup(std::wstring(L"NOISE"), 0, 0, 0));
    Settle(10);
    EXPECT_TRUE(dialog->IsShownOnScreen());
    EXPECT_TRUE(previewShown());
    EXPECT_EQ(dialog->GetButton(filterhost::kPreviewToggle)->GetCheck(), 1);
    ASSERT_TRUE(press(filterhost::kCancel));
    viewer->Destroy();
}


// Develop mode starts a RAW picture from the default profile its embedded develop defaults name,
// on entry and on each move: a profile in the user's "RAW Defaults" folder is handed in, a name
// that points outside the profile folders hands in none, and a JPEG is given no RAW data at all.
// The RAW decoder writes no develop defaults of its own, so the test stands in each file's.
TEST_F(ViewerModes, DevelopModeStartsARawPictureFromTheProfileItsDefaultsName) {
    const fs::path pictures = folder_ / "raw";
    const fs::path profiles = folder_ / "data" / "lumvue" / "PlugIns" / "RAW Defaults";
    fs::create_directories(pictures);
    fs::create_directories(profiles);
    fs::create_directories(folder_ / "elsewhere");
    WriteRawProfile(profiles / "Vivid.xml", "vivid");
    WriteRawProfile(folder_ / "elsewhere" / "Secret.xml", "secret");
    const ScopedDataHome dataHome(folder_ / "data");

    const std::wstring jpeg = WriteJpegs(pictures, {"a.jpg"}).front();
    SyntheticDngDescription spec;
    for (const char* name : {"b.dng", "c.dng", "d.dng"}) ASSERT_TRUE(WriteBayerDng((pictures / name).string(), spec));
    const std::map<std::wstring, std::wstring> named = {
        {(pictures / "b.dng").wstring(), (profiles / "Vivid.xml").wstring()},
        {(pictures / "c.dng").wstring(), (folder_ / "elsewhere" / "Secret.xml").wstring()},
        {(pictures / "d.dng").wstring(), (profiles / ".." / ".." / ".." / ".." / "elsewhere" / "Secret.xml").wstring()},
        {jpeg, (profiles / "Vivid.xml").wstring()},
    };
    auto* viewer = new Viewer(nullptr, options_.get(), nullptr, nullptr, nullptr, nullptr, kKey, &owner_);
    ASSERT_TRUE(viewer->LoadFrame(kViewerMenu, &bundle_));
    viewer->SetSize(0, 0, 1024, 700);
    viewer->Show();
    viewer->EditMode().SetEditManager(&editor_);
    viewer->SetDevelopDefaultsReader([&named](const std::wstring& path) {
        const auto found = named.find(path);
        return found == named.end() ? std::wstring()
                                    : L"<settings><parameters><string id=\"DefaultRPP\">" + found->second +
                                          L"</string></parameters></settings>";
    });
    CDirRefTable items;
    for (const std::wstring& path : {(pictures / "b.dng").wstring(), (pictures / "c.dng").wstring(),
                                     (pictures / "d.dng").wstring(), jpeg})
        items.Add(Item(path.c_str()));
    ASSERT_EQ(viewer->Navigation().OpenItems(items, 0), 1);
    WaitForPicture(viewer);
    const auto rawCalls = [this] { return std::count(editor_.calls.begin(), editor_.calls.end(), "raw decode data"); };

    Run(viewer, kModeEditCommand);
    ASSERT_TRUE(viewer->Modes().developMode);
    EXPECT_GE(rawCalls(), 1);
    EXPECT_EQ(editor_.rawProfile, L"vivid");

    struct Row {
        int index;
        bool raw;
        const wchar_t* why;
    };
    for (const Row& row : {Row{1, true, L"a path outside the folders"}, Row{2, true, L"a name climbing out"},
                           Row{3, false, L"a JPEG"}}) {
        editor_.rawProfile = L"unchanged";
        const auto before = rawCalls();
        viewer->EditMode().GetHostCallbacks()->GoTo(row.index);
        WaitForPicture(viewer);
        Settle(5);
        ASSERT_EQ(viewer->Images().Current(), row.index) << row.why;
        ASSERT_TRUE(viewer->Modes().developMode) << row.why;
        EXPECT_EQ(rawCalls() > before, row.raw) << row.why;
        EXPECT_EQ(editor_.rawProfile, row.raw ? L"" : L"unchanged") << row.why;
    }
    // Back to the first: its profile is handed in again.
    viewer->EditMode().GetHostCallbacks()->GoTo(0);
    WaitForPicture(viewer);
    EXPECT_EQ(editor_.rawProfile, L"vivid");
    viewer->Destroy();
}

}  // namespace
}  // namespace ViewerEditModeTest_cpp
