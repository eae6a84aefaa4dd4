// The file list as a drag source in the started program: a thumbnail dragged from the frame's list
// into the open image basket (View › Image Basket) joins the basket, which keeps it across runs,
// and the list keeps its files.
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

bool IsRed(const wxColour& c) { return c.Red() > 150 && c.Green() < 80 && c.Blue() < 80; }
bool IsGreen(const wxColour& c) { return c.Green() > 120 && c.Red() < 80 && c.Blue() < 80; }

class FileListDragProgramTest : public testing_program::ProgramHarness {
protected:
    FileListDragProgramTest() : ProgramHarness(LUMVUE_PROGRAM, "filelist-drag") {}
    void SetUp() override {
        ProgramHarness::SetUp();
        StoreQuietNormalStart(kAppKey);
        for (const auto& [name, colour] : {std::pair{"a-red", "#d02020"}, std::pair{"b-green", "#20a020"}})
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

TEST_F(FileListDragProgramTest, AThumbnailDraggedFromTheListJoinsTheImageBasket) {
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
    Output("xdotool windowfocus --sync " + frame + " key alt+v");
    std::this_thread::sleep_for(300ms);
    Output("xdotool key m");
    const auto basketPixel = [&](const wxImage& shot) {
        return looks::PixelAt(shot, kFirstBasketCell.x, kFirstBasketCell.y);
    };
    ASSERT_TRUE(WaitForShot(frame, [&](const wxImage& shot) {
        const wxColour c = basketPixel(shot);
        return !IsRed(c) && !IsGreen(c) && StoredBasket().empty();
    }));
    std::this_thread::sleep_for(500ms);  // the pane's first layout

    // The green thumbnail selected, then pressed and dragged down into the basket in steps.
    const auto at = [&](int x, int y) { return " mousemove --window " + frame + " " + std::to_string(x) + " " + std::to_string(y); };
    const int x = kFirstCell.x + kCellPitch + 50, y = kFirstCell.y + 37;
    Output("xdotool" + at(x, y) + " click 1");
    std::this_thread::sleep_for(300ms);
    std::string script = "xdotool" + at(x, y) + " sleep 0.2 mousedown 1";
    for (int step = 1; step <= 4; ++step) script += at(x, y + 8 * step) + " sleep 0.1";
    for (int step = 1; step <= 8; ++step) {
        const int px = x + (kFirstBasketCell.x - x) * step / 8, py = y + 32 + (kFirstBasketCell.y - y - 32) * step / 8;
        script += at(px, py) + " sleep 0.15";
    }
    script += at(kFirstBasketCell.x, kFirstBasketCell.y) + " sleep 0.3 mouseup 1";
    Output(script);

    // The basket shows it; the list keeps both files.
    EXPECT_TRUE(WaitForShot(frame, [&](const wxImage& shot) { return IsGreen(basketPixel(shot)); }))
        << ReadFile(log);
    EXPECT_TRUE(fs::exists(root_ / "pictures" / "b-green.jpg"));
    EXPECT_TRUE(WaitForShot(frame, [&](const wxImage& shot) {
        return IsRed(cellPixel(shot, 0)) && IsGreen(cellPixel(shot, 1));
    }));

    ASSERT_TRUE(CloseWindow(frame));
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    EXPECT_EQ(StoredBasket(), std::vector<std::string>{(root_ / "pictures" / "b-green.jpg").string()});
}
