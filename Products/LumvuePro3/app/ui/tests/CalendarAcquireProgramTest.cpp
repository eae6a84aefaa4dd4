// Scans and phone copies brought in through the started program's File › Acquire menu and found
// again: three scans at three resolutions, the last moved up to the front in the scanner wizard's
// list, become one TIFF whose pages tiffinfo reads in that new order; photos copied from a phone
// folder (taken on two days of two months) show as their days in the calendar's events list, a
// click on a day lists exactly its files, and the year view shows the two months with photos in
// bold. A category "Holidays" made from the category tree's menu in the import dialog's offline
// pane and checked there goes with the imported pictures into the catalog, where dbfread finds it.
// Shot in the light and the dark scheme.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../../import/tests/TodayText.h"
#include "AcquireProgramSteps.h"
#include "CatalogPictures.h"
#include "ImportProgramSteps.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace CalendarAcquireProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

// The files of the last "scan pages listed" event in `listed`, in the list's order.
std::vector<std::string> ListedNames(const std::string& listed) {
    std::vector<std::string> names;
    static const std::regex name("\"name\":\"([^\"]*)\"");
    for (std::sregex_iterator it(listed.begin(), listed.end(), name), end; it != end; ++it) names.push_back((*it)[1]);
    return names;
}

// The object of `array` (an event's list) that holds `part`, as far as its closing brace.
std::string EntryWith(const std::string& event, const std::string& part) {
    const size_t at = event.find(part);
    if (at == std::string::npos) return {};
    const size_t start = event.rfind('{', at);
    return event.substr(start, event.find('}', at) - start + 1);
}

class CalendarAcquireProgramTest : public AcquireProgramTest, public testing::WithParamInterface<int> {
protected:
    CalendarAcquireProgramTest() : AcquireProgramTest("calendar-acquire") {}

    void SetUp() override {
        AcquireProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        StoreColorScheme(kAppKey, DWORD(GetParam()));
        StoreUserDword(kAppKey, L"CalendarViewMode", 0);
        SetEnvironment("GTK_THEME", GetParam() == 0 ? "Adwaita" : "Adwaita:dark");
    }
    std::string Scheme() const { return GetParam() == 0 ? "light" : "dark"; }

    // A click at the centre the event `entry` gives (screen coordinates).
    static void ClickOn(const std::string& entry) {
        Output("xdotool mousemove " + std::to_string(EventNumber(entry, "x")) + " " +
               std::to_string(EventNumber(entry, "y")) + " click 1");
    }

    fs::path log_;
};

// Three scans at 50, 40 and 30 dpi; the third is selected with a click and moved up twice, so the
// list reads third, first, second; the multi-page TIFF's pages come in that order, as their widths
// read by tiffinfo show (the narrowest first, the widest second).
TEST_P(CalendarAcquireProgramTest, ScannedPagesMovedInTheListComeInTheirNewOrder) {
    const fs::path pictures = root_ / "scans";
    std::string frame, wizard, scanner;
    const pid_t pid = StartAtTheScanner(pictures, log_, frame, wizard, scanner);
    if (HasFatalFailure()) return;
    int received = 0;
    for (const int dpi : {0, 40, 30}) {
        Scan(scanner, dpi, ++received);
        if (HasFatalFailure()) return;
    }
    Events().Mark();
    PressKeys(scanner, "alt+c");
    const std::string listed =
        WaitForEvent("scan pages listed", {"\"name\":\"Scan 001", "\"name\":\"Scan 002", "\"name\":\"Scan 003"});
    ASSERT_FALSE(listed.empty()) << Events().Since() << ReadFile(log_);
    ASSERT_FALSE(WaitForEvent("acquire wizard page", {"\"page\":205", "\"next\":true"}).empty()) << Events().Since();
    const std::vector<std::string> scanned = ListedNames(listed);
    ASSERT_EQ(scanned.size(), 3u) << listed;

    // The third page picked by a click on its cell, then Move Up twice.
    Events().Mark();
    ClickOn(EntryWith(listed, "\"name\":\"" + scanned[2] + "\""));
    const std::string picked = WaitForEvent("scan pages listed", {"\"selected\":true", "\"up\":true"});
    ASSERT_FALSE(picked.empty()) << listed << "\n" << Events().Since();
    EXPECT_NE(EntryWith(picked, "\"name\":\"" + scanned[2] + "\"").find("\"selected\":true"), std::string::npos) << picked;
    const std::vector<std::vector<std::string>> orders = {{scanned[0], scanned[2], scanned[1]},
                                                          {scanned[2], scanned[0], scanned[1]}};
    const std::string up = std::to_string(EventNumber(picked, "up_x")) + " " + std::to_string(EventNumber(picked, "up_y"));
    for (const std::vector<std::string>& order : orders) {
        Events().Mark();
        // The pointer comes from outside the button: GTK takes no click on a button that became
        // sensitive under a pointer resting on it.
        Output("xdotool mousemove 1 1 mousemove " + up + " click 1");
        const std::string moved = WaitForEvent("scan pages listed", {"\"files\":[{\"name\":\"" + order[0] + "\""});
        ASSERT_FALSE(moved.empty()) << Events().Since();
        EXPECT_EQ(ListedNames(moved), order) << moved;
    }
    Keep(wizard, "calendar-acquire-scan-order-" + Scheme() + ".png");
    Events().Mark();
    PressKeys(wizard, "alt+n");
    const std::string assembled = WaitForEvent("acquire pages assembled");
    ASSERT_FALSE(assembled.empty()) << Events().Since() << ReadFile(log_);
    EXPECT_NE(assembled.find("\"code\":0,"), std::string::npos) << assembled;
    ASSERT_FALSE(WaitForEvent("acquire wizard page", {"\"page\":121"}).empty()) << Events().Since();
    Events().Mark();
    PressKeys(wizard, "alt+f");
    EXPECT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"Scan 001.tif\""}).empty())
        << Events().Since() << ReadFile(log_);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);

    // libtiff's own tool reads the pages' widths in the file's order: 30, 50 and 40 dpi.
    const fs::path tiff = pictures / "Scan 001.tif";
    ASSERT_TRUE(fs::exists(tiff));
    const std::string info = Output("tiffinfo '" + tiff.string() + "' 2>&1");
    std::vector<int> widths;
    static const std::regex width("Image Width: ([0-9]+)");
    for (std::sregex_iterator it(info.begin(), info.end(), width), end; it != end; ++it) widths.push_back(std::stoi((*it)[1]));
    ASSERT_EQ(widths.size(), 3u) << info;
    EXPECT_LT(widths[0], widths[2]) << info;
    EXPECT_LT(widths[2], widths[1]) << info;
}

// A scanned page shows in the calendar on the day it was scanned: the saved file carries the scan
// time as its date taken.
TEST_P(CalendarAcquireProgramTest, TheScansDayShowsInTheCalendar) {
    // In the user's pictures, where the wizard puts scans by default.
    const fs::path pictures = root_ / "pictures" / "scans";
    std::string frame, wizard, scanner;
    const pid_t pid = StartAtTheScanner(pictures, log_, frame, wizard, scanner);
    if (HasFatalFailure()) return;
    Scan(scanner, 0, 1);
    if (HasFatalFailure()) return;
    Events().Mark();
    PressKeys(scanner, "alt+c");
    ASSERT_FALSE(WaitForEvent("acquire wizard page", {"\"page\":205", "\"next\":true"}).empty()) << Events().Since();
    Events().Mark();
    PressKeys(wizard, "alt+n");
    ASSERT_FALSE(WaitForEvent("acquire wizard page", {"\"page\":121"}).empty()) << Events().Since();
    Events().Mark();
    PressKeys(wizard, "alt+f");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"focused\":\"Scan 001.tif\""}).empty())
        << Events().Since() << ReadFile(log_);

    // View › Calendar: today's day, with the scan on it.
    Events().Mark();
    ShowCalendar(frame, Events());
    const std::string rows = WaitForEvent("events list rows", {"\"day\":\"" + TodayText("%Y-%-m-%-d") + "\""});
    // The catalog's names with their dates taken and catalog dates, as dbfread reads them.
    const std::string dated = Output(
        "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nfor r in DBF(sys.argv[1], "
        "ignore_missing_memofile=True): print(str(r['NAME']).strip(), r['EXIFDATE'], r['VYKDATE'])\" '" +
        (root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default/Asset.dbf").string() + "' 2>&1");
    ASSERT_FALSE(rows.empty()) << Events().Since() << "\ncatalog:\n" << dated;
    Keep(frame, "calendar-acquire-scan-day-" + Scheme() + ".png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// Four photos copied from a phone folder (two taken on 30 November, two on 1 December 2026): once
// Finish has browsed the copies, the events list shows their two days, a click on a day lists
// exactly its files, and the year view shows November and December 2026 in bold and no other
// month.
TEST_P(CalendarAcquireProgramTest, ThePhoneDaysShowInTheCalendar) {
    const fs::path phone = root_ / "phone", destination = root_ / "pictures" / "phone";
    const char* taken[] = {"2026:11:30 09:00:00", "2026:11:30 09:05:00", "2026:12:01 10:00:00", "2026:12:01 10:05:00"};
    fs::create_directories(phone);
    for (int i = 0; i < 4; ++i) {
        const fs::path file = phone / ("P" + std::to_string(i) + ".jpg");
        MakePicture(file, "rgb(" + std::to_string(40 * i) + ",80,160)", "160x120");
        Output(std::string("exiftool -q -overwrite_original '-DateTimeOriginal=") + taken[i] + "' '" + file.string() + "'");
    }
    StorePhone(phone, destination);

    Events().Mark();
    const pid_t pid = Start({}, log_);
    const std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log_);
    // View › Calendar before the copy: the open events list has no day of the phone yet, and
    // learns of the copies once Finish has catalogued them.
    Events().Mark();
    ShowCalendar(frame, Events());
    // Where the view's mode box stands, for the year view below.
    const std::string box = WaitForEvent("calendar mode box painted");
    ASSERT_FALSE(box.empty()) << Events().Since();
    Events().Mark();
    CopyFromPhone(pid, frame, 4, destination, "calendar-acquire-phone-" + Scheme() + ".png");
    if (HasFatalFailure()) return;
    ASSERT_FALSE(WaitForEvent("listing complete", {"\"count\":4,"}).empty()) << Events().Since();

    // The phone's two days, in the calendar that stayed open.
    const std::string rows = WaitForEvent("events list rows", {"\"day\":\"2026-11-30\"", "\"day\":\"2026-12-1\""});
    ASSERT_FALSE(rows.empty()) << Events().Since() << ReadFile(log_) << "\ncatalog: "
                               << CatalogPictures(root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default");
    Keep(frame, "calendar-acquire-days-" + Scheme() + ".png");
    const struct {
        std::string day;
        int count;
    } days[] = {{"2026-12-1", 2}, {"2026-11-30", 2}};
    for (const auto& day : days) {
        SCOPED_TRACE(day.day);
        Events().Mark();
        ClickOn(EntryWith(rows, "\"day\":\"" + day.day + "\""));
        const std::string listing = WaitForEvent("listing complete", {"\"count\":" + std::to_string(day.count) + ","});
        ASSERT_FALSE(listing.empty()) << Events().Since();
        const std::string items = Events().ListedItems(listing);
        const bool november = day.day == "2026-11-30";
        EXPECT_NE(items.find(november ? "P0.jpg" : "P2.jpg"), std::string::npos) << items;
        EXPECT_NE(items.find(november ? "P1.jpg" : "P3.jpg"), std::string::npos) << items;
    }

    // The year view, chosen in the view's mode box: 2026 with its two months in bold.
    Events().Mark();
    Output("xdotool mousemove " + std::to_string(EventNumber(box, "x") + EventNumber(box, "width") / 2) + " " +
           std::to_string(EventNumber(box, "y") + EventNumber(box, "height") / 2) + " click 1");
    const std::string item = WaitForEvent("calendar mode item painted", {"\"item\":1,"});
    ASSERT_FALSE(item.empty()) << Events().Since();
    Events().Mark();
    ClickOn(item);
    ASSERT_FALSE(WaitForEvent("calendar mode", {"\"mode\":1"}).empty()) << Events().Since();
    // Painted first before the cache's counts came; the four photos' paint is the one to read.
    const std::string year = WaitForEvent("calendar year painted", {"\"year\":2026,\"count\":4,"});
    ASSERT_FALSE(year.empty()) << Events().Since();
    EXPECT_NE(year.find("\"bold\":\"11,12\""), std::string::npos) << year;
    Keep(frame, "calendar-acquire-year-" + Scheme() + ".png");
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

INSTANTIATE_TEST_SUITE_P(Schemes, CalendarAcquireProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 0 ? "Light" : "Dark"; });

class CalendarImportProgramTest : public ImportDialogProgramTest, public testing::WithParamInterface<int> {
protected:
    CalendarImportProgramTest() : ImportDialogProgramTest("calendar-import") {}

    void SetUp() override {
        ImportDialogProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        StoreColorScheme(kAppKey, DWORD(GetParam()));
        SetEnvironment("GTK_THEME", GetParam() == 0 ? "Adwaita" : "Adwaita:dark");
    }
    std::string Scheme() const { return GetParam() == 0 ? "light" : "dark"; }

    fs::path log_;
};

// Four pictures of a card in the import dialog: on the offline pane's categories tab a right click
// below the rows opens the tree's menu, whose New Category asks for the name "Holidays"; the new
// row is checked and the four are imported. Once the program has ended, dbfread finds each of the
// four in the catalog joined to "Holidays" and to no other category. Nothing is typed for the
// files: the categories alone bring the pictures into the catalog's joins.
TEST_P(CalendarImportProgramTest, AHolidaysCategoryMadeInTheOfflinePaneGoesWithTheImportedPictures) {
    const fs::path card = root_ / "card", destination = root_ / "imported";
    fs::create_directories(card);
    MakePictures({{"h0", "#c03030"}, {"h1", "#30c030"}, {"h2", "#3030c0"}, {"h3", "#c0c030"}}, card, "64x48");
    ASSERT_TRUE(StoreDestination(destination));
    pid_t pid = 0;
    std::string shown;
    const std::string dialog = StartAndImportFromFolder(log_, card, 4, pid, shown);
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);

    // The categories tab; a right click where the tree has no row.
    const std::string tabs = WaitForEvent("offline pane tabs");
    ASSERT_FALSE(tabs.empty()) << Events().Since();
    Events().Mark();
    ClickAt(dialog, ShownAt(tabs, "categories"));
    const std::string painted = WaitForEvent("offline categories shown");
    ASSERT_FALSE(painted.empty()) << Events().Since();
    const wxPoint below(EventNumber(painted, "below_x"), EventNumber(painted, "below_y"));
    ASSERT_GT(below.y, 0) << "the rows fill the tree: " << painted;
    std::string named;
    for (int attempt = 0; attempt < 3 && named.empty(); ++attempt) {
        ASSERT_TRUE(ActAndWaitForPopup([&] { ClickAt(dialog, below, 3); })) << Events().Since();
        // The menu's one command.
        Output("xdotool key Down Return");
        named = FindWindow(pid, "^New Category$");
    }
    ASSERT_FALSE(named.empty()) << Events().Since() << ReadFile(log_);
    Keep(named, "calendar-import-new-category-" + Scheme() + ".png");
    Events().Mark();
    Output("xdotool windowfocus --sync " + named + " type --delay 30 Holidays");
    PressKeys(named, "Return");
    ASSERT_TRUE(WaitForWindowGone(pid, "^New Category$")) << ReadFile(log_);

    // The new row, told with its box once the tree has placed it, checked by a click on the box.
    const std::string listed = WaitForEvent("offline categories shown", {"\"name\":\"Holidays\""});
    ASSERT_FALSE(listed.empty()) << Events().Since();
    const std::string holidays = EntryWith(listed, "\"name\":\"Holidays\"");
    Events().Mark();
    ClickAt(dialog, wxPoint(EventNumber(holidays, "x"), EventNumber(holidays, "y")));
    ASSERT_FALSE(WaitForEvent("offline values changed", {"\"tab\":2"}).empty()) << Events().Since();
    Keep(dialog, "calendar-import-holidays-" + Scheme() + ".png");

    ASSERT_TRUE(MarkAll(dialog, shown, 4)) << Events().Since();
    EXPECT_TRUE(PressImport(dialog, shown)) << Events().Since() << ReadFile(log_);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);

    // The catalog as dbfread reads it: its categories, and each picture joined to one with the
    // category's name.
    const fs::path script = root_ / "holidays.py";
    std::ofstream(script) << "import sys\nfrom dbfread import DBF\n"
                             "folder = sys.argv[1]\n"
                             "names = {int(r['CAT_ID']): r['NAME'].rstrip()\n"
                             "         for r in DBF(folder + '/Category.dbf', encoding='utf-8', ignore_missing_memofile=True)}\n"
                             "assets = {int(r['ASSET_ID']): r['NAME'].rstrip()\n"
                             "          for r in DBF(folder + '/Asset.dbf', encoding='utf-8', ignore_missing_memofile=True)}\n"
                             "for name in names.values(): print('category', name)\n"
                             "for r in DBF(folder + '/JoinCategoryAsset.dbf', encoding='utf-8', ignore_missing_memofile=True):\n"
                             "    print(assets.get(int(r['ASSET_ID'])), names.get(int(r['CAT_ID'])))\n";
    const fs::path catalog = root_ / "data/Vyk Systems/Catalogs/30ProBeta1/Default";
    const std::string read = Output("/usr/bin/python3 " + script.string() + " '" + catalog.string() + "' 2>&1");
    std::istringstream lines(read);
    std::set<std::string> made, pictures, categories;
    for (std::string first, second; lines >> first >> second;) {
        if (first == "category") {
            made.insert(second);
            continue;
        }
        pictures.insert(first);
        categories.insert(second);
    }
    EXPECT_TRUE(made.count("Holidays")) << read;
    EXPECT_EQ(pictures, (std::set<std::string>{"h0.jpg", "h1.jpg", "h2.jpg", "h3.jpg"})) << read;
    EXPECT_EQ(categories, std::set<std::string>{"Holidays"}) << read;
}

INSTANTIATE_TEST_SUITE_P(Schemes, CalendarImportProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 0 ? "Light" : "Dark"; });

}  // namespace
}  // namespace CalendarAcquireProgramTest_cpp
