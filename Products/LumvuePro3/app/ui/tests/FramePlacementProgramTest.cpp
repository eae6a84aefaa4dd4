// The browser frame's placement from one start to the next under a window manager, as a person
// meets it: the frame moved and sized, or maximised, then closed, comes back at the next start
// where it stood, at its size, maximised or not; un-maximised, it goes back to the normal place
// it had.
#include <gtest/gtest.h>

#include <string>

#include "LumvueProgramTest.h"
#include "QuietStart.h"

namespace FramePlacementProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;
using testing_program::WaitUntil;

namespace {

class FramePlacementProgramTest : public LumvueProgramTest {
protected:
    FramePlacementProgramTest() : LumvueProgramTest("frame-placement") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
    // The client area's place and size as the X server has it: "x,y wxh".
    static std::string Geometry(const std::string& window) {
        const wxRect r = ScreenRect(window);
        return r.IsEmpty() ? std::string()
                           : std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                                 std::to_string(r.height);
    }
    static bool Maximised(const std::string& window) {
        return Output("xprop -id " + window + " _NET_WM_STATE 2>/dev/null").find("_NET_WM_STATE_MAXIMIZED_HORZ") !=
               std::string::npos;
    }
    // Starts the program and waits until its frame has listed the pictures folder and painted its
    // first screen (by then the toolkit has sized the frame itself); the frame.
    std::string StartListed(const fs::path& log, pid_t& pid) {
        Events().Mark();
        pid = Start({}, log);
        const std::string frame = FindFrame(pid);
        if (frame.empty() || WaitForEvent("listing complete", {}, 30s).empty() ||
            WaitForEvent("first screen painted", {}, 30s).empty())
            return {};
        return frame;
    }
};

}  // namespace

TEST_F(FramePlacementProgramTest, TheNextStartShowsTheFrameWhereItStoodAtItsSizeAndState) {
    if (!StartWindowManager()) GTEST_SKIP() << "openbox missing";
    MakePictures({{"sea", "blue"}});
    // Where the window manager puts the frame (its outer top left corner) and the client's size.
    const struct {
        const char* name;
        bool maximise;
        int left, top, width, height;
    } rows[] = {{"moved and sized", false, 140, 110, 820, 560}, {"maximised", true, 200, 150, 760, 520}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path log = root_ / (std::string(row.name) + ".log");
        pid_t pid = 0;
        const std::string frame = StartListed(log, pid);
        ASSERT_FALSE(frame.empty()) << Events().Since() << ReadFile(log);
        // Moved and sized as the window manager does it for a drag of the frame and of its edge.
        Output("wmctrl -i -r " + frame + " -b remove,maximized_vert,maximized_horz");
        ASSERT_TRUE(WaitUntil([&] { return !Maximised(frame); }, 10s));
        // Each step waits until the frame has taken it: a frame closed sooner keeps what it had.
        Events().Mark();
        const auto number = [](const char* field, int value) { return "\"" + std::string(field) + "\":" + std::to_string(value) + ","; };
        // The window manager's move can still meet a late size of the toolkit's own on a busy
        // machine; it is asked again until the frame stands where it was put.
        const std::string move = "wmctrl -i -r " + frame + " -e 0," + std::to_string(row.left) + "," +
                                 std::to_string(row.top) + "," + std::to_string(row.width) + "," + std::to_string(row.height);
        int asked = 0;
        ASSERT_TRUE(WaitUntil(
            [&] {
                Output(move);
                ++asked;
                return !WaitForEvent("window placed", {number("left", row.left), number("top", row.top),
                                                       number("width", row.width), "\"maximised\":false"}, 10s)
                            .empty();
            },
            60s))
            << "asked " << asked << " times\n" << Events().Since();
        const std::string placed = Geometry(frame);
        if (row.maximise) {
            Events().Mark();
            Output("wmctrl -i -r " + frame + " -b add,maximized_vert,maximized_horz");
            ASSERT_FALSE(WaitForEvent("window placed", {"\"maximised\":true"}).empty()) << Events().Since();
            ASSERT_TRUE(WaitUntil([&] { return Maximised(frame) && Geometry(frame) != placed; }, 10s));
        }
        const std::string closing = Geometry(frame);
        ExpectClosesAndEnds(frame, pid, log);

        const fs::path again = root_ / (std::string(row.name) + "-again.log");
        const std::string next = StartListed(again, pid);
        ASSERT_FALSE(next.empty()) << Events().Since() << ReadFile(again);
        EXPECT_TRUE(WaitUntil([&] { return Geometry(next) == closing && Maximised(next) == row.maximise; }, 10s))
            << "closed at " << closing << ", shown at " << Geometry(next);
        if (row.maximise) {
            // Un-maximised, it comes back to its normal place.
            Output("wmctrl -i -r " + next + " -b remove,maximized_vert,maximized_horz");
            const auto place = [](const std::string& geometry) { return geometry.substr(0, geometry.find(' ')); };
            EXPECT_TRUE(WaitUntil([&] { return !Maximised(next) && place(Geometry(next)) == place(placed); }, 10s))
                << "normal at " << placed << ", un-maximised at " << Geometry(next);
        }
        ExpectClosesAndEnds(next, pid, again);
    }
}

}  // namespace
}  // namespace FramePlacementProgramTest_cpp
