// The dates the started program lists for pictures that exiftool dated years after their files
// were written: the date taken under each thumbnail and in the status bar, at the first start
// (the files read) and at the next one (the catalog's records), with the catalog's column read by
// Debian's dbfread; and the calendar's months with the counts of the pictures' dates, and the
// pictures of the days picked in it; the expanded month taking a dropped picture for a day.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// In the frame of QuietStart.h: the status bar's strip.
const wxRect kStatusBar(0, 679, 1024, 20);
// The calendar's dropped picture is a plain blue; the days' own pictures are red.
const wxColour kBlue(0x20, 0x40, 0xd0);


class CatalogDatesProgramTest : public LumvueProgramTest {
protected:
    CatalogDatesProgramTest() : LumvueProgramTest("catalog-dates") {}

    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        events_ = TestEventLog(root_ / "events.jsonl");
        SetEnvironment("LUMVUE_TEST_EVENTS", events_.File().string());
        StoreQuietNormalStart(kAppKey);
        // The calendar's tests start from the month mode (the setting's default is the events list).
        StoreUserDword(kAppKey, L"CalendarViewMode", 2);
    }
    // A small JPEG encoded by cjpeg, dated taken by exiftool (none when `taken` is empty) and
    // written on `written` (touch's form); a red gradient unless `fill` names another picture.
    void MakePicture(const std::string& name, const std::string& taken, const std::string& written,
                     const std::string& fill = "'gradient:#e02020-#901010'") {
        const fs::path file = root_ / "pictures" / name;
        Output("convert -size 320x240 " + fill + " ppm:- | cjpeg -quality 85 -outfile '" + file.string() + "'");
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

    // The mean colour of a square around a screen point.
    wxColour ScreenColour(wxPoint at) {
        const wxImage shot = Shot("root");
        if (!shot.IsOk()) return wxColour();
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = at.y - 2; y <= at.y + 2; ++y) {
            for (int x = at.x - 2; x <= at.x + 2; ++x) {
                if (x < 0 || y < 0 || x >= shot.GetWidth() || y >= shot.GetHeight()) continue;
                r += shot.GetRed(x, y), g += shot.GetGreen(x, y), b += shot.GetBlue(x, y), ++n;
            }
        }
        return n ? wxColour(r / n, g / n, b / n) : wxColour();
    }
    // Whether the point comes to show (or, with `shows` false, stops showing) the dropped picture.
    bool ComesToShowBlue(wxPoint at, bool shows) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            const wxColour c = ScreenColour(at);
            const bool blue = std::abs(c.Red() - kBlue.Red()) <= 24 && std::abs(c.Green() - kBlue.Green()) <= 24 &&
                              std::abs(c.Blue() - kBlue.Blue()) <= 24;
            if (blue == shows) return true;
            events_.WaitFor("calendar sheet painted", {}, 1s);  // the next repaint, if one comes
        }
        return false;
    }
    // Starts the program in the light or the dark theme and shows the calendar; the frame's window.
    std::string StartWithCalendar(bool light, pid_t& pid) {
        ForgetCalendarPositions();
        SetEnvironment("GTK_THEME", light ? "Adwaita" : "Adwaita:dark");
        StoreColorScheme(kAppKey, light ? 0 : 2);
        events_.Mark();
        pid = Start({}, log_);
        EXPECT_EQ(ListingOfTheStart(pid).find("no "), std::string::npos) << events_.Since();
        const std::string frame = FindFrame(pid);
        events_.Mark();
        ShowCalendar(frame);
        return frame;
    }
    // The date controls' first dates kept at the last exit: each start shows the latest dates.
    void ForgetCalendarPositions() {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        for (const wchar_t* name : {L"CalendarYearTime", L"CalendarMonthTime", L"CalendarMonthExpandedTime", L"CalendarDayTime"})
            RegDeleteValueW(key, name);
        RegCloseKey(key);
        registry::CloseHives();
    }
    // A click on the strip's `button` ("year", "month", "day", "expanded") where the strip event
    // `strip` placed it: the view's mode event of `mode`, empty when it did not come.
    std::string PressStripButton(const std::string& strip, const std::string& button, int mode) {
        // Clicked again where nothing came of it: a strip laid out again after the one given (a
        // pane takes a drag's size in more than one step) may have moved the button from under
        // the click, and on a busy machine the first click on a control just shown can be lost
        // (1 in 4 runs beside a load, the second click at the same place then works). A mode
        // button's second click sets the mode it would have set.
        std::string at = strip;
        for (int clicks = 0; clicks < 5; ++clicks) {
            events_.Mark();
            Output("xdotool mousemove " + std::to_string(EventNumber(at, button + "_x")) + " " +
                   std::to_string(EventNumber(at, button + "_y")) + " click 1");
            const std::string set = events_.WaitFor("calendar mode", {"\"mode\":" + std::to_string(mode)}, 10s);
            if (!set.empty()) return set;
            at = LastStrip(int(EventNumber(at, "kind")));
        }
        return {};
    }
    // The last place the control of `kind` logged for its strip's buttons in this run.
    std::string LastStrip(int kind) {
        std::string last;
        for (const std::string& line : events_.Lines()) {
            if (line.find("\"event\":\"calendar strip laid out\",\"kind\":" + std::to_string(kind) + ",") !=
                std::string::npos)
                last = line;
        }
        return last;
    }
    // The sheet of March once painted.
    std::string MarchPainted() {
        return events_.WaitFor("calendar sheet painted", {"\"year\":2005,\"month\":3,"}, 30s);
    }
    void ShowCalendar(const std::string& frame) { LumvueProgramTest::ShowCalendar(frame, events_); }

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

namespace {

// A picture of the calendar's fixture: its name and when it was taken, local time.
struct Dated {
    const char* name;
    int year, month, day;
    const char* time;
};
// Two years of pictures; the last three months of the second hold the ones the calendar shows
// first, with three on one day between the evening before and the midnight after, and a week.
const Dated kDated[] = {
    {"a-june.jpg", 2022, 6, 15, "10:00:00"}, {"b-eve.jpg", 2023, 10, 2, "23:59:59"},
    {"c-first.jpg", 2023, 10, 3, "00:00:00"}, {"d-noon.jpg", 2023, 10, 3, "12:30:00"},
    {"e-last.jpg", 2023, 10, 3, "23:59:59"}, {"f-next.jpg", 2023, 10, 4, "00:00:00"},
    {"g-monday.jpg", 2023, 11, 6, "09:00:00"}, {"h-thursday.jpg", 2023, 11, 9, "18:00:00"},
    {"i-after.jpg", 2023, 11, 13, "08:00:00"}, {"j-december.jpg", 2023, 12, 20, "11:00:00"},
    {"k-december.jpg", 2023, 12, 20, "15:00:00"},
};

// The painted month's fields the control logs: its count, "day:count" of its days with items.
std::string MonthPainted(int year, int month) {
    std::map<int, int> days;
    int count = 0;
    for (const Dated& d : kDated) {
        if (d.year == year && d.month == month) ++days[d.day], ++count;
    }
    std::string listed;
    for (const auto& [day, n] : days) listed += (listed.empty() ? "" : ",") + std::to_string(day) + ":" + std::to_string(n);
    return "\"year\":" + std::to_string(year) + ",\"month\":" + std::to_string(month) + ",\"count\":" +
           std::to_string(count) + ",\"days\":\"" + listed + "\"";
}

// A month cell on the screen as the control logged it, and where its title and days are drawn:
// eight lines of seven columns, the days from the column of the 1st (Sunday first).
struct MonthCell {
    int year = 0, month = 0, x = 0, y = 0, width = 0, height = 0;
    explicit MonthCell(const std::string& painted)
        : year(EventNumber(painted, "year")), month(EventNumber(painted, "month")), x(EventNumber(painted, "x")),
          y(EventNumber(painted, "y")), width(EventNumber(painted, "width")), height(EventNumber(painted, "height")) {}
    int W() const { return (width - 2) / 7; }
    int H() const { return (height - 2) / 8; }
    std::string Title() const { return std::to_string(x + 1 + 3 * W()) + " " + std::to_string(y + 1 + H() / 2); }
    std::string Day(int day) const {
        std::tm first{};
        first.tm_year = year - 1900, first.tm_mon = month - 1, first.tm_mday = 1, first.tm_hour = 12;
        std::mktime(&first);
        const int index = first.tm_wday + day - 1;
        return std::to_string(x + 1 + (index % 7) * W() + W() / 2) + " " +
               std::to_string(y + 1 + (2 + index / 7) * H() + H() / 2);
    }
};

}  // namespace

// View › Calendar over two years of pictures, in a time zone far from UTC: the month control shows
// the last month with the counts of the fixture's dates, in the light and the dark theme, and the
// wheel the months before; a drag over a week lists that week's pictures; a day clicked lists its
// three, from its first second to its last; the title's menu moves the grid three months back and
// three on again; a double click on a day switches to the day mode.
TEST_F(CatalogDatesProgramTest, TheCalendarsMonthsShowTheirCountsAndListWhatIsPicked) {
    SetEnvironment("TZ", "Pacific/Kiritimati");  // UTC+14
    ::tzset();
    for (const Dated& d : kDated) {
        char taken[64];
        std::snprintf(taken, sizeof taken, "%04d:%02d:%02d %s", d.year, d.month, d.day, d.time);
        MakePicture(d.name, taken, "2019-11-20 16:45:00");
    }
    std::error_code ignored;
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        fs::copy_file(events_.File(), fs::current_path(ignored) / "catalog-dates-calendar-events.jsonl",
                      fs::copy_options::overwrite_existing, ignored);
        const bool light = theme == "Adwaita";
        pid_t pid = 0;
        const std::string frame = StartWithCalendar(light, pid);
        ASSERT_FALSE(frame.empty());
        // The latest month in the last cell, with the counts drawn; the wheel goes back a month
        // a notch.
        const auto month = [&](int number) {
            const std::string painted = events_.WaitFor("calendar month painted", {MonthPainted(2023, number)}, 30s);
            return painted.empty() ? std::nullopt : std::optional<MonthCell>(MonthCell(painted));
        };
        const std::optional<MonthCell> december = month(12);
        KeepShot(frame, std::string("catalog-dates-calendar-") + (light ? "light" : "dark") + ".png");
        ASSERT_TRUE(december) << MonthPainted(2023, 12) << "\n" << events_.Since();
        if (!light) {
            EXPECT_EQ(Quit(pid), 0) << ReadFile(log_);
            continue;
        }
        // Painting holds still once the counts are drawn.
        events_.Mark();
        std::this_thread::sleep_for(1s);
        EXPECT_LE(events_.LinesOf("calendar month painted").size(), 2u) << events_.Since();
        const auto listed = [&](const std::string& listing) {
            std::string names;
            std::istringstream items(events_.ListedItems(listing));
            for (std::string line; std::getline(items, line);) names += line.substr(0, line.find('|')) + " ";
            return names;
        };

        events_.Mark();
        Output("xdotool mousemove " + december->Day(20) + " click 4");
        const std::optional<MonthCell> november = month(11);
        ASSERT_TRUE(november) << MonthPainted(2023, 11) << "\n" << events_.Since();
        // Sunday the 5th to Saturday the 11th of November.
        events_.Mark();
        Output("xdotool mousemove " + november->Day(5) + " mousedown 1 mousemove " + november->Day(8) +
               " mousemove " + november->Day(11) + " mouseup 1");
        std::string listing = events_.WaitFor("listing complete", {"\"count\":2"}, 30s);
        ASSERT_FALSE(listing.empty()) << events_.Since();
        EXPECT_EQ(listed(listing), "g-monday.jpg h-thursday.jpg ") << events_.Since();

        events_.Mark();
        Output("xdotool mousemove " + november->Day(20) + " click 4");
        const std::optional<MonthCell> october = month(10);
        ASSERT_TRUE(october) << MonthPainted(2023, 10) << "\n" << events_.Since();
        events_.Mark();
        Output("xdotool mousemove " + october->Day(3) + " click 1");
        listing = events_.WaitFor("listing complete", {"\"count\":3"}, 30s);
        ASSERT_FALSE(listing.empty()) << events_.Since();
        EXPECT_EQ(listed(listing), "c-first.jpg d-noon.jpg e-last.jpg ") << events_.Since();

        // The title's menu: the cell shows the month picked, July, then October again.
        const auto pick = [&](const MonthCell& cell, int year, int month, const std::string& painted) {
            events_.Mark();
            Output("xdotool mousemove " + cell.Title() + " mousedown 3");
            const std::string opened = events_.WaitFor("calendar menu opened", {}, 10s);
            if (opened.empty()) {
                Output("xdotool mouseup 3");
                return std::string("no menu:\n") + events_.Since();
            }
            const int row = (year - EventNumber(opened, "year")) * 12 + month - EventNumber(opened, "month");
            const int h = EventNumber(opened, "row");
            Output("xdotool mousemove " + std::to_string(EventNumber(opened, "x") + EventNumber(opened, "width") / 2) + " " +
                   std::to_string(EventNumber(opened, "y") + row * h + h / 2) + " mouseup 3");
            return events_.WaitFor("calendar month painted",
                                   {"\"year\":" + std::to_string(year) + ",\"month\":" + std::to_string(month) + ",",
                                    "\"x\":" + std::to_string(cell.x) + ",\"y\":" + std::to_string(cell.y) + ",",
                                    painted},
                                   10s);
        };
        const std::string july = pick(*october, 2023, 7, MonthPainted(2023, 7));
        ASSERT_FALSE(july.empty()) << events_.Since();
        ASSERT_EQ(july.find("no menu"), std::string::npos) << july;
        const std::string back = pick(MonthCell(july), 2023, 10, MonthPainted(2023, 10));
        EXPECT_FALSE(back.empty()) << events_.Since();

        events_.Mark();
        Output("xdotool mousemove " + october->Day(20) + " click --repeat 2 --delay 80 1");
        EXPECT_FALSE(events_.WaitFor("calendar mode", {"\"mode\":3"}, 10s).empty()) << events_.Since();
        EXPECT_EQ(Quit(pid), 0) << ReadFile(log_);
        // The day mode is kept; the next start shows the months again.
        StoreUserDword(kAppKey, L"CalendarViewMode", 2);
    }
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

namespace {

std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// The sheet as the control logged its paint: where a day's cell lies on the screen.
struct Sheet {
    int x = 0, y = 0, column = 0, row = 0, firstRow = 0;
    explicit Sheet(const std::string& painted)
        : x(EventNumber(painted, "x")), y(EventNumber(painted, "y")), column(EventNumber(painted, "column")),
          row(EventNumber(painted, "row")), firstRow(EventNumber(painted, "first_row")) {}
    // A point of a day of March 2005 right of and below its number's label, inside its picture.
    wxPoint Day(int day) const {
        std::tm first{};
        first.tm_year = 2005 - 1900, first.tm_mon = 2, first.tm_mday = 1, first.tm_hour = 12;
        std::mktime(&first);
        const int index = first.tm_wday + day - 1;
        return {x + (index % 7) * column + column * 3 / 4, y + (firstRow + index / 7) * row + row * 3 / 4};
    }
};

}  // namespace

// View › Calendar over pictures of January and March 2005: the month control's "F" button shows
// the expanded month, whose arrows step within the collection; the first thumbnail dragged onto
// 14 March becomes the day's picture, kept across a switch to the month mode and back and a
// restart (read back from the catalog), in the light and the dark theme, and the day's menu takes
// it off again, when the day shows its own picture.
TEST_F(CatalogDatesProgramTest, ADayOfTheExpandedMonthTakesADroppedPictureAndGivesItBack) {
    if (Output("command -v xdotool | wc -l") != "1\n") GTEST_SKIP() << "xdotool is missing";
    // a-blue.jpg is the first thumbnail; the 14th's own picture is red.
    MakePicture("a-blue.jpg", "2005:03:03 10:00:00", "2019-11-20 16:45:00", "xc:'#2040d0'");
    MakePicture("b-january.jpg", "2005:01:20 10:00:00", "2019-11-20 16:45:00");
    MakePicture("c-fourteenth.jpg", "2005:03:14 12:00:00", "2019-11-20 16:45:00");
    MakePicture("d-later.jpg", "2005:03:21 09:00:00", "2019-11-20 16:45:00");
    // The sheet opens on the collection's last month; the wheel goes back a month a notch, to
    // March: its paint, empty when it did not come.
    const auto MarchSheet = [&] {
        const std::string december = events_.WaitFor("calendar sheet painted", {"\"year\":2005,\"month\":12,"}, 30s);
        if (december.empty()) return december;
        const wxPoint middle = Sheet(december).Day(16);
        events_.Mark();
        Output("xdotool mousemove " + At(middle.x, middle.y) + " click --repeat 9 --delay 100 4");
        return MarchPainted();
    };
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        const bool light = theme == "Adwaita";
        pid_t pid = 0;
        const std::string frame = StartWithCalendar(light, pid);
        ASSERT_FALSE(frame.empty());
        if (light) {
            // The month control first, on the collection's last month; its "F" button shows the
            // sheet.
            ASSERT_FALSE(events_.WaitFor("calendar month painted", {"\"year\":2005,\"month\":12,"}, 30s).empty())
                << events_.Since();
            const std::string strip = LastStrip(1);
            ASSERT_FALSE(strip.empty()) << events_.Since();
            EXPECT_FALSE(PressStripButton(strip, "expanded", 4).empty()) << events_.Since();
        }
        // The sheet shows the collection's last month (after a restart the mode is kept); the
        // wheel takes it to March.
        const std::string painted = MarchSheet();
        ASSERT_FALSE(painted.empty()) << events_.Since();
        KeepShot(frame, std::string("calendar-pictures-") + (EventNumber(painted, "large") ? "large-" : "small-") +
                            (light ? "light" : "dark") + ".png");
        if (!light) {
            // The picture chosen in the light run is read back from the catalog.
            EXPECT_TRUE(ComesToShowBlue(Sheet(painted).Day(14), true)) << events_.Since();
            EXPECT_EQ(Quit(pid), 0) << ReadFile(log_);
            continue;
        }
        Sheet sheet(painted);
        const wxPoint fourteenth = sheet.Day(14);
        EXPECT_TRUE(ComesToShowBlue(fourteenth, false)) << "the day's own picture first";

        // The first thumbnail dragged onto 14 March, in steps as a hand moves.
        events_.Mark();
        const wxPoint from(kFirstCell.x + 47, kFirstCell.y + 38);
        std::string script = "xdotool mousemove --window " + frame + " " + At(from.x, from.y) + " sleep 0.2 mousedown 1";
        for (int step = 1; step <= 4; ++step)
            script += " mousemove --window " + frame + " " + At(from.x + 10 * step, from.y) + " sleep 0.1";
        for (int step = 1; step <= 6; ++step) {
            script += " mousemove " + At(from.x + (fourteenth.x - from.x) * step / 6, from.y + (fourteenth.y - from.y) * step / 6) +
                      " sleep 0.1";
        }
        Output(script + " sleep 0.3 mouseup 1");
        ASSERT_FALSE(events_.WaitFor("calendar picture dropped", {"\"day\":14,\"done\":1"}, 20s).empty()) << events_.Since();
        EXPECT_TRUE(ComesToShowBlue(fourteenth, true)) << events_.Since();
        KeepShot(frame, "calendar-pictures-dropped.png");

        // The month mode and back: the day keeps it.
        const std::string sheetStrip = LastStrip(3);
        ASSERT_FALSE(sheetStrip.empty()) << events_.Since();
        ASSERT_FALSE(PressStripButton(sheetStrip, "month", 2).empty()) << events_.Since();
        // Painted, the month control stands where its strip was last laid out.
        ASSERT_FALSE(events_.WaitFor("calendar month painted", {}, 30s).empty()) << events_.Since();
        const std::string monthStrip = LastStrip(1);
        ASSERT_FALSE(PressStripButton(monthStrip, "expanded", 4).empty()) << events_.Since();
        EXPECT_TRUE(ComesToShowBlue(fourteenth, true)) << events_.Since();

        // The pane made wider (the dock's sash to the right) and taller (the sash under it down):
        // the large layout, whose next arrow steps to the collection's last month and no further.
        events_.Mark();
        Output("xdotool mousemove 265 300 mousedown 1 mousemove 280 300 mousemove 720 300 mouseup 1");
        Output("xdotool mousemove 130 370 mousedown 1 mousemove 130 385 mousemove 130 660 mouseup 1");
        const std::string large = events_.WaitFor("calendar sheet painted", {"\"month\":3,", "\"large\":1"}, 20s);
        ASSERT_FALSE(large.empty()) << events_.Since();
        KeepShot(frame, "calendar-pictures-large-light.png");
        const std::string next = At(EventNumber(large, "next_x"), EventNumber(large, "next_y"));
        for (int month = 4; month <= 12; ++month) {
            events_.Mark();
            Output("xdotool mousemove " + next + " click 1");
            ASSERT_FALSE(events_.WaitFor("calendar sheet painted", {"\"month\":" + std::to_string(month) + ","}, 10s).empty())
                << month << "\n" << events_.Since();
        }
        // A step past the end and back would have shown December again.
        events_.Mark();
        Output("xdotool mousemove " + next + " click 1");
        Output("xdotool mousemove " + At(EventNumber(large, "previous_x"), EventNumber(large, "previous_y")) + " click 1");
        EXPECT_FALSE(events_.WaitFor("calendar sheet painted", {"\"month\":11,"}, 10s).empty()) << events_.Since();
        EXPECT_TRUE(events_.WaitFor("calendar sheet painted", {"\"year\":2006,"}, 0s).empty()) << events_.Since();

        // Restarted, the sheet shows again (the mode is kept) with the picture from the catalog.
        EXPECT_EQ(Quit(pid), 0) << ReadFile(log_);
    }

    // The day's menu takes the picture off: the 14th shows its own again.
    pid_t pid = 0;
    const std::string frame = StartWithCalendar(true, pid);
    ASSERT_FALSE(frame.empty());
    const std::string painted = MarchSheet();
    ASSERT_FALSE(painted.empty()) << events_.Since();
    const wxPoint fourteenth = Sheet(painted).Day(14);
    ASSERT_TRUE(ComesToShowBlue(fourteenth, true)) << events_.Since();
    events_.Mark();
    Output("xdotool mousemove " + At(fourteenth.x, fourteenth.y) + " click 3");
    ASSERT_FALSE(events_.WaitFor("calendar day menu", {"\"day\":14,\"removable\":1"}, 10s).empty()) << events_.Since();
    Output("xdotool key Down Return");
    EXPECT_FALSE(events_.WaitFor("calendar picture removed", {"\"day\":14,\"done\":1"}, 10s).empty()) << events_.Since();
    EXPECT_TRUE(ComesToShowBlue(fourteenth, false)) << events_.Since();
    EXPECT_EQ(Quit(pid), 0) << ReadFile(log_);
}

namespace {

// The day control's fixture: pictures on known hours of two days of March 2005.
const Dated kHours[] = {
    {"a-nine.jpg", 2005, 3, 14, "09:10:00"},   {"b-ten.jpg", 2005, 3, 14, "10:20:00"},
    {"c-ten.jpg", 2005, 3, 14, "10:40:00"},    {"d-eleven.jpg", 2005, 3, 14, "11:30:00"},
    {"e-two.jpg", 2005, 3, 14, "14:00:00"},    {"f-fifteenth.jpg", 2005, 3, 15, "08:00:00"},
};

// The "hour:count" list the day control logs for a day of the fixture.
std::string HoursPainted(int day) {
    std::map<int, int> hours;
    for (const Dated& d : kHours) {
        if (d.day == day) ++hours[std::atoi(d.time)];
    }
    std::string listed;
    for (const auto& [hour, n] : hours) listed += (listed.empty() ? "" : ",") + std::to_string(hour) + ":" + std::to_string(n);
    return "\"hours\":\"" + listed + "\"";
}

// A day cell on the screen as the control logged it: hour 6k + r in column k, row r below the
// title's two lines.
struct DayCell {
    int x = 0, y = 0, width = 0, height = 0;
    explicit DayCell(const std::string& painted)
        : x(EventNumber(painted, "x")), y(EventNumber(painted, "y")), width(EventNumber(painted, "width")),
          height(EventNumber(painted, "height")) {}
    std::string Hour(int hour) const {
        const int c = (width - 2) / 4, h = (height - 2) / 8;
        return std::to_string(x + 1 + (hour / 6) * c + c / 3) + " " + std::to_string(y + 1 + (2 + hour % 6) * h + h / 2);
    }
};

}  // namespace

// View › Calendar over pictures on known hours: the month control's "D" button shows the day
// control with the day picked and the fixture's hour counts drawn, a drag over three hours lists
// exactly their pictures, and a double click on a day of the month control opens that day; in
// the light theme with the 12-hour layout and, after a restart, the dark one with the 24-hour.
TEST_F(CatalogDatesProgramTest, TheDayControlShowsTheHoursCountsAndListsTheHoursDragged) {
    if (Output("command -v xdotool | wc -l") != "1\n") GTEST_SKIP() << "xdotool is missing";
    for (const Dated& d : kHours) {
        char taken[64];
        std::snprintf(taken, sizeof taken, "%04d:%02d:%02d %s", d.year, d.month, d.day, d.time);
        MakePicture(d.name, taken, "2019-11-20 16:45:00");
    }
    const auto listed = [&](const std::string& listing) {
        std::string names;
        std::istringstream items(events_.ListedItems(listing));
        for (std::string line; std::getline(items, line);) names += line.substr(0, line.find('|')) + " ";
        return names;
    };
    const auto dayPainted = [&](int day, bool twentyFour) {
        return events_.WaitFor("calendar day painted",
                               {"\"year\":2005,\"month\":3,\"day\":" + std::to_string(day) + ",", HoursPainted(day),
                                twentyFour ? "\"layout\":24" : "\"layout\":12"},
                               30s);
    };

    pid_t pid = 0;
    std::string frame = StartWithCalendar(true, pid);
    ASSERT_FALSE(frame.empty());
    // The month control opens on the collection's last month; the wheel goes back to March.
    const std::string december = events_.WaitFor("calendar month painted", {"\"year\":2005,\"month\":12,"}, 30s);
    ASSERT_FALSE(december.empty()) << events_.Since();
    events_.Mark();
    Output("xdotool mousemove " + MonthCell(december).Day(16) + " click --repeat 9 --delay 100 4");
    const std::string march = events_.WaitFor("calendar month painted", {"\"year\":2005,\"month\":3,"}, 30s);
    ASSERT_FALSE(march.empty()) << events_.Since();
    const MonthCell month(march);
    events_.Mark();
    Output("xdotool mousemove " + month.Day(14) + " click 1");
    ASSERT_FALSE(events_.WaitFor("listing complete", {"\"count\":5"}, 30s).empty()) << events_.Since();

    // "D" shows the day control on the 14th with the hours' counts.
    const std::string strip = LastStrip(1);
    ASSERT_FALSE(strip.empty()) << events_.Since();
    ASSERT_FALSE(PressStripButton(strip, "day", 3).empty()) << events_.Since();
    const std::string fourteenth = dayPainted(14, false);
    ASSERT_FALSE(fourteenth.empty()) << HoursPainted(14) << "\n" << events_.Since();
    EXPECT_EQ(EventNumber(fourteenth, "count"), 5);
    KeepShot(frame, "calendar-day-12h-light.png");

    // A drag from 9:00 over 10:00 to 11:00 lists the four pictures of those hours.
    const DayCell cell(fourteenth);
    events_.Mark();
    Output("xdotool mousemove " + cell.Hour(9) + " mousedown 1 mousemove " + cell.Hour(10) + " mousemove " +
           cell.Hour(11) + " mouseup 1");
    std::string listing = events_.WaitFor("listing complete", {"\"count\":4"}, 30s);
    ASSERT_FALSE(listing.empty()) << events_.Since();
    EXPECT_EQ(listed(listing), "a-nine.jpg b-ten.jpg c-ten.jpg d-eleven.jpg ") << events_.Since();

    // Back to the month control; a double click on the 15th opens that day.
    const std::string dayStrip = LastStrip(2);
    ASSERT_FALSE(dayStrip.empty()) << events_.Since();
    ASSERT_FALSE(PressStripButton(dayStrip, "month", 2).empty()) << events_.Since();
    const std::string again = events_.WaitFor("calendar month painted", {"\"year\":2005,\"month\":3,"}, 30s);
    ASSERT_FALSE(again.empty()) << events_.Since();
    events_.Mark();
    Output("xdotool mousemove " + MonthCell(again).Day(15) + " click --repeat 2 --delay 80 1");
    ASSERT_FALSE(events_.WaitFor("calendar mode", {"\"mode\":3"}, 10s).empty()) << events_.Since();
    EXPECT_FALSE(dayPainted(15, false).empty()) << HoursPainted(15) << "\n" << events_.Since();
    listing = events_.WaitFor("listing complete", {"\"count\":1"}, 30s);
    ASSERT_FALSE(listing.empty()) << events_.Since();
    EXPECT_EQ(listed(listing), "f-fifteenth.jpg ") << events_.Since();
    EXPECT_EQ(Quit(pid), 0) << ReadFile(log_);

    // Restarted in the dark theme with the 24-hour clock: the day mode is kept.
    StoreUserDword(kAppKey, L"CalendarUse24HourClock", 1);
    frame = StartWithCalendar(false, pid);
    ASSERT_FALSE(frame.empty());
    ASSERT_FALSE(events_.WaitFor("calendar day painted", {"\"layout\":24"}, 30s).empty()) << events_.Since();
    KeepShot(frame, "calendar-day-24h-dark.png");
    EXPECT_EQ(Quit(pid), 0) << ReadFile(log_);
}

// View › Calendar over pictures of 2008 to 2011, the pane widened, then the strip's "Y" button:
// the year mode shows the four years with their counts, in the light and the dark theme; a drag from the 2008 header
// to the 2009 one lists the pictures of those two years.
TEST_F(CatalogDatesProgramTest, TheYearModeListsThePicturesOfTheYearsDraggedOver) {
    if (Output("command -v xdotool | wc -l") != "1\n") GTEST_SKIP() << "xdotool is missing";
    MakePicture("a-2008.jpg", "2008:03:04 10:00:00", "2019-11-20 16:45:00");
    MakePicture("b-2009.jpg", "2009:07:20 10:00:00", "2019-11-20 16:45:00");
    MakePicture("c-2009.jpg", "2009:12:31 23:00:00", "2019-11-20 16:45:00");
    MakePicture("d-2010.jpg", "2010:01:01 09:00:00", "2019-11-20 16:45:00");
    MakePicture("e-2011.jpg", "2011:06:11 12:00:00", "2019-11-20 16:45:00");
    // A year's block as the control logged it: its header's middle, a third of the way in.
    const auto header = [](const std::string& painted) {
        return std::to_string(EventNumber(painted, "x") + EventNumber(painted, "width") / 3) + " " +
               std::to_string(EventNumber(painted, "y") + 1 + (EventNumber(painted, "height") - 2) / 8);
    };
    for (const std::string theme : {"Adwaita", "Adwaita:dark"}) {
        SCOPED_TRACE(theme);
        const bool light = theme == "Adwaita";
        pid_t pid = 0;
        const std::string frame = StartWithCalendar(light, pid);
        ASSERT_FALSE(frame.empty());
        if (light) {
            ASSERT_FALSE(events_.WaitFor("calendar month painted", {"\"year\":2011,"}, 30s).empty()) << events_.Since();
            // The pane made wider and taller by its sashes, so that the four years have room. The
            // second drag starts once the first one's layout is there, and the strip's buttons are
            // read from the layout of the pane's final size: a pane takes a drag's size in more
            // than one step, and a click on an earlier step's place lands where no button is.
            events_.Mark();
            Output("xdotool mousemove 265 300 mousedown 1 mousemove 280 300 mousemove 720 300 mouseup 1");
            ASSERT_FALSE(events_.WaitFor("calendar strip laid out", {"\"kind\":1,"}, 10s).empty()) << events_.Since();
            Output("xdotool mousemove 130 370 mousedown 1 mousemove 130 385 mousemove 130 660 mouseup 1");
            std::string strip;
            ASSERT_TRUE(testing_program::WaitUntil([&] {
                strip = LastStrip(1);
                return EventNumber(strip, "width") > 600 && EventNumber(strip, "height") > 400;
            }, 10s)) << strip << "\n" << events_.Since();
            EXPECT_FALSE(PressStripButton(strip, "year", 1).empty()) << events_.Since();
        }
        // After the restart (the dark theme) the year mode and the pane's size are kept.
        const std::string y2008 = events_.WaitFor("calendar year painted", {"\"year\":2008,\"count\":1,"}, 30s);
        const std::string y2009 = events_.WaitFor("calendar year painted", {"\"year\":2009,\"count\":2,"}, 30s);
        ASSERT_FALSE(y2008.empty()) << events_.Since();
        ASSERT_FALSE(y2009.empty()) << events_.Since();
        EXPECT_FALSE(events_.WaitFor("calendar year painted", {"\"year\":2011,\"count\":1,"}, 30s).empty())
            << events_.Since();
        KeepShot(frame, std::string("calendar-year-program-") + (light ? "light" : "dark") + ".png");
        if (!light) {
            EXPECT_EQ(Quit(pid), 0) << ReadFile(log_);
            continue;
        }
        events_.Mark();
        Output("xdotool mousemove " + header(y2008) + " mousedown 1 mousemove " + header(y2009) + " mouseup 1");
        const std::string listing = events_.WaitFor("listing complete", {"\"count\":3"}, 30s);
        ASSERT_FALSE(listing.empty()) << events_.Since();
        std::string names;
        std::istringstream items(events_.ListedItems(listing));
        for (std::string line; std::getline(items, line);) names += line.substr(0, line.find('|')) + " ";
        EXPECT_EQ(names, "a-2008.jpg b-2009.jpg c-2009.jpg ") << events_.Since();
        KeepShot(frame, "calendar-year-program-dragged.png");
        EXPECT_EQ(Quit(pid), 0) << ReadFile(log_);
    }
}

// View › Calendar, then each of the five modes chosen in the view's mode box: a click opens the
// box's list, a click on an item once the list painted it shows that mode (the events list with
// its two months and days); a shot of each.
TEST_F(CatalogDatesProgramTest, TheModeBoxShowsEachOfTheFiveModes) {
    if (Output("command -v xdotool | wc -l") != "1\n") GTEST_SKIP() << "xdotool is missing";
    MakePicture("a-2008.jpg", "2008:03:04 10:00:00", "2019-11-20 16:45:00");
    MakePicture("b-2009.jpg", "2009:07:20 10:00:00", "2019-11-20 16:45:00");
    pid_t pid = 0;
    const std::string frame = StartWithCalendar(true, pid);
    ASSERT_FALSE(frame.empty());
    const std::string box = events_.WaitFor("calendar mode box painted", {"\"item\":2,"}, 30s);
    ASSERT_FALSE(box.empty()) << events_.Since();
    const std::string centre = std::to_string(EventNumber(box, "x") + EventNumber(box, "width") / 2) + " " +
                               std::to_string(EventNumber(box, "y") + EventNumber(box, "height") / 2);
    const char* names[] = {"events", "year", "month", "day", "expanded"};
    for (int mode : {0, 1, 3, 4, 2}) {
        SCOPED_TRACE(mode);
        events_.Mark();
        Output("xdotool mousemove " + centre + " click 1");
        const std::string item = events_.WaitFor("calendar mode item painted", {"\"item\":" + std::to_string(mode) + ","}, 10s);
        ASSERT_FALSE(item.empty()) << events_.Since();
        events_.Mark();
        Output("xdotool mousemove " + std::to_string(EventNumber(item, "x")) + " " + std::to_string(EventNumber(item, "y")) +
               " click 1");
        ASSERT_FALSE(events_.WaitFor("calendar mode chosen", {"\"mode\":" + std::to_string(mode)}, 10s).empty())
            << events_.Since();
        ASSERT_FALSE(events_.WaitFor("calendar mode", {"\"mode\":" + std::to_string(mode)}, 10s).empty()) << events_.Since();
        ASSERT_FALSE(events_.WaitFor("calendar mode box painted", {"\"item\":" + std::to_string(mode) + ","}, 10s).empty())
            << events_.Since();
        if (mode == 0) {
            // The events list: a header and a day for March 2008 and for July 2009.
            EXPECT_TRUE(testing_program::WaitUntil([&] {
                for (const std::string& line : events_.Lines())
                    if (line.find("\"event\":\"events list loaded\"") != std::string::npos &&
                        line.find("\"rows\":4,") != std::string::npos)
                        return true;
                return false;
            }, 10s)) << events_.Since();
        }
        KeepShot(frame, std::string("calendar-mode-box-program-") + names[mode] + ".png");
    }
    EXPECT_EQ(Quit(pid), 0) << ReadFile(log_);
}

// The events list (the calendar's mode 0): a click on a day's card selects it, Enter opens its
// description, the typed text and Enter write it to the catalog, and a second frame opened on
// the same catalog (File › New Window) shows the description in its own list.
TEST_F(CatalogDatesProgramTest, ADescriptionWrittenInTheEventsListShowsInASecondFrame) {
    if (Output("command -v xdotool | wc -l") != "1\n") GTEST_SKIP() << "xdotool is missing";
    MakePicture("a-2009.jpg", "2009:07:20 10:00:00", "2019-11-20 16:45:00");
    StoreUserDword(kAppKey, L"CalendarViewMode", 0);
    pid_t pid = 0;
    const std::string frame = StartWithCalendar(true, pid);
    ASSERT_FALSE(frame.empty());
    const std::string rows = events_.WaitFor("events list rows", {"\"day\":\"2009-7-20\""}, 30s);
    ASSERT_FALSE(rows.empty()) << events_.Since();
    const std::string card = std::to_string(EventNumber(rows, "x")) + " " + std::to_string(EventNumber(rows, "y"));

    events_.Mark();
    Output("xdotool mousemove " + card + " click 1");
    ASSERT_FALSE(events_.WaitFor("events list rows", {"\"selected\":true"}, 10s).empty()) << events_.Since();
    Output("xdotool key Return");
    ASSERT_FALSE(events_.WaitFor("events list editing", {"\"day\":20"}, 10s).empty()) << events_.Since();
    Output("xdotool key ctrl+a");
    TypeText(frame, "Beach day");
    events_.Mark();
    Output("xdotool key Return");
    ASSERT_FALSE(events_.WaitFor("events list edited", {"\"cancelled\":0", "\"saved\":1"}, 10s).empty())
        << events_.Since();
    ASSERT_FALSE(events_.WaitFor("events list rows", {"\"description\":\"Beach day\""}, 10s).empty()) << events_.Since();
    KeepShot(frame, "events-list-description-first-frame.png");

    // A second frame on the catalog reads the description from it: File › New Window opens one on
    // the picture selected in the file list (the day's, browsed by the click on its card).
    std::string screen;
    for (const std::string& line : events_.Lines())
        if (line.find("\"event\":\"first screen painted\"") != std::string::npos && line.find("a-2009.jpg") != std::string::npos)
            screen = line;
    ASSERT_FALSE(screen.empty()) << events_.Since();
    events_.Mark();
    Output("xdotool mousemove " + std::to_string(EventNumber(screen, "x")) + " " + std::to_string(EventNumber(screen, "y")) +
           " click 1");
    ASSERT_FALSE(events_.WaitFor("selection changed", {"\"focused\":\"a-2009.jpg\""}, 10s).empty()) << events_.Since();
    events_.Mark();
    PressMenuKey(frame, "alt+f");
    Output("xdotool key n");
    std::string second;
    ASSERT_TRUE(testing_program::WaitUntil([&] {
        for (const std::string& id : Frames(pid))
            if (id != frame) second = id;
        return !second.empty();
    }, 30s)) << ReadFile(log_) << events_.Since();
    // Its calendar opens as in the first (View › Calendar), on the events list.
    ShowCalendar(second);
    const wxRect place = ScreenRect(second);
    std::string shown;
    ASSERT_TRUE(testing_program::WaitUntil([&] {
        for (const std::string& line : events_.LinesOf("events list rows"))
            if (line.find("\"description\":\"Beach day\"") != std::string::npos &&
                place.Contains(wxPoint(EventNumber(line, "x"), EventNumber(line, "y"))))
                shown = line;
        return !shown.empty();
    }, 30s)) << events_.Since();
    KeepShot(second, "events-list-description-second-frame.png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

}  // namespace
}  // namespace CatalogDatesProgramTest_cpp
