#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <wx/app.h>

#include "BrowserUI/FrameNotices.h"
#include "Catalog/connection/DBUpdateNotif.h"
#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/RequestLayerCatalog.h"
#include "Foundation/ResourceModule.h"
#include "LumvueAppUI/DBNotificationHandlers.h"
#include "LumvueAppUI/WindowRegistry.h"

namespace DBNotificationHandlersTest_cpp {
namespace {

namespace fs = std::filesystem;

// A category assignment written on a browse thread reaches a registered frame as message 20147, and nothing
// reaches it once it is unregistered.
TEST(DBNotificationHandlers, WritesReachRegisteredFrames) {
    const fs::path folder = fs::temp_directory_path() / ("lumvue-notify-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    // The program's bundle carries the catalog's texts, which a new catalog's tables use.
    ResourceModule texts;
    AddCatalogStrings(texts);
    const ResourceModule* saved = GetDefaultResourceModule();
    SetDefaultResourceModule(&texts);
    CWindowRegistry windows;
    CDBNotificationHandlers handlers(windows);
    RequestLayer layer{{nullptr, 10, std::chrono::milliseconds(0), 32, std::chrono::seconds(10),
                        std::chrono::milliseconds(300)}};
    ASSERT_EQ(layer.Start(&handlers), 1);
    CRequestLayerCatalog catalog(layer.Requests(), folder.wstring());
    ASSERT_EQ(catalog.CreateCatalog(folder.wstring()), 513);

    CDBFolderRootRec root;
    root.Name = root.DiscID = L"Photos";
    root.RootType = L"Local";
    ASSERT_EQ(catalog.AddFolderRoot(root), 513);
    CDBFolderRec top;
    ASSERT_EQ(catalog.GetFolderInfo(root.ID, 0, L"\\", false, false, top), 513);
    int64_t type = 0;
    ASSERT_EQ(catalog.AddFileType(L"JPEG", L"lvjpg", {}, type), 513);
    CDBAssetRec asset;
    asset.FolderID = top.ID;
    asset.FileTypeID = type;
    asset.Name = L"a.jpg";
    int64_t id = 0;
    ASSERT_EQ(catalog.AddAsset(asset, id), 513);
    CDBCategoryRootRec people;
    people.Name = L"People";
    int64_t category = 0;
    ASSERT_EQ(catalog.AddCategoryRoot(people, category, true), 513);

    wxEvtHandler frame;
    std::vector<int> values;
    frame.Bind(wxEVT_THREAD, [&](wxThreadEvent& event) { values.push_back(event.GetInt()); },
               CDBNotificationHandlers::kAssetsUpdatedMessage);
    const uint32_t windowID = windows.Register(&frame);
    handlers.Register(windowID);
    auto writeOnBrowseThread = [&](bool assign) {
        std::thread([&] {
            EXPECT_EQ(assign ? catalog.AddAssetsToCategory(category, {id}, false)
                             : catalog.RemoveAssetsFromCategory(category, {id}),
                      513);
        }).join();
        // A repeat within the hold-back time comes with the pending delivery.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        layer.Requests().GetLocalProtocols().DeliverPending();
        for (int i = 0; i < 10; ++i) wxTheApp->ProcessPendingEvents();
    };
    writeOnBrowseThread(true);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), CDBUpdateNotif::kCategoryJoins);  // the update notification's mask

    values.clear();
    handlers.Unregister(windowID);
    writeOnBrowseThread(false);
    EXPECT_TRUE(values.empty());
    windows.Unregister(windowID);
    layer.Stop();
    SetDefaultResourceModule(saved);
    fs::remove_all(folder);
}

// A notice of one asset that another program wrote reaches the frame naming the asset; the
// catalog's own notices name none.
TEST(DBNotificationHandlers, AnotherProgramsAssetNoticeNamesTheAsset) {
    CWindowRegistry windows;
    CDBNotificationHandlers handlers(windows);
    wxEvtHandler frame;
    std::vector<std::pair<int, int64_t>> received;  // value, asset (0: none named)
    frame.Bind(wxEVT_THREAD, [&](wxThreadEvent& event) {
        const auto* notice = dynamic_cast<const AssetNoticeEvent*>(&event);
        received.emplace_back(event.GetInt(), notice ? notice->assetID : 0);
    }, CDBNotificationHandlers::kAssetsUpdatedMessage);
    const uint32_t windowID = windows.Register(&frame);
    handlers.Register(windowID);
    CDBUpdateNotif own(L"/catalog");
    own.Mask = CDBUpdateNotif::kAllDates;
    std::thread([&] {
        handlers.Handle(&own);
        handlers.NotifyAssetWrittenElsewhere(42);
    }).join();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(received, (std::vector<std::pair<int, int64_t>>{{CDBUpdateNotif::kAllDates, 0},
                                                                 {CDBUpdateNotif::kAllDates, 42}}));
    windows.Unregister(windowID);
}

// What the frames hand on to their panes is the notification's change mask: an added asset's date
// taken (0x08) is the bit a calendar counting by the date taken refreshes on, whatever the
// raiser's value; a value of 0 asks for no notice at all.
TEST(DBNotificationHandlers, TheNoticeCarriesTheChangeMask) {
    CWindowRegistry windows;
    CDBNotificationHandlers handlers(windows);
    wxEvtHandler frame;
    std::vector<int> received;
    frame.Bind(wxEVT_THREAD, [&](wxThreadEvent& event) { received.push_back(event.GetInt()); },
               CDBNotificationHandlers::kAssetsUpdatedMessage);
    const uint32_t windowID = windows.Register(&frame);
    handlers.Register(windowID);
    const struct {
        int32_t mask, value;
        std::vector<int> posted;
    } cases[] = {
        {CDBUpdateNotif::kExifDate | CDBUpdateNotif::kCatalogDate, 1, {0x0C}},
        {CDBUpdateNotif::kEverything, 1, {0xFF}},
        {CDBUpdateNotif::kCategories, 2, {0x10}},
        {CDBUpdateNotif::kExifDate, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        received.clear();
        CDBUpdateNotif update(L"/catalog");
        update.Mask = c.mask;
        update.Value = c.value;
        std::thread([&] { handlers.Handle(&update); }).join();
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(received, c.posted);
    }
    windows.Unregister(windowID);
}

}  // namespace
}  // namespace DBNotificationHandlersTest_cpp
