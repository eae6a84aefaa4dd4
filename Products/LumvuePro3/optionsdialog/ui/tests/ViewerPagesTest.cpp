// The viewer pages reached as a person reaches them: the browser frame's Tools > Options..., the
// Viewer page or the Viewer Window page below it, changes, OK. The frame's option groups hold the
// changes at once, its hive once the frame saved them after OK.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>

#include "ControlsUI/choosers/ColorBtn.h"
#include "Foundation/RegistryKey.h"
#include "ImageLibUI/ImageOpenDialog.h"
#include "LooksRight.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsDialogUI/OptionsNewViewerDlg.h"
#include "OptionsDialogUI/OptionsNewViewerWndDlg.h"
#include "OptionsTestHelpers.h"
#include "Options/Options.h"
#include "ReferenceImage.h"
#include "ToolsOptions.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace ViewerPagesTest_cpp {
namespace {
namespace {

using namespace options_testing;

// The id must belong to a radio button inside `page`, as the result of the cast is used directly.
bool IsRadioChecked(wxWindow* page, int id) { return dynamic_cast<wxRadioButton*>(page->FindWindow(id))->GetValue(); }

// Runs `steps` once a modal top-level window of type T is up (and, for the colour drop-down,
// holds the mouse).
template <class T>
class WhenModal : public wxTimer {
public:
    // The repeating timer starts with the object, so construct it before the call that opens the
    // window: that call may block in a modal loop, and the ticks then arrive from inside that
    // loop. There is no limit on tries; it ticks until the step has run or the object is
    // destroyed.
    explicit WhenModal(std::function<void(T*)> step) : m_step(std::move(step)) { Start(50); }
    void Notify() override {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dlg = dynamic_cast<T*>(window); dlg && dlg->IsModal() && (!needsCapture || dlg->HasCapture())) {
                // Stopped before the step, because the step may itself process events, and another
                // tick would then run it twice.
                Stop();
                ran = true;
                m_step(dlg);
                // The step may have closed the window, so the list of top-level windows is not
                // walked any further.
                return;
            }
    }
    // Set after construction but before events are processed, so the first tick already sees it.
    // While it is true, a window that is up but does not yet hold the mouse is left for a later
    // tick.
    bool needsCapture = false;
    bool ran = false;

private:
    std::function<void(T*)> m_step;
};

class ViewerPagesTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable array and not
        // a literal. Each test gets a directory of its own, which TearDown removes with its
        // contents.
        char pattern[] = "/tmp/lumvue-viewer-pages-XXXXXX";
        m_dir = ::mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
};

}  // namespace

TEST_F(ViewerPagesTest, ViewerPageWritesTheFastViewerSwitch) {
    constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\ViewerPageTest";
    RunToolsOptions<COptionsNewViewerDlg>(
        kKey,
        [](COptions& options) {
            // A level no button shows, and a drop mode of 0: neither shows a checked button.
            options.GetDisplayOptions().Lock()->m_viewingResampleLevel = 5;
            options.GetViewerOptions().Lock()->m_dropTargetMode = 0;
        },
        [](COptionsDlg& dialog, COptionsNewViewerDlg& page) {
            // The viewer page hangs at the root, the window page below it.
            EXPECT_EQ(dialog.GetTree()->GetItemParent(
                          dialog.GetTreeItem(dialog.Tree().FindPage(COptionsNewViewerWndDlg::kPageNumber))),
                      dialog.GetTreeItem(dialog.Tree().FindPage(COptionsNewViewerDlg::kPageNumber)));
            // Of all the rows, just control 21993 is expected to be hidden. IsShown asks for the
            // window's own flag, whatever its parents do.
            for (const auto& row : ViewerPageBoxRows())
                EXPECT_EQ(page.FindWindow(row.control)->IsShown(), row.control != 21993) << row.access.name;
            for (int id : {3163, 3164, 3272, 3168, 3169}) EXPECT_FALSE(page.IsChecked(id)) << id;
            // The startup mode was left alone, so its group still shows a button, unlike the two
            // groups given values without one.
            EXPECT_TRUE(page.IsChecked(3165));
            const wxImage shot = Capture(&dialog, "options-viewer");
            ASSERT_TRUE(shot.IsOk());
            EXPECT_TRUE(MatchesReference(shot, "options-viewer"));
            EXPECT_TRUE(looks::LabelsAreReadable(page.FindWindow(3170)->GetParent(), shot, dialog.GetScreenPosition()));
            EXPECT_TRUE(looks::LabelsAreReadable(page.FindWindow(3174)->GetParent(), shot, dialog.GetScreenPosition()));
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));

            auto* glimvex = dynamic_cast<wxCheckBox*>(page.FindWindow(3373));
            ASSERT_TRUE(glimvex->GetValue());
            glimvex->SetValue(false);
            // Checking 3167 unchecks 3165 in the same group and stands for startup mode 0, read
            // back below. No event is sent, so OK has to take the state from the buttons.
            dynamic_cast<wxRadioButton*>(page.FindWindow(3167))->SetValue(true);
            Click(&dialog, wxID_OK);
        });
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    // The fallback of 7 differs from every value expected here, so an entry that was never written
    // fails instead of passing as 0.
    EXPECT_EQ(key.GetDWORD(L"UseSnapvu", 7), 0u);
    EXPECT_EQ(key.GetDWORD(L"ViewerStartupMode", 7), 0u);
    EXPECT_EQ(key.GetDWORD(L"ViewingResampleLevel", 7), 0u) << "a level no button showed is written as 0";
    EXPECT_EQ(key.GetDWORD(L"ViewerDropTargetMode", 7), 0u);
}

TEST_F(ViewerPagesTest, ViewerWindowPageEnablingColourAndPicture) {
    constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\ViewerWindowPageTest";
    // No file is made under this name: the path only has to come back unchanged when the chooser
    // is cancelled.
    const std::wstring before = win::Utf8ToWide((m_dir / "old.png").string());
    const std::filesystem::path picture = m_dir / "back.png";
    {
        // A real PNG for the chooser to pick later; saving it relies on the handler added in
        // SetUp.
        wxImage image(24, 16);
        image.SetRGB(wxRect(0, 0, 24, 16), 20, 120, 200);
        ASSERT_TRUE(image.SaveFile(picture.string(), wxBITMAP_TYPE_PNG));
    }
    RunToolsOptions<COptionsNewViewerWndDlg>(
        kKey,
        [&](COptions& options) {
            // One lock covers the three writes and is released when the lambda returns, before the
            // dialog is opened.
            auto lock = options.GetViewerOptions().Lock();
            lock->m_backgroundImage = before;
            lock->m_autoShrink = 0;
            lock->m_autoZoom = 0;
        },
        [&](COptionsDlg& dialog, COptionsNewViewerWndDlg& page) {
            auto* zoomMode = dynamic_cast<wxChoice*>(page.FindWindow(COptionsNewViewerWndDlg::kZoomMode));
            auto* autoFit = dynamic_cast<wxChoice*>(page.FindWindow(COptionsNewViewerWndDlg::kAutoFit));
            EXPECT_EQ(zoomMode->GetSelection(), 3);
            EXPECT_EQ(autoFit->GetSelection(), wxNOT_FOUND) << "neither shrink nor zoom stored";
            EXPECT_TRUE(IsRadioChecked(&page, COptionsNewViewerWndDlg::kStyleDefault));
            const wxImage shot = Capture(&dialog, "options-viewer-window");
            ASSERT_TRUE(shot.IsOk());
            EXPECT_TRUE(MatchesReference(shot, "options-viewer-window"));
            EXPECT_TRUE(looks::LabelsAreReadable(page.FindWindow(COptionsNewViewerWndDlg::kZoomMode)->GetParent(), shot,
                                                 dialog.GetScreenPosition()));
            EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));

            // The automatic fitting follows the zoom mode.
            for (int mode = 0; mode < int(zoomMode->GetCount()); ++mode) {
                // SetSelection sends no event either, so the page learns of the new mode from the
                // event sent below.
                zoomMode->SetSelection(mode);
                wxCommandEvent change(wxEVT_CHOICE, COptionsNewViewerWndDlg::kZoomMode);
                change.SetEventObject(zoomMode);
                change.SetInt(mode);
                zoomMode->GetEventHandler()->ProcessEvent(change);
                // Modes 1 to 3 allow automatic fitting: mode 0 must grey out both the list and its
                // label, mode 1 must enable them again, and a mode from 4 on greys them out.
                const bool on = mode >= 1 && mode <= 3;
                EXPECT_EQ(autoFit->IsThisEnabled(), on) << mode;
                EXPECT_EQ(page.FindWindow(COptionsNewViewerWndDlg::kAutoFitLabel)->IsThisEnabled(), on) << mode;
            }
            // The loop ended on the last mode, so a mode that allows fitting is chosen again
            // before the fit is set. Mode 1 is also what the hive must hold at the end.
            zoomMode->SetSelection(1);
            wxCommandEvent change(wxEVT_CHOICE, COptionsNewViewerWndDlg::kZoomMode);
            change.SetEventObject(zoomMode);
            zoomMode->GetEventHandler()->ProcessEvent(change);
            // Zoom only is one entry in the list but two stored values: auto shrink 0 and auto
            // zoom 1, both checked below.
            autoFit->SetSelection(kAutoFitZoomOnly);
            wxCommandEvent fit(wxEVT_CHOICE, COptionsNewViewerWndDlg::kAutoFit);
            fit.SetEventObject(autoFit);
            autoFit->GetEventHandler()->ProcessEvent(fit);

            // The colour button: its drop-down picks the third swatch, the colour style is checked.
            auto* colour = dynamic_cast<CColorBtn*>(page.FindWindow(COptionsNewViewerWndDlg::kColour));
            WhenModal<CColorBtnDlg> pick([](CColorBtnDlg* dlg) {
                // Swatch ids count up from kFirstColorId, so + 2 is the third one, the green
                // RGB(0, 128, 0) expected below.
                wxWindow* item = dlg->FindWindow(CColorBtnDlg::kFirstColorId + 2);
                wxUIActionSimulator sim;
                // The simulator moves the real pointer, so it needs screen coordinates; the 5
                // pixels take it inside the swatch's edge.
                sim.MouseMove(item->GetScreenRect().GetPosition() + wxPoint(5, 5));
                sim.MouseClick();
            });
            pick.needsCapture = true;
            {
                wxUIActionSimulator sim;
                sim.MouseMove(colour->GetScreenRect().GetPosition() + wxPoint(10, 10));
                sim.MouseClick();
            }
            // Simulated clicks are handled only as events are processed, and the style button may
            // change after the pick has run, so both are waited for. After 100 rounds the loop
            // gives up, and the expectations below report what is missing.
            for (int i = 0; i < 100 && !(pick.ran && IsRadioChecked(&page, COptionsNewViewerWndDlg::kStyleColour)); ++i)
                Settle(2);
            EXPECT_TRUE(pick.ran) << "no colour drop-down";
            EXPECT_TRUE(IsRadioChecked(&page, COptionsNewViewerWndDlg::kStyleColour));
            EXPECT_EQ(colour->currentColor, RGB(0, 128, 0));

            // The picture chooser cancelled: the picture style is checked, the path stays.
            WhenModal<CImageOpenDialog> cancel([](CImageOpenDialog* dlg) { dlg->EndModal(wxID_CANCEL); });
            Click(&page, COptionsNewViewerWndDlg::kChooseImage);
            EXPECT_TRUE(cancel.ran);
            EXPECT_TRUE(IsRadioChecked(&page, COptionsNewViewerWndDlg::kStyleImage));
            EXPECT_EQ(page.Values().image, before);
            // Chosen: the picture's path.
            WhenModal<CImageOpenDialog> choose([&](CImageOpenDialog* dlg) {
                dlg->SelectPath(win::Utf8ToWide(picture.string()));
                dlg->EndModal(wxID_OK);
            });
            Click(&page, COptionsNewViewerWndDlg::kChooseImage);
            EXPECT_TRUE(choose.ran);
            // The colour stays chosen while the picture style is on: both are written.
            Click(&dialog, wxID_OK);
        });
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    // Style 2 is the picture. The colour picked earlier is stored beside it, as RGB(0, 128, 0),
    // which is 0x8000 or 32768.
    EXPECT_EQ(key.GetDWORD(L"ViewerBackgroundStyle", 7), 2u);
    EXPECT_EQ(key.GetDWORD(L"ViewerBackgroundColour", 7), DWORD(RGB(0, 128, 0)));
    EXPECT_EQ(key.GetDWORD(L"ViewerZoomMode", 7), 1u);
    EXPECT_EQ(key.GetDWORD(L"ViewerAutoShrink", 7), 0u);
    EXPECT_EQ(key.GetDWORD(L"ViewerAutoZoom", 7), 1u);
    std::wstring stored;
    EXPECT_EQ(key.QueryStringValue(L"ViewerBackgroundImage", stored), ERROR_SUCCESS);
    EXPECT_EQ(stored, win::Utf8ToWide(picture.string()));
}

TEST_F(ViewerPagesTest, RestoreChecksTheDefaultButtonsAndKeepsThePicture) {
    constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\ViewerRestoreTest";
    RunToolsOptions<COptionsNewViewerDlg>(
        kKey,
        [](COptions& options) {
            auto viewer = options.GetViewerOptions().Lock();
            // Each value differs from its default, so restoring has to change it: startup mode 0
            // to 1, drop mode 1 to 2, background style 2 to 0 and resample level 2 to 0.
            viewer->m_startupMode = 0;
            viewer->m_dropTargetMode = 1;
            viewer->m_backgroundImage = L"/pictures/back.png";
            viewer->m_backgroundStyle = 2;
            options.GetDisplayOptions().Lock()->m_viewingResampleLevel = 2;
        },
        [](COptionsDlg& dialog, COptionsNewViewerDlg& page) {
            // The stored values as buttons: level 2 is 3272, startup mode 0 is 3167 and drop mode
            // 1 is 3168. After the restore, 3163, 3165 and 3169 take their place.
            EXPECT_TRUE(page.IsChecked(3272));
            EXPECT_TRUE(page.IsChecked(3167));
            EXPECT_TRUE(page.IsChecked(3168));
            dialog.RestoreAllDefaults();
            for (int id : {3163, 3165, 3169}) EXPECT_TRUE(page.IsChecked(id)) << id;
            // These steps never select the window page, yet the restore has to reach it too, so it
            // is fetched from the dialog through its tree item.
            auto* window = dynamic_cast<COptionsNewViewerWndDlg*>(
                dialog.GetPage(dialog.Tree().FindPage(COptionsNewViewerWndDlg::kPageNumber)));
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(IsRadioChecked(window, COptionsNewViewerWndDlg::kStyleDefault));
            // Restoring resets the background style but keeps the path, so the person's picture is
            // not lost; the hive must show the same after OK.
            EXPECT_EQ(window->Values().image, L"/pictures/back.png");
            Click(&dialog, wxID_OK);
        });
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey), ERROR_SUCCESS);
    EXPECT_EQ(key.GetDWORD(L"ViewerStartupMode", 7), 1u);
    EXPECT_EQ(key.GetDWORD(L"ViewerDropTargetMode", 7), 2u);
    EXPECT_EQ(key.GetDWORD(L"ViewingResampleLevel", 7), 0u);
    EXPECT_EQ(key.GetDWORD(L"ViewerBackgroundStyle", 7), 0u);
    std::wstring image;
    EXPECT_EQ(key.QueryStringValue(L"ViewerBackgroundImage", image), ERROR_SUCCESS);
    EXPECT_EQ(image, L"/pictures/back.png");
}

}  // namespace
}  // namespace ViewerPagesTest_cpp
