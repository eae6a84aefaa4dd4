// The comparison window's histogram pane: content built on its first showing, the channel boxes
// giving the display its mode and storing their switches in the compare options.
#include "CompareUI/CompareHistogramBar.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "Chrome/UiColorScheme.h"
#include "CompareShots.h"
#include "ImageLib/DIB.h"
#include "ImageLib/DIBManager.h"
#include "Options/CompareOptions.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace CompareHistogramBarTest_cpp {
namespace {
namespace {

TEST(CompareHistogramBar, BoxesChooseTheModeAndStoreTheirSwitches) {
    UseShotTheme();
    InitUiColorScheme();
    // The manager is shared by the whole process, so one already set up is kept.
    if (!GetDIBManager()) InitDIBManager();
    CCompareOptions options(L"Software\\Lumvue\\CompareHistogramTest");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "compare", wxDefaultPosition, wxSize(260, 180));
    auto* pane = new CCompareHistogramBar(frame);
    pane->SetOptions(&options);
    // Hidden before the frame appears, so that showing the frame does not count as the pane's
    // first showing.
    pane->Hide();
    frame->Show();
    Settle(3);
    EXPECT_EQ(pane->GetDisplay(), nullptr) << "built on the first showing";
    pane->Show();
    frame->SendSizeEvent();
    Settle(5);
    ASSERT_NE(pane->GetDisplay(), nullptr);
    CCompareHistogramSettingsWnd* strip = pane->GetSettings();
    EXPECT_EQ(pane->GetDisplay()->Plot().barMode, 3);
    EXPECT_TRUE(strip->Box(CCompareHistogramSettingsWnd::kLuminance)->GetValue()) << "the luminance default";

    // SetValue sends no event, so the checkbox event is built and sent by hand, with the box as
    // its source.
    const auto click = [&](int id, bool on) {
        wxCheckBox* box = strip->Box(id);
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(on);
        box->ProcessWindowEvent(event);
    };
    using S = CCompareHistogramSettingsWnd;
    // Luminance goes off first: together with any colour it gives mode 3, which would hide the
    // modes of blue and green alone.
    click(S::kLuminance, false);
    click(S::kBlue, true);
    EXPECT_EQ(pane->GetDisplay()->Plot().barMode, 1) << "only B";
    click(S::kBlue, false);
    click(S::kGreen, true);
    EXPECT_EQ(pane->GetDisplay()->Plot().barMode, 2) << "only G";
    click(S::kLuminance, true);
    EXPECT_EQ(pane->GetDisplay()->Plot().barMode, 3) << "L with any";
    // The clicks end with green and luminance on and blue off again, so the options must hold the
    // last state of each box, not merely that it was touched.
    EXPECT_EQ(options.m_histGreen, 1);
    EXPECT_EQ(options.m_histBlue, 0);
    EXPECT_EQ(options.m_histGrey, 1);

    // A picture to look at: a ramp's histogram under the boxes.
    CDIBPtr ramp = GetDIBManager()->CreateDIB(256, 16, 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x) {
            // 24 bits make three bytes a pixel, so x = 255 starts at byte 765. Equal bytes give
            // grey, and each of the 256 levels occurs 16 times, once per row.
            uint8_t* pixel = ramp->GetScanLine(y) + 3 * x;
            pixel[0] = pixel[1] = pixel[2] = uint8_t(x);
        }
    pane->SetHistogramImage(ramp);
    Settle(5);
    SaveShot(CaptureFromScreen(pane), "compare-histogram-pane");
    // The pane was given the address of the local options, so the frame is destroyed while they
    // still exist.
    frame->Destroy();
    Settle(2);
}

}  // namespace
}  // namespace
}  // namespace CompareHistogramBarTest_cpp
