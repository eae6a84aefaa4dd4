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
#include "Data/MetadataImport.h"
#include "Data/MetadataWriteBack.h"
#include "RealCatalog.h"
#include "SchemeCatalog.h"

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

TEST(CategoryEmbedded, AJpegsEmbeddedCategoriesAreAssignedInTheCatalogThatScansIt) {
    CodecPlugIns();
    const fs::path folder = fs::temp_directory_path() / ("lumvue-embedded-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path photo = folder / "harbour.jpg";
    ASSERT_EQ(std::system(("convert -size 16x12 xc:steelblue '" + photo.string() + "'").c_str()), 0);

    // The source catalog names the categories; its writer makes the fragment of field 23.
    SchemeManager data;
    FakeCatalog source;
    CDataManager sourceManager(&source);
    sourceManager.OpenDatabase();
    const int64_t trips = source.AddCategoryRecord(0, L"Trips");
    const int64_t alps = source.AddCategoryRecord(trips, L"Alps");
    source.AddCategoryRecord(0, L"Family");
    MetadataValue categories;
    ASSERT_TRUE(categories.SetCategories(data.handler->GetField(23), {{alps, 1}}, &sourceManager));
    const int32_t fields[] = {23};
    int32_t error = -1;
    ASSERT_TRUE(WriteVykFields(photo.wstring(), fields, {&categories, 1}, *data.handler, false, false, error, false,
                               L""));
    // What exiftool reads in the file is the fragment.
    EXPECT_EQ(Shell("exiftool -s3 -XMP-lumvue:Categories '" + photo.string() + "'"),
              "<Categories><Category Assigned=\"0\">Trips<Category Assigned=\"1\">Alps</Category></Category>"
              "</Categories>");

    // The other catalog holds the file as an asset and has a tree; the import runs as a scan's.
    RealCatalog target;
    std::vector<std::function<void()>> posted;
    CCategoryTreeCache cache([&](std::function<void()> task) { posted.push_back(std::move(task)); });
    g_cache = &cache;
    ASSERT_NE(cache.Get(target.manager.get(), true), nullptr);
    DataManagerHooks hooks{};
    hooks.CanOpenCatalog = [] { return true; };
    hooks.AddToCategoryTree = HandToCache;
    SetDataManagerHooks(hooks);
    const int64_t asset = target.Asset(L"harbour.jpg");
    const DirEntryRefCountPtr item(new AssetItem(L"harbour.jpg", asset, target.manager.get()));
    Image image(photo.wstring().c_str());
    EXPECT_EQ(ImportOwnMetadata(&image, item, -1, data.handler, 1, 2, true, false), 1);
    ASSERT_EQ(posted.size(), 1u) << "the hook posted the fragment";
    for (const auto& task : posted) task();

    std::vector<int64_t> ids;
    ASSERT_EQ(target.catalog->GetAssetCategories(asset, ids), 513);
    ASSERT_EQ(ids.size(), 1u);
    CDBCategoryRec record, parent;
    ASSERT_EQ(target.catalog->GetCategoryInfo(ids[0], record), 513);
    EXPECT_EQ(record.Name, L"Alps");
    ASSERT_EQ(target.catalog->GetCategoryInfo(record.ParentID, parent), 513);
    EXPECT_EQ(parent.Name, L"Trips");
    g_cache = nullptr;
    fs::remove_all(folder);
}

}  // namespace
