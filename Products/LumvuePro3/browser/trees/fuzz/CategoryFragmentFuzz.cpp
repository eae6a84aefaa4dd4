// Any bytes as the category fragment of a file's embedded catalog data, applied to a category
// tree over the in-memory catalog: nothing crashes, reads past its input or fetches anything,
// and a fragment that is refused leaves the file's assignment as it was.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "BrowserTrees/CategoryTree.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "FakeCatalog.h"
#include "Foundation/ResourceModule.h"

namespace {

struct AssetItem : CDirEntry {
    explicit AssetItem(int64_t asset) : CDirEntry(L"/c/a.jpg", FindData{L"a.jpg", 0u}), asset(asset) {}
    int64_t GetAssetID(bool) override { return asset; }
    int64_t asset;
};

struct World {
    World() {
        SetDefaultResourceModule(&strings);
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        manager.OpenDatabase();
    }
    ResourceModule strings;
    FakeCatalog catalog;
    CDataManager manager{&catalog};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* const world = new World;
    FakeCatalog& catalog = world->catalog;
    // Each input starts from the same small catalog: one category, holding the asset.
    catalog.categories.clear();
    catalog.categoryRoots.clear();
    catalog.categoryAssets.clear();
    const int64_t asset = 1000000;
    auto tree = CCategoryTree::Build(&world->manager);
    if (!tree) abort();
    const int64_t kept = CCategoryTree::GetFirstChild(tree->GetRoot())->GetCategory()->GetID();
    catalog.categoryAssets[kept] = {asset};
    const DirEntryRefCountPtr item(new AssetItem(asset));
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (tree->ApplyCategoriesXml(item, text) == 0) {
        for (const auto& [category, assets] : catalog.categoryAssets)
            if (assets.contains(asset) != (category == kept)) abort();  // a refusal changed the assignment
    }
    return 0;
}
