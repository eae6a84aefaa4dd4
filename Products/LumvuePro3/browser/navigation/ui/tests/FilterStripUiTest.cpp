// The strip above the file list in a frame of its own over a temporary folder tree: the path box
// browsing typed texts, refusing missing folders, keeping and storing its history (read back from
// the registry hive with sqlite3), the field's keys, the sub-folder completion, and the quick
// search box's prompt, history and fixed entries.
#include "BrowserNavigationUI/PathBox.h"
#include "BrowserNavigationUI/QuickSearch.h"
#include "BrowserNavigationUI/ViewFilterCtrl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include "Browser/IBrowser.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/RootFolders.h"
#include "DataUI/IconBitmaps.h"
#include "BrowserNavigation/FilterStrip.h"
#include "LooksRight.h"
#include "NavigationTesting.h"
#include "ReferenceImage.h"
#include "Options/BrowserOptions.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace FilterStripUiTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\FilterStripUiTest";

// The frame as the strip sees it: its options and data, and what it is asked to browse and search.
class FakeFrame : public IBrowser {
public:
    COptions* GetOptions() override { return options.get(); }
    CDataManager* GetDataManager() override { return &manager; }
    wxWindow* GetFrameWnd() override { return window; }
    void BrowseItems(const CDirRefTable& items, int, int) override {
        const std::wstring path = items.GetAt(0)->GetPath();
        browsed.push_back(path);
        // The filter shows the folder: the strip hears of it.
        if (box) box->SetPath(path, 1, items.GetAt(0)->GetIconIndex(false), {});
    }
    void RunQuickSearch(const std::wstring& text) override { searches.push_back(text); }
    void ShowQuickSearchOptions() override { ++optionsShown; }
    void CycleFocus(bool) override {}

    std::unique_ptr<COptions> options = std::make_unique<COptions>(kKey);
    CDataManager manager;
    wxWindow* window = nullptr;
    CPathBox* box = nullptr;
    std::vector<std::wstring> browsed, searches;
    int optionsShown = 0;
};

// The message boxes the toolkit would show, with their texts.
struct Boxes : wxModalDialogHook {
    Boxes() { Register(); }
    ~Boxes() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        shown.push_back(box ? box->GetMessage().ToStdWstring() : L"?");
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
    std::vector<std::wstring> shown;
};

class FilterStripUi : public testing::Test {
protected:
    void SetUp() override {
        UseTestBundle();
        ApplyUiColorScheme(0);
        root_ = fs::temp_directory_path() / ("filter-strip-" + std::to_string(::getpid()));
        for (const char* sub : {"x/a", "x/b", "x/b/deep", "x/.hidden", "y", "home/x"}) fs::create_directories(root_ / sub);
        std::FILE* file = std::fopen((root_ / "x" / "file.txt").c_str(), "w");
        if (file) std::fclose(file);
        registry::CloseHives();
        ::setenv("LUMVUE_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        const char* home = std::getenv("HOME");
        if (home) home_ = home;
        ::setenv("HOME", (root_ / "home").c_str(), 1);
    }
    void TearDown() override {
        Close();
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        ::unsetenv("XDG_DATA_HOME");
        if (home_) ::setenv("HOME", home_->c_str(), 1);
        fs::remove_all(root_);
    }
    // A frame with the strip, as the program makes it at start (over `filter` when given).
    void Open(CViewFilter* filter = nullptr, int height = 120) {
        frame_ = std::make_unique<FakeFrame>();
        host_ = new wxFrame(nullptr, wxID_ANY, "strip", wxPoint(0, 0), wxSize(700, height));
        frame_->window = host_;
        strip_ = new CViewFilterCtrl(filter, frame_.get());
        ASSERT_TRUE(strip_->Create(host_));
        strip_->SetSize(0, 0, 700, strip_->GetDesiredHeight());
        frame_->box = strip_->GetPathBox();
        host_->Show();
        Settle();
    }
    // The frame closes (the history is written) and the options with it, as at the program's end.
    void Close() {
        if (!host_) return;
        strip_->Shutdown();
        host_->Destroy();
        Settle(3);
        host_ = nullptr;
        frame_.reset();
        registry::CloseHives();
    }
    void Reopen() {
        Close();
        Open();
    }
    std::wstring T(const char* sub = "") const { return (root_ / sub).wstring(); }
    CPathBox& Box() { return *strip_->GetPathBox(); }
    wxTextCtrl& Field() { return *Box().GetComboBox()->GetTextCtrl(); }
    bool Key(wxTextCtrl& field, int code, int modifiers = wxMOD_NONE) {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        key.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        key.SetEventObject(&field);
        field.GetEventHandler()->ProcessEvent(key);
        return !key.GetSkipped();
    }
    void Type(const std::wstring& text) {
        Field().ChangeValue(text);
        Key(Field(), WXK_RETURN);
        Settle(3);
    }
    // The stored history as the sqlite3 shell reads it from the hive.
    std::string StoredHistoryHex() const {
        const std::string command = std::string(SQLITE3) + " -readonly '" + (root_ / "registry" / "user.db").string() +
                                    "' \"SELECT hex(data) FROM vals WHERE name = 'HistPaths'\"";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[512];
            while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
            pclose(pipe);
        }
        return out;
    }

    fs::path root_;
    std::optional<std::string> home_;
    std::unique_ptr<FakeFrame> frame_;
    wxFrame* host_ = nullptr;
    CViewFilterCtrl* strip_ = nullptr;
};

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) out += digits[c >> 4], out += digits[c & 15];
    return out;
}

// Pixels where two pictures of one size differ by more than a little in a channel.
int DifferingPixels(const wxImage& a, const wxImage& b) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) return -1;
    int differing = 0;
    for (int i = 0; i < a.GetWidth() * a.GetHeight() * 3; i += 3)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.GetData()[i + c]) - int(b.GetData()[i + c])) > 8) {
                ++differing;
                break;
            }
    return differing;
}

// ASCII text as UTF-16LE bytes.
std::string Utf16(const std::string& text) {
    std::string out;
    for (char c : text) out += c, out += '\0';
    return out;
}

}  // namespace

TEST_F(FilterStripUi, TypedTextsBrowseTheFolderTheyName) {
    Open();
    const std::wstring a = T("x/a");
    std::wstring backslashed = a + L"\\";
    std::replace(backslashed.begin(), backslashed.end(), L'/', L'\\');
    for (const std::wstring& text : {a + L"/ ", backslashed, std::wstring(L"~/x")}) {
        frame_->browsed.clear();
        Type(text);
        ASSERT_EQ(frame_->browsed.size(), 1u);
        EXPECT_EQ(frame_->browsed[0], text == L"~/x" ? T("home/x") : a);
    }
    // The field then shows the place browsed, which heads the history.
    EXPECT_EQ(Field().GetValue().ToStdWstring(), T("home/x"));
    EXPECT_EQ(Box().GetEntries(), (std::vector<std::wstring>{T("home/x"), a}));
}

TEST_F(FilterStripUi, AMissingOrRelativePlaceShowsTheMessageAndKeepsThePreviousOne) {
    Open();
    Type(T("x/b"));
    Type(T("y"));
    fs::remove_all(root_ / "x" / "b");
    Boxes boxes;
    for (const std::wstring& text : {T("x/b"), std::wstring(L"x/a"), std::wstring(T("x/file.txt"))}) {
        frame_->browsed.clear();
        Type(text);
        EXPECT_TRUE(frame_->browsed.empty());
        EXPECT_EQ(Field().GetValue().ToStdWstring(), T("y"));
    }
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_NE(boxes.shown[1].find(L"\"x/a\""), std::wstring::npos) << boxes.shown[1];
    // A picked entry whose folder went away: the same message, the place stays.
    Box().GetComboBox()->SetSelection(1);
    EXPECT_FALSE(Box().Navigate(Box().GetComboBox()->GetString(1).ToStdWstring(), {}));
    EXPECT_EQ(boxes.shown.size(), 4u);
    EXPECT_EQ(Box().GetEntries().front(), T("y"));
}

TEST_F(FilterStripUi, HistoryKeepsOneEntryPerPlaceAndTheFirstTwentyAcrossARestart) {
    std::vector<std::wstring> folders;
    for (int i = 0; i < 30; ++i) {
        folders.push_back(T(("h/" + std::to_string(i)).c_str()));
        fs::create_directories(folders.back());
    }
    Open();
    Type(folders[0]);
    Type(folders[1]);
    Type(folders[0]);
    EXPECT_EQ(Box().GetEntries(), (std::vector<std::wstring>{folders[0], folders[1]}));
    for (const std::wstring& folder : folders) Box().SetPath(folder, 1, -1, {});
    ASSERT_EQ(Box().GetEntries().size(), 30u);
    // The private folders' own place never reaches the stored value.
    std::wstring privateRoot;
    ASSERT_TRUE(GetPrivateFolderPath(privateRoot));
    Box().SetPath(privateRoot, 1, -1, {});
    Reopen();
    std::vector<std::wstring> expected(folders.rbegin(), folders.rbegin() + 20);
    EXPECT_EQ(Box().GetEntries(), expected);
    const std::string stored = StoredHistoryHex();
    EXPECT_NE(stored.find(Hex(Utf16("/29"))), std::string::npos) << "the newest folder's name";
    const std::string privateName = fs::path(privateRoot).filename().string();
    EXPECT_EQ(stored.find(Hex(privateName)), std::string::npos) << stored;
    EXPECT_EQ(stored.find(Hex(Utf16(privateName))), std::string::npos) << stored;
    // A folder of the history that went away is left out at the next start.
    fs::remove_all(folders[29]);
    Reopen();
    EXPECT_EQ(Box().GetEntries().size(), 19u);
    EXPECT_EQ(Box().GetEntries().front(), folders[28]);
    // "ClearHistoryOnExit": the next start finds none.
    {
        const auto browser = frame_->options->GetBrowserOptions();
        browser.Lock()->m_clearHistoryOnExit = 1;
    }
    Reopen();
    EXPECT_TRUE(Box().GetEntries().empty());
}

// The entry under the list's highlight shows its folder open: each entry carries the open form of
// its folder's icon, typed and stored entries alike, while the field keeps the folder's own icon.
TEST_F(FilterStripUi, TheHighlightedEntryShowsItsFolderOpen) {
    Open();
    Type(T("y"));
    Type(T("x/a"));
    const int32_t closed = CPathBox::GetIconIndex(&frame_->manager, nullptr, T("y"), false);
    const int32_t open = CPathBox::GetIconIndex(&frame_->manager, nullptr, T("y"), true);
    ASSERT_EQ(GetSystemIcon(closed).themeName, L"folder");
    ASSERT_EQ(GetSystemIcon(open).themeName, L"folder-open") << "the theme has an open folder";
    EXPECT_EQ(CPathBox::GetIconIndex(&frame_->manager, nullptr, T("x/file.txt"), true),
              CPathBox::GetIconIndex(&frame_->manager, nullptr, T("x/file.txt"), false))
        << "a file has no open form";
    const auto expectOpenWhenHighlighted = [&](const CMyComboBoxEx& combo) {
        for (unsigned i = 0; i < combo.GetCount(); ++i) {
            EXPECT_EQ(combo.GetItemImage(i, false), closed) << i;
            EXPECT_EQ(combo.GetItemImage(i, true), open) << i;
        }
    };
    expectOpenWhenHighlighted(*Box().GetComboBox());
    EXPECT_EQ(Box().GetComboBox()->GetDrawnImage(), closed);
    Reopen();
    ASSERT_EQ(Box().GetComboBox()->GetCount(), 2u);
    expectOpenWhenHighlighted(*Box().GetComboBox());

    // The row as the list draws it, highlighted and not: only the highlighted one has the open icon.
    struct Rows : CMyComboBoxEx {
        using CMyComboBoxEx::OnDrawItem;
    };
    auto* rows = new Rows;
    ASSERT_TRUE(rows->Create(host_, wxID_ANY));
    rows->InsertItem("folder", 0, closed, open);
    const auto iconOf = [&](int flags) {
        wxBitmap bitmap(120, 20);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            rows->OnDrawItem(dc, wxRect(0, 0, 120, 20), 0, flags);
        }
        return bitmap.ConvertToImage().GetSubImage(wxRect(3, 2, 16, 16));
    };
    const auto drawn = [](int32_t index) {
        wxBitmap bitmap(16, 16);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.DrawBitmap(SystemIconBitmap(index, 16), 0, 0, true);
        }
        return bitmap.ConvertToImage();
    };
    const wxImage highlighted = iconOf(wxODCB_PAINTING_SELECTED), plain = iconOf(0);
    EXPECT_EQ(DifferingPixels(highlighted, drawn(open)), 0);
    EXPECT_EQ(DifferingPixels(plain, drawn(closed)), 0);
    EXPECT_GT(DifferingPixels(highlighted, plain), 10) << "the two icons look different";
    rows->Destroy();
}

TEST_F(FilterStripUi, CategoryModeShowsTheCaptionWithoutIconOrHistory) {
    Open();
    Type(T("y"));
    Box().SetPath(L"Holidays", 2, 3, {});
    EXPECT_EQ(Field().GetValue(), "Holidays");
    EXPECT_EQ(Box().GetComboBox()->GetDrawnImage(), -1);
    EXPECT_EQ(Box().GetEntries(), (std::vector<std::wstring>{T("y")}));
}

TEST_F(FilterStripUi, TheFieldTakesItsKeysBeforeTheFrame) {
    Open();
    Type(T("y"));
    int frameKeys = 0;
    host_->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
        ++frameKeys;
        event.Skip();
    });
    // Escape brings back the place typed over.
    Field().ChangeValue("typed over");
    EXPECT_TRUE(Key(Field(), WXK_ESCAPE));
    EXPECT_EQ(Field().GetValue().ToStdWstring(), T("y"));
    // Backspace edits the field; the frame (whose Backspace goes up a folder) never sees it.
    Field().SetInsertionPointEnd();
    EXPECT_TRUE(Key(Field(), WXK_BACK));
    EXPECT_EQ(Field().GetValue().ToStdWstring(), T("y").substr(0, T("y").size() - 1));
    EXPECT_TRUE(Key(Field(), WXK_DELETE));
    EXPECT_TRUE(Key(Field(), 'Z', wxMOD_CONTROL));
    EXPECT_EQ(frameKeys, 0);
    // F4 opens the list; F4 again closes it and brings the place back.
    Field().ChangeValue("typed over");
    EXPECT_TRUE(Key(Field(), WXK_F4));
    Settle(5);
    EXPECT_TRUE(Box().IsDroppedDown());
    EXPECT_TRUE(Key(Field(), WXK_F4));
    Settle(5);
    EXPECT_FALSE(Box().IsDroppedDown());
    EXPECT_EQ(Field().GetValue().ToStdWstring(), T("y"));
}

TEST_F(FilterStripUi, CompletionOffersTheSubFoldersOfTheTypedFolderOnly) {
    const std::wstring x = T("x/");
    EXPECT_EQ(SubFolderCompletions(x), (std::vector<std::wstring>{x + L"a", x + L"b"}));
    EXPECT_EQ(SubFolderCompletions(x + L"b"), (std::vector<std::wstring>{x + L"b"}));
    EXPECT_EQ(SubFolderCompletions(x + L"."), (std::vector<std::wstring>{x + L".hidden"}));
    EXPECT_TRUE(SubFolderCompletions(L"x/").empty()) << "a relative text";
    EXPECT_TRUE(SubFolderCompletions(T("none/")).empty());
}

TEST_F(FilterStripUi, QuickSearchPromptHistoryAndFixedEntries) {
    Open();
    CQuickSearch* quick = strip_->GetQuickSearch();
    ASSERT_NE(quick, nullptr);
    CMyComboBoxEx& combo = *quick->GetComboBox();
    wxTextCtrl& field = *combo.GetTextCtrl();
    const wxString prompt = LoadResourceString(nullptr, 1561);
    // First start: the prompt, and the three fixed entries alone.
    EXPECT_TRUE(quick->IsPromptShown());
    EXPECT_EQ(field.GetValue(), prompt);
    ASSERT_EQ(combo.GetCount(), 3u);
    EXPECT_EQ(combo.GetString(0), wxString(32, '_'));
    EXPECT_EQ(combo.GetString(1), wxString(LoadResourceString(nullptr, 21082)));
    EXPECT_EQ(combo.GetString(2), wxString(LoadResourceString(nullptr, 21083)));
    // Enter on the prompt searches nothing.
    EXPECT_TRUE(Key(field, WXK_RETURN));
    Settle(3);
    EXPECT_TRUE(frame_->searches.empty());

    const auto search = [&](const wxString& word) {
        field.ChangeValue(word);
        Key(field, WXK_RETURN);
        Settle(3);
    };
    search("rome");
    search("Rome");
    EXPECT_EQ(quick->GetSearches(), (std::vector<std::wstring>{L"Rome"}));
    EXPECT_EQ(frame_->searches, (std::vector<std::wstring>{L"rome", L"Rome"}));
    for (int i = 0; i < 11; ++i) search(wxString::Format("w%d", i));
    {
        const auto browser = frame_->options->GetBrowserOptions();
        const std::vector<std::wstring> stored = browser.Lock()->GetSimpleSearchHistory();
        ASSERT_EQ(stored.size(), 10u);
        EXPECT_EQ(stored.front(), L"w10");
    }
    // The separator runs nothing; the options entry opens the options.
    const size_t searched = frame_->searches.size();
    combo.SetSelection(int(combo.GetCount()) - 3);
    quick->Run(true);
    EXPECT_EQ(frame_->searches.size(), searched);
    EXPECT_EQ(combo.GetSelection(), wxNOT_FOUND);
    combo.SetSelection(int(combo.GetCount()) - 2);
    quick->Run(true);
    EXPECT_EQ(frame_->optionsShown, 1);
    // A stored search picked from the list runs again and goes to the top.
    combo.SetSelection(3);
    const wxString picked = combo.GetString(3);
    quick->Run(true);
    EXPECT_EQ(frame_->searches.back(), picked.ToStdWstring());
    EXPECT_EQ(combo.GetString(0), picked);
    // The clear entry empties the history and shows the prompt.
    combo.SetSelection(int(combo.GetCount()) - 1);
    quick->Run(true);
    EXPECT_TRUE(quick->IsPromptShown());
    EXPECT_EQ(combo.GetCount(), 3u);
    EXPECT_EQ(field.GetValue(), prompt);
    {
        const auto browser = frame_->options->GetBrowserOptions();
        EXPECT_TRUE(browser.Lock()->GetSimpleSearchHistory().empty());
    }
    // A click into the prompt empties the field; leaving it shows the prompt again.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(&field);
    field.GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(field.GetValue().empty());
    wxFocusEvent left(wxEVT_KILL_FOCUS);
    left.SetEventObject(&field);
    field.GetEventHandler()->ProcessEvent(left);
    Settle(3);
    EXPECT_EQ(field.GetValue(), prompt);
}

// In a strip where the rule's 400 pixels of path box would leave the quick search box too narrow
// for its prompt (the file list's width at the program's default start), the prompt reads whole,
// in schemes 0 and 2, and the path box keeps more than half the strip.
TEST_F(FilterStripUi, TheQuickSearchPromptReadsWholeBesideTheRulesPathBox) {
    constexpr int kStripWidth = 522;
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        Open();
        strip_->SetSize(0, 0, kStripWidth, strip_->GetDesiredHeight());
        Settle(10);
        CQuickSearch* quick = strip_->GetQuickSearch();
        ASSERT_NE(quick, nullptr);
        ASSERT_TRUE(quick->IsShown());
        EXPECT_GT(Box().GetSize().x, kStripWidth / 2);
        // The reader wants the small text enlarged.
        const wxImage shot = CaptureClient(quick);
        ASSERT_TRUE(shot.IsOk());
        std::string read;
        for (const looks::ShotWord& word : looks::WordsIn(shot.Scale(shot.GetWidth() * 4, shot.GetHeight() * 4, wxIMAGE_QUALITY_HIGH)))
            read += word.text + " ";
        EXPECT_NE(read.find("Quick search"), std::string::npos) << "read: " << read;
        Close();
    }
    ApplyUiColorScheme(0);
}

// A refresh that names the place shown again (the folder tree's, when a card comes or goes) keeps
// what the user is typing in the box; away from the box it shows the place.
TEST_F(FilterStripUi, ARefreshNamingTheSamePlaceKeepsWhatIsBeingTyped) {
    CViewFilter filter;
    Open(&filter, 60);
    strip_->UpdateFromFilter();
    Settle(3);
    const wxString place = Field().GetValue();
    // Without a window manager the server gives the frame the keyboard only when asked.
    ASSERT_EQ(std::system("xdotool search --sync --name '^strip$' windowfocus --sync"), 0);
    Field().SetFocus();
    auto inTheBox = [&] {
        for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
            if (w == &Box()) return true;
        return false;
    };
    for (int i = 0; i < 200 && !inTheBox(); ++i) Settle(1);
    if (!inTheBox()) GTEST_SKIP() << "the window manager kept the focus";
    Field().ChangeValue("/typed/so/far");
    strip_->UpdateFromFilter();
    Settle(3);
    EXPECT_EQ(Field().GetValue(), "/typed/so/far");
    host_->SetFocus();
    Settle(3);
    strip_->UpdateFromFilter();
    Settle(3);
    EXPECT_EQ(Field().GetValue(), place);
    Close();  // before the filter goes
}

// The strip as the screen shows it: in folder mode the path box with its folder's icon beside the
// quick search box and no tip; combined, the filter's caption in bold with the whole caption as tip.
TEST_F(FilterStripUi, FolderAndCombinedModesLookRight) {
    CViewFilter filter;
    Open(&filter, 60);
    const std::wstring folder = T("y");
    const DirEntryRefCountPtr item = frame_->manager.GetDirEntry(folder);
    ASSERT_TRUE(item);
    Box().SetPath(folder, 1, item->GetIconIndex(false), {});
    host_->SetFocus();
    Settle(10);
    // The fixed folder name keeps the picture the same from run to run.
    Box().GetComboBox()->ChangeValue("/pictures/holidays");
    Box().GetComboBox()->SetInsertionPoint(0);
    Settle(10);
    const wxImage folderMode = CaptureClient(strip_);
    ASSERT_TRUE(folderMode.IsOk());
    EXPECT_TRUE(MatchesReference(folderMode, "filter-strip-folders"));
    EXPECT_TRUE(looks::TextIsReadable(folderMode, wxRect(26, 4, 150, 20))) << "the path";
    EXPECT_TRUE(Box().IsShown());
    EXPECT_EQ(strip_->GetToolTip(), nullptr);

    // The filter tells its control of each change; this one is on its own.
    filter.SetModeFlags(kModeCombined, true);
    strip_->UpdateFromFilter();
    Settle(10);
    EXPECT_FALSE(Box().IsShown());
    ASSERT_FALSE(strip_->GetCaption().empty());
    ASSERT_NE(strip_->GetToolTip(), nullptr);
    EXPECT_EQ(strip_->GetToolTip()->GetTip().ToStdWstring(), FilterTipText(strip_->GetCaption()));
    const wxImage combined = CaptureClient(strip_);
    EXPECT_TRUE(MatchesReference(combined, "filter-strip-combined"));
    EXPECT_TRUE(looks::TextIsReadable(combined, wxRect(24, 2, 200, 24))) << "the caption";
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) {
        folderMode.SaveFile(wxString(dir) + "/strip-folders.png", wxBITMAP_TYPE_PNG);
        combined.SaveFile(wxString(dir) + "/strip-combined.png", wxBITMAP_TYPE_PNG);
    }
    filter.SetModeFlags(kModeCombined, false);
    strip_->UpdateFromFilter();
    Settle(3);
    EXPECT_TRUE(Box().IsShown());
    EXPECT_EQ(strip_->GetToolTip(), nullptr);
    Close();  // before the filter goes
}

}  // namespace
}  // namespace FilterStripUiTest_cpp
