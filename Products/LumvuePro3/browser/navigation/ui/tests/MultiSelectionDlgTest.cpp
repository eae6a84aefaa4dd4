// The multi-selection dialog over a real catalog made here with one lookup list: the caller's
// choice split between the lists, several items moved at once in their order, and what OK and
// Cancel leave in the caller's list.
#include "BrowserNavigationUI/MultiSelectionDlg.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <wx/button.h>
#include <wx/listctrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/RequestLayerCatalog.h"
#include "NavigationTesting.h"
#include "WindowTesting.h"

namespace MultiSelectionDlgTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

struct NoHandlers : CNotificationHandlers {
    int Handle(CNotification*) override { return 1; }
};

// A catalog in a temporary folder with lookup list (7, 1) of five keywords, and a second list
// that must not show.
class MultiSelection : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("lumvue-multisel-" + std::to_string(::getpid()));
    NoHandlers handlers;
    RequestLayer layer{{nullptr, 4, std::chrono::milliseconds(0), 32, std::chrono::seconds(10),
                        std::chrono::milliseconds(300)}};
    std::unique_ptr<CRequestLayerCatalog> catalog;
    std::unique_ptr<CDataManager> manager;
    ResourceModule strings;
    const ResourceModule* saved = nullptr;
    std::vector<std::wstring> names{L"beach", L"family", L"mountains", L"snow", L"sunset"};
    std::vector<uint32_t> ids;  // of the five, in the catalog's order

    void SetUp() override {
        UseTestBundle();
        fs::remove_all(folder);
        // A new catalog names its tables' fields with the catalog's texts.
        AddCatalogStrings(strings);
        saved = GetDefaultResourceModule();
        SetDefaultResourceModule(&strings);
        ASSERT_EQ(layer.Start(&handlers), 1);
        catalog = std::make_unique<CRequestLayerCatalog>(layer.Requests(), folder.wstring());
        ASSERT_EQ(catalog->CreateCatalog(folder.wstring()), 513);
        SetDefaultResourceModule(saved);
        manager = std::make_unique<CDataManager>(catalog.get(), folder.wstring());
        CAssetStore& store = *manager->GetAssetStore();
        const int64_t list = store.AddLookupList(7, 1, false);
        const int64_t other = store.AddLookupList(7, 2, false);
        ASSERT_NE(list, 0);
        ASSERT_NE(other, 0);
        for (const std::wstring& name : names) {
            CDBLookupListItemRec item;
            item.ListID = list;
            item.Key = std::string(name.begin(), name.end());
            item.Value = name;
            ASSERT_TRUE(store.AddLookupListItem(item));
        }
        CDBLookupListItemRec stray;
        stray.ListID = other;
        stray.Key = "elsewhere";
        stray.Value = L"elsewhere";
        ASSERT_TRUE(store.AddLookupListItem(stray));
        std::vector<CDBLookupListItemRec> items;
        ASSERT_TRUE(store.GetLookupListItems(list, items));
        ASSERT_EQ(items.size(), names.size());
        for (const CDBLookupListItemRec& item : items) ids.push_back(uint32_t(item.ID));
    }
    void TearDown() override {
        manager.reset();
        catalog.reset();
        layer.Stop();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    static std::vector<std::wstring> Texts(const wxListCtrl* list) {
        std::vector<std::wstring> texts;
        for (long i = 0; i < list->GetItemCount(); ++i) texts.push_back(list->GetItemText(i).ToStdWstring());
        return texts;
    }
    static void Select(wxListCtrl* list, std::initializer_list<long> rows) {
        for (long row : rows) list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Settle(3);
    }
};

TEST_F(MultiSelection, TheCallersChoiceStartsInTheChosenList) {
    std::vector<uint32_t> chosen{ids[3], 999999};
    CMultiSelectionDlg dialog(manager.get(), 7, 1, chosen, nullptr);
    EXPECT_EQ(Texts(dialog.Chosen()), (std::vector<std::wstring>{L"snow"}));
    EXPECT_EQ(Texts(dialog.Available()), (std::vector<std::wstring>{L"beach", L"family", L"mountains", L"sunset"}));
    // Nothing selected: neither button does anything yet.
    EXPECT_FALSE(dialog.AddButton()->IsEnabled());
    EXPECT_FALSE(dialog.RemoveButton()->IsEnabled());
}

TEST_F(MultiSelection, ThreeItemsMoveAtOnceInTheirOrder) {
    std::vector<uint32_t> chosen;
    CMultiSelectionDlg dialog(manager.get(), 7, 1, chosen, nullptr);
    const int result = RunModal(dialog, [&] {
        Select(dialog.Available(), {0, 2, 4});
        EXPECT_TRUE(dialog.AddButton()->IsEnabled());
        Click(&dialog, CMultiSelectionDlg::kAdd);
        EXPECT_EQ(Texts(dialog.Chosen()), (std::vector<std::wstring>{L"beach", L"mountains", L"sunset"}));
        EXPECT_EQ(Texts(dialog.Available()), (std::vector<std::wstring>{L"family", L"snow"}));
        EXPECT_FALSE(dialog.AddButton()->IsEnabled());
        // Back and forth: the removed ones go to the end of the available list.
        Select(dialog.Chosen(), {0, 1});
        Click(&dialog, CMultiSelectionDlg::kRemove);
        EXPECT_EQ(Texts(dialog.Available()), (std::vector<std::wstring>{L"family", L"snow", L"beach", L"mountains"}));
        Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(chosen, std::vector<uint32_t>{ids[4]});
}

TEST_F(MultiSelection, OkWithNothingChosenAndCancel) {
    {
        std::vector<uint32_t> chosen{ids[1]};
        CMultiSelectionDlg dialog(manager.get(), 7, 1, chosen, nullptr);
        RunModal(dialog, [&] {
            Select(dialog.Chosen(), {0});
            Click(&dialog, CMultiSelectionDlg::kRemove);
            Click(&dialog, wxID_OK);
        });
        EXPECT_TRUE(chosen.empty());
    }
    {
        const std::vector<uint32_t> before{ids[0], ids[2], 999999};
        std::vector<uint32_t> chosen = before;
        CMultiSelectionDlg dialog(manager.get(), 7, 1, chosen, nullptr);
        const int result = RunModal(dialog, [&] {
            Select(dialog.Available(), {0, 1});
            Click(&dialog, CMultiSelectionDlg::kAdd);
            Click(&dialog, wxID_CANCEL);
        });
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_EQ(chosen, before);
    }
}

TEST_F(MultiSelection, AListThatCannotBeReadLeavesBothEmpty) {
    std::vector<uint32_t> chosen{ids[0]};
    CMultiSelectionDlg missing(manager.get(), 8, 1, chosen, nullptr);
    EXPECT_EQ(missing.Available()->GetItemCount(), 0);
    EXPECT_EQ(missing.Chosen()->GetItemCount(), 0);
    CMultiSelectionDlg noCatalog(nullptr, 7, 1, chosen, nullptr);
    EXPECT_EQ(noCatalog.Available()->GetItemCount(), 0);
}

}  // namespace
}  // namespace
}  // namespace MultiSelectionDlgTest_cpp
