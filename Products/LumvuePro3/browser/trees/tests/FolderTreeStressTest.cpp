// Eight threads make and delete folders under the watched tree and tell the model, as the frame
// would, while its workers list and check folders and a window thread handles every
// announcement it was posted. Run under ThreadSanitizer too: no race, no deadlock, and in the
// end every listed folder's nodes are what the disk holds.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <random>
#include <set>
#include <thread>

#include "TreeTestSupport.h"

#include "Notify/ViewerUpdates.h"

namespace FolderTreeStressTest_cpp {
namespace {
namespace {

// Posts a copy of every announcement to the window thread's queue.
class PostingObserver : public Observer {
public:
    // Runs on whichever thread makes the announcement, so it copies what the window needs and
    // leaves all tree calls to Run. The copy holds references to its nodes, which keep them usable
    // as keys after they leave the tree.
    int32_t Update(Observable*, UpdateType* update) override {
        Announced copy;
        copy.kind = update->kind;
        if (update->kind == kUpdateTreeBrowseFinished) {
            auto& finished = static_cast<BrowseFinishedTreeUT&>(*update);
            copy.node = finished.node;
            copy.operation = finished.TakeOperation();
        } else if (auto* tree = dynamic_cast<TreeUT*>(update)) {
            copy.parent = tree->parent;
            copy.node = tree->node;
            for (int i = 0; i < tree->nodes.GetCount(); ++i) copy.nodes.emplace_back(tree->nodes.GetAt(i));
        }
        {
            // The lock covers just the queue and its count. It is released before the notify so
            // that the woken window thread does not at once block on it.
            std::lock_guard lock(m_lock);
            m_queue.push_back(std::move(copy));
            ++m_posted;
        }
        m_ready.notify_one();
        return 1;
    }
    // The window thread: until stopped and drained.
    void Run(CFolderTree& tree, const std::atomic<bool>& stop) {
        for (;;) {
            Announced next;
            {
                std::unique_lock lock(m_lock);
                // Nothing notifies when stop is set, so the 5 ms limit is what lets an idle window
                // thread notice it.
                m_ready.wait_for(lock, std::chrono::milliseconds(5), [&] { return !m_queue.empty(); });
                if (m_queue.empty()) {
                    // Stop is looked at with an empty queue alone. Announcements posted before
                    // stop was set are therefore handled before the thread returns.
                    if (stop.load()) return;
                    continue;
                }
                // The entry leaves the queue under the lock but is handled after it is released.
                // The tree calls below may lead to Update again, and this mutex cannot be taken
                // twice by one thread.
                next = std::move(m_queue.front());
                m_queue.pop_front();
            }
            if (next.kind == kUpdateTreeBrowseFinished) ++finished;
            if (next.kind == kUpdateTreeNodeLoaded && next.node.Get() == watched) ++watchedLoaded;
            // A batch carries its nodes in the list and a single announcement in the node field,
            // so both are gathered into one list.
            std::vector<DirEntryTreeNodeRef> shown = next.nodes;
            if (next.node) shown.push_back(next.node);
            for (const DirEntryTreeNodeRef& node : shown) {
                if (node->IsRemoved()) continue;  // its row is dropped; its item is not read
                tree.OnNodeShown(node.Get());
                tree.HasChildFolders(node.Get());
                if (const DirEntryRefCountPtr item = tree.GetDirEntry(node.Get())) tree.FindNodeRef(item);
            }
        }
    }
    std::atomic<int> finished{0};
    CDirEntryTreeNode* watched = nullptr;  // set before the window thread starts
    std::atomic<int> watchedLoaded{0};

private:
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<Announced> m_queue;
    size_t m_posted = 0;
};

}  // namespace

class FolderTreeStressTest : public TreeTest {};

TEST_F(FolderTreeStressTest, MakersWorkersAndTheWindowThreadAgreeWithTheDisk) {
    constexpr int kMakers = 8, kSteps = 200;
    // These eight folders exist before the first listing and no maker deletes its own, so the node
    // count at the end has a firm lower bound.
    for (int t = 0; t < kMakers; ++t) m_scratch.Make("w" + std::to_string(t));
    CFolderTree tree(Item(m_scratch.Path()), 0, 1, 0, 0);
    PostingObserver window;
    tree.AddObserver(&window);
    std::atomic<bool> stop{false};
    window.watched = tree.GetRoot();
    std::thread ui([&] { window.Run(tree, stop); });
    // This first expand gives the root its first loaded announcement. The expand after the makers
    // are done gives the second, and the test waits for a count of exactly 2.
    tree.ExpandNode(tree.GetRoot(), 1);
    ASSERT_TRUE(WaitUntil([&] { return tree.IsPopulated(tree.GetRoot()) == 1; }));

    std::atomic<int> easySelects{0};
    std::vector<std::thread> makers;
    for (int t = 0; t < kMakers; ++t)
        makers.emplace_back([&, t] {
            // The seed is the maker's index, so its sequence of random numbers is the same in each
            // run and the interleaving of threads is what varies.
            std::mt19937 random(t);
            const fs::path own = m_scratch.Path() / ("w" + std::to_string(t));
            std::vector<fs::path> made;
            for (int step = 0; step < kSteps; ++step) {
                // Of the ten values, 0 to 4 make a folder, 5 and 6 delete one, 7 and 8 expand one
                // and 9 selects. With nothing made yet, any value makes a folder, so the random
                // picks below never divide by zero.
                const int choice = int(random() % 10);
                if (choice < 5 || made.empty()) {
                    // A new folder, sometimes inside one made before.
                    const fs::path parent = made.empty() || choice < 3 ? own : made[random() % made.size()];
                    // The step number makes the name unique within a maker, and makers stay in
                    // their own folders, so no two creations meet at one path.
                    const fs::path folder = parent / ("f" + std::to_string(step));
                    std::error_code error;
                    if (!fs::create_directory(folder, error)) continue;
                    made.push_back(folder);
                    DirEntriesAddedUT added;
                    added.kind = kUpdateDirEntriesAdded;
                    added.folder = Item(parent);
                    added.entries.Add(Item(folder));
                    tree.Update(nullptr, &added);
                } else if (choice < 7) {
                    // A copy, not a reference: the erase below moves and destroys elements of the
                    // vector it came from.
                    const fs::path gone = made[random() % made.size()];
                    const DirEntryRefCountPtr item = Item(gone);
                    std::error_code error;
                    fs::remove_all(gone, error);
                    // Forgets the deleted folder and what was below it. Relative to w0/f3, the
                    // folder itself is ".", w0/f3/f7 is "f7" and w0/f9 is "../f9", so the last one
                    // stays.
                    std::erase_if(made, [&](const fs::path& p) {
                        const auto rel = p.lexically_relative(gone);
                        return !rel.empty() && *rel.begin() != "..";
                    });
                    DirEntriesDeletedUT deleted;
                    deleted.kind = kUpdateDirEntriesDeleted;
                    deleted.entries.Add(item);
                    tree.Update(nullptr, &deleted);
                } else if (choice < 9) {
                    // The folder may have no node yet, as its parent need not be listed; then this
                    // step does nothing. The reference holds the node during the call.
                    if (const DirEntryTreeNodeRef node = tree.FindNodeRef(Item(made[random() % made.size()])))
                        tree.ExpandNode(node.Get(), 0);
                } else {
                    // Counted before the request, so the number of finished walks cannot run ahead
                    // of it. The 1 passed below lets walks and listings already under way go on,
                    // so each request ends with its own announcement.
                    ++easySelects;
                    tree.EasySelect(Item(own), 1);
                }
            }
        });
    for (std::thread& maker : makers) maker.join();

    // The populate queue is first in, first out: once the last request is done, all are.
    const DirEntryTreeNodeRef root(tree.GetRoot());
    const size_t before = tree.GetNodeCount();
    tree.ExpandNode(root.Get(), 0);
    EXPECT_TRUE(WaitUntil([&] { return window.watchedLoaded.load() == 2; }, std::chrono::seconds(30)));
    EXPECT_TRUE(WaitUntil([&] { return window.finished.load() == easySelects.load(); }, std::chrono::seconds(30)));
    // Set after both waits, so the window thread has seen the announcements being counted. The
    // join then leaves this thread alone with the tree's observer.
    stop = true;
    ui.join();
    EXPECT_GE(before, size_t(kMakers));

    // Every populated node has exactly the folders the disk holds.
    std::vector<DirEntryTreeNodeRef> pending{root};
    // Counts the nodes really compared, because a walk that skipped them all would otherwise pass.
    size_t compared = 0;
    while (!pending.empty()) {
        const DirEntryTreeNodeRef node = pending.back();
        pending.pop_back();
        const std::vector<DirEntryTreeNodeRef> children = tree.GetChildren(node.Get());
        pending.insert(pending.end(), children.begin(), children.end());
        // An unlisted node may know some of its folders from news alone, so it is not compared.
        // Its children are already pending and are still visited.
        if (!tree.IsPopulated(node.Get())) continue;
        std::set<std::string> onDisk, inTree;
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(tree.GetNodePath(node.Get()))))
            if (entry.is_directory()) onDisk.insert(entry.path().filename().string());
        for (const DirEntryTreeNodeRef& child : children)
            inTree.insert(fs::path(tree.GetNodePath(child.Get())).filename().string());
        EXPECT_EQ(inTree, onDisk) << fs::path(tree.GetNodePath(node.Get()));
        ++compared;
    }
    EXPECT_GE(compared, size_t(kMakers));
    // The observer is declared after the tree and so is destroyed first; it has to be detached
    // before that.
    tree.RemoveObserver(&window);
}

}  // namespace
}  // namespace FolderTreeStressTest_cpp
