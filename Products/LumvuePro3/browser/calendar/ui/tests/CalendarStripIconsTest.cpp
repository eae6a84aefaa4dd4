// The strip's seven buttons with the bundle's pictures: each icon group as icotool extracts it,
// the buttons showing them in the light and the dark scheme, and the letters when the bundle has
// no pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/frame.h>
#include <wx/image.h>

#include "BrowserCalendarUI/CalendarBaseCtrl.h"
#include "BrowserCalendarUI/CalendarView.h"
#include "CalendarTestControls.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/IconButton.h"
#include "Foundation/ResourceBundle.h"
#include "ProgramTesting/Commands.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace CalendarStripIconsTest_cpp {
namespace {

using namespace testing_frame;
using calendar_test::DistinctColours;
using calendar_test::Keep;
using calendar_test::PlainCellsCtrl;
using testing_program::Output;

// Checks the strip's pictures at three points: as decoded from the bundle, as shown on the screen,
// and as replaced by letters. The kRows table drives each test, so a button added there is covered
// by all three. The fixture loads two resource modules, one with pictures and strings and one with
// strings alone. The two window tests make one of them the default before Open builds the view,
// while the decoding test reads its module directly and opens no window.
const std::wstring kKey = L"Software\\Vyk Systems\\CalendarStripIconsTest";

struct ButtonRow {
    CCalendarBaseCtrl::ButtonIndex index;
    // The icon group's id also names its file in the bundle: 2146 is read from icons/2146.ico.
    UINT icon;
    // Expected label when no picture is found; elsewhere it only names the button in a failure
    // message.
    const char* letter;
};
constexpr ButtonRow kRows[] = {
    {CCalendarBaseCtrl::kYearButton, 2146, "Y"},     {CCalendarBaseCtrl::kMonthButton, 2147, "M"},
    {CCalendarBaseCtrl::kDayButton, 2148, "D"},      {CCalendarBaseCtrl::kExpandedButton, 1112, "F"},
    {CCalendarBaseCtrl::kEventsButton, 300, "O"},    {CCalendarBaseCtrl::kPreviousButton, 2378, "P"},
    {CCalendarBaseCtrl::kNextButton, 2379, "N"},
};

class CalendarStripIcons : public calendar_test::CalendarWindowHarness {
protected:
    CalendarStripIcons() : CalendarWindowHarness("calendar-strip-icons") {}
    void SetUp() override {
        CalendarWindowHarness::SetUp();
        // Taken after the harness's own set-up, so TearDown puts back the default that was in
        // force just before the test.
        saved_ = GetDefaultResourceModule();
        calendar_test::LoadBundle(bundle_);
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", stringsOnly_, error));
    }
    void TearDown() override {
        // The window goes first, while the module it was built with is still the default. The
        // default must then be switched back, because it may point at a member that dies with the
        // fixture.
        CalendarWindowHarness::TearDown();
        SetDefaultResourceModule(saved_);
    }
    void Open(int layout) {
        calendar_test::OpenMonthView<PlainCellsCtrl>(
            host_, view_, month_, frame_, cache_,
            [&](CCalendarView* view) {
                auto* month = new PlainCellsCtrl(view, &frame_, &cache_, kCalendarMonthCtrl);
                // A null return fails the ASSERT_NE in OpenMonthView. On success the control is
                // the view's child and is destroyed with it.
                return month->Create(view, 2) ? month : nullptr;
            },
            wxPoint(0, 0), layout > 0 ? wxSize(460, 400) : wxSize(700, 300), layout);
    }
    void Close() {
        host_->Destroy();
        // Cleared so that TearDown does not destroy the frame again; Pump then lets the toolkit
        // carry out the deferred deletion before another Open.
        host_ = nullptr;
        Pump();
    }

    const ResourceModule* saved_ = nullptr;
    ResourceModule bundle_, stringsOnly_;
    calendar_test::RecordingFrame frame_{kKey};
    calendar_test::AnsweringCache cache_;
    CCalendarView* view_ = nullptr;
    PlainCellsCtrl* month_ = nullptr;
};

TEST_F(CalendarStripIcons, EachPictureIsWhatIcotoolExtracts) {
    if (Output("command -v icotool").empty()) GTEST_SKIP() << "icotool is missing";
    // wxImage reads no PNG until a handler is added, and adding it only when absent avoids a
    // second one.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const auto scratch = folder_ / "icotool";
    for (const ButtonRow& row : kRows) {
        SCOPED_TRACE(row.icon);
        const auto file = std::filesystem::path(LUMVUE_BUNDLE) / "icons" / (std::to_string(row.icon) + ".ico");
        ASSERT_NE(Output("icotool -l '" + file.string() + "'").find("--width=32 --height=32 --bit-depth=32"),
                  std::string::npos);
        for (int size : {16, 32}) {
            // Emptied for each size, because the loop below loads whatever lies here: a 16 pixel
            // file left behind could stand in for the 32 pixel one.
            std::filesystem::remove_all(scratch);
            std::filesystem::create_directories(scratch);
            Output("icotool -x --bit-depth=32 --width=" + std::to_string(size) + " -o '" + scratch.string() + "' '" +
                   file.string() + "'");
            wxImage extracted;
            for (const auto& png : std::filesystem::directory_iterator(scratch))
                ASSERT_TRUE(extracted.LoadFile(png.path().string(), wxBITMAP_TYPE_PNG));
            const wxImage ours = LoadUiIcon(&bundle_, row.icon, size).ConvertToImage();
            ASSERT_TRUE(extracted.IsOk() && ours.IsOk() && ours.HasAlpha()) << size;
            ASSERT_EQ(ours.GetSize(), extracted.GetSize());
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    ASSERT_EQ(ours.GetAlpha(x, y), extracted.GetAlpha(x, y)) << size << " " << x << "," << y;
                    // Alpha must agree everywhere, colour only where the pixel is opaque, since
                    // the colour under a fully transparent pixel is never seen. The channels are
                    // packed into one number, so red 1, green 2, blue 3 compares as 66051.
                    if (ours.GetAlpha(x, y) == 255) {
                        ASSERT_EQ(ours.GetRed(x, y) << 16 | ours.GetGreen(x, y) << 8 | ours.GetBlue(x, y),
                                  extracted.GetRed(x, y) << 16 | extracted.GetGreen(x, y) << 8 | extracted.GetBlue(x, y))
                            << size << " " << x << "," << y;
                    }
                }
        }
    }
}

// Every button wears its picture, seen on the screen in both layouts and schemes.
TEST_F(CalendarStripIcons, TheButtonsShowTheirPicturesInBothSchemes) {
    SetDefaultResourceModule(&bundle_);
    LetToolkitFollowUiColorScheme();
    for (const calendar_test::ShotScheme& scheme : calendar_test::kShotSchemes) {
        for (int layout : {1, -1}) {
            SCOPED_TRACE(std::string(scheme.name) + (layout > 0 ? " vertical" : " horizontal"));
            ApplyUiColorScheme(scheme.scheme);
            Open(layout);
            wxImage shot;
            // Painting comes through the event loop, so the capture is repeated until more than
            // 100 grid pen pixels show that the cells are drawn and each button's rectangle
            // contains its picture. The shot lives outside the lambda, so the one that passed is
            // the one kept.
            ASSERT_TRUE(PumpUntil([&] {
                shot = CaptureClient(month_);
                if (!shot.IsOk() || DistinctColours(shot, month_->GetColor(CCalendarBaseCtrl::kGridPen)) <= 100) return false;
                for (const ButtonRow& row : kRows)
                    if (!ShowsPicture(shot.GetSubImage(month_->GetButton(row.index)->GetRect()),
                               LoadUiIcon(&bundle_, row.icon, 16).ConvertToImage()))
                        return false;
                return true;
            })) << "a button without its picture";
            for (const ButtonRow& row : kRows) {
                const CIconButton* button = month_->GetButton(row.index);
                EXPECT_TRUE(button->GetBitmap().IsOk()) << row.letter;
                EXPECT_EQ(button->GetLabel(), "") << row.letter;
            }
            // Four shots come out, among them calendar-strip-icons-vertical-dark.png.
            Keep(shot, (std::string("calendar-strip-icons-") + (layout > 0 ? "vertical-" : "horizontal-") +
                        scheme.name + ".png")
                           .c_str());
            Close();
        }
    }
}

TEST_F(CalendarStripIcons, WithoutThePicturesTheButtonsShowLetters) {
    // Strings are still found here, but no icon is, which is what brings out the letters.
    SetDefaultResourceModule(&stringsOnly_);
    Open(1);
    for (const ButtonRow& row : kRows) {
        const CIconButton* button = month_->GetButton(row.index);
        EXPECT_EQ(button->GetLabel(), row.letter);
        EXPECT_FALSE(button->GetBitmap().IsOk()) << row.letter;
    }
}

}  // namespace
}  // namespace CalendarStripIconsTest_cpp
