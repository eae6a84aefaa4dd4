// Tools › Set Metadata… in the started program: five JPEGs selected, the wizard opens on them;
// "Trip ###" typed into the IPTC caption and the start number 5 on the Advanced tab show "Trip 005"
// to "Trip 009" in the preview; the rating is chosen by focusing its combo and set to 3 stars; its
// pop-up button (the delete button's id) deletes no template; a template "t1" is saved; Start
// writes the five files, which exiftool reads back, and the catalog holds their rating. Reset
// and the template bring the values back. Every tab is kept for the reader in both schemes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "ProgramTesting/TestEventLog.h"
#include "QuietStart.h"

namespace SetMetadataProgramTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

const char* const kNames[] = {"a", "b", "c", "d", "e"};

class SetMetadataProgramTest : public LumvueProgramTest {
protected:
    SetMetadataProgramTest() : LumvueProgramTest("setmetadata") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
    }
    void MakeFive() {
        for (const auto& entry : fs::directory_iterator(root_ / "pictures")) fs::remove_all(entry.path());
        MakePictures({{"a", "#d02020"}, {"b", "#20a020"}, {"c", "#2020d0"}, {"d", "#d0d020"}, {"e", "#20d0d0"}}, {},
                     "96x64");
    }
    // The middle of `key` in the last placement event.
    static wxPoint At(const std::string& placed, const std::string& key) {
        return wxPoint(EventNumber(placed, key + "x"), EventNumber(placed, key + "y"));
    }
    // Clicks `key` of the last placement and waits for the placement of `tab`.
    std::string ShowTab(const std::string& wizard, const std::string& placed, const std::string& key, int tab) {
        Events().Mark();
        ClickFromOutside(wizard, At(placed, key));
        return WaitForEvent("set metadata placed", {"\"tab\":" + std::to_string(tab)});
    }
    // A combo box's arrow, at its right end.
    static wxPoint ArrowOf(const std::string& placed, const std::string& key) {
        return At(placed, key) + wxPoint(EventNumber(placed, key + "w") / 2 - 12, 0);
    }
    // Focuses the control `id` of the placement with a click, replaces its text by `text`.
    void TypeInto(const std::string& wizard, const std::string& placed, int id, const std::string& text) {
        ClickFromOutside(wizard, At(placed, "c" + std::to_string(id)));
        Output("xdotool key ctrl+a type --delay 30 '" + text + "'");
    }
    std::string Exif(const char* name, const std::string& tag) {
        std::string text = Output("exiftool -s3 " + tag + " '" + (root_ / "pictures" / (std::string(name) + ".jpg")).string() + "'");
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }
    // The thumbnails show one text line: the IPTC caption.
    void ShowTheCaptionUnderEachThumbnail() {
        StoreUserDword(kAppKey, L"ThumbsModeItemCount", 1);
        StoreUserDword(kAppKey, L"Thumbs00Tag", kIptcCaptionField);
        StoreUserDword(kAppKey, L"Thumbs00Count", 1);
    }
    static constexpr DWORD kIptcCaptionField = 376;
    // Opens Tools › Set Metadata… over the five selected pictures, on the DB tab: the wizard's
    // window and its first placement.
    void OpenWizard(pid_t& pid, std::string& wizard, std::string& placed) {
        StoreUserDword((std::wstring(kAppKey) + L"\\BatchSetMetadata").c_str(), L"LastTab", 4616);
        const std::string frame = StartAndSelectAll(log_, 5, pid);
        ASSERT_FALSE(frame.empty());
        ASSERT_NO_FATAL_FAILURE(ChooseSetMetadata(frame, pid, wizard, placed));
    }
    void ChooseSetMetadata(const std::string& frame, pid_t pid, std::string& wizard, std::string& placed) {
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+t", "Tools")) << Events().Since();
        Events().Mark();
        // It stands six above Batch Processing (right above Exposure), whose letter selects it
        // without running it.
        Output("xdotool key h Up Up Up Up Up Up Return");
        ASSERT_FALSE(WaitForEvent("set metadata shown", {"\"files\":5"}).empty()) << Events().Since() << ReadFile(log_);
        placed = WaitForEvent("set metadata placed");
        ASSERT_FALSE(placed.empty()) << Events().Since();
        wizard = FindWindow(pid, "^Set Metadata$");
        ASSERT_FALSE(wizard.empty());
    }
    // The placement of `tab`: the one given when it shows already, else after a click on `key`.
    std::string EnsureTab(const std::string& wizard, const std::string& placed, const std::string& key, int tab) {
        if (placed.find("\"tab\":" + std::to_string(tab) + ",") != std::string::npos) return placed;
        return ShowTab(wizard, placed, key, tab);
    }
    // Drops the list at `at` down and gives it `keys`; done once it has gone again.
    void ChooseFromList(const std::string& window, wxPoint at, const std::string& keys) {
        const std::vector<std::string> before = Popups();
        ASSERT_TRUE(ActAndWaitForPopup([&] { ClickFromOutside(window, at); })) << "the list dropped down";
        Output("xdotool key " + keys);
        EXPECT_TRUE(testing_program::WaitUntil([&] { return Popups().size() <= before.size(); }, 20s, 50ms))
            << "the list closed";
    }
    // The IPTC caption and the start number typed in: the preview shows the five counters.
    void TypeCaptionAndStart(const std::string& wizard, const std::string& opened) {
        std::string placed = EnsureTab(wizard, opened, "tab2", 4619);
        ASSERT_FALSE(placed.empty()) << Events().Since();
        Events().Mark();
        TypeInto(wizard, placed, 4378, "Trip ###");
        ASSERT_FALSE(WaitForEvent("set metadata preview", {"\"field\":\"BatchSetMetadataIptcCaption\"",
                                                           "Trip 001|Trip 002|Trip 003|Trip 004|Trip 005"})
                         .empty())
            << Events().Since();
        placed = ShowTab(wizard, opened, "tab3", 4615);
        ASSERT_FALSE(placed.empty()) << Events().Since();
        Events().Mark();
        TypeInto(wizard, placed, 4452, "5");
        ASSERT_FALSE(WaitForEvent("set metadata preview", {"Trip 005|Trip 006|Trip 007|Trip 008|Trip 009"}).empty())
            << Events().Since();
    }
    fs::path log_;
};

TEST_F(SetMetadataProgramTest, ToolsSetMetadataWritesTheFieldsOfTheSelectedFiles) {
    StoreColorScheme(kAppKey, 0);
    MakeFive();
    ShowTheCaptionUnderEachThumbnail();
    pid_t pid = 0;
    std::string wizard, opened;
    ASSERT_NO_FATAL_FAILURE(OpenWizard(pid, wizard, opened));
    ASSERT_NE(opened.find("\"tab\":4616"), std::string::npos) << opened;
    ASSERT_NO_FATAL_FAILURE(TypeCaptionAndStart(wizard, opened));

    // The rating: the focus of its combo makes it the previewed field; 3 stars from its list.
    std::string placed = ShowTab(wizard, opened, "tab0", 4616);
    ASSERT_FALSE(placed.empty()) << Events().Since();
    Events().Mark();
    ClickFromOutside(wizard, At(placed, "c4369"));
    EXPECT_FALSE(WaitForEvent("set metadata field", {"\"field\":\"BatchSetMetadataDBRating\""}).empty())
        << Events().Since();
    Events().Mark();
    // The list opens on "(Leave unchanged)", three below "3 stars".
    ASSERT_NO_FATAL_FAILURE(ChooseFromList(wizard, ArrowOf(placed, "c4369"), "Up Up Up Return"));
    EXPECT_FALSE(WaitForEvent("set metadata preview", {"\"field\":\"BatchSetMetadataDBRating\"", "3 stars|3 stars"}).empty())
        << Events().Since();

    // Saved as the template "t1".
    const std::vector<std::string> windows = Windows(pid);
    ClickFromOutside(wizard, At(placed, "newTemplate"));
    const std::string naming = NewWindow(pid, windows);
    ASSERT_FALSE(naming.empty()) << Events().Since();
    KeepForReader(SettledShot(naming), "set-metadata-new-template.png");
    Events().Mark();
    TypeText(naming, "t1");
    PressKeys(naming, "Return");
    ASSERT_FALSE(WaitForEvent("set metadata template saved", {"\"name\":\"t1\"", "\"templates\":1"}).empty())
        << Events().Since();

    // The rating's pop-up button bears the delete button's id: the field menu opens, and the
    // chosen template stays (a delete would ask first).
    Events().Mark();
    ASSERT_TRUE(ActAndWaitForPopup([&] { ClickFromOutside(wizard, At(placed, "c4370")); })) << Events().Since();
    Output("xdotool key Escape");
    EXPECT_TRUE(testing_program::WaitUntil([&] { return Popups().empty(); }, 20s, 50ms));
    EXPECT_TRUE(Events().LinesOf("message shown").empty()) << Events().Since();
    EXPECT_TRUE(Events().LinesOf("set metadata template deleted").empty());

    // The caption's text menu leads to the stored texts' editor.
    placed = ShowTab(wizard, opened, "tab2", 4619);
    ASSERT_FALSE(placed.empty()) << Events().Since();
    ASSERT_TRUE(ActAndWaitForPopup([&] { ClickFromOutside(wizard, At(placed, "c4379")); })) << Events().Since();
    Output("xdotool key Up Up Up Return");
    const std::string editor = NewWindow(pid, windows);
    ASSERT_FALSE(editor.empty()) << Events().Since();
    KeepForReader(SettledShot(editor), "set-metadata-stored-text.png");
    PressKeys(editor, "Escape");
    EXPECT_TRUE(WaitForWindowGone(pid, "^Stored Text$"));

    // Start: the five files written, no log; the run's end waits on Close.
    Events().Mark();
    ASSERT_FALSE(StartAndCloseWizard(wizard, At(placed, "next"), 0, "set metadata run", "batch set metadata",
                                     {"\"finished\":true", "\"changed\":5", "\"log\":0"})
                     .empty())
        << Events().Since() << ReadFile(log_);
    EXPECT_FALSE(WaitForEvent("set metadata run", {"\"result\":0", "\"log\":0"}).empty()) << Events().Since();
    const std::string listed = WaitForEvent("listing complete", {"\"count\":5"});
    ASSERT_FALSE(listed.empty()) << Events().Since();
    const std::string items = Events().ListedItems(listed);
    const std::string lines = Events().ListedLines(listed);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kNames[i]);
        EXPECT_EQ(Exif(kNames[i], "-IPTC:Caption-Abstract"), "Trip 00" + std::to_string(5 + i));
        // The catalog's rating, as the frame lists it.
        const size_t at = items.find(std::string(kNames[i]) + ".jpg|");
        ASSERT_NE(at, std::string::npos) << items;
        const std::string line = items.substr(at, items.find('\n', at) - at);
        EXPECT_TRUE(line.ends_with("|3")) << line;
        // The thumbnail's line shows the written caption.
        EXPECT_NE(lines.find(std::string(kNames[i]) + ".jpg|Trip 00" + std::to_string(5 + i)), std::string::npos)
            << lines;
    }

    // Again: Reset empties the fields, the template brings them back.
    const std::string frame = FindFrame(pid);
    ASSERT_NO_FATAL_FAILURE(ChooseSetMetadata(frame, pid, wizard, opened));
    const std::vector<std::string> before = Windows(pid);
    ClickFromOutside(wizard, At(opened, "reset"));
    const std::string question = NewWindow(pid, before);
    ASSERT_FALSE(question.empty()) << Events().Since();
    Events().Mark();
    PressKeys(question, "alt+y");
    ASSERT_FALSE(WaitForEvent("set metadata reset").empty()) << Events().Since();
    Events().Mark();
    ASSERT_NO_FATAL_FAILURE(ChooseFromList(wizard, ArrowOf(opened, "templates"), "Down Return"));
    ASSERT_FALSE(WaitForEvent("set metadata template loaded", {"\"name\":\"t1\""}).empty()) << Events().Since();
    placed = EnsureTab(wizard, opened, "tab2", 4619);
    ASSERT_FALSE(placed.empty()) << Events().Since();
    Events().Mark();
    ClickFromOutside(wizard, At(placed, "c4378"));
    EXPECT_FALSE(WaitForEvent("set metadata preview", {"\"field\":\"BatchSetMetadataIptcCaption\"",
                                                       "Trip 005|Trip 006|Trip 007|Trip 008|Trip 009"})
                     .empty())
        << Events().Since();
    Events().Mark();
    PressKeys(wizard, "Escape");
    EXPECT_FALSE(WaitForEvent("batch set metadata", {"\"finished\":false"}).empty()) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// A caption that the file held before the program first saw it shows under its thumbnail in the
// first listing, and again after a restart, when the catalog's record answers for the file.
TEST_F(SetMetadataProgramTest, ACaptionTheFileHoldsShowsUnderItsThumbnailAtTheFirstStartAndTheNext) {
    MakeFive();
    Output("exiftool -q -overwrite_original '-IPTC:Caption-Abstract=Harbour at dusk' '" +
           (root_ / "pictures" / "a.jpg").string() + "'");
    ASSERT_EQ(Exif("a", "-IPTC:Caption-Abstract"), "Harbour at dusk");
    ShowTheCaptionUnderEachThumbnail();
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "next start");
        Events().Mark();
        const pid_t pid = Start({}, log_);
        ASSERT_FALSE(FindFrame(pid).empty()) << ReadFile(log_);
        const std::string listed = WaitForEvent("listing complete", {"\"count\":5"});
        ASSERT_FALSE(listed.empty()) << Events().Since();
        const std::string lines = Events().ListedLines(listed);
        EXPECT_NE(lines.find("a.jpg|Harbour at dusk\n"), std::string::npos) << lines;
        EXPECT_NE(lines.find("b.jpg|\n"), std::string::npos) << lines;
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

// Each tab and sub-tab, the field menu and the finish page with its line (a PNG takes no IPTC
// caption), in the light and the dark scheme, kept for the reader.
TEST_F(SetMetadataProgramTest, EveryTabTheFieldMenuAndTheFinishPageInBothSchemes) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        StoreColorScheme(kAppKey, scheme);
        MakeFive();
        fs::remove(root_ / "pictures" / "e.jpg");
        MakePicture(root_ / "pictures" / "e.png", "#20d0d0", "96x64");
        pid_t pid = 0;
        std::string wizard, opened;
        ASSERT_NO_FATAL_FAILURE(OpenWizard(pid, wizard, opened));
        KeepForReader(SettledShot(wizard), "set-metadata-4616" + suffix + ".png");
        std::string placed;
        for (const auto& [key, tab] : {std::pair{"tab1", 4617}, {"tab3", 4615}, {"tab2", 4619}}) {
            placed = ShowTab(wizard, opened, key, tab);
            ASSERT_FALSE(placed.empty()) << key << "\n" << opened << "\n" << Events().Since();
            KeepForReader(SettledShot(wizard), "set-metadata-" + std::to_string(tab) + suffix + ".png");
        }
        const std::string iptc = placed;
        for (const auto& [key, tab] : {std::pair{"sub1", 4634}, {"sub2", 4635}, {"sub3", 4620}, {"sub0", 4619}}) {
            placed = ShowTab(wizard, iptc, key, tab);
            ASSERT_FALSE(placed.empty()) << key << "\n" << Events().Since();
            KeepForReader(SettledShot(wizard), "set-metadata-" + std::to_string(tab) + suffix + ".png");
        }
        Events().Mark();
        TypeInto(wizard, placed, 4378, "Harbour");
        ASSERT_FALSE(WaitForEvent("set metadata preview", {"Harbour|Harbour|Harbour|Harbour"}).empty()) << Events().Since();
        // The caption's text menu and the rating's field menu, which open to the right of their
        // buttons, over the screen.
        ASSERT_TRUE(ActAndWaitForPopup([&] { ClickFromOutside(wizard, At(placed, "c4379")); })) << Events().Since();
        KeepForReader(Shot("root"), "set-metadata-text-menu" + suffix + ".png");
        Output("xdotool key Escape");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return Popups().empty(); }, 20s, 50ms));
        const std::string db = ShowTab(wizard, opened, "tab0", 4616);
        ASSERT_FALSE(db.empty()) << Events().Since();
        ASSERT_TRUE(ActAndWaitForPopup([&] { ClickFromOutside(wizard, At(db, "c4370")); })) << Events().Since();
        KeepForReader(Shot("root"), "set-metadata-field-menu" + suffix + ".png");
        Output("xdotool key Escape");
        EXPECT_TRUE(testing_program::WaitUntil([&] { return Popups().empty(); }, 20s, 50ms));
        Events().Mark();
        ClickFromOutside(wizard, At(placed, "next"));
        ASSERT_FALSE(WaitForEvent("set metadata finish", {"\"lines\":1"}, 60s).empty()) << Events().Since() << ReadFile(log_);
        KeepForReader(SettledShot(wizard), "set-metadata-finish" + suffix + ".png");
        Events().Mark();
        std::string ended;
        for (int press = 0; press < 5 && ended.empty(); ++press) {
            ClickFromOutside(wizard, At(placed, "next"));
            ended = WaitForEvent("batch set metadata", {"\"finished\":true", "\"log\":1"}, 10s);
        }
        EXPECT_FALSE(ended.empty()) << Events().Since();
        EXPECT_EQ(Exif("a", "-IPTC:Caption-Abstract"), "Harbour");
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

// A read-only file among the five, the question answered No: nothing is written and the main
// page is back, its values kept.
TEST_F(SetMetadataProgramTest, NoToTheReadOnlyQuestionWritesNothingAndGoesBack) {
    StoreColorScheme(kAppKey, 0);
    MakeFive();
    fs::permissions(root_ / "pictures" / "c.jpg", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    pid_t pid = 0;
    std::string wizard, opened;
    ASSERT_NO_FATAL_FAILURE(OpenWizard(pid, wizard, opened));
    ASSERT_NO_FATAL_FAILURE(TypeCaptionAndStart(wizard, opened));
    const std::vector<std::string> before = Windows(pid);
    Events().Mark();
    ClickFromOutside(wizard, At(opened, "next"));
    const std::string question = NewWindow(pid, before);
    ASSERT_FALSE(question.empty()) << Events().Since();
    KeepForReader(SettledShot(question), "set-metadata-read-only.png");
    PressKeys(question, "alt+n");
    ASSERT_FALSE(WaitForEvent("set metadata run", {"\"result\":1", "\"changed\":0"}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("set metadata shown", {"\"files\":5"}).empty()) << "back on the main page\n" << Events().Since();
    for (const char* name : kNames) EXPECT_EQ(Exif(name, "-IPTC:Caption-Abstract"), "") << name;
    // The values are still there: the preview shows them.
    const std::string placed = ShowTab(wizard, opened, "tab2", 4619);
    ASSERT_FALSE(placed.empty()) << Events().Since();
    Events().Mark();
    ClickFromOutside(wizard, At(placed, "c4378"));
    EXPECT_FALSE(WaitForEvent("set metadata preview", {"Trip 005|Trip 006"}).empty()) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// The viewer's Tools › Batch › Set Metadata… opens the wizard on the picture on show.
TEST_F(SetMetadataProgramTest, TheViewersToolsBatchSetMetadataOpensTheWizardOnThePicture) {
    StoreColorScheme(kAppKey, 0);
    MakeFive();
    pid_t pid = 0;
    ASSERT_FALSE(OpenViewersBatchMenu("a.jpg", root_ / "pictures", log_, pid).empty());
    Events().Mark();
    Output("xdotool key m");
    ASSERT_FALSE(WaitForEvent("set metadata shown", {"\"files\":1"}).empty()) << Events().Since() << ReadFile(log_);
    const std::string wizard = FindWindow(pid, "^Set Metadata$");
    ASSERT_FALSE(wizard.empty());
    KeepForReader(SettledShot(wizard), "set-metadata-viewer.png");
    Events().Mark();
    PressKeys(wizard, "Escape");
    EXPECT_FALSE(WaitForEvent("batch set metadata", {"\"finished\":false"}).empty()) << Events().Since();
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

}  // namespace
}  // namespace SetMetadataProgramTest_cpp
