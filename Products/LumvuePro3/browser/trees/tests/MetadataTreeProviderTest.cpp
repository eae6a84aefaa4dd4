/*
 * Drives the metadata tree's provider against a fake catalog, a temporary registry folder and
 * numbered strings, with no real window. A test gets its provider from Make(), binds a callback
 * under an address that stands for a window, and requests values; the provider's worker then calls
 * into the fake catalog, and the answer lands in an Inbox on which the test waits. The catalog's
 * gate lets a test hold the worker inside that call and act while it is there. Callbacks point at
 * inboxes local to the test, so the binding or the provider has to go before the test body ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "BrowserTrees/MetadataTreeProvider.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/MetadataField.h"
#include "FakeCatalog.h"
#include "Foundation/ResourceModule.h"
#include "Registry/RegistryStore.h"

namespace MetadataTreeProviderTest_cpp {
namespace {
namespace {

namespace fs = std::filesystem;
using Provider = CMetadataTreeProvider;

// Database IDs are kept apart from field indexes, so code that mixes the two finds nothing: field
// 22 is 9022 in the catalog.
constexpr int64_t kDBBase = 9000;

// Field kinds and lists as a catalog binds them, and catalog values behind a gate that a test
// may close to hold the worker inside a request.
struct ProviderCatalog : FakeCatalog {
    // Only the fields in kinds get a database ID, 17 becoming 9017, and only those in listIDs get
    // a lookup list as well.
    int32_t GetFieldSetFieldIDsOrderByClientID(ClientID2DBFSFMap& fields, vClientID2LookupListID& lists) override {
        for (const auto& [id, kind] : kinds) fields[id] = {kDBBase + id, kind};
        for (const auto& [id, list] : listIDs) lists.push_back({id, list});
        return kCatalogCreated;
    }
    // Called on the provider's worker. The wait releases the gate lock, so SetValues, Open and
    // WaitEntered still work while a call is held here.
    int32_t GetAutoCategoryItems(int64_t fieldID, std::vector<std::wstring>& texts) override {
        std::unique_lock lock(m_gateLock);
        // Counted and announced before the gate is looked at: otherwise WaitEntered could not
        // return while the gate is closed.
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
        // Read after the gate has opened, so values set during the hold are the ones returned. A
        // field that was given no values yields an empty list, not a failure.
        texts = m_values[fieldID];
        return kCatalogCreated;
    }
    // Takes the field index, not the database ID, and replaces what the field had; joining old and
    // new values is left to the provider.
    void SetValues(int32_t field, std::vector<std::wstring> values) {
        std::lock_guard lock(m_gateLock);
        m_values[kDBBase + field] = std::move(values);
    }
    void Close() {
        std::lock_guard lock(m_gateLock);
        m_open = false;
    }
    // Both the held worker and a test in WaitEntered sleep on the same condition variable, so all
    // are woken and each checks its own condition.
    void Open() {
        std::lock_guard lock(m_gateLock);
        m_open = true;
        m_changed.notify_all();
    }
    // Counts all calls since the catalog was made, not those inside at the moment, so it returns
    // at once if the n-th call has already come and gone.
    void WaitEntered(int n) {
        std::unique_lock lock(m_gateLock);
        m_changed.wait(lock, [&] { return m_entered >= n; });
    }

    // Holds the nine default fields and also 54, which is bound but not in the default set: the
    // tests use it as the field to add and as one whose values make no phrase.
    std::map<int32_t, int32_t> kinds{{17, MetadataField::kText},      {22, MetadataField::kOpenList},
                                     {43, MetadataField::kClosedList}, {73, MetadataField::kInteger},
                                     {364, MetadataField::kClosedList}, {8, MetadataField::kInteger},
                                     {69, MetadataField::kDouble},     {70, MetadataField::kDouble},
                                     {89, MetadataField::kInteger},    {54, MetadataField::kText}};
    // List 7364 gets no items in SetUp, which makes 364 the field with an empty list.
    std::map<int32_t, int64_t> listIDs{{22, 7022}, {43, 7043}, {364, 7364}};

private:
    // Guards the gate, the count and the values, which the test's threads and the worker share.
    std::mutex m_gateLock;
    std::condition_variable m_changed;
    bool m_open = true;
    int m_entered = 0;
    std::map<int64_t, std::vector<std::wstring>> m_values;
};

// What a tree's window would be posted.
struct Received {
    int32_t message;
    std::wstring text;
    Provider::FieldNodePtr node;
};
class Inbox {
public:
    // The callback holds a bare pointer to this inbox. The fixture destroys the provider only in
    // TearDown, after the test's locals are gone, so a test must call Unbind or reset the provider
    // before its inbox goes out of scope.
    Provider::ResultCallback Callback() {
        return [this](int32_t message, const std::wstring& text, const Provider::FieldNodePtr& node) {
            std::lock_guard lock(m_lock);
            m_got.push_back({message, text, node});
            m_changed.notify_all();
        };
    }
    // Waits without a time limit until at least n answers are in, then returns a copy, which the
    // caller can read without the lock while more arrive.
    std::vector<Received> WaitFor(size_t n) {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return m_got.size() >= n; });
        return m_got;
    }
    // A snapshot that does not wait. Zero means something only once the answer in question can no
    // longer come.
    size_t Count() {
        std::lock_guard lock(m_lock);
        return m_got.size();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Received> m_got;
};

class ProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // made.
        char folder[] = "/tmp/lumvue-provider-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_registry = folder;
        // The last argument overwrites the folder a former test left in the environment.
        setenv("LUMVUE_REGISTRY_DIR", folder, 1);
        registry::CloseHives();
        // Each text carries its own ID, so an expected string shows which resource was used: field
        // 43 is named S179 below.
        for (UINT id : {179u, 12097u, 186u, 191u, 192u}) m_module.SetString(id, L"S" + std::to_wstring(id));
        SetDefaultResourceModule(&m_module);
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        AddItem(7022, "k1", L"Beach");
        AddItem(7022, "k2", L"Alps");
        // The picture types are added as 102, 101, 103, an order unlike that of the expected
        // values, so the test can tell sorting from plain copying.
        AddItem(7043, "102", L"PNG picture");
        AddItem(7043, "101", L"JPEG picture");
        AddItem(7043, "103", L"GIF picture");
        m_manager = std::make_unique<CDataManager>(&m_catalog);
        m_manager->OpenDatabase();
        m_manager->GetMetadataHandler();
        // The handle never owns its group: the fixture does.
        m_group = std::make_unique<CCategoryTreeOptions>(L"Software\\Lumvue\\ProviderTest");
        m_options = m_group.get();
    }
    // Users go before what they use: first the provider, which was given the manager and the
    // options handle, then the handle before the group it refers to, then the manager, which
    // points at the catalog. The string table is withdrawn as the default because it dies with the
    // fixture.
    void TearDown() override {
        m_provider.reset();
        m_options = nullptr;
        m_group.reset();
        m_manager.reset();
        SetDataManagerHooks(DataManagerHooks{});
        SetDefaultResourceModule(nullptr);
        registry::CloseHives();
        fs::remove_all(m_registry);
    }
    void AddItem(int64_t list, const std::string& key, const std::wstring& value) {
        CDBLookupListItemRec item;
        item.ListID = list, item.Key = key, item.Value = value;
        m_catalog.AddLookupListItem(item);
    }
    // Replaces any provider made before, so references to an earlier one end here. The format
    // source is in place before the field sets are built.
    Provider& Make() {
        m_provider = std::make_unique<Provider>(m_manager.get(), 5, m_options);
        // JPG and PNG have a plug-in, in the extension list's order GIF has none.
        m_provider->SetFormatSource([](const std::wstring& extension) -> uint32_t {
            // BMP gives 999, which is no item's key in list 7043, and GIF gives 0 although the
            // list has an item for it. Neither may appear among the file types.
            return extension == L"JPG" ? 101 : extension == L"PNG" ? 102 : extension == L"BMP" ? 999 : 0;
        });
        m_provider->BuildFieldSets();
        return *m_provider;
    }
    static std::vector<int32_t> Slots(const Provider::FieldSet& set) {
        std::vector<int32_t> slots;
        for (const auto& node : set) slots.push_back(node->GetFieldIndex());
        return slots;
    }
    // A null table and an empty one both come out as an empty vector, so tests that mean "no
    // table" compare with nullptr instead.
    static std::vector<std::wstring> Texts(const Provider::ValueTablePtr& values) {
        std::vector<std::wstring> texts;
        if (values)
            for (const auto& value : *values) texts.push_back(value->GetText());
        return texts;
    }
    // Searches the fixture's provider only, and returns null for a field that is not configured.
    Provider::FieldNodePtr Configured(int32_t slot) {
        for (const auto& node : m_provider->GetConfiguredFieldMap())
            if (node->GetFieldIndex() == slot) return node;
        return nullptr;
    }

    fs::path m_registry;
    ResourceModule m_module;
    // Declared ahead of the manager that points to it, so it is destroyed after it even without
    // TearDown's resets.
    ProviderCatalog m_catalog;
    std::unique_ptr<CDataManager> m_manager;
    std::unique_ptr<CCategoryTreeOptions> m_group;
    OptionsPtr<CCategoryTreeOptions> m_options;
    std::unique_ptr<Provider> m_provider;
};

// Follows one set through removal, addition, storing and reading: nine fields less 73 plus 54 are
// nine again, with 54 last because a field that joins goes to the end.
TEST_F(ProviderTest, NoStoredSetGivesTheNineDefaultFieldsAndAStoredSetRoundTrips) {
    Provider& provider = Make();
    EXPECT_EQ(Slots(provider.GetConfiguredFieldMap()), (std::vector<int32_t>{22, 73, 17, 364, 43, 8, 69, 70, 89}));
    EXPECT_EQ(Configured(43)->GetText(), L"S179");
    EXPECT_EQ(provider.GetFullFieldMap().size(), 34u);

    // A field taken off and one added, stored, and read by a provider of its own.
    provider.RemoveConfiguredField(Configured(73).get());
    Provider::FieldNodePtr full54;
    for (const auto& node : provider.GetFullFieldMap())
        if (node->GetFieldIndex() == 54) full54 = node;
    ASSERT_NE(full54, nullptr);
    EXPECT_FALSE(provider.IsConfigured(full54.get()));
    // This lookup is also what adds the field: 54 was not configured just before, and afterwards
    // it is in the set and gets stored.
    ASSERT_NE(provider.FindConfiguredField(full54.get()), nullptr);
    EXPECT_TRUE(provider.HasField(54));
    provider.SaveConfiguredFields();
    EXPECT_GT(m_options.Lock()->m_commonlyUsedSize, 0);
    // Built directly, since Make() would replace the provider under test. It shares only the
    // manager and the options, so what it shows must have come from the stored bytes.
    Provider other(m_manager.get(), 5, m_options);
    other.BuildFieldSets();
    EXPECT_EQ(Slots(other.GetConfiguredFieldMap()), (std::vector<int32_t>{22, 17, 364, 43, 8, 69, 70, 89, 54}));

    // Bytes that do not read as records give the default set again.
    const uint8_t damaged[] = {1, 2, 3};
    m_options.Lock()->SetCommonlyUsed(damaged, sizeof damaged);
    other.LoadConfiguredFields();
    EXPECT_EQ(other.GetConfiguredFieldMap().size(), 9u);
}

TEST_F(ProviderTest, KnownValuesComeFromTheFieldsListAndFileTypesOnlyWithAPlugInInExtensionOrder) {
    Provider& provider = Make();
    // The list holds PNG, JPEG, GIF. The format source knows JPG and PNG, and JPG comes first in
    // the extension order, so JPEG leads and GIF drops out.
    EXPECT_EQ(Texts(provider.GetValueNodes(Configured(43).get())),
              (std::vector<std::wstring>{L"JPEG picture", L"PNG picture"}));
    // An open list keeps the order of its items: Beach was added before Alps and stays ahead, so
    // nothing is sorted by text.
    EXPECT_EQ(Texts(provider.GetValueNodes(Configured(22).get())), (std::vector<std::wstring>{L"Beach", L"Alps"}));
    EXPECT_EQ(provider.GetValueNodes(Configured(364).get()), nullptr) << "an empty list has no values";
    EXPECT_EQ(provider.GetValueNodes(Configured(17).get()), nullptr) << "catalog values before any load";
    const auto values = provider.GetValueNodes(Configured(43).get());
    EXPECT_EQ(provider.GetValueNodes(Configured(43).get()), values) << "kept once built";
    // A list value's text is the ID of its item. JPEG was added second, so it is item 1 of the
    // field although it is the first node.
    EXPECT_EQ(values->at(0)->GetValueText(), std::to_wstring(m_manager->GetMetadataHandler()->GetField(43)->GetLookupItems()[1].ID));
}

// Without a source of its own the provider lists the data layer's value ranges: ISO speeds as
// integer ranges, f-numbers as floating ones, each named by its label and turned into a phrase.
TEST_F(ProviderTest, LookupFieldsListTheValueRangesOfTheDataLayer) {
    // Set before the value nodes are built, as these take their labels from the string table. Only
    // the first and last ISO labels are checked, so only those two get a text.
    m_module.SetString(17227, L"ISO 1 to 74");
    m_module.SetString(17242, L"ISO 2400 to 6400");
    Provider& provider = Make();
    const auto iso = provider.GetValueNodes(Configured(73).get());
    ASSERT_NE(iso, nullptr);
    ASSERT_EQ(iso->size(), 7u);
    EXPECT_EQ(iso->front()->GetText(), L"ISO 1 to 74");
    EXPECT_EQ(iso->back()->GetText(), L"ISO 2400 to 6400");
    const auto& lowest = iso->front()->GetLookupItem();
    ASSERT_TRUE(lowest.has_value());
    EXPECT_EQ(lowest->valueKind, MetadataLookupItem::kInteger);
    EXPECT_EQ(lowest->rangeKind, MetadataLookupItem::kBothEnds);
    EXPECT_EQ(lowest->low, 1);
    EXPECT_EQ(lowest->high, 74);

    const auto apertures = provider.GetValueNodes(Configured(70).get());
    ASSERT_NE(apertures, nullptr);
    ASSERT_EQ(apertures->size(), 13u);
    EXPECT_EQ(apertures->front()->GetLookupItem()->valueKind, MetadataLookupItem::kFloating);
    EXPECT_EQ(apertures->back()->GetLookupItem()->rangeKind, MetadataLookupItem::kFromLow) << "f/48 and above";
    EXPECT_EQ(provider.GetValueNodes(Configured(8).get())->size(), 7u) << "file sizes";
    EXPECT_EQ(provider.GetValueNodes(Configured(69).get())->size(), 20u) << "exposure times";
    EXPECT_EQ(provider.GetValueNodes(Configured(89).get())->size(), 3u) << "focal lengths";
    EXPECT_EQ(Configured(89)->GetText(), m_manager->GetMetadataHandler()->GetField(89)->GetName())
        << "focal length is named by its field";

    std::vector<CDBQueryPhraseRec> phrases;
    // The two values belong to different fields and so give two phrases. The integer range 1 to 74
    // becomes its two ends; the aperture has no upper end, so NULL takes that place, and its
    // floating low end is written with six decimals.
    Provider::BuildQueryPhrases({iso->front(), apertures->back()}, false, phrases);
    ASSERT_EQ(phrases.size(), 2u);
    EXPECT_EQ(phrases[0].Kind, 7);
    EXPECT_EQ(phrases[0].Values, std::wstring(L"1") + kQueryValueSeparator + L"74");
    EXPECT_EQ(phrases[1].Values, std::wstring(L"48.000000") + kQueryValueSeparator + L"NULL");
}

TEST_F(ProviderTest, CatalogValuesLoadOnTheWorkerAndAFieldWithoutValuesLosesItsExpandFlag) {
    Provider& provider = Make();
    Inbox inbox;
    // Only the address is used, as the key under which the callback is bound.
    int window = 0;
    provider.Bind(&window, inbox.Callback());
    const auto field = Configured(17);
    m_catalog.SetValues(17, {L"Anna", L"Ben"});
    provider.RequestValues(&window, Provider::kValuesLoaded, L"", field);
    // The values may be read once the answer is in: the worker has the field's table ready before
    // it reports.
    auto got = inbox.WaitFor(1);
    EXPECT_EQ(got[0].message, Provider::kValuesLoaded);
    EXPECT_EQ(got[0].node, field);
    EXPECT_EQ(Texts(provider.GetValueNodes(field.get())), (std::vector<std::wstring>{L"Anna", L"Ben"}));
    EXPECT_TRUE(field->HasChildren());

    // New values join the old ones; a table handed out before stays as it was.
    const auto before = provider.GetValueNodes(field.get());
    // Anna and Ben joined with Ben and Cleo give three values, Ben once. The merge makes a new
    // table, which is why the one held in before still has two.
    m_catalog.SetValues(17, {L"Ben", L"Cleo"});
    provider.RequestValues(&window, Provider::kSelectValueLoaded, L"Cleo", field);
    got = inbox.WaitFor(2);
    EXPECT_EQ(got[1].message, Provider::kSelectValueLoaded);
    EXPECT_EQ(got[1].text, L"Cleo");
    EXPECT_EQ(Texts(provider.GetValueNodes(field.get())), (std::vector<std::wstring>{L"Anna", L"Ben", L"Cleo"}));
    EXPECT_EQ(Texts(before), (std::vector<std::wstring>{L"Anna", L"Ben"}));

    // An empty answer is not merged: it removes the three known values and leaves the field
    // without a table and without its expand flag.
    m_catalog.SetValues(17, {});
    provider.RequestValues(&window, Provider::kValuesLoaded, L"", field);
    inbox.WaitFor(3);
    EXPECT_FALSE(field->HasChildren());
    EXPECT_EQ(provider.GetValueNodes(field.get()), nullptr);
    provider.Unbind(&window);
}

TEST_F(ProviderTest, ASecondRequestWaitsForTheFirstAnswerAndAnUnboundTreeReceivesNothing) {
    Provider& provider = Make();
    Inbox gone, other;
    int closedWindow = 0, openWindow = 0;
    provider.Bind(&closedWindow, gone.Callback());
    provider.Bind(&openWindow, other.Callback());
    // Closed before the first request, so the worker is certain to stop inside it.
    m_catalog.Close();
    provider.RequestValues(&closedWindow, Provider::kValuesLoaded, L"", Configured(17));
    // Makes sure the first request is being worked on, not merely queued, before the second is
    // made and the first window is unbound.
    m_catalog.WaitEntered(1);
    std::atomic<bool> handedOver{false};
    // The second request blocks its caller until the first is answered. Made on the test's own
    // thread it would hang, as that thread has yet to open the gate.
    std::thread second([&] {
        provider.RequestValues(&openWindow, Provider::kAddValueLoaded, L"x", Configured(17));
        handedOver = true;
    });
    // Gives the second thread time to reach the provider. If it starts late the check still holds,
    // since the flag is then false as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(handedOver) << "the first request is still in flight";
    provider.Unbind(&closedWindow);  // its window goes while the worker is inside the catalog
    m_catalog.Open();
    // Joined only after the gate is open, because the thread cannot finish before the first
    // request does.
    second.join();
    EXPECT_EQ(other.WaitFor(1)[0].message, Provider::kAddValueLoaded);
    // Checked after the second answer has arrived. Requests are answered one after the other, so
    // by then the first is over and an answer to the closed window would have been counted.
    EXPECT_EQ(gone.Count(), 0u);
    provider.Unbind(&openWindow);
}

// Requests from this thread while the worker answers; the sanitizer build checks the hand-over.
TEST_F(ProviderTest, ManyRoundsOfRequestsWhileTheWorkerAnswers) {
    Provider& provider = Make();
    Inbox inbox;
    int window = 0;
    provider.Bind(&window, inbox.Callback());
    m_catalog.SetValues(17, {L"Anna"});
    const auto field = Configured(17);
    constexpr size_t kRounds = 1000;
    // Reads fall on rounds 0, 7, 14 and drops on 0, 13, 26, and both meet every 91 rounds, so the
    // table is read and discarded at changing moments of the worker's progress.
    for (size_t i = 0; i < kRounds; ++i) {
        provider.RequestValues(&window, Provider::kValuesLoaded, L"", field);
        if (i % 7 == 0) provider.GetValueNodes(field.get());
        if (i % 13 == 0) provider.DropValues(field.get());
    }
    // Each request is answered once: none is merged with its neighbour, even when the field's
    // values were dropped in between.
    EXPECT_EQ(inbox.WaitFor(kRounds).size(), kRounds);
    provider.Unbind(&window);
}

// A request still in flight when the provider goes is answered to nobody.
TEST_F(ProviderTest, TheWorkerStopsWithTheProviderEvenInsideARequest) {
    Provider& provider = Make();
    Inbox inbox;
    int window = 0;
    provider.Bind(&window, inbox.Callback());
    m_catalog.Close();
    provider.RequestValues(&window, Provider::kValuesLoaded, L"", Configured(17));
    m_catalog.WaitEntered(1);
    // The gate has to be opened from another thread, because the reset below waits for a worker
    // that is held in the catalog. The pause lets the reset begin first.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_catalog.Open();
    });
    // Takes the place of Unbind: the provider is gone before the inbox, and TearDown's own reset
    // then finds nothing to do.
    m_provider.reset();
    opener.join();
    EXPECT_EQ(inbox.Count(), 0u);
}

TEST_F(ProviderTest, StoredSelectionsReadBackAndSkipFieldsThatLeftTheirSet) {
    Provider& provider = Make();
    Provider::ValueTable selection;
    // The selection becomes JPEG, PNG, Anna, Alps: two list values, a plain text value and a list
    // value with its item ID, from three fields.
    for (const auto& value : *provider.GetValueNodes(Configured(43).get())) selection.push_back(value);
    selection.push_back(std::make_shared<CMetadataValueNode>(*Configured(17), L"Anna", 5));
    selection.push_back(std::make_shared<CMetadataValueNode>(*Configured(22), L"Alps", int64_t(4), 5));
    std::vector<uint8_t> bytes;
    Provider::WriteSelection(selection, bytes);
    // The size can be asked for ahead of writing and has to match the bytes exactly.
    EXPECT_EQ(bytes.size(), Provider::GetSelectionSize(selection));

    // Removed between writing and reading, so the bytes still hold Alps but its field has left the
    // set. Reading skips that value, succeeds, and goes on with the rest.
    provider.RemoveConfiguredField(Configured(22).get());
    Provider::ValueTable read;
    ASSERT_TRUE(provider.ReadSelection(bytes.data(), bytes.size(), read));
    std::vector<std::wstring> texts;
    for (const auto& value : read) texts.push_back(value->GetText());
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"JPEG picture", L"PNG picture", L"Anna"}));
    EXPECT_EQ(read[0]->GetImage(), -1);
    // Index 2 is Anna on both sides, since the skipped value was the last one.
    EXPECT_TRUE(read[2]->IsSameValue(*selection[2]));
    // No catalog values were loaded in this test: reading the selection itself put Anna among the
    // known values of field 17.
    EXPECT_EQ(Texts(provider.GetValueNodes(Configured(17).get())), std::vector<std::wstring>{L"Anna"});

    Provider::ValueTable none;
    // A single missing byte makes the whole read fail, unlike a field that is merely no longer
    // configured.
    EXPECT_FALSE(provider.ReadSelection(bytes.data(), bytes.size() - 1, none)) << "a cut record";
}

TEST_F(ProviderTest, QueryPhrasesPerFieldWithRangesAndOperatorsByValueKind) {
    Provider& provider = Make();
    CMetadataHandler* handler = m_manager->GetMetadataHandler();
    CMetadataFieldNode rating(handler->GetField(73), CMetadataFieldNode::kLookupList, 0, 1, 0);
    CMetadataFieldNode width(handler->GetField(69), CMetadataFieldNode::kLookupList, 0, 1, 0);
    // The second argument picks the ends that count: 1 takes both, 2 only the low one, 3 only the
    // high one. The first row shows it: (2, 4), (5, 0) and (0, 1) come out as 2,4 then 5,NULL then
    // NULL,1.
    const auto lookup = [](int32_t kind, int32_t range, double low, double high) {
        MetadataLookupItem item;
        item.valueKind = kind, item.rangeKind = range, item.low = low, item.high = high, item.text = L"r";
        return item;
    };
    // Expected values are written with commas for legibility, and the loop turns these into the
    // real separator, so no value in the table may contain a comma itself.
    struct Case {
        const char* what;
        Provider::ValueTable values;
        bool anyOf;
        std::vector<std::pair<int32_t, std::wstring>> phrases;  // kind and values
    } cases[] = {
        {"integer ranges of every kind",
         {std::make_shared<CMetadataValueNode>(rating, lookup(3, 1, 2, 4), 0),
          std::make_shared<CMetadataValueNode>(rating, lookup(3, 2, 5, 0), 0),
          std::make_shared<CMetadataValueNode>(rating, lookup(3, 3, 0, 1), 0)},
         false,
         {{7, L"2,4,5,NULL,NULL,1"}}},
        {"floating ranges", {std::make_shared<CMetadataValueNode>(width, lookup(7, 1, 0.5, 1.25), 0)}, false,
         {{7, L"0.500000,1.250000"}}},
        {"catalog text values", {std::make_shared<CMetadataValueNode>(*Configured(17), L"Anna", 0),
                                 std::make_shared<CMetadataValueNode>(*Configured(17), L"Ben", 0)},
         false, {{1, L"Anna,Ben"}}},
        {"a closed list", {provider.GetValueNodes(Configured(43).get())->at(0)}, true,
         {{8, provider.GetValueNodes(Configured(43).get())->at(0)->GetValueText()}}},
        {"an open list, all of", {std::make_shared<CMetadataValueNode>(*Configured(22), L"Alps", int64_t(4), 0)}, false,
         {{8, L"4"}}},
        {"an open list, any of", {std::make_shared<CMetadataValueNode>(*Configured(22), L"Alps", int64_t(4), 0)}, true,
         {{9, L"4"}}},
        {"a known value of another kind makes no phrase",
         {std::make_shared<CMetadataValueNode>(CMetadataFieldNode(handler->GetField(54), 3, 0, 1, 0), L"x", 0)}, true,
         {}},
    };
    // The anyOf flag changes the kind only for an open list, 8 becoming 9; the closed list stays
    // at 8 although it is asked with true.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CDBQueryPhraseRec> phrases;
        Provider::BuildQueryPhrases(c.values, c.anyOf, phrases);
        // Ends the test on a mismatch, because the loop below indexes the expected phrases by the
        // actual count.
        ASSERT_EQ(phrases.size(), c.phrases.size());
        for (size_t i = 0; i < phrases.size(); ++i) {
            EXPECT_EQ(phrases[i].Kind, c.phrases[i].first);
            std::wstring expected = c.phrases[i].second;
            std::replace(expected.begin(), expected.end(), L',', kQueryValueSeparator);
            EXPECT_EQ(phrases[i].Values, expected);
            // A phrase names its field by database ID in decimal, such as 9017 for field 17. The
            // first value is enough to find it, as each case keeps to one field.
            EXPECT_EQ(phrases[i].FieldName, std::to_string(uint32_t(c.values[0]->GetFieldDBID())));
        }
    }
    // Two fields: one phrase each, in the order of their first values.
    std::vector<CDBQueryPhraseRec> phrases;
    Provider::BuildQueryPhrases({std::make_shared<CMetadataValueNode>(*Configured(17), L"Anna", 0),
                                 std::make_shared<CMetadataValueNode>(*Configured(22), L"Alps", int64_t(4), 0),
                                 std::make_shared<CMetadataValueNode>(*Configured(17), L"Ben", 0)},
                                false, phrases);
    ASSERT_EQ(phrases.size(), 2u);
    // Ben joins Anna's phrase although Alps stands between them: values are grouped by field, not
    // by neighbouring runs.
    EXPECT_EQ(phrases[0].Values, std::wstring(L"Anna") + kQueryValueSeparator + L"Ben");
    EXPECT_EQ(phrases[1].FieldName, std::to_string(kDBBase + 22));
}

}  // namespace
}  // namespace
}  // namespace MetadataTreeProviderTest_cpp
