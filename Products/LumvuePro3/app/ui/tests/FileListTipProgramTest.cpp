// The file list of the started program: its thumbnails of the Pictures folder carry their status
// icons, and the pointer resting on a thumbnail opens the item's tip with its name and picture.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "FoundationUI/WindowPlacement.h"
#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "TestEventLog.h"

namespace FileListTipProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using testing_program::Output;
using testing_program::ReadFile;

// The number after `label` in xwininfo's report of a window; -1 without one.
int WindowInfo(const std::string& info, const std::string& label) {
    const size_t at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
}

class FileListTipProgramTest : public LumvueProgramTest {
protected:
    FileListTipProgramTest() : LumvueProgramTest() {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        auto dword = [&](const wchar_t* name, DWORD value) {
            RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        };
        dword(L"VerifyFileAssocs", 0);  // no picture-type question
        // Tips with their text (one line: the name) and a picture.
        dword(L"ShowTextInfoTips", 1);
        dword(L"ShowTipThumbs", 1);
        dword(L"InfoTipsModeItemCount", 1);
        dword(L"InfoTips00Tag", 4);
        dword(L"InfoTips00Group", 0);
        dword(L"InfoTips00Count", 1);
        WINDOWPLACEMENT placement;
        placement.showCmd = SW_SHOWNORMAL;
        placement.rcNormalPosition = {0, 0, 1024, 700};
        const auto bytes = PlacementToBytes(placement);
        RegSetValueExW(key, L"ModeWndPos", 0, REG_BINARY, bytes.data(), DWORD(bytes.size()));
        RegCloseKey(key);
        registry::CloseHives();
    }
    TestEventLog events_{fs::path()};  // the program's test event log
};

}  // namespace

TEST_F(FileListTipProgramTest, ThumbnailsShowTheirOverlaysAndARestingPointerOpensTheTip) {
    MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"},
                                       {"c-blue", "#2040d0"}});
    const fs::path log = root_ / "tips.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // The overlays are on by default: each untagged picture shows its empty tag box in the
    // picture's bottom-right corner and its type icon in the top-right one.
    const double tolerated = 400;
    ExpectLook(frame, LUMVUE_TEST_DATA + "/browser-pictures-overlays.png", tolerated, {kPathBoxVaries});
    const wxImage shot = Shot(frame);
    for (int cell = 0; cell < 3; ++cell) {
        // The tag box is drawn dark on the picture's own colour.
        const wxRect box(kFirstCell.x + kCellPitch * cell + 100 - 20, kFirstCell.y + 75 - 20, 16, 16);
        const wxColour inside = looks::PixelAt(shot, box.x + 8, box.y + 8);
        EXPECT_TRUE(looks::HasContent(shot, box, inside)) << cell;
    }

    // The pointer rests on the second thumbnail: its tip opens with the item's name.
    events_.Mark();
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + kCellPitch + 50) + " " +
           std::to_string(kFirstCell.y + 37));
    const std::string shown = events_.WaitFor("tip shown", {"\"item\":\"b-green.jpg\""});
    ASSERT_FALSE(shown.empty()) << events_.Since();
    std::string tip;
    for (int i = 0; i < 200 && tip.empty(); ++i) {  // a loaded machine may take seconds
        tip = Output("xdotool search --onlyvisible --name 'b-green' 2>/dev/null | head -1");
        if (tip.empty()) std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(tip.empty()) << ReadFile(log);
    tip = tip.substr(0, tip.find('\n'));
    const std::string tipName = Output("xdotool getwindowname " + tip);
    EXPECT_NE(tipName.find("b-green"), std::string::npos) << tipName << " / " << tip;
    // It opens 16 pixels below the pointer, with the picture beside the text, where the tip
    // said it would be.
    auto position = [](const std::string& window) {
        int x = -1, y = -1;
        const std::string text = Output("xdotool getwindowgeometry " + window);
        const size_t at = text.find("Position: ");
        if (at != std::string::npos) std::sscanf(text.c_str() + at, "Position: %d,%d", &x, &y);
        return wxPoint(x, y);
    };
    const wxPoint framePosition = position(frame), tipPosition = position(tip);
    EXPECT_EQ(tipPosition, framePosition + wxPoint(kFirstCell.x + kCellPitch + 50, kFirstCell.y + 37 + 16));
    const std::string info = Output("xwininfo -id " + tip);
    EXPECT_EQ(WindowInfo(info, "Absolute upper-left X:"), EventNumber(shown, "x")) << info << shown;
    EXPECT_EQ(WindowInfo(info, "Absolute upper-left Y:"), EventNumber(shown, "y")) << info << shown;
    EXPECT_EQ(WindowInfo(info, "Width:"), EventNumber(shown, "width")) << info << shown;
    EXPECT_EQ(WindowInfo(info, "Height:"), EventNumber(shown, "height")) << info << shown;
    EXPECT_EQ(wxPoint(EventNumber(shown, "x"), EventNumber(shown, "y")), tipPosition);
    const wxImage tipShot = Shot(tip, "tip.png");
    ASSERT_TRUE(tipShot.IsOk());
    EXPECT_GT(tipShot.GetWidth(), 200);
    // The picture is the green of the file.
    bool green = false;
    for (int y = 0; y < tipShot.GetHeight() && !green; y += 4)
        for (int x = 0; x < tipShot.GetWidth() && !green; x += 4)
            green = tipShot.GetGreen(x, y) > 140 && tipShot.GetRed(x, y) < 60 && tipShot.GetBlue(x, y) < 60;
    EXPECT_TRUE(green);
    EXPECT_TRUE(looks::TextIsReadable(tipShot, wxRect(tipShot.GetWidth() - 110, 0, 110, tipShot.GetHeight())));

    // Leaving the list closes it.
    events_.Mark();
    Output("xdotool mousemove --window " + frame + " 600 10");
    EXPECT_FALSE(events_.WaitFor("tip hidden").empty()) << events_.Since();
    std::string after = "x";
    for (int i = 0; i < 100 && !after.empty(); ++i) {
        after = Output("xdotool search --onlyvisible --name 'b-green' 2>/dev/null | head -1");
        if (!after.empty()) std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(after.empty());

    ExpectClosesAndEnds(frame, pid, log);
}

}  // namespace
}  // namespace FileListTipProgramTest_cpp
