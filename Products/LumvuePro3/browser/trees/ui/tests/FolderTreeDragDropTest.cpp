// The folder tree as a drop target and drag source, asked through its drop handler the way the
// drop layer asks it on each motion (no real drag needed): the effect each row takes, the
// effects a dragged folder offers, and the expansion of a folder a drag rests on. And one real
// drag by the X server's pointer, out of the tree into another window.
#include "BrowserTreesUI/FolderTreeCtrl.h"

#include <wx/frame.h>

#include "Browser/IBrowser.h"
#include "DataUI/DropTarget.h"
#include "SmallTreePaneTest.h"
#include "TreeTestSupport.h"
#include "WindowTesting.h"

namespace FolderTreeDragDropTest_cpp {
namespace {
namespace {

class Browser : public IBrowser {
public:
    CDataManager* manager = nullptr;
    CDataManager* GetDataManager() override { return manager; }
};

class FolderTreeDragDrop : public TreeTest {
protected:
    void Make() {
        top_ = m_scratch.Make("top");
        m_scratch.Make("top/discs/disc1/photos");
        m_scratch.Make("top/favourites/trips");
        m_scratch.Make("top/plain/inner/deeper");
        m_scratch.Make("top/other");
        m_scratch.Write("elsewhere/photo.jpg");
        Item(top_)->SetFixedItemKind(CDirEntry::kItemDesktop);
        Item(top_ / "discs")->SetFixedItemKind(CDirEntry::kItemOfflineMediaRoot);
        Item(top_ / "favourites")->SetFixedItemKind(CDirEntry::kItemPrivateDirectory);
        browser_.manager = m_manager.get();
        model_ = std::make_unique<CFolderTree>(Item(m_scratch.Path()), 0, 0, 0, 0);
        frame_ = new wxFrame(nullptr, wxID_ANY, "folders", wxPoint(0, 0), wxSize(320, 500));
        tree_ = new CFolderTreeCtrl(frame_, &browser_, model_.get(), nullptr, wxID_ANY, wxPoint(0, 0), wxSize(320, 500));
        frame_->Show();
        Settle();
        ASSERT_TRUE(SettleUntil([&] { return tree_->GetRootItem().IsOk(); }));
        ASSERT_TRUE(Open(tree_->GetRootItem()));
    }
    void TearDown() override {
        if (frame_) frame_->Destroy();
        Settle(2);
        model_.reset();
        TreeTest::TearDown();
    }
    bool SettleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 400; ++i) {
            if (done()) return true;
            Settle(1);
        }
        return done();
    }
    // Loads and expands a row.
    bool Open(const TreeItem& item) {
        model_->PopulateNode(tree_->NodeOf(item), 1, std::make_shared<CFolderJob>());
        if (!SettleUntil([&] { return tree_->GetChildItem(item).IsOk(); })) return false;
        tree_->Expand(item);
        Settle(3);
        return true;
    }
    TreeItem Child(const TreeItem& parent, const std::string& name) {
        for (TreeItem v = tree_->GetChildItem(parent); v; v = tree_->GetNextSiblingItem(v))
            if (fs::path(tree_->GetItemDirEntry(v)->GetPath()).filename() == name) return v;
        return {};
    }
    // The row at a path below the top row ("top"), each step loaded and expanded on the way.
    TreeItem Row(const std::string& relative) {
        TreeItem at = tree_->GetRootItem();
        for (const auto& part : fs::path(relative)) {
            if (!tree_->GetChildItem(at) && !Open(at)) return {};
            if (!tree_->IsItemExpanded(at)) tree_->Expand(at), Settle(3);
            at = Child(at, part.string());
            if (!at) return {};
        }
        return at;
    }
    wxPoint Middle(const TreeItem& item) const {
        const wxRect r = tree_->GetItemRect(item, true);
        return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
    }
    uint32_t Over(const TreeItem& item, uint32_t keys, std::vector<std::wstring> dragged) {
        UriListDrop data(std::move(dragged));
        CMyDropTargetHandler& handler = tree_->GetDropHandler();
        const uint32_t effect = handler.OnDragEnter(tree_, &data, keys | kKeyLeftButton, Middle(item));
        handler.OnDragLeave(tree_);
        return effect;
    }
    void Wait(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) Settle(1);
    }

    fs::path top_;
    Browser browser_;
    std::unique_ptr<CFolderTree> model_;
    wxFrame* frame_ = nullptr;
    CFolderTreeCtrl* tree_ = nullptr;
};

}  // namespace

TEST_F(FolderTreeDragDrop, EachRowTakesTheEffectItsKindAllows) {
    ASSERT_NO_FATAL_FAILURE(Make());
    const std::wstring photo = (m_scratch.Path() / "elsewhere/photo.jpg").wstring();
    struct Case {
        const char* row;
        uint32_t keys, expected;
    };
    // One file system: the base's plain choice is a move, Ctrl copies, Shift moves.
    const Case cases[] = {{"favourites", 0, kDropEffectLink},
                          {"favourites", kKeyShift, kDropEffectMove},
                          {"favourites", kKeyControl, kDropEffectCopy},
                          {"favourites/trips", 0, kDropEffectLink},
                          {"discs", 0, kDropEffectNone},
                          {"discs/disc1", kKeyControl, kDropEffectNone},
                          {"plain", 0, kDropEffectMove},
                          {"plain", kKeyControl, kDropEffectCopy}};
    for (const Case& c : cases) {
        const TreeItem row = Row(c.row);
        ASSERT_TRUE(row) << c.row;
        EXPECT_EQ(Over(row, c.keys, {photo}), c.expected) << c.row << " keys " << c.keys;
        EXPECT_FALSE(tree_->GetDropHilightItem()) << "the highlight goes with the drag";
    }
    // A folder dragged onto its own sub-folder: the drop layer's rule (link only) stays.
    EXPECT_EQ(Over(Row("plain/inner"), 0, {(top_ / "plain").wstring()}), kDropEffectLink);
}

TEST_F(FolderTreeDragDrop, ADraggedFolderOffersWhatItsPlaceAllows) {
    ASSERT_NO_FATAL_FAILURE(Make());
    const uint32_t all = kDropEffectCopy | kDropEffectMove | kDropEffectLink;
    EXPECT_EQ(tree_->GetDragEffects(Row("plain")), all);
    EXPECT_EQ(tree_->GetDragEffects(Row("discs")) & kDropEffectLink, 0u);
    EXPECT_EQ(tree_->GetDragEffects(Row("discs/disc1")) & kDropEffectLink, 0u);
    EXPECT_EQ(tree_->GetDragEffects(Row("discs/disc1/photos")) & kDropEffectLink, uint32_t(kDropEffectLink));
}

TEST_F(FolderTreeDragDrop, RestingASecondOverACollapsedFolderExpandsItAShorterRestDoesNot) {
    ASSERT_NO_FATAL_FAILURE(Make());
    const TreeItem plain = Row("plain");
    const TreeItem inner = Row("plain/inner");
    ASSERT_TRUE(inner);
    tree_->Expand(plain, CTreeCtrl::ExpandCode::Collapse);
    Settle(3);
    ASSERT_FALSE(tree_->IsItemExpanded(plain));
    UriListDrop data({(m_scratch.Path() / "elsewhere/photo.jpg").wstring()});
    CMyDropTargetHandler& handler = tree_->GetDropHandler();

    // Half a second, then the drag leaves: nothing opens.
    handler.OnDragEnter(tree_, &data, kKeyLeftButton, Middle(plain));
    EXPECT_EQ(tree_->GetDragHoverItem(), plain);
    Wait(CFolderTreeCtrl::kDragExpandMs / 2);
    handler.OnDragOver(tree_, &data, kKeyLeftButton, Middle(plain));
    handler.OnDragLeave(tree_);
    Wait(CFolderTreeCtrl::kDragExpandMs);
    EXPECT_FALSE(tree_->IsItemExpanded(plain));

    // Resting past the second opens it.
    handler.OnDragEnter(tree_, &data, kKeyLeftButton, Middle(plain));
    Wait(CFolderTreeCtrl::kDragExpandMs + 300);
    EXPECT_TRUE(tree_->IsItemExpanded(plain));
    EXPECT_FALSE(tree_->GetDragHoverItem());
    handler.OnDragLeave(tree_);

    // The second button pressed during the drag toggles at once.
    handler.OnDragEnter(tree_, &data, kKeyLeftButton, Middle(plain));
    handler.OnDragOver(tree_, &data, kKeyLeftButton | kKeyRightButton, Middle(plain));
    EXPECT_FALSE(tree_->IsItemExpanded(plain));
    handler.OnDragLeave(tree_);
}

// The pointer presses on a folder, moves past the drag threshold and lets go over another window:
// that window receives the folder (the drag runs while the pointer goes, so the whole gesture is
// handed to xdotool at once).
TEST_F(FolderTreeDragDrop, APointerDragCarriesAFolderOutOfTheTree) {
    if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool missing";
    ASSERT_NO_FATAL_FAILURE(Make());
    std::vector<std::wstring> dropped;
    wxFrame* target = MakeDropWindow(dropped);
    frame_->Raise();
    Settle();
    const TreeItem plain = Row("plain");
    ASSERT_TRUE(plain);
    Wait(300);
    ASSERT_TRUE(PointerDrag(tree_->ClientToScreen(Middle(plain)), target->ClientToScreen(wxPoint(120, 120))));
    for (int i = 0; i < 60 && dropped.empty(); ++i) Wait(100);
    EXPECT_EQ(dropped, (std::vector<std::wstring>{(top_ / "plain").wstring()}));
    EXPECT_TRUE(fs::is_directory(top_ / "plain")) << "a drop elsewhere leaves the folder in place";
    target->Destroy();
    Settle();
}

}  // namespace
}  // namespace FolderTreeDragDropTest_cpp
