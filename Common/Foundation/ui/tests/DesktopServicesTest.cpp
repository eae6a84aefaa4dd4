// Tool-bar cursor helpers, help books, the desktop's look and the list-row helper under Xvfb.
#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/icon.h>
#include <wx/listctrl.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <filesystem>
#include <string>

#include "FoundationUI/DesktopLook.h"
#include "FoundationUI/HtmlHelp.h"
#include "FoundationUI/NameAliases.h"
#include "FoundationUI/ToolbarCursor.h"
#include "Win/LastError.h"
#include "Win/WinError.h"

namespace DesktopServicesTest_cpp {
namespace {
namespace {

// Lets the X server and the toolkit settle after showing or moving something.
void Settle() {
    // Twenty rounds of 10 ms give about 200 ms. X events such as a window being mapped or the
    // pointer moving arrive asynchronously, so a single wxYield could return before they are in.
    for (int i = 0; i < 20; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

TEST(ToolbarCursor, PutsTheCursorOnAButtonAndFindsItThere) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "toolbar", wxPoint(40, 40), wxSize(400, 200));
    auto* bar = new wxAuiToolBar(frame, wxID_ANY);
    const wxBitmap icon = wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR, wxSize(16, 16));
    bar->AddTool(101, "one", icon);
    bar->AddTool(102, "two", icon);
    bar->AddTool(103, "three", icon);
    bar->Realize();
    frame->Show();
    // The bar has to be laid out and on screen before its buttons have a screen position that the
    // pointer can be moved to.
    Settle();

    // Button 102 lies between the two targets, so a hit test that took the whole bar, or was off
    // by one button, would report it as well.
    for (int command : {101, 103}) {
        MoveCursorToToolbarButton(bar, command);
        Settle();
        EXPECT_TRUE(IsCursorOverToolbarButton(bar, command)) << command;
        EXPECT_FALSE(IsCursorOverToolbarButton(bar, 102)) << command;
    }
    MoveCursorToToolbarButton(bar, 999);  // no such button: the cursor stays
    EXPECT_TRUE(IsCursorOverToolbarButton(bar, 103));
    EXPECT_FALSE(IsCursorOverToolbarButton(bar, 999));
    EXPECT_FALSE(IsCursorOverToolbarButton(nullptr, 101));
    frame->Hide();
    EXPECT_FALSE(IsCursorOverToolbarButton(bar, 103)) << "a hidden bar has no buttons on screen";
    // Destroy only schedules a top-level window for deletion at idle time; settling lets that
    // happen before the next test makes its own frame.
    frame->Destroy();
    Settle();
}

TEST(EnsureFocusedRowVisible, AimsHalfAPagePastTheFocusedRow) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(40, 40), wxSize(300, 200));
    auto* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    list->AppendColumn("name");
    for (int i = 0; i < 200; ++i) list->InsertItem(i, wxString::Format("row %d", i));
    frame->Show();
    Settle();
    const int page = list->GetCountPerPage();
    // With a page of one row, page / 2 would be 0 and the row aimed at would be the focused row
    // itself, so nothing past it would be checked.
    ASSERT_GT(page, 1);

    // Row 100 has plenty of rows after it, while 199 is the last. With a page of 8 the rows aimed
    // at are 100 + 4 = 104 and, since 199 + 4 = 203 runs past the end, 199.
    for (long focused : {100L, 199L}) {
        list->SetItemState(focused, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        EnsureFocusedRowVisible(list);
        Settle();
        const long target = std::min<long>(focused + page / 2, 199);
        const long top = list->GetTopItem();
        // The two checks bracket the scroll position: the focused row may not lie above the top,
        // and the target may be at most one row below the last full one. For a page of 8 and
        // target 104, the top row must be from 96 to 100.
        EXPECT_LE(top, focused) << focused;
        EXPECT_GT(top + page, target - 1) << focused;
    }
    frame->Destroy();
    Settle();
}

// A help book: a zip archive with a project, a contents file and two pages, context id 42 on the second
// (context ids are "ID" parameters of the contents entries).
void WriteBook(const std::filesystem::path& path) {
    wxFFileOutputStream file(path.string());
    // Declared after the file stream, so it is destroyed first and can still write the archive's
    // closing directory into the open file.
    wxZipOutputStream zip(file);
    // PutNextEntry closes the entry before it, so each file has to be written whole before the
    // next one starts.
    auto put = [&zip](const char* name, const std::string& text) {
        zip.PutNextEntry(name);
        zip.Write(text.data(), text.size());
    };
    put("book.hhp",
        "[OPTIONS]\nContents file=book.hhc\nDefault topic=intro.htm\nTitle=Test book\n\n[FILES]\nintro.htm\ndetails.htm\n");
    put("book.hhc",
        "<html><body><ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Intro\">"
        "<param name=\"Local\" value=\"intro.htm\"></object>"
        "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Details\">"
        "<param name=\"Local\" value=\"details.htm\"><param name=\"ID\" value=\"42\"></object></ul></body></html>");
    put("intro.htm", "<html><head><title>Intro</title></head><body>Intro</body></html>");
    put("details.htm", "<html><head><title>Details</title></head><body>Details</body></html>");
}

TEST(HtmlHelp, OpensTheBookBesideAHelpFile) {
    // The book keeps the help file's folder and name and has .htb in place of .chm. A topic after
    // "::" is dropped, and a null name gives an empty path.
    EXPECT_EQ(HelpBookPath(L"/opt/lumvue/PlugIns/Tessarow.chm"), L"/opt/lumvue/PlugIns/Tessarow.htb");
    EXPECT_EQ(HelpBookPath(L"/opt/help.chm::/topic.htm"), L"/opt/help.htb");
    EXPECT_EQ(HelpBookPath(nullptr), L"");

    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const auto folder = std::filesystem::temp_directory_path() / ("lumvue-help-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    WriteBook(folder / "Guide.htb");
    // Only Guide.htb is on disk. The calls below name a .chm that does not exist, so they succeed
    // only by way of the book beside it.
    const std::wstring chm = (folder / "Guide.chm").wstring();

    wxWindow* window = HtmlHelpW(nullptr, chm.c_str(), HH_DISPLAY_TOPIC, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->HasFlag(wxSTAY_ON_TOP));
    EXPECT_EQ(HtmlHelpW(nullptr, chm.c_str(), HH_HELP_CONTEXT, 42), window) << "one window per book";
    EXPECT_EQ(HtmlHelpW(nullptr, chm.c_str(), HH_DISPLAY_TOPIC, uintptr_t(L"details.htm")), window);
    // An unknown command answers null even while the book's window is open.
    EXPECT_EQ(HtmlHelpW(nullptr, chm.c_str(), 0x7777, 0), nullptr);
    // A control's help: its id in the table names the topic; a control it does not name gets the
    // contents.
    const auto page = [&] {
        // An empty string stands for a window that is not there, so a missing help window shows up
        // as a failed comparison and not as a crash.
        auto* frame = dynamic_cast<wxHtmlHelpFrame*>(window);
        wxHtmlHelpWindow* help = frame ? frame->GetHelpWindow() : nullptr;
        return help && help->GetHtmlWindow() ? help->GetHtmlWindow()->GetOpenedPage() : wxString();
    };
    wxFrame host(nullptr, wxID_ANY, "host");
    wxWindow named(&host, 3001), other(&host, 3002);
    // Pairs of control id and context id, ended by a pair of zeros. Control 3001 gives context 42,
    // which the book's contents tie to details.htm; 3002 is in no pair.
    const DWORD table[] = {3005, 11, 3001, 42, 0, 0};
    // Goes back to the first page, because the calls above already asked for details.htm; finding
    // it after the next call then proves that the table was used.
    EXPECT_EQ(HtmlHelpW(nullptr, chm.c_str(), HH_DISPLAY_TOPIC, uintptr_t(L"intro.htm")), window);
    EXPECT_EQ(HtmlHelpW(&named, chm.c_str(), HH_TP_HELP_WM_HELP, uintptr_t(table)), window);
    EXPECT_TRUE(page().EndsWith("details.htm")) << page();
    // The details page is still open at this point, so leaving it shows that the unnamed control
    // had an effect of its own.
    EXPECT_EQ(HtmlHelpW(&other, chm.c_str(), HH_TP_HELP_WM_HELP, uintptr_t(table)), window);
    EXPECT_FALSE(page().EndsWith("details.htm")) << page();
    EXPECT_EQ(HtmlHelpW(nullptr, nullptr, HH_CLOSE_ALL, 0), nullptr);
    Settle();

    // Cleared first, so that the code read below can only come from the failing call.
    SetLastError(0);
    EXPECT_EQ(HtmlHelpW(nullptr, (folder / "Missing.chm").wstring().c_str(), HH_DISPLAY_TOC, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    std::filesystem::remove_all(folder);
}

TEST(HtmlHelp, OpenHelpTopicReportsAMissingBook) {
    // The test program has no book beside it.
    int boxes = 0;
    std::wstring text;
    // Stands in for the real message box, which would wait for a user, and records how often it
    // was asked for and with what text.
    MessageBoxHandler old = SetMessageBoxHandler([&](wxWindow*, const std::wstring& t, const std::wstring&, UINT) {
        ++boxes, text = t;
        return IDOK;
    });
    OpenHelpTopic(42, nullptr);
    // The handler holds references to this test's locals, so the old one must be back before they
    // go out of scope.
    SetMessageBoxHandler(old);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(text.empty());
}

TEST(DesktopLook, FontQualityFollowsTheAntialiasingSetting) {
    EXPECT_EQ(FontQualityOfAntialiasing("none"), DEFAULT_QUALITY);
    EXPECT_EQ(FontQualityOfAntialiasing("grayscale"), ANTIALIASED_QUALITY);
    EXPECT_EQ(FontQualityOfAntialiasing("rgba"), CLEARTYPE_QUALITY);
    // No setting at all counts as grayscale smoothing, unlike an explicit "none", which leaves the
    // choice to the default quality.
    EXPECT_EQ(FontQualityOfAntialiasing(nullptr), ANTIALIASED_QUALITY);
    const BYTE quality = GetFontQuality();
    // The desktop's own setting is not known here, so each of the three mapped values will do.
    EXPECT_TRUE(quality == DEFAULT_QUALITY || quality == ANTIALIASED_QUALITY || quality == CLEARTYPE_QUALITY);
}

TEST(DesktopLook, GenericFileIconIsFirstInTheFileIconLists) {
    EXPECT_TRUE(GetGenericFileIcon(16).IsOk());
    // Both lookups must agree on index 0, the generic icon's place; the list holds at least one
    // more image besides.
    EXPECT_EQ(DefaultIconIndex(), 0);
    EXPECT_EQ(GetGenericFileIconIndex(), 0);
    EXPECT_GE(GetSystemImageList(true)->GetImageCount(), 2);
}

}  // namespace
}  // namespace
}  // namespace DesktopServicesTest_cpp
