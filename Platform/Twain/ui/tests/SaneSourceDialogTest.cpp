// The SANE source's dialog in the test's own process, over SANE's test backend: shown by
// MSG_ENABLEDS, a preview, one scan handed over by XFERREADY, Close asking for CLOSEDSREQ; light
// and dark shots.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "../../tests/TwainFixture.h"
#include "GtkTheme/ThemeVariant.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Twain/Containers.h"
#include "TwainUI/SaneSourceDialog.h"

namespace SaneSourceDialogTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::PumpUntil;
using twainui::CSaneSourceDialog;

constexpr auto kBound = std::chrono::seconds(60);

class SaneSourceDialog : public testing_frame::FrameHarness {
protected:
    SaneSourceDialog() : FrameHarness("lumvue-twain-dialog") {}
    void SetUp() override {
        FrameHarness::SetUp();
        twainui::InstallTwainWindows();
        m_frame = new wxFrame(nullptr, wxID_ANY, "acquire", wxPoint(40, 40), wxSize(300, 200));
        m_frame->Show();
        // The wizard's event filter: every event of the window goes to the source first.
        m_frame->Bind(twainui::EVT_TWAIN_SOURCE, [this](wxThreadEvent& event) {
            TW_WINMSG message = twainui::TwainMessageOf(event);
            TW_EVENT twEvent{&message, MSG_NULL};
            if (app.Source(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &twEvent) == TWRC_DSEVENT)
                m_messages.push_back(twEvent.TWMessage);
        });
        app.parent = m_frame;
    }
    void TearDown() override {
        app.CloseAll();
        m_frame->Destroy();
        testing_frame::Pump();
        FrameHarness::TearDown();
    }
    // Opens the test scanner and shows its dialog; null (the test skips) without the backend.
    CSaneSourceDialog* Show() {
        if (app.OpenManager() != TWRC_SUCCESS || app.OpenSource(twaintest::kTestScanner) != TWRC_SUCCESS) return nullptr;
        TW_CAPABILITY rgb{ICAP_PIXELTYPE, TWON_ONEVALUE, twain::AllocContainer(twain::OneValue(TWTY_UINT16, TWPT_RGB))};
        EXPECT_EQ(app.Source(DG_CONTROL, DAT_CAPABILITY, MSG_SET, &rgb), TWRC_SUCCESS);
        GlobalFree(rgb.hContainer);
        EXPECT_EQ(app.Enable(true), TWRC_SUCCESS);
        CSaneSourceDialog* dialog = Dialog();
        if (!dialog) return nullptr;
        bool shown = false;
        dialog->Bind(twainui::EVT_SANE_DIALOG_SHOWN, [&shown](wxCommandEvent&) { shown = true; });
        dialog->Bind(twainui::EVT_SANE_SCAN_ENDED, [this](wxCommandEvent& event) { m_ended.push_back(event.GetInt()); });
        EXPECT_TRUE(PumpUntil([&] { return shown; }, kBound));
        return dialog;
    }
    static CSaneSourceDialog* Dialog() {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CSaneSourceDialog*>(window); dialog && !dialog->IsBeingDeleted())
                return dialog;
        return nullptr;
    }
    bool Received(TW_UINT16 message) const {
        return std::find(m_messages.begin(), m_messages.end(), message) != m_messages.end();
    }
    // Close, CLOSEDSREQ, then MSG_DISABLEDS takes the dialog down.
    void CloseByItsButton(CSaneSourceDialog* dialog) {
        testing_frame::Click(dialog, wxID_CLOSE);
        ASSERT_TRUE(PumpUntil([&] { return Received(MSG_CLOSEDSREQ); }, kBound));
        // An image that became ready before the close is ended untransferred first.
        TW_PENDINGXFERS pending{};
        app.Source(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        EXPECT_EQ(app.Disable(), TWRC_SUCCESS);
        EXPECT_TRUE(PumpUntil([&] { return Dialog() == nullptr; }, kBound));
    }

    twaintest::App app;
    wxFrame* m_frame = nullptr;
    std::vector<TW_UINT16> m_messages;
    std::vector<int> m_ended;
};

TEST_F(SaneSourceDialog, PreviewScanAndClose) {
    twaintest::SaneConfig config("test-picture \"Color pattern\"\nresolution 50\n");
    CSaneSourceDialog* dialog = Show();
    if (!dialog) GTEST_SKIP() << "SANE's test backend is missing";
    EXPECT_EQ(dialog->SettingsFromControls().mode, "Color");
    EXPECT_EQ(dialog->SettingsFromControls().resolution, 50);

    testing_frame::Click(dialog, CSaneSourceDialog::kPreviewButton);
    ASSERT_TRUE(PumpUntil([&] { return !m_ended.empty(); }, kBound));
    EXPECT_EQ(m_ended, std::vector<int>{1});
    EXPECT_TRUE(dialog->HasPreview());
    EXPECT_FALSE(Received(MSG_XFERREADY));  // a preview is no image

    // Light and dark shots of the dialog with its preview.
    for (const bool dark : {false, true}) {
        SetThemeVariant(dark ? ThemeVariant::kDark : ThemeVariant::kLight);
        testing_frame::Pump();
        dialog->Refresh();
        testing_frame::Pump();
        const wxImage shot = testing_frame::CaptureClient(dialog);
        ASSERT_TRUE(shot.IsOk());
        EXPECT_GT(shot.GetWidth(), 300);
        if (const char* shots = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile((fs::path(shots) / (dark ? "sane-dialog-dark.png" : "sane-dialog-light.png")).string(),
                          wxBITMAP_TYPE_PNG);
    }
    SetThemeVariant(ThemeVariant::kLight);

    testing_frame::Click(dialog, CSaneSourceDialog::kScanButton);
    ASSERT_TRUE(PumpUntil([&] { return Received(MSG_XFERREADY); }, kBound));
    TW_IMAGEINFO info{};
    ASSERT_EQ(app.Source(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_SUCCESS);
    // 80 x 100 mm at 50 dpi.
    EXPECT_EQ(twaintest::Val(info.ImageWidth), 157);
    EXPECT_EQ(twaintest::Val(info.ImageLength), 196);
    EXPECT_EQ(twaintest::Val(info.PixelType), TWPT_RGB);
    TW_HANDLE dib = nullptr;
    ASSERT_EQ(app.Source(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE);
    EXPECT_EQ(GlobalSize(dib), 40u + size_t((157 * 3 + 3) / 4 * 4) * 196);
    GlobalFree(dib);
    TW_PENDINGXFERS pending{};
    EXPECT_EQ(app.Source(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    EXPECT_EQ(twaintest::Val(pending.Count), 0);

    CloseByItsButton(dialog);
}

// Closing the dialog while the worker reads: the source is disabled and closed, and no image of
// the stopped scan reaches the window, whichever came first.
TEST_F(SaneSourceDialog, CloseWhileScanning) {
    twaintest::SaneConfig config("test-picture \"Color pattern\"\nresolution 100\nread-delay true\n"
                                 "read-delay-duration 5000\n");
    CSaneSourceDialog* dialog = Show();
    if (!dialog) GTEST_SKIP() << "SANE's test backend is missing";
    testing_frame::Click(dialog, CSaneSourceDialog::kScanButton);
    CloseByItsButton(dialog);
    m_messages.clear();
    testing_frame::Pump();
    EXPECT_FALSE(Received(MSG_XFERREADY));
    EXPECT_EQ(app.Manager(DAT_IDENTITY, MSG_CLOSEDS, &app.source), TWRC_SUCCESS);
}

}  // namespace
}  // namespace SaneSourceDialogTest_cpp
