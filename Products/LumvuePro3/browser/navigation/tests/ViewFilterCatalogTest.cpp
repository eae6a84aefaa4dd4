// A category browse against a real small catalog made through the request layer: the catalog
// request the filter builds reaches the catalog on the manager's thread, and the category's
// assets land in the group table.
#include <gtest/gtest.h>

#include "Catalog/records/Notifications.h"
#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/Asset.h"
#include "Data/DataManagerHooks.h"
#include "BrowserSearch/SavedSearchRun.h"
#include "Data/RequestLayerCatalog.h"
#include "Foundation/ResourceModule.h"
#include "ViewFilterTesting.h"
#include "Win/TextCodec.h"

namespace ViewFilterCatalogTest_cpp {
namespace {

using namespace navtest;

namespace {

// Brings up a catalog in dependency order: strings, hooks, request layer, catalog, then the data
// manager that opens it. The destructor goes back the other way. The members below hand out ids
// that the tests use to fill the catalog.
struct SmallCatalog {
    // The catalog folder gets the pictures' path with "-catalog" added, so it lies beside the
    // pictures and not among them.
    explicit SmallCatalog(const fs::path& pictures) : folder(pictures.string() + "-catalog") {
        // Filled once and kept for the life of the process, so later catalogs can install the same
        // module again.
        static ResourceModule* const strings = [] {
            auto* module = new ResourceModule;
            AddCatalogStrings(*module);
            return module;
        }();
        saved = GetDefaultResourceModule();
        SetDefaultResourceModule(strings);
        DataManagerHooks hooks{};
        // The hook has to be set before OpenDatabase is called below. The other hooks stay empty.
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        EXPECT_EQ(layer.Start(&handlers), 1);
        catalog = std::make_unique<CRequestLayerCatalog>(layer.Requests(), folder.wstring());
        // Receives a plain pointer to the catalog, so the catalog has to outlive it.
        dm = std::make_unique<CDataManager>(catalog.get(), folder.wstring());
        EXPECT_TRUE(dm->OpenDatabase());
        CDBCategoryRootRec people;
        people.Name = L"People";
        EXPECT_EQ(catalog->AddCategoryRoot(people, top, true), 513);
        // The record gets its id from AddCategoryRoot, and Category() places new categories under
        // this root.
        rootID = people.ID;
        EXPECT_EQ(catalog->AddFileType(L"Test JPEG", L"lvtjpg", {}, type), 513);
    }
    ~SmallCatalog() {
        // The order matters: the data manager points to the catalog, and the catalog uses the
        // layer's requests, so each goes before the thing it depends on. The hooks and strings are
        // restored after that.
        dm.reset();
        catalog.reset();
        layer.Stop();
        SetDataManagerHooks(DataManagerHooks{});
        SetDefaultResourceModule(saved);
        std::error_code ec;
        // Done last, when the catalog is closed. The error_code overload reports a failure without
        // throwing, which would be fatal in a destructor.
        fs::remove_all(folder, ec);
    }
    // Adds a category below the People root and returns its new id. A failure is recorded by the
    // EXPECT and the id stays as the call left it, 0 if untouched.
    int64_t Category(const std::wstring& name) {
        CDBCategoryRec category;
        category.Name = name;
        int64_t id = 0;
        EXPECT_EQ(catalog->AddCategory(rootID, top, 0, category, id), 513);
        return id;
    }
    // Adds a picture file to the catalog and returns its id. The folder id comes from the asset of
    // the file's directory entry, with 0 used when there is none.
    int64_t Asset(const fs::path& file, const std::wstring& caption = {}) {
        const std::shared_ptr<CAsset> asset = dm->GetDirEntry(file.wstring())->GetAsset();
        CDBAssetRec record;
        record.FolderID = asset ? asset->GetCatalogFolderID() : 0;
        record.FileTypeID = type;
        record.Name = file.filename().wstring();
        if (!caption.empty()) {
            record.Caption = caption;
            // Marks the caption as set in this record. Without a caption, neither the text nor the
            // bit is touched.
            record.ChangedMask[0] |= AssetMask1::Caption;
        }
        int64_t id = 0;
        EXPECT_EQ(catalog->AddAsset(record, id), 513);
        return id;
    }

    fs::path folder;
    const ResourceModule* saved = nullptr;
    CNotificationHandlers handlers;
    RequestLayer layer{{nullptr, 10, std::chrono::milliseconds(0), 32, std::chrono::seconds(10),
                        std::chrono::milliseconds(300)}};
    // Declared after the layer and before the data manager, so destroying the members in reverse
    // would also keep users ahead of what they use.
    std::unique_ptr<CRequestLayerCatalog> catalog;
    std::unique_ptr<CDataManager> dm;
    int64_t top = 0, rootID = 0, type = 0;
};

// Sorted, so that the comparison does not depend on the order in which the filter lists its items.
std::vector<std::wstring> Names(const CDirRefTable& items) {
    std::vector<std::wstring> names;
    for (int32_t i = 0; i < items.GetCount(); ++i) names.push_back(items.GetAt(i)->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// The filter is given nothing but the category's id and name; the files it lists have to come from
// the catalog.
TEST(ViewFilterCatalog, BrowseCategoriesListsTheCategorysAssets) {
    UseOwnRegistry();
    Finished::Install();
    CViewFilter::InstallViewCallbacks();
    TempFolder pictures(4);
    SmallCatalog small(pictures.path);
    const int64_t friends = small.Category(L"Friends"), family = small.Category(L"Family");
    const int64_t first = small.Asset(pictures.path / "p0.jpg"), second = small.Asset(pictures.path / "p2.jpg"),
                  third = small.Asset(pictures.path / "p3.jpg");
    // Friends gets p0 and p2 and Family gets p3, while p1 is not in the catalog at all. A browse
    // that ignored the category or read the folder would list p1 or p3 and fail.
    ASSERT_EQ(small.catalog->AddAssetsToCategory(friends, {first, second}, false), 513);
    ASSERT_EQ(small.catalog->AddAssetsToCategory(family, {third}, false), 513);

    Frame frame(small.dm.get());
    List list;
    int window = 0;
    {
        // The inner scope ends the filter while the frame, the list and the window it was given
        // are still alive.
        CViewFilter filter;
        filter.Init(&frame, &list, &window);
        filter.Start({}, false);
        CategoryValue value;
        value.id = friends;
        value.name = L"Friends";
        const std::vector<CCategory> categories{CCategory(value)};
        // Read before the browse starts. The work ends on another thread, and a count taken
        // afterwards could already include it, leaving the wait to look for a second finish.
        const int before = Finished::Get().Count();
        filter.BrowseCategories(&categories, 0, nullptr, nullptr, 0);
        EXPECT_EQ(filter.GetMode(), kModeCategories);
        ASSERT_TRUE(Finished::Get().WaitPast(before));
        // Read after the wait, since the list is filled by work that runs outside this call.
        CDirRefTable listed;
        filter.GetListedItems(listed);
        EXPECT_EQ(Names(listed), (std::vector<std::wstring>{L"p0.jpg", L"p2.jpg"}));
        EXPECT_EQ(filter.IsSingleCategory(), 1);
        EXPECT_EQ(filter.IsSingleContainer(), 1);
        EXPECT_EQ(filter.GetCatalogFilter(), 1);
        // Called inside the scope, so no work can still reach the filter once it is destroyed.
        frame.manager.CancelAllAndWait();
    }
}

// A word search of the search pane over the whole catalog: the word is looked for in the caption
// field the pane names, and the asset whose caption holds it is listed alone, however many words
// are given and whether or not a file-name pattern narrows the search.
TEST(ViewFilterCatalog, WordSearchListsTheAssetWhoseCaptionHoldsTheWord) {
    UseOwnRegistry();
    Finished::Install();
    CViewFilter::InstallViewCallbacks();
    TempFolder pictures(4);
    SmallCatalog small(pictures.path);
    // The word "in" occurs in the captions of p0 and p1, and "harbour" in p0 alone. p2 has no
    // caption and must not turn up in any result.
    small.Asset(pictures.path / "p0.jpg", L"Boats in the harbour at dusk");
    small.Asset(pictures.path / "p1.jpg", L"A walk in the forest");
    small.Asset(pictures.path / "p2.jpg");
    ClientID2DBFSFMap fields;
    vClientID2LookupListID lists;
    // Gives the database ids of the fields by client id. The search takes the database id, which
    // is looked up here so that the test does not depend on how the catalog numbers its fields.
    ASSERT_EQ(small.catalog->GetFieldSetFieldIDsOrderByClientID(fields, lists), 513);
    constexpr int32_t kCaptionClientID = 19;
    // Comes before at(), which throws when the key is absent.
    ASSERT_TRUE(fields.contains(kCaptionClientID));
    const int64_t caption = fields.at(kCaptionClientID).dbID;
    // The quick search also names the keyword list, whose values none of these assets has.
    constexpr int32_t kKeywordsClientID = 22;
    ASSERT_TRUE(fields.contains(kKeywordsClientID));
    const int64_t keywords = fields.at(kKeywordsClientID).dbID;

    // Several words widen the search: "lighthouse" is nowhere, but "harbour" beside it still finds
    // p0. A name pattern narrows it: "harbour" with "p1" gives nothing, because p1 matches the
    // name and not the word.
    const struct Case {
        const char* what;
        std::vector<std::wstring> words;
        std::wstring pattern;
        std::vector<std::wstring> expected;
    } cases[] = {
        {"one word", {L"harbour"}, L"", {L"p0.jpg"}},
        {"two words, one held", {L"lighthouse", L"harbour"}, L"", {L"p0.jpg"}},
        {"a word in two captions", {L"in"}, L"", {L"p0.jpg", L"p1.jpg"}},
        {"a word and a matching name", {L"harbour"}, L"p0", {L"p0.jpg"}},
        {"a word and another name", {L"harbour"}, L"p1", {}},
        {"a word no caption holds", {L"lighthouse"}, L"", {}},
    };
    Frame frame(small.dm.get());
    List list;
    int window = 0;
    CViewFilter filter;
    filter.Init(&frame, &list, &window);
    filter.Start({}, false);
    // Each case runs twice, first without a keyword list and then with it, and expects the same
    // files. The six cases thus make twelve searches on one filter, each replacing the list of the
    // one before.
    for (const Case& c : cases)
        for (const int64_t list : {int64_t(0), keywords}) {
            SearchUpdatedUT search;
            search.words = c.words;
            search.pattern = c.pattern;
            search.wordFields = {caption};
            search.wordField = list;
            search.flags = uint16_t(kSearchWordsInFields | kSearchWholeCatalog);
            // Taken before each search, so that the finish of an earlier one is not mistaken for
            // this one.
            const int before = Finished::Get().Count();
            filter.SearchFromUpdate(search);
            // A search that finds nothing must also report its finish; two of the cases expect an
            // empty list and would otherwise stop here.
            ASSERT_TRUE(Finished::Get().WaitPast(before)) << c.what;
            CDirRefTable listed;
            filter.GetListedItems(listed);
            EXPECT_EQ(Names(listed), c.expected) << c.what << (list ? ", with the keyword list" : "");
        }
    // Leaves no search running when the filter, the frame and then the catalog are destroyed.
    frame.manager.CancelAllAndWait();
}

}  // namespace
}  // namespace ViewFilterCatalogTest_cpp
