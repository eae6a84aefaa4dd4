// The preview pane's information in the started program: its menu's field picker adds a field,
// and the pane shows that field's line for the picture after OK.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <wx/image.h>

#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace PreviewFieldsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {


using testing_program::Output;
using testing_program::ReadFile;
using testing_program::WaitUntil;

class PreviewFieldsProgramTest : public LumvueProgramTest {
protected:
    PreviewFieldsProgramTest() : LumvueProgramTest("preview-fields") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    }
    void Keep(const wxImage& shot, const std::string& name) {
        KeepForReader(shot, name);
    }
};

}  // namespace

TEST_F(PreviewFieldsProgramTest, AFieldChosenInTheInformationsPickerShowsItsLine) {
    Output("convert -size 480x360 xc:'#d02020' " + (root_ / "pictures" / "a-red.jpg").string());
    const fs::path log = root_ / "preview-fields.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_TRUE(WaitUntil([&] {
        const wxColour cell = looks::PixelAt(Shot(frame), kFirstCell.x + 47, kFirstCell.y + 38);
        return cell.Red() > 150 && cell.Green() < 80;
    }, 15s)) << "the picture is listed";
    const std::string item = "\"item\":\"" + (root_ / "pictures" / "a-red.jpg").string() + "\"";
    Events().Mark();
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 47) + " " +
           std::to_string(kFirstCell.y + 38) + " click 1");
    // No line yet: the default fields are exposure values the plain picture lacks.
    const wxRect line(150, 578, 78, 22);
    ASSERT_FALSE(WaitForEvent("preview lines painted", {item}).empty()) << Events().Since();
    EXPECT_FALSE(looks::TextIsReadable(SettledShot(frame), line));

    // The menu's "Photo Fields..." opens the picker; File > Name is checked in the tree and added,
    // each click done once the picker shows its answer.
    ASSERT_TRUE(ActAndWaitForPopup([&] { Output("xdotool mousemove --window " + frame + " 180 620 click 3"); }))
        << "no menu at the pane's right click";
    Output("xdotool key f");
    const std::string picker = FindWindow(pid, "^Choose Fields$");
    ASSERT_FALSE(picker.empty()) << ReadFile(log);
    SettledShot(picker);
    const auto click = [&](int x, int y) {
        ActAndSettle(picker, [&] {
            Output("xdotool mousemove --window " + picker + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        });
    };
    click(18, 40);    // opens File
    click(55, 61);    // checks Name
    click(332, 114);  // Add >>
    Keep(Shot(picker), "preview-fields-picker.png");
    Events().Mark();
    Output("xdotool mousemove --window " + picker + " 611 435 click 1");  // OK
    EXPECT_FALSE(WaitForEvent("preview lines painted", {item, "\"lines\":\"a-red.jpg"}).empty()) << Events().Since();
    EXPECT_TRUE(WaitUntil([&] { return looks::TextIsReadable(Shot(frame), line); }, 20s))
        << "the picture's name shows in the information";
    Keep(Shot(frame), "preview-fields-after.png");
    ExpectClosesAndEnds(frame, pid, log);
}

}  // namespace
}  // namespace PreviewFieldsProgramTest_cpp
