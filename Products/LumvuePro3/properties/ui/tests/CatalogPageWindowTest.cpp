// The catalog page in a docked properties pane over the in-memory catalog: the worker's results
// shown as plain or multiple values, the confirmation before differing captions are overwritten,
// the keyword picker button, the keywords box showing names as they are, and the page's look.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <wx/aui/framemanager.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/uiaction.h>

#include "Browser/IBrowser.h"
#include "ChromeUI/RatingPopup.h"
#include "ChromeUI/TaggingWnd.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "LooksRight.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "PropertiesUI/DBDateTimeCtrl.h"
#include "FoundationUI/SystemUI.h"
#include "PropertiesUI/MultiValuePickers.h"
#include "PropertiesUI/MultiValueRichEditCtrl.h"
#include "PropertiesUI/PropertyBar2.h"
#include "PropertiesUI/PropsDatabaseDlg.h"
#include "PropsFixture.h"
#include "Registry/RegistryStore.h"
#include "ReferenceImage.h"
#include "ScratchFolder.h"
#include "Win/TextCodec.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace CatalogPageWindowTest_cpp {
namespace {
namespace {

const std::wstring kKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";

// Stands in for the browser frame: the test fills the selection directly, and the pane reads it
// through GetItems.
class FakeBrowser : public IBrowser {
public:
    FakeBrowser(wxWindow* window, COptions* options, CDataManager* manager)
        : m_window(window), m_options(options), m_manager(manager) {}
    // Answers one source; a request for another leaves the table as it came.
    void GetItems(int source, CDirRefTable& items, bool) override {
        if (source == kSourceFocusedPaneOrList)
            for (int i = 0; i < selection.GetCount(); ++i) items.Add(selection.GetAt(i));
    }
    // Adds up items, not calls: one notice about two items raises the count by 2.
    void OnDirEntriesUpdated(const CDirRefTable& items) override { updated += items.GetCount(); }
    wxWindow* GetFrameWnd() override { return m_window; }
    COptions* GetOptions() override { return m_options; }
    CDataManager* GetDataManager() override { return m_manager; }

    CDirRefTable selection;
    int updated = 0;

private:
    wxWindow* m_window;
    COptions* m_options;
    CDataManager* m_manager;
};

// The page with its questions answered by the test.
class TestPage : public CPropsDatabaseDlg {
public:
    using CPropsDatabaseDlg::CPropsDatabaseDlg;
    // Keeps the question and returns the prepared answer at once. A real message box would block
    // the test, and the record lets it check how often and what was asked.
    bool AskYesNo(const wxString& text) override {
        asked.push_back(text);
        return answer;
    }
    void ShowMessage(const wxString& text) override { messages.push_back(text); }
    std::vector<wxString> asked, messages;
    bool answer = true;
};

// The handler's field description goes into the value, so the text is stored as that field's type.
void SetText(PropsManager& f, const DirEntryRefCountPtr& item, int32_t field, const std::wstring& text) {
    MetadataValue value;
    value.SetString(f.handler->GetField(field), text);
    item->SetMetadataValue(field, value, 2, true);
}
// A missing field and an empty text both come back as "", so a test that must tell them apart has
// to ask the item itself.
std::wstring Text(const DirEntryRefCountPtr& item, int32_t field) {
    MetadataValue value;
    std::wstring text;
    if (item->GetMetadataValue(field, value, 0, true)) value.GetText(text);
    return text;
}

// Gives each test its own registry folder and loads the string table and icons from the bundle.
// The thread library is started once for the whole suite, since the page's results come from a
// worker.
class CatalogPageWindow : public testing::Test {
protected:
    static void SetUpTestSuite() { ThreadLib::Init(0); }
    static void TearDownTestSuite() { ThreadLib::Shutdown(); }
    void SetUp() override {
        // Image handlers belong to the process, so the first test adds the PNG one and later tests
        // find it.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        FillUiColorSchemeTable();
        ApplyUiColorScheme(2);
        // mkdtemp writes the final name over the X characters, so this has to be an array and not
        // a pointer to a literal.
        char folder[] = "/tmp/lumvue-catalogpage-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_registry = folder;
        setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        // Hives opened under an earlier folder are closed, so that the next access goes to the
        // folder just set.
        registry::CloseHives();
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(std::filesystem::path(LUMVUE_BUNDLE) / "strings.txt", m_bundle, error));
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m_bundle, error)) << "the rating and tag icons";
        // The module is a member of the fixture and the global merely points at it; TearDown
        // resets the pointer before the member goes.
        SetDefaultResourceModule(&m_bundle);
    }
    void TearDown() override {
        SetDefaultResourceModule(nullptr);
        // The hives are closed before their folder is removed.
        registry::CloseHives();
        std::filesystem::remove_all(m_registry);
        unsetenv("LUMVUE_REGISTRY_DIR");
    }
    std::filesystem::path m_registry;
    ResourceModule m_bundle;
};

// The browser frame's docking of the pane, with the catalog tab preferred.
struct Docked {
    // Members are initialised in the order of their declaration: the manager inside f, the frame
    // and the options must exist before browser, which takes pointers to them.
    PropsManager f;
    wxFrame* frame;
    wxAuiManager manager;
    COptions options{kKey};
    FakeBrowser browser;
    CPropertyBar2* pane;
    TestPage* page = nullptr;
    Docked()
        : frame(new wxFrame(nullptr, wxID_ANY, "pane", wxPoint(0, 0), wxSize(700, 620))),
          browser(frame, &options, &f.manager) {
        manager.SetManagedWindow(frame);
        manager.AddPane(new wxWindow(frame, wxID_ANY), wxAuiPaneInfo().CenterPane());
        // The pane makes its pages through this function. The catalog slot gets the TestPage,
        // which is kept in page; the other slots get the ordinary pages. The function holds this,
        // so a Docked must stay where it was built.
        pane = new CPropertyBar2(frame, nullptr, &browser,
                                 [this](PageSlot slot, CPropertyBar2* p, IBrowser* b, wxWindow* host) -> CPropertyDialog* {
                                     if (slot == PageSlot::Catalog) return page = new TestPage(p, b, host);
                                     return DefaultPropertyPages(slot, p, b, host);
                                 });
        manager.AddPane(pane, pane->MakePaneInfo("Properties").Right().BestSize(320, 620));
        manager.Update();
        // From here on the browser's notices reach the pane, which is what Show relies on.
        browser.AddObserver(pane);
        frame->Show();
        Settle(10);
    }
    // The pane is taken off the observer list while it still exists, and the docking manager lets
    // go of the frame before the frame goes. Destroy merely queues a top-level window for
    // deletion, so the last Settle lets that happen while browser, options and f are still alive.
    ~Docked() {
        browser.RemoveAllObservers();
        manager.UnInit();
        frame->Destroy();
        Settle(2);
    }
    // The name comes from the selection's size: 0.jpg, 1.jpg and so on. No file is written, and
    // the caption goes into field 19.
    DirEntryRefCountPtr Add(const std::wstring& caption) {
        DirEntryRefCountPtr item = MakeItem(std::to_wstring(browser.selection.GetCount()) + L".jpg");
        SetText(f, item, 19, caption);
        browser.selection.Add(item);
        return item;
    }
    // The frame tells its observers; the page shows what the worker posts (eight results).
    void Show() {
        UpdateType update(kUpdateCurrentItemChanged);
        browser.NotifyObservers(&update);
        // A fatal assertion in a helper leaves the helper, not the test, so the caller carries on
        // after a failure here.
        ASSERT_TRUE(page);
        // Counting from the present number lets Show be called again: with 8 results already in,
        // it waits for 16.
        const int before = page->GetResultCount();
        // The wait is bounded. If results are missing after 300 rounds the test goes on, and its
        // own expectations report the failure.
        for (int i = 0; i < 300 && page->GetResultCount() < before + 8; ++i) Settle(1);
        Settle(5);
    }
    // An item the data manager keeps, so that it has an asset (and a tag) in the catalog.
    DirEntryRefCountPtr AddCatalogued(const char* name, std::vector<int64_t> categories = {}) {
        // The file and its catalog record come first, so that the entry the manager then hands out
        // finds its asset. Items from Add have no such record.
        const std::wstring path = win::Utf8ToWide(files.Write(name, "x").string());
        f.catalog.AddAsset(path, std::move(categories));
        DirEntryRefCountPtr item = f.manager.GetDirEntry(path);
        browser.selection.Add(item);
        return item;
    }
    wxTextCtrl* Caption() const { return page->GetTextEdit(kCaptionEditId); }
    ScratchFolder files;
};

// Returns 0 for a missing value as well, so an unrated item and one rated 0 look the same here.
int32_t Number(const DirEntryRefCountPtr& item, int32_t field) {
    MetadataValue value;
    int32_t number = 0;
    if (item->GetMetadataValue(field, value, 0, true)) value.GetInt(&number);
    return number;
}

// Moves the real pointer, so the window has to be on screen and uncovered at that spot. The pause
// after the move lets the window see the pointer before the button goes down.
void ClickAt(wxWindow* window, wxPoint at) {
    wxUIActionSimulator sim;
    sim.MouseMove(window->ClientToScreen(at));
    Settle(3);
    sim.MouseClick();
    Settle(10);
}

// The clipboard's text, or "" when it holds none.
wxString ClipboardText() {
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data)) text = data.GetText();
        wxTheClipboard->Close();
    }
    return text;
}
// The clipboard takes ownership of the object, which is why callers pass a fresh one and never
// delete it.
void PutOnClipboard(wxDataObject* data) {
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();
}

}  // namespace

// The three captions are equal but for their case. The page shows the first item's spelling
// upright, as for a single value, and has no reason to ask before an edit.
TEST_F(CatalogPageWindow, CaptionsDifferingOnlyInCaseShowAsOneValue) {
    Docked d;
    for (const wchar_t* caption : {L"Harbour", L"harbour", L"HARBOUR"}) d.Add(caption);
    d.Show();
    ASSERT_TRUE(d.page->IsShownOnScreen()) << "the catalog tab is the preferred one";
    EXPECT_EQ(d.Caption()->GetValue(), "Harbour");
    EXPECT_NE(d.Caption()->GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_FALSE(d.page->GetTextState(kCaptionEditId).AsksOnEntry());
}

// Two captions: italic multiple values, the question on entry; No keeps both, Yes and leaving
// untouched writes nothing, Yes and typing writes to both.
TEST_F(CatalogPageWindow, DifferingCaptionsAskBeforeTheyAreOverwritten) {
    Docked d;
    const DirEntryRefCountPtr a = d.Add(L"first"), b = d.Add(L"second");
    d.Show();
    EXPECT_EQ(d.Caption()->GetValue(), "(Multiple values)");
    EXPECT_EQ(d.Caption()->GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
    // Pictures are saved on request alone, when the variable names a folder; the comparison with
    // the reference runs either way.
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        CaptureFromScreen(d.pane).SaveFile(wxString(dir) + "/catalog-page-multiple.png", wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(MatchesReference(CaptureFromScreen(d.page), "catalog-page-multiple"));

    d.page->answer = false;
    d.Caption()->SetFocus();
    Settle(10);
    ASSERT_EQ(d.page->asked.size(), 1u);
    EXPECT_TRUE(d.page->asked[0].Contains("different captions"));
    EXPECT_FALSE(d.Caption()->HasFocus()) << "No moves the focus away";
    EXPECT_EQ(d.Caption()->GetValue(), "(Multiple values)");

    // This is the second question: refusing the first time did not settle the matter for later
    // entries.
    d.page->answer = true;
    d.Caption()->SetFocus();
    Settle(10);
    // After Yes the placeholder is cleared, so the user types into an empty field and not behind
    // the words for multiple values.
    EXPECT_EQ(d.Caption()->GetValue(), "");
    d.page->GetTextEdit(kAuthorEditId)->SetFocus();  // left without typing
    Settle(10);
    // An emptied field that is left untouched is not an edit: writing the empty text would have
    // wiped both captions.
    EXPECT_EQ(Text(a, 19), L"first");
    EXPECT_EQ(Text(b, 19), L"second");
    EXPECT_EQ(d.Caption()->GetValue(), "(Multiple values)");

    d.Caption()->SetFocus();
    Settle(10);
    // One refusal and two acceptances make three; each entry into the field asks anew while the
    // captions differ.
    EXPECT_EQ(d.page->asked.size(), 3u);
    d.Caption()->WriteText("shared");
    // Moving the focus to another field is what writes the caption; there is no separate save
    // step.
    d.page->GetTextEdit(kAuthorEditId)->SetFocus();
    Settle(10);
    EXPECT_EQ(Text(a, 19), L"shared");
    EXPECT_EQ(Text(b, 19), L"shared");
    // Both items were written, so the browser must have been told of at least two; more notices do
    // no harm.
    EXPECT_GE(d.browser.updated, 2);
    EXPECT_TRUE(d.page->messages.empty());
}

TEST_F(CatalogPageWindow, SingleItemLooksRightAndEnterWritesTheCaption) {
    Docked d;
    const DirEntryRefCountPtr a = d.Add(L"Harbour at dawn");
    // Field 17 is the one the author box shows, as the check on that box confirms.
    SetText(d.f, a, 17, L"Ann");
    d.Show();
    EXPECT_EQ(d.Caption()->GetValue(), "Harbour at dawn");
    EXPECT_EQ(d.page->GetTextEdit(kAuthorEditId)->GetValue(), "Ann");
    EXPECT_FALSE(d.page->GetDateCtrl()->IsEngaged()) << "unfocused, the date control shows only its text";
    // Taken while nothing on the page is being edited; the label check and the reference
    // comparison use this same picture.
    const wxImage shot = CaptureFromScreen(d.page);
    EXPECT_TRUE(looks::ControlsInsideTheirWindows(d.page));
    EXPECT_TRUE(looks::LabelsAreReadable(d.page, shot, d.page->GetScreenPosition()));
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        CaptureFromScreen(d.pane).SaveFile(wxString(dir) + "/catalog-page-single.png", wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(MatchesReference(shot, "catalog-page-single"));

    d.Caption()->SetFocus();
    Settle(5);
    // One item has one caption, so entering the field asks nothing.
    EXPECT_TRUE(d.page->asked.empty());
    // With the old text selected, the typed word replaces it instead of being added to it.
    d.Caption()->SelectAll();
    wxUIActionSimulator sim;
    sim.Text("Quay");
    // The focus stays in the caption box here, so it is the Return key that writes the text and
    // not leaving the field.
    sim.Char(WXK_RETURN);
    Settle(10);
    EXPECT_EQ(Text(a, 19), L"Quay");
}

// Names with braces, a backslash and letters above 127 reach the keywords box as they are; the
// picker button opens the keyword picker over the selection.
TEST_F(CatalogPageWindow, KeywordsShowLiterallyAndTheButtonOpensThePicker) {
    Docked d;
    const DirEntryRefCountPtr a = d.Add(L"");
    // Braces and backslashes are control characters in rich text, and the last letter of the
    // second name lies outside ASCII. Names that were treated as markup would lose or change these
    // characters.
    const int64_t odd = d.f.AddName(L"a}{\\b x"), accented = d.f.AddName(L"Zo\u00eb");
    SetList(d.f.handler, a, 22, {{odd, L"a}{\\b x"}, {accented, L"Zo\u00eb"}});
    // The names were added after the page was built, so its keyword list is loaded again before
    // the page is shown.
    d.page->ReloadKeywordList();
    d.Show();
    const wxString shown = d.page->GetKeywordsEdit()->GetValue();
    EXPECT_TRUE(shown.Contains(L"a}{\\b x")) << shown;
    EXPECT_TRUE(shown.Contains(L"Zo\u00eb")) << shown;

    wxString title;
    // Queued before the button is pressed, because the picker runs its own modal loop and
    // ProcessEvent does not return until it closes. The queued function runs inside that loop,
    // notes the title and cancels. If no picker opens, title stays empty and the last check fails.
    wxTheApp->CallAfter([&] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* picker = dynamic_cast<CMultiValuePickerDialog*>(w)) {
                title = picker->GetTitle();
                picker->EndModal(wxID_CANCEL);
            }
    });
    // The press is sent straight to the button's handler, so neither the pointer nor the button's
    // place on the page matters.
    wxCommandEvent press(wxEVT_BUTTON, CPropsDatabaseDlg::kPickerButtonId);
    press.SetEventObject(d.page->GetPickerButton());
    d.page->GetPickerButton()->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(title, "Assign Keywords");
}

// Rating and tag clicks write every selected item; differing ratings ask first. Category names
// with braces and letters above 127 reach the categories box as they are.
TEST_F(CatalogPageWindow, RatingAndTagClicksWriteTheSelectionAndCategoriesShowLiterally) {
    Docked d;
    const int64_t braces = d.f.catalog.AddCategoryRecord(0, L"Fam{ily}"), accented = d.f.catalog.AddCategoryRecord(0, L"Zo\u00eb");
    const DirEntryRefCountPtr a = d.AddCatalogued("a.jpg", {braces, accented}), b = d.AddCatalogued("b.jpg", {braces});
    // Both items start with the same rating, so the first click below has nothing to ask about.
    // The count of 2 confirms that both were written.
    ASSERT_EQ(WriteCatalogNumber(d.browser.selection, kCatalogRatingField, 2, &d.f.manager).written, 2);
    d.Show();
    const wxString categories = d.page->GetCategoriesBox()->GetValue();
    // The first item is in both categories and the second in just one; the box lists both names,
    // separated by a comma.
    EXPECT_EQ(categories, L"Fam{ily}, Zo\u00eb");
    EXPECT_FALSE(d.page->IsRatingMulti());
    EXPECT_EQ(d.page->GetRatingCtrl()->GetRating(), 2);
    ASSERT_TRUE(d.page->GetTagBox()->IsShown()) << "catalogued items can be tagged";
    EXPECT_EQ(d.page->GetTagBox()->GetState(), 0);

    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        CaptureFromScreen(d.pane).SaveFile(wxString(dir) + "/catalog-page-rating.png", wxBITMAP_TYPE_PNG);
    // The stars are 16 pixels wide: x = 3 * 16 + 8 = 56 is the middle of the fourth one, so both
    // ratings go from 2 to 4.
    ClickAt(d.page->GetRatingCtrl(), {3 * 16 + 8, 9});
    EXPECT_EQ(Number(a, kCatalogRatingField), 4);
    EXPECT_EQ(Number(b, kCatalogRatingField), 4);
    EXPECT_TRUE(d.page->asked.empty());
    // The box was clear for both items, so one click sets the tag on both without a question.
    ClickAt(d.page->GetTagBox(), {8, 8});
    EXPECT_EQ(Number(a, kCatalogTagField), 1);
    EXPECT_EQ(Number(b, kCatalogTagField), 1);
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        CaptureFromScreen(d.pane).SaveFile(wxString(dir) + "/catalog-page-rated.png", wxBITMAP_TYPE_PNG);

    // Differing ratings: the question first; No leaves both.
    CDirRefTable first;
    first.Add(a);
    // The first item alone goes down to 1 while the second keeps its 4, which makes the ratings
    // differ.
    ASSERT_EQ(WriteCatalogNumber(first, kCatalogRatingField, 1, &d.f.manager).written, 1);
    d.Show();
    ASSERT_TRUE(d.page->IsRatingMulti());
    // With mixed ratings the control shows no stars instead of one item's value.
    EXPECT_EQ(d.page->GetRatingCtrl()->GetRating(), 0);
    d.page->answer = false;
    // x = 8 is the first star, a rating of 1. The first item has that already, so it is the second
    // item's unchanged 4 that proves nothing was written.
    ClickAt(d.page->GetRatingCtrl(), {8, 9});
    ASSERT_EQ(d.page->asked.size(), 1u);
    EXPECT_TRUE(d.page->asked[0].Contains("different ratings"));
    EXPECT_EQ(Number(a, kCatalogRatingField), 1);
    EXPECT_EQ(Number(b, kCatalogRatingField), 4);
    d.page->answer = true;
    // x = 16 + 8 = 24 is the second star. After Yes both items get 2, whatever they had before.
    ClickAt(d.page->GetRatingCtrl(), {16 + 8, 9});
    EXPECT_EQ(Number(a, kCatalogRatingField), 2);
    EXPECT_EQ(Number(b, kCatalogRatingField), 2);

    // A tag on one item only: the mixed box asks, and Yes tags both.
    ASSERT_EQ(WriteCatalogNumber(first, kCatalogTagField, 0, &d.f.manager).written, 1);
    d.Show();
    // 2 is the mixed state; 0 was seen above when neither item was tagged.
    EXPECT_EQ(d.page->GetTagBox()->GetState(), 2);
    ClickAt(d.page->GetTagBox(), {8, 8});
    // The two rating questions came before, so the tag question is the third.
    ASSERT_EQ(d.page->asked.size(), 3u);
    EXPECT_TRUE(d.page->asked[2].Contains("tagged")) << d.page->asked[2];
    EXPECT_EQ(Number(a, kCatalogTagField), 1);
    EXPECT_EQ(Number(b, kCatalogTagField), 1);
    EXPECT_TRUE(d.page->messages.empty());
}

// The date control copies nothing without a date and takes from the clipboard only a whole date
// record, which it writes at once.
TEST_F(CatalogPageWindow, DateControlCopiesAndPastesOnlyWholeDates) {
    Docked d;
    const DirEntryRefCountPtr a = d.Add(L"");
    d.Show();
    CDBDateTimeCtrl* date = d.page->GetDateCtrl();
    EXPECT_FALSE(date->IsEngaged());
    EXPECT_FALSE(date->GetDatePicker()->IsShown()) << "unfocused, no picker shows";
    EXPECT_EQ(date->GetDisplayText(), "");

    // A known text that no copy of a date would produce: if it is still there after Ctrl+C, the
    // control left the clipboard alone.
    PutOnClipboard(new wxTextDataObject("kept"));
    ClickAt(date, {30, date->GetClientSize().y / 2});
    // The keys below go to the control with the focus, so the test stops here if the click did not
    // enter it.
    ASSERT_TRUE(date->IsEngaged()) << "a click enters the control";
    wxUIActionSimulator sim;
    sim.Char('c', wxMOD_CONTROL);
    Settle(5);
    EXPECT_EQ(ClipboardText(), "kept") << "no date: the clipboard stays as it was";

    // Wraps raw bytes in the date control's own clipboard format. The size is passed separately,
    // so that a record can be cut short on purpose. SetData copies the bytes, and PutOnClipboard
    // hands the object over to the clipboard.
    auto record = [](const void* bytes, size_t size) {
        auto* data = new wxCustomDataObject(wxDataFormat(kSystemTimeClipboardFormat));
        data->SetData(size, bytes);
        return data;
    };
    // The focus is set each time, so a paste that was turned down cannot send the next Ctrl+V
    // elsewhere.
    auto paste = [&] {
        date->GetDatePicker()->SetFocus();
        Settle(2);
        sim.Char('v', wxMOD_CONTROL);
        Settle(5);
    };
    // The members are year, month, weekday, day, hour, minute, second and millisecond: 14 March
    // 2024, 9:30.
    SYSTEMTIME whole{2024, 3, 0, 14, 9, 30, 0, 0}, shown{};
    // The record is 16 bytes long. Ten bytes hold its first five members, up to the hour, so the
    // block is too short to be a date.
    PutOnClipboard(record(&whole, 10));
    paste();
    EXPECT_FALSE(date->GetValue(shown)) << "a short block";
    SYSTEMTIME month13 = whole;
    month13.wMonth = 13;
    PutOnClipboard(record(&month13, sizeof month13));
    paste();
    EXPECT_FALSE(date->GetValue(shown)) << "month 13";
    SYSTEMTIME february30 = whole;
    // February has 29 days in 2024, so day 30 lies within the range of a day number but not within
    // this month.
    february30.wMonth = 2, february30.wDay = 30;
    PutOnClipboard(record(&february30, sizeof february30));
    paste();
    EXPECT_FALSE(date->GetValue(shown)) << "30 February";
    // Reads field 18 from the item, not from the control, and gives 0 when no date is stored. This
    // tells a date that is merely displayed from one that was written.
    auto catalogDate = [&] {
        MetadataValue value;
        uint64_t written = 0;
        if (a->GetMetadataValue(18, value, 0, true) && value.HasValue()) value.GetInt64(&written);
        return written;
    };
    EXPECT_EQ(catalogDate(), 0u) << "nothing written";

    // The same date at its full length is taken, so the refusals above were due to the size and
    // the contents and not to the format or the key.
    PutOnClipboard(record(&whole, sizeof whole));
    paste();
    ASSERT_TRUE(date->GetValue(shown));
    EXPECT_EQ(shown.wYear, 2024);
    EXPECT_EQ(shown.wMonth, 3);
    EXPECT_EQ(shown.wDay, 14);
    EXPECT_EQ(shown.wHour, 9);
    EXPECT_NE(catalogDate(), 0u) << "the pasted date is the item's catalog date";
    // The focus is still where the paste left it, so Ctrl+C reaches the same control.
    sim.Char('c', wxMOD_CONTROL);
    Settle(5);
    EXPECT_NE(ClipboardText(), "kept") << "with a date, Ctrl+C copies it";
}

// The keywords box completes a typed name from the catalog's keywords, the rest selected;
// Backspace takes the completion away and does not complete again.
TEST_F(CatalogPageWindow, KeywordsBoxCompletesTypedNames) {
    Docked d;
    const DirEntryRefCountPtr a = d.Add(L"");
    // The names are added against the alphabet and the completion below is still expected to be
    // Seagull, so the order of adding does not decide.
    d.f.AddName(L"Seashore");
    d.f.AddName(L"Seagull");
    // Completion offers the names the page has loaded, so the two new ones have to be read in
    // before typing.
    d.page->ReloadKeywordList();
    d.Show();
    CMultiValueRichEditCtrl* box = d.page->GetKeywordsBox();
    box->SetFocus();
    Settle(3);
    wxUIActionSimulator sim;
    sim.Text("Sea");
    Settle(5);
    EXPECT_EQ(box->GetValue(), "Seagull");
    long from = 0, to = 0;
    box->GetSelection(&from, &to);
    // Three letters were typed and four were filled in: the selection runs from 3 to 7, so typing
    // on replaces the suggestion.
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, 7);
    // Backspace removes the selected "gull" and leaves the typed "Sea". Completing again at this
    // point would make it impossible to shorten a name.
    sim.Char(WXK_BACK);
    Settle(5);
    EXPECT_EQ(box->GetValue(), "Sea");
    sim.Text("gull");
    Settle(5);
    EXPECT_EQ(box->GetValue(), "Seagull") << "typed to its end";
    // As with the caption, the keywords are written when the focus leaves the box; until then the
    // item is not expected to hold them.
    d.Caption()->SetFocus();
    Settle(10);
    MetadataValue value;
    std::wstring text;
    ASSERT_TRUE(a->GetMetadataValue(22, value, 0, true));
    value.GetText(text);
    EXPECT_EQ(text, L"Seagull");
}

}  // namespace
}  // namespace CatalogPageWindowTest_cpp
