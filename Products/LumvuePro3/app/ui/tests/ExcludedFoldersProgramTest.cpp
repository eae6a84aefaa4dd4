// Tools › Excluded Folders… in the started program: a folder picked in the dialog's folder picker
// is listed and kept out of the catalog, as the catalog's folder table says once the program ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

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

class ExcludedFoldersProgramTest : public testing_program::ProgramHarness, public testing::WithParamInterface<std::string> {
protected:
    ExcludedFoldersProgramTest() : ProgramHarness(LUMVUE_PROGRAM, "excluded-folders") {}
    void SetUp() override {
        ProgramHarness::SetUp();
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
    std::string WaitForWindow(pid_t pid, const std::string& title) {
        std::vector<std::string> ids;
        testing_program::WaitUntil([&] { return !(ids = Windows(pid, title)).empty(); }, 10s);
        return ids.empty() ? std::string() : ids.front();
    }
    // The window's picture, kept beside the test's output under `name` and the theme.
    void Keep(const std::string& window, const std::string& name) {
        std::string theme = GetParam();
        std::replace(theme.begin(), theme.end(), ':', '-');
        Shot(window, name + ".png");
        std::error_code ignored;
        fs::copy_file(root_ / (name + ".png"), fs::current_path(ignored) / (name + "-" + theme + ".png"),
                      fs::copy_options::overwrite_existing, ignored);
    }
};

}  // namespace

// Waits: the dialog opens and its Add... opens the folder picker, but the picker starts on
// "Recent" with its Open button disabled, and the pasted path's Return leaves it there (its
// picture "excluded-folders-picker-*.png" shows the path in the location box). It runs once the
// picker takes a pasted folder.
TEST_P(ExcludedFoldersProgramTest, DISABLED_AFolderPickedInTheDialogIsKeptOutOfTheCatalog) {
    const fs::path pictures = root_ / "home/Pictures";
    const fs::path hidden = pictures / "kept-apart";
    fs::create_directories(hidden);
    Output("convert -size 64x48 xc:'#3060c0' '" + (pictures / "one.jpg").string() + "'");
    Output("convert -size 64x48 xc:'#c06030' '" + (hidden / "two.jpg").string() + "'");
    std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << pictures.string() << "\"\n";
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindWindow(pid, "^Lumvue Pro$");
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    std::this_thread::sleep_for(3s);  // Pictures is listed

    Output("xdotool windowfocus --sync " + frame + " key alt+t");
    std::this_thread::sleep_for(400ms);
    Output("xdotool key x");  // Excluded Folders...
    const std::string dialog = WaitForWindow(pid, "^Folder Exclusion$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log);
    std::this_thread::sleep_for(500ms);
    Keep(dialog, "excluded-folders");

    // Add..., at the top right of the folder list.
    const std::string title = "^Choose the folder to exclude from the catalog$";
    std::string picker;
    for (int attempt = 0; attempt < 3 && picker.empty(); ++attempt) {
        Output("xdotool mousemove --window " + dialog + " 380 47 click 1");
        picker = WaitForWindow(pid, title);
    }
    ASSERT_FALSE(picker.empty()) << ReadFile(log);
    std::this_thread::sleep_for(1500ms);
    // The path pasted whole into the picker's location box (typed, its completion takes keys).
    for (int attempt = 0; attempt < 4 && !Windows(pid, title).empty(); ++attempt) {
        Output("printf '%s' '" + hidden.string() + "' | xclip -selection clipboard -i >/dev/null 2>&1");
        Output("xdotool windowfocus --sync " + picker + " key --clearmodifiers ctrl+l");
        std::this_thread::sleep_for(300ms);
        Output("xdotool key --clearmodifiers ctrl+a ctrl+v");
        std::this_thread::sleep_for(400ms);
        // The first Return takes the completion's trailing "/", the second goes into the folder.
        Output("xdotool key Return");
        std::this_thread::sleep_for(500ms);
        Output("xdotool key Return");
        // Where Return only went into the folder, the picker's Open takes the folder it shows.
        if (!testing_program::WaitUntil([&] { return Windows(pid, title).empty(); }, 3s)) {
            Keep(picker, "excluded-folders-picker");
            Output("xdotool windowfocus --sync " + picker + " key --clearmodifiers alt+o");
            testing_program::WaitUntil([&] { return Windows(pid, title).empty(); }, 3s);
        }
    }
    ASSERT_TRUE(Windows(pid, title).empty()) << "the picker took the folder " << ReadFile(log);
    std::this_thread::sleep_for(1500ms);  // the exclusion runs behind its busy dialog
    Keep(dialog, "excluded-folders-added");
    Output("xdotool windowfocus --sync " + dialog + " key Return");  // OK
    EXPECT_TRUE(testing_program::WaitUntil([&] { return Windows(pid, "^Folder Exclusion$").empty(); }, 10s));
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
