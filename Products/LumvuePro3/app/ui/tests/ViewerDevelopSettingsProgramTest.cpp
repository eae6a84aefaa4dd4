// The viewer's develop settings commands in the started program, with xclip as the other program
// on the clipboard: Image › Develop › Paste gives the shown picture the settings another program
// offers in the "Lumvue Develop Settings" format, Copy Develop Settings puts them back there
// (read by xclip and xmllint), and Paste on the next picture gives it the same settings, read
// back from the pictures' XMP sidecars by exiftool. A picture given +1 EV that way shows
// brighter than its untouched twin in the viewer, in the browser's thumbnails and Preview pane
// after a restart and in the viewer opened again (from its read-ahead), measured on the screen by
// ImageMagick.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <tuple>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ViewerDevelopSettingsProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;
using testing_program::WaitUntil;

namespace {

const std::string kTarget = "'Lumvue Develop Settings'";

class ViewerDevelopSettingsProgramTest : public LumvueProgramTest {
protected:
    ViewerDevelopSettingsProgramTest() : LumvueProgramTest("viewer-develop-settings") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        folder_ = root_ / "pictures";
        for (const auto& [name, colour] : {std::pair{"a.jpg", "#c82828"}, {"b.jpg", "#28c828"}})
            Output("convert -size 320x200 xc:'" + std::string(colour) + "' -quality 95 " + (folder_ / name).string());
    }
    // An xclip still serving (the program never took the clipboard) would answer the next
    // tests' clipboard queries: it ends with the test.
    void TearDown() override {
        if (xclip_ > 0) ::kill(xclip_, SIGTERM);
        LumvueProgramTest::TearDown();
    }
    // The develop settings that exiftool reads from the XMP sidecar kept for picture `name`.
    std::string SidecarSettings(const std::string& name) {
        return Output("find " + folder_.string() + " -name '" + name + ".xmp' -print0 | xargs -0 -r exiftool -q -m -s -G1 "
                      "-XMP:all 2>&1 | grep -i develop");
    }
    // Image › Develop › the entry of `key` chosen (events marked just before).
    void ChooseFromDevelopMenu(const std::string& viewer, const std::string& key) {
        ASSERT_TRUE(Events().OpenMenu(viewer, "alt+i", "Image")) << Events().Since();
        // "d" marks Develop (Display shares the letter and comes later); Right opens it.
        Output("xdotool key d");
        PressAndWaitFor("xdotool key Right", "submenu opened");
        Events().Mark();
        Output("xdotool key " + key);
    }
    // The same, waiting until the menus have closed.
    void DevelopMenu(const std::string& viewer, const std::string& key) {
        ChooseFromDevelopMenu(viewer, key);
        ASSERT_FALSE(WaitForEvent("menu closed", {"\"title\":\"Image\""}).empty()) << Events().Since();
    }
    // xclip offers `settings` (the parameters' elements) in our format, with its terminator.
    void OfferSettings(const std::string& settings) {
        const fs::path block = root_ / "offered.bin";
        Output("printf '%s' '<?xml version=\"1.0\"?><command><name>Develop</name><parameters>" + settings +
               "</parameters></command>' | iconv -f UTF-8 -t UTF-16LE > " + block.string() + " && printf '\\0\\0' >> " +
               block.string());
        // In the foreground (-quiet), so that its id is the serving process's.
        xclip_ = std::stoi(Output("xclip -quiet -selection clipboard -t " + kTarget + " -i " + block.string() +
                                  " >/dev/null 2>&1 & echo $!"));
    }
    // The copy dialog shown, with every group ticked the first time: OK pressed, and the dialog
    // closed with it.
    bool AcceptCopyDialog() {
        const std::string shown = WaitForEvent("dialog shown", {"\"dialog\":\"copy settings\""});
        if (shown.empty()) return false;
        Output("xdotool mousemove " + std::to_string(EventNumber(shown, "okX")) + " " +
               std::to_string(EventNumber(shown, "okY")) + " click 1");
        return !WaitForEvent("dialog closed", {"\"dialog\":\"copy settings\"", "\"ok\":true"}).empty();
    }
    // The exposure of the settings on the clipboard in our format, as xclip and xmllint read it.
    std::string ClipboardExposure() {
        return Output("xclip -selection clipboard -t " + kTarget + " -o 2>/dev/null | iconv -f UTF-16LE -t UTF-8 | "
                      "tr -d '\\000' | xmllint --xpath 'string(//float[@id=\"Exposure.Exposure\"])' - 2>&1");
    }
    // a.jpg and b.jpg twins of one mid grey, and one stop more exposure offered on the clipboard.
    void OfferOneStopOnGreyTwins() {
        for (const char* name : {"a.jpg", "b.jpg"})
            Output("convert -size 300x200 xc:'#606060' -quality 95 " + (folder_ / name).string());
        OfferSettings("<int id=\"Exposure.Active\">1</int><float id=\"Exposure.Exposure\">1.0</float>");
    }
    // The mean grey (0 to 255) ImageMagick reads in the `size` box of `shot` whose middle is `at`.
    double MeanGrey(const std::string& shot, wxPoint at, int size = 16) {
        return std::stod("0" + Output("convert " + (root_ / shot).string() + " -crop " + std::to_string(size) + "x" +
                                      std::to_string(size) + "+" + std::to_string(at.x - size / 2) + "+" +
                                      std::to_string(at.y - size / 2) + " -colorspace gray -format '%[fx:255*mean]' info:"));
    }
    // The mean grey in the middle of the viewer's picture pane (left of the properties pane,
    // above the histogram in this start's layout), from a shot kept as `name`.
    double ViewerMiddle(const std::string& viewer, const std::string& name) {
        return Shot(viewer, name).IsOk() ? MeanGrey(name, wxPoint(459, 177)) : -1;
    }
    fs::path folder_;
    pid_t xclip_ = -1;
};

}  // namespace

TEST_F(ViewerDevelopSettingsProgramTest, CopyThenPasteOnTheNextPictureCarriesTheSettings) {
    // Another program offers an exposure of 0.65 as a block with its terminator.
    OfferSettings("<int id=\"Exposure.Active\">1</int><float id=\"Exposure.Exposure\">0.65</float>");
    ASSERT_GT(xclip_, 0);

    const fs::path log = root_ / "program.log";
    Events().Mark();
    const pid_t pid = Start({"a.jpg"}, log, folder_);
    const std::string viewer = FindWindow(pid, "^a\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"a.jpg\""}).empty()) << ReadFile(log);
    EXPECT_EQ(SidecarSettings("a.jpg") + SidecarSettings("b.jpg"), "");

    // Paste: a.jpg takes the offered settings.
    DevelopMenu(viewer, "p");
    std::string a;
    ASSERT_TRUE(WaitUntil([&] { return (a = SidecarSettings("a.jpg")).find("0.65") != std::string::npos; }, 10s, 100ms))
        << a << ReadFile(log);

    // Copy Develop Settings… asks which groups; all are ticked the first time, and OK copies: the
    // clipboard is ours now, with a.jpg's settings of the pasted group written by us (xclip
    // offered "0.65").
    ChooseFromDevelopMenu(viewer, "c");
    ASSERT_TRUE(AcceptCopyDialog());
    std::string copied;
    ASSERT_TRUE(WaitUntil([&] { return (copied = ClipboardExposure()) == "0.650000\n"; }, 10s, 200ms))
        << copied << ReadFile(log);

    // The next picture, then Paste: b.jpg has the same settings.
    Events().Mark();
    Output("xdotool windowfocus --sync " + viewer + " key Right");
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"b.jpg\""}).empty()) << Events().Since();
    DevelopMenu(viewer, "p");
    std::string b;
    ASSERT_TRUE(WaitUntil([&] { return (b = SidecarSettings("b.jpg")).find("0.65") != std::string::npos; }, 10s, 100ms))
        << b << ReadFile(log);
    EXPECT_EQ(b.substr(b.find(':')), a.substr(a.find(':'))) << "the same settings";

    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

TEST_F(ViewerDevelopSettingsProgramTest, APictureGivenOneStopMoreShowsBrighterThanItsTwin) {
    // a.jpg takes +1 EV from the clipboard through the viewer's Paste.
    OfferOneStopOnGreyTwins();
    ASSERT_GT(xclip_, 0);

    const fs::path log = root_ / "program.log";
    Events().Mark();
    pid_t pid = Start({"a.jpg"}, log, folder_);
    std::string viewer = FindWindow(pid, "^a\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"a.jpg\""}).empty()) << ReadFile(log);
    const double plain = ViewerMiddle(viewer, "viewer-plain.png");
    EXPECT_NEAR(plain, 0x60, 6) << "the picture as it was made";
    DevelopMenu(viewer, "p");
    std::string a;
    ASSERT_TRUE(WaitUntil([&] { return (a = SidecarSettings("a.jpg")).find("Exposure.Exposure") != std::string::npos; },
                          10s, 100ms))
        << a << ReadFile(log);
    // The catalog's thumbnail of a.jpg is made from its kept original and the settings at once.
    EXPECT_FALSE(WaitForEvent("develop thumbnail rendered", {"\"item\":\"a.jpg\"", "\"made\":true"}).empty())
        << Events().Since();

    // The viewer shows the developed picture: one stop more light than the twin.
    double developed = -1;
    EXPECT_TRUE(WaitUntil([&] { return (developed = ViewerMiddle(viewer, "viewer-developed.png")) > plain + 25; }, 10s,
                          200ms))
        << developed << " beside " << plain;
    KeepForReader(LoadShot(root_ / "viewer-developed.png"), "develop-one-stop-viewer.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
    ::kill(xclip_, SIGTERM);
    xclip_ = -1;

    // The browser on the pictures folder: behind the folders of the developed versions and of the
    // kept originals, a.jpg's thumbnail is the brighter one.
    Events().Mark();
    pid = Start({}, log);
    const std::string browser = FindFrame(pid);
    ASSERT_FALSE(browser.empty()) << ReadFile(log);
    const wxPoint first(kFirstCell.x + 2 * kCellPitch + 50, kFirstCell.y + 30), second(first.x + kCellPitch, first.y);
    double thumbA = -1, thumbB = -1;
    EXPECT_TRUE(WaitForShot(browser, [&](const wxImage& shot) {
        shot.SaveFile((root_ / "browser.png").string(), wxBITMAP_TYPE_PNG);
        thumbA = MeanGrey("browser.png", first, 8);
        thumbB = MeanGrey("browser.png", second, 8);
        return std::abs(thumbB - 0x60) < 8 && thumbA > thumbB + 25;
    })) << thumbA << " beside " << thumbB << ReadFile(log);
    KeepForReader(LoadShot(root_ / "browser.png"), "develop-one-stop-thumbnails.png");

    // The Preview pane decodes a.jpg with its settings too (the file itself is as it was made,
    // the settings stand beside its kept original), and the twin as it was made. Measured once
    // the pane's decode has ended, when the thumbnail it shows meanwhile has made way.
    const wxPoint pane(114, 533);
    for (const auto& [cell, name, developed] : {std::tuple{first, "a.jpg", true}, {second, "b.jpg", false}}) {
        SCOPED_TRACE(name);
        Events().Mark();
        Output("xdotool mousemove --window " + browser + " " + std::to_string(cell.x) + " " + std::to_string(cell.y) +
               " click 1");
        const std::string decoded =
            WaitForEvent("preview decoded", {"\"item\":\"" + (folder_ / name).string() + "\""});
        ASSERT_FALSE(decoded.empty()) << Events().Since();
        EXPECT_NE(decoded.find(std::string("\"developed\":") + (developed ? "true" : "false")), std::string::npos)
            << decoded;
        SettledShot(browser).SaveFile((root_ / "pane.png").string(), wxBITMAP_TYPE_PNG);
        const double grey = MeanGrey("pane.png", pane, 8);
        if (developed)
            EXPECT_GT(grey, 0x60 + 25) << "one stop more light";
        else
            EXPECT_NEAR(grey, 0x60, 6) << "the twin as it was made";
        KeepForReader(LoadShot(root_ / "pane.png"), std::string("develop-one-stop-preview-") + name + ".png");
    }

    // A double-click on the twin opens the viewer on it as it was made; Left shows the developed
    // picture from the read-ahead, and Right the twin again from the slot kept for going back.
    Events().Mark();
    Output("xdotool mousemove --window " + browser + " " + std::to_string(second.x) + " " + std::to_string(second.y) +
           " click --repeat 2 --delay 80 1");
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"b.jpg\""}).empty()) << Events().Since();
    viewer = FindWindow(pid, "^b\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty());
    EXPECT_NEAR(ViewerMiddle(viewer, "twin.png"), plain, 6) << "the twin without settings";
    Events().Mark();
    Output("xdotool windowfocus --sync " + viewer + " key Left");
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"a.jpg\"", "\"readAhead\":true"}).empty())
        << Events().Since();
    EXPECT_TRUE(WaitUntil([&] { return (developed = ViewerMiddle(viewer, "read-ahead.png")) > plain + 25; }, 10s, 200ms))
        << developed;
    KeepForReader(LoadShot(root_ / "read-ahead.png"), "develop-one-stop-read-ahead.png");
    Events().Mark();
    Output("xdotool windowfocus --sync " + viewer + " key Right");
    ASSERT_FALSE(WaitForEvent("image painted", {"\"item\":\"b.jpg\""}).empty()) << Events().Since();
    EXPECT_NEAR(ViewerMiddle(viewer, "twin-again.png"), plain, 6) << "the twin from the kept slot";

    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

// In manage mode the file list's menu pastes the settings another program offers on the selected
// picture (Modify › Paste Develop Settings): its settings are kept beside its original, and its
// thumbnail, made at once, shows one stop more light than its untouched twin. Modify › Copy
// Develop Settings… then puts that picture's settings on the clipboard (read by xclip), and a
// paste on the twin makes it as bright.
TEST_F(ViewerDevelopSettingsProgramTest, TheFileListsMenuCopiesAndPastesDevelopSettings) {
    OfferOneStopOnGreyTwins();
    ASSERT_GT(xclip_, 0);

    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string browser = FindFrame(pid);
    ASSERT_FALSE(browser.empty()) << ReadFile(log);
    const auto cell = [](int index) { return wxPoint(kFirstCell.x + index * kCellPitch + 50, kFirstCell.y + 30); };
    double thumbA = -1, thumbB = -1;
    // a.jpg's and b.jpg's thumbnails from `first` on, until `settled` holds of them.
    const auto thumbnails = [&](int first, const char* shot, const std::function<bool()>& settled) {
        // The pointer leaves, so that no tip covers the cells.
        Output("xdotool mousemove --window " + browser + " 600 500");
        return WaitForShot(browser, [&](const wxImage& image) {
            image.SaveFile((root_ / shot).string(), wxBITMAP_TYPE_PNG);
            thumbA = MeanGrey(shot, cell(first), 8);
            thumbB = MeanGrey(shot, cell(first + 1), 8);
            return settled();
        });
    };
    const auto plain = [](double grey) { return std::abs(grey - 0x60) < 8; };
    ASSERT_TRUE(thumbnails(0, "before.png", [&] { return plain(thumbA) && plain(thumbB); }))
        << thumbA << " beside " << thumbB << ReadFile(log);
    // The picture in cell `index` selected, then its menu › Modify › the entry of `key`.
    const auto modify = [&](int index, const std::string& name, const char* key) {
        Events().Mark();
        const std::string at = std::to_string(cell(index).x) + " " + std::to_string(cell(index).y);
        Output("xdotool mousemove --window " + browser + " " + at + " click 1");
        EXPECT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"" + name + "\""}).empty()) << Events().Since();
        Events().Mark();
        Output("xdotool mousemove --window " + browser + " " + at + " click 3");
        EXPECT_FALSE(WaitForEvent("menu shown", {"\"menu\":410,\"submenu\":0"}).empty()) << Events().Since();
        EXPECT_TRUE(ActAndWaitForPopup([] { Output("xdotool key m"); })) << "the Modify pop-up";
        Output("import -window root '" + (root_ / "modify-menu.png").string() + "'");
        Events().Mark();
        Output("xdotool key " + std::string(key));
    };

    modify(0, "a.jpg", "p");
    KeepForReader(LoadShot(root_ / "modify-menu.png"), "develop-paste-modify-menu.png");
    EXPECT_FALSE(WaitForEvent("menu closed", {"\"menu\":410"}).empty()) << Events().Since();
    std::string a;
    ASSERT_TRUE(WaitUntil([&] { return (a = SidecarSettings("a.jpg")).find("Exposure.Exposure") != std::string::npos; },
                          10s, 100ms))
        << a << ReadFile(log);
    EXPECT_EQ(SidecarSettings("b.jpg"), "") << "only the selected picture";
    // The folders of the developed versions and of the kept originals now lead the list.
    EXPECT_TRUE(thumbnails(2, "pasted.png", [&] { return plain(thumbB) && thumbA > thumbB + 25; }))
        << thumbA << " beside " << thumbB << ReadFile(log);
    KeepForReader(LoadShot(root_ / "pasted.png"), "develop-paste-thumbnails.png");

    // Copy from a.jpg: the copy dialog with every group ticked; OK puts them on the clipboard.
    modify(2, "a.jpg", "y");
    ASSERT_TRUE(AcceptCopyDialog());
    std::string copied;
    EXPECT_TRUE(WaitUntil([&] { return (copied = ClipboardExposure()) == "1.000000\n"; }, 10s, 200ms))
        << copied << ReadFile(log);

    // Paste on b.jpg: the twins are alike again, both a stop brighter.
    modify(3, "b.jpg", "p");
    EXPECT_FALSE(WaitForEvent("menu closed", {"\"menu\":410"}).empty()) << Events().Since();
    std::string b;
    EXPECT_TRUE(WaitUntil([&] { return (b = SidecarSettings("b.jpg")).find("Exposure.Exposure") != std::string::npos; },
                          10s, 100ms))
        << b << ReadFile(log);
    EXPECT_TRUE(thumbnails(2, "both.png", [&] { return !plain(thumbB) && std::abs(thumbA - thumbB) < 6; }))
        << thumbA << " beside " << thumbB << ReadFile(log);
    KeepForReader(LoadShot(root_ / "both.png"), "develop-copy-paste-thumbnails.png");

    EXPECT_EQ(Run({"/kill"}), 0);
    Wait(pid);
}

}  // namespace
}  // namespace ViewerDevelopSettingsProgramTest_cpp
