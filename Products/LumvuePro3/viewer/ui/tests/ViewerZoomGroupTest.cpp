// The zoom group: which of its commands a picture enables, the fit modes ticked one at a time,
// and the display switches (pointer tools, resampling, exposure warnings, pan lock) carried to
// the view and the options.
#include <gtest/gtest.h>

#include "ImageLibUI/ImageView.h"
#include "Options/DisplayOptions.h"
#include "Options/ViewerOptions.h"
#include "Viewer/FitCalculator.h"
#include "ViewerGroupTesting.h"
#include "ViewerUI/VImageView.h"
#include "ViewerUI/ViewerZoomGroup.h"

namespace ViewerZoomGroupTest_cpp {
namespace {
namespace {

// Drives the viewer's zoom commands and checks what each one leaves behind. A test makes a viewer,
// runs commands through Run, then compares the enabled and checked state that Ask reports with the
// group's own zoom state, the image view and the stored options. Most checks need a picture, so
// ShowPictures comes before the commands; the first test calls it midway to compare both
// situations. Commands build on the state left by earlier ones within a test, so their order is
// part of what is expected.
class ViewerZoomGroupTest : public ViewerGroupTest {
protected:
    ViewerZoomGroupTest() : ViewerGroupTest("viewer-zoom-commands") {}
};

TEST_F(ViewerZoomGroupTest, ZoomingWaitsForAPictureAndTheFitModesDoNot) {
    Viewer& viewer = MakeViewer();
    ViewerZoomGroup& zoom = viewer.Zoom();
    struct Row {
        int command;
        // The enabled state expected before and after ShowPictures; a row with equal values, such
        // as the fit modes, must not react to the picture.
        bool withoutPicture, withPicture;
    };
    const Row rows[] = {
        {kViewerZoomInCommand, false, true},           {kViewerZoomOutCommand, false, true},
        {kViewerZoomToCommand, false, true},           {kViewerZoomRectangleCommand, false, true},
        {kViewerUnderExposureCommand, false, true},    {kViewerOverExposureCommand, false, true},
        {kViewerZoomToSelectionCommand, false, false},  // no selection drawn
        {kViewerFitWholeCommand, true, true},          {kViewerActualSizeCommand, true, true},
        {kViewerKeepZoomCommand, true, true},          {kViewerPanLockCommand, true, true},
        {kViewerHandToolCommand, true, true},          {kViewerResampleCommand, true, true},
        {kViewerUnderExposureThresholdCommand, true, true},
    };
    // This pass has to run before ShowPictures, or the first column would be compared with a
    // viewer that already has a picture.
    for (const Row& row : rows) EXPECT_EQ(Ask(zoom, row.command).enabled, row.withoutPicture) << row.command;
    ShowPictures();
    for (const Row& row : rows) EXPECT_EQ(Ask(zoom, row.command).enabled, row.withPicture) << row.command;
}

TEST_F(ViewerZoomGroupTest, EachFitCommandTicksItsModeAlone) {
    Viewer& viewer = MakeViewer();
    ShowPictures();
    ViewerZoomGroup& zoom = viewer.Zoom();
    const int fits[] = {kViewerActualSizeCommand, kViewerFitWidthCommand, kViewerFitHeightCommand,
                        kViewerFitWholeCommand};
    // Paired with fits by index: fits[2], the height fit, must give modes[2], kFitHeight. A new
    // entry goes into both arrays at the same place.
    const int modes[] = {kFitActualSize, kFitWidth, kFitHeight, kFitWhole};
    for (size_t chosen = 0; chosen < std::size(fits); ++chosen) {
        Run(fits[chosen]);
        EXPECT_EQ(zoom.ZoomState().mode, modes[chosen]);
        // Asks the chosen command too, so a pass proves one tick present and three absent.
        for (size_t other = 0; other < std::size(fits); ++other)
            EXPECT_EQ(Ask(zoom, fits[other]).checked, other == chosen) << fits[chosen] << " " << fits[other];
    }
    // The loop ended on the whole fit, so actual size is chosen again before the zoom factor is
    // read.
    Run(kViewerActualSizeCommand);
    EXPECT_DOUBLE_EQ(viewer.Windows().imageView->GetZoom(), 1.0);
}

TEST_F(ViewerZoomGroupTest, DisplaySwitchesReachTheViewAndTheOptions) {
    Viewer& viewer = MakeViewer();
    ShowPictures();
    ViewerZoomGroup& zoom = viewer.Zoom();
    // One pointer tool at a time, stored as chosen.
    const int tools[] = {kViewerHandToolCommand, kViewerSelectionToolCommand, kViewerZoomToolCommand};
    // The index doubles as the expected tool value: the zoom tool at index 2 must give 2 in both
    // the view and the option.
    for (int tool = 2; tool >= 0; --tool) {
        Run(tools[tool]);
        EXPECT_EQ(viewer.Windows().vImageView->GetTool(), tool);
        EXPECT_EQ(options_->GetViewerOptions().Lock()->m_viewTool, tool);
        for (int other = 0; other < 3; ++other) EXPECT_EQ(Ask(zoom, tools[other]).checked, other == tool);
    }
    // The resampling steps 0, 2, 1 and round again.
    options_->GetDisplayOptions().Lock()->m_viewingResampleLevel = 0;
    // Each run starts from the level the last one left, so the 0 set above fixes the sequence; the
    // fourth value proves the wrap from 0 back to 2.
    for (int expected : {2, 1, 0, 2}) {
        Run(kViewerResampleCommand);
        EXPECT_EQ(options_->GetDisplayOptions().Lock()->m_viewingResampleLevel, expected);
    }
    // Each exposure warning switches its own marks and option, and the other stays.
    for (bool over : {false, true}) {
        const int command = over ? kViewerOverExposureCommand : kViewerUnderExposureCommand;
        // The command toggles, so the first run expects the warning to start off. The second turns
        // it off again, which lets the over-exposure turn expect no shadow marks.
        for (bool on : {true, false}) {
            Run(command);
            const ClippingMarks& marks = viewer.Windows().imageView->GetClippingMarks();
            EXPECT_EQ(over ? marks.highlights : marks.shadows, on);
            EXPECT_FALSE(over ? marks.shadows : marks.highlights);
            EXPECT_EQ(Ask(zoom, command).checked, on);
            auto stored = options_->GetViewerOptions();
            EXPECT_EQ((over ? stored.Lock()->m_oeWarning : stored.Lock()->m_ueWarning) != 0, on);
        }
    }
    // Pan lock is ticked and stored.
    Run(kViewerPanLockCommand);
    EXPECT_TRUE(Ask(zoom, kViewerPanLockCommand).checked);
    // One run gives 1 only if pan lock was off before it; the next run takes it back.
    EXPECT_EQ(options_->GetViewerOptions().Lock()->m_panLock, 1);
    Run(kViewerPanLockCommand);
    EXPECT_FALSE(zoom.ZoomState().panLock);
}

}  // namespace
}  // namespace
}  // namespace ViewerZoomGroupTest_cpp
