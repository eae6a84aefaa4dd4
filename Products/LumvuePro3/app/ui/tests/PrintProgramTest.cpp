// Printing in the started program over a folder of six JPEGs: File › Print… opens the general
// print dialog at the last kind with a page a picture, Next pages on, the contact-sheet button
// recomposes to one page, Escape cancels and the dialog opens again where it was left; the
// contact-sheet and output commands open their own modes; the viewer prints its list and, from the
// picture's menu, its picture; the contact sheet's sliders over twelve; the printer tab's copies and
// range, the page tab's margins under a German locale, a custom size, a contact-sheet preset and
// the captions on the preview. Both colour schemes, with the dialog kept for the reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <cstdio>
#include <string>
#include <vector>

#include "LumvueProgramTest.h"
#include "ProgramTesting/ProgramHarness.h"
#include "QuietStart.h"
#include "Registry/RegistryValues.h"
#include "ScreenText.h"

namespace PrintProgramTest_cpp {
namespace {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_program::Output;
using testing_program::ReadFile;

const std::wstring kPrintKey = std::wstring(kAppKey) + L"\\PrintOptions";
// The dialog's title in the general and full-page kinds.
constexpr const char* kDialogTitle = "^Lumvue Pro - Print$";

class PrintProgramTest : public LumvueProgramTest {
protected:
    PrintProgramTest() : LumvueProgramTest("print") {}
    void SetUp() override {
        LumvueProgramTest::SetUp();
        log_ = root_ / "program.log";
        StoreQuietNormalStart(kAppKey);
        MakePictures({{"a", "#c03030"}, {"b", "#30a030"}, {"c", "#3030c0"}, {"d", "#c0c030"}, {"e", "#30c0c0"},
                      {"f", "#c030c0"}},
                     {}, "160x120");
        // The dialog opens where it was left, not maximised.
        StoreUserDword(kPrintKey.c_str(), L"bIsMaximized", 0);
        StorePlacement({40, 30, 40 + 1150, 30 + 900});
    }
    // The text `name` under `path`, written and read as the program's records are.
    static void StoreText(const std::wstring& path, const wchar_t* name, const std::wstring& text) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_TRUE(RegWriteString(key, name, text));
        RegCloseKey(key);
    }
    static std::wstring StoredText(const std::wstring& path, const wchar_t* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return L"(no key)";
        const std::wstring text = RegReadString(key, name, L"(none)");
        RegCloseKey(key);
        return text;
    }
    static void StorePlacement(const RECT& rect) { StoreBinary(kPrintKey, L"DlgPosSize", &rect, sizeof rect); }
    static void StoreBinary(const std::wstring& path, const wchar_t* name, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    // The program started in colour scheme `scheme` with its six pictures selected.
    std::string StartSelectedInScheme(int scheme, pid_t& pid, int count = 6) {
        StoreColorScheme(kAppKey, scheme);
        return StartAndSelectAll(log_, count, pid);
    }
    // Opens File and picks the entry of `key`; the menu's line as it opened.
    std::string FromFileMenu(const std::string& frame, const std::string& key) {
        if (!Events().OpenMenu(frame, "alt+f", "File")) return {};
        const std::string opened = Events().LinesOf("menu opened").back();
        Events().Mark();
        Output("xdotool key " + key);
        return opened;
    }
    // Starts the program on its folder and waits until it listed the six pictures, none selected.
    std::string StartListed(pid_t& pid) {
        Events().Mark();
        pid = Start({}, log_);
        const std::string frame = FindFrame(pid);
        if (frame.empty() || WaitForEvent("listing complete", {"\"count\":6"}).empty()) {
            ADD_FAILURE() << "no list of six\n" << Events().Since() << ReadFile(log_);
            return {};
        }
        return frame;
    }
    // A click on the first picture, which selects it alone.
    void SelectFirst(const std::string& frame) {
        Events().Mark();
        Output("xdotool windowfocus --sync " + frame + " mousemove --window " + frame + " " +
               std::to_string(kFirstCell.x + 50) + " " + std::to_string(kFirstCell.y + 37) + " click 1");
        EXPECT_FALSE(WaitForEvent("selection changed", {"\"count\":1"}).empty()) << Events().Since();
    }
    // The point of a control the dialog's last layout reports (`name`X, `name`Y).
    wxPoint LaidOut(const std::string& name) {
        const std::vector<std::string> lines = Events().LinesOf("print dialog laid out");
        if (lines.empty()) return {};
        return {EventNumber(lines.back(), name + "X"), EventNumber(lines.back(), name + "Y")};
    }
    // The header's tab, where the dialog found it, its printed box checked (which recomposes),
    // then "Page " and Ctrl+Shift+P typed in its text; the stored text's event, empty on failure.
    std::string TypePageHeader(const std::string& dialog, int kind) {
        const std::string composed = "\"kind\":" + std::to_string(kind);
        const std::vector<std::string> tabs = Events().LinesOf("print text tabs laid out");
        if (tabs.empty()) return Failed("no text tabs");
        const wxPoint headerTab(EventNumber(tabs.back(), "tab1X"), EventNumber(tabs.back(), "tab1Y"));
        if (headerTab.x < 0) return Failed(tabs.back());
        Events().Mark();
        ClickFromOutside(dialog, headerTab);
        if (WaitForEvent("print text tab chosen", {"\"tab\":1"}).empty()) return Failed("no header tab");
        // The header page tells where its controls are once it shows.
        const std::string laidOut = WaitForEvent("print text page laid out", {"\"kind\":0"});
        if (laidOut.empty()) return Failed("no header page");
        const auto at = [&](const std::string& name) {
            return wxPoint(EventNumber(laidOut, name + "X"), EventNumber(laidOut, name + "Y"));
        };
        Events().Mark();
        ClickFromOutside(dialog, at("printed"));
        if (WaitForEvent("composition started", {composed}).empty() || WaitForEvent("composition done", {composed}).empty())
            return Failed("no composition for the printed box");
        ClickFromOutside(dialog, at("text"));
        Events().Mark();
        Output("xdotool type --delay 20 'Page '");
        Output("xdotool key ctrl+shift+p");
        const std::string stored = WaitForEvent("print text stored", {"\"kind\":0"});
        if (stored.empty()) return Failed("the text was not stored");
        return stored;
    }
    // The slider `name` of the contact sheet page, clicked where the page last laid it out and
    // moved with the keyboard from 1 to `target`; each move is waited for, so that the last one is
    // the one that composes.
    void Slide(const std::string& dialog, const std::string& name, int target) {
        const std::string laidOut = LatestOf("contact sheet page laid out");
        ASSERT_FALSE(laidOut.empty()) << Events().Since();
        const wxPoint at = SheetControl(name);
        Events().Mark();
        ClickFromOutside(dialog, at);
        // The whole number: the columns come first in the event, the rows last.
        const auto grid = [&](int value) {
            return "\"" + name + "\":" + std::to_string(value) + (name == "columns" ? "," : "}");
        };
        Output("xdotool key Home");
        ASSERT_FALSE(WaitForEvent("contact sheet grid", {grid(1)}).empty()) << Events().Since();
        for (int value = 2; value <= target; ++value) {
            Events().Mark();
            Output("xdotool key Right");
            ASSERT_FALSE(WaitForEvent("contact sheet grid", {grid(value)}).empty()) << laidOut << "\n" << Events().Since();
        }
    }
    // The wheel turned over the contact sheet page's scroll bar (button 4 up, 5 down), a notch at
    // a time, each waited for as the page's new place, until the page shows its control `name`;
    // a few notches reach either end.
    void WheelSheetUntilShown(const std::string& dialog, const std::string& name, int button) {
        const auto hidden = [&] {
            const std::string laidOut = LatestOf("contact sheet page laid out");
            const int y = EventNumber(laidOut, name + "Y");
            return y - 12 < EventNumber(laidOut, "shownTop") || y + 12 > EventNumber(laidOut, "shownBottom");
        };
        for (int turn = 0; hidden(); ++turn) {
            ASSERT_LT(turn, 8) << LatestOf("contact sheet page scrolled");
            const std::string laidOut = LatestOf("contact sheet page laid out");
            const int before = EventNumber(LatestOf("contact sheet page scrolled"), "position");
            Events().Mark();
            Output("xdotool mousemove --window " + dialog + " " + std::to_string(EventNumber(laidOut, "barX")) + " " +
                   std::to_string(EventNumber(laidOut, "barY")) + " click " + std::to_string(button));
            const std::string scrolled = WaitForEvent("contact sheet page scrolled");
            ASSERT_FALSE(scrolled.empty()) << laidOut << "\n" << Events().Since();
            const int moved = EventNumber(scrolled, "position") - before;
            ASSERT_TRUE(button == 5 ? moved > 0 : moved < 0) << scrolled << "\n" << Events().Since();
            ASSERT_FALSE(WaitForEvent("contact sheet page laid out").empty()) << Events().Since();
        }
    }
    // Where the dialog last laid out its control `name`, before the mark too.
    wxPoint DialogControl(const std::string& name) {
        const std::string laidOut = LatestOf("print dialog laid out");
        return {EventNumber(laidOut, name + "X"), EventNumber(laidOut, name + "Y")};
    }
    // Where the contact sheet page last laid out its control `name`.
    wxPoint SheetControl(const std::string& name) {
        const std::string laidOut = LatestOf("contact sheet page laid out");
        return {EventNumber(laidOut, name + "X"), EventNumber(laidOut, name + "Y")};
    }
    // The program's last line of the event `name`, before the mark too; empty when none came.
    std::string LatestOf(const std::string& name) {
        const std::vector<std::string> lines = Events().Lines();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (line->find("\"event\":\"" + name + "\"") != std::string::npos) return *line;
        return {};
    }
    // The program started in colour scheme `scheme` with its `count` pictures selected, then File ›
    // Print Contact Sheet…, composed (that event in `composed` when given); the dialog's window.
    std::string OpenContactSheet(int scheme, pid_t& pid, int count = 6, std::string* composed = nullptr) {
        const std::string frame = StartSelectedInScheme(scheme, pid, count);
        if (frame.empty()) return Failed("no frame");
        FromFileMenu(frame, "e");
        if (WaitForEvent("print dialog shown", {"\"mode\":2", "\"kind\":2"}).empty()) return Failed("no dialog");
        const std::string done = WaitForEvent("composition done", {"\"kind\":2"});
        if (done.empty()) return Failed("no composition");
        if (composed) *composed = done;
        // The first composition gives Print the focus a moment later; input goes after that.
        if (WaitForEvent("print focus moved").empty()) return Failed("no focus on Print");
        const std::string dialog = FindWindow(pid, "^Lumvue Pro - Print Contact Sheet$");
        if (dialog.empty()) return Failed("no window " + ReadFile(log_));
        return dialog;
    }
    // The program started in colour scheme `scheme` with its six pictures selected, then File ›
    // Print… shown on kind `kind` and composed (with `composed`, more parts of that event), once
    // Print has the focus; the dialog's window.
    std::string OpenFilePrint(int scheme, pid_t& pid, int kind, std::vector<std::string> composed = {}, int count = 6) {
        const std::string frame = StartSelectedInScheme(scheme, pid, count);
        if (frame.empty()) return Failed("no frame");
        FromFileMenu(frame, "p");
        const std::string kindPart = "\"kind\":" + std::to_string(kind);
        if (WaitForEvent("print dialog shown", {"\"mode\":0", kindPart}).empty()) return Failed("no dialog " + ReadFile(log_));
        composed.insert(composed.begin(), kindPart);
        if (WaitForEvent("composition done", composed).empty()) return Failed("no composition");
        if (WaitForEvent("print focus moved").empty()) return Failed("no focus on Print");
        const std::string dialog = FindWindow(pid, kind == 2 ? "^Lumvue Pro - Print Contact Sheet$" : kDialogTitle);
        if (dialog.empty()) return Failed("no window " + ReadFile(log_));
        return dialog;
    }
    // The first "preview painted" holding `parts` that the program wrote after the line `after`,
    // waited for; empty when none came.
    std::string PaintedAfter(const std::string& after, const std::vector<std::string>& parts) {
        std::string found;
        testing_program::WaitUntil(
            [&] {
                const std::vector<std::string> lines = Events().Lines();
                auto line = std::find(lines.begin(), lines.end(), after);
                for (; line != lines.end(); ++line) {
                    if (line->find("\"event\":\"preview painted\"") == std::string::npos) continue;
                    if (std::all_of(parts.begin(), parts.end(),
                                    [&](const std::string& part) { return line->find(part) != std::string::npos; })) {
                        found = *line;
                        return true;
                    }
                }
                return false;
            },
            testing_program::kHangBound, 50ms);
        return found;
    }
    void CloseAndEnd(const std::string& dialog, pid_t pid, const std::string& title) {
        Output("xdotool windowfocus --sync " + dialog + " key Escape");
        ASSERT_TRUE(WaitForWindowGone(pid, title)) << ReadFile(log_);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
    // Twelve pictures (six more, two named with an ampersand, a quotation mark and a number
    // sign) and the output kind's preset of 1000 x 1000 pixels in two columns of two rows with
    // the image map on: three sheets.
    void StoreThreeSheetsOfTwelve() {
        const std::wstring preset = kPrintKey + L"\\Presets\\OutputContactSheet\\Default";
        const SIZE sheet{1000, 1000};
        StoreBinary(preset, L"siOutputPage", &sheet, sizeof sheet);
        StoreUserDword(preset.c_str(), L"iThumbColumns", 2);
        StoreUserDword(preset.c_str(), L"iThumbRows", 2);
        StoreUserDword(preset.c_str(), L"fImageMap", 1);
        MakePictures({{"g", "#804020"}, {"h", "#208040"}, {"i", "#204080"}, {"j", "#808020"},
                      {"k & \"q\"", "#208080"}, {"l #2", "#802080"}},
                     {}, "160x120");
    }
    // The program started in colour scheme `scheme` with its twelve pictures selected, then
    // Create › Contact Sheet… composed to three pages, its output tab placed; the dialog's window.
    std::string OpenCreateContactSheet(int scheme, pid_t& pid) {
        const std::string frame = StartSelectedInScheme(scheme, pid, 12);
        if (frame.empty()) return Failed("no frame");
        if (!Events().OpenMenu(frame, "alt+c", "Create")) return Failed("no Create menu");
        Events().Mark();
        Output("xdotool key c");
        if (WaitForEvent("print dialog shown", {"\"mode\":3", "\"kind\":3"}).empty()) return Failed("no dialog");
        if (WaitForEvent("composition done", {"\"kind\":3", "\"pages\":3"}).empty()) return Failed("no composition");
        if (WaitForEvent("print output tab placed").empty()) return Failed("no output tab");
        if (WaitForEvent("print focus moved").empty()) return Failed("no focus on Create");
        const std::string dialog = FindWindow(pid, "^Lumvue Pro - Create Contact Sheet$");
        if (dialog.empty()) return Failed("no window " + ReadFile(log_));
        return dialog;
    }
    // Where the output tab last placed its control `name`.
    wxPoint OutputControl(const std::string& name) {
        const std::string placed = LatestOf("print output tab placed");
        return {EventNumber(placed, name + "X"), EventNumber(placed, name + "Y")};
    }
    // `path` typed over the output tab's name `field` ("image" or "map"), clicked where the tab
    // placed it, as a person does; waited for until the dialog holds it.
    void TypeOutputName(const std::string& dialog, const std::string& field, const fs::path& path) {
        ClickFromOutside(dialog, OutputControl(field));
        Events().Mark();
        PressKeys(dialog, "ctrl+a");
        TypeText(dialog, path.string());
        ASSERT_FALSE(WaitForEvent("print output names", {"\"" + field + "\":\"" + path.string() + "\""}).empty())
            << Events().Since();
    }
    // Create pressed on the output tab, after the mark.
    void PressCreate(const std::string& dialog) {
        Events().Mark();
        ClickFromOutside(dialog, DialogControl("print"));
        ASSERT_FALSE(WaitForEvent("print pressed", {"\"kind\":3", "\"allowed\":true"}).empty()) << Events().Since();
    }
    // The overwrite question naming the file `name` waited for (kept for the reader as `shot`
    // when given) and answered with `key`.
    void AnswerOverwrite(pid_t pid, const std::string& name, const std::string& key, const std::string& shot = {}) {
        ASSERT_FALSE(WaitForEvent("overwrite question shown", {"/" + name + "\\\""}).empty()) << name << "\n"
                                                                                              << Events().Since();
        const std::string question = FindWindow(pid, "^Replace File$");
        ASSERT_FALSE(question.empty()) << ReadFile(log_);
        if (!shot.empty()) KeepForReader(SettledShot(question), shot);
        PressKeys(question, key);
    }
    std::string Failed(const std::string& what) {
        ADD_FAILURE() << what << "\n" << Events().Since();
        return {};
    }
    fs::path log_;
};

}  // namespace

TEST_F(PrintProgramTest, FilePrintPagesThroughAPictureAPageRecomposesASheetAndOpensAgainWhereItWasLeft) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        StoreColorScheme(kAppKey, scheme);
        // The output kind is none of the general dialog's: it opens at the full page.
        StoreUserDword(kPrintKey.c_str(), L"CurPrintFormat", 3);
        pid_t pid = 0;
        const std::string frame = StartAndSelectAll(log_, 6, pid);
        ASSERT_FALSE(frame.empty());
        const std::string menu = FromFileMenu(frame, "p");
        EXPECT_NE(menu.find("\"id\":2106,\"enabled\":true"), std::string::npos) << menu;
        ASSERT_FALSE(WaitForEvent("print dialog shown", {"\"mode\":0", "\"kind\":1"}).empty())
            << Events().Since() << ReadFile(log_);
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":1", "\"pages\":6"}).empty()) << Events().Since();
        ASSERT_FALSE(WaitForEvent("print page shown", {"\"text\":\"1/6\""}).empty()) << Events().Since();
        const std::string dialog = FindWindow(pid, kDialogTitle);
        ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
        KeepForReader(SettledShot(dialog), "print-dialog" + suffix + ".png");

        const wxPoint next = LaidOut("next");
        Events().Mark();
        ClickFromOutside(dialog, next);
        EXPECT_FALSE(WaitForEvent("print page shown", {"\"text\":\"2/6\""}).empty())
            << next.x << "," << next.y << "\n" << Events().Since();

        // The contact-sheet kind by its access key.
        Events().Mark();
        Output("xdotool windowfocus --sync " + dialog + " key alt+c");
        EXPECT_FALSE(WaitForEvent("composition started", {"\"kind\":2"}).empty()) << Events().Since();
        EXPECT_FALSE(WaitForEvent("composition done", {"\"kind\":2", "\"pages\":1"}).empty()) << Events().Since();
        EXPECT_FALSE(WaitForEvent("print page shown", {"\"text\":\"1/1\""}).empty()) << Events().Since();
        KeepForReader(SettledShot(FindWindow(pid, "^Lumvue Pro - Print Contact Sheet$")),
                      "print-dialog-sheet" + suffix + ".png");

        // Moved, then cancelled: the next opening is where it was left.
        Output("xdotool windowmove --sync " + dialog + " 90 70");
        ASSERT_TRUE(testing_program::WaitUntil([&] { return ScreenRect(dialog).GetTopLeft() == wxPoint(90, 70); }, 10s))
            << Output("xwininfo -id " + dialog);
        Output("xdotool windowfocus --sync " + dialog + " key Escape");
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Print")) << ReadFile(log_);
        FromFileMenu(frame, "p");
        EXPECT_FALSE(WaitForEvent("window placed", {"\"name\":\"print dialog\"", "\"left\":90", "\"top\":70"}).empty())
            << Events().Since();
        ASSERT_FALSE(WaitForEvent("print dialog shown", {"\"mode\":0"}).empty()) << Events().Since();
        const std::string again = FindWindow(pid, kDialogTitle);
        ASSERT_FALSE(again.empty());
        Output("xdotool windowfocus --sync " + again + " key Escape");
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Print")) << ReadFile(log_);
        StorePlacement({40, 30, 40 + 1150, 30 + 900});
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

// The printer tab of File › Print… without a print server: it chooses "Print to File", its only
// destination, and shows the printer, page and sizes pages in both schemes.
TEST_F(PrintProgramTest, FilePrintChoosesPrintToFileWithoutAPrintServerAndShowsItsPages) {
    ::setenv("CUPS_SERVER", (root_ / "no-cups.sock").c_str(), 1);
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        pid_t pid = 0;
        const std::string frame = StartSelectedInScheme(scheme, pid);
        ASSERT_FALSE(frame.empty());
        FromFileMenu(frame, "p");
        ASSERT_FALSE(WaitForEvent("print printer chosen", {"\"name\":\"Print to File\"", "\"listed\":1"}).empty())
            << Events().Since() << ReadFile(log_);
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":1", "\"pages\":6"}).empty()) << Events().Since();
        const std::string dialog = FindWindow(pid, kDialogTitle);
        ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
        KeepForReader(SettledShot(dialog), std::string("print-printer-tab") + (scheme ? "-dark" : "") + ".png");
        Output("xdotool windowfocus --sync " + dialog + " key Escape");
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Print")) << ReadFile(log_);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
    ::unsetenv("CUPS_SERVER");
}

// The printer tab of File › Print… without a print server: Print to File is listed, two copies
// typed and the range of page 1 to 1 chosen recompose and show, and Cancel stores none of them:
// the printer's record is written by a print, the cancel path keeps only the custom sizes and the
// placement, so the tab opens again at one copy of all pages. Both colour schemes.
TEST_F(PrintProgramTest, CopiesAndAPageRangeChosenOnThePrinterTabAreNotKeptByCancel) {
    ::setenv("CUPS_SERVER", (root_ / "no-cups.sock").c_str(), 1);
    StoreUserDword(kPrintKey.c_str(), L"CurPrintFormat", 1);
    const std::wstring fullPage = kPrintKey + L"\\FullPage";
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        pid_t pid = 0;
        const std::string frame = StartSelectedInScheme(scheme, pid);
        ASSERT_FALSE(frame.empty());
        FromFileMenu(frame, "p");
        ASSERT_FALSE(WaitForEvent("print printer chosen", {"\"name\":\"Print to File\"", "\"listed\":1"}).empty())
            << Events().Since() << ReadFile(log_);
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":1", "\"pages\":6"}).empty()) << Events().Since();
        ASSERT_FALSE(WaitForEvent("print focus moved").empty()) << Events().Since();
        const std::string dialog = FindWindow(pid, kDialogTitle);
        ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
        const std::string shown = LatestOf("print printer page laid out");
        ASSERT_NE(shown.find("\"copies\":\"1\",\"pages\":false"), std::string::npos) << shown << "\n" << Events().Since();
        const auto at = [&](const std::string& line, const std::string& name) {
            return wxPoint(EventNumber(line, name + "X"), EventNumber(line, name + "Y"));
        };

        Events().Mark();
        ClickFromOutside(dialog, at(shown, "copies"));
        PressKeys(dialog, "ctrl+a");
        TypeText(dialog, "2");
        ASSERT_FALSE(WaitForEvent("composition started", {"\"kind\":1"}).empty()) << Events().Since();
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":1", "\"pages\":6"}).empty()) << Events().Since();
        Events().Mark();
        ClickFromOutside(dialog, at(shown, "range"));
        ASSERT_FALSE(WaitForEvent("print printer page laid out", {"\"pages\":true"}).empty()) << Events().Since();
        Events().Mark();
        ClickFromOutside(dialog, at(shown, "last"));
        PressKeys(dialog, "ctrl+a");
        TypeText(dialog, "1");
        const std::string ranged =
            WaitForEvent("print printer page laid out", {"\"copies\":\"2\",\"pages\":true,\"first\":\"1\",\"last\":\"1\"}"});
        ASSERT_FALSE(ranged.empty()) << Events().Since();
        KeepForReader(SettledShot(dialog), "print-copies-range" + suffix + ".png");

        Output("xdotool windowfocus --sync " + dialog + " key Escape");
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Print")) << ReadFile(log_);
        // The cancel path wrote the custom sizes alone.
        EXPECT_EQ(StoredText(fullPage, L"CustomFormats"), L"");
        EXPECT_EQ(StoredText(fullPage, L"LastPrinter"), L"(none)");
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, fullPage.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
        EXPECT_NE(RegQueryValueExW(key, L"LastDevMode", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        RegCloseKey(key);

        FromFileMenu(frame, "p");
        ASSERT_FALSE(WaitForEvent("print dialog shown", {"\"mode\":0", "\"kind\":1"}).empty()) << Events().Since();
        const std::string again = WaitForEvent("print printer page laid out");
        EXPECT_NE(again.find("\"copies\":\"1\",\"pages\":false"), std::string::npos) << again;
        CloseAndEnd(FindWindow(pid, kDialogTitle), pid, "^Lumvue Pro - Print");
    }
    ::unsetenv("CUPS_SERVER");
}

// The printer tab of File › Print… without a print server: two copies of page 1 to 1 printed on
// Print to File (GTK's dialog answered with its Print button) write a PDF of two pages into the
// home folder, end the dialog, and the tab opens again at two copies of page 1 to 1. Both colour
// schemes, with the toolkit's dialog and the tab opened again kept for the reader.
TEST_F(PrintProgramTest, CopiesAndAPageRangePrintedToFileAreKeptWhenTheDialogOpensAgain) {
    ::setenv("CUPS_SERVER", (root_ / "no-cups.sock").c_str(), 1);
    StoreUserDword(kPrintKey.c_str(), L"CurPrintFormat", 1);
    const std::wstring fullPage = kPrintKey + L"\\FullPage";
    const fs::path pdf = root_ / "home" / "Lumvue Pro.pdf";
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        // Each scheme starts from one copy of every page and no file.
        HKEY stored = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, fullPage.c_str(), 0, KEY_ALL_ACCESS, &stored) == ERROR_SUCCESS) {
            RegDeleteValueW(stored, L"LastDevMode");
            RegCloseKey(stored);
        }
        std::error_code ignored;
        fs::remove(pdf, ignored);
        pid_t pid = 0;
        const std::string dialog = OpenFilePrint(scheme, pid, 1, {"\"pages\":6"});
        ASSERT_FALSE(dialog.empty());
        const std::string shown = LatestOf("print printer page laid out");
        ASSERT_NE(shown.find("\"copies\":\"1\",\"pages\":false"), std::string::npos) << shown << "\n" << Events().Since();
        const std::string laidOut = LatestOf("print dialog laid out");
        const wxPoint print(EventNumber(laidOut, "printX"), EventNumber(laidOut, "printY"));
        const auto at = [&](const std::string& line, const std::string& name) {
            return wxPoint(EventNumber(line, name + "X"), EventNumber(line, name + "Y"));
        };
        Events().Mark();
        ClickFromOutside(dialog, at(shown, "copies"));
        PressKeys(dialog, "ctrl+a");
        TypeText(dialog, "2");
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":1", "\"pages\":6"}).empty()) << Events().Since();
        Events().Mark();
        ClickFromOutside(dialog, at(shown, "range"));
        ASSERT_FALSE(WaitForEvent("print printer page laid out", {"\"pages\":true"}).empty()) << Events().Since();
        Events().Mark();
        ClickFromOutside(dialog, at(shown, "last"));
        PressKeys(dialog, "ctrl+a");
        TypeText(dialog, "1");
        ASSERT_FALSE(WaitForEvent("print printer page laid out",
                                  {"\"copies\":\"2\",\"pages\":true,\"first\":\"1\",\"last\":\"1\"}"})
                         .empty())
            << Events().Since();

        // Print: GTK's own dialog names the file printer; its Print button prints.
        Events().Mark();
        ClickFromOutside(dialog, print);
        ASSERT_FALSE(WaitForEvent("print pressed", {"\"allowed\":true"}).empty()) << Events().Since();
        const std::string gtkDialog = FindWindow(pid, "^Print$");
        ASSERT_FALSE(gtkDialog.empty()) << Events().Since() << ReadFile(log_);
        KeepForReader(SettledShot(gtkDialog), "print-gtk-dialog" + suffix + ".png");
        Output("xdotool windowfocus --sync " + gtkDialog + " key alt+p");
        const std::string ended = WaitForEvent("print job ended", {"\"kind\":1", "\"started\":true"});
        ASSERT_FALSE(ended.empty()) << Events().Since() << ReadFile(log_);
        EXPECT_NE(ended.find("\"first\":1,\"last\":1,\"copies\":2"), std::string::npos) << ended;
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Print")) << ReadFile(log_);
        ASSERT_TRUE(testing_program::WaitUntil([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; }, 10s));
        const std::string info = Output("pdfinfo '" + pdf.string() + "'");
        // GTK's file printer makes the copies: page 1, twice.
        EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;

        FromFileMenu(FindFrame(pid), "p");
        ASSERT_FALSE(WaitForEvent("print dialog shown", {"\"mode\":0", "\"kind\":1"}).empty()) << Events().Since();
        const std::string again = WaitForEvent("print printer page laid out");
        EXPECT_NE(again.find("\"copies\":\"2\",\"pages\":true,\"first\":\"1\",\"last\":\"1\""), std::string::npos)
            << again;
        const std::string reopened = FindWindow(pid, kDialogTitle);
        ASSERT_FALSE(reopened.empty());
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":1"}).empty()) << Events().Since();
        KeepForReader(SettledShot(reopened), "print-kept-copies-range" + suffix + ".png");
        CloseAndEnd(reopened, pid, "^Lumvue Pro - Print");
    }
    ::unsetenv("CUPS_SERVER");
}

TEST_F(PrintProgramTest, TheSheetAndOutputCommandsNeedASelectionAndOpenTheirModes) {
    // Listed, nothing selected yet: every print command is off.
    pid_t pid = 0;
    const std::string frame = StartListed(pid);
    ASSERT_FALSE(frame.empty());
    ASSERT_TRUE(Events().OpenMenu(frame, "alt+f", "File"));
    const std::string file = Events().LinesOf("menu opened").back();
    for (int command : {2106, 10377, 10376, 12230})
        EXPECT_NE(file.find("\"id\":" + std::to_string(command) + ",\"enabled\":false"), std::string::npos)
            << command << "\n" << file;
    Output("xdotool key Escape");
    ASSERT_TRUE(Events().OpenMenu(frame, "alt+c", "Create"));
    const std::string create = Events().LinesOf("menu opened").back();
    EXPECT_NE(create.find("\"id\":2068,\"enabled\":false"), std::string::npos) << create;
    Output("xdotool key Escape");

    SelectFirst(frame);
    Events().Mark();
    Output("xdotool key ctrl+a");
    ASSERT_FALSE(WaitForEvent("selection changed", {"\"count\":6"}).empty()) << Events().Since();

    FromFileMenu(frame, "e");
    ASSERT_FALSE(WaitForEvent("print dialog shown", {"\"mode\":2", "\"kind\":2"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("composition done", {"\"kind\":2", "\"pages\":1"}).empty()) << Events().Since();
    std::string dialog = FindWindow(pid, "^Lumvue Pro - Print Contact Sheet$");
    ASSERT_FALSE(dialog.empty());
    Output("xdotool windowfocus --sync " + dialog + " key Escape");
    ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Print Contact Sheet$"));

    ASSERT_TRUE(Events().OpenMenu(frame, "alt+c", "Create")) << Events().Since();
    Events().Mark();
    Output("xdotool key c");
    ASSERT_FALSE(WaitForEvent("print dialog shown", {"\"mode\":3", "\"kind\":3"}).empty()) << Events().Since();
    EXPECT_FALSE(WaitForEvent("composition done", {"\"kind\":3"}).empty()) << Events().Since();
    dialog = FindWindow(pid, "^Lumvue Pro - Create Contact Sheet$");
    ASSERT_FALSE(dialog.empty());
    KeepForReader(SettledShot(dialog), "print-dialog-output.png");
    Output("xdotool windowfocus --sync " + dialog + " key Escape");
    ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Create Contact Sheet$"));
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// Create › Contact Sheet… over the six pictures: the output tab names ContactSheet.jpg beside
// them and Create writes it, which djpeg decodes at the stored output size. Both colour schemes,
// with the tab kept for the reader.
TEST_F(PrintProgramTest, CreateContactSheetWritesTheFileItsOutputTabNames) {
    const SIZE sheet{600, 400};
    StoreBinary(kPrintKey + L"\\Presets\\OutputContactSheet\\Default", L"siOutputPage", &sheet, sizeof sheet);
    const fs::path written = root_ / "pictures" / "ContactSheet.jpg";
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        std::error_code ignored;
        fs::remove(written, ignored);
        pid_t pid = 0;
        const std::string frame = StartSelectedInScheme(scheme, pid);
        ASSERT_FALSE(frame.empty());
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+c", "Create")) << Events().Since();
        Events().Mark();
        Output("xdotool key c");
        ASSERT_FALSE(WaitForEvent("print dialog shown", {"\"mode\":3", "\"kind\":3"}).empty()) << Events().Since();
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":3", "\"pages\":1"}).empty()) << Events().Since();
        const std::string dialog = FindWindow(pid, "^Lumvue Pro - Create Contact Sheet$");
        ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
        KeepForReader(SettledShot(dialog), std::string("print-output-tab") + (scheme ? "-dark" : "") + ".png");
        const wxPoint create = LaidOut("print");
        Events().Mark();
        ClickFromOutside(dialog, create);
        ASSERT_FALSE(WaitForEvent("print pressed", {"\"kind\":3", "\"allowed\":true"}).empty()) << Events().Since();
        const std::string ended = WaitForEvent("print job ended", {"\"kind\":3"});
        ASSERT_FALSE(ended.empty()) << Events().Since() << ReadFile(log_);
        EXPECT_NE(ended.find("\"pages\":1,\"cancelled\":false,\"failed\":false"), std::string::npos) << ended;
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Create Contact Sheet$")) << ReadFile(log_);
        const std::string header = Output("djpeg -pnm '" + written.string() + "' | head -c 15");
        EXPECT_EQ(header.substr(0, 10), "P6\n600 400") << header;
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

// File › Print Contact Sheet… over twelve pictures: the columns and rows sliders, clicked and
// moved with the keyboard as a person does, set three columns of four rows, which recomposes to
// one page. Both colour schemes, with the page kept for the reader.
TEST_F(PrintProgramTest, TheContactSheetSlidersSetThreeColumnsOfFourRowsOnOnePage) {
    MakePictures({{"g", "#804020"}, {"h", "#208040"}, {"i", "#204080"}, {"j", "#808020"}, {"k", "#208080"},
                  {"l", "#802080"}},
                 {}, "160x120");
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        pid_t pid = 0;
        const std::string dialog = OpenContactSheet(scheme, pid, 12);
        ASSERT_FALSE(dialog.empty()) << Events().Since();
        KeepForReader(SettledShot(dialog), std::string("print-contact-sheet-page") + (scheme ? "-dark" : "") + ".png");
        Slide(dialog, "columns", 3);
        // Three columns of three rows need two pages; of four, one.
        Slide(dialog, "rows", 4);
        EXPECT_NE(Events().LinesOf("contact sheet grid").back().find("\"columns\":3"), std::string::npos);
        EXPECT_FALSE(WaitForEvent("composition done", {"\"kind\":2", "\"pages\":1"}).empty()) << Events().Since();
        EXPECT_FALSE(WaitForEvent("print page shown", {"\"text\":\"1/1\""}).empty()) << Events().Since();
        KeepForReader(SettledShot(dialog), std::string("print-contact-sheet-3x4") + (scheme ? "-dark" : "") + ".png");
        Output("xdotool windowfocus --sync " + dialog + " key Escape");
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Print Contact Sheet$")) << ReadFile(log_);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

// File › Print… at the contact sheet: three columns of four rows saved as the preset "Grid 3x4"
// (its Save button below the page's visible part, reached by the wheel over the page's scroll
// bar), the kind switched to Full Page and back by the access keys, the grid changed, and the
// preset chosen again from the list brings back three columns of four rows. Both colour schemes.
TEST_F(PrintProgramTest, APresetSavedInFilePrintBringsItsGridBackAfterTheKindSwitchedAway) {
    StoreUserDword(kPrintKey.c_str(), L"CurPrintFormat", 2);
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        // Each scheme starts without the preset of the one before.
        RegDeleteKeyW(HKEY_CURRENT_USER, (kPrintKey + L"\\Presets\\PrintContactSheet\\Grid 3x4").c_str());
        pid_t pid = 0;
        const std::string dialog = OpenFilePrint(scheme, pid, 2);
        ASSERT_FALSE(dialog.empty());
        Slide(dialog, "columns", 3);
        Slide(dialog, "rows", 4);
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":2", "\"pages\":1"}).empty()) << Events().Since();

        // The wheel over the scroll bar until the Save button is inside the page's visible part:
        // a notch moves the page by its lines, so a few notches reach the page's end.
        WheelSheetUntilShown(dialog, "save", 5);
        KeepForReader(SettledShot(dialog), "print-preset-scrolled" + suffix + ".png");
        Events().Mark();
        ClickFromOutside(dialog, SheetControl("save"));
        const std::string naming = FindWindow(pid, "^Save Preset$");
        ASSERT_FALSE(naming.empty()) << LatestOf("contact sheet page laid out") << "\n" << Events().Since();
        TypeText(naming, "Grid 3x4");
        KeepForReader(SettledShot(naming), "print-preset-name" + suffix + ".png");
        PressKeys(naming, "Return");
        ASSERT_FALSE(WaitForEvent("contact sheet preset saved", {"\"name\":\"Grid 3x4\"", "\"count\":1"}).empty())
            << Events().Since();
        ASSERT_TRUE(WaitForWindowGone(pid, "^Save Preset$"));

        // Full Page and back by the kind buttons' access keys.
        Events().Mark();
        Output("xdotool windowfocus --sync " + dialog + " key alt+f");
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":1"}).empty()) << Events().Since();
        Events().Mark();
        Output("xdotool windowfocus --sync " + dialog + " key alt+c");
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":2", "\"pages\":1"}).empty()) << Events().Since();
        // The grid changed: two rows, which is no preset any more.
        // The page kept its place: back up to the rows slider.
        WheelSheetUntilShown(dialog, "rows", 4);
        Events().Mark();
        ClickFromOutside(dialog, SheetControl("rows"));
        Output("xdotool key Home");
        ASSERT_FALSE(WaitForEvent("contact sheet grid", {"\"rows\":1}"}).empty()) << Events().Since();
        Events().Mark();
        Output("xdotool key Right");
        ASSERT_FALSE(WaitForEvent("contact sheet grid", {"\"columns\":3,", "\"rows\":2}"}).empty()) << Events().Since();
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":2"}).empty()) << Events().Since();

        // The preset chosen from its list, down at the page's end again.
        WheelSheetUntilShown(dialog, "presets", 5);
        ASSERT_TRUE(ActAndWaitForPopup([&] { ClickFromOutside(dialog, SheetControl("presets")); }))
            << LatestOf("contact sheet page laid out");
        Events().Mark();
        Output("xdotool key Down Return");
        const std::string applied = WaitForEvent("contact sheet preset applied", {"\"name\":\"Grid 3x4\""});
        ASSERT_FALSE(applied.empty()) << Events().Since();
        EXPECT_NE(applied.find("\"columns\":3,\"rows\":4}"), std::string::npos) << applied;
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":2", "\"pages\":1"}).empty()) << Events().Since();
        KeepForReader(SettledShot(dialog), "print-preset-applied" + suffix + ".png");
        CloseAndEnd(dialog, pid, "^Lumvue Pro - Print");
    }
}

// The header page of a contact sheet: its tab, its printed box, then "Page " and Ctrl+Shift+P typed in
// its text, which is stored with the page-number placeholder and recomposes once, half a second
// after the last key.
TEST_F(PrintProgramTest, TypingAHeaderWithItsPageNumberKeyRecomposesOnceAfterTheLastKey) {
    pid_t pid = 0;
    const std::string frame = StartAndSelectAll(log_, 6, pid);
    ASSERT_FALSE(frame.empty());
    FromFileMenu(frame, "e");
    ASSERT_FALSE(WaitForEvent("print dialog shown", {"\"mode\":2", "\"kind\":2"}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":2"}).empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("print focus moved").empty()) << Events().Since();
    const std::string dialog = FindWindow(pid, "^Lumvue Pro - Print Contact Sheet$");
    ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
    const std::string stored = TypePageHeader(dialog, 2);
    ASSERT_FALSE(stored.empty());
    EXPECT_NE(stored.find("\"text\":\"Page [page]\""), std::string::npos) << stored;
    ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":2", "\"pages\":1"}).empty()) << Events().Since();
    EXPECT_EQ(Events().LinesOf("composition started").size(), 1u) << Events().Since();
    KeepForReader(SettledShot(dialog), "print-header-page.png");
    Output("xdotool windowfocus --sync " + dialog + " key Escape");
    ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Print Contact Sheet$")) << ReadFile(log_);
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// Create › Contact Sheet on a sheet of 400 x 400 pixels: the header typed as "Page " and
// Ctrl+Shift+P reads "Page 1" in the preview's header band once the preview holds the page. Both
// colour schemes, with the page kept for the reader.
TEST_F(PrintProgramTest, AHeaderWithItsPageNumberReadsPage1InThePreviewsHeaderBand) {
    const SIZE sheet{400, 400};
    StoreBinary(kPrintKey + L"\\Presets\\OutputContactSheet\\Default", L"siOutputPage", &sheet, sizeof sheet);
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        pid_t pid = 0;
        const std::string frame = StartSelectedInScheme(scheme, pid);
        ASSERT_FALSE(frame.empty());
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+c", "Create")) << Events().Since();
        Events().Mark();
        Output("xdotool key c");
        ASSERT_FALSE(WaitForEvent("print dialog shown", {"\"mode\":3", "\"kind\":3"}).empty()) << Events().Since();
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":3"}).empty()) << Events().Since();
        ASSERT_FALSE(WaitForEvent("print focus moved").empty()) << Events().Since();
        const std::string dialog = FindWindow(pid, "^Lumvue Pro - Create Contact Sheet$");
        ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
        ASSERT_FALSE(TypePageHeader(dialog, 3).empty());
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":3", "\"pages\":1"}).empty()) << Events().Since();
        // The preview holds the page with its six thumbnails and its header.
        const std::string painted = WaitForEvent("preview painted", {"\"kind\":3", "\"page\":1", "\"items\":6"});
        ASSERT_FALSE(painted.empty()) << Events().Since();
        KeepForReader(SettledShot(dialog), std::string("print-header-band") + (scheme ? "-dark" : "") + ".png");
        const wxRect band(EventNumber(painted, "left"), EventNumber(painted, "headerTop"), EventNumber(painted, "width"),
                          EventNumber(painted, "headerHeight") + 2);
        ASSERT_GT(band.height, 8) << painted;
        const std::string read = TextIn(root_ / "looks.png", band, root_ / "crop.png");
        EXPECT_NE(read.find("Page 1"), std::string::npos) << read << "\n" << painted;
        Output("xdotool windowfocus --sync " + dialog + " key Escape");
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Create Contact Sheet$")) << ReadFile(log_);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
}

// Whether the pixel of `shot` at (x, y) lies within `tolerance` of `colour` on each channel.
bool PixelNear(const wxImage& shot, int x, int y, const wxColour& colour, int tolerance) {
    return std::abs(shot.GetRed(x, y) - colour.Red()) <= tolerance &&
           std::abs(shot.GetGreen(x, y) - colour.Green()) <= tolerance &&
           std::abs(shot.GetBlue(x, y) - colour.Blue()) <= tolerance;
}

// The size of the pixels of `shot` in `area` within `tolerance` of `colour` on each channel.
int PixelsNear(const wxImage& shot, const wxRect& area, const wxColour& colour, int tolerance = 12) {
    int count = 0;
    const wxRect inside = area.Intersect(wxRect(shot.GetSize()));
    for (int y = inside.y; y < inside.GetBottom(); ++y)
        for (int x = inside.x; x < inside.GetRight(); ++x)
            if (PixelNear(shot, x, y, colour, tolerance)) ++count;
    return count;
}

// The bounds of the pixels of `shot` in `area` within `tolerance` of `colour`; empty when none.
wxRect ColourBounds(const wxImage& shot, const wxRect& area, const wxColour& colour, int tolerance = 24) {
    wxRect bounds;
    const wxRect inside = area.Intersect(wxRect(shot.GetSize()));
    for (int y = inside.y; y < inside.GetBottom(); ++y)
        for (int x = inside.x; x < inside.GetRight(); ++x)
            if (PixelNear(shot, x, y, colour, tolerance))
                bounds = bounds.IsEmpty() ? wxRect(x, y, 1, 1) : bounds.Union(wxRect(x, y, 1, 1));
    return bounds;
}

// A picture's place on the preview as "preview painted" tells it.
struct PaintedCell {
    std::string name;
    wxRect rect;
};

// The cells of a "preview painted" line.
std::vector<PaintedCell> CellsOf(const std::string& painted) {
    std::vector<PaintedCell> cells;
    const size_t list = painted.find("\"cells\":[");
    if (list == std::string::npos) return cells;
    // Names are JSON text: a quotation mark or a backslash comes escaped.
    const std::regex cell("\\{\"name\":\"((?:[^\"\\\\]|\\\\.)*)\",\"left\":(-?\\d+),\"top\":(-?\\d+),\"right\":(-?\\d+),\"bottom\":(-?\\d+)\\}");
    for (std::sregex_iterator m(painted.begin() + long(list), painted.end(), cell), end; m != end; ++m) {
        const int left = std::stoi((*m)[2]), top = std::stoi((*m)[3]);
        std::string name;
        const std::string escaped = (*m)[1];
        for (size_t i = 0; i < escaped.size(); ++i) name += escaped[i] == '\\' && i + 1 < escaped.size() ? escaped[++i] : escaped[i];
        cells.push_back({name, wxRect(left, top, std::stoi((*m)[4]) - left, std::stoi((*m)[5]) - top)});
    }
    return cells;
}

// Each cell of `painted` on `shot`: its picture's flat colour over its middle (corners included,
// a fifth in), and not its colour just left of it; `colours` by file name.
void ExpectCellsOnShot(const wxImage& shot, const std::string& painted, const std::map<std::string, wxColour>& colours) {
    for (const PaintedCell& cell : CellsOf(painted)) {
        SCOPED_TRACE(cell.name);
        const auto colour = colours.find(cell.name);
        ASSERT_NE(colour, colours.end());
        const wxRect& r = cell.rect;
        ASSERT_GT(r.width, 8);
        ASSERT_GT(r.height, 8);
        const int dx = r.width / 5, dy = r.height / 5;
        for (const wxPoint at : {wxPoint(r.x + r.width / 2, r.y + r.height / 2), wxPoint(r.x + dx, r.y + dy),
                                 wxPoint(r.GetRight() - dx, r.y + dy), wxPoint(r.x + dx, r.GetBottom() - dy),
                                 wxPoint(r.GetRight() - dx, r.GetBottom() - dy)})
            EXPECT_TRUE(PixelNear(shot, at.x, at.y, colour->second, 24))
                << at.x << "," << at.y << " of " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_FALSE(PixelNear(shot, r.x - 3, r.y + r.height / 2, colour->second, 24)) << r.x << "," << r.y;
    }
}

// File › Print Contact Sheet… over twelve flat-colour pictures, all selected: once composed and
// painted, each thumbnail of the first page shows its picture's colour at the cell the
// composition placed it in. Both colour schemes, with the page kept for the reader.
TEST_F(PrintProgramTest, TwelvePicturesShowOnTheContactSheetPreviewAtTheirCells) {
    MakePictures({{"g", "#804020"}, {"h", "#208040"}, {"i", "#204080"}, {"j", "#808020"}, {"k", "#208080"},
                  {"l", "#802080"}},
                 {}, "160x120");
    const std::map<std::string, wxColour> colours = {
        {"a.jpg", wxColour(0xc0, 0x30, 0x30)}, {"b.jpg", wxColour(0x30, 0xa0, 0x30)}, {"c.jpg", wxColour(0x30, 0x30, 0xc0)},
        {"d.jpg", wxColour(0xc0, 0xc0, 0x30)}, {"e.jpg", wxColour(0x30, 0xc0, 0xc0)}, {"f.jpg", wxColour(0xc0, 0x30, 0xc0)},
        {"g.jpg", wxColour(0x80, 0x40, 0x20)}, {"h.jpg", wxColour(0x20, 0x80, 0x40)}, {"i.jpg", wxColour(0x20, 0x40, 0x80)},
        {"j.jpg", wxColour(0x80, 0x80, 0x20)}, {"k.jpg", wxColour(0x20, 0x80, 0x80)}, {"l.jpg", wxColour(0x80, 0x20, 0x80)}};
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        pid_t pid = 0;
        std::string composed;
        const std::string dialog = OpenContactSheet(scheme, pid, 12, &composed);
        ASSERT_FALSE(dialog.empty()) << Events().Since();
        // The first page holds as many thumbnails as its grid; all of them drawn, none busy.
        std::string painted;
        ASSERT_TRUE(testing_program::WaitUntil([&] {
            painted = PaintedAfter(composed, {"\"kind\":2", "\"page\":1", "\"skipped\":0"});
            return !painted.empty() && !CellsOf(painted).empty() &&
                   EventNumber(painted, "items") == int(CellsOf(painted).size());
        }, testing_program::kHangBound, 50ms)) << painted << "\n" << Events().Since();
        const wxImage shot = SettledShot(dialog);
        KeepForReader(shot, std::string("print-sheet-twelve") + (scheme ? "-dark" : "") + ".png");
        ExpectCellsOnShot(shot, painted, colours);
        CloseAndEnd(dialog, pid, "^Lumvue Pro - Print Contact Sheet$");
    }
}

// File › Print… over four flat-colour pictures, all selected, in the full-page, contact-sheet and
// layout kinds chosen by the kind buttons' access keys: each kind's preview shows its pictures at
// the places its composition reports, and a paint while a kind recomposes draws no picture.
// Both colour schemes, with each kind's preview kept for the reader.
TEST_F(PrintProgramTest, FourPicturesShowAtTheirComposedPlacesInEachKindsPreview) {
    for (const char* name : {"e.jpg", "f.jpg"}) fs::remove(root_ / "pictures" / name);
    const std::map<std::string, wxColour> colours = {{"a.jpg", wxColour(0xc0, 0x30, 0x30)},
                                                     {"b.jpg", wxColour(0x30, 0xa0, 0x30)},
                                                     {"c.jpg", wxColour(0x30, 0x30, 0xc0)},
                                                     {"d.jpg", wxColour(0xc0, 0xc0, 0x30)}};
    StoreUserDword(kPrintKey.c_str(), L"CurPrintFormat", 1);
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        StoreColorScheme(kAppKey, scheme);
        pid_t pid = 0;
        const std::string frame = StartAndSelectAll(log_, 4, pid);
        ASSERT_FALSE(frame.empty());
        FromFileMenu(frame, "p");
        ASSERT_FALSE(WaitForEvent("print dialog shown", {"\"mode\":0", "\"kind\":1"}).empty())
            << Events().Since() << ReadFile(log_);
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":1", "\"pages\":4"}).empty()) << Events().Since();
        ASSERT_FALSE(WaitForEvent("print focus moved").empty()) << Events().Since();
        const std::string dialog = FindWindow(pid, kDialogTitle);
        ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
        const struct {
            int kind;
            const char* key;  // the kind button's access key; none for the kind the dialog opened at
            const char* title;
            const char* shot;
        } kinds[] = {{1, nullptr, kDialogTitle, "print-kind-full-page"},
                     {2, "alt+c", "^Lumvue Pro - Print Contact Sheet$", "print-kind-contact-sheet"},
                     {4, "alt+y", kDialogTitle, "print-kind-layout"}};
        for (const auto& k : kinds) {
            SCOPED_TRACE(k.kind);
            const std::string kindPart = "\"kind\":" + std::to_string(k.kind);
            std::string composed = LatestOf("composition done");
            if (k.key) {
                Events().Mark();
                Output("xdotool windowfocus --sync " + dialog + " key " + k.key);
                const std::string started = WaitForEvent("composition started", {kindPart});
                ASSERT_FALSE(started.empty()) << Events().Since();
                composed = WaitForEvent("composition done", {kindPart});
                ASSERT_FALSE(composed.empty()) << Events().Since();
                // Whatever the preview painted while the kind recomposed (no page yet) holds no
                // picture.
                const std::vector<std::string> lines = Events().Lines();
                auto line = std::find(lines.begin(), lines.end(), started);
                for (; line != lines.end() && *line != composed; ++line) {
                    if (line->find("\"event\":\"preview painted\"") == std::string::npos ||
                        line->find("\"page\":0") == std::string::npos)
                        continue;
                    EXPECT_NE(line->find("\"items\":0"), std::string::npos) << *line;
                    EXPECT_TRUE(CellsOf(*line).empty()) << *line;
                }
            }
            std::string painted;
            ASSERT_TRUE(testing_program::WaitUntil([&] {
                painted = PaintedAfter(composed, {kindPart, "\"page\":1", "\"skipped\":0"});
                return !painted.empty() && !CellsOf(painted).empty() &&
                       EventNumber(painted, "items") == int(CellsOf(painted).size());
            }, testing_program::kHangBound, 50ms)) << painted << "\n" << Events().Since();
            const std::string window = FindWindow(pid, k.title);
            ASSERT_FALSE(window.empty()) << ReadFile(log_);
            const wxImage shot = SettledShot(window);
            KeepForReader(shot, k.shot + suffix + ".png");
            ExpectCellsOnShot(shot, painted, colours);
            // The full page holds one picture a page, the sheet all four on page 1, the layout
            // as many as its chosen layout's cells.
            if (k.kind != 4) {
                EXPECT_EQ(CellsOf(painted).size(), k.kind == 1 ? 1u : 4u) << painted;
            }
        }
        CloseAndEnd(FindWindow(pid, kDialogTitle), pid, "^Lumvue Pro - Print");
    }
}

// File › Print… under a German locale: the Page tab shows its margins in millimetres with a
// decimal comma, and a left margin typed as "50,8" recomposes the full page, whose picture (fitted
// to the printable width) then starts an inch further right on the preview and ends where it
// did. Both colour schemes.
TEST_F(PrintProgramTest, ALeftMarginTypedInMillimetresWithACommaMovesThePictureByItOnThePreview) {
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    StoreUserDword(kPrintKey.c_str(), L"CurPrintFormat", 1);
    const wxColour red(0xc0, 0x30, 0x30);
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        pid_t pid = 0;
        const std::string frame = StartSelectedInScheme(scheme, pid);
        ASSERT_FALSE(frame.empty());
        FromFileMenu(frame, "p");
        ASSERT_FALSE(WaitForEvent("print dialog shown", {"\"mode\":0", "\"kind\":1"}).empty())
            << Events().Since() << ReadFile(log_);
        const std::string composed = WaitForEvent("composition done", {"\"kind\":1", "\"pages\":6"});
        ASSERT_FALSE(composed.empty()) << Events().Since();
        const std::string painted = PaintedAfter(composed, {"\"kind\":1", "\"page\":1", "\"items\":1"});
        ASSERT_FALSE(painted.empty()) << Events().Since();
        ASSERT_FALSE(WaitForEvent("print focus moved").empty()) << Events().Since();
        const std::string dialog = FindWindow(pid, kDialogTitle);
        ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
        const wxRect page(EventNumber(painted, "left"), EventNumber(painted, "top"), EventNumber(painted, "width"),
                          EventNumber(painted, "height"));
        const wxRect before = ColourBounds(SettledShot(dialog), page, red);
        ASSERT_GT(before.width, 20) << painted;

        // The Page tab, where the notebook's hit test found it.
        const std::string tabs = LatestOf("print settings tabs laid out");
        ASSERT_FALSE(tabs.empty()) << Events().Since();
        Events().Mark();
        ClickFromOutside(dialog, {EventNumber(tabs, "tab1X"), EventNumber(tabs, "tab1Y")});
        const std::string margins = WaitForEvent("print page tab laid out");
        ASSERT_FALSE(margins.empty()) << tabs << "\n" << Events().Since();
        EXPECT_NE(margins.find("\"left\":\"25,40\""), std::string::npos) << margins;
        KeepForReader(SettledShot(dialog), "print-margins-de" + suffix + ".png");

        Events().Mark();
        ClickFromOutside(dialog, {EventNumber(margins, "leftX"), EventNumber(margins, "leftY")});
        PressKeys(dialog, "ctrl+a");
        TypeText(dialog, "50,8");
        ASSERT_FALSE(WaitForEvent("composition started", {"\"kind\":1"}).empty()) << Events().Since();
        // An inch more on the left: the picture's left edge moves by the preview's inch.
        const int inch = page.width * 10 / 85;
        wxRect after;
        EXPECT_TRUE(WaitForShot(dialog, [&](const wxImage& shot) {
            after = ColourBounds(shot, page, red);
            return std::abs(after.x - (before.x + inch)) <= 2 && std::abs(after.GetRight() - before.GetRight()) <= 2;
        })) << before.x << "-" << before.GetRight() << " to " << after.x << "-" << after.GetRight() << ", inch " << inch
            << "\n" << Events().Since();
        KeepForReader(SettledShot(dialog), "print-margins-moved" + suffix + ".png");
        CloseAndEnd(dialog, pid, "^Lumvue Pro - Print");
    }
    ::unsetenv("LC_ALL");
    ::unsetenv("LANG");
}

// The Sizes tab of File › Print…: Add opens the custom size dialog, 4.5 by 6.5 inches typed there
// becomes a row of its own, which checked prints the picture 4.5 inches wide (its own proportions
// kept) on the preview; Cancel closes the print dialog and keeps the row in CustomFormats, height
// first. Under a locale that measures in inches, where the dialog opens in them. Both colour
// schemes.
TEST_F(PrintProgramTest, ACustomSizeAddedAndCheckedShowsOnThePreviewAndIsKeptWhenCancelled) {
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    StoreUserDword(kPrintKey.c_str(), L"CurPrintFormat", 1);
    const wxColour red(0xc0, 0x30, 0x30);
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        // Each scheme adds the row anew.
        StoreText(kPrintKey + L"\\FullPage", L"CustomFormats", L"");
        pid_t pid = 0;
        const std::string dialog = OpenFilePrint(scheme, pid, 1, {"\"pages\":6"});
        ASSERT_FALSE(dialog.empty());
        const std::string sizes = LatestOf("print sizes laid out");
        ASSERT_NE(sizes.find("\"rows\":6,"), std::string::npos) << sizes << "\n" << Events().Since();

        Events().Mark();
        ClickFromOutside(dialog, {EventNumber(sizes, "addX"), EventNumber(sizes, "addY")});
        const std::string adding = FindWindow(pid, "^Add Custom Size$");
        ASSERT_FALSE(adding.empty()) << ReadFile(log_);
        const std::string shown = WaitForEvent("custom size dialog shown", {"\"inches\":true"});
        ASSERT_FALSE(shown.empty()) << Events().Since();
        EXPECT_NE(shown.find("\"cancel\":\"Cancel\""), std::string::npos) << shown;
        for (const auto& [edit, value] : {std::pair{"first", "4.5"}, std::pair{"second", "6.5"}}) {
            ClickFromOutside(adding, {EventNumber(shown, std::string(edit) + "X"), EventNumber(shown, std::string(edit) + "Y")});
            PressKeys(adding, "ctrl+a");
            TypeText(adding, value);
        }
        KeepForReader(SettledShot(adding), "print-custom-size" + suffix + ".png");
        Events().Mark();
        ClickFromOutside(adding, {EventNumber(shown, "okX"), EventNumber(shown, "okY")});
        ASSERT_TRUE(WaitForWindowGone(pid, "^Add Custom Size$")) << ReadFile(log_);
        // The new row is listed, not checked: the user checks it.
        const std::string listed = WaitForEvent("print sizes laid out", {"\"rows\":7,"});
        ASSERT_FALSE(listed.empty()) << Events().Since();
        Events().Mark();
        ClickFromOutside(dialog, {EventNumber(listed, "row6X"), EventNumber(listed, "row6Y")});
        const std::string checked = WaitForEvent("print size checked", {"\"index\":6", "\"kind\":7"});
        ASSERT_FALSE(checked.empty()) << listed << "\n" << Events().Since();
        // The row names its height first, as the stored pair does.
        EXPECT_NE(checked.find("6.5\\\" x 4.5\\\" (165 x 114 mm)"), std::string::npos) << checked;
        const std::string composed = WaitForEvent("composition done", {"\"kind\":1", "\"pages\":6"});
        ASSERT_FALSE(composed.empty()) << Events().Since();
        const std::string painted = PaintedAfter(composed, {"\"kind\":1", "\"page\":1", "\"items\":1"});
        ASSERT_FALSE(painted.empty()) << Events().Since();
        const wxRect page(EventNumber(painted, "left"), EventNumber(painted, "top"), EventNumber(painted, "width"),
                          EventNumber(painted, "height"));
        // 4.5 inches wide on the Letter page, 4.5 x 3 / 4 high.
        const double inch = page.width / 8.5;
        wxRect picture;
        EXPECT_TRUE(WaitForShot(dialog, [&](const wxImage& shot) {
            picture = ColourBounds(shot, page, red);
            return std::abs(picture.width - 4.5 * inch) <= 2 && std::abs(picture.height - 4.5 * 0.75 * inch) <= 2;
        })) << picture.width << "x" << picture.height << ", inch " << inch << "\n" << painted;
        KeepForReader(SettledShot(dialog), "print-custom-size-checked" + suffix + ".png");

        Output("xdotool windowfocus --sync " + dialog + " key Escape");
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Print")) << ReadFile(log_);
        EXPECT_EQ(StoredText(kPrintKey + L"\\FullPage", L"CustomFormats"), L"6.500000 4.500000");
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
    ::unsetenv("LC_ALL");
}

// The contact sheet's frame: its box checked, then a colour typed into the toolkit's colour
// dialog, which the preview's frames take.
TEST_F(PrintProgramTest, AFrameColourChosenInTheColourDialogShowsInThePreviewsFrames) {
    const wxColour orange(0xff, 0x80, 0x00);
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        pid_t pid = 0;
        const std::string dialog = OpenContactSheet(scheme, pid);
        ASSERT_FALSE(dialog.empty());
        const auto preview = [&] {
            const std::string painted = WaitForEvent("preview painted", {"\"kind\":2", "\"page\":1", "\"items\":6"});
            return wxRect(EventNumber(painted, "left"), EventNumber(painted, "top"), EventNumber(painted, "width"),
                          EventNumber(painted, "height"));
        };
        const wxRect before = preview();
        ASSERT_GT(before.width, 0) << Events().Since();
        EXPECT_EQ(PixelsNear(SettledShot(dialog), before, orange), 0);

        Events().Mark();
        ClickFromOutside(dialog, SheetControl("frame"));
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":2"}).empty())
            << LatestOf("contact sheet page laid out") << "\n" << Events().Since();
        Events().Mark();
        ClickFromOutside(dialog, SheetControl("frameColour"));
        const std::string chooser = FindWindow(pid, "[Cc]olou?r");
        ASSERT_FALSE(chooser.empty()) << ReadFile(log_);
        const wxImage chooserShot = SettledShot(chooser);
        KeepForReader(chooserShot, std::string("print-frame-colour-dialog") + (scheme ? "-dark" : "") + ".png");
        // The toolkit's dialog: its colour name typed in the entry right of the wheel, taken when
        // the entry loses the focus, then Select at the bottom right.
        Output("xdotool mousemove --window " + chooser + " 368 156 click --repeat 3 1");
        Output("xdotool type --delay 20 '#FF8000'");
        Output("xdotool key Return");
        KeepForReader(SettledShot(chooser), std::string("print-frame-colour-typed") + (scheme ? "-dark" : "") + ".png");
        Output("xdotool mousemove --window " + chooser + " " + std::to_string(chooserShot.GetWidth() - 53) + " " +
               std::to_string(chooserShot.GetHeight() - 30) + " click 1");
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":2"}).empty()) << Events().Since();
        const wxRect after = preview();
        const wxImage shot = SettledShot(dialog);
        KeepForReader(shot, std::string("print-frame-colour") + (scheme ? "-dark" : "") + ".png");
        // Six framed cells: each frame is several pixels of orange around its picture.
        EXPECT_GT(PixelsNear(shot, after, orange), 6 * 40) << after.x << "," << after.y << " " << after.width << "x"
                                                            << after.height;
        CloseAndEnd(dialog, pid, "^Lumvue Pro - Print Contact Sheet$");
    }
}

// The caption page's Insert Field… opens the field picker; two fields checked there go into the
// caption's text as their tokens, and the composed captions read the pictures' values.
TEST_F(PrintProgramTest, TheCaptionPagesInsertPutsTwoPickedFieldsIntoTheCaptions) {
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        pid_t pid = 0;
        const std::string dialog = OpenContactSheet(scheme, pid);
        ASSERT_FALSE(dialog.empty());
        // The caption's tab is the first, shown when the dialog opens.
        std::string laidOut;
        for (const std::string& line : Events().LinesOf("print text page laid out"))
            if (line.find("\"kind\":2") != std::string::npos) laidOut = line;
        ASSERT_FALSE(laidOut.empty()) << Events().Since();
        const auto at = [&](const std::string& name) {
            return wxPoint(EventNumber(laidOut, name + "X"), EventNumber(laidOut, name + "Y"));
        };
        Events().Mark();
        ClickFromOutside(dialog, at("printed"));
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":2"}).empty()) << Events().Since();
        Events().Mark();
        ClickFromOutside(dialog, at("insert"));
        const std::string picker = FindWindow(pid, "^Choose Fields$");
        ASSERT_FALSE(picker.empty()) << ReadFile(log_);
        const wxImage pickerShot = SettledShot(picker);
        KeepForReader(pickerShot, std::string("print-caption-picker") + (scheme ? "-dark" : "") + ".png");
        // File opened at its expander, its first two fields checked at their boxes, as a person
        // clicks them in the toolkit's rows of 21 pixels.
        const auto clickAt = [&](int x, int y) {
            Output("xdotool mousemove --window " + picker + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        };
        clickAt(18, 44);
        SettledShot(picker);
        clickAt(55, 65);
        ASSERT_FALSE(WaitForEvent("field picker checked", {"\"count\":1"}).empty()) << Events().Since();
        clickAt(55, 86);
        const std::string second = WaitForEvent("field picker checked", {"\"count\":2"});
        ASSERT_FALSE(second.empty()) << Events().Since();
        KeepForReader(SettledShot(picker), std::string("print-caption-fields") + (scheme ? "-dark" : "") + ".png");
        Events().Mark();
        clickAt(pickerShot.GetWidth() - 61, pickerShot.GetHeight() - 26);  // OK
        ASSERT_TRUE(WaitForWindowGone(pid, "^Choose Fields$")) << ReadFile(log_);
        const std::string stored = WaitForEvent("print text stored", {"\"kind\":2"});
        ASSERT_FALSE(stored.empty()) << Events().Since();
        const std::string composed = WaitForEvent("composition done", {"\"kind\":2"});
        ASSERT_FALSE(composed.empty()) << Events().Since();
        // The first picture is a.jpg, 160 by 120.
        EXPECT_NE(composed.find("a.jpg"), std::string::npos) << stored << "\n" << composed;
        // The preview draws that caption above the first picture, large enough to read.
        const std::string painted = PaintedAfter(composed, {"\"kind\":2", "\"page\":1", "\"items\":6"});
        ASSERT_FALSE(painted.empty()) << Events().Since();
        const wxImage shot = SettledShot(dialog);
        KeepForReader(shot, std::string("print-caption-values") + (scheme ? "-dark" : "") + ".png");
        const wxRect caption(wxPoint(EventNumber(painted, "captionLeft"), EventNumber(painted, "captionTop")),
                             wxPoint(EventNumber(painted, "captionRight"), EventNumber(painted, "captionBottom") + 1));
        ASSERT_GE(caption.height, 5) << painted;
        // Twelve points on the Letter page as the preview shows it; at some three pixels of
        // x-height tesseract reads nothing, so the text's dark rows are measured. The box's
        // first row and column hold the printable area's dotted edge.
        const double emPixels = 12.0 / 72.0 * EventNumber(painted, "width") / 8.5;
        const wxRect inside(caption.x + 2, caption.y + 2, caption.width - 2, caption.height - 2);
        // Dark on the white page, antialiased edges included.
        const auto dark = [&](int x, int y) {
            return shot.GetRed(x, y) < 170 && shot.GetGreen(x, y) < 170 && shot.GetBlue(x, y) < 170;
        };
        int firstDark = -1, lastDark = -1;
        std::vector<bool> columns(size_t(std::max(inside.width, 0)));
        for (int y = inside.y; y < inside.GetBottom(); ++y)
            for (int x = inside.x; x < inside.GetRight(); ++x)
                if (dark(x, y)) {
                    if (firstDark < 0) firstDark = y;
                    lastDark = y;
                    columns[size_t(x - inside.x)] = true;
                }
        const int darkColumns = int(std::count(columns.begin(), columns.end(), true));
        ASSERT_GE(firstDark, 0) << painted;
        // "a.jpga" from its ascenders to its descenders, and six letters wide.
        EXPECT_GE(lastDark - firstDark + 1, int(emPixels * 0.6)) << firstDark << "-" << lastDark << " " << painted;
        EXPECT_LE(lastDark - firstDark + 1, int(emPixels * 1.3) + 1) << firstDark << "-" << lastDark << " " << painted;
        EXPECT_GE(darkColumns, int(emPixels * 1.5)) << painted;
        CloseAndEnd(dialog, pid, "^Lumvue Pro - Print Contact Sheet$");
    }
}

TEST_F(PrintProgramTest, TheViewerPrintsItsListAndFromThePicturesMenuItsPicture) {
    pid_t pid = 0;
    const std::string frame = StartListed(pid);
    ASSERT_FALSE(frame.empty());
    // The first picture, opened in the viewer with its folder.
    SelectFirst(frame);
    Events().Mark();
    Output("xdotool windowfocus --sync " + frame + " key Return");
    ASSERT_FALSE(WaitForEvent("viewer opened").empty()) << Events().Since();
    ASSERT_FALSE(WaitForEvent("image painted").empty()) << Events().Since();
    const std::string viewer = FindWindow(pid, "a\\.jpg - Lumvue Pro$");
    ASSERT_FALSE(viewer.empty());

    ASSERT_TRUE(Events().OpenMenu(viewer, "alt+t", "Tools")) << Events().Since();
    Events().Mark();
    Output("xdotool key p");
    ASSERT_FALSE(WaitForEvent("print dialog shown", {"\"mode\":0"}).empty()) << Events().Since() << ReadFile(log_);
    EXPECT_FALSE(WaitForEvent("composition done", {"\"kind\":1", "\"pages\":6"}).empty()) << Events().Since();
    std::string dialog = FindWindow(pid, kDialogTitle);
    ASSERT_FALSE(dialog.empty());
    Output("xdotool windowfocus --sync " + dialog + " key Escape");
    ASSERT_TRUE(WaitForWindowGone(pid, kDialogTitle));

    // The picture's menu: its Print over the one picture shown.
    ASSERT_TRUE(ActAndWaitForPopup([&] {
        Output("xdotool windowfocus --sync " + viewer + " mousemove --window " + viewer + " 500 300 click 3");
    })) << "no menu at the right click";
    Events().Mark();
    Output("xdotool key r");
    ASSERT_FALSE(WaitForEvent("print dialog shown", {"\"mode\":0"}).empty()) << Events().Since() << ReadFile(log_);
    EXPECT_FALSE(WaitForEvent("composition done", {"\"kind\":1", "\"pages\":1"}).empty()) << Events().Since();
    dialog = FindWindow(pid, kDialogTitle);
    ASSERT_FALSE(dialog.empty());
    Output("xdotool windowfocus --sync " + dialog + " key Escape");
    ASSERT_TRUE(WaitForWindowGone(pid, kDialogTitle));
    EXPECT_EQ(Run({"/kill"}), 0);
    EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
}

// File › Print… over five pictures, full page, on Print to File without a print server: the
// header typed as "Page " and its page-number key, the range 2 to 3 chosen on the printer tab and
// Print answered in GTK's dialog print pages 2 and 3 with their numbers in the header; the next
// opening (the dark scheme) keeps the header and the range and prints them again.
TEST_F(PrintProgramTest, APageRangePrintedToFileHoldsItsPagesWithTheirNumberedHeaders) {
    ::setenv("CUPS_SERVER", (root_ / "no-cups.sock").c_str(), 1);
    StoreUserDword(kPrintKey.c_str(), L"CurPrintFormat", 1);
    fs::remove(root_ / "pictures" / "f.jpg");
    const fs::path pdf = root_ / "home" / "Lumvue Pro.pdf";
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        std::error_code ignored;
        fs::remove(pdf, ignored);
        pid_t pid = 0;
        const std::string dialog = OpenFilePrint(scheme, pid, 1, {"\"pages\":5"}, 5);
        ASSERT_FALSE(dialog.empty());
        const auto at = [&](const std::string& line, const std::string& name) {
            return wxPoint(EventNumber(line, name + "X"), EventNumber(line, name + "Y"));
        };
        if (scheme == 0) {
            const std::string stored = TypePageHeader(dialog, 1);
            ASSERT_FALSE(stored.empty());
            EXPECT_NE(stored.find("\"text\":\"Page [page]\""), std::string::npos) << stored;
            ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":1", "\"pages\":5"}).empty()) << Events().Since();
            const std::string shown = LatestOf("print printer page laid out");
            Events().Mark();
            ClickFromOutside(dialog, at(shown, "range"));
            ASSERT_FALSE(WaitForEvent("print printer page laid out", {"\"pages\":true"}).empty()) << Events().Since();
            ClickFromOutside(dialog, at(shown, "first"));
            PressKeys(dialog, "ctrl+a");
            TypeText(dialog, "2");
            ClickFromOutside(dialog, at(shown, "last"));
            PressKeys(dialog, "ctrl+a");
            TypeText(dialog, "3");
        }
        ASSERT_FALSE(WaitForEvent("print printer page laid out", {"\"pages\":true,\"first\":\"2\",\"last\":\"3\""}).empty())
            << Events().Since();
        KeepForReader(SettledShot(dialog), "print-range-header" + suffix + ".png");

        Events().Mark();
        ClickFromOutside(dialog, DialogControl("print"));
        ASSERT_FALSE(WaitForEvent("print pressed", {"\"allowed\":true"}).empty()) << Events().Since();
        const std::string gtkDialog = FindWindow(pid, "^Print$");
        ASSERT_FALSE(gtkDialog.empty()) << Events().Since() << ReadFile(log_);
        KeepForReader(SettledShot(gtkDialog), "print-range-gtk-dialog" + suffix + ".png");
        Output("xdotool windowfocus --sync " + gtkDialog + " key alt+p");
        const std::string ended = WaitForEvent("print job ended", {"\"kind\":1", "\"started\":true"});
        ASSERT_FALSE(ended.empty()) << Events().Since() << ReadFile(log_);
        EXPECT_NE(ended.find("\"pages\":2,\"cancelled\":false,\"failed\":false"), std::string::npos) << ended;
        EXPECT_NE(ended.find("\"first\":2,\"last\":3"), std::string::npos) << ended;
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Print")) << ReadFile(log_);
        ASSERT_TRUE(testing_program::WaitUntil([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; }, 10s));
        const std::string info = Output("pdfinfo '" + pdf.string() + "'");
        EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
        // Each page's header names its own number: page 2 first, then page 3.
        const std::string first = Output("pdftotext -f 1 -l 1 '" + pdf.string() + "' -");
        const std::string second = Output("pdftotext -f 2 -l 2 '" + pdf.string() + "' -");
        EXPECT_NE(first.find("Page 2"), std::string::npos) << first;
        EXPECT_EQ(first.find("Page 3"), std::string::npos) << first;
        EXPECT_NE(second.find("Page 3"), std::string::npos) << second;
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
    ::unsetenv("CUPS_SERVER");
}

// File › Print Contact Sheet… over twelve flat-colour pictures, all selected, two of them named
// with an ampersand, a quotation mark and a number sign: three columns of two rows make two
// pages, which Print to File writes; at 100 dpi each page shows every picture's colour at the
// centre of the cell the preview drew it in. Both colour schemes.
TEST_F(PrintProgramTest, AThreeByTwoContactSheetPrintedToFileShowsEachCellsColourAtItsCentre) {
    ::setenv("CUPS_SERVER", (root_ / "no-cups.sock").c_str(), 1);
    MakePictures({{"g", "#804020"}, {"h", "#208040"}, {"i", "#204080"}, {"j", "#808020"}, {"k & \"q\"", "#208080"},
                  {"l #2", "#802080"}},
                 {}, "160x120");
    const std::map<std::string, wxColour> colours = {
        {"a.jpg", wxColour(0xc0, 0x30, 0x30)}, {"b.jpg", wxColour(0x30, 0xa0, 0x30)},
        {"c.jpg", wxColour(0x30, 0x30, 0xc0)}, {"d.jpg", wxColour(0xc0, 0xc0, 0x30)},
        {"e.jpg", wxColour(0x30, 0xc0, 0xc0)}, {"f.jpg", wxColour(0xc0, 0x30, 0xc0)},
        {"g.jpg", wxColour(0x80, 0x40, 0x20)}, {"h.jpg", wxColour(0x20, 0x80, 0x40)},
        {"i.jpg", wxColour(0x20, 0x40, 0x80)}, {"j.jpg", wxColour(0x80, 0x80, 0x20)},
        {"k & \"q\".jpg", wxColour(0x20, 0x80, 0x80)}, {"l #2.jpg", wxColour(0x80, 0x20, 0x80)}};
    const fs::path pdf = root_ / "home" / "Lumvue Pro.pdf";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        std::error_code ignored;
        fs::remove(pdf, ignored);
        pid_t pid = 0;
        const std::string dialog = OpenContactSheet(scheme, pid, 12);
        ASSERT_FALSE(dialog.empty()) << Events().Since();
        Slide(dialog, "columns", 3);
        Slide(dialog, "rows", 2);
        ASSERT_FALSE(WaitForEvent("composition done", {"\"kind\":2", "\"pages\":2"}).empty()) << Events().Since();
        const std::string composed = Events().LinesOf("composition done").back();
        // The cells of both pages as the preview draws them, paged on by Next.
        std::vector<std::string> painted(2);
        ASSERT_TRUE(testing_program::WaitUntil([&] {
            painted[0] = PaintedAfter(composed, {"\"kind\":2", "\"page\":1", "\"items\":6", "\"skipped\":0"});
            return !painted[0].empty() && CellsOf(painted[0]).size() == 6;
        }, testing_program::kHangBound, 50ms)) << Events().Since();
        KeepForReader(SettledShot(dialog), "print-sheet-3x2" + suffix + ".png");
        Events().Mark();
        ClickFromOutside(dialog, DialogControl("next"));
        ASSERT_FALSE(WaitForEvent("print page shown", {"\"text\":\"2/2\""}).empty()) << Events().Since();
        const std::string paged = Events().LinesOf("print page shown").back();
        ASSERT_TRUE(testing_program::WaitUntil([&] {
            painted[1] = PaintedAfter(paged, {"\"kind\":2", "\"page\":2", "\"items\":6", "\"skipped\":0"});
            return !painted[1].empty() && CellsOf(painted[1]).size() == 6;
        }, testing_program::kHangBound, 50ms)) << Events().Since();

        Events().Mark();
        ClickFromOutside(dialog, DialogControl("print"));
        ASSERT_FALSE(WaitForEvent("print pressed", {"\"allowed\":true"}).empty()) << Events().Since();
        const std::string gtkDialog = FindWindow(pid, "^Print$");
        ASSERT_FALSE(gtkDialog.empty()) << Events().Since() << ReadFile(log_);
        KeepForReader(SettledShot(gtkDialog), "print-sheet-3x2-gtk-dialog" + suffix + ".png");
        Output("xdotool windowfocus --sync " + gtkDialog + " key alt+p");
        const std::string ended = WaitForEvent("print job ended", {"\"kind\":2", "\"started\":true"});
        ASSERT_FALSE(ended.empty()) << Events().Since() << ReadFile(log_);
        EXPECT_NE(ended.find("\"pages\":2,\"cancelled\":false,\"failed\":false"), std::string::npos) << ended;
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Print")) << ReadFile(log_);
        ASSERT_TRUE(testing_program::WaitUntil([&] { return fs::exists(pdf) && fs::file_size(pdf) > 0; }, 10s));
        const std::string info = Output("pdfinfo '" + pdf.string() + "'");
        EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
        for (int page = 1; page <= 2; ++page) {
            SCOPED_TRACE(page);
            const fs::path prefix = root_ / ("sheet-page" + std::to_string(page));
            Output("pdftoppm -r 100 -f " + std::to_string(page) + " -l " + std::to_string(page) + " -png -singlefile '" +
                   pdf.string() + "' '" + prefix.string() + "'");
            const wxImage printed(wxString(prefix.string() + ".png"));
            ASSERT_TRUE(printed.IsOk()) << prefix;
            const std::string& line = painted[size_t(page - 1)];
            // The preview shows the paper whole: its pixels scale onto the PDF's page.
            const double left = EventNumber(line, "left"), top = EventNumber(line, "top");
            const double sx = printed.GetWidth() / double(EventNumber(line, "width")),
                         sy = printed.GetHeight() / double(EventNumber(line, "height"));
            for (const PaintedCell& cell : CellsOf(line)) {
                SCOPED_TRACE(cell.name);
                const auto colour = colours.find(cell.name);
                ASSERT_NE(colour, colours.end());
                const int x = int((cell.rect.x + cell.rect.width / 2.0 - left) * sx),
                          y = int((cell.rect.y + cell.rect.height / 2.0 - top) * sy);
                EXPECT_TRUE(PixelNear(printed, x, y, colour->second, 24))
                    << x << "," << y << ": " << int(printed.GetRed(x, y)) << " " << int(printed.GetGreen(x, y)) << " "
                    << int(printed.GetBlue(x, y));
            }
        }
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
    }
    ::unsetenv("CUPS_SERVER");
}

// File › Print… over six pictures, full page, on Print to File: the job held as its second page
// begins, Cancel in its progress window stops it there: the job tells one page and its cancel,
// the dialog ends, and no PDF is left. Both colour schemes, the progress window kept for
// the reader.
TEST_F(PrintProgramTest, CancelInTheProgressWindowDuringPage2EndsTheJobAndLeavesNoFile) {
    ::setenv("CUPS_SERVER", (root_ / "no-cups.sock").c_str(), 1);
    StoreUserDword(kPrintKey.c_str(), L"CurPrintFormat", 1);
    const fs::path pdf = root_ / "home" / "Lumvue Pro.pdf";
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        std::error_code ignored;
        fs::remove(pdf, ignored);
        pid_t pid = 0;
        const std::string dialog = OpenFilePrint(scheme, pid, 1, {"\"pages\":6"});
        ASSERT_FALSE(dialog.empty());
        std::ofstream(HoldFile("print page")).put('\n');
        Events().Mark();
        ClickFromOutside(dialog, DialogControl("print"));
        ASSERT_FALSE(WaitForEvent("print pressed", {"\"allowed\":true"}).empty()) << Events().Since();
        const std::string gtkDialog = FindWindow(pid, "^Print$");
        ASSERT_FALSE(gtkDialog.empty()) << Events().Since() << ReadFile(log_);
        Output("xdotool windowfocus --sync " + gtkDialog + " key alt+p");
        ASSERT_FALSE(WaitForEvent("held", {"\"at\":\"print page\""}).empty()) << Events().Since() << ReadFile(log_);
        const std::string progress = FindWindow(pid, "^Printing$");
        ASSERT_FALSE(progress.empty()) << ReadFile(log_);
        const wxImage shot = SettledShot(progress);
        KeepForReader(shot, "print-job-progress" + suffix + ".png");
        // Cancel is the window's bottom row, centred under the bar.
        Output("xdotool mousemove --window " + progress + " " + std::to_string(shot.GetWidth() / 2) + " " +
               std::to_string(shot.GetHeight() - 26) + " click 1");
        const std::string ended = WaitForEvent("print job ended", {"\"kind\":1"});
        fs::remove(HoldFile("print page"));
        ASSERT_FALSE(ended.empty()) << Events().Since() << ReadFile(log_);
        EXPECT_NE(ended.find("\"pages\":1,\"cancelled\":true,\"failed\":false"), std::string::npos) << ended;
        EXPECT_TRUE(WaitForWindowGone(pid, "^Printing$")) << ReadFile(log_);
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Print")) << ReadFile(log_);
        // GTK spools a job and sends it whole: the cancelled one leaves no file, not a part of one.
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
        EXPECT_FALSE(fs::exists(pdf));
    }
    ::unsetenv("CUPS_SERVER");
}

// Create › Contact Sheet… over twelve flat-colour pictures, all selected, two of them named with
// an ampersand, a quotation mark and a number sign, at the stored output size of 1000 x 1000 in
// two columns of two rows with the image map on: Create writes ContactSheet.jpg,
// ContactSheet2.jpg and ContactSheet3.jpg, which djpeg decodes at 1000 x 1000 with each picture's
// colour at the centre of the cell the preview drew it in, and a map beside each, whose image and
// links Python's HTML parser reads back as the files' own names inside the sheet. Both colour
// schemes.
TEST_F(PrintProgramTest, CreateContactSheetWritesThreeNumberedSheetsWithTheirMaps) {
    StoreThreeSheetsOfTwelve();
    const std::map<std::string, wxColour> colours = {
        {"a.jpg", wxColour(0xc0, 0x30, 0x30)}, {"b.jpg", wxColour(0x30, 0xa0, 0x30)},
        {"c.jpg", wxColour(0x30, 0x30, 0xc0)}, {"d.jpg", wxColour(0xc0, 0xc0, 0x30)},
        {"e.jpg", wxColour(0x30, 0xc0, 0xc0)}, {"f.jpg", wxColour(0xc0, 0x30, 0xc0)},
        {"g.jpg", wxColour(0x80, 0x40, 0x20)}, {"h.jpg", wxColour(0x20, 0x80, 0x40)},
        {"i.jpg", wxColour(0x20, 0x40, 0x80)}, {"j.jpg", wxColour(0x80, 0x80, 0x20)},
        {"k & \"q\".jpg", wxColour(0x20, 0x80, 0x80)}, {"l #2.jpg", wxColour(0x80, 0x20, 0x80)}};
    const fs::path pictures = root_ / "pictures";
    const auto numbered = [](const std::string& stem, const std::string& extension, int n) {
        return stem + (n == 1 ? std::string() : std::to_string(n)) + extension;
    };
    const fs::path script = root_ / "map.py";
    std::ofstream(script) << R"(import sys, html.parser, urllib.parse
class P(html.parser.HTMLParser):
    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'img': print('img', urllib.parse.unquote(a['src']))
        if tag == 'area': print('area', a['coords'], urllib.parse.unquote(a['href']))
p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); p.close()
)";
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNM)) wxImage::AddHandler(new wxPNMHandler);
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        for (int n = 1; n <= 3; ++n) {
            std::error_code ignored;
            fs::remove(pictures / numbered("ContactSheet", ".jpg", n), ignored);
            fs::remove(pictures / numbered("ImageMap", ".htm", n), ignored);
        }
        pid_t pid = 0;
        const std::string frame = StartSelectedInScheme(scheme, pid, 12);
        ASSERT_FALSE(frame.empty());
        ASSERT_TRUE(Events().OpenMenu(frame, "alt+c", "Create")) << Events().Since();
        Events().Mark();
        Output("xdotool key c");
        ASSERT_FALSE(WaitForEvent("print dialog shown", {"\"mode\":3", "\"kind\":3"}).empty()) << Events().Since();
        const std::string composed = WaitForEvent("composition done", {"\"kind\":3", "\"pages\":3"});
        ASSERT_FALSE(composed.empty()) << Events().Since();
        const std::string dialog = FindWindow(pid, "^Lumvue Pro - Create Contact Sheet$");
        ASSERT_FALSE(dialog.empty()) << ReadFile(log_);
        // Each page's cells as the preview draws them, paged on by Next.
        std::vector<std::string> painted(3);
        std::string after = composed;
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            if (n > 1) {
                Events().Mark();
                ClickFromOutside(dialog, DialogControl("next"));
                after = WaitForEvent("print page shown", {"\"text\":\"" + std::to_string(n) + "/3\""});
                ASSERT_FALSE(after.empty()) << Events().Since();
            }
            ASSERT_TRUE(testing_program::WaitUntil([&] {
                painted[size_t(n - 1)] =
                    PaintedAfter(after, {"\"kind\":3", "\"page\":" + std::to_string(n) + ",", "\"skipped\":0"});
                return !painted[size_t(n - 1)].empty() && CellsOf(painted[size_t(n - 1)]).size() == 4;
            }, testing_program::kHangBound, 50ms)) << Events().Since();
        }
        KeepForReader(SettledShot(dialog), "print-output-three-sheets" + suffix + ".png");
        Events().Mark();
        ClickFromOutside(dialog, DialogControl("print"));
        ASSERT_FALSE(WaitForEvent("print pressed", {"\"kind\":3", "\"allowed\":true"}).empty()) << Events().Since();
        const std::string ended = WaitForEvent("print job ended", {"\"kind\":3"});
        ASSERT_FALSE(ended.empty()) << Events().Since() << ReadFile(log_);
        EXPECT_NE(ended.find("\"pages\":3,\"cancelled\":false,\"failed\":false"), std::string::npos) << ended;
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Create Contact Sheet$")) << ReadFile(log_);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);

        for (int n = 1; n <= 3; ++n) {
            const std::string image = numbered("ContactSheet", ".jpg", n);
            SCOPED_TRACE(image);
            const fs::path ppm = root_ / ("sheet" + std::to_string(n) + ".ppm");
            Output("djpeg -pnm '" + (pictures / image).string() + "' > '" + ppm.string() + "'");
            const wxImage read(wxString(ppm.string()), wxBITMAP_TYPE_PNM);
            ASSERT_TRUE(read.IsOk());
            ASSERT_EQ(read.GetWidth(), 1000);
            ASSERT_EQ(read.GetHeight(), 1000);
            const std::string& line = painted[size_t(n - 1)];
            const double left = EventNumber(line, "left"), top = EventNumber(line, "top");
            const double sx = 1000.0 / EventNumber(line, "width"), sy = 1000.0 / EventNumber(line, "height");
            std::vector<std::string> names;
            for (const PaintedCell& cell : CellsOf(line)) {
                SCOPED_TRACE(cell.name);
                names.push_back(cell.name);
                const auto colour = colours.find(cell.name);
                ASSERT_NE(colour, colours.end());
                const int x = int((cell.rect.x + cell.rect.width / 2.0 - left) * sx),
                          y = int((cell.rect.y + cell.rect.height / 2.0 - top) * sy);
                EXPECT_TRUE(PixelNear(read, x, y, colour->second, 24))
                    << x << "," << y << ": " << int(read.GetRed(x, y)) << " " << int(read.GetGreen(x, y)) << " "
                    << int(read.GetBlue(x, y));
            }
            // The map names its sheet and links each cell's picture by its own name, its area
            // inside the sheet.
            const std::string parsed = Output("python3 '" + script.string() + "' '" +
                                              (pictures / numbered("ImageMap", ".htm", n)).string() + "'");
            std::istringstream lines(parsed);
            std::string kind, first;
            lines >> kind >> first;
            EXPECT_EQ(kind + " " + first, "img " + image) << parsed;
            std::vector<std::string> linked;
            for (std::string area, coords, href; lines >> area >> coords && std::getline(lines, href);) {
                EXPECT_EQ(area, "area") << parsed;
                linked.push_back(href.substr(1));
                int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
                ASSERT_EQ(std::sscanf(coords.c_str(), "%d,%d,%d,%d", &x1, &y1, &x2, &y2), 4) << coords;
                EXPECT_TRUE(x1 >= 0 && y1 >= 0 && x1 < x2 && y1 < y2 && x2 <= 1000 && y2 <= 1000) << coords;
            }
            std::sort(names.begin(), names.end());
            std::sort(linked.begin(), linked.end());
            EXPECT_EQ(linked, names) << parsed;
        }
    }
}

// Create › Contact Sheet… over twelve pictures in three sheets with their maps: names typed
// over both fields are written (sheet.jpg .. sheet3.jpg, sheet.htm .. sheet3.htm) and both
// histories hold them at the next opening, which shows them. Create then asks before replacing
// each file: Yes to all on the second image writes the third without asking, while the maps keep
// asking on their own; every file is written anew. Both colour schemes, the question kept for the
// reader.
TEST_F(PrintProgramTest, CreateContactSheetKeepsBothNamesAndAsksBeforeReplacingImagesAndMapsApart) {
    StoreThreeSheetsOfTwelve();
    // The sheets go to a folder of their own: beside the pictures they would join the listing.
    const fs::path sheets = root_ / "sheets";
    fs::create_directories(sheets);
    const auto numbered = [](const std::string& stem, const std::string& extension, int n) {
        return stem + (n == 1 ? std::string() : std::to_string(n)) + extension;
    };
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        for (int n = 1; n <= 3; ++n)
            for (const char* extension : {".jpg", ".htm"}) fs::remove(sheets / numbered("sheet", extension, n));
        // The histories start empty each round: the first opening shows the default names.
        HKEY histories = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, (kPrintKey + L"\\OutputContactSheet").c_str(), 0, KEY_ALL_ACCESS,
                          &histories) == ERROR_SUCCESS) {
            for (const wchar_t* value : {L"ContactSheetFN", L"ImageMapFN"}) RegDeleteValueW(histories, value);
            RegCloseKey(histories);
        }
        pid_t pid = 0;
        std::string dialog = OpenCreateContactSheet(scheme, pid);
        ASSERT_FALSE(dialog.empty());
        EXPECT_EQ(EventText(LatestOf("print output tab placed"), "imageName"),
                  (root_ / "pictures" / "ContactSheet.jpg").string());
        ASSERT_NO_FATAL_FAILURE(TypeOutputName(dialog, "image", sheets / "sheet.jpg"));
        ASSERT_NO_FATAL_FAILURE(TypeOutputName(dialog, "map", sheets / "sheet.htm"));
        ASSERT_NO_FATAL_FAILURE(PressCreate(dialog));
        std::string ended = WaitForEvent("print job ended", {"\"kind\":3"});
        EXPECT_NE(ended.find("\"pages\":3,\"cancelled\":false,\"failed\":false"), std::string::npos) << ended;
        EXPECT_TRUE(Events().LinesOf("overwrite question shown").empty()) << Events().Since();
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Create Contact Sheet$")) << ReadFile(log_);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
        // Older bytes under every name, to tell a written file from one left alone.
        for (int n = 1; n <= 3; ++n)
            for (const char* extension : {".jpg", ".htm"}) {
                ASSERT_TRUE(fs::exists(sheets / numbered("sheet", extension, n))) << n << extension;
                std::ofstream(sheets / numbered("sheet", extension, n), std::ios::trunc) << "older";
            }

        dialog = OpenCreateContactSheet(scheme, pid);
        ASSERT_FALSE(dialog.empty());
        const std::string placed = LatestOf("print output tab placed");
        EXPECT_EQ(EventText(placed, "imageName"), (sheets / "sheet.jpg").string()) << placed;
        EXPECT_EQ(EventText(placed, "mapName"), (sheets / "sheet.htm").string()) << placed;
        EXPECT_NE(placed.find("\"imageHistory\":[{\"name\":\"" + (sheets / "sheet.jpg").string() + "\"}"),
                  std::string::npos) << placed;
        EXPECT_NE(placed.find("\"mapHistory\":[{\"name\":\"" + (sheets / "sheet.htm").string() + "\"}"),
                  std::string::npos) << placed;
        KeepForReader(SettledShot(dialog), "print-output-names-kept" + suffix + ".png");
        ASSERT_NO_FATAL_FAILURE(PressCreate(dialog));
        ASSERT_NO_FATAL_FAILURE(AnswerOverwrite(pid, "sheet.jpg", "alt+y", "print-output-replace" + suffix + ".png"));
        ASSERT_NO_FATAL_FAILURE(AnswerOverwrite(pid, "sheet.htm", "alt+y"));
        ASSERT_NO_FATAL_FAILURE(AnswerOverwrite(pid, "sheet2.jpg", "alt+a"));
        ASSERT_NO_FATAL_FAILURE(AnswerOverwrite(pid, "sheet2.htm", "alt+y"));
        ASSERT_NO_FATAL_FAILURE(AnswerOverwrite(pid, "sheet3.htm", "alt+y"));
        ended = WaitForEvent("print job ended", {"\"kind\":3"});
        ASSERT_FALSE(ended.empty()) << Events().Since() << ReadFile(log_);
        EXPECT_NE(ended.find("\"pages\":3,\"cancelled\":false,\"failed\":false"), std::string::npos) << ended;
        // Five questions: the third image was answered by Yes to all.
        const std::vector<std::string> asked = Events().LinesOf("overwrite question shown");
        EXPECT_EQ(asked.size(), 5u) << Events().Since();
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Create Contact Sheet$")) << ReadFile(log_);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            const std::string header = Output("djpeg -pnm '" + (sheets / numbered("sheet", ".jpg", n)).string() +
                                              "' | head -c 15");
            EXPECT_EQ(header.substr(0, 12), "P6\n1000 1000") << header;
            EXPECT_NE(ReadFile(sheets / numbered("sheet", ".htm", n)).find("usemap=\"#LumvueImageMap\""),
                      std::string::npos);
        }
    }
}

// Create › Contact Sheet… with the image named sheet.png while the format is JPEG: Create asks
// to change the extension and Yes writes sheet.jpg .. sheet3.jpg, which the next opening shows.
// That run, every file replaced, is held while the encoder writes sheet2.jpg, and Cancel in its
// progress window ends it: sheet2.jpg keeps its earlier bytes and no temporary file is left
// beside it. Both colour schemes, the question and the progress window kept for the reader.
TEST_F(PrintProgramTest, CreateContactSheetChangesAWrongExtensionAndCancelWhileEncodingKeepsTheEarlierFile) {
    StoreThreeSheetsOfTwelve();
    const fs::path sheets = root_ / "sheets";
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(sheets))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        const std::string suffix = scheme ? "-dark" : "";
        fs::remove_all(sheets);
        fs::create_directories(sheets);
        pid_t pid = 0;
        std::string dialog = OpenCreateContactSheet(scheme, pid);
        ASSERT_FALSE(dialog.empty());
        ASSERT_NO_FATAL_FAILURE(TypeOutputName(dialog, "image", sheets / "sheet.png"));
        ASSERT_NO_FATAL_FAILURE(TypeOutputName(dialog, "map", sheets / "ImageMap.htm"));
        ASSERT_NO_FATAL_FAILURE(PressCreate(dialog));
        ASSERT_FALSE(WaitForEvent("message shown", {"does not end with the extension"}).empty()) << Events().Since();
        const std::string question = FindWindow(pid, "^Create Contact Sheet$");
        ASSERT_FALSE(question.empty()) << ReadFile(log_);
        KeepForReader(SettledShot(question), "print-output-extension" + suffix + ".png");
        ASSERT_TRUE(testing_program::AnswerQuestion(question, "alt+y")) << Events().Since();
        std::string ended = WaitForEvent("print job ended", {"\"kind\":3"});
        ASSERT_FALSE(ended.empty()) << Events().Since() << ReadFile(log_);
        EXPECT_NE(ended.find("\"pages\":3,\"cancelled\":false,\"failed\":false"), std::string::npos) << ended;
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Create Contact Sheet$")) << ReadFile(log_);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
        for (const char* name : {"sheet.jpg", "sheet2.jpg", "sheet3.jpg"})
            EXPECT_EQ(Output("djpeg -pnm '" + (sheets / name).string() + "' | head -c 12"), "P6\n1000 1000") << name;
        EXPECT_FALSE(fs::exists(sheets / "sheet.png"));
        EXPECT_FALSE(fs::exists(sheets / "sheet2.png"));

        // Earlier bytes under sheet2.jpg that a new sheet cannot have: a picture's own.
        const fs::path earlier = root_ / "pictures" / "a.jpg";
        fs::copy_file(earlier, sheets / "sheet2.jpg", fs::copy_options::overwrite_existing);
        const std::vector<std::string> before = listing();
        dialog = OpenCreateContactSheet(scheme, pid);
        ASSERT_FALSE(dialog.empty());
        EXPECT_EQ(EventText(LatestOf("print output tab placed"), "imageName"), (sheets / "sheet.jpg").string());
        std::ofstream(HoldFile("print encode")).put('\n');
        ASSERT_NO_FATAL_FAILURE(PressCreate(dialog));
        ASSERT_NO_FATAL_FAILURE(AnswerOverwrite(pid, "sheet.jpg", "alt+a"));
        ASSERT_NO_FATAL_FAILURE(AnswerOverwrite(pid, "ImageMap.htm", "alt+a"));
        ASSERT_FALSE(WaitForEvent("held", {"\"at\":\"print encode\""}).empty()) << Events().Since() << ReadFile(log_);
        const std::string progress = FindWindow(pid, "^Creating Contact Sheet$");
        ASSERT_FALSE(progress.empty()) << ReadFile(log_);
        const wxImage shot = SettledShot(progress);
        KeepForReader(shot, "print-output-progress" + suffix + ".png");
        // Cancel is the window's bottom row, centred under the bar.
        ClickAt(progress, {shot.GetWidth() / 2, shot.GetHeight() - 26});
        ended = WaitForEvent("print job ended", {"\"kind\":3"});
        fs::remove(HoldFile("print encode"));
        ASSERT_FALSE(ended.empty()) << Events().Since() << ReadFile(log_);
        EXPECT_NE(ended.find("\"pages\":1,\"cancelled\":true,\"failed\":false"), std::string::npos) << ended;
        EXPECT_TRUE(WaitForWindowGone(pid, "^Creating Contact Sheet$")) << ReadFile(log_);
        ASSERT_TRUE(WaitForWindowGone(pid, "^Lumvue Pro - Create Contact Sheet$")) << ReadFile(log_);
        EXPECT_EQ(Run({"/kill"}), 0);
        EXPECT_EQ(Wait(pid), 0) << ReadFile(log_);
        EXPECT_EQ(Output("cmp '" + earlier.string() + "' '" + (sheets / "sheet2.jpg").string() +
                         "' && echo same"),
                  "same\n");
        // The same names as before the run: no temporary file beside them.
        EXPECT_EQ(listing(), before);
    }
}

}  // namespace
}  // namespace PrintProgramTest_cpp
