// A picture edited in the viewer and saved over its own file, in the started program: after Done
// and Save the viewer shows the saved picture (painted at its new size, its size and dimensions in
// the status bar), the film strip's and the file list's cells show it, the arrow keys step again,
// and the list shows it after a restart too. A file another program rewrites with its date kept
// shows its new picture at the next start.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "Foundation/NumberFormat.h"
#include "ViewerEditProgramTesting.h"
#include "Win/TextCodec.h"

namespace SavedEditProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace viewer_edit_testing;

// The Geometry tab's "Resize" link; the middle of the film strip's first cell and of the file
// list's first thumbnail.
const wxPoint kResizeLink(60, 176), kFirstStripCell(37, 584), kFirstThumbnail(kFirstCell.x + 50, kFirstCell.y + 37);

bool IsRed(const wxColour& c) { return c.Red() > 150 && c.Green() < 80 && c.Blue() < 80; }
bool IsGrey(const wxColour& c) {
    return std::abs(c.Red() - c.Green()) < 12 && std::abs(c.Green() - c.Blue()) < 12 && c.Red() > 40 && c.Red() < 200;
}
bool IsBlue(const wxColour& c) { return c.Blue() > 150 && c.Red() < 80 && c.Green() < 80; }
wxColour ColourAt(const wxImage& shot, wxPoint at) {
    return shot.IsOk() ? wxColour(shot.GetRed(at.x, at.y), shot.GetGreen(at.x, at.y), shot.GetBlue(at.x, at.y)) : wxColour();
}

class SavedEditProgramTest : public ViewerEditProgramTest {
protected:
    // The program started on its pictures folder: the browser frame once the list is complete.
    std::string StartTheBrowser(const fs::path& log, pid_t& pid) {
        events_.Mark();
        pid = Start({}, log);
        const std::string browser = FindFrame(pid);
        if (browser.empty() || events_.WaitFor("listing complete", {"\"count\":2"}).empty()) return {};
        return browser;
    }
    // Until the file list's first thumbnail in `browser` is of the colour `wanted` says.
    bool FirstThumbnailBecomes(const std::string& browser, const std::function<bool(const wxColour&)>& wanted) {
        return WaitForShot(browser, [&](const wxImage& shot) { return wanted(ColourAt(shot, kFirstThumbnail)); });
    }
    // Two pictures of 240 x 160 in the pictures folder, a.jpg red and b.jpg green, and the program
    // started on them: the browser once its list shows a.jpg red.
    std::string StartOnTheRedPicture(const fs::path& log, pid_t& pid) {
        MakePicture(root_ / "pictures" / "a.jpg", "#d02020", "240x160");
        MakePicture(root_ / "pictures" / "b.jpg", "#20a020", "240x160");
        const std::string browser = StartTheBrowser(log, pid);
        return !browser.empty() && FirstThumbnailBecomes(browser, IsRed) ? browser : std::string();
    }
    // The program started again shows the list's first thumbnail as `wanted` says (kept for the
    // reader as `shot`), and ends.
    void ExpectAtTheNextStart(const fs::path& log, const std::function<bool(const wxColour&)>& wanted,
                              const std::string& shot) {
        pid_t pid = 0;
        const std::string browser = StartTheBrowser(log, pid);
        ASSERT_FALSE(browser.empty()) << events_.Since() << ReadFile(log);
        EXPECT_TRUE(FirstThumbnailBecomes(browser, wanted)) << ReadFile(log);
        KeepForReader(SettledShot(browser), shot);
        EXPECT_EQ(Run({"/kill"}), 0);
        Wait(pid);
    }
};

TEST_F(SavedEditProgramTest, ASavedEditShowsInTheViewerTheStripTheListAndAfterARestart) {
    const fs::path file = root_ / "pictures" / "a.jpg", log = root_ / "program.log";
    pid_t pid = 0;
    const std::string browser = StartOnTheRedPicture(log, pid);
    ASSERT_FALSE(browser.empty()) << events_.Since() << ReadFile(log);

    // A double-click opens the viewer on a.jpg.
    events_.Mark();
    ClickAt(browser, kFirstThumbnail, 1, 2);
    const std::string viewer = FindWindow(pid, "^a\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(events_.WaitFor("image painted", {R"("item":"a.jpg","position":0,"width":240,"height":160)"}).empty())
        << events_.Since();

    // Edit mode: Image › Greyscale, then the Geometry tab's Resize at 50 percent and OK.
    ASSERT_TRUE(EnterEditMode(viewer)) << events_.Since() << ReadFile(log);
    ASSERT_TRUE(ChooseByTitle(viewer, kEditModeImageTitle, "Image", "y")) << events_.Since();
    const wxPoint canvasMiddle(kCanvasArea.x + kCanvasArea.width / 2, kCanvasArea.y + kCanvasArea.height / 2);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return IsGrey(ColourAt(shot, canvasMiddle)); }))
        << ReadFile(log);
    const wxImage adjust = PanelShot(viewer);
    ClickAt(viewer, kGeometryTab);
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, adjust, kPagePanel) > 300; }));
    PanelShot(viewer);
    events_.Mark();
    ClickAt(viewer, kResizeLink);
    ASSERT_FALSE(events_.WaitFor("filter group opened", {"\"group\":\"RESIZE\""}).empty()) << events_.Since();
    const wxImage resize = SettledShot(viewer);
    ClickAt(viewer, kResizePercent);
    Output("xdotool mousemove --window " + viewer + " " + std::to_string(kResizePercentWidth.x) + " " +
           std::to_string(kResizePercentWidth.y) + " click --repeat 3 --delay 60 1 type 50");
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, resize, kPagePanel) > 100; }));
    const wxImage halved = SettledShot(viewer);
    ASSERT_TRUE(ClickTheGroupsOK(viewer)) << events_.Since();
    ASSERT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, halved, kPagePanel) > 300; }))
        << "the page's links again after OK\n" << ReadFile(log);
    PanelShot(viewer);
    KeepForReader(SettledShot(viewer), "saved-edit-edited.png");

    // Done asks about the edit; Save asks where, and the picture's own file is written over.
    events_.Mark();
    ClickAt(viewer, kDoneButton);
    const std::string query = FindWindow(pid, "^Unsaved changes$");
    ASSERT_FALSE(query.empty()) << events_.Since() << ReadFile(log);
    Output("xdotool windowfocus --sync " + query + " key Return");
    const std::string chooser = FindWindow(pid, "^Save As$");
    ASSERT_FALSE(chooser.empty()) << events_.Since() << ReadFile(log);
    const auto written = [&] { return Output("identify -format '%wx%h' '" + file.string() + "' 2>/dev/null") == "120x80"; };
    ASSERT_TRUE(testing_program::AnswerFileChooser(chooser, file, written, wxPoint(250, 32))) << ReadFile(log);

    // The viewer paints the saved picture, its status bar names its size and dimensions, and the
    // strip's cell shows it.
    const std::string painted = events_.WaitFor("image painted", {R"("item":"a.jpg","position":0,"width":120,"height":80)"});
    EXPECT_FALSE(painted.empty()) << events_.Since() << ReadFile(log);
    // The size's number as the bar writes it, before its unit ("786 bytes", "1.2 KB").
    const std::string size = win::WideToUtf8(FormatByteSize(nullptr, int64_t(fs::file_size(file)))) + " ";
    EXPECT_FALSE(events_.WaitFor("viewer status shown", {"\"size\":\"" + size, "a.jpg 120x80"}).empty())
        << size << "\n" << events_.Since();
    EXPECT_TRUE(WaitForShot(viewer, [&](const wxImage& shot) {
        return IsGrey(ColourAt(shot, kFirstStripCell)) && !IsRed(ColourAt(shot, {458, 176}));
    })) << ReadFile(log);
    KeepForReader(SettledShot(viewer), "saved-edit-viewer.png");

    // The arrow keys step again: Right to b.jpg, Left back to the saved a.jpg.
    events_.Mark();
    Output("xdotool key Right");
    EXPECT_FALSE(events_.WaitFor("image painted", {R"("item":"b.jpg","position":1,)"}).empty()) << events_.Since();
    events_.Mark();
    Output("xdotool key Left");
    EXPECT_FALSE(events_.WaitFor("image painted", {R"("item":"a.jpg","position":0,"width":120,"height":80)"}).empty())
        << events_.Since();

    // Back in the browser, the list's thumbnail and the status bar show the saved file.
    events_.Mark();
    Output("xdotool key Escape");
    EXPECT_FALSE(events_.WaitFor("mode switched", {"\"to\":\"manage\""}).empty()) << events_.Since();
    EXPECT_FALSE(events_.WaitFor("status shown", {"\"item\":\"a.jpg\"", "\"detail\":\"" + size}).empty())
        << events_.Since();
    EXPECT_TRUE(FirstThumbnailBecomes(browser, IsGrey)) << ReadFile(log);
    KeepForReader(SettledShot(browser), "saved-edit-list.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);

    // At the next start the list shows the saved picture.
    ExpectAtTheNextStart(log, IsGrey, "saved-edit-restarted.png");
}

// Another program writes a.jpg over between two starts and gives it its old date back (as a
// copy that keeps the date does): only its size tells the catalog, and the list's thumbnail is
// made again from the new picture.
TEST_F(SavedEditProgramTest, AFileRewrittenWithItsDateKeptShowsItsNewPictureAtTheNextStart) {
    const fs::path file = root_ / "pictures" / "a.jpg", log = root_ / "program.log";
    pid_t pid = 0;
    const std::string browser = StartOnTheRedPicture(log, pid);
    ASSERT_FALSE(browser.empty()) << events_.Since() << ReadFile(log);
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);

    const fs::file_time_type date = fs::last_write_time(file);
    const uintmax_t size = fs::file_size(file);
    MakePicture(file, "#2020d0", "300x200");
    fs::last_write_time(file, date);
    ASSERT_NE(fs::file_size(file), size);
    ExpectAtTheNextStart(log, IsBlue, "rewritten-elsewhere-list.png");
}

}  // namespace
}  // namespace SavedEditProgramTest_cpp
