// A JPEG whose own metadata carries the categories of one catalog, scanned into another: the
// fragment goes from the import through the data layer's hook to that catalog's tree, which
// assigns the file there.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BrowserTrees/CategoryTreeCache.h"
#include "CategoryTestSupport.h"
#include "CodecPlugIns.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/BrowseParams.h"
#include "Data/MetadataImport.h"
#include "Data/MetadataWriteBack.h"
#include "RealCatalog.h"
#include "SchemeCatalog.h"

namespace CategoryEmbeddedTest_cpp {
namespace {
namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command) {
    std::string out;
    std::array<char, 512> buffer{};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    while (std::fgets(buffer.data(), int(buffer.size()), pipe)) out += buffer.data();
    ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

CCategoryTreeCache* g_cache = nullptr;
int32_t HandToCache(const DirEntryRefCountPtr& item, const std::string& fragment) {
    return g_cache ? g_cache->PostFragment(item, fragment) : 0;
}

// A picture in a folder of its own and a source catalog whose writer embeds categories into it.
struct TaggedPhoto {
    explicit TaggedPhoto(const std::string& name)
        : folder(fs::temp_directory_path() / ("lumvue-" + name + "-" + std::to_string(::getpid()))),
          photo(folder / "harbour.jpg") {
        CodecPlugIns();
        fs::create_directories(folder);
        made = std::system(("convert -size 16x12 xc:steelblue '" + photo.string() + "'").c_str()) == 0;
        sourceManager.OpenDatabase();
    }
    ~TaggedPhoto() { fs::remove_all(folder); }
    // Field 23 as the source catalog's writer makes it; what exiftool reads of it.
    std::string Embed(std::vector<CategoryEntry> assigned) {
        MetadataValue categories;
        const int32_t fields[] = {23};
        int32_t error = -1;
        if (!categories.SetCategories(data.handler->GetField(23), std::move(assigned), &sourceManager) ||
            !WriteVykFields(photo.wstring(), fields, {&categories, 1}, *data.handler, false, false, error, false, L""))
            return {};
        return Shell("exiftool -s3 -XMP-lumvue:Categories '" + photo.string() + "'");
    }

    fs::path folder, photo;
    bool made = false;
    SchemeManager data;
    FakeCatalog source;
    CDataManager sourceManager{&source};
};

// The other catalog with its cached tree, to which the data layer's hook hands fragments.
struct TargetWithTree {
    TargetWithTree() : cache([this](std::function<void()> task) { posted.push_back(std::move(task)); }) {
        g_cache = &cache;
        tree = cache.Get(target.manager.get(), true);
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        hooks.AddToCategoryTree = HandToCache;
        SetDataManagerHooks(hooks);
    }
    ~TargetWithTree() { g_cache = nullptr; }
    // The names of the categories the catalog gives the asset.
    std::set<std::wstring> AssignedNames(int64_t asset) {
        std::set<std::wstring> names;
        std::vector<int64_t> ids;
        if (target.catalog->GetAssetCategories(asset, ids) != 513) return {L"(no answer)"};
        for (const int64_t id : ids) {
            CDBCategoryRec record, parent;
            target.catalog->GetCategoryInfo(id, record);
            const bool top = record.ParentID == 0 || target.catalog->GetCategoryInfo(record.ParentID, parent) != 513;
            names.insert(top ? record.Name : parent.Name + L"/" + record.Name);
        }
        return names;
    }

    RealCatalog target;
    std::vector<std::function<void()>> posted;
    CCategoryTreeCache cache;
    std::shared_ptr<CCategoryTree> tree;
};

TEST(CategoryEmbedded, AJpegsEmbeddedCategoriesAreAssignedInTheCatalogThatScansIt) {
    TaggedPhoto tagged("embedded");
    ASSERT_TRUE(tagged.made);
    const int64_t trips = tagged.source.AddCategoryRecord(0, L"Trips");
    const int64_t alps = tagged.source.AddCategoryRecord(trips, L"Alps");
    tagged.source.AddCategoryRecord(0, L"Family");
    EXPECT_EQ(tagged.Embed({{alps, 1}}),
              "<Categories><Category Assigned=\"0\">Trips<Category Assigned=\"1\">Alps</Category></Category>"
              "</Categories>");

    // The other catalog holds the file as an asset and has a tree; the import runs as a scan's.
    TargetWithTree other;
    ASSERT_NE(other.tree, nullptr);
    const int64_t asset = other.target.Asset(L"harbour.jpg");
    const DirEntryRefCountPtr item(new AssetItem(L"harbour.jpg", asset, other.target.manager.get()));
    Image image(tagged.photo.wstring().c_str());
    EXPECT_EQ(ImportOwnMetadata(&image, item, -1, tagged.data.handler, 1, 2, true, false), 1);
    ASSERT_EQ(other.posted.size(), 1u) << "the hook posted the fragment";
    for (const auto& task : other.posted) task();
    EXPECT_EQ(other.AssignedNames(asset), (std::set<std::wstring>{L"Trips/Alps"}));
}

// The same through the folder scan of the other catalog: the scan catalogues the file, reads its
// own metadata and hands the fragment on; the assignment is read back through the request layer.
TEST(CategoryEmbedded, AScanThatTakesEmbeddedDataAssignsTheCategoriesOfTheFragment) {
    TaggedPhoto tagged("embedded-scan");
    ASSERT_TRUE(tagged.made);
    const int64_t people = tagged.source.AddCategoryRecord(0, L"People");
    const int64_t anna = tagged.source.AddCategoryRecord(people, L"Anna");
    const int64_t trips = tagged.source.AddCategoryRecord(0, L"Trips");
    ASSERT_NE(tagged.Embed({{anna, 1}, {trips, 1}}).find("Anna"), std::string::npos);

    TargetWithTree other;
    ASSERT_NE(other.tree, nullptr);
    CDataManager& manager = *other.target.manager;
    manager.UsePlugInTests(&CodecPlugIns());
    // The folder scan of the other catalog, as its wizard runs it, with embedded data taken.
    CBrowseAndScanManager::SetRoutines({});
    CBrowseAndScanManager scanner(&manager);
    CBrowseParam browse;
    browse.folders.Add(manager.GetDirEntry(tagged.folder.wstring()));
    browse.hasFolders = 1;
    browse.browseKind = kBrowseFolderScan;
    CScanParam scan;
    scan.embeddedData = 1;
    scan.thumbWidth = 160;
    scan.thumbHeight = 120;
    EXPECT_EQ(scanner.ScanFolders(browse, &scan, nullptr, {}), 1);
    ASSERT_EQ(other.posted.size(), 1u) << "the scan handed the fragment on";
    for (const auto& task : other.posted) task();

    const int64_t asset = manager.GetDirEntry(tagged.photo.wstring())->GetAssetID(true);
    ASSERT_NE(asset, 0) << "the scan catalogued the file";
    EXPECT_EQ(other.AssignedNames(asset), (std::set<std::wstring>{L"People/Anna", L"Trips"}));
}

}  // namespace
}  // namespace
}  // namespace CategoryEmbeddedTest_cpp
