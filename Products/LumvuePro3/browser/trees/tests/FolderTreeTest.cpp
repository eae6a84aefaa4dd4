// The folder tree model over folders made by each test: listings and re-announcements, the
// hidden, archive and favourites rules, the frame's news, refreshes, walks and their
// cancellation, and the item kinds of the data layer's fixed entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <set>

#include "TreeTestSupport.h"

#include "CodecPlugIns.h"
#include "Data/ArchiveFolder.h"
#include "PlugIns/PlugInKinds.h"
#include "Data/FolderFactory.h"
#include "Data/Mounts.h"
#include "Foundation/ItemIdList.h"
#include "Notify/FoldersUpdated.h"
#include "Notify/HistoryInvoked.h"
#include "Notify/ViewerUpdates.h"

namespace FolderTreeTest_cpp {
namespace {
namespace {

// Listing order is not part of what most of these tests check, so names are compared as sets.
std::set<std::string> AsSet(const std::vector<std::string>& names) { return {names.begin(), names.end()}; }

// Gives a direct PopulateNode call a fresh job of its own, which no other request shares or
// cancels. Such calls list on the test's thread, so the result can be checked at once without
// waiting.
FolderJobPtr Job() { return std::make_shared<CFolderJob>(); }

// A ZIP holding one file, written by the archive plug-in.
void MakeZip(const fs::path& path, const fs::path& member) {
    // The plug-in is found by extension, so InitArchiveFolders has to have run before. A failed
    // assertion here leaves this helper but not the calling test.
    AM_PlugIn* zip = CArchiveFolder::FindArchivePlugIn(L"zip");
    ASSERT_TRUE(zip);
    // The plug-in takes raw character pointers, so these strings have to live until the archive is
    // closed.
    const std::string target = path.string(), source = member.string(), name = member.filename().string();
    AMP_CreateInfo create{0, target.c_str(), AMP_FORMAT_ZIP, nullptr, nullptr};
    int32_t archive = 0;
    ASSERT_EQ(zip->CreateArchive(&create, &archive), AMP_OK);
    AMP_AddParams params{};
    // The plug-in is told the size of the caller's structure before it fills in the defaults.
    uint32_t size = sizeof params;
    ASSERT_EQ(zip->GetDefaultAddParams(AMP_FORMAT_ZIP, &size, &params), AMP_OK);
    // Both lists end with a null pointer and run in parallel: the first source is stored under the
    // first name, here the bare file name without its folders.
    const char* sources[] = {source.c_str(), nullptr};
    const char* names[] = {name.c_str(), nullptr};
    AMP_AddInfo add{0, sources, names, nullptr, nullptr};
    int32_t added = 0;
    ASSERT_EQ(zip->AddFiles(archive, &params, &add, &added), AMP_OK);
    AMP_CloseInfo close{};
    ASSERT_EQ(zip->CloseArchive(archive, &close), AMP_OK);
    ASSERT_TRUE(fs::is_regular_file(path));
}

}  // namespace

// Gives each test the scratch folder of the base class and one recorder for announcements. A test
// that makes several trees shares the recorder among them, so it detaches one tree before it goes
// on and clears old records before it counts.
class FolderTreeTest : public TreeTest {
protected:
    // Note the order: archives come first here and in StartRefresh, hidden second. The new tree
    // knows just its root, and nothing is listed until a test asks for it.
    std::unique_ptr<GatedTree> MakeTree(int showArchives = 0, int showHidden = 0) {
        auto tree = std::make_unique<GatedTree>(Item(m_scratch.Path()), showArchives, 1, showHidden, 0);
        tree->AddObserver(&m_seen);
        return tree;
    }
    void TearDown() override { TreeTest::TearDown(); }
    RecordingObserver m_seen;
};

TEST_F(FolderTreeTest, ExpandingTwiceAnnouncesAgainWithoutListing) {
    m_scratch.Make("a");
    m_scratch.Make("b/inner");
    m_scratch.Write("file.txt");
    auto tree = MakeTree();
    CDirEntryTreeNode* root = tree->GetRoot();

    tree->ExpandNode(root, 1);
    // The loaded announcement comes last, so once it is recorded the whole sequence can be
    // compared.
    ASSERT_TRUE(WaitUntil([&] { return m_seen.Count(kUpdateTreeNodeLoaded) == 1; }));
    EXPECT_EQ(m_seen.Kinds(), (std::vector<int32_t>{kUpdateTreeNodesAdded, kUpdateTreeNodeLoaded}));
    EXPECT_EQ(m_seen.With([](auto& seen) { return seen[0].nodes.size(); }), 2u);  // one batch
    EXPECT_EQ(m_seen.With([](auto& seen) { return seen[1].expand; }), 1);
    EXPECT_EQ(AsSet(ChildNames(*tree, root)), (std::set<std::string>{"a", "b"}));
    EXPECT_TRUE(tree->IsPopulated(root));
    EXPECT_TRUE(tree->HasChildren(root));
    // The counter in the gated tree tells a real listing from a repeat of known nodes; it has to
    // stay at 1 through the second expand.
    EXPECT_EQ(tree->listings.load(), 1);

    m_seen.Clear();
    tree->ExpandNode(root, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_seen.Count(kUpdateTreeNodeLoaded) == 1; }));
    // One announcement for a and one for b, then the loaded one at index 2. A window that lost its
    // rows can rebuild them from these without touching the disk.
    EXPECT_EQ(m_seen.Kinds(), (std::vector<int32_t>{kUpdateTreeNodeReannounced, kUpdateTreeNodeReannounced,
                                                    kUpdateTreeNodeLoaded}));
    // The expand flag is the one given to this second request, not the 1 remembered from the
    // first.
    EXPECT_EQ(m_seen.With([](auto& seen) { return seen[2].expand; }), 0);
    EXPECT_EQ(tree->listings.load(), 1);
    tree->RemoveObserver(&m_seen);
}

TEST_F(FolderTreeTest, ChildrenOfAPopulatedFolderAreTheFoldersFindLists) {
    m_scratch.Make("one/deep");
    m_scratch.Make(".hidden");
    m_scratch.Make("with space");
    m_scratch.Write("plain.jpg");
    // A link to a folder counts as a folder. The -xtype d test of find follows links in the same
    // way, so both sides should list it.
    fs::create_directory_symlink(m_scratch.Path() / "one", m_scratch.Path() / "link-to-one");
    for (int showHidden : {0, 1}) {
        auto tree = MakeTree(0, showHidden);
        ASSERT_EQ(tree->PopulateNode(tree->GetRoot(), 0, Job()), 1);
        std::set<std::string> expected;
        // The depth limits leave out the start folder and one/deep. The quotes keep the shell from
        // splitting the path.
        const std::string command = "find '" + m_scratch.Path().string() + "' -mindepth 1 -maxdepth 1 -xtype d -printf '%f\\n'";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_TRUE(pipe);
        std::array<char, 512> line{};
        while (fgets(line.data(), int(line.size()), pipe)) {
            std::string name(line.data());
            // fgets keeps the line end, which would make the name differ from the node's.
            name.pop_back();
            // find knows nothing of the hidden rule, so it is applied here: .hidden is expected in
            // the second round alone, while one, "with space" and link-to-one are expected in
            // both.
            if (showHidden || name[0] != '.') expected.insert(name);
        }
        pclose(pipe);
        EXPECT_EQ(AsSet(ChildNames(*tree, tree->GetRoot())), expected) << "show hidden " << showHidden;
        tree->RemoveObserver(&m_seen);
    }
}

TEST_F(FolderTreeTest, AHiddenFolderIsKeptOnlyWhenItIsAVolumeRoot) {
    m_scratch.Make(".mounted");
    m_scratch.Make(".plain");
    m_scratch.Make("shown");
    const std::vector<MountEntry> mounts = {{L"/", L"ext4", L"/dev/vda", 254, 0},
                                            {(m_scratch.Path() / ".mounted").wstring(), L"ext4", L"/dev/vdb", 254, 16}};
    // Replaces the real mount table, so no volume has to be mounted. The lambda holds its own copy
    // of the list, and it is set before the listing that consults it.
    m_manager->GetFolderFactory().SetMountSource([=] { return mounts; });
    auto tree = MakeTree(0, 0);
    ASSERT_EQ(tree->PopulateNode(tree->GetRoot(), 0, Job()), 1);
    // Both dotted folders are hidden by name; .mounted stays because the second mount entry names
    // its path.
    EXPECT_EQ(AsSet(ChildNames(*tree, tree->GetRoot())), (std::set<std::string>{".mounted", "shown"}));
    tree->RemoveObserver(&m_seen);
}

TEST_F(FolderTreeTest, FavouritesNameRuleAndArchivesOnlyInFavourites) {
    // Has to come before MakeZip, which looks up the plug-in registered here.
    CArchiveFolder::InitArchiveFolders(&CodecPlugIns(), m_scratch.Make("runtime").wstring());
    const fs::path member = m_scratch.Write("runtime/member.txt", "inside the archive");
    m_scratch.Make("Favourites/inside");
    m_scratch.Make("plain");
    MakeZip(m_scratch.Path() / "Favourites/kept.zip", member);
    MakeZip(m_scratch.Path() / "plain/left-out.zip", member);
    m_scratch.Make("plain/Favourites");
    m_scratch.Make("favourites");
    // The link points at a folder outside Favourites, so it tests that a link file is listed as a
    // child there.
    ASSERT_EQ(CreateShortcutToPath((m_scratch.Path() / "plain").wstring().c_str(),
                                   (m_scratch.Path() / "Favourites" / "plain.desktop").wstring().c_str(), L"plain"),
              0);
    auto tree = MakeTree(0, 0);
    CDirEntryTreeNode* root = tree->GetRoot();
    ASSERT_EQ(tree->PopulateNode(root, 0, Job()), 1);
    // Finds a child by its exact last path component, so "Favourites" and "favourites" stay apart.
    // It sees known nodes alone: the parent has to be populated first, otherwise the result is
    // null.
    auto child = [&](CDirEntryTreeNode* parent, const std::string& name) {
        for (const DirEntryTreeNodeRef& node : tree->GetChildren(parent))
            if (fs::path(tree->GetNodePath(node.Get())).filename() == name) return node.Get();
        return static_cast<CDirEntryTreeNode*>(nullptr);
    };
    CDirEntryTreeNode* favourites = child(root, "Favourites");
    CDirEntryTreeNode* plain = child(root, "plain");
    ASSERT_TRUE(favourites && plain && child(root, "favourites"));
    ASSERT_EQ(tree->PopulateNode(favourites, 0, Job()), 1);
    ASSERT_EQ(tree->PopulateNode(plain, 0, Job()), 1);
    // Archives are off for this tree, yet kept.zip is listed because its parent is in the
    // favourites. The same kind of file in plain is left out below.
    EXPECT_EQ(AsSet(ChildNames(*tree, favourites)), (std::set<std::string>{"kept.zip", "inside", "plain.desktop"}));
    EXPECT_EQ(AsSet(ChildNames(*tree, plain)), (std::set<std::string>{"Favourites"}));
    struct Row {
        CDirEntryTreeNode* node;
        int inFavourites;
    } rows[] = {
        {favourites, 1},                       // exact name, directly below the root
        {child(root, "favourites"), 0},        // the name compares exactly
        {child(plain, "Favourites"), 0},       // not directly below the root
        {child(favourites, "inside"), 1},      // inherited
        {child(favourites, "kept.zip"), 1},
    };
    // The rule depends on both name and place: plain/Favourites has the right name but the wrong
    // parent, while inside and kept.zip qualify through their parent.
    for (const Row& row : rows) {
        ASSERT_TRUE(row.node);
        EXPECT_EQ(tree->IsInFavorites(row.node), row.inFavourites) << tree->GetNodePath(row.node).size();
    }
    // A link and an archive get their expand button without being opened.
    EXPECT_EQ(tree->HasChildFolders(child(favourites, "plain.desktop")), 1);
    EXPECT_EQ(tree->HasChildFolders(child(favourites, "kept.zip")), 1);
    tree->RemoveObserver(&m_seen);

    // With archives shown they count everywhere.
    auto showing = MakeTree(1, 0);
    ASSERT_EQ(showing->PopulateNode(showing->GetRoot(), 0, Job()), 1);
    // Nodes belong to one tree, so the pointer found in the first tree cannot be used here; the
    // node is looked up again by its item.
    const DirEntryTreeNodeRef shownPlain = showing->FindNodeRef(Item(m_scratch.Path() / "plain"));
    ASSERT_EQ(showing->PopulateNode(shownPlain.Get(), 0, Job()), 1);
    EXPECT_EQ(AsSet(ChildNames(*showing, shownPlain.Get())), (std::set<std::string>{"Favourites", "left-out.zip"}));
    showing->RemoveObserver(&m_seen);
    CArchiveFolder::TermArchiveFolders();
}

TEST_F(FolderTreeTest, DeletingTheOnlyChildClearsPopulatedAndHasChildrenAndAnnouncesOnce) {
    m_scratch.Make("parent/only/below");
    auto tree = MakeTree();
    ASSERT_EQ(tree->PopulateNode(tree->GetRoot(), 0, Job()), 1);
    // Holding references keeps the nodes valid after the model drops them, which the checks after
    // the deletion need.
    DirEntryTreeNodeRef parent = tree->FindNodeRef(Item(m_scratch.Path() / "parent"));
    ASSERT_TRUE(parent);
    ASSERT_EQ(tree->PopulateNode(parent.Get(), 0, Job()), 1);
    DirEntryTreeNodeRef only = tree->FindNodeRef(Item(m_scratch.Path() / "parent/only"));
    ASSERT_TRUE(only);
    ASSERT_EQ(tree->PopulateNode(only.Get(), 0, Job()), 1);
    ASSERT_TRUE(tree->FindNodeRef(Item(m_scratch.Path() / "parent/only/below")));
    m_seen.Clear();

    DirEntriesDeletedUT deleted;
    deleted.kind = kUpdateDirEntriesDeleted;
    // The item is taken while the folder is still on disk; the folder is removed before the tree
    // is told.
    deleted.entries.Add(Item(m_scratch.Path() / "parent/only"));
    fs::remove_all(m_scratch.Path() / "parent/only");
    EXPECT_EQ(tree->Update(nullptr, &deleted), 1);
    EXPECT_EQ(m_seen.Kinds(), (std::vector<int32_t>{kUpdateTreeNodeRemoving}));  // once for the subtree
    EXPECT_EQ(m_seen.With([](auto& seen) { return seen[0].node.Get(); }), only.Get());
    EXPECT_TRUE(only->IsRemoved());  // still valid as a key while held
    EXPECT_EQ(tree->GetDirEntry(only.Get()), DirEntryRefCountPtr());
    // With its last child gone the parent counts as not listed, so a later expand reads the disk
    // again instead of repeating an empty result.
    EXPECT_EQ(tree->IsPopulated(parent.Get()), 0);
    EXPECT_EQ(tree->HasChildren(parent.Get()), 0);
    // The folder below got no announcement of its own, but it has left the lookup together with
    // its parent.
    EXPECT_FALSE(tree->FindNodeRef(Item(m_scratch.Path() / "parent/only/below")));
    tree->RemoveObserver(&m_seen);
}

TEST_F(FolderTreeTest, RemoveNodeAnnouncesTheSubtreeOnceAndTheFrameNewsRoutes) {
    m_scratch.Make("a/a1");
    m_scratch.Make("a/a2");
    auto tree = MakeTree();
    ASSERT_EQ(tree->PopulateNode(tree->GetRoot(), 0, Job()), 1);
    DirEntryTreeNodeRef a = tree->FindNodeRef(Item(m_scratch.Path() / "a"));
    ASSERT_EQ(tree->PopulateNode(a.Get(), 0, Job()), 1);
    m_seen.Clear();
    tree->RemoveNode(a.Get());
    // The reference in a keeps this pointer valid, so the second call can find that the node is
    // removed and stay silent.
    tree->RemoveNode(a.Get());  // already gone
    EXPECT_EQ(m_seen.Kinds(), (std::vector<int32_t>{kUpdateTreeNodeRemoving}));
    // Four nodes before, the root, a, a1 and a2; removing a takes its two children with it.
    EXPECT_EQ(tree->GetNodeCount(), 1u);
    // A removed node answers with an empty name and a null pointer with a null item, so late
    // callers need no check of their own.
    EXPECT_EQ(tree->GetNodeName(a.Get()), L"");
    EXPECT_EQ(tree->GetDirEntry(nullptr), DirEntryRefCountPtr());

    // 13, 14, 15 and 17 are taken; 21, other kinds and a null update are not.
    struct Row {
        std::unique_ptr<UpdateType> update;
        int32_t taken;
    } rows[] = {
        {std::make_unique<DirEntriesAddedUT>(), 1},    {std::make_unique<DirEntriesDeletedUT>(), 1},
        {std::make_unique<DirEntriesChangedUT>(), 1},  {std::make_unique<DirEntriesChangedUT>(), 1},
        {std::make_unique<UpdateType>(21), 0},         {std::make_unique<UpdateType>(16), 0},
    };
    // Runs in parallel with the rows and overwrites the kind of each update. The rows for 15 and
    // 17 share one update type, so the kind is what tells them apart.
    const int32_t kinds[] = {13, 14, 15, 17, 21, 16};
    for (size_t i = 0; i < std::size(rows); ++i) {
        rows[i].update->kind = kinds[i];
        EXPECT_EQ(tree->Update(nullptr, rows[i].update.get()), rows[i].taken) << kinds[i];
    }
    EXPECT_EQ(tree->Update(nullptr, nullptr), 0);
    tree->RemoveObserver(&m_seen);
}

TEST_F(FolderTreeTest, RequestsForKnownNodesAnnounceTheirKinds) {
    m_scratch.Make("a");
    auto tree = MakeTree();
    // Lists the root first so that the item of a has a node. An unknown item would start a walk
    // instead and announce its end later.
    ASSERT_EQ(tree->PopulateNode(tree->GetRoot(), 0, Job()), 1);
    CDirRefTable items;
    items.Add(Item(m_scratch.Path() / "a"));
    struct Row {
        std::function<void()> request;
        std::vector<int32_t> kinds;
    } rows[] = {
        {[&] { tree->ExpandEntries(items); }, {kUpdateTreeExpandNodes}},
        {[&] { tree->SetEntriesSelected(items); }, {kUpdateTreeMarkNodesSelected}},
        {[&] { tree->SelectEntry(items.GetAt(0)); }, {kUpdateTreeCaretNode}},
        {[&] { tree->OnFoldersUpdated(items, 1, 1, 1); }, {kUpdateTreeSelectNodes, kUpdateTreeSelectNodes}},
        // The view filter's kind 18 takes the same way, without the first announcement.
        {[&] {
             FoldersUpdatedUT update(items, 0, 0);
             tree->Update(nullptr, &update);
         },
         {kUpdateTreeSelectNodes}},
        // A step through the view filter's history (kind 21) selects its folders and is left to
        // the others.
        {[&] {
             // Returns 0 although it acts on the update, so an announcement and a "not taken"
             // answer are both expected.
             HistoryInvokedUT update(nullptr, &items, 0);
             EXPECT_EQ(tree->Update(nullptr, &update), 0);
         },
         {kUpdateTreeSelectNodes}},
        {[&] { tree->OnDirEntriesChanged(items); }, {kUpdateTreeNodesChanged}},
        {[&] { tree->NotifyChildrenReannounced(nullptr); }, {kUpdateTreeNodeReannounced}},
    };
    // There is no wait between request and check: for known nodes the announcements are made
    // before the call returns.
    for (Row& row : rows) {
        m_seen.Clear();
        row.request();
        EXPECT_EQ(m_seen.Kinds(), row.kinds);
    }
    tree->RemoveObserver(&m_seen);
}

TEST_F(FolderTreeTest, ReannouncingGivesEveryNodeDepthFirstWithItsParent) {
    m_scratch.Make("a/a1");
    m_scratch.Make("a/a2");
    m_scratch.Make("b");
    auto tree = MakeTree();
    ASSERT_EQ(tree->PopulateNode(tree->GetRoot(), 0, Job()), 1);
    DirEntryTreeNodeRef a = tree->FindNodeRef(Item(m_scratch.Path() / "a"));
    ASSERT_EQ(tree->PopulateNode(a.Get(), 0, Job()), 1);
    m_seen.Clear();
    // Null means the whole tree, but the root itself is not announced: the four names are a, a1,
    // a2 and b.
    tree->NotifyChildrenReannounced(nullptr);
    const std::vector<std::string> order = m_seen.With([&](auto& seen) {
        std::vector<std::string> names;
        for (const Announced& one : seen) {
            EXPECT_EQ(one.kind, kUpdateTreeNodeReannounced);
            // The parent travels with the node because a window needs it to place the row.
            EXPECT_EQ(one.parent.Get(), one.node->Parent());
            names.push_back(fs::path(tree->GetNodePath(one.node.Get())).filename().string());
        }
        return names;
    });
    // Siblings come in listing order; a parent always before its children.
    ASSERT_EQ(order.size(), 4u);
    // Gives the position in the order, or 4 for a name that is missing.
    const auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_LT(at("a"), at("a1"));
    EXPECT_LT(at("a"), at("a2"));
    // a1 and a2 may come in either order but must be neighbours. If b stood between them, the walk
    // would not be depth first.
    EXPECT_EQ(std::abs(at("a1") - at("a2")), 1);
    tree->RemoveObserver(&m_seen);
}

TEST_F(FolderTreeTest, NewsOfAnAddedFolderAddsItsNode) {
    m_scratch.Make("a");
    auto tree = MakeTree();
    ASSERT_EQ(tree->PopulateNode(tree->GetRoot(), 0, Job()), 1);
    m_seen.Clear();
    DirEntriesAddedUT added;
    added.kind = kUpdateDirEntriesAdded;
    added.folder = Item(m_scratch.Path());
    // Made after the root was listed, so the news is the one way its node can appear. The text
    // file in the same report gets no node.
    added.entries.Add(Item(m_scratch.Make("new")));
    added.entries.Add(Item(m_scratch.Write("file.txt")));
    EXPECT_EQ(tree->Update(nullptr, &added), 1);
    EXPECT_EQ(tree->Update(nullptr, &added), 1);  // a second report adds nothing
    EXPECT_EQ(m_seen.Kinds(), (std::vector<int32_t>{kUpdateTreeNodeAdded}));
    EXPECT_EQ(AsSet(ChildNames(*tree, tree->GetRoot())), (std::set<std::string>{"a", "new"}));
    tree->RemoveObserver(&m_seen);
}

TEST_F(FolderTreeTest, RefreshWhilePendingKeepsTheFirstSettings) {
    m_scratch.Make(".hidden");
    m_scratch.Make("slow/x");
    m_scratch.Make("shown");
    auto tree = MakeTree(0, 0);
    ASSERT_EQ(tree->PopulateNode(tree->GetRoot(), 0, Job()), 1);
    DirEntryTreeNodeRef slow = tree->FindNodeRef(Item(m_scratch.Path() / "slow"));
    // slow is listed beforehand so that the refresh lists it again and comes to the gate.
    ASSERT_EQ(tree->PopulateNode(slow.Get(), 0, Job()), 1);
    tree->gatedName = "slow";
    // The gate has to be closed before the refresh starts, or the worker could pass it before the
    // second request is made.
    tree->Close();
    tree->StartRefresh(0, 1);
    // Once one listing waits at the gate, the first refresh is surely unfinished and the next call
    // meets it pending.
    ASSERT_TRUE(WaitUntil([&] { return tree->waiting.load() == 1; }));
    tree->StartRefresh(1, 0);  // pending: changes nothing
    // Settings are archives 0 and hidden 1 from the first call; the second call's 1 and 0 would
    // have swapped both.
    EXPECT_EQ(tree->GetShowHidden(), 1);
    EXPECT_EQ(tree->GetShowArchives(), 0);
    tree->Open();
    ASSERT_TRUE(WaitUntil([&] { return m_seen.Count(kUpdateTreeJobEnded) == 1; }));
    EXPECT_EQ(tree->GetShowHidden(), 1);
    EXPECT_EQ(AsSet(ChildNames(*tree, tree->GetRoot())), (std::set<std::string>{".hidden", "slow", "shown"}));

    // Hidden off again: the hidden folder leaves with kind 4.
    m_seen.Clear();
    // The gate is still open from before, so this refresh runs through. The clear above is needed
    // because the first refresh has left its own job-ended record.
    tree->StartRefresh(0, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_seen.Count(kUpdateTreeJobEnded) == 1; }));
    // Just .hidden leaves; slow and shown keep their nodes and are not removed and added again.
    EXPECT_EQ(m_seen.Count(kUpdateTreeNodeRemoving), 1u);
    EXPECT_EQ(AsSet(ChildNames(*tree, tree->GetRoot())), (std::set<std::string>{"slow", "shown"}));
    tree->RemoveObserver(&m_seen);
}

TEST_F(FolderTreeTest, WalksBuildThePathAndAFilteredOutItemEndsWithANullNode) {
    m_scratch.Make("a/b/c");
    m_scratch.Make("a/.h");
    auto tree = MakeTree();
    struct Row {
        fs::path target;
        bool found;
    } rows[] = {{m_scratch.Path() / "a/b/c", true}, {m_scratch.Path() / "a/.h", false}};
    for (const Row& row : rows) {
        m_seen.Clear();
        // Nothing has been listed, so the item has no node and the request becomes a walk that
        // lists one level after another: the root, a, then b.
        tree->SelectEntry(Item(row.target));
        ASSERT_TRUE(WaitUntil([&] { return m_seen.Count(kUpdateTreeBrowseFinished) == 1; }));
        m_seen.With([&](auto& seen) {
            const Announced& last = seen.back();
            EXPECT_EQ(last.kind, kUpdateTreeBrowseFinished);
            EXPECT_TRUE(dynamic_cast<SelectFolderItemOperation*>(last.operation.get()));
            // .h exists on disk but hidden folders are off, so the walk ends at a listing without
            // it. It still has to announce its end, or a waiting caller would hang.
            if (row.found)
                EXPECT_EQ(tree->GetNodePath(last.node.Get()), row.target.wstring());
            else
                EXPECT_FALSE(last.node);
            return 0;
        });
    }
    // The walk leaves the nodes it passed in the tree, not just its target.
    EXPECT_TRUE(tree->FindNodeRef(Item(m_scratch.Path() / "a/b")));
    tree->RemoveObserver(&m_seen);
}

// The frame's tree stands on the desktop's virtual root, which is no folder's parent: a walk
// asked for before anything was listed lists that root to find the home folder below it.
TEST_F(FolderTreeTest, AWalkFromTheUnlistedDesktopRootReachesAFolderInTheHomeFolder) {
    const fs::path home = m_scratch.Make("home");
    m_scratch.Make("home/Pictures/trip");
    const char* oldHome = getenv("HOME");
    // The text is copied because setenv may invalidate the pointer from getenv. The pointer itself
    // is later tested for null alone, to tell an unset variable from an empty one.
    const std::string keep = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    {
        // The block gives this test its own manager, created after HOME is changed. The tree is
        // declared after the manager and so is gone before it, and both are gone before HOME is
        // restored.
        CDataManager manager;
        const DirEntryRefCountPtr top = manager.GetFolderFactory().GetSpecialEntry(CFolderFactory::kTopRootEntry);
        ASSERT_TRUE(top);
        GatedTree tree(top, 0, 1, 0, 0);
        tree.AddObserver(&m_seen);
        const fs::path trip = home / "Pictures/trip";
        tree.SelectEntry(manager.GetDirEntry(trip.wstring()));
        ASSERT_TRUE(WaitUntil([&] { return m_seen.Count(kUpdateTreeBrowseFinished) == 1; }));
        m_seen.With([&](auto& seen) {
            // A walk that failed has a null node; the empty path then makes the comparison fail
            // instead of the test crash.
            EXPECT_EQ(seen.back().node ? tree.GetNodePath(seen.back().node.Get()) : L"", trip.wstring());
            return 0;
        });
        tree.RemoveObserver(&m_seen);
    }
    if (oldHome)
        setenv("HOME", keep.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(FolderTreeTest, EasySelectWithoutKeepCancelsListingAndWalksWithKeepRunsBeside) {
    m_scratch.Make("slow/x");
    m_scratch.Make("deep/slow/y");
    m_scratch.Make("fast");
    for (int keep : {0, 1}) {
        auto tree = MakeTree();
        ASSERT_EQ(tree->PopulateNode(tree->GetRoot(), 0, Job()), 1);
        // The gate goes by folder name, so it holds both the listing of slow and the walk when it
        // comes to deep/slow.
        tree->gatedName = "slow";
        tree->Close();
        DirEntryTreeNodeRef slow = tree->FindNodeRef(Item(m_scratch.Path() / "slow"));
        tree->ExpandNode(slow.Get(), 1);                        // a listing held at the gate
        tree->SelectEntry(Item(m_scratch.Path() / "deep/slow/y"));  // a walk held at the gate
        // Both have to be inside their listing before the new request, so that there is something
        // running to cancel or to keep.
        ASSERT_TRUE(WaitUntil([&] { return tree->waiting.load() == 2; }));
        m_seen.Clear();
        tree->EasySelect(Item(m_scratch.Path() / "fast"), keep);
        ASSERT_TRUE(WaitUntil([&] { return m_seen.Count(kUpdateTreeBrowseFinished) >= 1; }));
        if (!keep) {
            // The gate is still closed here, so the count can fall to 0 just because the cancelled
            // listing and walk gave up waiting.
            ASSERT_TRUE(WaitUntil([&] { return tree->waiting.load() == 0; }));
            tree->Open();
            // A cancelled listing must not mark the folder as listed, since its children may be
            // incomplete.
            EXPECT_EQ(tree->IsPopulated(slow.Get()), 0);  // the next expand lists again
        } else {
            // The selection of fast has finished while the other two still wait, which shows that
            // it did not queue behind them.
            EXPECT_EQ(tree->waiting.load(), 2);  // both still running
            tree->Open();
            ASSERT_TRUE(WaitUntil([&] { return m_seen.Count(kUpdateTreeBrowseFinished) == 2; }));
            ASSERT_TRUE(WaitUntil([&] { return tree->IsPopulated(slow.Get()) == 1; }));
        }
        m_seen.With([&](auto& seen) {
            size_t walksEnded = 0;
            for (const Announced& a : seen)
                if (a.kind == kUpdateTreeBrowseFinished) {
                    ++walksEnded;
                    // The walk begun by SelectEntry carries no keep flag and is passed over; the
                    // flag is checked on the easy selection's operation.
                    if (auto* easy = dynamic_cast<EasySelectFolderOperation*>(a.operation.get())) {
                        EXPECT_EQ(easy->GetKeepSelection(), keep);
                    }
                }
            // A cancelled walk ends without an announcement, so without keep the selection of fast
            // is the one end recorded; with keep the walk to y adds the second.
            EXPECT_EQ(walksEnded, keep ? 2u : 1u);
            return 0;
        });
        tree->RemoveObserver(&m_seen);
    }
}

TEST_F(FolderTreeTest, ChildCheckSettlesTheExpandButton) {
    m_scratch.Make("empty");
    m_scratch.Make("full/inner");
    auto tree = MakeTree();
    ASSERT_EQ(tree->PopulateNode(tree->GetRoot(), 0, Job()), 1);
    DirEntryTreeNodeRef empty = tree->FindNodeRef(Item(m_scratch.Path() / "empty"));
    DirEntryTreeNodeRef full = tree->FindNodeRef(Item(m_scratch.Path() / "full"));
    // An unchecked folder claims to have children, so its button shows at once and can be
    // withdrawn later.
    EXPECT_EQ(tree->HasChildren(empty.Get()), 1);  // until the check has run
    m_seen.Clear();
    // Starts the child check in the background, so the answer for the empty folder has to be
    // waited for.
    tree->OnNodeShown(empty.Get());
    tree->OnNodeShown(full.Get());
    ASSERT_TRUE(WaitUntil([&] { return tree->HasChildren(empty.Get()) == 0; }));
    // Needs no wait: the answer is 1 both before and after the check of this folder.
    EXPECT_EQ(tree->HasChildren(full.Get()), 1);
    // One announcement for two checks: empty went from 1 to 0, while full kept its answer and has
    // nothing to report.
    ASSERT_TRUE(WaitUntil([&] { return m_seen.Count(kUpdateTreeNodeChanged) == 1; }));
    tree->RemoveObserver(&m_seen);
}

TEST_F(FolderTreeTest, FixedEntriesAnswerTheirItemKinds) {
    const fs::path data = m_scratch.Make("xdg-data");
    const char* oldData = getenv("XDG_DATA_HOME");
    const std::string keep = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    {
        // Created after XDG_DATA_HOME is set, so that the private folder comes to lie in the
        // scratch folder and not in the user's real data.
        CDataManager manager;
        CFolderFactory& factory = manager.GetFolderFactory();
        struct Row {
            int entry;
            int32_t kind;
        } rows[] = {
            {CFolderFactory::kDesktopEntry, CDirEntry::kItemDesktop},
            {CFolderFactory::kTopRootEntry, CDirEntry::kItemTopRoot},
            {CFolderFactory::kOfflineMediaEntry, CDirEntry::kItemOfflineMediaRoot},
            {CFolderFactory::kPrivateFolderEntry, CDirEntry::kItemPrivateDirectory},
            {CFolderFactory::kPrivateRootEntry, CDirEntry::kItemPrivateFolderRoot},
        };
        for (const Row& row : rows) {
            const DirEntryRefCountPtr item = factory.GetSpecialEntry(row.entry);
            ASSERT_TRUE(item) << row.entry;
            EXPECT_EQ(item->GetItemKind(), row.kind) << row.entry;
        }
        EXPECT_EQ(factory.GetSpecialEntry(CFolderFactory::kPrivateFolderEntry)->GetPath(),
                  (data / "lumvue" / "Favourites").wstring());
        // The private directory stays a folder of the file system: it may be changed.
        bool canDelete = false, canRename = false, canMove = false, canCopy = false, fileSystem = false;
        factory.GetSpecialEntry(CFolderFactory::kPrivateFolderEntry)
            ->GetCapabilities(canDelete, canRename, canMove, canCopy, fileSystem);
        EXPECT_TRUE(canCopy);
        // The counter-example: a plain folder asked for by path gets the ordinary kind, not one of
        // the fixed ones.
        EXPECT_EQ(manager.GetDirEntry(m_scratch.Make("listed").wstring())->GetItemKind(), CDirEntry::kItemOrdinary);
    }
    if (oldData)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace FolderTreeTest_cpp
