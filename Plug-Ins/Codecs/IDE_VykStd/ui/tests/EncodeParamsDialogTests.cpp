// The options dialog moves an option block to its controls and back; the plug-in finds the
// dialog library beside itself.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include "CodecTesting/PlugInHarness.h"
#include "EncodeParamsDialog.h"
#include "PlugInABI/PlugInABI.h"

namespace EncodeParamsDialogTests_cpp {
namespace {
namespace {

// Checks the options dialog at two levels. The first two tests build it over a block on the stack
// and call the transfer methods directly, so controls and block are compared without a modal loop.
// The other two load the built plug-in through DialogPlugIn and call its exported entry, which
// reports its outcome as a return code. Where that entry really opens the dialog, EndModalSoon is
// queued beforehand to answer it.
TEST(EncodeParamsDialog, JpegSettingsGoThroughTheControls) {
    vyk::JpegParams p{sizeof p, 0, 75, vyk::k422, 1, 0};
    vyk::EncodeParamsDialog dialog(nullptr, PI_FORMAT_ID('J', 'P', 'G', 0), &p);
    ASSERT_TRUE(dialog.TransferDataToWindow());
    EXPECT_EQ(dialog.quality->GetValue(), 75);
    EXPECT_EQ(dialog.choice->GetSelection(), 1);
    EXPECT_TRUE(dialog.option->GetValue());
    dialog.quality->SetValue(40);
    dialog.choice->SetSelection(0);
    dialog.option->SetValue(false);
    dialog.storeDefault->SetValue(true);
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(p.quality, 40);
    EXPECT_EQ(p.subsampling, vyk::k444);
    EXPECT_EQ(p.progressive, 0);
    EXPECT_EQ(p.flags & IEP_PARAMS_STORE_DEFAULT, unsigned(IEP_PARAMS_STORE_DEFAULT));
    EXPECT_EQ(p.size, sizeof p);
}

TEST(EncodeParamsDialog, TiffCompressionMapsToItsCodes) {
    // The block starts with the store flag set and the box is never ticked, so the transfer back
    // has to clear the flag.
    vyk::TiffParams p{sizeof p, IEP_PARAMS_STORE_DEFAULT, vyk::kTiffDeflate, 80};
    vyk::EncodeParamsDialog dialog(nullptr, PI_FORMAT_ID('T', 'I', 'F', 'F'), &p);
    ASSERT_TRUE(dialog.TransferDataToWindow());
    // The list position is translated to a compression constant: position 2 stands for
    // kTiffDeflate, position 3 for kTiffJpeg.
    EXPECT_EQ(dialog.choice->GetSelection(), 2);
    dialog.choice->SetSelection(3);
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(p.compression, vyk::kTiffJpeg);
    EXPECT_EQ(p.flags & IEP_PARAMS_STORE_DEFAULT, 0u);  // only the box keeps settings
}

// Ends the first modal dialog with `answer` as soon as it runs (asked again until it does).
void EndModalSoon(int answer, int tries = 200) {
    // The queued call runs from the event loop, so it can fire before the dialog is modal; it then
    // queues itself again. With 200 tries it looks at most 201 times and then gives up.
    wxTheApp->CallAfter([answer, tries] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) {
                d->EndModal(answer);
                return;
            }
        if (tries > 0) EndModalSoon(answer, tries - 1);
    });
}

struct DialogPlugIn : codec::testing::PlugInModule {
    DialogPlugIn() : PlugInModule(LUMVUE_PLUGIN_PATH) {}
    CODEC_PLUGIN_ENTRY(IEP_ShowEncodeParamsDialog)
    CODEC_PLUGIN_ENTRY(IEP_GetPlugInInfo)
};

TEST(EncodeParamsDialog, ThePlugInRunsTheDialogFromItsLibrary) {
    const DialogPlugIn module;
    ASSERT_TRUE(module.Loaded()) << module.Error();
    auto show = module.IEP_ShowEncodeParamsDialog;
    const uint32_t webp = PI_FORMAT_ID('W', 'E', 'B', 'P');
    vyk::WebpParams p{sizeof p, IEP_PARAMS_STORE_DEFAULT, 55, 1};
    // Queued before the call because show does not return until the modal dialog has ended.
    EndModalSoon(wxID_CANCEL);
    EXPECT_EQ(show(webp, nullptr, &p), PI_E_CANCELLED);
    EXPECT_EQ(p.flags, 0u);  // cleared, and not set again by Cancel
    EXPECT_EQ(p.quality, 55);
    EndModalSoon(wxID_OK);
    EXPECT_EQ(show(webp, nullptr, &p), PI_OK);
    EXPECT_EQ(p.lossless, 1);
}

TEST(DialogEntry, ThePlugInChecksTheBlockBeforeLoadingTheDialog) {
    const DialogPlugIn module;
    ASSERT_TRUE(module.Loaded()) << module.Error();
    auto show = module.IEP_ShowEncodeParamsDialog;
    auto info = module.IEP_GetPlugInInfo;
    ASSERT_NE(show, nullptr);
    const uint32_t jpg = PI_FORMAT_ID('J', 'P', 'G', 0);
    EXPECT_EQ(show(jpg, nullptr, nullptr), PI_E_BAD_ARGUMENT);
    // The size field claims 12 bytes, which does not match the block, so the call ends with an
    // error code and no dialog needs answering.
    vyk::JpegParams wrong{12, 0, 0, 0, 0, 0};
    EXPECT_EQ(show(jpg, nullptr, &wrong), PI_E_WRONG_SIZE);
    vyk::BmpParams bmp{sizeof bmp, 0};
    EXPECT_EQ(show(PI_FORMAT_ID('B', 'M', 'P', 0), nullptr, &bmp), PI_E_NOT_SUPPORTED);
    // The dialog library stands beside the plug-in, so the formats announce their dialog.
    const IEP_PlugInInfo* record = nullptr;
    ASSERT_EQ(info(&record), 0);
    EXPECT_TRUE(record->formats[0].flags & IEP_FORMAT_DIALOG);
    EXPECT_FALSE(record->formats[4].flags & IEP_FORMAT_DIALOG);
}

}  // namespace
}  // namespace
}  // namespace EncodeParamsDialogTests_cpp
