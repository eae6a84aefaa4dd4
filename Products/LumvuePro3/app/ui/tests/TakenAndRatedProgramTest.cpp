// A picture that another tool rated and dated, as the started program shows it: exiftool embeds the
// rating in the JPEG's XMP and the date taken in its EXIF, and the file itself is years older. The
// thumbnail's date line, the status bar and the viewer's status bar say when it was taken (read back
// by tesseract), its rating line shows, and the catalog keeps the rating (read by Debian's dbfread).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "ScreenText.h"

namespace TakenAndRatedProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// The lines under the first cell's picture (its name, the date taken, then the rating) and the
// status bar's strip, in the frame of QuietStart.h.
const wxRect kDateLine(kFirstCell.x, kFirstCell.y + 104, kCellPitch - 10, 14);
const wxRect kRatingLine(kFirstCell.x, kFirstCell.y + 124, kCellPitch - 10, 14);
const wxRect kStatusBar(0, 679, 1024, 20);
const wxRect kViewerStatusBar(0, 677, 1024, 22);

class TakenAndRatedProgramTest : public LumvueProgramTest {
protected:
    TakenAndRatedProgramTest() : LumvueProgramTest("taken-and-rated") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        picture_ = root_ / "pictures" / "harbour.jpg";
        Output("convert -size 800x600 'gradient:#e02020-#901010' ppm:- | cjpeg -quality 85 -outfile '" +
               picture_.string() + "'");
        Output("exiftool -q -overwrite_original '-DateTimeOriginal=2024:05:03 10:13:00' -XMP:Rating=4 '" +
               picture_.string() + "'");
        Output("touch -d '2019-11-20 16:45:00' '" + picture_.string() + "'");
    }
    std::string TextIn(const std::string& shot, const wxRect& area) {
        return ::TextIn(root_ / shot, area, root_ / "crop.png");
    }
    std::string CatalogRating() {
        const std::string script = "import sys\nfrom dbfread import DBF\n"
                                   "for r in DBF(sys.argv[1], ignore_missing_memofile=True):\n"
                                   "    print(str(r['NAME']).strip() + '|' + str(r['RATING']).strip())\n";
        return Output("/usr/bin/python3 -c \"" + script + "\" '" +
                      (root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default/Asset.dbf").string() + "' 2>&1");
    }

    fs::path picture_;
};

}  // namespace

TEST_F(TakenAndRatedProgramTest, TheThumbnailAndTheStatusBarSayWhenItWasTakenAndTheCatalogKeepsItsRating) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    if (Output("command -v tesseract").empty()) GTEST_SKIP() << "tesseract-ocr missing";
    // The fixture as exiftool reads it.
    ASSERT_EQ(Output("exiftool -s3 -DateTimeOriginal -XMP:Rating '" + picture_.string() + "'"),
              "2024:05:03 10:13:00\n4\n");
    const fs::path log = root_ / "program.log";
    const pid_t pid = Start({}, log);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    // The thumbnail shows with its two lines.
    std::string dateLine;
    EXPECT_TRUE(testing_program::WaitUntil([&] {
        Shot(frame, "listed.png");
        dateLine = TextIn("listed.png", kDateLine);
        return dateLine.find("2024") != std::string::npos;
    }, 20s, 1s)) << "the date line reads: " << dateLine;
    EXPECT_NE(dateLine.find("10:13"), std::string::npos) << dateLine;
    EXPECT_EQ(dateLine.find("2019"), std::string::npos) << "the file's date: " << dateLine;
    const std::string ratingLine = TextIn("listed.png", kRatingLine);
    EXPECT_NE(ratingLine.find('4'), std::string::npos) << "the rating line reads: " << ratingLine;

    // Selected, the picture's date taken is in the status bar.
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 50) + " " +
           std::to_string(kFirstCell.y + 37) + " click 1");
    std::string status;
    EXPECT_TRUE(testing_program::WaitUntil([&] {
        Shot(frame, "selected.png");
        status = TextIn("selected.png", kStatusBar);
        return status.find("Taken") != std::string::npos && status.find("2024") != std::string::npos;
    }, 10s, 1s)) << "the status bar reads: " << status;
    EXPECT_NE(status.find("10:13"), std::string::npos) << status;
    EXPECT_EQ(status.find("Not available"), std::string::npos) << status;
    std::error_code ignored;
    fs::copy_file(root_ / "selected.png", fs::current_path(ignored) / "taken-and-rated-selected.png",
                  fs::copy_options::overwrite_existing, ignored);

    // Opened in the viewer, its status bar gives the date taken as well, never the file's time.
    Output("timeout 5 xdotool windowfocus --sync " + frame + " key Return");
    const std::string viewer = FindWindow(pid, "^harbour\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty()) << ReadFile(log);
    std::string viewerStatus;
    EXPECT_TRUE(testing_program::WaitUntil([&] {
        Shot(viewer, "viewer.png");
        viewerStatus = TextIn("viewer.png", kViewerStatusBar);
        return viewerStatus.find("Taken") != std::string::npos && viewerStatus.find("2024") != std::string::npos;
    }, 10s, 1s)) << "the viewer's status bar reads: " << viewerStatus;
    EXPECT_NE(viewerStatus.find("10:13"), std::string::npos) << viewerStatus;
    EXPECT_EQ(viewerStatus.find("2019"), std::string::npos) << "the file's date: " << viewerStatus;
    Output("timeout 5 xdotool windowfocus --sync " + viewer + " key Escape");
    ASSERT_EQ(FindFrame(pid), frame) << "back in the browser";

    // Ended, the catalog holds the rating the file carried.
    Output("xdotool windowfocus --sync " + frame + " key ctrl+q");
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log);
    const std::string ratings = CatalogRating();
    EXPECT_NE(ratings.find("harbour.jpg|4"), std::string::npos) << ratings;
}

}  // namespace
}  // namespace TakenAndRatedProgramTest_cpp
