// Selective browsing in the started program over a Pictures folder of two made JPEGs: View ›
// Selective Browsing combines what the view lists and shows the pane beside the list with the
// Pictures folder's entry; a click on the entry selects that folder's pictures in the list.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <wx/image.h>

#include "LooksRight.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

bool IsRed(const wxColour& c) { return c.Red() > 150 && c.Green() < 80 && c.Blue() < 80; }

// The left edge of the first cell's red picture on its row, -1 for none.
int RedLeft(const wxImage& shot, int y) {
    for (int x = 0; x < shot.GetWidth(); ++x)
        if (IsRed(looks::PixelAt(shot, x, y))) return x;
    return -1;
}

class SelectiveBrowsingProgramTest : public testing_program::ProgramHarness {
protected:
    SelectiveBrowsingProgramTest() : ProgramHarness(LUMVUE_PROGRAM, "selective-browsing") {}

    void SetUp() override {
        ProgramHarness::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        for (const auto& [name, colour] : {std::pair{"a-red", "#d02020"}, std::pair{"b-red", "#c01818"}})
            Output(std::string("convert -size 480x360 xc:'") + colour + "' " + (root_ / "pictures" / name).string() +
                   ".jpg");
    }
    bool WaitFor(const std::function<bool()>& done) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(10000), std::chrono::milliseconds(50));
    }
    fs::path log_;
};

}  // namespace

TEST_F(SelectiveBrowsingProgramTest, TheViewMenuShowsThePaneAndItsFolderEntrySelectsTheFolder) {
    const pid_t pid = Start({}, log_);
    const std::string frame = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    const int row = kFirstCell.y + 37;
    ASSERT_TRUE(WaitFor([&] { return RedLeft(Shot(frame), row) >= 0; })) << ReadFile(log_);
    const int before = RedLeft(Shot(frame), row);

    // View › Selective Browsing: the letter is shared with the calendar pane's item, which comes
    // first; the second press reaches it.
    Output("xdotool windowfocus --sync " + frame + " key alt+v");
    std::this_thread::sleep_for(300ms);
    Output("xdotool key l");
    std::this_thread::sleep_for(200ms);
    Output("xdotool key l");
    std::this_thread::sleep_for(200ms);
    Output("xdotool key Return");
    // The pane takes the list's left side: the pictures move right.
    ASSERT_TRUE(WaitFor([&] { return RedLeft(Shot(frame), row) > before + 60; })) << ReadFile(log_);
    Shot(frame, "combined.png");
    std::error_code ignored;
    fs::copy_file(root_ / "combined.png", fs::current_path(ignored) / "selective-browsing-combined.png",
                  fs::copy_options::overwrite_existing, ignored);

    // The folder entry is the first row under the folders header, below the info strip.
    const wxImage shot = Shot(frame);
    // The pane starts where the list's cells started (less their margin); its info strip is
    // 75 pixels high and the folders header two rows of 20.
    const int paneLeft = before - 9;
    const int entryY = kFirstCell.y + 106;
    const wxColour plain = looks::PixelAt(shot, paneLeft + 60, entryY);
    // The cell's frame beside its picture, as before the pane came.
    const int cellX = RedLeft(shot, row) - (before - (kFirstCell.x - 5));
    const wxColour unselected = looks::PixelAt(shot, cellX, row);
    Output("xdotool mousemove --window " + frame + " " + std::to_string(paneLeft + 40) + " " + std::to_string(entryY) +
           " click 1");
    // The entry is current (filled) and the folder's pictures are selected (their cells framed).
    EXPECT_TRUE(WaitFor([&] { return looks::PixelAt(Shot(frame), paneLeft + 60, entryY) != plain; })) << "entry current";
    EXPECT_TRUE(WaitFor([&] { return looks::PixelAt(Shot(frame), cellX, row) != unselected; })) << "items selected";
    Shot(frame, "selected.png");
    fs::copy_file(root_ / "selected.png", fs::current_path(ignored) / "selective-browsing-selected.png",
                  fs::copy_options::overwrite_existing, ignored);
    ASSERT_TRUE(CloseWindow(frame));
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}
