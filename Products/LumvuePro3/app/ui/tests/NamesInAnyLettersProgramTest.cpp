// Pictures whose names are in any letters, in a folder named so too, in the started program: the
// browser lists the folder, a double-click opens a picture in the viewer whose title carries its
// name, and the catalog (read by Debian's dbfread after the program ended) holds the names. A
// file whose name is not UTF-8 lies beside them and stops nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <wx/image.h>

#include "LooksRight.h"
#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace NamesInAnyLettersProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

const std::string kFolderName = "\u00c9t\u00e9 \u65e5\u672c";

struct Picture {
    std::string name;
    const char* colour;
};
const Picture kPictures[] = {
    {"\u00e9t\u00e9.jpg", "#d02020"},
    {"\u65e5\u672c \u5199\u771f.jpg", "#20a020"},
    {"a\xff\xfe.jpg", "#2040c0"},  // not UTF-8
};

class NamesInAnyLettersProgramTest : public LumvueProgramTest {
protected:
    NamesInAnyLettersProgramTest() : LumvueProgramTest("names-in-any-letters") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        folder_ = root_ / "pictures" / kFolderName;
        fs::create_directories(folder_);
        for (const Picture& picture : kPictures)
            Output(std::string("convert -size 600x400 xc:'") + picture.colour + "' ppm:- | cjpeg -quality 90 > '" +
                   (folder_ / picture.name).string() + "'");
        std::ofstream(root_ / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << folder_.string() << "\"\n";
    }
    bool WaitFor(const std::function<bool()>& done) {
        return testing_program::WaitUntil(done, std::chrono::milliseconds(15000), std::chrono::milliseconds(100));
    }
    wxPoint Cell(int index) const { return {kFirstCell.x + index * kCellPitch + 50, kFirstCell.y + 30}; }
    static bool Red(const wxColour& c) { return c.Red() > 150 && c.Green() < 80 && c.Blue() < 80; }
    static bool Green(const wxColour& c) { return c.Green() > 120 && c.Red() < 80; }
    std::string Names(const std::string& table) {
        const std::string script = "import sys\nfrom dbfread import DBF\n"
                                   "for r in DBF(sys.argv[1], encoding='utf-8', char_decode_errors='replace', "
                                   "ignore_missing_memofile=True):\n"
                                   "    print(str(r['NAME']).strip())\n";
        return Output("/usr/bin/python3 -c \"" + script + "\" '" +
                      (root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default" / table).string() + "' 2>&1");
    }
    fs::path folder_;
};

}  // namespace

TEST_F(NamesInAnyLettersProgramTest, TheFolderIsListedAPictureOpensAndTheCatalogKeepsTheNames) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string browser = FindFrame(pid);
    ASSERT_FALSE(browser.empty()) << ReadFile(log);

    // The red and the green picture are among the first three cells; the red one's cell is kept.
    int red = -1;
    ASSERT_TRUE(WaitFor([&] {
        const wxImage shot = Shot(browser);
        bool green = false;
        red = -1;
        for (int i = 0; i < 3; ++i) {
            const wxColour c = looks::PixelAt(shot, Cell(i).x, Cell(i).y);
            if (Red(c)) red = i;
            green = green || Green(c);
        }
        return red >= 0 && green;
    })) << ReadFile(log);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        Shot(browser).SaveFile(std::string(dir) + "/names-in-any-letters.png", wxBITMAP_TYPE_PNG);

    // A double-click opens it in the viewer, its name in the title.
    Output("xdotool mousemove --window " + browser + " " + std::to_string(Cell(red).x) + " " +
           std::to_string(Cell(red).y) + " click --repeat 2 --delay 80 1");
    std::string viewer;
    ASSERT_TRUE(WaitFor([&] { return !(viewer = FindWindow(pid, "^\u00e9t\u00e9\\.jpg - Lumvue Pro$")).empty(); }))
        << ReadFile(log);
    EXPECT_EQ(Output("xdotool getwindowname " + viewer), kPictures[0].name + " - Lumvue Pro\n");

    // Back to the browser and out: the program ends well and the catalog holds the names.
    Output("xdotool windowfocus --sync " + viewer + " key Escape");
    ASSERT_TRUE(WaitFor([&] { return testing_program::IsWindowViewable(browser) && !testing_program::IsWindowViewable(viewer); })) << ReadFile(log);
    Output("xdotool windowfocus --sync " + browser + " key ctrl+q");
    ASSERT_EQ(Wait(pid), 0) << ReadFile(log);
    const std::string assets = Names("Asset.dbf");
    for (const Picture& picture : kPictures) {
        if (picture.name.find('\xff') == std::string::npos) {
            EXPECT_NE(assets.find(picture.name + "\n"), std::string::npos) << assets;
        }
    }
    const std::string folders = Names("Folder.dbf");
    EXPECT_NE(folders.find(kFolderName + "\n"), std::string::npos) << folders;
}

}  // namespace
}  // namespace NamesInAnyLettersProgramTest_cpp
