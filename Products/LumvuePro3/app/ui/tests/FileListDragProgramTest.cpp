// The file list as a drag source in the started program: three thumbnails dragged from the frame's
// list into the open image basket (View › Image Basket) join the basket in their order, selected;
// the basket keeps them across runs and the list keeps its files. In custom order (View › Sort By ›
// Custom Order) two thumbnails dragged to the front show the insertion mark while the drag lasts
// and come first in their former order, which the folder keeps when browsed again and after a
// new start (the catalog's places read by Debian's dbfread).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <wx/image.h>

#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace FileListDragProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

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

class FileListDragProgramTest : public LumvueProgramTest {
protected:
    FileListDragProgramTest() : LumvueProgramTest("filelist-drag") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"},
                                           {"c-blue", "#2040d0"}, {"d-yellow", "#d0c020"}});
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
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    const auto cellPixel = [&](const wxImage& shot, int cell) {
        return looks::PixelAt(shot, kFirstCell.x + kCellPitch * cell + 50, kFirstCell.y + 37);
    };
    ASSERT_TRUE(WaitForShot(frame, [&](const wxImage& shot) {
        return IsRed(cellPixel(shot, 0)) && IsGreen(cellPixel(shot, 1));
    })) << ReadFile(log);

    // View › Image Basket: the pane opens empty at the frame's bottom, its first layout painted.
    ActAndSettle(frame, [&] { ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+v", "View", "m")) << Events().Since(); });
    const auto basketPixel = [&](const wxImage& shot) {
        return looks::PixelAt(shot, kFirstBasketCell.x, kFirstBasketCell.y);
    };
    ASSERT_TRUE(WaitForShot(frame, [&](const wxImage& shot) {
        const wxColour c = basketPixel(shot);
        return !IsRed(c) && !IsGreen(c) && StoredBasket().empty();
    }));

    // The green, blue and yellow thumbnails selected (a click, then Shift and a click), then the
    // blue one pressed and dragged down into the basket in steps.
    const auto at = [&](int x, int y) { return " mousemove --window " + frame + " " + std::to_string(x) + " " + std::to_string(y); };
    const int x = kFirstCell.x + 2 * kCellPitch + 50, y = kFirstCell.y + 37;
    Events().Mark();
    Output("xdotool" + at(kFirstCell.x + kCellPitch + 50, y) + " click 1");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":1,", "\"focused\":\"b-green.jpg\""}).empty())
        << Events().Since();
    Events().Mark();
    Output("xdotool" + at(kFirstCell.x + 3 * kCellPitch + 50, y) + " keydown shift click 1 keyup shift");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":3,"}).empty()) << Events().Since();
    // The moves keep a hand's pace, which is the gesture.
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

    ExpectClosesAndEnds(frame, pid, log);
    EXPECT_EQ(StoredBasket(), (std::vector<std::string>{(root_ / "pictures" / "b-green.jpg").string(),
                                                        (root_ / "pictures" / "c-blue.jpg").string(),
                                                        (root_ / "pictures" / "d-yellow.jpg").string()}));
}

namespace {

// The colour scheme under test: 0 light, 2 dark.
class CustomOrderDragProgramTest : public FileListDragProgramTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        FileListDragProgramTest::SetUp();
        StoreColorScheme(kAppKey, DWORD(GetParam()));
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
    }
    wxColour Cell(const wxImage& shot, int cell) {
        return looks::PixelAt(shot, kFirstCell.x + kCellPitch * cell + 50, kFirstCell.y + 37);
    }
    // The list shows green, yellow, red, blue: the two dragged first.
    bool ShowsTheDraggedOrder(const std::string& frame) {
        return WaitForShot(frame, [&](const wxImage& shot) {
            return IsGreen(Cell(shot, 0)) && IsYellow(Cell(shot, 1)) && IsRed(Cell(shot, 2)) && IsBlue(Cell(shot, 3));
        });
    }
    // Once a listing has painted its whole screen in the dragged order, the list shows it.
    bool PaintsTheDraggedOrder(const std::string& frame) {
        if (events_.WaitFor("first screen painted", {"\"first\":\"b-green.jpg\"", "\"last\":\"c-blue.jpg\""}).empty())
            return false;
        return ShowsTheDraggedOrder(frame);
    }
    // The names of the pictures folder's next complete listing, in the list's order.
    std::string NextListing() {
        const std::string line = events_.WaitFor("listing complete", {"\"count\":4"});
        return line.empty() ? "no listing:\n" + events_.Since() : events_.ListedItems(line);
    }
    std::string Mouse(const std::string& frame, int x, int y) {
        return " mousemove --window " + frame + " " + std::to_string(x) + " " + std::to_string(y);
    }

    // The listing's lines for the four pictures in the dragged order, with the dates they show.
    std::string DraggedOrder() {
        std::string lines;
        for (const char* name : {"b-green.jpg", "d-yellow.jpg", "a-red.jpg", "c-blue.jpg"})
            lines += std::string(name) + "|" + ExpectedDateTaken(root_ / "pictures" / name) + "|0\n";
        return lines;
    }

    TestEventLog events_{fs::path()};
};

}  // namespace

TEST_P(CustomOrderDragProgramTest, TwoThumbnailsDraggedToTheFrontShowTheMarkAndKeepTheirPlaces) {
    const fs::path log = root_ / "program.log";
    pid_t pid = Start({}, log);
    std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_TRUE(WaitForShot(frame, [&](const wxImage& shot) { return IsRed(Cell(shot, 0)) && IsBlue(Cell(shot, 2)); }))
        << ReadFile(log);
    // Pictures without places come in the order of their names.
    ASSERT_TRUE(events_.ChooseFromMenu(frame, "alt+v", "View", "y c")) << events_.Since();

    // Green, then yellow with Ctrl: two selected apart from each other.
    const int y = kFirstCell.y + 37;
    const int green = kFirstCell.x + kCellPitch + 50, yellow = kFirstCell.x + 3 * kCellPitch + 50;
    events_.Mark();
    Output("xdotool" + Mouse(frame, green, y) + " click 1");
    ASSERT_FALSE(events_.WaitFor("selection changed", {"\"count\":1"}).empty()) << events_.Since();
    events_.Mark();
    Output("xdotool" + Mouse(frame, yellow, y) + " keydown ctrl click 1 keyup ctrl");
    ASSERT_FALSE(events_.WaitFor("selection changed", {"\"count\":2"}).empty()) << events_.Since();

    // Green pressed (not yellow, whose second click so soon would open it) and carried in steps
    // (the toolkit starts a drag from the pointer's motion) to the left half of the first cell:
    // the mark before the red picture.
    events_.Mark();
    const int to = kFirstCell.x + 16;
    std::string carry = "xdotool" + Mouse(frame, green, y) + " mousedown 1";
    for (int step = 1; step <= 4; ++step) carry += Mouse(frame, green, y + 8 * step) + " sleep 0.1";
    for (int step = 1; step <= 8; ++step) carry += Mouse(frame, green - (green - to) * step / 8, y + 32 - 4 * step) + " sleep 0.1";
    Output(carry + Mouse(frame, to, y));
    // Each motion is one more report to the list: nudged until its paint shows the mark there.
    std::string marked;
    for (int nudge = 0; nudge < 40 && marked.empty(); ++nudge) {
        marked = events_.WaitFor("insertion mark painted", {"\"row\":0,\"after\":false"}, std::chrono::milliseconds(500));
        if (marked.empty()) Output("xdotool" + Mouse(frame, to + nudge % 2, y));
    }
    ASSERT_FALSE(marked.empty()) << events_.Since();
    events_.Mark();
    // The mark is the red line at the list's left edge, beside the first cell; the picture the
    // toolkit carries under the pointer is left out of the comparison.
    const wxPoint markPixel(kFirstCell.x - 8, kFirstCell.y + 118);
    EXPECT_TRUE(WaitForShot(frame, [&](const wxImage& shot) { return IsRed(looks::PixelAt(shot, markPixel.x, markPixel.y)); }));
    const std::string reference =
        LUMVUE_TEST_DATA + "/browser-custom-order-drag-scheme" + std::to_string(GetParam()) + ".png";
    const wxRect carried(to - 4, y - 4, 130, 175);
    EXPECT_LT(WaitForLookOutside(frame, reference, 300, std::vector<wxRect>{kPathBoxText, carried}), 300);
    Output("xdotool mouseup 1");
    EXPECT_TRUE(ShowsTheDraggedOrder(frame)) << events_.Since();
    EXPECT_FALSE(events_.WaitFor("insertion mark painted", {"\"row\":-1"}).empty()) << "the mark taken away";
    EXPECT_FALSE(IsRed(looks::PixelAt(SettledShot(frame), markPixel.x, markPixel.y)));
    // The pointer leaves the cells, whose tip would cover them in the shots to come (and after
    // the restart, on the same screen).
    Output("xdotool mousemove --window " + frame + " 600 500");

    // Up to the parent and back: the folder is listed again in the dragged order.
    Output("xdotool windowfocus --sync " + frame + " key BackSpace");
    ASSERT_FALSE(events_.WaitFor("listing complete", {"\"name\":\"pictures\""}).empty()) << events_.Since();
    events_.Mark();
    Output("xdotool windowfocus --sync " + frame + " key alt+Left");
    EXPECT_EQ(NextListing(), DraggedOrder());
    EXPECT_TRUE(PaintsTheDraggedOrder(frame)) << events_.Since();
    ExpectClosesAndEnds(frame, pid, log);

    // The catalog holds the places; a new start lists the folder in them.
    const std::string places = Output(
        "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
        "rows=[r for r in DBF(sys.argv[1], ignore_missing_memofile=True) if str(r['NAME']).strip().endswith('.jpg')]\n"
        "for r in sorted(rows, key=lambda r: r['SORT_ORDER']):\n"
        "    print(str(r['NAME']).strip(), r['SORT_ORDER'])\" '" +
        (root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default/Asset.dbf").string() + "' 2>&1");
    EXPECT_EQ(places, "b-green.jpg 1\nd-yellow.jpg 2\na-red.jpg 3\nc-blue.jpg 4\n");
    events_.Mark();
    pid = Start({}, log);
    frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    EXPECT_EQ(NextListing(), DraggedOrder());
    EXPECT_TRUE(PaintsTheDraggedOrder(frame)) << events_.Since();
    ExpectClosesAndEnds(frame, pid, log);
}

INSTANTIATE_TEST_SUITE_P(Schemes, CustomOrderDragProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return "Scheme" + std::to_string(info.param); });

}  // namespace
}  // namespace FileListDragProgramTest_cpp
