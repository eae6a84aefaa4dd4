// What the model tests share: a scratch folder made by each test, a data manager over a
// language module with the trees' texts, and an observer that records every announcement.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BrowserTrees/FolderTree.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"

namespace fs = std::filesystem;

class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/lumvue-trees-XXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~ScratchFolder() {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    const fs::path& Path() const { return m_path; }
    fs::path Make(const std::string& relative) const {
        fs::create_directories(m_path / relative);
        return m_path / relative;
    }
    fs::path Write(const std::string& relative, const std::string& bytes = "x") const {
        fs::create_directories((m_path / relative).parent_path());
        std::ofstream(m_path / relative, std::ios::binary) << bytes;
        return m_path / relative;
    }

private:
    fs::path m_path;
};

// A folder tree that counts its listings and holds back the listing of one folder until the
// test opens the gate or the listing's job is cancelled.
class GatedTree : public CFolderTree {
public:
    using CFolderTree::CFolderTree;
    // The workers call ListChildren, which uses this tree's gate.
    ~GatedTree() override { StopWorkers(); }
    std::atomic<int> listings{0};
    std::atomic<int> waiting{0};
    std::string gatedName;  // set before any worker runs

    void Open() {
        std::lock_guard lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    void Close() {
        std::lock_guard lock(m_lock);
        m_open = false;
    }

protected:
    int ListChildren(const DirEntryRefCountPtr& item, CDirRefTable& children, const FolderJobPtr& job,
                     int showArchives, int inFavorites) override {
        ++listings;
        if (!gatedName.empty() && fs::path(item->GetPath()).filename() == gatedName) {
            ++waiting;
            std::unique_lock lock(m_lock);
            while (!m_open && !job->IsCancelled()) m_changed.wait_for(lock, std::chrono::milliseconds(1));
            --waiting;
            if (job->IsCancelled()) return 0;
        }
        return CFolderTree::ListChildren(item, children, job, showArchives, inFavorites);
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_open = true;
};

// One announcement as an observer copies it.
struct Announced {
    int32_t kind = 0;
    DirEntryTreeNodeRef parent, node;
    std::vector<DirEntryTreeNodeRef> nodes;
    int32_t value = 0, expand = 0;
    std::unique_ptr<IFolderOperation> operation;
};

class RecordingObserver : public Observer {
public:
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
            copy.value = tree->value;
            copy.expand = tree->expand;
        }
        std::lock_guard lock(m_lock);
        m_seen.push_back(std::move(copy));
        return 1;
    }
    std::vector<int32_t> Kinds() {
        std::lock_guard lock(m_lock);
        std::vector<int32_t> kinds;
        for (const Announced& a : m_seen) kinds.push_back(a.kind);
        return kinds;
    }
    size_t Count(int32_t kind) {
        std::lock_guard lock(m_lock);
        size_t n = 0;
        for (const Announced& a : m_seen) n += a.kind == kind;
        return n;
    }
    void Clear() {
        std::lock_guard lock(m_lock);
        m_seen.clear();
    }
    template <class F>
    auto With(F f) {
        std::lock_guard lock(m_lock);
        return f(m_seen);
    }

private:
    std::mutex m_lock;
    std::vector<Announced> m_seen;
};

// Polls a condition the workers make true; false after the limit (the test then fails).
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The language texts the trees read, a thread library and a data manager for each test.
class TreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ThreadLib::Init(0);
        m_module.SetString(CFolderTree::kFavoritesNameID, L"Favourites");
        m_module.SetString(CDirEntry::kPrivateFolderNameID, L"Private Folder");
        SetDefaultResourceModule(&m_module);
        m_manager = std::make_unique<CDataManager>();
    }
    void TearDown() override {
        m_manager.reset();
        SetDefaultResourceModule(nullptr);
        ThreadLib::Shutdown();
    }
    DirEntryRefCountPtr Item(const fs::path& path) { return m_manager->GetDirEntry(path.wstring()); }
    // The names of a node's children, in order.
    std::vector<std::string> ChildNames(CFolderTree& tree, CDirEntryTreeNode* node) {
        std::vector<std::string> names;
        for (const DirEntryTreeNodeRef& child : tree.GetChildren(node))
            names.push_back(fs::path(tree.GetNodePath(child.Get())).filename().string());
        return names;
    }

    ResourceModule m_module;
    std::unique_ptr<CDataManager> m_manager;
    ScratchFolder m_scratch;
};
