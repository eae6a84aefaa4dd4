// The file list as a drag source in the started program: three thumbnails dragged from the frame's
// list into the open image basket (View › Image Basket) join the basket in their order, selected;
// the basket keeps them across runs and the list keeps its files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <wx/image.h>

#include "LooksRight.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";
const std::wstring kFilesKey = std::wstring(kAppKey) + L"\\Image Basket\\Files";
// The basket's first cell (frame coordinates).
const wxPoint kFirstBasketCell(47, 573);
const int kBasketCellPitch = 90;
// A row just above the basket's thumbnails: a selected cell's fill there, else the pane's.
const int kBasketCellTop = 539;

bool IsRed(const wxColour& c) { return c.Red() > 150 && c.Green() < 80 && c.Blue() < 80; }
bool IsGreen(const wxColour& c) { return c.Green() > 120 && c.Red() < 80 && c.Blue() < 80; }
bool IsBlue(const wxColour& c) { return c.Blue() > 150 && c.Red() < 80 && c.Green() < 100; }
bool IsYellow(const wxColour& c) { return c.Red() > 150 && c.Green() > 150 && c.Blue() < 80; }

class FileListDragProgramTest : public testing_program::ProgramHarness {
protected:
    FileListDragProgramTest() : ProgramHarness(LUMVUE_PROGRAM, "filelist-drag") {}
    void SetUp() override {
        ProgramHarness::SetUp();
        StoreQuietNormalStart(kAppKey);
        for (const auto& [name, colour] : {std::pair{"a-red", "#d02020"}, std::pair{"b-green", "#20a020"},
                                           std::pair{"c-blue", "#2040d0"}, std::pair{"d-yellow", "#d0c020"}})
            Output(std::string("convert -size 480x360 xc:'") + colour + "' " + (root_ / "pictures" / name).string() + ".jpg");
    }
    // Polls the frame until `done` holds for a shot of it (five seconds at most).
    bool WaitForShot(const std::string& frame, const std::function<bool(const wxImage&)>& done) {
        for (int i = 0; i < 100; ++i) {
            if (done(Shot(frame))) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    std::vector<std::string> StoredBasket() {
        registry::CloseHives();
        std::vector<std::string> paths;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kFilesKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return paths;
        DWORD count = 0, size = 4, type = 0;
        RegQueryValueExW(key, L"ImgCount", nullptr, &type, reinterpret_cast<BYTE*>(&count), &size);
        for (DWORD i = 0; i < count; ++i) {
            std::vector<uint8_t> bytes(8192);
            DWORD length = DWORD(bytes.size());
            if (RegQueryValueExW(key, std::to_wstring(i).c_str(), nullptr, &type, bytes.data(), &length) == ERROR_SUCCESS)
                paths.push_back(win::WideToUtf8(win::Utf16LEToWide(bytes.data(), length)));
        }
        RegCloseKey(key);
        registry::CloseHives();
        return paths;
    }
};

}  // namespace

TEST_F(FileListDragProgramTest, ThumbnailsDraggedFromTheListJoinTheImageBasketSelected) {
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const auto cellPixel = [&](const wxImage& shot, int cell) {
        return looks::PixelAt(shot, kFirstCell.x + kCellPitch * cell + 50, kFirstCell.y + 37);
    };
    ASSERT_TRUE(WaitForShot(frame, [&](const wxImage& shot) {
        return IsRed(cellPixel(shot, 0)) && IsGreen(cellPixel(shot, 1));
    })) << ReadFile(log);

    // View › Image Basket: the pane opens empty at the frame's bottom.
    PressMenuKey(frame, "alt+v");
    Output("xdotool key m");
    const auto basketPixel = [&](const wxImage& shot) {
        return looks::PixelAt(shot, kFirstBasketCell.x, kFirstBasketCell.y);
    };
    ASSERT_TRUE(WaitForShot(frame, [&](const wxImage& shot) {
        const wxColour c = basketPixel(shot);
        return !IsRed(c) && !IsGreen(c) && StoredBasket().empty();
    }));
    std::this_thread::sleep_for(500ms);  // the pane's first layout

    // The green, blue and yellow thumbnails selected (a click, then Shift and a click), then the
    // blue one pressed and dragged down into the basket in steps.
    const auto at = [&](int x, int y) { return " mousemove --window " + frame + " " + std::to_string(x) + " " + std::to_string(y); };
    const int x = kFirstCell.x + 2 * kCellPitch + 50, y = kFirstCell.y + 37;
    Output("xdotool" + at(kFirstCell.x + kCellPitch + 50, y) + " click 1");
    std::this_thread::sleep_for(300ms);
    Output("xdotool" + at(kFirstCell.x + 3 * kCellPitch + 50, y) + " keydown shift click 1 keyup shift");
    std::this_thread::sleep_for(300ms);
    std::string script = "xdotool" + at(x, y) + " sleep 0.2 mousedown 1";
    for (int step = 1; step <= 4; ++step) script += at(x, y + 8 * step) + " sleep 0.1";
    for (int step = 1; step <= 8; ++step) {
        const int px = x + (kFirstBasketCell.x - x) * step / 8, py = y + 32 + (kFirstBasketCell.y - y - 32) * step / 8;
        script += at(px, py) + " sleep 0.15";
    }
    script += at(kFirstBasketCell.x, kFirstBasketCell.y) + " sleep 0.3 mouseup 1";
    Output(script);

    // The basket shows the three in their order, selected; the list keeps every file.
    const auto basketCell = [&](const wxImage& shot, int cell) {
        return looks::PixelAt(shot, kFirstBasketCell.x + kBasketCellPitch * cell, kFirstBasketCell.y);
    };
    EXPECT_TRUE(WaitForShot(frame, [&](const wxImage& shot) {
        return IsGreen(basketCell(shot, 0)) && IsBlue(basketCell(shot, 1)) && IsYellow(basketCell(shot, 2));
    })) << ReadFile(log);
    const wxImage dropped = Shot(frame, "dropped.png");
    const wxColour pane = looks::PixelAt(dropped, kFirstBasketCell.x + kBasketCellPitch * 4, kBasketCellTop);
    for (int cell = 0; cell < 3; ++cell)
        EXPECT_GT(looks::ContrastRatio(looks::PixelAt(dropped, kFirstBasketCell.x + kBasketCellPitch * cell, kBasketCellTop), pane),
                  1.3)
            << "basket cell " << cell << " is not selected";
    for (const char* name : {"a-red.jpg", "b-green.jpg", "c-blue.jpg", "d-yellow.jpg"})
        EXPECT_TRUE(fs::exists(root_ / "pictures" / name)) << name;
    EXPECT_TRUE(WaitForShot(frame, [&](const wxImage& shot) {
        return IsRed(cellPixel(shot, 0)) && IsGreen(cellPixel(shot, 1));
    }));

    ASSERT_TRUE(CloseWindow(frame));
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    EXPECT_EQ(StoredBasket(), (std::vector<std::string>{(root_ / "pictures" / "b-green.jpg").string(),
                                                        (root_ / "pictures" / "c-blue.jpg").string(),
                                                        (root_ / "pictures" / "d-yellow.jpg").string()}));
}
