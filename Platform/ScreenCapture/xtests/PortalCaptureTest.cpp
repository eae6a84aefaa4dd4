// The portal back end against a fake portal (python3-dbus) on a bus of the test's own, which
// answers with a PNG the test made: the image callback receives that picture.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <utility>

#include "CaptureTesting.h"
#include "ScreenCapture/ScreenCapture.h"

namespace PortalCaptureTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace capturetesting;

namespace {

std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    return text;
}

class PortalCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("lumvue-portal-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        std::istringstream daemon(Output("dbus-daemon --session --fork --print-address=1 --print-pid=1"));
        std::string pid;
        std::getline(daemon, address_);
        std::getline(daemon, pid);
        daemon_ = std::atoi(pid.c_str());
        ASSERT_FALSE(address_.empty());
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        setenv("LUMVUE_SCREEN_CAPTURE", "portal", 1);
        screencap::SetDispatcher(nullptr);
    }
    void TearDown() override {
        screencap::CancelScreenCapture();
        screencap::SetFailureHandler(nullptr);
        // The fake portal ends when its bus goes away.
        if (daemon_ > 0) kill(daemon_, SIGTERM);
        if (portal_) pclose(portal_);
        unsetenv("LUMVUE_SCREEN_CAPTURE");
        fs::remove_all(folder_);
    }
    // The fake portal answering with `picture` ("--cancel": as a user who cancels), once it holds
    // its name on the bus.
    void StartPortal(const fs::path& picture) {
        const std::string command = std::string(PYTHON3) + " " + LUMVUE_TEST_DATA + "/fake_portal.py '" + picture.string() + "'";
        portal_ = popen(command.c_str(), "r");
        ASSERT_NE(portal_, nullptr);
        char line[64] = {};
        ASSERT_NE(fgets(line, sizeof line, portal_), nullptr);
        ASSERT_EQ(std::string(line), "ready\n");
    }

    // A 7 x 5 PNG whose every pixel differs, written as PPM and made a PNG by ImageMagick; its
    // pixels go to `expected`.
    fs::path MakePicture(Picture& expected) {
        expected = Picture{7, 5, {}};
        std::string ppm = "P6\n7 5\n255\n";
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const uint8_t r = uint8_t(x * 36), g = uint8_t(y * 60), b = uint8_t(200 - x * 10 - y * 7);
                ppm += {char(r), char(g), char(b)};
                expected.pixels.push_back(uint32_t(r) << 16 | uint32_t(g) << 8 | b);
            }
        std::ofstream(folder_ / "shot.ppm", std::ios::binary) << ppm;
        const fs::path png = folder_ / "shot.png";
        EXPECT_EQ(std::system(("convert '" + (folder_ / "shot.ppm").string() + "' '" + png.string() + "'").c_str()), 0);
        return png;
    }
    // The fake portal's line for the request it last answered.
    std::string PortalLine() {
        char line[64] = {};
        return fgets(line, sizeof line, portal_) ? std::string(line) : std::string();
    }

    fs::path folder_;
    std::string address_;
    pid_t daemon_ = 0;
    FILE* portal_ = nullptr;
};

TEST_F(PortalCaptureTest, TheCallbackReceivesThePortalsPicture) {
    EXPECT_FALSE(screencap::IsAvailable()) << "no portal on the bus yet";
    Picture expected;
    StartPortal(MakePicture(expected));

    ASSERT_TRUE(screencap::IsAvailable());
    EXPECT_FALSE(screencap::SupportsHotKey()) << "the portal has no global hot key";
    CaptureReceiver receiver;
    ScreenCaptureRecord record;
    record.source = kCaptureActiveWindow;  // the portal lets the user pick it
    record.trigger = kTriggerAtOnce;
    record.destination = kDestinationFile;
    record.imageCallback = &CaptureReceiver::Receive;
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    const Picture captured = receiver.Wait();
    EXPECT_EQ(captured.width, expected.width);
    EXPECT_EQ(captured.height, expected.height);
    EXPECT_EQ(captured.pixels, expected.pixels);

    record.trigger = kTriggerHotKey;
    record.hotKeyCode = 'P';
    EXPECT_EQ(StartScreenCapture(&record), kCaptureUnsupported);
}

// The portal draws the rectangle and picks the windows in its own dialog: those requests are
// interactive, the desktop's and the monitor's are not; each answer is the portal's picture.
TEST_F(PortalCaptureTest, TheDrawnRectangleAndTheWindowsArePickedInThePortal) {
    Picture expected;
    StartPortal(MakePicture(expected));
    const std::pair<int, const char*> cases[] = {
        {kCaptureDrawnRegion, "interactive 1\n"},  {kCapturePickedWindow, "interactive 1\n"},
        {kCaptureFixedRegion, "interactive 1\n"},  {kCaptureActiveClient, "interactive 1\n"},
        {kCaptureDesktop, "interactive 0\n"},      {kCaptureMonitor, "interactive 0\n"},
    };
    for (const auto& [source, line] : cases) {
        SCOPED_TRACE(source);
        EXPECT_TRUE(screencap::SupportsSource(source));
        CaptureReceiver receiver;
        ScreenCaptureRecord record;
        record.source = source;
        record.fixedWidth = record.fixedHeight = 10;
        record.trigger = kTriggerAtOnce;
        record.destination = kDestinationFile;
        record.imageCallback = &CaptureReceiver::Receive;
        ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
        EXPECT_EQ(receiver.Wait().pixels, expected.pixels);
        EXPECT_EQ(PortalLine(), line);
    }
}

// A pick cancelled in the portal's dialog: the callback gets no picture, so that the frames come
// back, and then the failure handler hears that nothing was taken.
TEST_F(PortalCaptureTest, ACancelledPickBringsNoPictureAndIsReported) {
    StartPortal("--cancel");
    std::promise<int> failure;
    screencap::SetFailureHandler([&](int reason) { failure.set_value(reason); });
    CaptureReceiver receiver;
    ScreenCaptureRecord record;
    record.source = kCapturePickedWindow;
    record.trigger = kTriggerAtOnce;
    record.destination = kDestinationFile;
    record.imageCallback = &CaptureReceiver::Receive;
    ASSERT_EQ(StartScreenCapture(&record), kCaptureStarted);
    EXPECT_EQ(receiver.Wait().width, 0);
    EXPECT_EQ(failure.get_future().get(), screencap::kFailureNothingTaken);
}

}  // namespace
}  // namespace
}  // namespace PortalCaptureTest_cpp
