// The dates the started program lists for pictures that exiftool dated years after their files
// were written: the date taken under each thumbnail and in the status bar, at the first start
// (the files read) and at the next one (the catalog's records), with the catalog's column read by
// Debian's dbfread; and the pictures of the day clicked in the calendar.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "ScreenText.h"
#include "TestEventLog.h"

namespace CatalogDatesProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// In the frame of QuietStart.h: the status bar's strip, and the month calendar of View › Calendar
// (the middle of its first day cell, top left, and the distance between cells), centred in the
// folder pane.
const wxRect kStatusBar(0, 679, 1024, 20);
const wxPoint kFirstDayCell(47, 169);
const wxSize kDayPitch(28, 20);

class CatalogDatesProgramTest : public LumvueProgramTest {
protected:
    CatalogDatesProgramTest() : LumvueProgramTest("catalog-dates") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
        StoreQuietNormalStart(kAppKey);
    }
    // A small JPEG encoded by cjpeg, dated taken by exiftool (none when `taken` is empty) and
    // written on `written` (touch's form).
    void MakePicture(const std::string& name, const std::string& taken, const std::string& written) {
        const fs::path file = root_ / "pictures" / name;
        Output("convert -size 320x240 'gradient:#e02020-#901010' ppm:- | cjpeg -quality 85 -outfile '" +
               file.string() + "'");
        if (!taken.empty())
            Output("exiftool -q -overwrite_original '-DateTimeOriginal=" + taken + "' '" + file.string() + "'");
        Output("touch -d '" + written + "' '" + file.string() + "'");
    }
    // The "name|date|rating" lines the listing of Pictures must give: each picture dated as
    // exiftool reads its date taken, else as ls reads the file's modified time.
    std::string ExpectedListing() {
        const fs::path pictures = root_ / "pictures";
        std::string lines;
        std::istringstream names(Output("cd '" + pictures.string() + "' && LC_ALL=C ls"));
        for (std::string name; std::getline(names, name);) {
            lines += name + "|" + ExpectedDateTaken(pictures / name) + "|0\n";
        }
        return lines;
    }
    // The listing of Pictures once its first screen of thumbnails is painted.
    std::string ListingOfTheStart(pid_t pid) {
        const std::string frame = FindFrame(pid);
        if (frame.empty()) return "no frame:\n" + ReadFile(log_);
        const std::string listing =
            events_.WaitFor("listing complete", {"\"folder\":\"" + (root_ / "pictures").string() + "\""}, 30s);
        if (listing.empty()) return "no listing:\n" + events_.Since();
        if (events_.WaitFor("first screen painted", {}, 30s).empty()) return "no first screen:\n" + events_.Since();
        return events_.ListedItems(listing);
    }
    // The asset records' names and dates taken as dbfread reads the catalog's Asset table: an
    // empty date column reads as None.
    std::string CatalogDatesTaken() {
        const std::string script =
            "import sys\nfrom dbfread import DBF\n"
            "for r in sorted(DBF(sys.argv[1], ignore_missing_memofile=True), key=lambda r: r['NAME']):\n"
            "    d = r['EXIFDATE']\n"
            "    print(str(r['NAME']).strip() + '|' + (d.strftime('%Y:%m:%d %H:%M:%S') if d else 'None'))\n";
        return Output("/usr/bin/python3 -c \"" + script + "\" '" +
                      (root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default/Asset.dbf").string() + "' 2>&1");
    }
    // Ends the program as File › Exit does, so that the catalog is closed.
    int Quit(pid_t pid) {
        const std::string frame = FindFrame(pid);
        Output("timeout 5 xdotool windowfocus --sync " + frame + " key ctrl+q");
        return Wait(pid);
    }

    // What the status bar reads once it names the date taken of the focused picture.
    std::string StatusBarOnceDated(pid_t pid, const std::string& year) {
        const std::string frame = FindFrame(pid);
        std::string status;
        testing_program::WaitUntil([&] {
            Shot(frame, "status.png");
            status = TextIn(root_ / "status.png", kStatusBar, root_ / "crop.png");
            return status.find("Taken") != std::string::npos && status.find(year) != std::string::npos;
        }, 10s, 500ms);
        return status;
    }

    fs::path log_;
    TestEventLog events_{fs::path()};
};

}  // namespace

// The catalog keeps the date taken it read from each file, and a later start, which lists the
// catalogued pictures without reading them again, shows that date and not the file's.
TEST_F(CatalogDatesProgramTest, TheDateTakenIsListedAtTheFirstStartAndAgainAfterARestart) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    MakePicture("harbour.jpg", "2023:08:14 07:05:09", "2019-11-20 16:45:00");
    MakePicture("market.jpg", "2022:01:30 21:40:00", "2018-03-02 09:00:00");
    MakePicture("undated.jpg", "", "2017-06-11 14:20:30");
    const std::string expected = ExpectedListing();
    ASSERT_EQ(expected,
              "harbour.jpg|8/14/2023 7:05:09 AM|0\nmarket.jpg|1/30/2022 9:40:00 PM|0\nundated.jpg|6/11/2017 2:20:30 PM|0\n");

    const bool ocr = !Output("command -v tesseract").empty();
    const pid_t first = Start({}, log_);
    EXPECT_EQ(ListingOfTheStart(first), expected) << "the first start";
    // The first picture has the keyboard: the status bar tells when it was taken.
    if (ocr) {
        const std::string status = StatusBarOnceDated(first, "2023");
        EXPECT_NE(status.find("7:05"), std::string::npos) << status;
    }
    EXPECT_EQ(Quit(first), 0) << ReadFile(log_);
    EXPECT_EQ(CatalogDatesTaken(), "harbour.jpg|2023:08:14 07:05:09\nmarket.jpg|2022:01:30 21:40:00\nundated.jpg|None\n");

    events_.Mark();
    const pid_t again = Start({}, log_);
    EXPECT_EQ(ListingOfTheStart(again), expected) << "the start after the restart";
    if (ocr) {
        const std::string status = StatusBarOnceDated(again, "2023");
        EXPECT_NE(status.find("7:05"), std::string::npos) << status;
    }
    EXPECT_EQ(Quit(again), 0) << ReadFile(log_);
    EXPECT_EQ(CatalogDatesTaken(), "harbour.jpg|2023:08:14 07:05:09\nmarket.jpg|2022:01:30 21:40:00\nundated.jpg|None\n");
}

// View › Calendar over pictures dated around one day of this month, in a time zone far from UTC:
// the day clicked in the month calendar lists that day's pictures, from its first second to its
// last, and neither the evening before nor the midnight after.
TEST_F(CatalogDatesProgramTest, ADayClickedInTheCalendarListsThatDaysPicturesOnly) {
    SetEnvironment("TZ", "Pacific/Kiritimati");  // UTC+14
    ::tzset();
    const std::time_t now = std::time(nullptr);
    const std::tm today = *std::localtime(&now);
    // The calendar shows this month from the week of its first day (a month that begins on a
    // Sunday from the week before), Sunday first: the day in the third row's Wednesday.
    std::tm first = today;
    first.tm_mday = 1;
    std::mktime(&first);
    const int lead = first.tm_wday == 0 ? 7 : first.tm_wday;
    const int row = 2, column = 3, day = row * 7 + column - lead + 1;
    const auto taken = [&](int d, const char* time) {
        char text[64];
        std::snprintf(text, sizeof text, "%04d:%02d:%02d %s", today.tm_year + 1900, today.tm_mon + 1, d, time);
        return std::string(text);
    };
    MakePicture("a-eve.jpg", taken(day - 1, "23:59:59"), "2019-11-20 16:45:00");
    MakePicture("b-first.jpg", taken(day, "00:00:00"), "2019-11-20 16:45:00");
    MakePicture("c-noon.jpg", taken(day, "12:30:00"), "2019-11-20 16:45:00");
    MakePicture("d-last.jpg", taken(day, "23:59:59"), "2019-11-20 16:45:00");
    MakePicture("e-next.jpg", taken(day + 1, "00:00:00"), "2019-11-20 16:45:00");
    const pid_t pid = Start({}, log_);
    ASSERT_EQ(ListingOfTheStart(pid).find("no "), std::string::npos) << events_.Since();
    const std::string frame = FindFrame(pid);

    // The calendar stands behind the folder tree's tab: View › Calendar hides it, and the second
    // time shows it in front. Each toggle is done once the menu has closed and the panes' new
    // layout is painted: a second toggle in the same moment leaves the folders' tab in front.
    for (int i = 0; i < 2; ++i) {
        ActAndSettle(frame, [&] {
            ASSERT_TRUE(events_.OpenMenu(frame, "alt+v", "View")) << events_.Since();
            events_.Mark();
            Output("xdotool key l Return");
            EXPECT_FALSE(events_.WaitFor("menu closed", {"\"title\":\"View\""}).empty()) << events_.Since();
        });
    }
    events_.Mark();
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstDayCell.x + column * kDayPitch.x) + " " +
           std::to_string(kFirstDayCell.y + row * kDayPitch.y) + " click 1");
    const std::string listing = events_.WaitFor("listing complete", {"\"count\":3"}, 30s);
    Shot(frame, "day.png");
    std::error_code ignored;
    fs::copy_file(root_ / "day.png", fs::current_path(ignored) / "catalog-dates-day.png",
                  fs::copy_options::overwrite_existing, ignored);
    ASSERT_FALSE(listing.empty()) << "day " << day << ":\n" << events_.Since();
    std::string names;
    std::istringstream items(events_.ListedItems(listing));
    for (std::string line; std::getline(items, line);) names += line.substr(0, line.find('|')) + " ";
    EXPECT_EQ(names, "b-first.jpg c-noon.jpg d-last.jpg ") << events_.Since();
    EXPECT_EQ(Quit(pid), 0) << ReadFile(log_);
}

namespace {

// The preview pane's lines for `picture` once painted (their texts joined by "|"), from the
// event that the pane logs as it paints them.
std::string PreviewLinesOf(TestEventLog& events, const fs::path& picture) {
    const std::string painted =
        events.WaitFor("preview lines painted", {"\"item\":\"" + picture.string() + "\"", "eV"}, 20s);
    const std::string key = "\"lines\":\"";
    const size_t at = painted.find(key);
    if (at == std::string::npos) return "no lines painted:\n" + events.Since();
    return painted.substr(at + key.size(), painted.find('"', at + key.size()) - at - key.size());
}

}  // namespace

// The exposure values the scan read from a picture go into the catalog with it: the next start,
// which lists the catalogued picture without reading it again, still shows them in the preview
// pane's lines, as exiftool reads them in the file, and dbfread finds them in the catalog's EXIF
// table after each start.
TEST_F(CatalogDatesProgramTest, TheExposureValuesAreShownAtTheFirstStartAndAgainAfterARestart) {
    if (Output("/usr/bin/python3 -c 'import dbfread' 2>&1; echo $?") != "0\n") GTEST_SKIP() << "python3-dbfread missing";
    MakePicture("exposed.jpg", "2023:08:14 07:05:09", "2019-11-20 16:45:00");
    const fs::path picture = root_ / "pictures" / "exposed.jpg";
    Output("exiftool -q -overwrite_original -ExposureTime=1/250 -FNumber=5.6 -ISO=400 -ExposureCompensation=-0.7 '" +
           picture.string() + "'");
    Output("touch -d '2019-11-20 16:45:00' '" + picture.string() + "'");
    // The lines the pane shows for the default fields: exposure time, compensation, ISO speed and
    // f-number, in the texts of the metadata model, from the values exiftool reads.
    const auto tag = [&](const std::string& name) {
        std::string value = Output("exiftool -s3 -n -" + name + " '" + picture.string() + "'");
        return value.substr(0, value.find('\n'));
    };
    char compensation[32];
    std::snprintf(compensation, sizeof compensation, "%.2f eV", std::stod(tag("ExposureCompensation")));
    const std::string expected = "1/" + std::to_string(int(std::lround(1 / std::stod(tag("ExposureTime"))))) + " s|" +
                                 compensation + "|ISO " + tag("ISO") + "|f/" + tag("FNumber");
    ASSERT_EQ(expected, "1/250 s|-0.70 eV|ISO 400|f/5.6");
    // The exposure columns of the catalog's EXIF table as dbfread reads them, found by their
    // fields in the catalog's field list: "field=value" (the exposure time as its fraction).
    const auto catalogued = [&] {
        const std::string script =
            "import sys\nfrom dbfread import DBF\n"
            "d = sys.argv[1] + '/'\n"
            "fields = DBF(d + 'FieldSetField.dbf', ignore_missing_memofile=True)\n"
            "cols = {int(f['CLIENT_ID']): f['COL_NAME'].strip() for f in fields}\n"
            "for r in DBF(d + 'ExifImage.dbf', ignore_missing_memofile=True):\n"
            "    t = cols[69]\n"
            "    rest = ''.join(' %d=%g' % (f, r[cols[f]]) for f in (70, 73, 83))\n"
            "    print('69=%d/%d' % (r[t + '-N'], r[t + '-D']) + rest)\n";
        return Output("/usr/bin/python3 -c \"" + script + "\" '" +
                      (root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default").string() + "' 2>&1");
    };
    const std::string record = "69=1/" + std::to_string(int(std::lround(1 / std::stod(tag("ExposureTime"))))) +
                               " 70=" + tag("FNumber") + " 73=" + tag("ISO") + " 83=" + tag("ExposureCompensation") +
                               "\n";
    ASSERT_EQ(record, "69=1/250 70=5.6 73=400 83=-0.7\n");

    const pid_t first = Start({}, log_);
    ASSERT_EQ(ListingOfTheStart(first).find("no "), std::string::npos) << events_.Since();
    const std::string frame = FindFrame(first);
    Output("xdotool mousemove --window " + frame + " " + std::to_string(kFirstCell.x + 47) + " " +
           std::to_string(kFirstCell.y + 38) + " click 1");
    EXPECT_EQ(PreviewLinesOf(events_, picture), expected) << "the first start";
    EXPECT_EQ(Quit(first), 0) << ReadFile(log_);
    EXPECT_EQ(catalogued(), record) << "after the first start";

    events_.Mark();
    const pid_t again = Start({}, log_);
    ASSERT_EQ(ListingOfTheStart(again).find("no "), std::string::npos) << events_.Since();
    Output("xdotool mousemove --window " + FindFrame(again) + " " + std::to_string(kFirstCell.x + 47) +
           " " + std::to_string(kFirstCell.y + 38) + " click 1");
    EXPECT_EQ(PreviewLinesOf(events_, picture), expected) << "the start after the restart";
    EXPECT_EQ(Quit(again), 0) << ReadFile(log_);
    EXPECT_EQ(catalogued(), record) << "after the restart";
}

}  // namespace
}  // namespace CatalogDatesProgramTest_cpp
