#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include "Data/DataManager.h"

namespace FileTypeCacheTest_cpp {
namespace {
namespace {

struct TypeCatalog : CNullCatalog {
    int32_t FindFileTypeByExtension(const std::wstring& extension, int64_t& id) override {
        std::lock_guard lock(mutex);
        ++finds;
        auto it = types.find(extension);
        id = it == types.end() ? 0 : it->second;
        return kCatalogCreated;
    }
    int32_t AddFileType(const std::wstring& name, const std::wstring& extension, const std::vector<int64_t>& sets,
                        int64_t& id) override {
        std::lock_guard lock(mutex);
        added.push_back(name);
        fieldSets = sets;
        if (refuse) return kCatalogNoDatabase;
        id = types[extension] = 500 + int64_t(types.size());
        return kCatalogCreated;
    }
    std::mutex mutex;
    std::map<std::wstring, int64_t> types{{L"JPG", 7}};
    std::vector<std::wstring> added;
    std::vector<int64_t> fieldSets;
    int finds = 0;
    bool refuse = false;
};

}  // namespace

TEST(CFileTypeCache, CachesAndCreatesOnce) {
    TypeCatalog catalog;
    CDataManager manager(&catalog);
    CFileTypeCache& cache = *manager.GetFileTypeCache();
    EXPECT_EQ(manager.GetFileTypeCache(), &cache);
    EXPECT_EQ(cache.GetFileTypeID(L"JPG"), 7);
    EXPECT_EQ(cache.GetFileTypeID(L"JPG"), 7);
    EXPECT_EQ(cache.GetFileTypeID(L"jpg"), 7);  // one entry for both cases
    EXPECT_EQ(catalog.finds, 1);

    std::vector<std::thread> threads;
    std::vector<int64_t> ids(8);
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { ids[i] = cache.GetFileTypeID(L"XYZ"); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(catalog.added, std::vector<std::wstring>{L"XYZ Files"});  // created once
    EXPECT_EQ(catalog.fieldSets.size(), 2u);
    for (int64_t id : ids) EXPECT_EQ(id, ids[0]);
    EXPECT_GT(ids[0], 0);

    catalog.refuse = true;
    EXPECT_EQ(cache.GetFileTypeID(L"ABC"), 0);
    EXPECT_EQ(cache.GetFileTypeID(L"ABC"), 0);  // the failure is remembered, not tried again
    EXPECT_EQ(catalog.added.size(), 2u);
}

}  // namespace
}  // namespace FileTypeCacheTest_cpp
