// The comparison window's strip from the started program: four pictures selected in the browser,
// one of them a broken file, and Tools › Compare; the strip under the places shows the three
// pictures as framed thumbnails, each with its rating's star, and the broken file's icon in a
// frame of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include <wx/image.h>

#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ComparisonStripProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing_program::Output;
using testing_program::ReadFile;

// The pictures, their colours and their ratings; the broken file comes last.
const struct {
    const char* name;
    const char* colour;
    int rating;
} kPictures[] = {{"a-red", "#d02020", 2}, {"b-green", "#20a020", 3}, {"c-blue", "#2040d0", 5}};

class ComparisonStripProgramTest : public LumvueProgramTest {
protected:
    ComparisonStripProgramTest() : LumvueProgramTest("comparisonstrip") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        log_ = root_ / "program.log";
        for (const auto& p : kPictures) {
            const fs::path file = root_ / "pictures" / (std::string(p.name) + ".jpg");
            Output(std::string("convert -size 480x360 xc:'") + p.colour + "' '" + file.string() + "'");
            Output("exiftool -q -overwrite_original -XMP:Rating=" + std::to_string(p.rating) + " '" + file.string() + "'");
        }
        std::ofstream(root_ / "pictures" / "d-broken.jpg", std::ios::binary) << "\xFF\xD8\xFF\xE0 no picture here";
    }
    wxPoint Cell(int cell) const { return {kFirstCell.x + kCellPitch * cell + 50, kFirstCell.y + 37}; }
    static bool IsColour(const wxColour& c, const char* colour) {
        const wxColour want(colour);
        return std::abs(c.Red() - want.Red()) < 24 && std::abs(c.Green() - want.Green()) < 24 &&
               std::abs(c.Blue() - want.Blue()) < 24;
    }
    // The rating icons' gold.
    static bool IsGold(const wxColour& c) { return c.Red() > 220 && c.Green() > 160 && c.Green() < 220 && c.Blue() < 80; }
    static constexpr int kStripHeight = 300;
    // The box of a colour's pixels in rows `from` to `to`; empty while it is not drawn.
    static wxRect StripBox(const wxImage& shot, const std::function<bool(const wxColour&)>& is, int from, int to) {
        int left = shot.GetWidth(), top = shot.GetHeight(), right = -1, bottom = -1, n = 0;
        for (int y = std::max(0, from); y < std::min(to, shot.GetHeight()); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
                if (is(looks::PixelAt(shot, x, y))) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y), ++n;
                }
        return n > 40 ? wxRect(wxPoint(left, top), wxPoint(right, bottom)) : wxRect();
    }
    // Starts the program in the theme, compares the four files and looks at the strip.
    void ShowsTheStrip(const std::string& theme);
    fs::path log_;
};

void ComparisonStripProgramTest::ShowsTheStrip(const std::string& theme) {
    SetEnvironment("GTK_THEME", theme);
    Events().Mark();
    const pid_t pid = Start({}, log_);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":4"}).empty()) << Events().Since();
    // The list takes clicks once its thumbnails are drawn: the third is blue.
    ASSERT_TRUE(testing_program::WaitUntil([&] {
        return IsColour(looks::PixelAt(Shot(frame), Cell(2).x, Cell(2).y), kPictures[2].colour);
    }, 10s, 50ms)) << "the browser shows no thumbnails";
    // The four cells selected as a person does: a click, then Ctrl+A.
    Events().Mark();
    Output("xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " +
           std::to_string(Cell(0).x) + " " + std::to_string(Cell(0).y) + " click 1");
    WaitForEvent("selection changed", {}, 3s);
    Events().Mark();
    Output("xdotool key ctrl+a");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":4,"}).empty()) << Events().Since();
    // Tools › Compare.
    std::string compare;
    for (int attempt = 0; attempt < 3 && compare.empty(); ++attempt) {
        PressMenuKey(frame, "alt+t");
        Output("xdotool key p");
        compare = FindWindow(pid, "^Compare Pictures");
    }
    ASSERT_FALSE(compare.empty()) << ReadFile(log_);
    // One place: the strip is then where the pictures are found below it.
    Output("xdotool windowfocus --sync " + compare + " key 1");
    wxRect thumbs[3];
    // Green and blue are only in the strip; red, shown in the place too, is looked for in
    // their rows.
    const auto box = [&](const wxImage& shot, int i, int from, int to) {
        return StripBox(shot, [&](const wxColour& c) { return IsColour(c, kPictures[i].colour); }, from, to);
    };
    ASSERT_TRUE(testing_program::WaitUntil([&] {
        const wxImage shot = Shot(compare);
        for (int i : {1, 2}) {
            thumbs[i] = box(shot, i, shot.GetHeight() - kStripHeight, shot.GetHeight());
            if (thumbs[i].IsEmpty()) return false;
        }
        thumbs[0] = box(shot, 0, thumbs[1].y, thumbs[1].GetBottom() + 1);
        return !thumbs[0].IsEmpty();
    }, 20s)) << "the strip shows no thumbnails";
    const std::string kept = std::string("strip-thumbnails-") + (theme == "Adwaita" ? "light" : "dark") + ".png";
    Keep(compare, kept, "comparison-" + kept);
    const wxImage shot = Shot(compare);
    // The thumbnails: a picture of 480 x 360 in the 100 x 80 area, 100 x 75, one row apart by
    // the items' pitch.
    const int pitch = thumbs[1].x - thumbs[0].x;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kPictures[i].name);
        EXPECT_NEAR(thumbs[i].width, 100, 3);
        EXPECT_NEAR(thumbs[i].height, 75, 3);
        EXPECT_EQ(thumbs[i].y, thumbs[0].y);
        EXPECT_EQ(thumbs[i].x - thumbs[0].x, pitch * i);
        // The frame around it: its fill beside the picture differs from the list's background
        // under the label.
        const wxColour fill = looks::PixelAt(shot, thumbs[i].x - 4, thumbs[i].y + 20);
        EXPECT_FALSE(IsColour(fill, kPictures[i].colour));
        // The rating's gold star at the frame's top right.
        const wxRect corner(thumbs[i].GetRight() - 24, thumbs[i].y - 12, 30, 30);
        int gold = 0;
        for (int y = corner.y; y < corner.GetBottom(); ++y)
            for (int x = corner.x; x < corner.GetRight(); ++x) gold += IsGold(looks::PixelAt(shot, x, y));
        EXPECT_GT(gold, 10) << "no rating icon";
    }
    EXPECT_GT(pitch, 100);
    // The broken file's frame, next in the row: its icon in the middle, no picture, no star.
    const wxRect broken(thumbs[2].x + pitch, thumbs[2].y, 100, 75);
    const wxColour fill = looks::PixelAt(shot, broken.x - 4, broken.y + 20);
    // The icon is in the middle, away from the mark box at the bottom right.
    const wxRect middle(broken.x + 30, broken.y + 18, 40, 40);
    int icon = 0, gold = 0;
    for (int y = broken.y; y < broken.GetBottom(); ++y)
        for (int x = broken.x; x < broken.GetRight(); ++x) {
            const wxColour c = looks::PixelAt(shot, x, y);
            icon += middle.Contains(x, y) && std::abs(c.Red() - fill.Red()) + std::abs(c.Green() - fill.Green()) +
                                                     std::abs(c.Blue() - fill.Blue()) >
                                                 60;
            gold += IsGold(c);
        }
    EXPECT_GT(icon, 40) << "no icon in the broken file's frame";
    EXPECT_LT(icon, 40 * 40 * 2 / 3) << "a picture in the broken file's frame";
    EXPECT_EQ(gold, 0);
    ASSERT_TRUE(CloseWindow(compare));
    EXPECT_TRUE(testing_program::WaitUntil([&] { return testing_program::IsWindowViewable(frame); }, 20s));
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// One theme a test: once the broken file has been read the catalog knows it for no picture, and
// Compare takes pictures only.
TEST_F(ComparisonStripProgramTest, TheStripShowsFramedThumbnailsTheirRatingsAndTheBrokenFilesIcon) {
    ShowsTheStrip("Adwaita");
}

TEST_F(ComparisonStripProgramTest, TheStripShowsFramedThumbnailsTheirRatingsAndTheBrokenFilesIconInTheDark) {
    ShowsTheStrip("Adwaita:dark");
}

}  // namespace
}  // namespace ComparisonStripProgramTest_cpp
