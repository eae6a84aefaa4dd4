// Tools › Excluded Folders… in the started program: a folder picked in the dialog's folder picker
// is listed and kept out of the catalog, as the catalog's folder table says once the program ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace ExcludedFoldersProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kDialogTitle = "^Folder Exclusion$";

// The folder list of the dialog in its pictures.
const wxRect kFolderList(22, 40, 316, 164);

using testing_program::Output;
using testing_program::ReadFile;

// The folder records of the catalog as Debian's dbfread reads them: "name|IS_EXCLUDE" per line, sorted.
std::string CatalogFolders(const fs::path& catalog) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "rows = [str(r['NAME']).strip() + '|' + str(r['IS_EXCLUDE']) for r in "
                               "DBF(sys.argv[1], ignore_missing_memofile=True, char_decode_errors='replace')]\n"
                               "print('\\n'.join(sorted(rows)))\n";
    return Output("/usr/bin/python3 -c \"" + script + "\" '" + (catalog / "Folder.dbf").string() + "' 2>&1");
}

// Whether two pictures agree in every pixel of `area`.
bool SamePixels(const wxImage& a, const wxImage& b, const wxRect& area) {
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                return false;
    return true;
}

// Whether the dialog's picture shows it drawn: the middle of its folder list is not black.
bool Drawn(const wxImage& shot) {
    if (!shot.IsOk() || shot.GetWidth() <= kFolderList.GetRight() || shot.GetHeight() <= kFolderList.GetBottom())
        return false;
    const wxPoint middle(kFolderList.x + kFolderList.width / 2, kFolderList.y + kFolderList.height / 2);
    return shot.GetRed(middle.x, middle.y) + shot.GetGreen(middle.x, middle.y) + shot.GetBlue(middle.x, middle.y) > 0;
}

class ExcludedFoldersProgramTest : public LumvueProgramTest, public testing::WithParamInterface<std::string> {
protected:
    ExcludedFoldersProgramTest() : LumvueProgramTest("excluded-folders") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        SetEnvironment("GTK_THEME", GetParam());
        StoreQuietNormalStart(kAppKey);
    }
    // The visible windows of `pid` titled `title`.
    std::vector<std::string> Windows(pid_t pid, const std::string& title) {
        std::istringstream lines(Output("timeout 2 xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                        " --name '" + title + "' 2>/dev/null"));
        std::vector<std::string> ids;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) ids.push_back(line);
        return ids;
    }
    // A menu item chosen from the keyboard (Alt and the menu's key, then the item's key), as a
    // person would; the window titled `title` it opens, empty when none came after three tries.
    std::string OpenFromMenu(pid_t pid, const std::string& window, char menu, char item, const std::string& title) {
        std::string opened;
        for (int attempt = 0; attempt < 3 && opened.empty(); ++attempt) {
            Output("xdotool windowfocus --sync " + window + " key alt+" + menu);
            WaitForMenu(pid);
            Output(std::string("xdotool key ") + item);
            opened = WaitForWindow(pid, title);
        }
        return opened;
    }
    // Waits for a pop-up menu of `pid` to show (the menu's key goes to it only then).
    bool WaitForMenu(pid_t pid) {
        return testing_program::WaitUntil(
            [&] {
                for (const std::string& id : Windows(pid, ""))
                    if (Output("xprop -id " + id + " _NET_WM_WINDOW_TYPE").find("POPUP_MENU") != std::string::npos)
                        return true;
                return false;
            },
            3s);
    }
    std::string WaitForWindow(pid_t pid, const std::string& title) {
        std::vector<std::string> ids;
        testing_program::WaitUntil([&] { return !(ids = Windows(pid, title)).empty(); }, 10s);
        return ids.empty() ? std::string() : ids.front();
    }
    // The window's picture with the window on top: the test's X server has no window manager to
    // keep a dialog above the frame it belongs to.
    wxImage ShotOnTop(const std::string& window, const std::string& name = "looks.png") {
        Output("xdotool windowraise " + window);
        return Shot(window, name);
    }
    // The window's picture, kept beside the test's output under `name` and the theme.
    void Keep(const std::string& window, const std::string& name) {
        std::string theme = GetParam();
        std::replace(theme.begin(), theme.end(), ':', '-');
        ShotOnTop(window, name + ".png");
        std::error_code ignored;
        fs::copy_file(root_ / (name + ".png"), fs::current_path(ignored) / (name + "-" + theme + ".png"),
                      fs::copy_options::overwrite_existing, ignored);
    }
};

}  // namespace

TEST_P(ExcludedFoldersProgramTest, AFolderPickedInTheDialogIsKeptOutOfTheCatalog) {
    const fs::path pictures = root_ / "home/Pictures";
    const fs::path hidden = pictures / "kept-apart";
    fs::create_directories(hidden);
    Output("convert -size 64x48 xc:'#3060c0' '" + (pictures / "one.jpg").string() + "'");
    Output("convert -size 64x48 xc:'#c06030' '" + (hidden / "two.jpg").string() + "'");
    std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);

    const std::string dialog = OpenFromMenu(pid, frame, 't', 'x', kDialogTitle);  // Excluded Folders...
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    // The dialog as it shows before Add...: an X window not drawn yet is black.
    wxImage before;
    ASSERT_TRUE(testing_program::WaitUntil([&] { return Drawn(before = ShotOnTop(dialog)); }, 10s));
    Keep(dialog, "excluded-folders");

    // Add..., at the top right of the folder list; the picker opens at the home folder.
    const std::string pickerTitle = "^Choose the folder to exclude from the catalog$";
    std::string picker;
    for (int attempt = 0; attempt < 3 && picker.empty(); ++attempt) {
        Output("xdotool mousemove --window " + dialog + " 380 47 click 1");
        picker = WaitForWindow(pid, pickerTitle);
    }
    ASSERT_FALSE(picker.empty()) << ReadFile(log);
    const auto pickerGone = [&] { return Windows(pid, pickerTitle).empty(); };
    if (!testing_program::AnswerFileChooser(picker, hidden, pickerGone)) Keep(picker, "excluded-folders-picker");
    ASSERT_TRUE(pickerGone()) << "the picker took the folder " << ReadFile(log);

    // The catalog's question before an exclusion is answered OK; the busy window then closes by
    // itself and the list shows the folder.
    const auto others = [&] {
        std::vector<std::string> ids = Windows(pid, kDialogTitle);
        std::erase(ids, dialog);
        return ids;
    };
    const auto listed = [&] {
        if (!others().empty()) return false;
        const wxImage now = ShotOnTop(dialog);
        return Drawn(now) && now.GetSize() == before.GetSize() && !SamePixels(now, before, kFolderList);
    };
    std::string question;
    ASSERT_TRUE(testing_program::WaitUntil(
        [&] {
            const std::vector<std::string> ids = others();
            if (ids.empty()) return false;
            question = ids.front();
            return true;
        },
        10s));
    const auto answered = [&] {
        const std::vector<std::string> ids = others();
        return std::find(ids.begin(), ids.end(), question) == ids.end();
    };
    for (int attempt = 0; attempt < 5 && !answered(); ++attempt) {
        Output("xdotool windowfocus --sync " + question + " key Return");
        testing_program::WaitUntil(answered, 2s);
    }
    ASSERT_TRUE(answered()) << ReadFile(log);
    ASSERT_TRUE(testing_program::WaitUntil(listed, 20s)) << ReadFile(log);
    Keep(dialog, "excluded-folders-added");
    // OK by its key: the focus stays on Add...
    Output("xdotool windowfocus --sync " + dialog + " key alt+o");
    EXPECT_TRUE(testing_program::WaitUntil([&] { return Windows(pid, kDialogTitle).empty(); }, 10s));
    ASSERT_TRUE(CloseWindow(frame));
    ASSERT_EQ(Wait(pid), 0) << ReadFile(log);

    const std::string folders = CatalogFolders(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default");
    EXPECT_NE(folders.find("kept-apart|1"), std::string::npos) << folders;
    EXPECT_EQ(folders.find("Pictures|1"), std::string::npos) << folders;
}

INSTANTIATE_TEST_SUITE_P(Themes, ExcludedFoldersProgramTest, testing::Values("Adwaita", "Adwaita:dark"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param == "Adwaita" ? std::string("Light") : std::string("Dark");
                         });

}  // namespace
}  // namespace ExcludedFoldersProgramTest_cpp
