// The folder tree window over a folder model of folders each test makes: rows as the model
// announces them, sibling order, the top-level rule, expansion on demand with the wait cursor,
// rows leaving with their nodes, and the selection handed to the frame.
#include "BrowserTreesUI/BaseFolderTreeCtrl.h"

#include <wx/frame.h>
#include <wx/uiaction.h>

#include <condition_variable>
#include <set>

#include "Browser/IBrowser.h"
#include "Notify/ViewerUpdates.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/ExtensionTable.h"
#include "Foundation/ResourceBundle.h"
#include "LooksRight.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "Data/ItemNames.h"
#include "Data/MetadataSorter.h"
#include "TreeTestSupport.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace BaseFolderTreeCtrlTest_cpp {
namespace {
namespace {

class RecordingBrowser : public IBrowser {
public:
    COptions* options = nullptr;
    COptions* GetOptions() override { return options; }
    std::vector<std::vector<std::string>> browsed;
    void BrowseItems(const CDirRefTable& items, int, int) override {
        std::vector<std::string> names;
        for (int i = 0; i < items.GetCount(); ++i) names.push_back(fs::path(items.GetAt(i)->GetPath()).filename().string());
        browsed.push_back(names);
    }
};

class TestFolderTree : public CBaseFolderTreeCtrl {
public:
    using CBaseFolderTreeCtrl::CBaseFolderTreeCtrl;
    std::vector<int> others;
    std::set<std::string> excluded;  // folder names the catalog leaves out
    std::vector<std::wstring> refused;
    // The label edit's text as the user typed it, then Enter or Escape.
    bool EndEdit(const TreeItem& item, const wxString& text, bool cancelled) {
        return OnEndLabelEdit(item, text, cancelled);
    }

protected:
    bool CheckFileName(const std::wstring& name) override {
        // As the warning would, without a modal box in the test.
        if (IsValidFileName(name)) return true;
        refused.push_back(name);
        return false;
    }
    void OnFolderTreeEvent(FolderTreeEvent& event) override { others.push_back(event.GetId()); }
    bool IsExcludedFolder(const DirEntryRefCountPtr& entry) const override {
        return entry && excluded.count(fs::path(entry->GetPath()).filename().string()) > 0;
    }
};

wxTextCtrl* FindEditor(wxWindow* window) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) return edit;
    for (wxWindow* child : window->GetChildren())
        if (wxTextCtrl* edit = FindEditor(child)) return edit;
    return nullptr;
}

class FolderTreeWindow : public TreeTest {
protected:
    wxFrame* frame = nullptr;
    TestFolderTree* tree = nullptr;
    std::unique_ptr<GatedTree> model;
    RecordingBrowser browser;
    DirEntryRefCountPtr topItem;

    // The model's root is the scratch folder; its folder "top" is given the desktop's kind, so
    // it stands at the top level of a tree made with that style flag.
    void Make(const std::string& gated = {}, int style = CBaseFolderTreeCtrl::kTopDesktop) {
        ApplyUiColorScheme(0);
        topItem = Item(m_scratch.Make("top"));
        topItem->SetFixedItemKind(CDirEntry::kItemDesktop);
        model = std::make_unique<GatedTree>(Item(m_scratch.Path()), 0, 0, 0, 0);
        model->gatedName = gated;
        if (!gated.empty()) model->Close();
        frame = new wxFrame(nullptr, wxID_ANY, "folders", wxPoint(0, 0), wxSize(320, 400));
        tree = new TestFolderTree(frame, &browser, model.get(), nullptr, style, wxID_ANY, wxPoint(0, 0),
                                  wxSize(320, 400));
        frame->Show();
        Settle();
    }
    void TearDown() override {
        if (frame) frame->Destroy();
        Settle(2);
        model.reset();
        TreeTest::TearDown();
    }
    bool SettleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 400; ++i) {
            if (done()) return true;
            Settle(1);
        }
        return done();
    }
    TreeItem Top() const { return tree->GetRootItem(); }
    std::vector<std::string> Texts(const TreeItem& parent) const {
        std::vector<std::string> texts;
        for (TreeItem c = parent ? tree->GetChildItem(parent) : tree->GetRootItem(); c; c = tree->GetNextSiblingItem(c))
            texts.push_back(tree->GetItemText(c).ToStdString());
        return texts;
    }
    TreeItem Child(const TreeItem& parent, const std::string& text) const {
        for (TreeItem c = tree->GetChildItem(parent); c; c = tree->GetNextSiblingItem(c))
            if (tree->GetItemText(c) == text) return c;
        return {};
    }
    void ClickExpander(const TreeItem& item) {
        const wxRect r = tree->GetItemRect(item, true);
        wxUIActionSimulator sim;
        // The expander lies in the indent unit just before the cell (state image, icon, text).
        const int cellLeft = r.x - tree->CellLayout(item).TextLeft();
        sim.MouseMove(tree->ClientToScreen(wxPoint(cellLeft - 10, r.y + r.height / 2)));
        Settle(3);
        sim.MouseClick();
        Settle(5);
    }
};

TEST_F(FolderTreeWindow, ExpandingAnUnlistedFolderWaitsForTheModel) {
    for (const char* name : {"img10", "img2", "Beta", "img1"}) m_scratch.Make(std::string("top/") + name);
    m_scratch.Make("top/img2/inner");
    Make("top");
    ASSERT_TRUE(SettleUntil([&] { return Top().IsOk() && tree->ItemHasChildren(Top()); }));
    EXPECT_EQ(Texts({}), std::vector<std::string>{"top"});

    ClickExpander(Top());
    // The listing is held back: the wait cursor shows and the row stays closed.
    EXPECT_GT(tree->GetBusyCount(), 0);
    EXPECT_TRUE(tree->IsShowingWaitCursor());
    EXPECT_FALSE(tree->IsItemExpanded(Top()));

    model->Open();
    ASSERT_TRUE(SettleUntil([&] { return tree->IsItemExpanded(Top()); }));
    // Enter on the caret's folder closes and opens it.
    tree->SetFocus();
    tree->SelectItem(Top(), false);
    Settle(2);
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
    Settle(5);
    EXPECT_FALSE(tree->IsItemExpanded(Top()));
    keys.Char(WXK_RETURN);
    Settle(5);
    EXPECT_TRUE(tree->IsItemExpanded(Top()));
    EXPECT_EQ(tree->GetBusyCount(), 0);
    EXPECT_EQ(Texts(Top()), (std::vector<std::string>{"Beta", "img1", "img2", "img10"}));

    // A folder added later takes its place among its siblings.
    m_scratch.Make("top/img3");
    CDirRefTable added;
    added.Add(Item(m_scratch.Path() / "top/img3"));
    model->OnDirEntriesAdded(topItem, added);
    ASSERT_TRUE(SettleUntil([&] { return Texts(Top()).size() == 5; }));
    EXPECT_EQ(Texts(Top()), (std::vector<std::string>{"Beta", "img1", "img2", "img3", "img10"}));
}

TEST_F(FolderTreeWindow, TopLevelRuleByKindAndStyleFlag) {
    struct Case {
        int32_t kind;
        int flag;
    };
    const Case cases[] = {{CDirEntry::kItemDesktop, CBaseFolderTreeCtrl::kTopDesktop},
                          {CDirEntry::kItemPrivateDirectory, CBaseFolderTreeCtrl::kTopFavorites},
                          {CDirEntry::kItemOfflineMediaRoot, CBaseFolderTreeCtrl::kTopOfflineMedia},
                          {CDirEntry::kItemPrivateFolderRoot, CBaseFolderTreeCtrl::kTopPrivateRoot},
                          {CDirEntry::kItemOrdinary, 0},
                          {CDirEntry::kItemTopRoot, 0}};
    Make({}, 0);
    const int all = CBaseFolderTreeCtrl::kTopDesktop | CBaseFolderTreeCtrl::kTopFavorites |
                    CBaseFolderTreeCtrl::kTopOfflineMedia | CBaseFolderTreeCtrl::kTopPrivateRoot;
    int n = 0;
    for (const Case& c : cases) {
        for (int style : {c.flag, all & ~c.flag}) {
            auto item = Item(m_scratch.Make("kinds/k" + std::to_string(n++)));
            item->SetFixedItemKind(c.kind);
            // A node whose parent has no row.
            auto* node = model->AddChild(model->GetRoot(), item, 0, 0, 0);
            ASSERT_TRUE(node);
            auto* probe = new TestFolderTree(frame, &browser, model.get(), nullptr, style);
            const bool expected = c.flag != 0 && style == c.flag;
            EXPECT_EQ(probe->InsertNode(node, model->GetRoot()), expected) << "kind " << c.kind << " style " << style;
            EXPECT_EQ(probe->FindNodeItem(node).IsOk(), expected);
            // With no parent node at all the row is always top level.
            auto* free = model->AddChild(model->GetRoot(), Item(m_scratch.Make("kinds/f" + std::to_string(n++))), 0, 0, 0);
            EXPECT_TRUE(probe->InsertNode(free, nullptr));
            probe->Destroy();
        }
    }
}

TEST_F(FolderTreeWindow, TopLevelOrderAndBatchOrder) {
    Make({}, CBaseFolderTreeCtrl::kTopDesktop | CBaseFolderTreeCtrl::kTopOfflineMedia);
    ASSERT_TRUE(SettleUntil([&] { return Top().IsOk(); }));
    // The offline-media root closes the top level and the desktop leads it, whatever their names.
    auto offline = Item(m_scratch.Make("aaa-offline"));
    offline->SetFixedItemKind(CDirEntry::kItemOfflineMediaRoot);
    auto* offlineNode = model->AddChild(model->GetRoot(), offline, 0, 0, 0);
    auto* plain = model->AddChild(model->GetRoot(), Item(m_scratch.Make("plain")), 0, 0, 0);
    EXPECT_TRUE(tree->InsertNode(offlineNode, model->GetRoot()));
    EXPECT_TRUE(tree->InsertNode(plain, nullptr));
    EXPECT_EQ(Texts({}), (std::vector<std::string>{"top", "plain", "aaa-offline"}));

    // A batch is ordered as a whole.
    std::vector<DirEntryTreeNodeRef> batch;
    auto* topNode = tree->NodeOf(Top());
    for (const char* name : {"x10", "x9", "X1", "x100"})
        batch.emplace_back(model->AddChild(topNode, Item(m_scratch.Make(std::string("top/") + name)), 0, 0, 0));
    EXPECT_TRUE(tree->InsertNodes(topNode, batch));
    EXPECT_EQ(Texts(Top()), (std::vector<std::string>{"X1", "x9", "x10", "x100"}));
}

TEST_F(FolderTreeWindow, RemovedNodesTakeTheirRowsAndMapEntries) {
    m_scratch.Make("top/a/deep");
    m_scratch.Make("top/b");
    Make();
    ASSERT_TRUE(SettleUntil([&] { return Top().IsOk(); }));
    tree->Expand(Top());
    auto* topNode = tree->NodeOf(Top());
    ASSERT_EQ(model->PopulateNode(topNode, 1, std::make_shared<CFolderJob>()), 1);
    ASSERT_TRUE(SettleUntil([&] { return Texts(Top()).size() == 2; }));
    const TreeItem a = Child(Top(), "a");
    DirEntryTreeNodeRef aNode(tree->NodeOf(a));
    ASSERT_EQ(model->PopulateNode(aNode.Get(), 1, std::make_shared<CFolderJob>()), 1);
    ASSERT_TRUE(SettleUntil([&] { return tree->GetChildItem(a).IsOk(); }));
    DirEntryTreeNodeRef deepNode(tree->NodeOf(tree->GetChildItem(a)));
    tree->AddToSelection(a);

    fs::remove_all(m_scratch.Path() / "top/a");
    CDirRefTable gone;
    gone.Add(Item(m_scratch.Path() / "top/a"));
    model->OnDirEntriesDeleted(gone);
    ASSERT_TRUE(SettleUntil([&] { return Texts(Top()) == std::vector<std::string>{"b"}; }));
    EXPECT_FALSE(tree->FindNodeItem(aNode.Get()));
    EXPECT_FALSE(tree->FindNodeItem(deepNode.Get()));
    EXPECT_EQ(tree->GetSelectedCount(), 0u);

    // News of a node without a row does nothing.
    TreeUT late(kUpdateTreeNodeLoaded);
    late.node = aNode.Get();
    late.expand = 1;
    EXPECT_EQ(tree->Update(model.get(), &late), 1);
    Settle(3);
    EXPECT_EQ(Texts(Top()), std::vector<std::string>{"b"});
}

TEST_F(FolderTreeWindow, PostedNewsIsFreedWhenTheWindowIsGone) {
    Make();
    ASSERT_TRUE(SettleUntil([&] { return Top().IsOk(); }));
    DirEntryTreeNodeRef kept(tree->NodeOf(Top()));
    TreeUT news(kUpdateTreeNodeChanged);
    news.node = kept.Get();
    for (int i = 0; i < 5; ++i) tree->Update(model.get(), &news);
    // The window goes before its queue ran: its events, and their uses of the node, go with it.
    delete tree;
    tree = nullptr;
    Settle(3);
}

TEST_F(FolderTreeWindow, BrowseSelectionHandsTheFoldersToTheFrame) {
    m_scratch.Make("top/a");
    m_scratch.Make("top/b");
    m_scratch.Make("top/c");
    Make();
    ASSERT_TRUE(SettleUntil([&] { return Top().IsOk(); }));
    ASSERT_EQ(model->PopulateNode(tree->NodeOf(Top()), 1, std::make_shared<CFolderJob>()), 1);
    ASSERT_TRUE(SettleUntil([&] { return Texts(Top()).size() == 3; }));
    tree->Expand(Top());

    // Nothing selected: the caret's folder.
    tree->SelectCaret(Child(Top(), "b"));
    tree->BrowseSelection();
    tree->SelectItem(Child(Top(), "a"), false);
    tree->SelectItem(Child(Top(), "c"), true);
    tree->BrowseSelection();
    Settle(3);
    ASSERT_EQ(browser.browsed.size(), 2u);
    EXPECT_EQ(browser.browsed[0], std::vector<std::string>{"b"});
    std::set<std::string> second(browser.browsed[1].begin(), browser.browsed[1].end());
    EXPECT_EQ(second, (std::set<std::string>{"a", "c"}));
    EXPECT_EQ(std::count(tree->others.begin(), tree->others.end(), kFolderTreeBrowsed), 2);
}

TEST_F(FolderTreeWindow, RenameInPlace) {
    m_scratch.Make("top/old");
    m_scratch.Make("top/zeta");
    Make();
    ASSERT_TRUE(SettleUntil([&] { return Top().IsOk(); }));
    ASSERT_EQ(model->PopulateNode(tree->NodeOf(Top()), 1, std::make_shared<CFolderJob>()), 1);
    ASSERT_TRUE(SettleUntil([&] { return Texts(Top()).size() == 2; }));
    tree->Expand(Top());
    Settle(3);
    const TreeItem old = Child(Top(), "old");
    tree->SetEditLabels(true);

    // Each forbidden character is refused and the edit opens again; the disk is unchanged.
    for (const wchar_t* bad : {L"a\\b", L"a/b", L"a:b", L"a*b", L"a?b", L"a\"b", L"a<b", L"a>b", L"a|b"}) {
        EXPECT_FALSE(tree->EndEdit(old, bad, false)) << bad;
        ASSERT_TRUE(SettleUntil([&] { return tree->IsEditingLabel(); })) << bad;
        tree->EndEditLabelNow(true);
        Settle(2);
    }
    EXPECT_EQ(tree->refused.size(), 9u);
    EXPECT_TRUE(fs::is_directory(m_scratch.Path() / "top/old"));

    // Cancelled (Escape) keeps the old name even with another text; the same name does nothing.
    EXPECT_FALSE(tree->EndEdit(old, "other", true));
    EXPECT_FALSE(tree->EndEdit(old, "old", false));
    EXPECT_TRUE(fs::is_directory(m_scratch.Path() / "top/old"));
    // A top-level item is not renamed.
    EXPECT_FALSE(tree->EndEdit(Top(), "elsewhere", false));

    // A good name renames on disk and the row takes its place among its siblings.
    EXPECT_TRUE(tree->EndEdit(old, "zz-new", false));
    EXPECT_TRUE(fs::is_directory(m_scratch.Path() / "top/zz-new"));
    EXPECT_FALSE(fs::exists(m_scratch.Path() / "top/old"));
    Settle(3);
    EXPECT_EQ(Texts(Top()), (std::vector<std::string>{"zeta", "zz-new"}));
}

TEST_F(FolderTreeWindow, RenameKeepsAHiddenExtension) {
    m_scratch.Write("top/photo.jpg");
    Make();
    ASSERT_TRUE(SettleUntil([&] { return Top().IsOk(); }));
    CExtensionTable::Get().SetShowsAllExtensions(false);
    // A tree that takes files too (the folder test skipped), over the same folders.
    CFolderTree files(Item(m_scratch.Path()), 0, 1, 0, 0);
    auto* top = files.AddChild(files.GetRoot(), topItem, 0, 0, 0);
    auto* photo = files.AddChild(top, Item(m_scratch.Path() / "top/photo.jpg"), 0, 0, 0);
    ASSERT_TRUE(photo);
    auto* other = new TestFolderTree(frame, &browser, &files, nullptr, CBaseFolderTreeCtrl::kTopDesktop);
    ASSERT_TRUE(other->InsertNode(top, files.GetRoot()));
    ASSERT_TRUE(other->InsertNode(photo, top));
    const TreeItem row = other->FindNodeItem(photo);
    EXPECT_EQ(other->GetItemText(row), "photo");
    EXPECT_TRUE(other->EndEdit(row, "beach", false));
    EXPECT_TRUE(fs::exists(m_scratch.Path() / "top/beach.jpg"));
    EXPECT_FALSE(fs::exists(m_scratch.Path() / "top/photo.jpg"));
    other->Destroy();
    Settle(2);
    CExtensionTable::Get().SetShowsAllExtensions(true);
}

TEST_F(FolderTreeWindow, EscapeAndTheByteLimitInTheEditor) {
    m_scratch.Make("top/old");
    Make();
    ASSERT_TRUE(SettleUntil([&] { return Top().IsOk(); }));
    ASSERT_EQ(model->PopulateNode(tree->NodeOf(Top()), 1, std::make_shared<CFolderJob>()), 1);
    ASSERT_TRUE(SettleUntil([&] { return Texts(Top()).size() == 1; }));
    tree->Expand(Top());
    Settle(3);
    const TreeItem old = Child(Top(), "old");
    tree->SetEditLabels(true);

    // Top-level rows open no edit.
    tree->EditItem(Top());
    Settle(3);
    EXPECT_FALSE(tree->IsEditingLabel());

    tree->EditItem(old);
    ASSERT_TRUE(SettleUntil([&] { return tree->IsEditingLabel(); }));
    wxTextCtrl* edit = FindEditor(tree);
    ASSERT_TRUE(edit);
    // 128 two-byte characters are 256 bytes: the last does not fit.
    edit->SetValue(wxString(std::wstring(128, L'\u00e9')));
    EXPECT_EQ(win::WideToUtf8(edit->GetValue().ToStdWstring()).size(), 254u);
    edit->SetValue("typed");
    wxUIActionSimulator sim;
    sim.Char(WXK_ESCAPE);
    ASSERT_TRUE(SettleUntil([&] { return !tree->IsEditingLabel(); }));
    EXPECT_TRUE(fs::is_directory(m_scratch.Path() / "top/old"));
    EXPECT_FALSE(fs::exists(m_scratch.Path() / "top/typed"));
}

TEST_F(FolderTreeWindow, NewFolderTakesTheNextFreeNameAndOpensItsEdit) {
    m_scratch.Make("top/New Folder");
    Make();
    ASSERT_TRUE(SettleUntil([&] { return Top().IsOk(); }));
    ASSERT_EQ(model->PopulateNode(tree->NodeOf(Top()), 1, std::make_shared<CFolderJob>()), 1);
    ASSERT_TRUE(SettleUntil([&] { return Texts(Top()).size() == 1; }));
    tree->SetEditLabels(true);
    tree->SelectCaret(Top());

    ASSERT_TRUE(tree->CreateNewFolder());
    EXPECT_TRUE(fs::is_directory(m_scratch.Path() / "top/New Folder (2)"));
    // The row comes first, the edit about 100 ms later.
    ASSERT_TRUE(SettleUntil([&] { return Child(Top(), "New Folder (2)").IsOk(); }));
    const auto appeared = std::chrono::steady_clock::now();
    EXPECT_TRUE(tree->IsItemExpanded(Top()));
    ASSERT_TRUE(SettleUntil([&] { return tree->IsEditingLabel(); }));
    const auto waited = std::chrono::steady_clock::now() - appeared;
    EXPECT_GE(waited, std::chrono::milliseconds(60));
    EXPECT_EQ(tree->GetEditItem(), Child(Top(), "New Folder (2)"));
    tree->EndEditLabelNow(true);
    Settle(2);
}

TEST_F(FolderTreeWindow, FoldersComingAndGoingFromAnotherThread) {
    m_scratch.Make("top/keep");
    Make();
    ASSERT_TRUE(SettleUntil([&] { return Top().IsOk(); }));
    ASSERT_EQ(model->PopulateNode(tree->NodeOf(Top()), 1, std::make_shared<CFolderJob>()), 1);
    ASSERT_TRUE(SettleUntil([&] { return Texts(Top()).size() == 1; }));
    tree->Expand(Top());
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // 1,000 folders made and told one by one; every third one deleted again.
        for (int i = 0; i < 1000; ++i) {
            const fs::path path = m_scratch.Make("top/f" + std::to_string(i));
            CDirRefTable added;
            added.Add(Item(path));
            model->OnDirEntriesAdded(topItem, added);
            if (i % 3 == 0) {
                fs::remove(path);
                CDirRefTable gone;
                gone.Add(Item(path));
                model->OnDirEntriesDeleted(gone);
            }
        }
        done = true;
    });
    for (int round = 0; !done; ++round) {
        Settle(1);
        const TreeItem first = tree->GetChildItem(Top());
        if (first && round % 2) tree->Expand(first);
        if (const TreeItem row = tree->GetItemByVisibleRow(round % 40)) tree->EnsureVisible(row.ToView());
    }
    worker.join();
    size_t onDisk = 0;
    for (const auto& entry : fs::directory_iterator(m_scratch.Path() / "top")) onDisk += entry.is_directory();
    ASSERT_TRUE(SettleUntil([&] { return Texts(Top()).size() == onDisk; }));
    std::vector<std::string> shown = Texts(Top());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(), [](const std::string& a, const std::string& b) {
        return CompareLogical(win::Utf8ToWide(a), win::Utf8ToWide(b)) < 0;
    }));
    for (const std::string& name : shown) EXPECT_TRUE(fs::is_directory(m_scratch.Path() / "top" / name)) << name;
}

TEST_F(FolderTreeWindow, OptionsNewsByFlag) {
    COptions options(L"Software\\LumvueTest\\FolderTree");
    browser.options = &options;
    Make();
    ASSERT_TRUE(SettleUntil([&] { return Top().IsOk(); }));
    auto changed = [&] { return std::count(tree->others.begin(), tree->others.end(), kFolderTreeOptionsChanged); };
    struct Case {
        uint32_t flags;
        bool changeValue;
        long posted;  // option events after the news
    };
    const Case cases[] = {
        {0x200, true, 0},   // repaint only, even with a changed value
        {0x20, false, 0},   // read again: nothing changed
        {0x20, true, 1},    // read again: one value changed
        {0x1000, true, 0},  // other flags: nothing
    };
    int hidden = 0;
    for (const Case& c : cases) {
        tree->others.clear();
        if (c.changeValue) options.GetFileListOptions().Lock()->m_showHiddenFiles = ++hidden;
        OptionsUpdatedUT news(c.flags, &options, nullptr);
        EXPECT_EQ(tree->Update(nullptr, &news), 1);
        Settle(3);
        EXPECT_EQ(changed(), c.posted) << std::hex << c.flags;
        // What was read is kept: the next reading compares with it.
        if (c.posted) EXPECT_EQ(tree->GetFollowedOptions().showHidden, hidden);
        else if (c.flags == 0x200) tree->RereadOptions(), Settle(2);
    }
}

// A small tree in the pane's form (scheme colours, a strip beside it): the selected row with a
// readable label, the excluded mark over a folder's icon, a cut row and the expanders of open and
// closed folders, in the default and the dark scheme.
TEST_F(FolderTreeWindow, ASmallTreeLooksRightInTwoSchemes) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    std::wstring error;
    ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, m_module, error));
    for (const char* name : {"alpha", "beta", "gamma"}) m_scratch.Make(std::string("top/") + name);
    m_scratch.Make("top/delta/inner");
    for (int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        topItem = Item(m_scratch.Make("top"));
        topItem->SetFixedItemKind(CDirEntry::kItemDesktop);
        model = std::make_unique<GatedTree>(Item(m_scratch.Path()), 0, 0, 0, 0);
        frame = new wxFrame(nullptr, wxID_ANY, "folders", wxPoint(0, 0), wxSize(220, 150));
        auto* strip = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), wxSize(20, 150));
        tree = new TestFolderTree(frame, &browser, model.get(), strip,
                                  CBaseFolderTreeCtrl::kTopDesktop | CBaseFolderTreeCtrl::kUseScheme, wxID_ANY,
                                  wxPoint(20, 0), wxSize(200, 150));
        tree->excluded = {"beta"};
        frame->Show();
        ASSERT_TRUE(SettleUntil([&] { return Top().IsOk(); }));
        ASSERT_EQ(model->PopulateNode(tree->NodeOf(Top()), 1, std::make_shared<CFolderJob>()), 1);
        ASSERT_TRUE(SettleUntil([&] { return Texts(Top()).size() == 4; }));
        tree->Expand(Top());
        tree->SelectItem(Child(Top(), "alpha"), false);
        tree->SetItemState(Child(Top(), "gamma"), kTreeStateCut, kTreeStateCut);
        ASSERT_TRUE(SettleUntil([&] { return tree->ItemHasChildren(Child(Top(), "delta")); }));
        tree->SetFocus();
        frame->Refresh();
        Settle(10);
        const wxImage shot = CaptureFromScreen(frame);
        ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
        EXPECT_TRUE(MatchesReference(shot, "folder-tree-scheme" + std::to_string(scheme)));
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(frame));
        // The selected row's label stands out from its fill (white on the dark scheme's light
        // selection did not).
        const wxRect label = tree->GetItemRect(Child(Top(), "alpha"), true);
        const wxRect onScreen(tree->ClientToScreen(label.GetPosition()) - frame->GetClientAreaOrigin() -
                                  frame->GetScreenPosition(), label.GetSize());
        // Inside the fill: its edge against the dark background would pass for text.
        EXPECT_TRUE(looks::TextIsReadable(shot, wxRect(onScreen).Deflate(1, 3)));
        frame->Destroy();
        frame = nullptr;
        Settle(2);
        model.reset();
    }
}

}  // namespace
}  // namespace
}  // namespace BaseFolderTreeCtrlTest_cpp
