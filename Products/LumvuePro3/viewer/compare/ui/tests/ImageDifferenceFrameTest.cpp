// The difference window over two pictures of one size: the comparison window disabled while it
// is open and enabled and focused again when it closes or fails to open; the kind's controls;
// and the channel difference against ImageMagick's count of differing pixels.
#include "CompareUI/ImageDifferenceFrame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/choice.h>
#include <wx/slider.h>

#include "Chrome/UiColorScheme.h"
#include "Compare/DifferenceTexts.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "CompareShots.h"
#include "ImageLib/DIB.h"
#include "ImageLib/DIBManager.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace ImageDifferenceFrameTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// A 64 x 48 grey picture; `patch` paints a 10 x 8 block at (20, 12) in another colour.
CDIBPtr Picture(bool patch) {
    // Each pixel takes 24 bits, so a column's bytes start at 3 * x from the row's start. The block
    // covers columns 20 to 29 and rows 12 to 19, which is 10 * 8 = 80 pixels.
    CDIBPtr dib = GetDIBManager()->CreateDIB(64, 48, 24);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = dib->GetScanLine(y) + 3 * x;
            const bool inside = patch && x >= 20 && x < 30 && y >= 12 && y < 20;
            // Bytes go blue, green, red, the order SavePng undoes. The block differs from the grey
            // in every channel: 200 - 90 = 110, 90 - 40 = 50 and 90 - 60 = 30.
            p[0] = inside ? 200 : 90, p[1] = inside ? 40 : 90, p[2] = inside ? 60 : 90;
        }
    return dib;
}

// The picture as a PNG that ImageMagick reads (rows of a DIB are kept bottom-up).
void SavePng(const CDIBPtr& dib, const fs::path& path) {
    wxImage image(dib->GetWidth(), dib->GetHeight());
    for (int y = 0; y < dib->GetHeight(); ++y)
        for (int x = 0; x < dib->GetWidth(); ++x) {
            const uint8_t* p = dib->GetScanLine(y) + 3 * x;
            // wxImage wants red first, so the bytes are passed in reverse. The row number is kept
            // as it is: a flip would turn both pictures alike and leave the count of differing
            // pixels unchanged.
            image.SetRGB(x, y, p[2], p[1], p[0]);
        }
    // A failed ASSERT leaves only this function, and the calling test runs on.
    ASSERT_TRUE(image.SaveFile(path.string(), wxBITMAP_TYPE_PNG));
}

// Gives each test a fresh plain frame in the comparison window's place, which the difference frame
// gets as its parent.
class ImageDifferenceFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseShotTheme();
        InitUiColorScheme();
        // The manager outlives a single test, so only the first one to find none creates it.
        if (!GetDIBManager()) InitDIBManager();
        // SavePng needs the PNG handler registered.
        wxInitAllImageHandlers();
        // SetActiveTarget hands back the previous target, which the caller then owns; from the
        // second test on, that is the wxLogStderr set here before.
        delete wxLog::SetActiveTarget(new wxLogStderr);  // a message never waits on a dialog
        comparison_ = new wxFrame(nullptr, wxID_ANY, "Compare Pictures", wxDefaultPosition, wxSize(400, 300));
        comparison_->Show();
        Settle(3);
    }
    void TearDown() override {
        // A top-level window is destroyed through wxWidgets, which may put off the deletion until
        // pending events are handled, so it is not deleted directly.
        comparison_->Destroy();
        Settle(2);
    }
    wxFrame* comparison_ = nullptr;
};

TEST_F(ImageDifferenceFrameTest, TheComparisonIsDisabledWhileItIsOpenAndEnabledWhenItClosesOrFails) {
    auto* frame = new CImageDifferenceFrame(comparison_);
    // Construction alone must disable the comparison, before Create() or Show().
    EXPECT_FALSE(comparison_->IsEnabled());
    ASSERT_TRUE(frame->Create());
    ASSERT_TRUE(frame->SetImages(Picture(false), Picture(true)));
    frame->SetImageNames(L"a.jpg", L"b.jpg");
    EXPECT_EQ(frame->GetTitle(), "Difference Images - Image 1: a.jpg Image 2: b.jpg");
    frame->Show();
    Settle(3);
    EXPECT_FALSE(comparison_->IsEnabled());
    frame->Close();
    Settle(3);
    EXPECT_TRUE(comparison_->IsEnabled());

    // A window that cannot be made gives the comparison its input back at once.
    CImageDifferenceFrame::FailNextCreateForTesting();
    auto* failed = new CImageDifferenceFrame(comparison_);
    EXPECT_FALSE(failed->Create());
    // After the failed Create() the test still owns the object. The check comes after the delete,
    // so it accepts the enabling from either Create() or the destructor.
    delete failed;
    EXPECT_TRUE(comparison_->IsEnabled());

    // Pictures of two sizes are refused.
    auto* other = new CImageDifferenceFrame(comparison_);
    ASSERT_TRUE(other->Create());
    // 48 x 64 has the same 3072 pixels as 64 x 48, so the refusal has to come from width and
    // height, not from the pixel count.
    EXPECT_FALSE(other->SetImages(Picture(false), GetDIBManager()->CreateDIB(48, 64, 24)));
    other->Close();
    Settle(2);
    EXPECT_TRUE(comparison_->IsEnabled());
}

TEST_F(ImageDifferenceFrameTest, TheKindShowsItsControlsAndTheChannelDifferenceMatchesImageMagick) {
    const CDIBPtr first = Picture(false), second = Picture(true);
    auto* frame = new CImageDifferenceFrame(comparison_);
    ASSERT_TRUE(frame->Create());
    ASSERT_TRUE(frame->SetImages(first, second));
    frame->SetImageNames(L"grey.png", L"patched.png");
    frame->ComputeStatistics();
    frame->ShowDifference(1);
    frame->Show();
    Settle(3);
    CImageDifferencingDlg* dialog = frame->GetDialog();
    // Hue: no slider, two swatches; the picture is there at once.
    EXPECT_FALSE(dialog->GetSlider()->IsShown());
    EXPECT_TRUE(dialog->GetSecondSwatch()->IsShown());
    ASSERT_FALSE(frame->GetDifference().IsNull());
    // The channels: the slider shows, the second swatch goes, the picture follows at once.
    dialog->SetAmplification(10);
    // The amplification is set before the switch, while the slider is still hidden.
    dialog->SetDifferenceKind(kDifferenceChannels);
    Settle(3);
    EXPECT_TRUE(dialog->GetSlider()->IsShown());
    EXPECT_FALSE(dialog->GetSecondSwatch()->IsShown());
    // Fetched after the switch, so that the hue picture is not the one counted.
    const CDIBPtr difference = frame->GetDifference();
    ASSERT_FALSE(difference.IsNull());
    int differing = 0;
    for (int y = 0; y < difference->GetHeight(); ++y)
        for (int x = 0; x < difference->GetWidth(); ++x) {
            const uint8_t* p = difference->GetScanLine(y) + 3 * x;
            // A pixel adds 1 however many of its channels are nonzero; equal pixels are expected
            // to be black and add 0.
            differing += p[0] || p[1] || p[2];
        }
    // ImageMagick counts the pixels that differ between the two inputs.
    const fs::path dir = fs::temp_directory_path() / ("lumvue-difference-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SavePng(first, dir / "first.png");
    SavePng(second, dir / "second.png");
    // ImageMagick prints the metric on stderr, which 2>&1 brings into the pipe, and "null:"
    // discards its picture. Its exit status is nonzero for differing pictures, so the test goes by
    // the printed number.
    const std::string command = "compare -metric AE " + (dir / "first.png").string() + " " +
                                (dir / "second.png").string() + " null: 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char answer[64] = {};
    ASSERT_NE(std::fgets(answer, sizeof answer, pipe), nullptr);
    ::pclose(pipe);
    // atoi stops at the first character that is not part of the number. An error message without a
    // leading number gives 0, and the text is printed with the failure.
    EXPECT_EQ(differing, std::atoi(answer)) << answer;
    // The known block size also rules out both counts agreeing on a wrong number, such as 0.
    EXPECT_EQ(differing, 80);
    EXPECT_TRUE(ShotMatchesReference(CaptureFromScreen(frame), "compare-difference-frame"));
    fs::remove_all(dir);
    frame->Close();
    Settle(3);
    EXPECT_TRUE(comparison_->IsEnabled());
}

TEST_F(ImageDifferenceFrameTest, TheHistogramShowsBothPicturesInTheChosenChannel) {
    auto* frame = new CImageDifferenceFrame(comparison_);
    ASSERT_TRUE(frame->Create());
    ASSERT_TRUE(frame->SetImages(Picture(false), Picture(true)));
    frame->Show();
    Settle(3);
    CImageDifferencingDlg* dialog = frame->GetDialog();
    // Held as a reference and read again after each choice below, so it has to follow the
    // display's current state.
    const CHistogramPlot& plot = dialog->GetHistogram()->Plot();
    EXPECT_EQ(plot.histogramA.GetPixelCount(), 64 * 48);
    EXPECT_EQ(plot.histogramB.GetPixelCount(), 64 * 48);
    EXPECT_EQ(plot.compareMode, 1) << "both pictures drawn";
    // Box entries and channels are paired explicitly, since blue comes before green in the box.
    // Grey is last, so entry 0 is reached from another channel and not merely found as the
    // starting state.
    const struct {
        int entry, channel;
        bool red, green, blue, grey;
        wxColour bright;
    } rows[] = {
        {1, kHistogramRed, true, false, false, false, wxColour(255, 0, 0)},
        {2, kHistogramBlue, false, false, true, false, wxColour(0, 0, 255)},
        {3, kHistogramGreen, false, true, false, false, wxColour(0, 255, 0)},
        {0, kHistogramGrey, false, false, false, true, wxColour(128, 128, 128)},
    };
    for (const auto& row : rows) {
        wxChoice* box = dialog->GetChannelBox();
        // SetSelection sends no event, so the choice is followed by a handmade one carrying the
        // same entry.
        box->SetSelection(row.entry);
        wxCommandEvent event(wxEVT_CHOICE, box->GetId());
        event.SetEventObject(box);
        event.SetInt(row.entry);
        // The handlers run inside this call, so the checks can follow without settling.
        box->ProcessWindowEvent(event);
        EXPECT_EQ(dialog->GetHistogramChannel(), row.channel) << row.entry;
        EXPECT_EQ(plot.barMode, row.channel) << row.entry;
        EXPECT_EQ(plot.showRed, row.red) << row.entry;
        EXPECT_EQ(plot.showGreen, row.green) << row.entry;
        EXPECT_EQ(plot.showBlue, row.blue) << row.entry;
        EXPECT_EQ(plot.showLuminance, row.grey) << row.entry;
        EXPECT_EQ(dialog->GetBrightSwatch()->GetBackgroundColour(), row.bright) << row.entry;
    }
    frame->Close();
    Settle(3);
}

}  // namespace
}  // namespace
}  // namespace ImageDifferenceFrameTest_cpp
