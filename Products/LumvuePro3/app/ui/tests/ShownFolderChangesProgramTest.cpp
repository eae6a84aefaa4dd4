// The started program follows the folder it shows: a picture another program copies in appears in
// the file list without any action of the user, and one it removes goes; the user's selection
// and focus stay on the items still there. A picture it writes anew shows its new thumbnail.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <wx/image.h>

#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace ShownFolderChangesProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

bool IsRed(const wxColour& c) { return c.Red() > 150 && c.Green() < 80 && c.Blue() < 80; }
bool IsGreen(const wxColour& c) { return c.Green() > 120 && c.Red() < 80 && c.Blue() < 80; }
bool IsBlue(const wxColour& c) { return c.Blue() > 150 && c.Red() < 80 && c.Green() < 100; }

class ShownFolderChangesProgramTest : public LumvueProgramTest {
protected:
    ShownFolderChangesProgramTest() : LumvueProgramTest("shown-folder") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        // Delete moves the selection to the trash without a question: it shows what is selected.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD off = 0;
        RegSetValueExW(key, L"ConfirmDelete", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
        RegCloseKey(key);
        registry::CloseHives();
        MakePictures({{"pictures/a-red", "#d02020"}, {"pictures/b-green", "#20a020"},
                                           {"elsewhere/c-blue", "#2040d0"}}, root_);
    }

    wxColour PictureOf(const wxImage& shot, int cell) {
        return looks::PixelAt(shot, kFirstCell.x + kCellPitch * cell + 50, kFirstCell.y + 37);
    }
    // A point of the cell beside its picture: the selection's colour, else the list's.
    wxColour BesidePicture(const wxImage& shot, int cell) {
        return looks::PixelAt(shot, kFirstCell.x + kCellPitch * cell - 3, kFirstCell.y + 30);
    }
    static int Distance(const wxColour& a, const wxColour& b) {
        return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue());
    }
    // The second cell alone is marked as selected: it stands out from the first and the first
    // looks like the empty list beyond the items.
    bool OnlySecondSelected(const wxImage& shot) {
        const wxColour empty = looks::PixelAt(shot, kFirstCell.x + 50, kFirstCell.y + 400);
        return Distance(BesidePicture(shot, 0), empty) < 20 && Distance(BesidePicture(shot, 1), empty) > 60;
    }
    bool WaitFor(const std::function<bool()>& done) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(15000), std::chrono::milliseconds(50));
    }
};

}  // namespace

TEST_F(ShownFolderChangesProgramTest, PicturesCopiedInAndRemovedByAnotherProgramComeAndGoAndTheSelectionStays) {
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    ASSERT_TRUE(WaitFor([&] {
        const wxImage shot = Shot(frame);
        return IsRed(PictureOf(shot, 0)) && IsGreen(PictureOf(shot, 1));
    })) << ReadFile(log);
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + kCellPitch + 50) + " " +
           std::to_string(kFirstCell.y + 37) + " click 1");
    ASSERT_TRUE(WaitFor([&] { return OnlySecondSelected(Shot(frame)); }));

    const fs::path copied = root_ / "pictures" / "c-blue.jpg";
    Output("cp " + (root_ / "elsewhere" / "c-blue.jpg").string() + " " + copied.string());
    EXPECT_TRUE(WaitFor([&] { return IsBlue(PictureOf(Shot(frame), 2)); })) << "the copied picture appears";
    // The listing may still be repainting when the new picture shows: the marks are waited for.
    EXPECT_TRUE(WaitFor([&] { return OnlySecondSelected(Shot(frame)); })) << "the selection after the copy";
    wxImage shot = Shot(frame, "copied.png");
    EXPECT_TRUE(IsRed(PictureOf(shot, 0)) && IsGreen(PictureOf(shot, 1)));

    Output("rm " + copied.string());
    EXPECT_TRUE(WaitFor([&] { return !IsBlue(PictureOf(Shot(frame), 2)); })) << "the removed picture goes";
    EXPECT_TRUE(WaitFor([&] { return OnlySecondSelected(Shot(frame)); })) << "the selection after the removal";
    shot = Shot(frame, "removed.png");
    EXPECT_TRUE(IsRed(PictureOf(shot, 0)) && IsGreen(PictureOf(shot, 1)));

    // A picture another program writes anew in place shows its new look.
    Output("convert -size 480x360 xc:'#2040d0' " + (root_ / "pictures" / "a-red.jpg").string());
    EXPECT_TRUE(WaitFor([&] { return IsBlue(PictureOf(Shot(frame), 0)); })) << "the changed picture's thumbnail";
    EXPECT_TRUE(WaitFor([&] { return OnlySecondSelected(Shot(frame)); })) << "the selection after the change";

    // The keys still reach the list and act on the kept selection.
    Output("xdotool windowfocus --sync " + frame + " key Delete");
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(root_ / "pictures" / "b-green.jpg"); })) << ReadFile(log);
    EXPECT_TRUE(fs::exists(root_ / "pictures" / "a-red.jpg"));
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
}

}  // namespace
}  // namespace ShownFolderChangesProgramTest_cpp
