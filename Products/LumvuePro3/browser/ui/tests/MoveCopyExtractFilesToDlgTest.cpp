// The destination dialog over folders each test makes: the checks of OK with the message boxes
// captured, the tree and history pages, the history stored by OK, and the extraction error list.
#include "BrowserUI/MoveCopyExtractFilesToDlg.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <optional>

#include "Browser/IBrowser.h"
#include "BrowserTreesUI/BaseFolderTreeCtrl.h"
#include "Data/FileOperation.h"
#include "Data/VirtualFolder.h"
#include "FoundationUI/WindowHelpers.h"
#include "AppInterface/ILumvueApp.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"
#include "Options/Options.h"
#include "Registry/RegistryStore.h"
#include "ChromeUI/UiDrawing.h"
#include "LooksRight.h"
#include "ScreenCapture.h"
#include "TreeTestSupport.h"
#include "WindowTesting.h"

namespace MoveCopyExtractFilesToDlgTest_cpp {
namespace {

namespace dh = destination_history;

namespace {

// The one key shared by the browser's options, the application and the tests' direct history reads
// and writes, so that a history written here is the one the dialog finds.
const wchar_t* kKey = L"Software\\LumvueTest\\MoveCopy";

// A frame reduced to its options and its observers. The fixture keeps one for the whole test, so
// what a closed dialog stored is there for the next one.
class OptionsBrowser : public IBrowser {
public:
    COptions options{kKey};
    COptions* GetOptions() override { return &options; }
};

// Every frame's news of added items, as the application hands it on.
class RecordingApp : public ILumvueApp {
public:
    std::wstring GetKeyPath() const override { return kKey; }
    int GetBrowserFrameCount() const override { return 0; }
    bool OpenBrowserFrameOn(const DirEntryRefCountPtr&) override { return false; }
    std::vector<IBrowser*> GetOtherFrames(IBrowser*) const override { return {}; }
    void CloseFrameRecord(IBrowser*) override {}
    void NotifyDirEntriesAdded(const DirEntryRefCountPtr& folder, const CDirRefTable& items, bool) override {
        // Parent and child go into one string, such as ".../t/new > .../t/new/deep", so a single
        // comparison checks both and the number of announcements.
        for (int i = 0; i < items.GetCount(); ++i) added.push_back(folder->GetPath() + L" > " + items.GetAt(i)->GetPath());
    }
    std::vector<std::wstring> added;
};

// A folder that takes links to what is copied into it, never copies.
class LinkOnlyFolder : public CVirtualFolder {
public:
    LinkOnlyFolder(CDataManager& manager, const std::wstring& path) : CVirtualFolder(manager, FolderKindFile, path) {}
    // The message pointer may be null; the text given here has to turn up in the dialog's retry
    // box.
    bool CanCreateFiles(std::wstring* message) override {
        if (message) *message = L"holds links only";
        return false;
    }
    bool CanCreateLinks(std::wstring*) override { return links; }
    // Open to the test, which flips it through its own shared pointer after the folder is
    // attached: false refuses files and links alike, true takes links only.
    bool links = true;
};

// A message box as the handler saw it; the caption is not kept.
struct Box {
    std::wstring text;
    UINT type;
};

// Runs the dialog against a registry folder, an application and a message box handler that belong
// to the test. The dialog holds plain pointers to the request, the browser and the manager, so it
// must go before any of them is replaced or freed.
class MoveCopyDialog : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        // mkdtemp writes the final name into this array, so it has to be writable, and it is read
        // only after the call succeeded.
        char tmpl[] = "/tmp/lumvue-movecopy-reg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_registry = tmpl;
        setenv("LUMVUE_REGISTRY_DIR", tmpl, 1);
        // Comes after the variable is set, so that hives are opened anew under the test's own
        // folder.
        registry::CloseHives();
        SetLumvueApp(&m_app);
        // Answers are taken from the front, one for each box. With none left the answer is
        // IDCANCEL, so an unplanned box neither blocks the test nor keeps a retry loop going.
        m_previous = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT type) {
            m_boxes.push_back({text, type});
            const int answer = m_answers.empty() ? IDCANCEL : m_answers.front();
            if (!m_answers.empty()) m_answers.erase(m_answers.begin());
            return answer;
        });
    }
    void TearDown() override {
        // The dialog goes first, while everything it points to is alive, and pending events run
        // before the handler and the application are taken away. The handler captures this
        // fixture, so it must not stay installed after it.
        m_dialog.reset();
        Settle(2);
        SetMessageBoxHandler(m_previous);
        SetLumvueApp(nullptr);
        // The options go before the hives are closed and their folder is deleted.
        m_browser.reset();
        registry::CloseHives();
        fs::remove_all(m_registry);
        unsetenv("LUMVUE_REGISTRY_DIR");
        TreeTest::TearDown();
    }
    // The dialog over the items at `sources` (paths below the scratch folder).
    void Open(int operation, std::vector<std::string> sources) {
        // Call this only with no dialog open: the old request is freed before the new dialog takes
        // the old one's place.
        CDirRefTable items;
        for (const std::string& source : sources) items.Add(Item(m_scratch.Path() / source));
        m_request = std::make_unique<CFileOperationRequest>();
        // Anything but kMove starts as a copy; OK may still change the operation, as it does for a
        // folder of links.
        m_request->operation = operation == CMoveCopyExtractFilesToDlg::kMove ? kFileOpMove : kFileOpCopy;
        m_request->SetItems(items);
        m_dialog = std::make_unique<CMoveCopyExtractFilesToDlg>(nullptr, operation, m_request.get(), m_browser.get(),
                                                                m_manager.get());
        m_dialog->Show();
        Settle(3);
    }
    void Type(const std::string& text) { m_dialog->GetCombo()->SetValue(wxString::FromUTF8(text)); }
    std::string Scratch(const std::string& relative) const { return (m_scratch.Path() / relative).string(); }
    // Empty while no target is set, so a comparison with a path fails cleanly instead of reading a
    // null pointer.
    std::wstring Target() const { return m_request->target ? m_request->target->GetPath() : L""; }
    // Lets events run for at most 400 rounds, for results that arrive by way of the event queue.
    // The condition is asked once more at the end, so one met in the last round still counts.
    bool SettleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) Settle(1);
        return done();
    }

    // Both pages in the test's theme (`look` names the pictures), with a tree row and a history entry selected so that every
    // button is enabled (a disabled one is grey on purpose); the pictures are kept beside the
    // test's output.
    void CheckLooks(const char* look);

    std::unique_ptr<OptionsBrowser> m_browser = std::make_unique<OptionsBrowser>();
    std::unique_ptr<CFileOperationRequest> m_request;
    // Declared after the browser and the request, hence destroyed before them even if TearDown has
    // not reset it.
    std::unique_ptr<CMoveCopyExtractFilesToDlg> m_dialog;
    RecordingApp m_app;
    std::vector<Box> m_boxes;
    std::vector<int> m_answers;
    MessageBoxHandler m_previous;
    std::string m_registry;
};

TEST_F(MoveCopyDialog, RelativeDestinationsStartAtTheFirstItemsFolder) {
    m_scratch.Write("t/a/b/x.jpg");
    m_scratch.Make("t/a/out");
    Open(CMoveCopyExtractFilesToDlg::kCopy, {"t/a/b/x.jpg"});
    EXPECT_EQ(m_dialog->GetBaseFolder(), (m_scratch.Path() / "t/a/b").wstring());
    // Without history the first destination is that folder.
    EXPECT_EQ(m_dialog->GetCombo()->GetValue().ToStdString(), Scratch("t/a/b"));
    // Resolved against t/a/b, the folder of x.jpg: one step up is t/a, which gives t/a/out.
    Type("../out");
    ASSERT_TRUE(m_dialog->ValidateDestination());
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Target(), (m_scratch.Path() / "t/a/out").wstring());
    EXPECT_EQ(m_request->operation, kFileOpCopy);
    EXPECT_TRUE(m_app.added.empty()) << "nothing was created";
}

TEST_F(MoveCopyDialog, OkRefusesEmptySourceHoldingAndItemlessDestinations) {
    m_scratch.Write("t/pics/p.jpg");
    m_scratch.Write("t/file.txt");
    // A text with a leading slash is put below the scratch folder, the others are typed as they
    // stand. The moved item is t/pics, so relative texts start at t and "file.txt" means
    // t/file.txt, a file where a folder is needed.
    struct Case {
        const char* text;
        int message;
    } cases[] = {{"   ", 972}, {"/t/pics2", 625}, {"/t/pics/sub", 625}, {"file.txt", 646}};
    Open(CMoveCopyExtractFilesToDlg::kMove, {"t/pics"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row must raise exactly one box. After the loop the list still holds the last row's
        // box, which the check below the loop reads, so the "file.txt" row has to stay last.
        m_boxes.clear();
        // Absolute cases lie in the scratch folder.
        Type(c.text[0] == '/' ? Scratch(c.text + 1) : c.text);
        EXPECT_FALSE(m_dialog->ValidateDestination());
        ASSERT_EQ(m_boxes.size(), 1u);
        // The box may go on after the resource text, so only its beginning is compared. Where the
        // resource text is not available, the count of boxes and the unset target are still
        // checked.
        const std::wstring expected = LoadResourceString(nullptr, unsigned(c.message));
        if (!expected.empty()) {
            EXPECT_EQ(m_boxes[0].text.rfind(expected, 0), 0u) << wxString(m_boxes[0].text);
        }
        EXPECT_FALSE(m_request->target);
    }
    // 646 names the path on a line of its own.
    EXPECT_NE(m_boxes[0].text.find(L"\n" + (m_scratch.Path() / "t/file.txt").wstring()), std::wstring::npos);
}

TEST_F(MoveCopyDialog, ARefusingFolderAsksRetryAndALinkFolderTurnsACopyIntoLinks) {
    m_scratch.Write("t/a/x.jpg");
    const fs::path linksPath = m_scratch.Make("t/links");
    DirEntryRefCountPtr links = Item(linksPath);
    // Attached to the entry of that path in the test's manager, the same manager the dialog is
    // given, so the dialog meets this folder when it looks the typed path up.
    auto folder = std::make_shared<LinkOnlyFolder>(*m_manager, linksPath.wstring());
    folder->links = false;
    links->AttachFolder(folder);

    // A move never links: the box with the folder's reason; retry asks again, cancel keeps the dialog.
    Open(CMoveCopyExtractFilesToDlg::kMove, {"t/a/x.jpg"});
    Type(linksPath.string());
    // The first answer makes the dialog ask the folder again, which still refuses, and the second
    // gives up: two boxes in all.
    m_answers = {IDRETRY, IDCANCEL};
    EXPECT_FALSE(m_dialog->ValidateDestination());
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].type, UINT(MB_RETRYCANCEL | MB_ICONWARNING));
    EXPECT_NE(m_boxes[0].text.find(L"holds links only"), std::wstring::npos);
    EXPECT_NE(m_boxes[0].text.find(linksPath.wstring()), std::wstring::npos);

    // A copy into it becomes a link request.
    folder->links = true;
    m_boxes.clear();
    m_dialog.reset();
    Open(CMoveCopyExtractFilesToDlg::kCopy, {"t/a/x.jpg"});
    Type(linksPath.string());
    ASSERT_TRUE(m_dialog->ValidateDestination());
    EXPECT_TRUE(m_boxes.empty());
    // The request was opened with kFileOpCopy; validation itself rewrote the operation, without
    // asking.
    EXPECT_EQ(m_request->operation, kFileOpShortcut);
    EXPECT_EQ(Target(), linksPath.wstring());
}

TEST_F(MoveCopyDialog, AMissingFolderIsCreatedWithItsParentsOnYesAndAnnounced) {
    m_scratch.Write("t/a/x.jpg");
    Open(CMoveCopyExtractFilesToDlg::kCopy, {"t/a/x.jpg"});
    const fs::path wanted = m_scratch.Path() / "t/new/deep";
    Type("../new/deep");
    // A No creates nothing and leaves the dialog usable: the second attempt below runs on the same
    // dialog with the same text.
    m_answers = {IDNO};
    EXPECT_FALSE(m_dialog->ValidateDestination());
    ASSERT_EQ(m_boxes.size(), 1u);
    // The low four bits hold the set of buttons; the mask drops the icon and the other flags.
    EXPECT_EQ(m_boxes[0].type & 0xF, UINT(MB_YESNO));
    EXPECT_FALSE(fs::exists(wanted));

    m_boxes.clear();
    m_answers = {IDYES};
    ASSERT_TRUE(m_dialog->ValidateDestination());
    // One question covers both missing levels, t/new and t/new/deep.
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(fs::is_directory(wanted));
    EXPECT_EQ(Target(), wanted.wstring());
    // Two folders were made but one announcement is expected: the deepest folder, under its direct
    // parent.
    EXPECT_EQ(m_app.added, std::vector<std::wstring>{(m_scratch.Path() / "t/new").wstring() + L" > " + wanted.wstring()});
    EXPECT_TRUE(m_dialog->GetCreatedFolder());
}

TEST_F(MoveCopyDialog, OkStoresTheHistoryNewestFirstAndTheNextDialogStartsThere) {
    m_scratch.Write("t/a/x.jpg");
    m_scratch.Make("t/one");
    m_scratch.Make("t/two");
    // The repeated folder moves to the front instead of being listed twice: after the rounds the
    // history is {one}, then {two, one}, then {one, two}.
    for (const char* folder : {"t/one", "t/two", "t/one"}) {
        Open(CMoveCopyExtractFilesToDlg::kCopy, {"t/a/x.jpg"});
        Type(Scratch(folder));
        m_dialog->GetCollideChoice()->SetSelection(2);
        ASSERT_TRUE(m_dialog->ValidateDestination()) << folder;
        m_dialog.reset();
    }
    std::vector<uint8_t> bytes;
    // Read straight from the registry, so this checks what was stored and not what a dialog shows.
    ASSERT_TRUE(dh::Read(HKEY_CURRENT_USER, kKey, dh::kValueName, bytes));
    std::vector<std::wstring> texts;
    for (const dh::Entry& entry : dh::Decode(bytes)) texts.push_back(entry.text);
    EXPECT_EQ(texts, (std::vector<std::wstring>{(m_scratch.Path() / "t/one").wstring(),
                                                (m_scratch.Path() / "t/two").wstring()}));
    EXPECT_EQ(m_browser->options.GetMoveCopyOptions().Lock()->m_collideAction, 2);

    // The next dialog shows the newest entry, the collision action and the history page's rows.
    Open(CMoveCopyExtractFilesToDlg::kCopy, {"t/a/x.jpg"});
    EXPECT_EQ(m_dialog->GetCombo()->GetValue().ToStdString(), Scratch("t/one"));
    EXPECT_EQ(m_dialog->GetCollideChoice()->GetSelection(), 2);
    EXPECT_EQ(m_dialog->GetHistoryList()->GetItemCount(), 2);
    EXPECT_EQ(m_dialog->GetComboEntryCount(), 2u);
}

TEST_F(MoveCopyDialog, PagesTheRemoveButtonAndCtrlTab) {
    m_scratch.Write("t/a/x.jpg");
    m_scratch.Make("t/one");
    // Written before the dialog opens, because its list and combo are filled from the stored
    // history on opening. Of the two entries only the first names an existing folder.
    ASSERT_TRUE(dh::Write(HKEY_CURRENT_USER, kKey, dh::kValueName,
                          dh::Encode({{(m_scratch.Path() / "t/one").wstring(), {}, dh::kPathRecord},
                                      {L"/no/such/folder", {}, dh::kPathRecord}})));
    Open(CMoveCopyExtractFilesToDlg::kCopy, {"t/a/x.jpg"});
    wxWindow* remove = m_dialog->FindWindow(CMoveCopyExtractFilesToDlg::kRemoveID);
    EXPECT_EQ(m_dialog->GetTabs()->GetSelection(), 0);
    EXPECT_FALSE(remove->IsShown());
    // A history entry whose folder is gone is left out.
    EXPECT_EQ(m_dialog->GetHistoryList()->GetItemCount(), 1);

    // The focus is put in the combo to show that Ctrl+Tab turns the page from inside a control
    // too.
    m_dialog->GetCombo()->SetFocus();
    Settle(2);
    wxUIActionSimulator sim;
    // A real key press reaches the dialog through the window system, so the page change is waited
    // for and not expected at once.
    sim.Char(WXK_TAB, wxMOD_CONTROL);
    EXPECT_TRUE(SettleUntil([&] { return m_dialog->GetTabs()->GetSelection() == 1; }));
    EXPECT_TRUE(remove->IsShown());
    EXPECT_FALSE(remove->IsEnabled()) << "nothing selected";
    m_dialog->GetHistoryList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Settle(2);
    EXPECT_TRUE(remove->IsEnabled());
    sim.Char(WXK_TAB, wxMOD_CONTROL);
    EXPECT_TRUE(SettleUntil([&] { return m_dialog->GetTabs()->GetSelection() == 0; }));
    EXPECT_FALSE(remove->IsShown());

    // The remove button takes the entry out of the list and the combo.
    m_dialog->ShowPage(1);
    // Handed straight to the button, with no pointer involved. It acts on row 0, selected above
    // and still selected after the pages were switched.
    wxCommandEvent click(wxEVT_BUTTON, CMoveCopyExtractFilesToDlg::kRemoveID);
    click.SetEventObject(remove);
    remove->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(m_dialog->GetHistoryList()->GetItemCount(), 0);

    // The tab shown last is the next dialog's first.
    m_dialog.reset();
    // Read only after the dialog is gone; ShowPage(1) was the last change of page.
    EXPECT_EQ(m_browser->options.GetMoveCopyOptions().Lock()->m_tab, 1);
}

TEST_F(MoveCopyDialog, ADoubleClickOnOneHistoryEntryPostsOk) {
    m_scratch.Write("t/a/x.jpg");
    m_scratch.Make("t/one");
    ASSERT_TRUE(dh::Write(HKEY_CURRENT_USER, kKey, dh::kValueName,
                          dh::Encode({{(m_scratch.Path() / "t/one").wstring(), {}, dh::kPathRecord}})));
    Open(CMoveCopyExtractFilesToDlg::kCopy, {"t/a/x.jpg"});
    int ended = -1;
    // Bound after the dialog's own handlers, so it is called before them, and without Skip the
    // event ends here: the test sees that OK was sent without running the checks of OK.
    m_dialog->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) {
        ended = e.GetId();
    }, wxID_OK);
    m_dialog->ShowPage(1);
    wxListCtrl* list = m_dialog->GetHistoryList();
    list->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    // Built by hand with the list's id and row, which is what a double click on the row would
    // deliver.
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activate.SetEventObject(list);
    activate.m_itemIndex = 0;
    list->GetEventHandler()->ProcessEvent(activate);
    EXPECT_TRUE(SettleUntil([&] { return ended == wxID_OK; }));
}

// A history entry wider than the list shows whole in the tip of the pointer's row; a short one and
// the empty space below the rows show none.
TEST_F(MoveCopyDialog, AHistoryEntryWiderThanTheListShowsWholeInItsTip) {
    m_scratch.Write("t/a/x.jpg");
    // A name of 180 wide letters makes the path wider than the list while staying within the usual
    // 255-byte limit for a file name.
    m_scratch.Make("t/" + std::string(180, 'w'));
    m_scratch.Make("t/one");
    const std::wstring longer = (m_scratch.Path() / "t" / std::string(180, 'w')).wstring();
    const std::wstring shorter = (m_scratch.Path() / "t/one").wstring();
    ASSERT_TRUE(dh::Write(HKEY_CURRENT_USER, kKey, dh::kValueName,
                          dh::Encode({{longer, {}, dh::kPathRecord}, {shorter, {}, dh::kPathRecord}})));
    Open(CMoveCopyExtractFilesToDlg::kCopy, {"t/a/x.jpg"});
    m_dialog->ShowPage(1);
    Settle(3);
    wxListCtrl* list = m_dialog->GetHistoryList();
    ASSERT_EQ(list->GetItemCount(), 2);
    // A point in the list's own coordinates, a little way in from the row's left edge and halfway
    // down it, as both the tip lookup and the mouse event expect.
    const auto middleOf = [&](long row) {
        wxRect rect;
        list->GetItemRect(row, rect);
        return wxPoint(rect.x + 40, rect.y + rect.height / 2);
    };
    const struct {
        wxPoint at;
        std::wstring tip;
    } cases[] = {{middleOf(0), longer}, {middleOf(1), L""}, {middleOf(1) + wxPoint(0, 60), L""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.y);
        EXPECT_EQ(m_dialog->HistoryTipAt(c.at).ToStdWstring(), c.tip);
        // The lookup alone does not prove that the tip is set, so the pointer's move is sent too.
        // The long entry comes first, so the empty tips after it also show that an old tip is
        // cleared.
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(c.at);
        move.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(move);
        EXPECT_EQ(list->GetToolTipText().ToStdWstring(), c.tip);
    }
}

TEST_F(MoveCopyDialog, ATreeFolderBecomesTheDestinationAndEnablesOk) {
    m_scratch.Write("t/a/x.jpg");
    Open(CMoveCopyExtractFilesToDlg::kCopy, {"t/a/x.jpg"});
    // The combo starts with the first item's folder, so it has to be emptied to see OK disabled.
    Type("");
    Settle(2);
    EXPECT_FALSE(m_dialog->FindWindow(wxID_OK)->IsEnabled()) << "an empty destination";
    CBaseFolderTreeCtrl* tree = m_dialog->GetTree();
    ASSERT_NE(tree, nullptr);
    // A real click on the first row (the home folder) selects it; the dialog follows the tree's news.
    ASSERT_TRUE(SettleUntil(
        [&] { return tree->GetRootItem().IsOk() && !tree->GetItemRect(tree->GetRootItem(), true).IsEmpty(); }));
    const TreeItem row = tree->GetRootItem();
    ASSERT_TRUE(tree->GetItemDirEntry(row));
    const wxString home = tree->GetItemDirEntry(row)->GetPath();
    const wxRect r = tree->GetItemRect(row, true);
    wxUIActionSimulator sim;
    // The pointer is moved and events run before the click, so that the click lands on the row.
    // The point lies just inside the row's label.
    sim.MouseMove(tree->ClientToScreen(wxPoint(r.x + 4, r.y + r.height / 2)));
    Settle(3);
    sim.MouseClick();
    ASSERT_TRUE(SettleUntil([&] { return m_dialog->GetCombo()->GetValue() == home; }));
    EXPECT_TRUE(m_dialog->FindWindow(wxID_OK)->IsEnabled());
    EXPECT_TRUE(m_dialog->FindWindow(CMoveCopyExtractFilesToDlg::kNewFolderID)->IsEnabled());
}

// Uses ASSERT checks, which only leave this function, so whatever must be undone is undone by the
// Restore object.
void MoveCopyDialog::CheckLooks(const char* look) {
    // The trees paint with the program's colour scheme; the icons come from the bundle.
    ApplyUiColorScheme(0);
    ResourceModule bundle;
    std::wstring error;
    ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle, error));
    SetDefaultResourceModule(&bundle);
    // The bundle is local to this function. Declared after it, this object is destroyed first and
    // puts the fixture's module back on every way out, a failed ASSERT included.
    struct Restore {
        ResourceModule* module;
        ~Restore() { SetDefaultResourceModule(module); }
    } restore{&m_module};
    m_scratch.Write("t/a/x.jpg");
    m_scratch.Make("t/one");
    ASSERT_TRUE(dh::Write(HKEY_CURRENT_USER, kKey, dh::kValueName,
                          dh::Encode({{(m_scratch.Path() / "t/one").wstring(), {}, dh::kPathRecord}})));
    Open(CMoveCopyExtractFilesToDlg::kMove, {"t/a/x.jpg"});
    // The picture is taken from the screen, so no other window may cover the dialog.
    m_dialog->Raise();
    CBaseFolderTreeCtrl* tree = m_dialog->GetTree();
    ASSERT_TRUE(SettleUntil(
        [&] { return tree->GetRootItem().IsOk() && !tree->GetItemRect(tree->GetRootItem(), true).IsEmpty(); }));
    // The click on the first row is what enables the new-folder button; on the history page the
    // selected row does the same for the remove button.
    const wxRect r = tree->GetItemRect(tree->GetRootItem(), true);
    wxUIActionSimulator sim;
    sim.MouseMove(tree->ClientToScreen(wxPoint(r.x + 4, r.y + r.height / 2)));
    Settle(3);
    sim.MouseClick();
    ASSERT_TRUE(
        SettleUntil([&] { return m_dialog->FindWindow(CMoveCopyExtractFilesToDlg::kNewFolderID)->IsEnabled(); }));
    m_dialog->GetHistoryList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        m_dialog->ShowPage(page);
        Settle(10);
        const wxImage shot = CaptureFromScreen(m_dialog.get());
        ASSERT_TRUE(shot.IsOk());
        wxString name = look;
        // The look becomes part of a file name, where a colon is best avoided.
        name.Replace(":", "-");
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile(wxString::Format("%s/move-copy-dialog-%s-%d.png", dir, name, page), wxBITMAP_TYPE_PNG);
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(m_dialog.get()));
        EXPECT_TRUE(looks::LabelsAreReadable(m_dialog.get(), shot, m_dialog->GetScreenPosition()));
    }
    EXPECT_EQ(m_dialog->GetTitle(), "Move to Folder");
    // Closed while the bundle is still the default module, since its icons come from there.
    m_dialog.reset();
}

TEST_F(MoveCopyDialog, BothPagesLookRight) { CheckLooks("Adwaita"); }

// The new-folder button makes a folder below the tree's selection (the first row, the home folder,
// here a scratch folder) and the folder becomes the destination; the frame's next news of changed
// items names the destination once. The dialog observes the frame only while it lives.
TEST_F(MoveCopyDialog, ANewFolderBecomesTheDestinationAndTheFramesNewsFollowsOnce) {
    // HOME comes back however the test ends.
    struct Home {
        // Empty when HOME was not set at all, which is put back by unsetting it and not by an
        // empty value.
        std::optional<std::string> before;
        Home() {
            if (const char* saved = std::getenv("HOME")) before = saved;
        }
        ~Home() {
            if (before) ::setenv("HOME", before->c_str(), 1);
            else ::unsetenv("HOME");
        }
    } restore;
    const fs::path home = m_scratch.Make("home");
    ::setenv("HOME", home.c_str(), 1);
    // Made anew after HOME has changed and before Open hands it to the dialog, so the tree's first
    // row is the scratch home.
    m_manager = std::make_unique<CDataManager>();  // its desktop is the new home
    m_scratch.Write("t/a/x.jpg");
    m_scratch.Make("t/other");
    // Counted first because only the difference matters: one more while the dialog is open, the
    // same number once it has gone.
    const int observers = m_browser->CountObservers();
    Open(CMoveCopyExtractFilesToDlg::kCopy, {"t/a/x.jpg"});
    EXPECT_EQ(m_browser->CountObservers(), observers + 1);
    CBaseFolderTreeCtrl* tree = m_dialog->GetTree();
    ASSERT_TRUE(SettleUntil(
        [&] { return tree->GetRootItem().IsOk() && !tree->GetItemRect(tree->GetRootItem(), true).IsEmpty(); }));
    ASSERT_EQ(tree->GetItemDirEntry(tree->GetRootItem())->GetPath(), home.wstring());
    const wxRect r = tree->GetItemRect(tree->GetRootItem(), true);
    wxUIActionSimulator sim;
    sim.MouseMove(tree->ClientToScreen(wxPoint(r.x + 4, r.y + r.height / 2)));
    Settle(3);
    sim.MouseClick();
    wxWindow* newFolder = m_dialog->FindWindow(CMoveCopyExtractFilesToDlg::kNewFolderID);
    ASSERT_TRUE(SettleUntil([&] { return newFolder->IsEnabled(); }));
    m_dialog->CreateNewFolder();
    Settle(5);
    std::vector<fs::path> made;
    for (const auto& child : fs::directory_iterator(home))
        if (child.path().filename().string()[0] != '.') made.push_back(child.path());  // the program's own data
    // Exactly one visible folder: the button made one, in the selected home and not beside the
    // copied item.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(m_dialog->GetCombo()->GetValue().ToStdString(), made[0].string());

    // The frame reports the folder's new name: the destination follows, once.
    auto report = [&](const fs::path& path) {
        DirEntriesChangedUT update;
        update.kind = kUpdateDirEntriesChanged;
        update.entries.Add(Item(path));
        m_browser->NotifyObservers(&update);
        Settle(3);
    };
    // The first report after the creation moves the destination to whatever entry it names, here
    // t/other, and uses up the remembered folder. The second, for t/a, therefore changes nothing.
    report(m_scratch.Path() / "t/other");
    EXPECT_EQ(m_dialog->GetCombo()->GetValue().ToStdString(), Scratch("t/other"));
    report(m_scratch.Path() / "t/a");
    EXPECT_EQ(m_dialog->GetCombo()->GetValue().ToStdString(), Scratch("t/other")) << "only while one is remembered";

    m_dialog.reset();
    Settle(2);
    EXPECT_EQ(m_browser->CountObservers(), observers);
}

TEST_F(MoveCopyDialog, TheExtractionErrorListShowsEachFailureOnItsOwnLine) {
    const std::vector<std::wstring> failures = {L"a.jpg: disk full", L"b.jpg: name refused"};
    CExtractToFolderErrorDialog dialog(nullptr, &failures);
    // Each failure ends with a line break, the last one included.
    EXPECT_EQ(dialog.GetText(), wxString(L"a.jpg: disk full\nb.jpg: name refused\n"));
    // A null list is allowed and gives an empty text.
    CExtractToFolderErrorDialog empty(nullptr, nullptr);
    EXPECT_TRUE(empty.GetText().empty());
}

}  // namespace
}  // namespace
}  // namespace MoveCopyExtractFilesToDlgTest_cpp
