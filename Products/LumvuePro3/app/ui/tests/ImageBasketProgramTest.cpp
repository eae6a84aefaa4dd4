// The image basket in the started program: View › Image Basket shows the pane at the frame's
// bottom with what an earlier run stored, a thumbnail dragged within it moves, and the frame
// closed and started again shows the same items once the pane is shown.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FoundationUI/WindowPlacement.h"
#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace ImageBasketProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::wstring kFilesKey = std::wstring(kAppKey) + L"\\Image Basket\\Files";
// The basket's first thumbnail cell in frame coordinates, and the distance to the next one.
const wxPoint kFirstBasketCell(47, 573);
constexpr int kBasketPitch = 90;

using testing_program::Output;
using testing_program::ReadFile;

class ImageBasketProgramTest : public LumvueProgramTest {
protected:
    ImageBasketProgramTest() : LumvueProgramTest() {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
    }
    // The basket as an earlier run leaves it: the paths' UTF-16 units without terminators.
    void StoreBasket(const std::vector<std::string>& paths) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kFilesKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        const DWORD count = DWORD(paths.size());
        RegSetValueExW(key, L"ImgCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
        for (size_t i = 0; i < paths.size(); ++i) {
            const auto bytes = win::WideToUtf16LE(win::Utf8ToWide(paths[i]), false);
            RegSetValueExW(key, std::to_wstring(i).c_str(), 0, REG_MULTI_SZ, bytes.data(), DWORD(bytes.size()));
        }
        RegCloseKey(key);
        registry::CloseHives();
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
            if (RegQueryValueExW(key, std::to_wstring(i).c_str(), nullptr, &type, bytes.data(), &length) != ERROR_SUCCESS)
                continue;
            paths.push_back(win::WideToUtf8(win::Utf16LEToWide(bytes.data(), length)));
        }
        RegCloseKey(key);
        registry::CloseHives();
        return paths;
    }
    // View › Image Basket, done once the menu has closed: its command has run.
    void ViewImageBasket(const std::string& frame) {
        ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+v", "View", "m")) << Events().Since();
    }
};

}  // namespace

TEST_F(ImageBasketProgramTest, ViewImageBasketShowsTheStoredItemsAgainAfterARestart) {
    // Five pictures, the last in a folder so deep that its path is longer than 260 characters.
    const std::vector<std::pair<const char*, const char*>> pictures = {
        {"red", "#d02020"}, {"green", "#20a020"}, {"blue", "#2040d0"}, {"yellow", "#e0d020"}, {"purple", "#a020c0"}};
    fs::path deep = root_ / "elsewhere";
    while (deep.string().size() < 280) deep /= "a-folder-deep-down";
    fs::create_directories(deep);
    std::vector<std::string> paths;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const fs::path folder = i + 1 == pictures.size() ? deep : root_ / "elsewhere";
        const std::string path = (folder / (std::string(pictures[i].first) + ".jpg")).string();
        Output(std::string("convert -size 480x360 xc:'") + pictures[i].second + "' " + path);
        paths.push_back(path);
    }
    ASSERT_GT(paths.back().size(), 260u);
    StoreBasket(paths);

    // The colour names of the basket's cells as the frame shows them, left to right.
    auto shownOrder = [&](const std::string& frame) {
        const wxImage shot = Shot(frame);
        std::string order;
        for (int cell = 0; cell < 6; ++cell) {
            const wxColour c = looks::PixelAt(shot, kFirstBasketCell.x + kBasketPitch * cell, kFirstBasketCell.y);
            std::string name = "-";
            for (const auto& [colour, hex] : pictures) {
                const wxColour want(hex);
                if (std::abs(c.Red() - want.Red()) < 24 && std::abs(c.Green() - want.Green()) < 24 &&
                    std::abs(c.Blue() - want.Blue()) < 24)
                    name = colour;
            }
            order += (order.empty() ? "" : " ") + name;
        }
        return order;
    };
    auto waitForOrder = [&](const std::string& frame, const std::string& expected) {
        std::string order;
        for (int i = 0; i < 50 && (order = shownOrder(frame)) != expected; ++i) std::this_thread::sleep_for(100ms);
        return order;
    };

    const fs::path log = root_ / "basket.log";
    Events().Mark();
    pid_t pid = Start({}, log);
    std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // The frame has shown its first listing, so a basket it restored would be on the screen.
    ASSERT_FALSE(WaitForEvent("listing complete").empty()) << Events().Since();
    EXPECT_EQ(waitForOrder(frame, "- - - - - -"), "- - - - - -") << "hidden at first";
    ViewImageBasket(frame);
    EXPECT_EQ(waitForOrder(frame, "red green blue yellow purple -"), "red green blue yellow purple -");
    const double tolerated = 400;
    EXPECT_LT(WaitForLookOutside(frame, LUMVUE_TEST_DATA + "/browser-image-basket.png", tolerated, kPathBoxText), tolerated);

    // The blue thumbnail dragged onto the left half of the red one goes first.
    auto at = [&](int cell, int dx) {
        return std::to_string(kFirstBasketCell.x + kBasketPitch * cell + dx) + " " + std::to_string(kFirstBasketCell.y);
    };
    ActAndSettle(frame, [&] { Output("xdotool mousemove --window " + frame + " " + at(2, 0) + " click 1"); });
    // The press comes after the double-click time (GTK's 400 ms) since the click; the moves keep
    // a hand's pace, which is the gesture.
    std::string script = "xdotool mousemove --window " + frame + " " + at(2, 0) + " sleep 0.5 mousedown 1";
    for (int step = 1; step <= 4; ++step) script += " mousemove --window " + frame + " " + at(2, -10 * step) + " sleep 0.1";
    for (int step = 1; step <= 6; ++step)
        script += " mousemove --window " + frame + " " + at(0, 60 - 12 * step) + " sleep 0.15";
    script += " mousemove --window " + frame + " " + at(0, -21) + " sleep 0.3 mouseup 1";
    Output(script);
    EXPECT_EQ(waitForOrder(frame, "blue red green yellow purple -"), "blue red green yellow purple -");

    ExpectClosesAndEnds(frame, pid, log);
    const std::vector<std::string> moved = {paths[2], paths[0], paths[1], paths[3], paths[4]};
    EXPECT_EQ(StoredBasket(), moved);

    // Started again, the pane comes back with the frame's layout and shows the same five.
    pid = Start({}, log);
    frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    EXPECT_EQ(waitForOrder(frame, "blue red green yellow purple -"), "blue red green yellow purple -");
    ExpectClosesAndEnds(frame, pid, log);
    EXPECT_EQ(StoredBasket(), moved);
}

TEST_F(ImageBasketProgramTest, EditMenuSelectsInTheBasketWhileItHasTheFocus) {
    std::vector<std::string> paths;
    for (const auto& [name, colour] : {std::pair{"red", "#d02020"}, std::pair{"green", "#20a020"}}) {
        paths.push_back((root_ / "elsewhere" / (std::string(name) + ".jpg")).string());
        Output(std::string("convert -size 480x360 xc:'") + colour + "' " + paths.back());
    }
    StoreBasket(paths);
    // A picture in the file list too, which stays unselected.
    Output("convert -size 480x360 xc:'#2040d0' " + (root_ / "pictures" / "blue.jpg").string());
    const fs::path log = root_ / "basket.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ViewImageBasket(frame);
    // The cell's ground above its picture shows its selection.
    auto beside = [&](int cell) {
        return looks::PixelAt(Shot(frame), kFirstBasketCell.x + kBasketPitch * cell, kFirstBasketCell.y - 32);
    };
    auto wait = [](const std::function<bool()>& done) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(5000), std::chrono::milliseconds(100));
    };
    // Edit's entry of `key`, done once the menu has closed. The frame has the focus since the
    // click: focusing it again would hand the focus to its list.
    auto edit = [&](const char* key) {
        PressAndWaitFor("xdotool key alt+e", "menu opened");
        Events().Mark();
        Output(std::string("xdotool key ") + key);
        EXPECT_FALSE(WaitForEvent("menu closed", {"\"title\":\"Edit\""}).empty()) << Events().Since();
    };
    ASSERT_TRUE(wait([&] { return looks::PixelAt(Shot(frame), kFirstBasketCell.x, kFirstBasketCell.y).Red() > 150; }))
        << "the basket's pictures";
    // A click gives the basket the focus and selects its first picture alone.
    ActAndSettle(frame, [&] {
        Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstBasketCell.x) + " " +
               std::to_string(kFirstBasketCell.y) + " click 1");
    });
    ASSERT_TRUE(wait([&] { return beside(0) != beside(1); })) << "the first selected";
    const wxColour plain = beside(1);
    auto listCellFrame = [&] { return looks::PixelAt(Shot(frame), kFirstCell.x - 5, kFirstCell.y + 37); };
    const wxColour listPlain = listCellFrame();
    // Both selected alike (the look of a selection depends on where the focus is).
    edit("a");
    EXPECT_TRUE(wait([&] { return beside(1) != plain && beside(0) == beside(1); })) << "all of the basket selected";
    EXPECT_EQ(listCellFrame(), listPlain) << "nothing of the file list";
    Shot(frame, "basket-selected.png");
    std::error_code kept;
    fs::copy_file(root_ / "basket-selected.png", fs::current_path(kept) / "image-basket-selected.png",
                  fs::copy_options::overwrite_existing, kept);
    edit("v");
    EXPECT_TRUE(wait([&] { return beside(0) == plain && beside(1) == plain; })) << "the inverse: none";
    ExpectClosesAndEnds(frame, pid, log);
}

}  // namespace
}  // namespace ImageBasketProgramTest_cpp
