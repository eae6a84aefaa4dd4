// The fixture of the program tests that edit the viewer's picture: LumvuePro3 started on a
// generated picture with the test event log, the places of the edit-mode page and of a group's
// band in the viewer window of the first start, and the steps several tests take (the Image ›
// Adjust menu, a group's OK, the save after an edit, the pixels two files differ in).
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <wx/image.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "TestEventLog.h"

namespace viewer_edit_testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Where the edit-mode page shows in the viewer window of the program's first start: its tabs'
// panel, the Geometry tab and that tab's "Perspective" and "Lens Distortion" links, the Done
// button, the undo button (once there is a step) and the "Select" toggle; and the edit-mode menu
// bar's Edit, View and Image titles and the mode bar's View button.
inline const wxRect kPagePanel(4, 110, 290, 350);
inline const wxPoint kGeometryTab(168, 97), kPerspectiveLink(60, 312), kLensLink(60, 339), kDoneButton(149, 543),
    kUndoButton(75, 517), kSelectToggle(150, 485);
inline const wxPoint kEditModeEditTitle(20, 15), kEditModeViewTitle(66, 15), kEditModeImageTitle(118, 15),
    kViewModeButton(kModeButtonX[1], kModeButtonY);
// A group in the edit panel: a point over its page where no control is, and once the filter host
// is scrolled to its end (its tall page is longer than the panel) the lens distortion page's
// "Barrel" choice and the band of the group's buttons with OK and Cancel.
// The edit-mode page's Adjust tab (the one it opens on): its Exposure group's four links.
inline const wxPoint kBrightnessLink(60, 150), kLevelsLink(60, 176), kCurvesLink(60, 202), kAutomaticLink(60, 228);
// The Retouch tab and its "Repair Brush", "Selections", "Text Bubble", "Effects Browser" and
// "User-Defined Filter" links.
inline const wxPoint kRetouchTab(95, 97), kRepairBrushLink(60, 176), kTextBubbleLink(60, 254), kEffectsBrowserLink(60, 384);
inline const wxPoint kUserDefinedLink(60, 410);
inline const wxPoint kSelectionsLink(60, 202);
// The Adjust tab's Colour group: its "Colour Cast" and "Advanced HSL" links, and the last one,
// "Colour Temperature", once the tab's links are scrolled to their end.
inline const wxPoint kColourCastLink(60, 362), kAdvancedHslLink(60, 440), kColourTemperatureLink(60, 334);
// The page's Menu button.
inline const wxPoint kPageMenuButton(33, 543);
// The OK button of a short page (the repair, red-eye, rotate and levels pages), whose group's band shows
// unscrolled.
inline const wxPoint kShortPageOK(215, 524);
// The unsaved-changes question's Discard button.
inline const wxPoint kQueryDiscard(246, 109);
inline const wxPoint kGroupPage(250, 420), kLensBarrel(38, 285), kGroupOK(215, 533), kGroupCancel(261, 533), kGroupHelp(21, 533);
inline const wxRect kGroupBand(8, 515, 280, 36);
// The perspective tool's top-left handle on the 240 x 160 picture at 1:1, and the canvas.
inline const wxPoint kQuadTopLeft(544, 206);
inline const wxRect kCanvasArea(306, 36, 716, 498);
// The resize page's Percent choice and its width edit.
inline const wxPoint kResizePercent(38, 189), kResizePercentWidth(160, 189);
// The crop page's free-angle box, its width edit and its dots-per-inch edit with the row it stands in.
inline const wxPoint kCropFreeAngleBox(38, 225), kCropWidth(160, 293), kCropResolution(160, 353);
inline const wxRect kCropResolutionRow(20, 340, 240, 26);
// The border page's texture radio and bevel box, and the edit canvas beside the panel.
inline const wxPoint kLceAutomatic(37, 270);
// The local-contrast group's "Light Curves" tab.
inline const wxPoint kLceLightCurvesTab(217, 101);
// The edit panel's scroll bar beside the light-curve page, whose controls would take the wheel.
inline const wxPoint kLceLightCurvesScrollBar(292, 300);
inline const wxPoint kBorderTexture(102, 268), kBorderBevel(38, 330), kBorderBlank(150, 500);
inline const wxPoint kBorderTextureBrowse(213, 268);
inline const wxRect kBorderCanvas(310, 40, 700, 490);
// A 240 x 160 picture shown at 1:1 on the edit canvas: the window pixel of its top-left pixel.
inline const wxPoint kSmallPictureOrigin(544, 206);
// The rotate page's "Horizontal" straighten button.
inline const wxPoint kStraightenHorizontal(183, 351);
// The levels page's white-point eyedropper.
inline const wxPoint kLevelsWhitePicker(266, 157);
// The levels page's readout of the colour under the pointer.
inline const wxRect kLevelsReadout(30, 357, 248, 16);
// The repair page's "Clone brush" choice.
inline const wxPoint kCloneBrushChoice(38, 203);

using testing_program::Output;
using testing_program::ReadFile;

// How many pixels of `area` differ between two shots by more than a faint shade.
inline int DifferingIn(const wxImage& a, const wxImage& b, const wxRect& area) {
    if (a.GetSize() != b.GetSize()) return area.width * area.height;
    int count = 0;
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            count += std::abs(a.GetRed(x, y) - b.GetRed(x, y)) + std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                             std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) > 40;
    return count;
}

class ViewerEditProgramTest : public LumvueProgramTest {
protected:
    ViewerEditProgramTest() : LumvueProgramTest() {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
    }
    // File › Save As of the viewer `window`, the path pasted into the chooser's name box.
    void SaveAs(pid_t pid, const std::string& window, const fs::path& saved) {
        ASSERT_TRUE(events_.OpenMenu(window, "alt+f", "File")) << events_.Since();
        Output("xdotool key a");
        const std::string dialog = FindWindow(pid, "^Save As$");
        ASSERT_FALSE(dialog.empty());
        SettledShot(dialog);
        testing_program::AnswerFileChooser(dialog, saved, [&] { return fs::exists(saved); }, wxPoint(250, 32));
    }

    // Waits until the edit-mode page's "Select" toggle shows in `window` where the page in
    // develop mode (`developing`, a shot of it) has none.
    bool WaitForEditPage(const std::string& window, const wxImage& developing) {
        const wxRect selectRow(20, kSelectToggle.y - 6, 260, 12);
        return WaitForShot(window, [&](const wxImage& shot) {
            if (shot.GetSize() != developing.GetSize()) return false;
            int changed = 0;
            for (int y = selectRow.y; y < selectRow.GetBottom(); ++y)
                for (int x = selectRow.x; x < selectRow.GetRight(); ++x)
                    changed += std::abs(shot.GetRed(x, y) - developing.GetRed(x, y)) > 40;
            return changed > 30;
        });
    }

    // The entry of `itemKey` in the menu whose title is clicked at `title` (x, y) of `window`: the
    // edit panel's page keeps the keys from the frame's menu bar.
    bool ChooseByTitle(const std::string& window, wxPoint title, const std::string& name, const std::string& itemKey) {
        events_.Mark();
        Output("xdotool mousemove --window " + window + " " + std::to_string(title.x) + " " + std::to_string(title.y) + " click 1");
        if (events_.WaitFor("menu opened", {"\"title\":\"" + name + "\""}).empty()) return false;
        events_.Mark();
        Output("xdotool key " + itemKey);
        return !events_.WaitFor("menu closed", {"\"title\":\"" + name + "\""}).empty();
    }

    // The test's pictures folder with `file` in it, made by ImageMagick's convert from `made`:
    // its arguments, which the output file follows directly (they end in a blank or in a format
    // prefix such as "BMP3:").
    fs::path MakeTestPicture(const std::string& file, const std::string& made) {
        const fs::path folder = root_ / "pictures";
        fs::create_directories(folder);
        Output("convert " + made + "'" + (folder / file).string() + "'");
        return folder;
    }

    // The program started on `file` of `folder` (made by the test): its viewer window once the
    // picture has painted; empty when it did not.
    std::string StartOn(const fs::path& folder, const std::string& file, const fs::path& log, pid_t& pid) {
        events_.Mark();
        pid = Start({file}, log, folder);
        std::string title = file;
        title.insert(title.find('.'), "\\");
        const std::string viewer = FindWindow(pid, "^" + title + " - Lumvue Pro$");
        if (viewer.empty() || events_.WaitFor("image painted", {"\"item\":\"" + file + "\""}).empty()) return {};
        return viewer;
    }
    // The program started on red.jpg of `folder` in colour scheme `scheme`: its viewer window once
    // the picture has painted; empty when it did not.
    std::string StartOnRedPicture(const fs::path& folder, int scheme, const fs::path& log, pid_t& pid) {
        StoreColorScheme(kAppKey, DWORD(scheme));
        return StartOn(folder, "red.jpg", log, pid);
    }

    // The edit panel of `viewer` once two shots in a row agree there: the canvas beside it may
    // keep moving (a selection's marching ants), which a settled shot of the window waits out.
    wxImage PanelShot(const std::string& viewer) {
        wxImage last = Shot(viewer);
        testing_program::WaitUntil(
            [&] {
                const wxImage shot = Shot(viewer);
                const bool same = shot.IsOk() && DifferingIn(shot, last, kPagePanel) == 0;
                last = shot;
                return same;
            },
            10s, 100ms);
        return last;
    }
    // In the open effects browser of `viewer`, listing all groups: its first effect clicked, then
    // `title` typed so that the view scrolls to it; the effect's item line once it shows between
    // the page's top and the group's band, empty when it never did.
    std::string ScrollEffectsTo(const std::string& viewer, const std::string& title) {
        const std::string listed = events_.WaitFor("effects browser item", {});
        if (listed.empty()) return {};
        // The view is placed again as the host lays the page out: the first effect where it was
        // noted last, once the panel has settled.
        PanelShot(viewer);
        const size_t named = listed.find("\"title\":");
        const std::string firstTitle = listed.substr(named, listed.find(',', named) - named);
        std::string first;
        for (const std::string& line : events_.LinesOf("effects browser item"))
            if (line.find(firstTitle) != std::string::npos) first = line;
        ClickAt(viewer, wxPoint(EventNumber(first, "x"), EventNumber(first, "y")));
        // The click taken (the item drawn chosen) before the letters, which go to the focused view.
        SettledShot(viewer);
        events_.Mark();
        Output("xdotool type --delay 80 '" + title + "'");
        std::string item;
        testing_program::WaitUntil(
            [&] {
                for (const std::string& line : events_.LinesOf("effects browser item"))
                    if (line.find("\"title\":\"" + title + "\"") != std::string::npos && EventNumber(line, "y") > kPagePanel.y &&
                        EventNumber(line, "y") < kGroupBand.y)
                        item = line;
                return !item.empty();
            },
            20s, 100ms);
        return item;
    }

    // In the open effects browser of `viewer`: the effect `title` scrolled to (the view kept for
    // the reader as `shot`) and double-clicked, and its page's group `group` opened: the browser's
    // "effects browser chosen" line, or empty (the step that did not come reported).
    std::string OpenEffectFromTheBrowser(const std::string& viewer, const std::string& title, const std::string& group,
                                         const std::string& shot) {
        const std::string item = ScrollEffectsTo(viewer, title);
        if (item.empty()) {
            ADD_FAILURE() << "the effect " << title << " in the browser\n" << events_.Since();
            return {};
        }
        KeepForReader(PanelShot(viewer), shot);
        events_.Mark();
        ClickAt(viewer, wxPoint(EventNumber(item, "x"), EventNumber(item, "y")), 1, 2);
        const std::string chosen = events_.WaitFor("effects browser chosen", {"\"title\":\"" + title + "\"", "\"direct\":false"});
        if (chosen.empty() || events_.WaitFor("filter group opened", {"\"group\":\"" + group + "\""}).empty()) {
            ADD_FAILURE() << "the group " << group << " of " << title << "\n" << events_.Since();
            return {};
        }
        return chosen;
    }
    // OK of a group opened from the effects browser in edit mode: applied once the browser, where
    // the page was chosen, is back (kept for the reader as `appliedShot`); the mode bar's View
    // button then asks about the change and the edit is saved as `saved`. False when a step did
    // not come.
    bool ApplyFromTheBrowserAndSave(pid_t pid, const std::string& viewer, const fs::path& saved,
                                    const std::string& appliedShot) {
        if (!ClickTheGroupsOK(viewer) || events_.WaitFor("filter group opened", {"\"group\":\"EFFECTS\""}).empty())
            return false;
        KeepForReader(SettledShot(viewer), appliedShot);
        ClickAt(viewer, kViewModeButton);
        if (!SaveTheEditAs(pid, saved)) return false;
        return testing_program::WaitUntil([&] { return fs::exists(saved) && fs::file_size(saved) > 0; }, 10s, 200ms);
    }

    // Image › Adjust of `window`, opened with the keys: the submenu's event, empty when it did not
    // open.
    std::string OpenAdjustMenu(const std::string& window) {
        if (!events_.OpenMenu(window, "alt+i", "Image")) return {};
        // "j" marks Adjust and opens it.
        events_.Mark();
        Output("xdotool key j");
        return events_.WaitFor("submenu opened");
    }

    // Image › Adjust, then `keys`: the edit manager's "filter group opened" event of `group`, empty
    // when the group did not open. (A letter that marks more than one entry only moves to the next
    // of them; Return takes it.)
    std::string OpenFromAdjustMenu(const std::string& viewer, const std::string& keys, const std::string& group) {
        if (OpenAdjustMenu(viewer).empty()) return {};
        events_.Mark();
        Output("xdotool key " + keys);
        return events_.WaitFor("filter group opened", {"\"group\":\"" + group + "\""});
    }

    // The program started on `file` of `folder` (a picture the test made) with Image › Adjust ›
    // `keys` opening `group` on it: the viewer window, empty when it or the group did not come;
    // the group's opened event in `opened`.
    std::string StartWithGroupOpen(const fs::path& folder, const std::string& file, const std::string& keys,
                                   const std::string& group, const fs::path& log, pid_t& pid, std::string* opened = nullptr) {
        const std::string viewer = StartOn(folder, file, log, pid);
        if (viewer.empty()) return {};
        const std::string event = OpenFromAdjustMenu(viewer, keys, group);
        if (opened) *opened = event;
        return event.empty() ? std::string() : viewer;
    }

    // Whether the edit-mode menu bar's Edit › Undo is enabled, as the menu shows it (closed
    // again with Escape).
    std::optional<bool> UndoOffered(const std::string& window) {
        events_.Mark();
        Output("xdotool mousemove --window " + window + " " + std::to_string(kEditModeEditTitle.x) + " " +
               std::to_string(kEditModeEditTitle.y) + " click 1");
        const std::string opened = events_.WaitFor("menu opened", {"\"title\":\"Edit\""});
        if (opened.empty()) return {};
        events_.Mark();
        Output("xdotool key Escape");
        if (events_.WaitFor("menu closed", {"\"title\":\"Edit\""}).empty()) return {};
        const size_t undo = opened.find("\"text\":\"Undo\"");
        if (undo == std::string::npos) return {};
        const size_t enabled = opened.find("\"enabled\":", undo);
        return enabled != std::string::npos && opened.compare(enabled + 10, 4, "true") == 0;
    }

    // Image › Edit Image from the keyboard, then the edit-mode page's Geometry tab: true once the
    // tab shows its links.
    bool OpenTheGeometryTab(const std::string& viewer) {
        if (!EnterEditMode(viewer)) return false;
        const wxImage adjust = SettledShot(viewer);
        ClickAt(viewer, kGeometryTab);
        return WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, adjust, kPagePanel) > 300; });
    }

    // OK of the open group in `window`: `notches` of the wheel at `wheelAt` over the page bring
    // the band with OK up, and OK is where the filter host last laid it (events since the last
    // mark). False when the host never showed it.
    bool ClickTheGroupsOK(const std::string& window, wxPoint wheelAt = kGroupPage, int notches = 10) {
        Output("xdotool mousemove --window " + window + " " + std::to_string(wheelAt.x) + " " + std::to_string(wheelAt.y) +
               " click --repeat " + std::to_string(notches) + " 5");
        SettledShot(window);
        const std::string placed = events_.Since();
        const size_t last = placed.rfind("\"event\":\"filter host buttons\"");
        if (last == std::string::npos || placed.find("\"visible\":true", last) == std::string::npos) return false;
        const std::string buttons = placed.substr(last);
        ClickAt(window, wxPoint(EventNumber(buttons, "okX"), EventNumber(buttons, "okY")));
        return true;
    }

    // Image › Adjust › Resize... of `viewer`: Percent at 50, OK, and the save asked for after it
    // written to `resized`.
    void ResizeHalf(pid_t pid, const std::string& viewer, const fs::path& resized, const fs::path& log);
    // Soft squares on grey in `file`, their tones squeezed towards the middle (room to spread
    // them), in edit mode with Image › Adjust › Local Contrast… open; `adjust` works on the group,
    // OK (the host scrolled by the wheel at `wheelAt`) applies it and Save As writes a copy, which
    // differs from the picture in more than a twentieth of its pixels as ImageMagick reads them.
    void ExpectLocalContrastChangesTheSavedPixels(const std::string& file,
                                                  const std::function<void(const std::string& viewer, const fs::path& log)>& adjust,
                                                  wxPoint wheelAt = kGroupPage, int notches = 10);
    // After OK: leaving the edit asks about the unsaved change; Save (the default) asks where, as
    // every save that would replace a file does, and the copy goes to `saved`. False when a window
    // never came or nothing was written; the question is kept for the reader as `questionShot`.
    bool SaveTheEditAs(pid_t pid, const fs::path& saved, const std::string& questionShot = {}) {
        const std::string query = FindWindow(pid, "^Unsaved changes$");
        if (query.empty()) {
            ADD_FAILURE() << "the Unsaved changes question never showed";
            return false;
        }
        if (!questionShot.empty()) KeepForReader(SettledShot(query), questionShot);
        if (!testing_program::AnswerQuestion(query)) {
            ADD_FAILURE() << "the Unsaved changes question took no Return";
            return false;
        }
        const std::string chooser = FindWindow(pid, "^Save As$");
        if (chooser.empty()) {
            ADD_FAILURE() << "Save As never showed";
            return false;
        }
        if (testing_program::AnswerFileChooser(chooser, saved, [&] { return fs::exists(saved); }, wxPoint(250, 32)))
            return true;
        ADD_FAILURE() << "Save As never wrote " << saved;
        return false;
    }
    // How many pixels differ between two files as ImageMagick reads them.
    static long DifferingPixels(const fs::path& a, const fs::path& b) {
        return std::atol(Output("compare -metric AE '" + a.string() + "' '" + b.string() + "' null: 2>&1").c_str());
    }
    // The same in one rectangle of both pictures (an ImageMagick geometry, "WxH+X+Y"), and in
    // two rectangles of the same size, `crop` of `a` beside `otherCrop` of `b`; `fuzz` (a percent)
    // lets shades within it count as equal.
    long DifferingPixelsIn(const fs::path& a, const fs::path& b, const std::string& crop, std::string otherCrop = {},
                           int fuzz = 0) const {
        if (otherCrop.empty()) otherCrop = crop;
        const fs::path left = root_ / "crop-a.png", right = root_ / "crop-b.png";
        return std::atol(Output("convert '" + a.string() + "' -crop " + crop + " +repage " + left.string() + " && convert '" +
                                b.string() + "' -crop " + otherCrop + " +repage " + right.string() + " && compare -fuzz " +
                                std::to_string(fuzz) + "% -metric AE " + left.string() + " " + right.string() +
                                " null: 2>&1")
                             .c_str());
    }
    // The colour of pixel (x, y) of a file as ImageMagick reads it: red, green and blue, 0 to 255.
    static std::array<int, 3> PixelOf(const fs::path& file, int x, int y) {
        const std::string p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
        const std::string text = Output("convert '" + file.string() + "' -format '%[fx:int(255*" + p + ".r+0.5)] %[fx:int(255*" +
                                        p + ".g+0.5)] %[fx:int(255*" + p + ".b+0.5)]' info: 2>&1");
        std::array<int, 3> colour{-1, -1, -1};
        std::sscanf(text.c_str(), "%d %d %d", &colour[0], &colour[1], &colour[2]);
        return colour;
    }
    // A left-button drag on `window` from `from` to `to` in small steps, as a hand makes it.
    static void DragIn(const std::string& window, wxPoint from, wxPoint to, int steps = 4) {
        const auto at = [&](wxPoint p) {
            return " mousemove --window " + window + " " + std::to_string(p.x) + " " + std::to_string(p.y);
        };
        std::string keys = "xdotool" + at(from) + " sleep 0.2 mousedown 1 sleep 0.1";
        for (int i = 1; i <= steps; ++i) keys += at(from + (to - from) * i / steps) + " sleep 0.1";
        Output(keys + " mouseup 1");
    }
    // Image › Adjust › Red-eye… of `viewer`: true once the group opened.
    bool OpenRedEyeTool(const std::string& viewer) {
        if (OpenAdjustMenu(viewer).empty()) return false;
        // "e" marks Exposure… as well: where both are offered it only moves to the next of them, so
        // further presses and Return take Red-eye….
        events_.Mark();
        Output("xdotool key e");
        bool opened = !events_.WaitFor("filter group opened", {"\"group\":\"REDEYE\""}, 2s).empty();
        for (const char* key : {"e", "Return"}) {
            if (opened) break;
            Output(std::string("xdotool key ") + key);
            opened = !events_.WaitFor("filter group opened", {"\"group\":\"REDEYE\""}, 2s).empty();
        }
        return opened;
    }
    // Image › Edit Image from the keyboard: true once the edit-mode page shows, on its Adjust tab, and
    // its panel has settled.
    bool EnterEditMode(const std::string& viewer) {
        const wxImage viewMode = SettledShot(viewer);
        if (!events_.OpenMenu(viewer, "alt+i", "Image")) return false;
        Output("xdotool key e");
        if (!WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, viewMode, kPagePanel) > 300; }))
            return false;
        // The page shows before its groups are laid out: a click sooner can miss its target.
        PanelShot(viewer);
        return true;
    }
    // A click on one of the page's exposure links: the group's page once it shows.
    wxImage OpenExposureLink(const std::string& viewer, wxPoint link) {
        const wxImage page = SettledShot(viewer);
        events_.Mark();
        ClickAt(viewer, link);
        if (events_.WaitFor("filter group opened", {"\"group\":\"EXPOSURE\""}).empty()) return wxImage();
        if (!WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, page, kPagePanel) > 300; }))
            return wxImage();
        return SettledShot(viewer);
    }
    // Image › Edit Image of `viewer`, the edit-mode page's Retouch tab and its link at `link`:
    // the `group`'s opening event, empty (and the step that did not come reported) otherwise.
    std::string OpenRetouchLink(const std::string& viewer, wxPoint link, const std::string& group) {
        if (!EnterEditMode(viewer)) {
            ADD_FAILURE() << "the edit-mode page\n" << events_.Since();
            return {};
        }
        const wxImage editPage = SettledShot(viewer);
        ClickAt(viewer, kRetouchTab);
        if (!WaitForShot(viewer, [&](const wxImage& shot) { return DifferingIn(shot, editPage, kPagePanel) > 300; })) {
            ADD_FAILURE() << "the Retouch tab";
            return {};
        }
        // The tab's links hold still before one is clicked.
        SettledShot(viewer);
        events_.Mark();
        ClickAt(viewer, link);
        const std::string opened = events_.WaitFor("filter group opened", {"\"group\":\"" + group + "\""});
        if (opened.empty()) ADD_FAILURE() << "the group " << group << "\n" << events_.Since();
        return opened;
    }

    TestEventLog events_{fs::path()};  // the program's test event log
};

}  // namespace viewer_edit_testing
