// The folder scan wizard's pages without a running program: which folders the check-box tree
// hands to the folder page, how the folder list and its records stay in step, and how the
// progress page follows a manager that the test plays (its requests, item messages, ends) on a
// clock the test moves.
#include "BrowserUI/ScanWizard.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include <atomic>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "Browser/IBrowser.h"
#include "BrowserUI/Browser.h"
#include "BrowserUI/ScanProgressPage.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/BrowseParams.h"
#include "Data/ImageCache.h"
#include "ImageLib/DIBManager.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "TreeTestSupport.h"
#include "WindowTesting.h"

namespace ScanWizardTest_cpp {
namespace {
namespace {

// The test's clock, in steady-clock ticks (nanoseconds).
std::atomic<int64_t> g_now{1'000'000'000};
// Stands in for the steady clock of DeltaTimer, so time moves only when a test calls AdvanceMs and
// the interval checks don't depend on how fast the machine runs.
int64_t TestClock() { return g_now.load(); }
// The cast comes before the multiplication: 3000 ms is 3,000,000,000 ns, which no longer fits a
// 32-bit int.
void AdvanceMs(int ms) { g_now += int64_t(ms) * 1'000'000; }

// A browser that offers only what the wizard's pages ask of it here and counts the category
// refreshes. Both pointers are borrowed and stay null until a fixture or test sets them.
class CountingBrowser : public IBrowser {
public:
    void RefreshCategories(int) override { ++refreshes; }
    CDataManager* GetDataManager() override { return manager; }
    CImageCache* GetImageCache() override { return cache; }
    int refreshes = 0;
    CDataManager* manager = nullptr;
    CImageCache* cache = nullptr;
};

class ScanWizardTest : public TreeTest {
protected:
    // The base set-up goes first because m_manager is handed to the browser below. The test clock
    // is installed before the wizard is made, so no timer of its pages starts on real time.
    void SetUp() override {
        TreeTest::SetUp();
        ApplyUiColorScheme(0);
        DeltaTimer::SetClock(&TestClock);
        wizard = new CScanWizard(nullptr, "scan");
        wizard->Settings().browser = &browser;
        browser.manager = m_manager.get();
    }
    void TearDown() override {
        // A test whose wizard has already been destroyed, or has closed itself, sets the pointer
        // to null; otherwise this would destroy it a second time.
        if (wizard) wizard->Destroy();
        // Destroy() on a top-level window only queues the deletion, so the event loop has to turn
        // before the things the windows use are taken away. The model goes after the tree control
        // that holds a plain pointer to it, and the clock after both.
        Settle(3);
        model.reset();
        DeltaTimer::SetClock(nullptr);
        TreeTest::TearDown();
    }
    // "name subfolders" of each record, and the texts of the list's rows.
    std::vector<std::string> Records() const {
        // A record of folder "c" with subfolders reads "c 1", and without them "c 0". Rows()
        // builds the same form from the list control, so the two can be compared with one expected
        // vector.
        std::vector<std::string> out;
        const ScanSettings& s = wizard->Settings();
        for (int i = 0; i < s.folders.GetCount(); ++i)
            out.push_back(fs::path(GetPathFromItemIdList(s.folders.GetAt(i)->folder)).filename().string() + " " +
                          std::to_string(s.folders.GetAt(i)->includeSubfolders));
        return out;
    }
    std::vector<std::string> Rows(CScanPage2& page) const {
        std::vector<std::string> out;
        for (long row = 0; row < page.FolderList()->GetItemCount(); ++row) {
            wxListItem cell;
            cell.SetId(row);
            // Columns count from 0, so this is the third one. It carries its value as an image
            // index, which GetItem fills in only when the mask asks for it.
            cell.SetColumn(2);
            cell.SetMask(wxLIST_MASK_IMAGE);
            page.FolderList()->GetItem(cell);
            out.push_back(page.FolderList()->GetItemText(row).ToStdString() + " " + std::to_string(cell.GetImage()));
        }
        return out;
    }
    void AddRecord(const fs::path& folder, int subfolders) {
        // The item-id list belongs to this helper and is released once the record has been added;
        // callers have nothing to free.
        LPITEMIDLIST list = GetItemIdListFromPath(folder.wstring().c_str());
        wizard->Settings().AddFolder(std::make_unique<ScanSettings::ScanFolder>(list, 0, subfolders));
        FreeItemIdList(list);
    }
    // A tree over the scratch folder's "top", on the folder page of the wizard.
    CScanFoldersCtrl* MakeTree(CScanPage2& page) {
        auto top = Item(m_scratch.Path() / "top");
        top->SetFixedItemKind(CDirEntry::kItemDesktop);
        // The fixture owns the model because the tree control gets only a raw pointer. It must
        // stay alive until TearDown has let the windows go.
        model = std::make_unique<CFolderTree>(Item(m_scratch.Path()), 0, 0, 0, 0);
        // As a child of the wizard the frame is destroyed along with it, so no test has to close
        // it.
        frame = new wxFrame(wizard, wxID_ANY, "tree", wxPoint(0, 0), wxSize(320, 400));
        auto* tree = new CScanFoldersCtrl(frame, nullptr, model.get(), wxPoint(0, 0), wxSize(320, 400));
        frame->Show();
        // The root item arrives through the event loop. The wait is bounded, so a root that never
        // comes shows up as a failed check in the test instead of a hang.
        for (int i = 0; i < 400 && !tree->GetRootItem().IsOk(); ++i) Settle(1);
        (void)page;
        return tree;
    }
    // Fills one node and waits for its rows. The caller must give the exact number of children:
    // with any other number the loop runs through its 400 rounds and goes on without reporting it.
    // The function returns void because ASSERT_EQ needs that.
    void Load(CScanFoldersCtrl* tree, const TreeItem& item, size_t children) {
        ASSERT_EQ(model->PopulateNode(tree->NodeOf(item), 1, std::make_shared<CFolderJob>()), 1);
        for (int i = 0; i < 400; ++i) {
            size_t n = 0;
            for (TreeItem c = tree->GetChildItem(item); c; c = tree->GetNextSiblingItem(c)) ++n;
            if (n == children) break;
            Settle(1);
        }
        // Expanding comes after the children are there, so that the rows a test ticks or captures
        // are really shown.
        tree->Expand(item);
        Settle(3);
    }
    // Looks at direct children only and takes the first with this text. Without a match the
    // returned item is invalid, which callers can test with IsOk().
    static TreeItem Child(CScanFoldersCtrl* tree, const TreeItem& parent, const std::string& text) {
        for (TreeItem c = tree->GetChildItem(parent); c; c = tree->GetNextSiblingItem(c))
            if (tree->GetItemText(c) == text) return c;
        return {};
    }

    CountingBrowser browser;
    CScanWizard* wizard = nullptr;
    wxFrame* frame = nullptr;
    std::unique_ptr<CFolderTree> model;
};

// Ticks top with all below it, takes two boxes away again, and follows the collected folders
// through a removal and a second collection. Only top, a and d are loaded; b keeps its child
// unread, which is the case that separates "all loaded children ticked" from "all children
// ticked".
TEST_F(ScanWizardTest, TickedFoldersAreCollectedWithSubfoldersOnlyWhereTheLoadedSubtreeIsAllTicked) {
    m_scratch.Make("top/a/a1");
    m_scratch.Make("top/a/a2");
    m_scratch.Make("top/b/b1");
    m_scratch.Make("top/c");
    m_scratch.Make("top/d/d1");
    AddRecord(m_scratch.Path() / "top" / "c", 1);  // listed before the dialog
    auto* page = new CScanPage2(wizard, &wizard->Settings());
    CScanFoldersCtrl* tree = MakeTree(*page);
    const TreeItem top = tree->GetRootItem();
    Load(tree, top, 4);
    const TreeItem a = Child(tree, top, "a"), b = Child(tree, top, "b"), c = Child(tree, top, "c"),
                   d = Child(tree, top, "d");
    // These loads must precede the tick on top: a1, a2 and d1 have to exist as rows before their
    // boxes can be changed one by one.
    Load(tree, a, 2);
    Load(tree, d, 1);
    tree->SetItemCheckState(top, tree->CheckedBits());
    // a: one subfolder unticked; b: never expanded; c: already listed; d: its subfolder shows no
    // box, as an excluded folder does.
    tree->SetItemCheckState(Child(tree, a, "a2"), tree->UncheckedBits());
    // State image 0 under this mask means no check box at all, which is different from an empty
    // one.
    tree->SetItemState(Child(tree, d, "d1"), 0, kTreeStateImageMask);
    EXPECT_FALSE(tree->AreAllChildrenChecked(top));
    // b has b1 on disk, but no loaded child speaks against it, so b counts as complete and is
    // later collected as "b 1".
    EXPECT_TRUE(tree->AreAllChildrenChecked(b));
    Settle(5);
    EXPECT_TRUE(MatchesReference(CaptureFromScreen(tree), "scan-folders-tree"));
    tree->CollectCheckedFolders(*page);
    // c keeps its earlier place and is not added twice. The unticked a2 makes both a and top
    // incomplete, hence "a 0" and "top 0" with a1 listed by itself; a2 and d1 get no record.
    EXPECT_EQ(Records(), (std::vector<std::string>{"c 1", "top 0", "a 0", "a1 1", "b 1", "d 0"}));
    // Rows and records one to one: column 3 shows entry 1 with subfolders, else entry 0.
    EXPECT_EQ(Rows(*page), (std::vector<std::string>{"c 1", "top 0", "a 0", "a1 1", "b 1", "d 0"}));
    tree->SetItemCheckState(top, tree->UncheckedBits());
    // Row 1 is "top 0". Removing it must drop the record of the same index, or the rows and the
    // settings would name different folders from here on.
    page->FolderList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    page->RemoveSelectedFolders();
    EXPECT_EQ(Records(), (std::vector<std::string>{"c 1", "a 0", "a1 1", "b 1", "d 0"}));
    EXPECT_EQ(Rows(*page), (std::vector<std::string>{"c 1", "a 0", "a1 1", "b 1", "d 0"}));
    // Ticked again, top spreads its tick over everything below it: with its subfolders now, while
    // the folders listed before stay as they are.
    tree->SetItemCheckState(top, tree->CheckedBits());
    tree->CollectCheckedFolders(*page);
    // Now that top is complete it is appended as "top 1", and a2 gets no record of its own since
    // top already covers it: five old entries plus one make six.
    EXPECT_EQ(Records(), (std::vector<std::string>{"c 1", "a 0", "a1 1", "b 1", "d 0", "top 1"}));
    EXPECT_EQ(page->FolderList()->GetItemCount(), 6);
}

TEST_F(ScanWizardTest, TheFolderPageListsItsFoldersWithTheirLocationsAndSwitches) {
    // A folder of a fixed name, so that the locations read the same in every run.
    const fs::path root = fs::temp_directory_path() / "lumvue-scan-page";
    // A run that broke off may have left this fixed folder behind, and its contents would carry
    // over into this one.
    fs::remove_all(root);
    fs::create_directories(root / "Holidays");
    fs::create_directories(root / "Family");
    AddRecord(root / "Holidays", 1);
    AddRecord(root / "Family", 0);
    auto* page = new CScanPage2(wizard, &wizard->Settings());
    wizard->SetPages(page, new CScanPage3(wizard, &wizard->Settings()));
    wizard->ShowPage(page);
    wizard->Show();
    for (int i = 0; i < 200 && !wizard->IsShownOnScreen(); ++i) Settle(1);
    Settle(20);
    EXPECT_EQ(wizard->FindWindow(wxID_FORWARD)->GetLabel(), "&Start");
    EXPECT_FALSE(wizard->FindWindow(wxID_BACKWARD)->IsShown());
    // Remove follows the list's selection.
    EXPECT_FALSE(page->FindWindow(kScanRemoveButton)->IsEnabled());
    page->FolderList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Settle(5);
    EXPECT_TRUE(page->FindWindow(kScanRemoveButton)->IsEnabled());
    // An empty state under the selected mask clears the selection, so the captured page shows no
    // highlighted row and a disabled Remove button.
    page->FolderList()->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    Settle(5);
    EXPECT_TRUE(MatchesReference(CaptureFromScreen(wizard), "scan-folder-page"));
    fs::remove_all(root);
}

TEST_F(ScanWizardTest, AddOpensTheAddFoldersDialogWithItsCheckBoxTree) {
    auto* page = new CScanPage2(wizard, &wizard->Settings());
    wizard->SetPages(page, new CScanPage3(wizard, &wizard->Settings()));
    wizard->ShowPage(page);
    wizard->Show();
    for (int i = 0; i < 200 && !wizard->IsShownOnScreen(); ++i) Settle(1);
    Settle(10);
    bool opened = false;
    // Queued before the click because the click does not return while the modal dialog is open;
    // the dialog's own event loop runs this code. It has to end the dialog itself, or the test
    // would stay inside ProcessWindowEvent.
    wxTheApp->CallAfter([&] {
        wxDialog* dialog = nullptr;
        for (int i = 0; i < 200 && !dialog; ++i) {
            Settle(1);
            for (wxWindow* top : wxTopLevelWindows)
                if (top->GetName() == "ScanAddFolders" && top->IsShownOnScreen()) dialog = dynamic_cast<wxDialog*>(top);
        }
        if (!dialog) return;
        opened = true;
        auto* tree = static_cast<CScanWizardAddFoldersDialog*>(dialog)->Tree();
        EXPECT_NE(tree, nullptr);
        EXPECT_TRUE(tree && tree->GetRootItem().IsOk());
        Settle(20);
        // The top rows bear the names of the machine's own folders (the home folder's among them):
        // their texts are painted over, their boxes and icons stay.
        wxImage shot = CaptureFromScreen(dialog);
        if (tree && shot.IsOk()) {
            wxRect names(tree->GetScreenPosition() - dialog->GetScreenPosition(), tree->GetSize());
            // Leaves 54 pixels for boxes and icons on the left and a margin of 2 on the other
            // sides. For a tree 300 wide the grey runs from 54 to 298, a width of 244.
            names.x += 54, names.width -= 56, names.y += 2, names.height -= 4;
            // The intersection keeps the painted area within the picture, should the tree reach
            // past the captured edge.
            shot.SetRGB(names.Intersect(wxRect(shot.GetSize())), 128, 128, 128);
        }
        EXPECT_TRUE(MatchesReference(shot, "scan-add-folders-dialog"));
        dialog->EndModal(wxID_CANCEL);
    });
    wxWindow* add = page->FindWindow(kScanAddButton);
    ASSERT_NE(add, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, kScanAddButton);
    click.SetEventObject(add);
    add->ProcessWindowEvent(click);
    EXPECT_TRUE(opened);
    EXPECT_EQ(page->FolderList()->GetItemCount(), 1);  // Cancel adds nothing to the default folder
}

// The progress page over a manager the test plays.
class ScanProgressTest : public ScanWizardTest {
protected:
    struct Request {
        std::wstring folder;
        int recursive = 0;
        BrowseWindow window = nullptr;
    };
    // Makes folders f0, f1 and so on, with subfolders for odd numbers only, and a page whose
    // services write down what they are asked. Nothing is scanned: a test calls Activate() and
    // then plays the manager's side with Item() and End().
    CScanPage3* MakePage(int folders, int buildThumbnails = 1) {
        for (int i = 0; i < folders; ++i) AddRecord(m_scratch.Make("f" + std::to_string(i)), i % 2);
        wizard->Settings().buildThumbnails = buildThumbnails;
        auto* page = new CScanPage3(wizard, &wizard->Settings());
        CScanPage3::Services services;
        services.start = [this](const CBrowseParam& browse, const CScanParam& scan, const BrowseWindow* window) {
            // The window is stored by value, since the pointer is only an argument of this call.
            requests.push_back({browse.folders.GetCount() ? browse.folders.GetAt(0)->GetPath() : L"", browse.recursive,
                                *window});
            EXPECT_EQ(browse.browseKind, kBrowseFolderScan);
            EXPECT_EQ(scan.window, *window);
        };
        services.cancelAll = [this] {
            // The optional check runs at the moment of the cancel, so a test can look at the state
            // of other windows just then.
            if (services_check) services_check();
            ++cancels;
        };
        // The assignment is also the answer: the page is told true exactly when the catalog is
        // marked as reserved.
        services.reserve = [this] { return reserved = !refuse; };
        services.release = [this] { reserved = false, ++releases; };
        page->SetServices(services);
        return page;
    }
    // One handled file, as the manager posts it.
    void Item(CScanPage3* page, const std::string& name) {
        // The event is processed directly instead of being queued, so counts and labels can be
        // checked as soon as this returns. The file is written to f0 whichever folder is being
        // scanned.
        wxThreadEvent event(wxEVT_THREAD, kItemUpdatedMessage);
        const fs::path path = m_scratch.Write("f0/" + name);
        // The qualification is needed because this class's own Item hides the base class function
        // that makes a directory entry.
        event.SetPayload(BrowseItemPayload(new DirEntryRefCountPtr(TreeTest::Item(path))));
        page->ProcessWindowEvent(event);
    }
    void End(CScanPage3* page) {
        wxThreadEvent event(wxEVT_THREAD, kScanResultsMessage);
        // An empty table is enough to end a folder; the page's count comes from the item messages.
        event.SetPayload(BrowseTablePayload());
        page->ProcessWindowEvent(event);
    }

    std::vector<Request> requests;
    std::function<void()> services_check;
    int cancels = 0, releases = 0;
    bool reserved = false, refuse = false;
};

TEST_F(ScanProgressTest, FoldersRunOneAfterAnotherAndTheCountIsExact) {
    CScanPage3* page = MakePage(3);
    page->Activate();
    ASSERT_TRUE(page->IsCatalogReserved());
    int posted = 0;
    for (int folder = 0; folder < 3; ++folder) {
        // One request more after each End() shows that the next folder is not asked for until the
        // one before has finished.
        ASSERT_EQ(requests.size(), size_t(folder + 1));
        EXPECT_EQ(fs::path(requests.back().folder).filename(), "f" + std::to_string(folder));
        EXPECT_EQ(requests.back().recursive, folder % 2);
        // The folders get 4, 5 and 6 items, 15 in all. The names start again at p0.jpg each time,
        // so the count has to follow messages and not distinct files.
        for (int i = 0; i < 4 + folder; ++i, ++posted) Item(page, "p" + std::to_string(i) + ".jpg");
        End(page);
    }
    EXPECT_EQ(requests.size(), 3u);
    EXPECT_TRUE(page->IsDone());
    EXPECT_EQ(page->GetProcessedCount(), posted);
    EXPECT_EQ(dynamic_cast<wxStaticText*>(page->FindWindow(kScanCountLabel))->GetLabel(), std::to_string(posted));
    EXPECT_FALSE(reserved);
    EXPECT_EQ(releases, 1);
    // A late end changes nothing.
    End(page);
    EXPECT_EQ(requests.size(), 3u);
}

TEST_F(ScanProgressTest, LabelsChangeOnlyMoreThanTwentyMillisecondsApart) {
    CScanPage3* page = MakePage(1);
    page->Activate();
    // Puts the first item past the limit already, so its step of 0 still changes the labels.
    AdvanceMs(21);
    // Steps of the clock before each item, and whether the labels change.
    const struct {
        int stepMs;
        bool changes;
    } items[] = {{0, true}, {5, false}, {15, false}, {1, true}, {20, false}, {1, true}, {30, true}};
    // Time counts from the last change, not from the last item: steps 5 and 15 add up to 20, which
    // is not yet more than 20, and the next 1 makes 21. The seven items give four changes.
    int expected = 0;
    for (const auto& item : items) {
        AdvanceMs(item.stepMs);
        Item(page, "p.jpg");
        expected += item.changes;
        EXPECT_EQ(page->GetLabelUpdates(), expected) << item.stepMs;
    }
    // Items that left the labels alone are still counted.
    EXPECT_EQ(page->GetProcessedCount(), int(std::size(items)));
}

TEST_F(ScanProgressTest, ThePreviewChangesOnlyMoreThanFiveHundredMillisecondsApart) {
    // Every item finds its picture in the cache, so each preview the clock allows is shown.
    InitDIBManager();
    CImageCache cache(m_manager.get(), 1ull << 30);
    cache.SetCapacity(100);
    // Any entry gets a blank 64 by 48 picture of 24 bits, so no file is decoded and only the clock
    // decides whether the preview changes.
    cache.SetLoader([](const DirEntryRefCountPtr&, int32_t, int32_t) { return GetDIBManager()->CreateDIB(64, 48, 24); });
    browser.cache = &cache;
    CScanPage3* page = MakePage(1);
    wizard->GetPageAreaSizer()->Add(page);
    wizard->Show();
    page->Show();
    for (int i = 0; i < 200 && !page->IsShownOnScreen(); ++i) Settle(1);
    page->Activate();
    ASSERT_NE(page->GetPreview(), nullptr);
    AdvanceMs(501);
    // Steps of the clock before each item, and whether the preview changes.
    const struct {
        int stepMs;
        bool changes;
    } items[] = {{0, true}, {100, false}, {400, false}, {1, true}, {500, false}, {1, true}, {900, true}, {0, false}};
    // The same reckoning with 500: steps 100 and 400 reach exactly 500 and change nothing, one
    // more millisecond does. Four of the eight items change the preview.
    int expected = 0;
    for (const auto& item : items) {
        AdvanceMs(item.stepMs);
        Item(page, "p.jpg");
        expected += item.changes;
        EXPECT_EQ(page->GetPreviewUpdates(), expected) << item.stepMs;
    }
    EXPECT_EQ(page->GetProcessedCount(), int(std::size(items)));
    // The cache is a local variable and is gone before TearDown runs. The wizard must therefore be
    // destroyed and its deletion carried out here, and the browser must drop its pointer.
    wizard->Destroy();
    Settle(3);
    wizard = nullptr;
    browser.cache = nullptr;
}

TEST_F(ScanProgressTest, WithoutThumbnailsThereIsNoPreviewAndARefusedCatalogStartsNothing) {
    CScanPage3* page = MakePage(2, 0);
    page->Activate();
    EXPECT_EQ(page->GetPreview(), nullptr);
    EXPECT_EQ(page->FindWindow(kScanPreviewFrame), nullptr);

    // A second wizard is needed because the fixture's own page already holds its reservation.
    // TearDown does not know this one, so the test destroys it at the end.
    auto* second = new CScanWizard(nullptr, "second");
    second->Settings().browser = &browser;
    LPITEMIDLIST list = GetItemIdListFromPath(m_scratch.Path().wstring().c_str());
    second->Settings().AddFolder(std::make_unique<ScanSettings::ScanFolder>(list, 0, 1));
    FreeItemIdList(list);
    auto* refused = new CScanPage3(second, &second->Settings());
    CScanPage3::Services services;
    int started = 0;
    services.start = [&](const CBrowseParam&, const CScanParam&, const BrowseWindow*) { ++started; };
    // The refusal comes before any request, which is why the count of started scans must stay 0
    // although a folder is listed.
    services.reserve = [] { return false; };
    refused->SetServices(services);
    refused->Activate();
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(refused->IsCatalogReserved());
    second->Destroy();
}

TEST_F(ScanProgressTest, InTheBackgroundTheLastFolderEndsTheWizardAndGivesTheCatalogBack) {
    CScanPage3* page = MakePage(2);
    page->Activate();
    bool gone = false;
    wizard->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& event) {
        // Destroy events travel up from child windows as well, so only the one sent by the wizard
        // itself counts.
        if (event.GetEventObject() == wizard) gone = true;
        event.Skip();
    });
    // The page's background button.
    wxWindow* button = page->FindWindow(kScanBackgroundButton);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, kScanBackgroundButton);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    EXPECT_TRUE(wizard->IsInBackground());
    EXPECT_FALSE(wizard->IsShown());
    Item(page, "a.jpg");
    End(page);
    EXPECT_TRUE(reserved);  // one folder to go
    End(page);
    EXPECT_FALSE(reserved);
    EXPECT_EQ(releases, 1);
    // The wizard ends itself after the last folder, but its deletion waits for the event loop.
    Settle(3);
    EXPECT_TRUE(gone);
    wizard = nullptr;
}

TEST_F(ScanProgressTest, AFrameClosingEndsABackgroundScanWhileTheFrameIsStillWhole) {
    // A frame that handles its own close, as the browser frame does.
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    bool frameWhole = true;
    // The handler does not skip the event and destroys the frame itself. The flag falls first, so
    // anything that stops the scan later than this is noticed by the check below.
    owner->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent&) {
        frameWhole = false;
        owner->Destroy();
    });
    wizard->Destroy();
    // This wizard belongs to the frame and takes the fixture's place. Its browser has to be set
    // again, and MakePage must come afterwards because it works on the current wizard.
    wizard = new CScanWizard(owner, "scan");
    wizard->Settings().browser = &browser;
    CScanPage3* page = MakePage(2);
    services_check = [&] { EXPECT_TRUE(frameWhole) << "the scan is stopped before the frame goes"; };
    page->Activate();
    wizard->SendToBackground();
    owner->Close();
    // Closing the frame has to stop the scan and give the catalog back within the Close() call,
    // before the event loop turns again.
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(releases, 1);
    Settle(3);
    wizard = nullptr;
}

TEST_F(ScanProgressTest, CancelStopsTheManagerRefreshesTheCategoriesAndClosesAndDestructionReleases) {
    CScanPage3* page = MakePage(2);
    page->Activate();
    page->Cancel();
    // The manager is stopped and the categories are refreshed before Cancel() returns. The release
    // is checked only after the loop has deleted the wizard, since it may come with the page's
    // destruction.
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(browser.refreshes, 1);
    Settle(3);
    wizard = nullptr;  // closed (not modal: destroyed)
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(reserved);
}

}  // namespace
}  // namespace
}  // namespace ScanWizardTest_cpp
