// The category pane's metadata section in the started program, in the light and the dark scheme:
// a picture catalogued with two IPTC keywords and a city (written by exiftool, the catalog's
// tables read by dbfread); on the next start the IPTC keywords field of All Fields joins the
// commonly used fields from its menu and opens on the two keywords; a click on one lists it in
// the selective browsing pane and its picture in the file list; the field's menu takes it out
// again, and its value leaves the combination with it.
// Every step waits for the rows the pane reports having drawn (the test event log).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"

namespace MetadataSectionProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_program::Output;
using testing_program::ReadFile;

namespace {

// One row of the category pane as its last paint showed it: screen points of the label's centre,
// of the row's left edge and of its expander.
struct PaneRow {
    std::string text, parent;
    int kind = 0, x = 0, y = 0, left = 0, expander = 0;
    bool selected = false;
};

std::vector<PaneRow> RowsOf(const std::string& line) {
    static const std::regex row(
        R"re(\{"text":"([^"]*)","kind":(-?\d+),"x":(-?\d+),"y":(-?\d+),"left":(-?\d+),"expander":(-?\d+),"parent":"([^"]*)","selected":(true|false)\})re");
    std::vector<PaneRow> rows;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), row); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        rows.push_back({m[1], m[7], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6]),
                        m[8] == "true"});
    }
    return rows;
}

const PaneRow* Find(const std::vector<PaneRow>& rows, const std::string& text, int kind, const std::string& parent = {}) {
    for (const PaneRow& r : rows)
        if (r.text == text && r.kind == kind && (parent.empty() || r.parent == parent)) return &r;
    return nullptr;
}

// The rows as lines "text (kind) under parent at y", for a failure's message.
std::string Describe(const std::vector<PaneRow>& rows) {
    std::string text;
    for (const PaneRow& r : rows)
        text += r.text + " (" + std::to_string(r.kind) + ") under " + r.parent + " at " + std::to_string(r.x) + "," + std::to_string(r.y) + " expander " + std::to_string(r.expander) +
                (r.selected ? " selected" : "") + "\n";
    return text;
}

constexpr int kHead = 0, kFieldGroup = 6, kField = 7, kValue = 8, kMetadataValueEntry = 14;

class MetadataSectionProgramTest : public LumvueProgramTest, public testing::WithParamInterface<int> {
protected:
    MetadataSectionProgramTest() : LumvueProgramTest("metadata-section") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        StoreQuietNormalStart(kAppKey);
        StoreColorScheme(kAppKey, DWORD(GetParam()));
    }
    size_t rowsFrom_ = 0;  // the log's first line of the program whose rows are read
    std::string Theme() const { return GetParam() == 2 ? "dark" : "light"; }
    fs::path Catalog() const { return root_ / "data" / "Vyk Systems" / "Catalogs" / "30ProBeta1" / "Default"; }
    // What an independent reader of the catalog's tables finds catalogued of the picture `name`:
    // the lookup items its value rows name ("keywords:" and the sorted texts) and the texts of
    // its IPTC row ("iptc:" and the sorted texts), one line each.
    std::string CatalogedIptcOf(const std::string& name) {
        const fs::path script = root_ / "iptc.py";
        std::ofstream(script)
            << "import sys\nfrom dbfread import DBF\n"
               "def rows(table): return DBF(sys.argv[1] + '/' + table + '.dbf', encoding='utf-8', "
               "ignore_missing_memofile=True)\n"
               "ids = [int(r['ASSET_ID']) for r in rows('Asset') if str(r['NAME']).strip() == sys.argv[2]]\n"
               "items = {int(r['LLITEM_ID']): str(r['VALUE']).strip() for r in rows('LookupListItem')}\n"
               "named = sorted(items.get(int(r['LLITEM_ID']), '?') for r in rows('LookupValueItem') "
               "if int(r['ASSET_ID']) in ids)\n"
               "texts = sorted(v.strip() for r in rows('AssetIPTC') if int(r['ASSET_ID']) in ids "
               "for v in r.values() if isinstance(v, str) and v.strip())\n"
               "print('keywords:', ' '.join(named))\nprint('iptc:', ' '.join(texts))\n";
        return Output("/usr/bin/python3 " + script.string() + " '" + Catalog().string() + "' '" + name + "' 2>&1");
    }
    // The pane's rows once a paint showed rows that `done` accepts (the last ones otherwise).
    std::vector<PaneRow> WaitForRows(const std::function<bool(const std::vector<PaneRow>&)>& done) {
        std::vector<PaneRow> rows;
        testing_program::WaitUntil(
            [&] {
                // The last account of the program now running, whatever the log's mark.
                const std::vector<std::string> lines = Events().Lines();
                for (size_t i = lines.size(); i-- > rowsFrom_;)
                    if (lines[i].find("\"event\":\"category rows\"") != std::string::npos) {
                        rows = RowsOf(lines[i]);
                        return done(rows);
                    }
                return false;
            },
            std::chrono::seconds(20), std::chrono::milliseconds(100));
        return rows;
    }
    // Opens or closes a branch by its expander and waits for the rows its children leave or take.
    std::vector<PaneRow> Toggle(const std::vector<PaneRow>& rows, const std::string& text, int kind, bool open) {
        const PaneRow* row = Find(rows, text, kind);
        if (!row) return rows;
        const auto shown = [&](const std::vector<PaneRow>& r) {
            return std::any_of(r.begin(), r.end(), [&](const PaneRow& child) { return child.parent == text; });
        };
        if (shown(rows) == open) return rows;
        ClickOnScreen(row->expander, row->y);
        return WaitForRows([&](const auto& r) { return shown(r) == open; });
    }
    static void ClickOnScreen(int x, int y, int button = 1) {
        Output("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " + std::to_string(button));
    }
    // Opens a row's branch by its expander, left of its cell.
    static void OpenRow(const PaneRow& row) { ClickOnScreen(row.expander, row.y); }
    // A right click on the row, then the menu's entry of `key` once the menu is on the screen.
    void ChooseFromRowMenu(const PaneRow& row, const std::string& key, const std::string& shot) {
        ASSERT_TRUE(ActAndWaitForPopup([&] { ClickOnScreen(row.x, row.y, 3); })) << "the row's menu";
        Output("import -window root '" + (root_ / shot).string() + "'");
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) fs::copy_file(root_ / shot, fs::path(dir) / shot, fs::copy_options::overwrite_existing);
        Output("xdotool key " + key);
    }
};

}  // namespace

TEST_P(MetadataSectionProgramTest, AKeywordFieldJoinsTheCommonFieldsListsItsValueAndLeavesWithIt) {
    MakePictures({{"a-red", "#d02020"}, {"b-green", "#20a020"}});
    const fs::path tagged = root_ / "pictures" / "a-red.jpg";
    Output("exiftool -q -overwrite_original -Keywords=Beach -Keywords=Harbour -City=Bergen '" + tagged.string() + "'");
    ASSERT_EQ(Output("exiftool -s3 -Keywords -City '" + tagged.string() + "'"), "Beach, Harbour\nBergen\n");

    // The first start catalogues the pictures with their keywords.
    const fs::path first = root_ / "first.log";
    pid_t pid = Start({}, first);
    std::string frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(first);
    // The picture's record holds them: its value rows name both keyword items, its IPTC row the city.
    const std::string catalogued = "keywords: Beach Harbour\niptc: Bergen\n";
    std::string record;
    testing_program::WaitUntil([&] { return (record = CatalogedIptcOf("a-red.jpg")) == catalogued; },
                               std::chrono::seconds(30), std::chrono::milliseconds(200));
    ASSERT_EQ(record, catalogued) << ReadFile(first);
    ASSERT_TRUE(CloseWindow(frame));
    ASSERT_EQ(Wait(pid), 0) << ReadFile(first);

    // The second start: the section shows the commonly used fields, All Fields closed.
    const fs::path log = root_ / "second.log";
    rowsFrom_ = Events().Lines().size();
    pid = Start({}, log);
    frame = FindFrame(pid);
    ASSERT_FALSE(frame.empty()) << ReadFile(log);
    std::vector<PaneRow> rows = WaitForRows([](const auto& r) { return Find(r, "Keywords", kField, "Common Fields") != nullptr; });
    ASSERT_TRUE(Find(rows, "Keywords", kField, "Common Fields")) << Describe(rows);
    // The categories and ratings close (where open), so that the section stands in the pane.
    const auto opened = [](const std::vector<PaneRow>& r, const std::string& head) {
        return std::any_of(r.begin(), r.end(), [&](const PaneRow& row) { return row.parent == head; });
    };
    for (const char* head : {"Ratings", "Categories"}) {
        const PaneRow* row = Find(rows, head, kHead);
        ASSERT_TRUE(row) << Describe(rows);
        if (!opened(rows, head)) continue;
        ClickOnScreen(row->left + 12, row->y);
        rows = WaitForRows([&](const auto& r) { return !opened(r, head); });
        ASSERT_FALSE(opened(rows, head)) << head << "\n" << Describe(rows);
    }
    // Room for all fields: the commonly used ones close.
    rows = Toggle(rows, "Common Fields", kFieldGroup, false);
    rows = Toggle(rows, "All Fields", kFieldGroup, true);
    const PaneRow* iptc = Find(rows, "IPTC Keywords", kField, "All Fields");
    ASSERT_TRUE(iptc) << Describe(rows);
    // Its menu adds it to the commonly used fields, where it opens on the catalog's two keywords.
    ChooseFromRowMenu(*iptc, "a", "metadata-field-menu-" + Theme() + ".png");
    rows = Toggle(rows, "All Fields", kFieldGroup, false);
    rows = Toggle(rows, "Common Fields", kFieldGroup, true);
    rows = WaitForRows([](const auto& r) { return Find(r, "IPTC Keywords", kField, "Common Fields") != nullptr; });
    const PaneRow* joined = Find(rows, "IPTC Keywords", kField, "Common Fields");
    ASSERT_TRUE(joined) << Describe(rows);
    OpenRow(*joined);
    rows = WaitForRows([](const auto& r) {
        return Find(r, "Beach", kValue, "IPTC Keywords") && Find(r, "Harbour", kValue, "IPTC Keywords");
    });
    ShotForReader(frame, "metadata-section-" + Theme() + ".png");
    ASSERT_TRUE(Find(rows, "Harbour", kValue, "IPTC Keywords")) << Describe(rows);

    // View › Selective Browsing, then a click on Beach: the combination lists it.
    // The letter is shared with the calendar pane's entry, which comes first.
    ASSERT_TRUE(Events().ChooseFromMenu(frame, "alt+v", "View", "l key l key Return")) << Events().Since();
    rows = WaitForRows([](const auto& r) { return Find(r, "Beach", kValue, "IPTC Keywords") != nullptr; });
    const PaneRow* beach = Find(rows, "Beach", kValue, "IPTC Keywords");
    ASSERT_TRUE(beach) << Describe(rows);
    Events().Mark();
    ClickOnScreen(beach->x, beach->y);
    const std::string entry = "{\"kind\":" + std::to_string(kMetadataValueEntry) + ",\"text\":\"Beach\"}";
    EXPECT_FALSE(WaitForEvent("selective browsing shown", {entry}).empty()) << Events().Since();
    // The file list shows the one picture the catalog holds with the keyword.
    EXPECT_FALSE(WaitForEvent("listing complete", {"\"count\":1", "\"name\":\"a-red.jpg\""}).empty()) << Events().Since();
    rows = WaitForRows([](const auto& r) { const PaneRow* b = Find(r, "Beach", kValue); return b && b->selected; });
    EXPECT_TRUE(Find(rows, "Beach", kValue) && Find(rows, "Beach", kValue)->selected) << Describe(rows);
    ShotForReader(frame, "metadata-section-selective-" + Theme() + ".png");

    // Its menu there takes the field out again, and its value leaves the combination with it.
    joined = Find(rows, "IPTC Keywords", kField, "Common Fields");
    ASSERT_TRUE(joined) << Describe(rows);
    Events().Mark();
    ChooseFromRowMenu(*joined, "r", "metadata-field-remove-menu-" + Theme() + ".png");
    rows = WaitForRows([](const auto& r) { return !Find(r, "IPTC Keywords", kField, "Common Fields"); });
    EXPECT_FALSE(Find(rows, "IPTC Keywords", kField, "Common Fields")) << Describe(rows);
    EXPECT_TRUE(Find(rows, "Keywords", kField, "Common Fields")) << Describe(rows);
    // The combination as the pane last showed it no longer holds the value.
    std::string shown;
    EXPECT_TRUE(testing_program::WaitUntil([&] {
        const std::vector<std::string> lines = Events().LinesOf("selective browsing shown");
        shown = lines.empty() ? std::string() : lines.back();
        return !shown.empty() && shown.find(entry) == std::string::npos;
    }, std::chrono::seconds(20), std::chrono::milliseconds(100))) << shown;
    ShotForReader(frame, "metadata-section-removed-" + Theme() + ".png");
    ExpectClosesAndEnds(frame, pid, log);
}

INSTANTIATE_TEST_SUITE_P(Schemes, MetadataSectionProgramTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Light") : std::string("Dark");
                         });

}  // namespace
}  // namespace MetadataSectionProgramTest_cpp
