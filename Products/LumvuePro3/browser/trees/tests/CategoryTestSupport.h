// What the category tests share: a data manager over the in-memory catalog, the texts of the
// default roots, and file items that stand for catalogued assets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BrowserTrees/CategoryTree.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "FakeCatalog.h"
#include "Foundation/ResourceModule.h"

// A file item whose catalog asset is known.
struct AssetItem : CDirEntry {
    AssetItem(const std::wstring& name, int64_t asset, CDataManager* owner = nullptr)
        : CDirEntry(L"/c/" + name, FindData{name, 0u}, owner), asset(asset) {}
    int64_t GetAssetID(bool) override { return asset; }
    int64_t asset;
};

class CategoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_module.SetString(17086, L"People");
        m_module.SetString(17087, L"Places");
        m_module.SetString(17088, L"Events");
        m_module.SetString(17089, L"Other");
        SetDefaultResourceModule(&m_module);
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        m_manager = std::make_unique<CDataManager>(&m_catalog);
        m_manager->OpenDatabase();
    }
    void TearDown() override {
        m_tree.reset();
        m_manager.reset();
        SetDataManagerHooks(DataManagerHooks{});
        SetDefaultResourceModule(nullptr);
    }
    CCategoryTree& Tree() {
        if (!m_tree) m_tree = CCategoryTree::Build(m_manager.get());
        return *m_tree;
    }
    // A branch as the catalog keeps it: root record and top category.
    int64_t AddBranch(const std::wstring& name, int32_t icon) {
        CDBCategoryRootRec root;
        root.Name = name;
        root.IconID = icon;
        int64_t top = 0;
        m_catalog.AddCategoryRoot(root, top, true);
        return top;
    }
    int64_t RootOf(int64_t category) { return m_catalog.categories.at(category).RootID; }
    DirEntryRefCountPtr Item(int64_t asset) { return DirEntryRefCountPtr(new AssetItem(L"a.jpg", asset)); }
    // The names of the categories that hold the asset, as the catalog has them.
    std::set<std::wstring> AssignedNames(int64_t asset) {
        std::set<std::wstring> names;
        for (const auto& [category, assets] : m_catalog.categoryAssets)
            if (assets.contains(asset)) names.insert(m_catalog.categories.at(category).Name);
        return names;
    }
    std::vector<std::wstring> ChildNames(const CTree::Node* node) {
        std::vector<std::wstring> names;
        for (auto* child = CCategoryTree::GetFirstChild(node); child; child = CCategoryTree::GetNextSibling(child))
            names.push_back(CCategoryTree::GetNodeName(child));
        return names;
    }

    ResourceModule m_module;
    FakeCatalog m_catalog;
    std::unique_ptr<CDataManager> m_manager;
    std::unique_ptr<CCategoryTree> m_tree;
};
