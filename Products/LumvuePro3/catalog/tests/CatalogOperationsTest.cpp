// Every catalog request through the request layer on catalogs made by the tests: the
// frames of the whole table of operations, then the requests by family, end to end.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <future>
#include <set>
#include <thread>
#include <functional>
#include <type_traits>

#include "Catalog/CatalogNames.h"
#include "Catalog/connection/DBAssetInterface.h"
#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Catalog/connection/DBUpdateNotif.h"
#include "Catalog/connection/DBDayThumbnail.h"
#include "Catalog/records/ActivityRecords.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/records/IDContainers.h"
#include "Catalog/records/TypeRecords.h"
#include "Catalog/connection/DBTableManager.h"
#include "Catalog/tables/DBAssetTable.h"
#include "XBase/XBase.h"
#include "Catalog/requests/RequestLayer.h"
#include "SmallTablesTestUtil.h"
#include "FakeConnection.h"

namespace CatalogOperationsTest_cpp {
namespace {
namespace {

using fake::WaitUntil;

// Counts the notifications delivered to it. The counter is atomic because delivery may come from
// another thread than the one that reads it.
struct CountingHandlers : CNotificationHandlers {
    std::atomic<int> Handled{0};
    int Handle(CNotification*) override {
        ++Handled;
        return 1;
    }
};

// A request layer over real catalog connections, with a catalog made through it.
class OperationsTest : public cattest::CatalogTest {
protected:
    void SetUp() override {
        cattest::CatalogTest::SetUp();
        // The queue is reached through a free function and outlives a single test. It is emptied
        // before the layer starts, so that notifications left by an earlier test are not counted
        // in this one.
        while (PendingNotifications().TakeNext()) {
        }
        ASSERT_EQ(layer.Start(&handlers), 1);
        path = folder.wstring();
        db = requests.CreateDatabase(path);
        ASSERT_EQ(requests.CreateCatalog(db.get()), CDBR_SUCCESS);
    }
    void TearDown() override {
        // The handle goes before the layer that made it. The queue is emptied after Stop, when the
        // layer delivers nothing more, so that the next test starts without leftovers.
        db.reset();
        layer.Stop();
        while (PendingNotifications().TakeNext()) {
        }
        cattest::CatalogTest::TearDown();
    }
    // Binds the handle to a new hold of the catalog (exclusive, or optimisation mode).
    void Bind(CLocalDatabase& handle, bool exclusive = true) {
        // When the hold is refused, the ASSERT returns before BindConnection and the handle stays
        // unbound.
        CPoolHold hold;
        ASSERT_EQ(exclusive ? requests.LockCatalog(&handle, &hold) : requests.BeginOptimization(&handle, 1, &hold),
                  CDBR_SUCCESS);
        handle.BindConnection(hold);
    }
    void Unbind(CLocalDatabase& handle, bool exclusive = true) {
        // A backup's end may have released the hold already; the handle is unbound after it.
        if (Modes() != 0) {
            // The hold is ended while the handle is still bound to it, since the request finds the
            // hold through the handle. Only then is the handle unbound.
            EXPECT_EQ(exclusive ? requests.UnlockCatalog(&handle) : requests.EndOptimization(&handle), CDBR_SUCCESS);
        }
        handle.UnbindConnection();
    }
    // 0 means that neither exclusive nor optimisation mode is in force for the test catalog. The
    // tests compare with 0 after a call to see that it left no mode behind.
    int Modes() { return layer.Pool().GetModes(path); }

    // Declared before requests and local, which are references into it and are initialised from
    // it.
    RequestLayer layer{{nullptr, 10, std::chrono::milliseconds(0), 32, std::chrono::seconds(10),
                        std::chrono::milliseconds(300)}};
    // Declared after the layer and so destroyed before it. TearDown therefore has to stop the
    // layer, which was given this object's address in SetUp.
    CountingHandlers handlers;
    CDatabaseRequestManager& requests = layer.Requests();
    CLocalProtocols& local = requests.GetLocalProtocols();
    std::wstring path;
    // Handle to the test catalog, shared by the requests of a test. Work on another thread makes
    // its own handle for the same path instead.
    std::unique_ptr<CLocalDatabase> db;
};

// ---- the generated table over every operation ----

// Arguments that pass every check before the frame: one live object behind each pointer,
// 1 for each number, so that only the frame decides the answer.
class Arguments {
public:
    // Builds one argument from its type alone. The order of the branches matters: a const wchar_t*
    // is a pointer too, and in the general pointer branch it would get a single zero character
    // instead of the text x.
    template <class T>
    T Make() {
        if constexpr (std::is_reference_v<T>) {
            // The reference must outlive this function, so it refers to an object kept in m_kept
            // and not to a local one.
            return *Keep<std::remove_cvref_t<T>>();
        } else if constexpr (std::is_same_v<T, const wchar_t*>) {
            return L"x";
        } else if constexpr (std::is_same_v<T, const wchar_t* const*>) {
            static const wchar_t* const words[] = {L"x"};
            return words;
        } else if constexpr (std::is_pointer_v<T>) {
            return Keep<std::remove_cv_t<std::remove_pointer_t<T>>>();
        } else if constexpr (std::is_arithmetic_v<T>) {
            // A count of 1 also fits the pointers, since there is one object behind each of them.
            return T(1);
        } else {
            // What is left, such as class types passed by value, is value-initialised.
            return T{};
        }
    }

private:
    // Makes an object that lives as long as this Arguments and returns a plain pointer to it.
    // Every call makes a new object, so two parameters of the same type do not share one.
    template <class U>
    U* Keep() {
        std::shared_ptr<U> object;
        if constexpr (std::is_default_constructible_v<U>) object = std::make_shared<U>();
        else object = std::make_shared<U>(true);  // the record collections that ask whether they own
        // A shared_ptr to void keeps the deleter of the type it was made with, so objects of
        // different types can sit in one container and still be destroyed properly.
        m_kept.push_back(object);
        return object.get();
    }
    std::deque<std::shared_ptr<void>> m_kept;
};

// Deduces the parameter types from the member pointer and makes one argument for each. For an
// operation that takes an id and a text after the handle, this calls Make<int64_t>() and
// Make<const wchar_t*>(). The handle is passed on as it is, so it may be null.
template <class Target, class... A>
int Invoke(Target& target, int (Target::*operation)(CAssetDatabase*, A...), CAssetDatabase* db, Arguments& arguments) {
    return (target.*operation)(db, arguments.Make<A>()...);
}

// One row of the table: an operation's name, the frame it runs in, and two ways to call it with
// made-up arguments. The two callables hide the differing signatures, so that one loop can run
// them all.
struct Operation {
    const char* Name;
    CFrame Frame;
    std::function<int(CProtocols&, CAssetDatabase*, Arguments&)> Call;  // the protocols' operation
    std::function<int(CDatabaseRequestManager&, CAssetDatabase*, Arguments&)> Forward;  // the manager's forwarder
};

// Turns one operation into an Operation. The static_cast picks the overload with exactly these
// parameters, which is needed where a name is overloaded, as GetAssetInfo is. There is no comma
// between CAssetDatabase* and the expanded params, so the expansion has to bring its own.
#define OPERATION_ROW(frame, name, params)                                                                      \
    {#name, CFrame::frame,                                                                                      \
     [](CProtocols& p, CAssetDatabase* handle, Arguments& arguments) {                                          \
         return Invoke(p, static_cast<int (CProtocols::*)(CAssetDatabase* LUMVUE_EXPAND params)>(&CProtocols::name), \
                       handle, arguments);                                                                      \
     },                                                                                                         \
     [](CDatabaseRequestManager& m, CAssetDatabase* handle, Arguments& arguments) {                             \
         return Invoke(                                                                                         \
             m, static_cast<int (CDatabaseRequestManager::*)(CAssetDatabase* LUMVUE_EXPAND params)>(&CDatabaseRequestManager::name), \
             handle, arguments);                                                                                \
     }},
// The operations list hands its rows to three macros with different argument lists. These adapters
// keep frame, name and params and drop the rest, so every kind of row becomes the same struct.
#define PASS_ROW(interface, frame, name, params, args, required) OPERATION_ROW(frame, name, params)
#define CALL_ROW(interface, frame, name, params, args, required, call) OPERATION_ROW(frame, name, params)
#define OWN_ROW(frame, name, params, args) OPERATION_ROW(frame, name, params)
const std::vector<Operation>& AllOperations() {
    // Built once, at the first call, and then shared. An operation added to the list gets its row
    // here, and so its test, without further work.
    static const std::vector<Operation> operations = {LUMVUE_CATALOG_SERVICE_OPERATIONS(PASS_ROW, CALL_ROW, OWN_ROW)};
    return operations;
}

// Runs each operation with a null handle, with a good one for a success and for an engine error,
// and with a folder that has no catalog. The service's answer is replaced, so the result shows
// what the frame does and not what the catalog would say.
TEST_F(OperationsTest, EveryOperationRunsItsFrame) {
    int calls = 0;
    int answer = CDBS_SUCCESS;
    uint32_t serial = 0;
    // Stands in for the catalog call: it counts the call, queues one notification and returns the
    // code chosen by the loop below. The notification lets the test see whether the frame delivers
    // what a call has queued.
    local.SetServiceAnswer([&] {
        ++calls;
        ++serial;
        auto notification = std::make_unique<CDBUpdateNotif>(path);
        // Never a repeat of the last (held back), nor the flags other tests use.
        notification->Mask = int32_t(1u << (16 + serial % 15));
        // The mask above moves through bits 16 to 30: serial 1 gives bit 17, serial 14 bit 30 and
        // serial 15 bit 16. Two calls in a row thus never have the same mask, and the sign bit
        // stays clear.
        PendingNotifications().Add(std::move(notification));
        return answer;
    });
    auto empty = requests.CreateDatabase((root / "no-catalog").wstring());
    // The folder itself exists, so the answers for this handle come from the missing catalog in
    // it.
    std::filesystem::create_directories(root / "no-catalog");
    // Guards the loop: if the list expanded to few rows or none, the checks below would pass
    // without having tested much.
    EXPECT_GT(AllOperations().size(), 150u);
    for (const Operation& operation : AllOperations()) {
        SCOPED_TRACE(operation.Name);
        CLocalDatabase& handle = *db;
        // Operations of frame B work only through a hold bound to the handle. They get one before
        // the call, and without one they answer CDBR_NOT_HELD.
        const bool bound = operation.Frame == CFrame::B;
        // Null handle: 512 and no call, through the manager's forwarder and the protocols alike.
        Arguments arguments;
        calls = 0;
        EXPECT_EQ(operation.Call(local, nullptr, arguments), CDBR_NO_HANDLE);
        EXPECT_EQ(operation.Forward(requests, nullptr, arguments), CDBR_NO_HANDLE);
        EXPECT_EQ(calls, 0);

        // Success, and the notifications of the call delivered when it returns.
        for (int injected : {int(CDBS_SUCCESS), int(CDBS_ENGINE_ERROR)}) {
            // Taken again for each injected code, because the hold is released at the end of each
            // pass.
            if (bound) Bind(handle);
            // Clears the connections parked by earlier calls. Otherwise the check for no idle
            // connection after an engine error would count those as well.
            layer.Pool().CloseIdleConnections(path);
            answer = injected;
            calls = 0;
            // Taken just before the call. The count must have grown by the time the call returns,
            // which shows that delivery is not put off until later.
            const int delivered = handlers.Handled;
            const int result = operation.Forward(requests, &handle, arguments);
            if (operation.Frame == CFrame::U) {
                // Exclusive mode opens catalogs in access mode 2, never in the upgrade mode.
                EXPECT_EQ(result, CDBS_NEEDS_EXCLUSIVE);
                EXPECT_EQ(calls, 0);
            } else {
                // The manager answers in request codes, so the injected catalog code is compared
                // after its translation.
                EXPECT_EQ(result, ToRequestCode(injected));
                EXPECT_EQ(calls, 1);
                EXPECT_GT(handlers.Handled, delivered);
            }
            // BackupInit keeps the catalog exclusive, bound to the handle, for the backup.
            if (handle.GetBoundConnection()) Unbind(handle);
            // After each call no mode may be left on the catalog and no connection in use. A leak
            // in one operation is thus reported under its own name and does not upset the next
            // one.
            EXPECT_EQ(Modes(), 0);
            EXPECT_EQ(layer.Pool().GetCounts().InUse, 0);
            // After an engine error the connection must be closed. Parked in the pool, it would be
            // handed to the next request in its broken state.
            if (injected == CDBS_ENGINE_ERROR) {
                EXPECT_EQ(layer.Pool().GetCounts().Idle, 0) << "a broken connection was parked";
            }
        }
        // A folder without a catalog: 1019 and no call.
        calls = 0;
        if (bound) {
            // This handle has no hold, and that is found out before the folder is looked at, so
            // the answer differs from the one for the other frames.
            EXPECT_EQ(operation.Call(local, empty.get(), arguments), CDBR_NOT_HELD);
        } else {
            EXPECT_EQ(operation.Call(local, empty.get(), arguments), CDBS_PATH_NOT_FOUND);
        }
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(layer.Pool().GetCounts().InUse, 0);
    }
    // The lambda refers to locals of this test, so it has to be removed before they go out of
    // scope.
    local.SetServiceAnswer(nullptr);
}

// ---- folders ----

class FamilyTest : public OperationsTest {
protected:
    // Afterwards outside readers read every table of the catalog the requests changed.
    void TearDown() override {
        // The handle is released and the layer stopped before the outside readers open the files.
        // The base TearDown then does both again, so Stop has to bear a second call.
        db.reset();
        layer.Stop();
        cattest::ExpectOutsideReadersReadEveryTable(folder);
        OperationsTest::TearDown();
    }
    // Returns the id of the root's top folder. The id of the root itself goes to lastRoot, where
    // AddFolder and several tests pick it up. The name serves as disc id too, which is why the
    // paths in ExportThenImport begin with <Local\Photos>.
    int64_t AddRoot(const wchar_t* name, const wchar_t* type = L"Local") {
        CDBFolderRootRec root;
        root.Name = name;
        root.RootType = type;
        root.DiscID = name;
        int64_t top = 0;
        EXPECT_EQ(requests.AddFolderRoot(db.get(), &root, &top), CDBR_SUCCESS);
        lastRoot = root.ID;
        return top;
    }
    // Puts the folder under the root added last, whatever parentId is. Add a root's folders before
    // adding the next root.
    int64_t AddFolder(int64_t parentId, const wchar_t* name) {
        CDBFolderRec folder;
        folder.RootID = lastRoot;
        folder.Name = name;
        EXPECT_EQ(requests.AddFolder(db.get(), parentId, &folder), CDBR_SUCCESS);
        return folder.ID;
    }
    int64_t FileType() {
        // The type is made at the first use and its id reused after that; 0 means not made yet.
        if (fileType) return fileType;
        CDBFileTypeRec type;
        type.Name = L"JPEG";
        type.ExtensionList = L"lvtest";
        EXPECT_EQ(requests.AddFileType(db.get(), &type), CDBR_SUCCESS);
        return fileType = type.ID;
    }
    int64_t AddAsset(int64_t folderId, const wchar_t* name, int32_t sortOrder = 0) {
        CDBAssetRec asset;
        asset.FolderID = folderId;
        asset.FileTypeID = FileType();
        asset.Name = name;
        asset.SortOrder = sortOrder;
        // Stored with each asset so that the Assets test can show which reads leave the caption
        // out.
        asset.Caption = L"stored caption";
        EXPECT_EQ(requests.AddAsset(db.get(), &asset), CDBR_SUCCESS);
        return asset.AssetID;
    }
    // A folder with `count` assets; their ids.
    std::vector<int64_t> FolderWithAssets(int count, int64_t* folderId = nullptr) {
        const int64_t top = AddRoot(L"Photos");
        const int64_t folder = AddFolder(top, L"2009");
        if (folderId) *folderId = folder;
        lastFolder = folder;
        std::vector<int64_t> ids;
        // The names count from 0 and the sort orders from 10, so IMG_0.jpg has 10 and IMG_1.jpg
        // has 11. Tests below check these numbers.
        for (int i = 0; i < count; ++i) ids.push_back(AddAsset(folder, (L"IMG_" + std::to_wstring(i) + L".jpg").c_str(), i + 10));
        return ids;
    }

    int64_t lastRoot = 0, lastFolder = 0;
    int64_t fileType = 0;
};

TEST_F(FamilyTest, FolderRootsCopyOutInCatalogOrder) {
    CountedArray<CDBFolderRootRec> roots;
    EXPECT_EQ(requests.GetFolderRootList(db.get(), &roots), CDBR_SUCCESS);
    EXPECT_EQ(roots.GetCount(), 0);
    // An empty result has no storage at all: the data pointer is null, not merely the count 0.
    EXPECT_EQ(roots.GetData(), nullptr);

    std::vector<int64_t> ids;
    // Added out of alphabetical order, so that the check below can tell the order of adding from
    // an order by name.
    for (const wchar_t* name : {L"C", L"A", L"B"}) {
        AddRoot(name);
        ids.push_back(lastRoot);
    }
    ASSERT_EQ(requests.GetFolderRootList(db.get(), &roots), CDBR_SUCCESS);
    ASSERT_EQ(roots.GetCount(), 3);
    const wchar_t* names[] = {L"C", L"A", L"B"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(roots[i].ID, ids[size_t(i)]);
        EXPECT_EQ(roots[i].Name, names[i]);
        EXPECT_EQ(roots[i].RootType, L"Local");
        EXPECT_EQ(roots[i].DiscID, names[i]);
        // The same root read singly: the list has to carry the stored timestamp and not one made
        // while copying.
        CDBFolderRootRec stored;
        stored.ID = ids[size_t(i)];
        ASSERT_EQ(requests.GetFolderRootRec(db.get(), &stored), CDBR_SUCCESS);
        EXPECT_EQ(roots[i].Timestamp, stored.Timestamp);
    }
    // A failure leaves the array empty, never half set.
    auto none = requests.CreateDatabase((root / "none").wstring());
    std::filesystem::create_directories(root / "none");
    // The array still holds the three roots of the successful call, so a count of 0 shows that the
    // failure cleared it.
    EXPECT_EQ(requests.GetFolderRootList(none.get(), &roots), CDBS_PATH_NOT_FOUND);
    EXPECT_EQ(roots.GetCount(), 0);
    EXPECT_EQ(requests.GetFolderRootList(db.get(), nullptr), CDBS_INVALID_ARGUMENT);
}

TEST_F(FamilyTest, FolderLookUps) {
    AddRoot(L"Disc One", L"Norrith");
    const int64_t disc = lastRoot;
    AddRoot(L"Other");
    // The name is matched without regard to case, but only among roots of the special type. Other
    // exists with type Local, so it is not found. The id was preset to 99, and 0 afterwards shows
    // that the record is reset on a miss.
    struct Case {
        const wchar_t* Name;
        int Expected;
        int64_t ID;
    } cases[] = {{L"DISC ONE", CDBR_SUCCESS, disc}, {L"disc one", CDBR_SUCCESS, disc}, {L"other", CDBS_NOT_FOUND, 0}};
    for (const Case& c : cases) {
        CDBFolderRootRec found;
        found.ID = 99;
        EXPECT_EQ(requests.GetNorrithFolderRootRec(db.get(), c.Name, &found), c.Expected) << c.Name;
        EXPECT_EQ(found.ID, c.ID) << c.Name;
    }
    CDBFolderRootRec untouched;
    untouched.Name = L"mine";
    // Unlike the look-up above, a path that leads to no root counts as a success here and leaves
    // the caller's record as it was.
    EXPECT_EQ(requests.GetFolderRootRecByPath(db.get(), L"Local\\nowhere", &untouched), CDBR_SUCCESS);
    EXPECT_EQ(untouched.Name, L"mine");
    EXPECT_EQ(untouched.ID, 0);

    const int64_t top = AddRoot(L"Photos");
    int created = -1;
    CDBFolderRec folder;
    // A single backslash stands for the root's top folder. The path 2009 without any backslash is
    // refused below as an invalid argument, not as a missing folder.
    EXPECT_EQ(requests.GetFolderInfo(db.get(), lastRoot, int64_t(0), L"\\", 0, 0, &created, &folder), CDBR_SUCCESS);
    EXPECT_EQ(folder.ID, top);
    EXPECT_EQ(requests.GetFolderInfo(db.get(), lastRoot, int64_t(0), L"2009", 0, 0, &created, &folder),
              CDBS_INVALID_ARGUMENT);
    // Out-pointers the catalog would write through are checked first.
    int64_t id = 0;
    EXPECT_EQ(requests.GetFolderID(db.get(), lastRoot, L"\\", 0, 0, nullptr, &id), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(requests.GetFolderPath(db.get(), top, nullptr), CDBS_INVALID_ARGUMENT);
}

TEST_F(FamilyTest, DeleteFolderWithoutForceKeepsAFolderWithAssets) {
    int64_t folder = 0;
    const std::vector<int64_t> assets = FolderWithAssets(1, &folder);
    // The last argument is the force flag. The refused call must leave the folder readable, so it
    // is read again before the forced one.
    EXPECT_EQ(requests.DeleteFolder(db.get(), folder, 0), CDBS_IN_USE);
    CDBFolderRec still;
    EXPECT_EQ(requests.GetFolderInfo(db.get(), folder, &still), CDBR_SUCCESS);
    EXPECT_EQ(requests.DeleteFolder(db.get(), folder, 1), CDBR_SUCCESS);
    EXPECT_EQ(requests.GetFolderInfo(db.get(), folder, &still), CDBS_NOT_FOUND);
}

// ---- queries ----

CAsyncGetAssetListArgs FolderSearch(int64_t folderId) {
    CAsyncGetAssetListArgs args;
    args.SearchText = L"*";
    args.FolderIDs = {folderId};
    // Two 32-bit read masks share one 64-bit value, the first in the low half and the second in
    // the high half. Masks 1 and 2 would give 0x200000001. The cast must come before the shift,
    // since shifting a 32-bit value by 32 is undefined.
    args.Value23 = int64_t(CDBAssetInterface::kReadMask1) | (int64_t(CDBAssetInterface::kReadMask2) << 32);
    return args;
}

// Checks how often the callback is called and what it is told last, for a search that ends, one
// that is cancelled and one that fails. The search is then run without a callback and finally
// posted to a worker.
TEST_F(FamilyTest, StreamedSearches) {
    int64_t folder = 0;
    const std::vector<int64_t> ids = FolderWithAssets(120, &folder);
    struct Case {
        const char* Name;
        bool Cancel;          // the callback answers 1 at once
        bool NoCriteria;      // a search that fails
        int Calls, LastCode;  // -1: at least one
    } cases[] = {
        {"runs to the end", false, false, -1, CDBR_SUCCESS},
        {"cancelled in the first pass", true, false, 1, CDBR_SUCCESS},
        {"failing search", false, true, 1, CDBS_INVALID_ARGUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CAsyncGetAssetListArgs args = FolderSearch(folder);
        if (c.NoCriteria) {
            // With neither text nor folder there is nothing to search by, which the search refuses
            // as an invalid argument.
            args.SearchText.clear();
            args.FolderIDs.clear();
        }
        int calls = 0, lastCode = 0, finished = 0;
        size_t found = 0;
        // Adds up the batches as they come. A report without a batch gives a null pointer here and
        // leaves the sum alone. Returning 1 asks the search to stop.
        args.Callback = [&](const CRequestStatus& status, CQueryPayload payload, int done) {
            ++calls;
            lastCode = status.Code;
            finished = done;
            if (auto* batch = payload.Get<CollectionClass<CDBAssetRec>>()) found += size_t(batch->GetCount());
            return c.Cancel ? 1 : 0;
        };
        // Returns only after the last callback has run. That is why the callback may refer to
        // locals of the loop and the counts can be read straight away.
        local.AsyncGetAssetList(db.get(), args);
        if (c.Calls == -1) {
            EXPECT_GE(calls, 1);
            EXPECT_EQ(found, ids.size());
            EXPECT_EQ(finished, 1);
        } else {
            EXPECT_EQ(calls, c.Calls);
        }
        EXPECT_EQ(lastCode, c.LastCode);
        if (c.NoCriteria) {
            EXPECT_EQ(finished, 1);
        }
        // The connection may go back to the pool a little after the search has returned, so this
        // waits instead of checking once.
        EXPECT_TRUE(WaitUntil([&] { return layer.Pool().GetCounts().InUse == 0; }));
    }
    // Without a callback it runs to the end; every payload is freed (the sanitizer build checks).
    CAsyncGetAssetListArgs silent = FolderSearch(folder);
    local.AsyncGetAssetList(db.get(), silent);
    // Posted through the request manager: the handle belongs to the layer, the callback runs on a worker.
    std::promise<int> ended;
    CAsyncGetAssetListArgs posted = FolderSearch(folder);
    posted.Callback = [&](const CRequestStatus& status, CQueryPayload, int done) {
        // A promise can be set only once, so it is set by the final report alone and not by the
        // batches before it.
        if (done) ended.set_value(status.Code);
        return 0;
    };
    auto handle = requests.CreateDatabase(path);
    ASSERT_EQ(requests.AsyncGetAssetList(handle, std::move(posted)), CDBR_SUCCESS);
    // The handle was passed by reference and taken over, so the caller's pointer is null
    // afterwards.
    EXPECT_EQ(handle, nullptr);
    // Holds the test here until the worker's final report. The callback refers to ended, which
    // must still exist then.
    EXPECT_EQ(ended.get_future().get(), CDBR_SUCCESS);
}

// Exclusive work from another thread waits for a streamed search, whose connection stays in
// use on its database thread while the search's callback runs.
TEST_F(FamilyTest, ExclusiveWorkWaitsForAStreamedSearch) {
    int64_t folder = 0;
    const std::vector<int64_t> ids = FolderWithAssets(500, &folder);  // five batches: the search waits on its queue
    // Long enough that the exclusive request does not give up with CDBR_BUSY while the test holds
    // the search back.
    layer.Pool().SetExclusiveWait(std::chrono::seconds(30));
    // Two signals, one each way: entered tells the test that the search is inside its callback,
    // and release lets the callback go on.
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    size_t found = 0;
    int final = 0;
    std::thread search([&] {
        CAsyncGetAssetListArgs args = FolderSearch(folder);
        bool first = true;
        args.Callback = [&](const CRequestStatus& status, CQueryPayload payload, int done) {
            if (auto* batch = payload.Get<CollectionClass<CDBAssetRec>>()) found += size_t(batch->GetCount());
            // Only the first batch stops, because entered may be set only once. The remaining
            // batches pass straight through after the release.
            if (first) {
                first = false;
                entered.set_value();
                released.wait();
            }
            if (done) final = status.Code;
            return 0;
        };
        // The search runs on its own thread with its own handle to the same path, as the exclusive
        // work below does.
        auto handle = requests.CreateDatabase(path);
        local.AsyncGetAssetList(handle.get(), args);
    });
    entered.get_future().wait();
    // 0 means that the call has not returned yet. This works because the request layer's success
    // code is not 0.
    std::atomic<int> optimised{0};
    std::thread optimise([&] {
        auto handle = requests.CreateDatabase(path);
        optimised = requests.OptimizeDB(handle.get(), CDBMaintenanceInterface::kReindex);
    });
    // Exclusive mode is already announced while the request still waits for the search's
    // connection. The short sleep after it gives a request that does not wait the time to show
    // itself.
    EXPECT_TRUE(WaitUntil([&] { return Modes() == CConnectionPool::kExclusive; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(optimised, 0) << "exclusive mode did not wait for the search";
    // Must come before the joins: the search's thread is blocked in its callback until then, so
    // joining first would never end.
    release.set_value();
    search.join();
    optimise.join();
    EXPECT_EQ(final, CDBR_SUCCESS);
    // No batch was lost while the search was held up.
    EXPECT_EQ(found, ids.size());
    EXPECT_EQ(optimised, CDBR_SUCCESS);
    EXPECT_EQ(Modes(), 0);
}

TEST_F(FamilyTest, SynchronousQueries) {
    // No entries: answered without the catalog, even for a folder without one.
    auto none = requests.CreateDatabase((root / "none").wstring());
    // The folder for this handle was never created, and the call succeeds all the same, because a
    // count of 0 is answered first.
    EXPECT_EQ(requests.GetAssetIDList(none.get(), nullptr, 0, 0), CDBR_SUCCESS);

    std::map<int32_t, std::pair<int64_t, int32_t>> clients;
    std::vector<std::pair<int32_t, int64_t>> lookups;
    // Fills a map from client id to a pair whose first part is the field's id in this catalog. The
    // date field is looked up through it, so that no id is fixed in the test.
    ASSERT_EQ(requests.GetFieldSetFieldIDsOrderByClientID(db.get(), &clients, &lookups), CDBR_SUCCESS);
    ASSERT_TRUE(clients.count(18));
    const int64_t dateField = clients[18].first;
    FolderWithAssets(2);
    SYSTEMTIME from{}, to{};
    from.wYear = 1990, from.wMonth = 1, from.wDay = 1;
    to.wYear = 1990, to.wMonth = 12, to.wDay = 31;
    // Browse rows: only the first eleven field ids are read, so a twelfth that names no field is never seen.
    std::vector<CDBQueryAssetNameRec> entries(2);
    // The entries name the assets by folder and name, with the one added second in front. The rows
    // must follow this order, not that of the catalog.
    entries[0].FolderID = entries[1].FolderID = lastFolder;
    entries[0].Name = L"IMG_1.jpg";
    entries[1].Name = L"IMG_0.jpg";
    std::vector<int64_t> fieldIds(12, 0);
    // Index 11 is the twelfth entry, which is not read, so the call succeeds. The same bad id at
    // index 10, the eleventh and last one read, makes it fail further down.
    fieldIds[11] = 987654;
    CountedArray<CDBAssetBasicRec> rows;
    ASSERT_EQ(requests.GetBrowseInfo(db.get(), entries.data(), 2, fieldIds.data(), 12, 0, &rows), CDBR_SUCCESS);
    ASSERT_EQ(rows.GetCount(), 2);
    EXPECT_EQ(rows[0].Name, L"IMG_1.jpg");
    EXPECT_EQ(rows[0].AssetID, entries[0].AssetID);
    EXPECT_EQ(rows[1].SortOrder, 10);
    fieldIds[10] = 987654;
    EXPECT_EQ(requests.GetBrowseInfo(db.get(), entries.data(), 2, fieldIds.data(), 12, 0, &rows), CDBS_NOT_FOUND);
    // The two rows of the call before are gone: a failed call clears the array here too.
    EXPECT_EQ(rows.GetCount(), 0);

    CountedArray<CDBDateCountRec> counts;
    // The range covers the year 1990, where no asset has a date. The answer is a success with an
    // empty array and a null data pointer.
    EXPECT_EQ(requests.GetDateCount(db.get(), dateField, 0, 0, CDBTimestamp(from), CDBTimestamp(to), 1, nullptr, 0, &counts),
              CDBR_SUCCESS);
    EXPECT_EQ(counts.GetCount(), 0);
    EXPECT_EQ(counts.GetData(), nullptr);
}

// ---- categories ----

TEST_F(FamilyTest, Categories) {
    CountedArray<CDBCategoryRootRec> roots;
    EXPECT_EQ(requests.GetCategoryRootList(db.get(), &roots), CDBR_SUCCESS);
    EXPECT_EQ(roots.GetCount(), 0);

    // AddCategoryRoot fills in rootRec.ID, which the add lambda below needs for each category, and
    // gives the id of the top category.
    CDBCategoryRootRec rootRec;
    rootRec.Name = L"People";
    int64_t top = 0;
    ASSERT_EQ(requests.AddCategoryRoot(db.get(), &rootRec, &top, 1), CDBR_SUCCESS);
    // Adds a category under the given parent and returns its id. It holds rootRec by reference and
    // must be used only after the root was stored.
    auto add = [&](int64_t parent, const wchar_t* name) {
        CDBCategoryRec category;
        category.RootID = rootRec.ID;
        category.Name = name;
        EXPECT_EQ(requests.AddCategory(db.get(), parent, 0, &category), CDBR_SUCCESS);
        return category.ID;
    };
    const int64_t a = add(top, L"A"), b = add(top, L"B");
    const std::vector<int64_t> assets = FolderWithAssets(2);
    // Category a gets both assets and b only the first, which gives the two different states asked
    // for next.
    ASSERT_EQ(requests.AddAssetsToCategory(db.get(), a, assets.data(), 2), CDBR_SUCCESS);
    ASSERT_EQ(requests.AddAssetsToCategory(db.get(), b, assets.data(), 1), CDBR_SUCCESS);

    CountedArray<CDBCategoryStatusRec> statuses;
    // The status is 2 when a category holds all the given assets and 1 when it holds some of them:
    // a has two of two, b has one of two. The list runs by category id, so the expected values
    // depend on which id is the lower.
    ASSERT_EQ(requests.GetCategoryStatusList(db.get(), 0, 0, assets.data(), 2, &statuses), CDBR_SUCCESS);
    ASSERT_EQ(statuses.GetCount(), 2);
    EXPECT_EQ(statuses[0].CategoryID, std::min(a, b));
    EXPECT_EQ(statuses[0].Status, a < b ? 2 : 1);
    EXPECT_EQ(statuses[1].Status, a < b ? 1 : 2);
    EXPECT_EQ(requests.GetCategoryStatusList(db.get(), 0, 0, assets.data(), 0, &statuses), CDBR_SUCCESS);
    EXPECT_EQ(statuses.GetCount(), 0);

    // The calls are stored here and run in the loop below, in this order, and they build on each
    // other: b is merged into a before it is deleted, and the refused calls come first so that
    // they find the tree complete.
    struct Case {
        const char* Name;
        std::function<int()> Call;
        int Expected;
    } cases[] = {
        {"delete with subcategories", [&] { return requests.DeleteCategory(db.get(), top, 0); }, CDBS_IN_USE},
        {"merge from 0", [&] { return requests.MergeCategories(db.get(), 0, a); }, CDBS_INVALID_ARGUMENT},
        {"merge", [&] { return requests.MergeCategories(db.get(), b, a); }, CDBR_SUCCESS},
        {"delete a leaf", [&] { return requests.DeleteCategory(db.get(), b, 0); }, CDBR_SUCCESS},
    };
    for (const Case& c : cases) EXPECT_EQ(c.Call(), c.Expected) << c.Name;
    ASSERT_EQ(requests.GetCategoryRootList(db.get(), &roots), CDBR_SUCCESS);
    ASSERT_EQ(roots.GetCount(), 1);
    EXPECT_EQ(roots[0].Name, L"People");
}

// ---- assets ----

TEST_F(FamilyTest, Assets) {
    const std::vector<int64_t> ids = FolderWithAssets(2);
    // The catalog stops at an id without a row: the array stays empty, never half set.
    const int64_t withMissing[] = {ids[1], 987654, ids[0]};
    // In the list above, the id without a row stands in the middle. The first asset has been found
    // by the time the call fails, and even that one must not be handed over.
    CountedArray<CDBAssetRec> assets;
    EXPECT_EQ(requests.GetAssetInfo(db.get(), withMissing, 3, nullptr, 0, 0, &assets), CDBS_NOT_FOUND);
    EXPECT_EQ(assets.GetCount(), 0);
    EXPECT_EQ(assets.GetData(), nullptr);
    // Asked for in reverse order of adding: the result has to follow the caller's order, which the
    // next two id checks confirm.
    const int64_t wanted[] = {ids[1], ids[0]};
    ASSERT_EQ(requests.GetAssetInfo(db.get(), wanted, 2, nullptr, 0, 0, &assets), CDBR_SUCCESS);
    ASSERT_EQ(assets.GetCount(), 2);
    EXPECT_EQ(assets[0].AssetID, ids[1]);
    EXPECT_EQ(assets[1].AssetID, ids[0]);
    // Only the members of the copy rule travel.
    const CDBAssetRec constructed;
    // The second asset has sort order 1 + 10. Its name and sort order are copied, while the stored
    // caption is missing and equals that of a newly constructed record.
    EXPECT_EQ(assets[0].SortOrder, 11);
    EXPECT_EQ(assets[0].Name, L"IMG_1.jpg");
    EXPECT_EQ(assets[0].Caption, constructed.Caption);
    EXPECT_EQ(assets[0].Tagged, constructed.Tagged);
    EXPECT_EQ(assets[0].FieldValues, nullptr);

    // Rule 1 (by field set): the field values travel, cloned, an empty set where there were none.
    CountedArray<CDBFieldSetDefnRec> sets;
    ASSERT_EQ(requests.GetFieldSetDefnList(db.get(), &sets), CDBR_SUCCESS);
    ASSERT_GT(sets.GetCount(), 0);
    // The same request with a field set's id in place of the field list, which picks the other
    // overload and with it the copying of field values.
    ASSERT_EQ(requests.GetAssetInfo(db.get(), wanted, 2, sets[0].ID, 0, 0, &assets), CDBR_SUCCESS);
    ASSERT_EQ(assets.GetCount(), 2);
    for (const CDBAssetRec& asset : assets) {
        ASSERT_NE(asset.FieldValues, nullptr);
        EXPECT_EQ(asset.Caption, constructed.Caption);
    }
    EXPECT_EQ(assets[1].SortOrder, 10);

    // Rule 3: the basic rows.
    CountedArray<CDBAssetBasicRec> basics;
    // The shorter record obeys the same rules: the caller's order, no caption, and an empty array
    // when one id has no row.
    ASSERT_EQ(requests.GetAssetBasicInfo(db.get(), wanted, 2, nullptr, 0, &basics), CDBR_SUCCESS);
    ASSERT_EQ(basics.GetCount(), 2);
    EXPECT_EQ(basics[0].AssetID, ids[1]);
    EXPECT_EQ(basics[1].Name, L"IMG_0.jpg");
    EXPECT_EQ(basics[1].Caption, constructed.Caption);
    EXPECT_EQ(requests.GetAssetBasicInfo(db.get(), withMissing, 3, nullptr, 0, &basics), CDBS_NOT_FOUND);
    EXPECT_EQ(basics.GetCount(), 0);

    // Ids and sort orders: an id without a row is passed over.
    const int64_t update[] = {ids[0], 987654};
    // Ids and orders are paired by position: the first asset gets 77, and 78 belongs to the id
    // without a row and is dropped. The call still succeeds.
    const int32_t orders[] = {77, 78};
    EXPECT_EQ(requests.UpdateAssets(db.get(), 0, 0, update, orders, 2), CDBR_SUCCESS);
    ASSERT_EQ(requests.GetAssetInfo(db.get(), update, 1, nullptr, 0, 0, &assets), CDBR_SUCCESS);
    ASSERT_EQ(assets.GetCount(), 1);
    EXPECT_EQ(assets[0].SortOrder, 77);

    // A notification is queued by hand, and the next request must deliver it, exactly once, before
    // it returns.
    const int delivered = handlers.Handled;
    auto note = std::make_unique<CDBUpdateNotif>(path);
    note->Mask = 1 << 29;
    PendingNotifications().Add(std::move(note));
    EXPECT_EQ(requests.ReservedAssetOperation(db.get(), 0, 0), CDBR_SUCCESS);
    EXPECT_EQ(handlers.Handled, delivered + 1);
    CDBAssetRec pattern;
    // Without ids and without any field marked in the pattern there is nothing to write, and the
    // call answers CDBS_SUCCESS. With ids and a marked field it answers CDBR_SUCCESS below.
    EXPECT_EQ(requests.FireUpdateAssetsNotification(db.get(), nullptr, 0, &pattern), CDBS_SUCCESS);
    pattern.Caption = L"all";
    // The field is marked both as present in the pattern and as changed.
    pattern.ChangedMask[0] = pattern.PresentMask[0] = AssetMask1::Caption;
    EXPECT_EQ(requests.FireUpdateAssetsNotification(db.get(), ids.data(), 2, &pattern), CDBR_SUCCESS);
    CDBAssetRec read;
    // Read singly with a mask that asks for the caption, because the list reads above leave it
    // out. The last of the two ids is checked, so the change went beyond the first asset.
    ASSERT_EQ(requests.GetAssetInfo(db.get(), ids[1], nullptr, 0, &read, AssetMask1::Caption, 0), CDBR_SUCCESS);
    EXPECT_EQ(read.Caption, L"all");
}

// Eight handles adding one asset at a time each queue on the same append locks: none of
// their adds answers "locked", and afterwards every asset is there once and every table's
// index checks clean. 25 adds a thread here; LUMVUE_CONCURRENT_ADD_SECONDS runs them for
// that long instead (60 for the long run).
TEST_F(FamilyTest, EightThreadsAddingNeverAnswerLocked) {
    // The folder and the file type are made before the threads start, so that they do nothing but
    // add assets. FileType also caches its id in a member without a lock, which is another reason
    // to call it here.
    const int64_t folderId = AddFolder(AddRoot(L"Photos"), L"2009");
    const int64_t type = FileType();
    const char* seconds = std::getenv("LUMVUE_CONCURRENT_ADD_SECONDS");
    // When the variable is not set this is simply now and is not used, since the loop below then
    // counts to 25.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 0);
    std::atomic<int> added{0}, locked{0}, failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own handle; the threads share only the layer and the catalog.
            auto handle = requests.CreateDatabase(path);
            for (int i = 0; seconds ? std::chrono::steady_clock::now() < until : i < 25; ++i) {
                CDBAssetRec asset;
                asset.FolderID = folderId;
                asset.FileTypeID = type;
                // Thread and round make the name unique, as in T3_7.jpg. Any repeated name in the
                // listing below would therefore come from the catalog and not from the test.
                asset.Name = L"T" + std::to_wstring(t) + L"_" + std::to_wstring(i) + L".jpg";
                asset.Caption = L"shared words thread" + std::to_wstring(t);
                const int r = requests.AddAsset(handle.get(), &asset);
                // The conditional picks one of the three counters and the increment applies to
                // that one. Locked answers are counted apart from other failures, so that a
                // failing run shows which of them it was.
                ++(r == CDBR_SUCCESS ? added : r == CDBS_LOCKED ? locked : failed);
            }
        });
    // The counters are final and the catalog is at rest only after all threads have ended.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(locked.load(), 0);
    EXPECT_EQ(failed.load(), 0);

    CDBConnection check;
    // A direct connection beside the request layer, in shared mode because the layer may still
    // hold connections of its own.
    ASSERT_EQ(check.Connect(path.c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
    CDBTableManager* m = check.GetCore().GetTableManager();
    CollectionClass<CDBAssetRec> listed;
    ASSERT_EQ(m->GetAssetTable()->GetAssetsInFolder(folderId, 0, listed), CDBS_SUCCESS);
    // A set drops repeated names. When both the listing and the set are as large as the number of
    // successful adds, no asset is missing and none is there twice.
    std::set<std::wstring> names;
    for (CDBAssetRec* a = listed.GetFirst(); a; a = listed.GetNext()) names.insert(a->Name);
    EXPECT_EQ(listed.GetCount(), added.load());
    EXPECT_EQ(int(names.size()), added.load());
    for (int kind = 0; kind < CDBTableManager::kTableCount; ++kind) {
        CDBTableBase* table = m->GetTable(CDBTableManager::Table(kind));
        // A table that is not open in this catalog has no index to check.
        if (!table || !table->IsOpen()) continue;
        // i4check answers 0 when the index agrees with its table. The table's name is printed
        // because the loop itself does not say where it failed.
        EXPECT_EQ(i4check(d4index(table->GetData(), nullptr)), 0) << CDBTableManager::TableName(CDBTableManager::Table(kind));
    }
}

// The scanner passes its sixth value where the service takes its eighth (the state flag).
TEST_F(FamilyTest, ScanInfoTakesTheScannersOrder) {
    const int64_t top = AddRoot(L"Photos");
    SYSTEMTIME when{};
    when.wYear = 2009, when.wMonth = 5, when.wDay = 1;
    CDBAssetRec asset;
    asset.FolderID = top;
    asset.FileTypeID = FileType();
    asset.Name = L"scanned.jpg";
    asset.LastScanComplete = CDBTimestamp(when);
    asset.HasExifScan = kDBYes;  // the state flag stays unset
    ASSERT_EQ(requests.AddAsset(db.get(), &asset), CDBR_SUCCESS);
    // The stored asset has its Exif flag set and its state flag unset. Requiring the Exif flag
    // therefore reports nothing, and requiring the state flag gives status 0x1. If the two values
    // were passed in each other's place, these results would be exchanged. The definition check
    // has an empty list and finds nothing.
    struct Case {
        int RequireStateFlag, CheckDefinition1, RequireExifScanned;
        uint16_t Status;
    } cases[] = {{0, 0, 1, 0}, {1, 0, 0, 0x1}, {0, 1, 0, 0}};
    const CDBIDVector definitions;
    for (const Case& c : cases) {
        CollectionClass<CDBAssetRec> assets;
        auto* probe = new CDBAssetRec;
        probe->FolderID = top;
        probe->Name = L"scanned.jpg";
        // The same time as the stored scan, so that a newer file is not the reason for a status.
        probe->FileModified = CDBTimestamp(when);
        // The answer is written into the record inside the collection. It is read through probe
        // further down, while the collection still exists.
        assets.Add(1, probe);
        ASSERT_EQ(requests.GetScanInfo(db.get(), &assets, 0, 0, &definitions, 0, c.RequireStateFlag, c.CheckDefinition1,
                                       c.RequireExifScanned, 0, 0, 0, 0),
                  CDBR_SUCCESS);
        EXPECT_EQ(probe->UpdateStatus, c.Status) << c.RequireStateFlag << c.CheckDefinition1 << c.RequireExifScanned;
    }
}

// ---- field sets, thumbnails, types and lists ----

TEST_F(FamilyTest, FieldSetsThumbnailsTypesAndLists) {
    CountedArray<CDBFieldSetDefnRec> sets;
    ASSERT_EQ(requests.GetFieldSetDefnList(db.get(), &sets), CDBR_SUCCESS);
    for (const CDBFieldSetDefnRec& set : sets) EXPECT_EQ(set.ClientID, 0);

    CountedArray<CDBFieldSetFieldRec> fields;
    ASSERT_EQ(requests.GetFieldSetFieldList(db.get(), 0, &fields), CDBR_SUCCESS);
    ASSERT_GT(fields.GetCount(), 0);
    for (const CDBFieldSetFieldRec& field : fields) {
        EXPECT_EQ(field.FieldSetTableID, 0);
        // The cast makes the comparison one of unsigned bytes; a signed byte holding the same bits
        // would read as -1.
        EXPECT_EQ(uint8_t(field.IsFullText), 255);
    }

    // Field changes: through an optimisation hold 620, the hold kept; unbound, exclusive for the call only.
    CDBFieldSetFieldRec added;
    // A description of a new field. The successful add below fills in its ID, which the delete
    // then uses.
    added.DisplayName = L"Mood";
    added.DataType = kDBFieldString;
    added.Size = 20;
    Bind(*db, false);
    // An optimisation hold is not enough for changing fields. The refusal must not end the hold
    // either, so the mode is checked before Unbind.
    EXPECT_EQ(requests.AddFieldSetFields(db.get(), &added, 1, nullptr, 0), CDBR_OPTIMIZING);
    EXPECT_EQ(Modes(), CConnectionPool::kOptimization);
    Unbind(*db, false);
    ASSERT_EQ(requests.AddFieldSetFields(db.get(), &added, 1, nullptr, 0), CDBR_SUCCESS);
    EXPECT_EQ(Modes(), 0);
    EXPECT_EQ(requests.DeleteFieldSetFields(db.get(), &added.ID, 1), CDBR_SUCCESS);
    // The call took exclusive mode for itself and must not leave the handle bound to it.
    EXPECT_FALSE(db->GetBoundConnection());
    EXPECT_EQ(Modes(), 0);

    auto none = requests.CreateDatabase((root / "none").wstring());
    // The folder of this handle does not exist, yet the answer is about the null argument: it is
    // checked before the catalog is opened.
    EXPECT_EQ(requests.GetThumbnailBatch(none.get(), 1, nullptr, 0), CDBR_NO_HANDLE);
    CDBThumbnailRec thumbnail;
    EXPECT_EQ(requests.GetThumbnailInfo(db.get(), int64_t(1), 0, 0, &thumbnail), CDBS_NOT_SUPPORTED);
    CountedArray<CDBThumbDefnRec> definitions;
    ASSERT_EQ(requests.GetThumbDefnList(db.get(), &definitions), CDBR_SUCCESS);
    ASSERT_EQ(definitions.GetCount(), 2);
    EXPECT_EQ(definitions[0].Width, 240);
    EXPECT_EQ(definitions[1].Height, 120);
    EXPECT_EQ(definitions[1].Quality, 70);

    CDBAssetTypeRec assetType;
    assetType.Name = L"Pictures";
    // A new asset type has no file types yet, which gives the empty list checked next. The same
    // request gives one entry after the file type is added to it.
    ASSERT_EQ(requests.AddAssetType(db.get(), &assetType), CDBR_SUCCESS);
    CountedArray<CDBFileTypeRec> types;
    ASSERT_EQ(requests.GetFileTypeListForAssetType(db.get(), assetType.ID, &types), CDBR_SUCCESS);
    EXPECT_EQ(types.GetCount(), 0);
    EXPECT_EQ(types.GetData(), nullptr);
    ASSERT_EQ(requests.AddFileTypeToAssetType(db.get(), FileType(), assetType.ID), CDBR_SUCCESS);
    ASSERT_EQ(requests.GetFileTypeListForAssetType(db.get(), assetType.ID, &types), CDBR_SUCCESS);
    ASSERT_EQ(types.GetCount(), 1);
    // The list for an asset type leaves the timestamp unset, while the list by extension below
    // carries the stored one. It is the same file type in both.
    EXPECT_EQ(types[0].Timestamp, CDBTimestamp());
    ASSERT_EQ(requests.GetFileTypeList(db.get(), L"lvtest", &types), CDBR_SUCCESS);
    ASSERT_EQ(types.GetCount(), 1);
    EXPECT_NE(types[0].Timestamp, CDBTimestamp());

    CDBLookupListRec list;
    list.Name = L"Moods";
    ASSERT_EQ(requests.AddLookupList(db.get(), &list), CDBR_SUCCESS);
    CountedArray<CDBLookupListItemRec> items;
    ASSERT_EQ(requests.GetLookupListItemList(db.get(), list.ID, &items), CDBR_SUCCESS);
    EXPECT_EQ(items.GetCount(), 0);
    // Added in neither alphabetical nor reverse order. The key is made from the length of the
    // value: calm gives 4k, angry 5k and bright 6k.
    for (const wchar_t* value : {L"calm", L"angry", L"bright"}) {
        CDBLookupListItemRec item;
        item.ListID = list.ID;
        item.Value = value;
        item.Key = std::to_string(item.Value.size()) + "k";
        ASSERT_EQ(requests.AddLookupListItem(db.get(), &item), CDBR_SUCCESS);
    }
    // The same list through both overloads: the collection is taken as the measure, and the array
    // has to hold the same items in the same order.
    CollectionClass<CDBLookupListItemRec> collection;
    ASSERT_EQ(requests.GetLookupListItemList(db.get(), list.ID, &collection), CDBR_SUCCESS);
    ASSERT_EQ(requests.GetLookupListItemList(db.get(), list.ID, &items), CDBR_SUCCESS);
    ASSERT_EQ(items.GetCount(), 3);
    int i = 0;
    for (CDBLookupListItemRec* item = collection.GetFirst(); item; item = collection.GetNext(), ++i) {
        EXPECT_EQ(items[i].ID, item->ID);
        EXPECT_EQ(items[i].Value, item->Value);
    }
}

// ---- maintenance and jobs ----

TEST_F(FamilyTest, MaintenanceFrames) {
    // X unbound: exclusive for the call only.
    EXPECT_EQ(requests.OptimizeDB(db.get(), CDBMaintenanceInterface::kReindex), CDBR_SUCCESS);
    // The handle was unbound before the call and has to be so after it.
    EXPECT_FALSE(db->GetBoundConnection());
    EXPECT_EQ(Modes(), 0);
    // Each case runs one call with the handle unbound or in one of the two modes. Arguments come
    // before the hold: with a null pointer AddBackupUnit answers that the argument is invalid even
    // inside an exclusive hold, and with a real one it answers CDBR_BUSY.
    struct Case {
        const char* Name;
        int Hold;  // 0 none, else the pool's mode bound to the handle
        std::function<int()> Call;
        int Expected;
    } cases[] = {
        {"OptimizeDB through an optimisation hold", CConnectionPool::kOptimization,
         [&] { return requests.OptimizeDB(db.get(), 1); }, CDBS_NEEDS_EXCLUSIVE},
        {"XA inside an exclusive hold", CConnectionPool::kExclusive,
         [&] { return requests.AddBackupUnit(db.get(), 0, nullptr) == CDBS_INVALID_ARGUMENT ? 0 : 1; }, 0},
        {"AddBackupUnit inside an exclusive hold", CConnectionPool::kExclusive,
         [&] {
             CBackupInfo info;
             return requests.AddBackupUnit(db.get(), 0, &info);
         },
         CDBR_BUSY},
        {"BackupAddAssetBackupRecs unbound", 0, [&] { return requests.BackupAddAssetBackupRecs(db.get(), nullptr, 0); },
         CDBR_NOT_HELD},
        {"ConvertDatabase without converter ids", 0,
         [&] { return requests.ConvertDatabase(db.get(), 1, L"/x", L"", 0, nullptr); }, CDBR_NO_CONVERTER_IDS},
        {"UpgradeDatabase in access mode 2", CConnectionPool::kExclusive,
         [&] { return requests.UpgradeDatabase(db.get()); }, CDBS_NEEDS_EXCLUSIVE},
        {"BackupGenerateBackupRecs unbound", 0,
         [&] {
             CountedArray<CDBBackupAssetRec> records;
             return requests.BackupGenerateBackupRecs(db.get(), L"/", 0, 0, 0, &records);
         },
         CDBR_NOT_HELD},
        {"BackupGenerateBackupRecs through an optimisation hold", CConnectionPool::kOptimization,
         [&] {
             CountedArray<CDBBackupAssetRec> records;
             return requests.BackupGenerateBackupRecs(db.get(), L"/", 0, 0, 0, &records);
         },
         CDBS_NEEDS_EXCLUSIVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Hold) Bind(*db, c.Hold == CConnectionPool::kExclusive);
        EXPECT_EQ(c.Call(), c.Expected);
        // The mode has to be the one set up for the case: the call may neither end the caller's
        // hold nor leave a mode of its own behind.
        EXPECT_EQ(Modes(), c.Hold);
        if (c.Hold) Unbind(*db, c.Hold == CConnectionPool::kExclusive);
    }

    // Exclusive work waits for the other users, boundedly: a user that stays (here the test
    // itself, as a streamed search whose callback asks for exclusive work) gives 618, and
    // exclusive mode does not stay behind.
    CDBConnection* user = nullptr;
    ASSERT_EQ(layer.Pool().ObtainConnection(path, &user), CDBR_SUCCESS);
    // The connection obtained above stays in use on this very thread, so nothing can free it
    // during the call. The wait runs out and the answer is CDBR_BUSY.
    EXPECT_EQ(requests.OptimizeDB(db.get(), CDBMaintenanceInterface::kReindex), CDBR_BUSY);
    EXPECT_EQ(Modes(), 0);
    // This time the connection is given back after 50 ms, before the wait runs out, so the same
    // request succeeds.
    std::thread leave([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        layer.Pool().ReleaseConnection(user);
    });
    EXPECT_EQ(requests.OptimizeDB(db.get(), CDBMaintenanceInterface::kReindex), CDBR_SUCCESS);
    leave.join();
    EXPECT_EQ(Modes(), 0);

    // A backup: BackupInit holds the catalog for the handle; XA calls refuse inside the hold.
    CPoolHold hold;
    // From here on the handle is bound to the hold. Calls that work through the hold succeed, and
    // those that want exclusive mode for themselves are refused.
    ASSERT_EQ(requests.BackupInit(db.get(), &hold), CDBR_SUCCESS);
    EXPECT_TRUE(hold);
    EXPECT_EQ(Modes(), CConnectionPool::kExclusive);
    CBackupInfo info;
    EXPECT_EQ(requests.AddBackupUnit(db.get(), 0, &info), CDBR_BUSY);
    EXPECT_EQ(requests.AddBackupSpanDiscID(db.get(), 1, 1), CDBR_BUSY);
    CDBBackupAssetRec backup;
    backup.AssetID = 1;
    backup.SourcePath = L"/photos/a.jpg";
    EXPECT_EQ(requests.BackupAddAssetBackupRecs(db.get(), &backup, 1), CDBR_SUCCESS);
    CountedArray<CDBBackupAssetRec> records;
    // The third answer of this call: CDBR_NOT_HELD without a hold and CDBS_NEEDS_EXCLUSIVE in
    // optimisation mode, both in the table above, and here, where the hold is right, that the
    // catalog does not support it.
    EXPECT_EQ(requests.BackupGenerateBackupRecs(db.get(), L"/", 0, 0, 0, &records), CDBS_NOT_SUPPORTED);
    EXPECT_EQ(records.GetCount(), 0);
    EXPECT_EQ(requests.BackupUninit(db.get(), 1), CDBR_SUCCESS);
    // BackupUninit has already ended the hold, so only the handle's tie to it is left to undo.
    db->UnbindConnection();
    EXPECT_EQ(Modes(), 0);
    // Outside the hold the call reaches the catalog.
    EXPECT_NE(requests.AddBackupUnit(db.get(), 0, &info), CDBR_BUSY);
    EXPECT_EQ(Modes(), 0);
}

// What a job told its callback. Done adds up the final flags, so 1 means exactly one final report.
// Count starts at -1 to tell no report from a report of 0.
struct JobReport {
    int Calls = 0, Done = 0, LastCode = 0, LastPercent = 0, Count = -1;
};

// Makes a callback that writes into report, which is held by reference and has to outlive the job.
// Reports are counted from 1, so cancelAt 1 cancels at the first; the default of -1 is never
// reached.
CMaintenanceCallback Recording(JobReport& report, int cancelAt = -1) {
    return [&report, cancelAt](const CRequestStatus& status, const std::wstring&, CQueryPayload, int32_t count, int done) {
        ++report.Calls;
        report.Done += done;
        report.LastCode = status.Code;
        report.LastPercent = status.Percent;
        report.Count = count;
        return report.Calls == cancelAt ? 1 : 0;
    };
}

// Checks what each kind of job reports, and that its mode on the catalog ends. The jobs are run
// through the protocols directly, so a report is complete when the call returns.
TEST_F(FamilyTest, LongJobs) {
    {
        // A catalog without words: one final report, 513 at 100 %.
        JobReport report;
        CAsyncOptimizeWordTableArgs args;
        args.Callback = Recording(report);
        local.AsyncOptimizeWordTable(db.get(), args);
        EXPECT_EQ(report.Calls, 1);
        EXPECT_EQ(report.Done, 1);
        EXPECT_EQ(report.LastCode, CDBR_SUCCESS);
        EXPECT_EQ(report.LastPercent, 100);
        // The mode goes with the job's thread, which may end a little after the final report, so
        // this waits for it.
        EXPECT_TRUE(WaitUntil([&] { return Modes() == 0; }));
    }
    // Added after the case of a catalog without words. The orphan check at the end expects exactly
    // these 30 assets.
    FolderWithAssets(30);
    {
        // Cancelled at the first report: the exclusive mode ends with the job's thread.
        JobReport report;
        CAsyncOptimizeDBArgs args;
        args.Options = CDBMaintenanceInterface::kPack;
        args.Callback = Recording(report, 1);
        local.AsyncOptimizeDB(db.get(), args);
        EXPECT_EQ(report.Calls, 1);
        // A cancelled job gives no final report: the answer 1 ends it, and the caller knows of it
        // already.
        EXPECT_EQ(report.Done, 0);
        EXPECT_TRUE(WaitUntil([&] { return Modes() == 0; }));
    }
    {
        // Through an optimisation hold: 1033 as the final status, nothing started.
        Bind(*db, false);
        JobReport report;
        CAsyncExportCatalogArgs args;
        args.Callback = Recording(report);
        args.Value1 = 1;  // a catalog copy in a folder
        args.Text1 = (root / "refused").wstring();
        // Taken before the call and compared after it: an unchanged number shows that the refusal
        // came before any query was set up.
        const int queries = layer.Queries().GetQueryCount();
        local.AsyncExportCatalog(db.get(), args);
        EXPECT_EQ(report.Calls, 1);
        EXPECT_EQ(report.Done, 1);
        EXPECT_EQ(report.LastCode, CDBS_NEEDS_EXCLUSIVE);
        EXPECT_EQ(layer.Queries().GetQueryCount(), queries);
        EXPECT_FALSE(std::filesystem::exists(root / "refused"));
        Unbind(*db, false);
    }
    // Two jobs that the catalog does not support. They send nothing of their own, so the one final
    // report with the error at 100 % has to come from the layer.
    struct Case {
        const char* Name;
        std::function<void(CMaintenanceCallback)> Run;
        int Code, Percent;
    } cases[] = {
        {"backup records: the job posts nothing",
         [&](CMaintenanceCallback callback) {
             CAsyncBackupGenerateBackupRecsArgs args;
             args.Callback = std::move(callback);
             local.AsyncBackupGenerateBackupRecs(db.get(), args);
         },
         CDBS_NOT_SUPPORTED, 100},
        {"restore records: the job posts nothing",
         [&](CMaintenanceCallback callback) {
             CAsyncRestoreGenerateRestoreRecsArgs args;
             args.Callback = std::move(callback);
             local.AsyncRestoreGenerateRestoreRecs(db.get(), args);
         },
         CDBS_NOT_SUPPORTED, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        JobReport report;
        c.Run(Recording(report));
        EXPECT_EQ(report.Calls, 1);
        EXPECT_EQ(report.Done, 1);
        EXPECT_EQ(report.LastCode, c.Code);
        EXPECT_EQ(report.LastPercent, c.Percent);
        EXPECT_TRUE(WaitUntil([&] { return Modes() == 0; }));
    }
    {
        // The orphan check hands its records over whole at the end; without a callback nothing stays.
        JobReport report;
        int32_t records = 0;
        CAsyncGetOrphanAssetCheckRecMapArgs args;
        args.IDs = {lastRoot};
        // Reports without an array leave records as it is, and the count passed along has to agree
        // with it each time. The array is read inside the callback, as the payload belongs to that
        // call.
        args.Callback = [&](const CRequestStatus& status, const std::wstring&, CQueryPayload result, int32_t count, int done) {
            ++report.Calls;
            report.Done += done;
            report.LastCode = status.Code;
            if (auto* array = result.Get<CountedArray<CDBOrphanAssetCheckRec>>()) records = array->GetCount();
            EXPECT_EQ(count, records);
            return 0;
        };
        local.AsyncGetOrphanAssetCheckRecMap(db.get(), args);
        EXPECT_EQ(report.Done, 1);
        EXPECT_EQ(report.LastCode, CDBR_SUCCESS);
        EXPECT_EQ(records, 30);
        // Without a callback no one takes the records. What can be seen from outside is that the
        // mode and the connection are given back.
        CAsyncGetOrphanAssetCheckRecMapArgs silent;
        silent.IDs = {lastRoot};
        local.AsyncGetOrphanAssetCheckRecMap(db.get(), silent);
        EXPECT_TRUE(WaitUntil([&] { return Modes() == 0 && layer.Pool().GetCounts().InUse == 0; }));
    }
}

// A backup and its restore list through the requests: the unit's asset list and sizes, the
// catalog copy inside the BackupInit hold and the unit's catalog files as a job, read by
// outside readers; what the catalog does not provide answers 1042.
TEST_F(FamilyTest, BackupThroughTheRequests) {
    const std::vector<int64_t> ids = FolderWithAssets(3);
    CountedArray<CDBAssetTypeRec> types;
    ASSERT_EQ(requests.GetAssetTypeList(db.get(), &types), CDBR_SUCCESS);
    for (int32_t i = 0; i < types.GetCount(); ++i)
        if (types[i].Name == L"Image") {
            // The backup unit below asks for images, so the test's own file type is first put
            // under the type Image.
            ASSERT_EQ(requests.AddFileTypeToAssetType(db.get(), FileType(), types[i].ID), CDBR_SUCCESS);
        }
    // Describes what to back up: one folder of the catalog, its images and the thumbnail tables.
    // AddBackupUnit fills in UnitID, which the later requests use.
    CBackupInfo unit;
    unit.RootFolder = L"Photos\\2009";
    unit.Value1 = CDBMaintenanceInterface::kBackupImages | CDBMaintenanceInterface::kBackupThumbnailTables;
    unit.Location = (root / "backup" / "BKUP_1").wstring();
    ASSERT_EQ(requests.AddBackupUnit(db.get(), 0, &unit), CDBR_SUCCESS);
    std::vector<CBackupAsset> files;
    ASSERT_EQ(requests.GetBackupAssets(db.get(), unit.UnitID, &files), CDBR_SUCCESS);
    ASSERT_EQ(files.size(), 3u);
    // The source path starts with the root's name and not with a drive.
    EXPECT_EQ(files[0].SourcePath, L"Photos\\2009\\IMG_0.jpg");
    double catalogBytes = 0, thumbnailBytes = 0, assetBytes = -1;
    int count = 0;
    ASSERT_EQ(requests.GetBackupSize(db.get(), &unit, &catalogBytes, &thumbnailBytes, &assetBytes, &count), CDBR_SUCCESS);
    EXPECT_GT(catalogBytes, 0);
    EXPECT_GT(thumbnailBytes, 0);
    EXPECT_EQ(count, 3);
    // One missing out-pointer is enough for a refusal, even though the other three are given.
    EXPECT_EQ(requests.GetBackupSize(db.get(), &unit, nullptr, &thumbnailBytes, &assetBytes, &count),
              CDBS_INVALID_ARGUMENT);
    // The target is the unit's folder and the asset's id, so an asset with id 7 goes to BKUP_1\7.
    for (CBackupAsset& f : files) f.TargetPath = L"BKUP_1\\" + std::to_wstring(f.AssetID);
    ASSERT_EQ(requests.AddBackupAssetInfo(db.get(), unit.UnitID, &files), CDBR_SUCCESS);

    // Inside the hold: the catalog copy of the backup list; the XA reads refuse.
    CPoolHold hold;
    ASSERT_EQ(requests.BackupInit(db.get(), &hold), CDBR_SUCCESS);
    EXPECT_EQ(requests.GetBackupSize(db.get(), &unit, &catalogBytes, &thumbnailBytes, &assetBytes, &count), CDBR_BUSY);
    EXPECT_EQ(requests.GetBackupAssets(db.get(), unit.UnitID, &files), CDBR_BUSY);
    CDBBackupAssetRec records[3];
    for (int i = 0; i < 3; ++i) {
        records[i].AssetID = ids[size_t(i)];
        // The number in the path is the position in the list and not the asset's id: the first
        // record ends in 0.jpg.
        records[i].BackupPath = L"<Backup,00000001,Local,0>:\\BKID_1\\BKUP_1\\" + std::to_wstring(i) + L".jpg";
    }
    ASSERT_EQ(requests.BackupAddAssetBackupRecs(db.get(), records, 3), CDBR_SUCCESS);
    const std::filesystem::path copy = root / "backup" / "catalog";
    ASSERT_EQ(requests.BackupCatalog(db.get(), copy.wstring().c_str(), 0x01, 0), CDBR_SUCCESS);
    // The catalog's own folder is refused as the target of its copy.
    EXPECT_EQ(requests.BackupCatalog(db.get(), folder.wstring().c_str(), 0x01, 0), CDBS_INVALID_ARGUMENT);
    EXPECT_EQ(requests.BackupUninit(db.get(), 1), CDBR_SUCCESS);
    // The hold ended with BackupUninit; the handle is unbound from it before the mode is checked.
    db->UnbindConnection();
    EXPECT_EQ(Modes(), 0);
    cattest::ExpectOutsideReadersReadEveryTable(copy);
    {
        CDBConnection opened;  // the copy is a catalog of the three assets
        ASSERT_EQ(opened.Connect(copy.wstring().c_str(), CDBConnectionCore::kShared), CDBS_SUCCESS);
        EXPECT_EQ(d4recCount(opened.GetCore().GetTableManager()->GetAssetTable()->GetData()), 3);
    }

    // The unit's catalog files as a job, and synchronously (XA): the catalog must not be the target.
    const std::filesystem::path files1 = root / "backup" / "BKID_1";
    JobReport report;
    CAsyncBackupCatalogArgs args;
    args.Callback = Recording(report);
    args.UnitID = unit.UnitID;
    args.Target = files1.wstring();
    // Makes a copy of the unit's catalog files outside any hold of the caller: the job takes the
    // mode it needs and gives it back, which is waited for below.
    local.AsyncBackupCatalog(db.get(), args);
    EXPECT_EQ(report.Done, 1);
    EXPECT_EQ(report.LastCode, CDBR_SUCCESS);
    EXPECT_EQ(report.LastPercent, 100);
    EXPECT_TRUE(WaitUntil([&] { return Modes() == 0; }));
    EXPECT_TRUE(std::filesystem::exists(files1 / "Asset.dbf"));
    cattest::ExpectOutsideReadersReadEveryTable(files1);
    {
        // Cancelled at its first report, within the copy: the staged files go, no copy is left.
        const std::filesystem::path cancelled = root / "backup" / "cancelled";
        JobReport stopped;
        // The same job with another callback and another target. Both have to be replaced, since
        // the copied callback would still write into the first report.
        CAsyncBackupCatalogArgs again = args;
        again.Callback = Recording(stopped, 1);
        again.Target = cancelled.wstring();
        local.AsyncBackupCatalog(db.get(), again);
        EXPECT_EQ(stopped.Calls, 1);
        EXPECT_EQ(stopped.Done, 0);
        EXPECT_TRUE(WaitUntil([&] { return Modes() == 0; }));
        EXPECT_FALSE(std::filesystem::exists(cancelled / "Asset.dbf"));
        // The target folder itself stays: is_empty would throw for a path that does not exist.
        EXPECT_TRUE(std::filesystem::is_empty(cancelled)) << "the staging folder is removed";
    }
    // A folder inside the catalog's folder is refused just like the catalog's folder itself.
    EXPECT_EQ(requests.BackupCatalog(db.get(), unit.UnitID, (folder / "x").wstring().c_str(), 0), CDBS_INVALID_ARGUMENT);
    // A unit number that was never given out has its own code and is not taken for an empty unit.
    EXPECT_EQ(requests.BackupCatalog(db.get(), 424242, (root / "backup" / "none").wstring().c_str(), 0),
              CDBS_BACKUP_ITEM_MISSING);

    // The restore list: the catalog's roots keep their names (no volume of theirs is mounted).
    CDBIDVector units;
    units.Add(unit.UnitID);
    std::vector<CBackupAsset> restore;
    ASSERT_EQ(requests.GetRestoreAssets(db.get(), &units, &restore), CDBR_SUCCESS);
    EXPECT_EQ(restore.size(), 3u);
    // In a restore list the AssetID member carries the id of the backup unit, so all three entries
    // have the same value.
    for (const CBackupAsset& r : restore) EXPECT_EQ(r.AssetID, unit.UnitID);
    EXPECT_EQ(requests.GetRestoreAssets(db.get(), nullptr, &restore), CDBS_INVALID_ARGUMENT);
    CBackupInfo last;
    EXPECT_EQ(requests.GetLastFullBackupInfo(db.get(), &last, 0), CDBS_NOT_SUPPORTED);
    EXPECT_EQ(requests.GetLastIncrementalBackupInfo(db.get(), &last, 0), CDBS_NOT_SUPPORTED);
}

// Exports of the catalog and their imports into a second catalog made through the requests,
// synchronous and as jobs, in both of their kinds (an XML catalog file, a catalog folder).
TEST_F(FamilyTest, ExportThenImport) {
    // Sends three assets through an export and an import into a new catalog, for both kinds and
    // both ways of calling, and then merges from a catalog held open by the caller.
    FolderWithAssets(3);
    // The two folders as the catalog names them: the XML import needs them, in a catalog folder
    // merge they are this computer's folders, none here.
    const std::wstring xmlDocs = L"<Local\\Photos>\\Documents", xmlDesktop = L"<Local\\Photos>\\Desktop";
    // The asset of that name in the imported "Photos" 2009 folder of a catalog; 0 when none.
    auto importedAsset = [&](CLocalDatabase* target, const wchar_t* name) -> int64_t {
        CountedArray<CDBFolderRootRec> roots;
        EXPECT_EQ(requests.GetFolderRootList(target, &roots), CDBR_SUCCESS);
        EXPECT_EQ(roots.GetCount(), 1);
        // An EXPECT does not stop the lambda, so this return keeps roots[0] from being read out of
        // an empty array.
        if (roots.GetCount() != 1) return 0;
        int created = 0;
        CDBFolderRec top, year;
        // Goes down step by step: the backslash gives the root's top folder, and 2009 is then
        // looked up below that folder. No ids of the first catalog are used, since the import
        // gives out new ones.
        EXPECT_EQ(requests.GetFolderInfo(target, roots[0].ID, int64_t(0), L"\\", 0, 0, &created, &top), CDBR_SUCCESS);
        EXPECT_EQ(requests.GetFolderInfo(target, roots[0].ID, top.ID, L"2009", 0, 0, &created, &year), CDBR_SUCCESS);
        int64_t id = 0;
        return requests.GetAssetID(target, year.ID, name, &id) == CDBR_SUCCESS ? id : 0;
    };
    struct Case {
        const char* Name;
        int32_t Kind;
        bool Jobs;
    } cases[] = {{"XML catalog file", 0, false}, {"catalog folder", 1, false},
                 {"XML catalog file, as jobs", 0, true}, {"catalog folder, as jobs", 1, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both names of a pass get the same number, since n moves on only in the second line:
        // export0.xml goes with second0, and export1 with second1. No pass finds the files of
        // another.
        const std::filesystem::path exported = root / ("export" + std::to_string(n) + (c.Kind == 0 ? ".xml" : ""));
        const std::filesystem::path second = root / ("second" + std::to_string(n++));
        std::filesystem::create_directories(second);
        // Only the XML kind is given the two folders; for a catalog folder both texts stay empty.
        const std::wstring docs = c.Kind == 0 ? xmlDocs : L"", desktop = c.Kind == 0 ? xmlDesktop : L"";
        auto target = requests.CreateDatabase(second.wstring());
        ASSERT_EQ(requests.CreateCatalog(target.get()), CDBR_SUCCESS);
        // Every asset (flags 7 for the XML file) of the whole catalog (scope 0, no ids).
        std::map<std::wstring, int64_t> rootMap;
        if (!c.Jobs) {
            EXPECT_EQ(requests.ExportCatalog(db.get(), c.Kind, 0, 7, exported.wstring().c_str(), nullptr, 0,
                                             docs.c_str(), desktop.c_str()),
                      CDBR_SUCCESS);
            CDBFolderRootList roots;
            // Reads the roots from the exported file or folder, not from the target, and before
            // the import: the target catalog is still empty here.
            EXPECT_EQ(requests.GetImportLocalFolderRootList(target.get(), exported.wstring().c_str(), c.Kind, &roots),
                      CDBR_SUCCESS);
            EXPECT_EQ(roots.GetCount(), 1);
            EXPECT_EQ(requests.ImportCatalog(target.get(), c.Kind, exported.wstring().c_str(), 0, 0, docs.c_str(),
                                             desktop.c_str(), &rootMap),
                      CDBR_SUCCESS);
        } else {
            JobReport exportReport, importReport;
            // Filled by position, so the values have to stay in the order in which the struct
            // declares its members.
            CAsyncExportCatalogArgs exportArgs{Recording(exportReport), c.Kind, 0, 7, exported.wstring(), {}, docs, desktop};
            local.AsyncExportCatalog(db.get(), exportArgs);
            EXPECT_EQ(exportReport.Done, 1);
            EXPECT_EQ(exportReport.LastCode, CDBR_SUCCESS);
            EXPECT_TRUE(WaitUntil([&] { return Modes() == 0; }));
            CAsyncImportCatalogArgs importArgs{Recording(importReport), c.Kind, exported.wstring(), 0, 0, docs, desktop,
                                               &rootMap, {}};
            local.AsyncImportCatalog(target.get(), importArgs);
            EXPECT_EQ(importReport.Done, 1);
            EXPECT_EQ(importReport.LastCode, CDBR_SUCCESS);
            // Asks the pool about the second catalog's path. Modes() would look at the first
            // catalog, which the import does not lock.
            EXPECT_TRUE(WaitUntil([&] { return layer.Pool().GetModes(second.wstring()) == 0; }));
        }
        EXPECT_TRUE(std::filesystem::exists(exported));
        EXPECT_NE(importedAsset(target.get(), L"IMG_0.jpg"), 0);
        EXPECT_NE(importedAsset(target.get(), L"IMG_2.jpg"), 0);
        // The one root of the export was matched or added in the target and is reported with its
        // new id.
        EXPECT_EQ(rootMap.size(), 1u);
        // The handle is given up before the outside readers open the files of the second catalog.
        target.reset();
        cattest::ExpectOutsideReadersReadEveryTable(second);
    }

    // A merge from another open catalog: the source is read through the caller's own hold of it
    // (exclusive, so that no other connection could be had), on the job's thread.
    const std::filesystem::path merged = root / "merged";
    std::filesystem::create_directories(merged);
    auto target = requests.CreateDatabase(merged.wstring());
    ASSERT_EQ(requests.CreateCatalog(target.get()), CDBR_SUCCESS);
    auto sourceHandle = requests.CreateDatabase(path);
    CPoolHold source;
    // The source is held by its own handle for the first three merges. The hold object is copied
    // into the cases below, and the copies stand for the same hold.
    ASSERT_EQ(requests.LockCatalog(sourceHandle.get(), &source), CDBR_SUCCESS);
    // The order of the cases counts. The failing ones come first and must leave the target without
    // a new root; the good merge needs the hold alive; the last one runs after it has ended.
    struct MergeCase {
        const char* Name;
        std::wstring SourcePath;
        CPoolHold Source;
        int Code;
    } merges[] = {{"no source connection", path, CPoolHold(), CDBS_INVALID_ARGUMENT},
                  {"the target itself", merged.wstring(), source, CDBS_INVALID_ARGUMENT},
                  {"the first catalog through its hold", path, source, CDBR_SUCCESS},
                  {"a hold that has ended", path, source, CDBR_NOT_HELD}};
    for (const MergeCase& m : merges) {
        if (std::string(m.Name) == "a hold that has ended") {
            // LockCatalog gave the hold but did not bind the handle. It is bound here so that
            // UnlockCatalog can find the hold to end.
            sourceHandle->BindConnection(source);
            EXPECT_EQ(requests.UnlockCatalog(sourceHandle.get()), CDBR_SUCCESS);
            sourceHandle->UnbindConnection();
        }
        SCOPED_TRACE(m.Name);
        JobReport report;
        std::map<std::wstring, int64_t> rootMap;
        CAsyncImportCatalogFromConnectionArgs args{Recording(report), 0, m.SourcePath, m.Source, &rootMap};
        local.AsyncImportCatalogFromConnection(target.get(), args);
        EXPECT_EQ(report.Done, 1);
        EXPECT_EQ(report.LastCode, m.Code);
        // The map of roots is filled by the successful merge alone and stays empty for each
        // refusal.
        EXPECT_EQ(rootMap.size(), m.Code == CDBR_SUCCESS ? 1u : 0u);
        EXPECT_TRUE(WaitUntil([&] { return layer.Pool().GetModes(merged.wstring()) == 0; }));
        // Only the source's hold keeps its connection, until it ends.
        EXPECT_EQ(layer.Pool().GetCounts().InUse, std::string(m.Name) == "a hold that has ended" ? 0 : 1);
    }
    // The asset is found once the source's hold has ended, so the merged rows belong to the target
    // and do not depend on the source.
    EXPECT_NE(importedAsset(target.get(), L"IMG_1.jpg"), 0);

    // Through an optimisation hold: 1033 and nothing written.
    Bind(*db, false);
    const std::filesystem::path refused = root / "refused.xml";
    // Unlike the job in LongJobs, this is the synchronous export. It has to refuse an optimisation
    // hold in the same way, before the file is created.
    EXPECT_EQ(requests.ExportCatalog(db.get(), 0, 0, 7, refused.wstring().c_str(), nullptr, 0, xmlDocs.c_str(),
                                     xmlDesktop.c_str()),
              CDBS_NEEDS_EXCLUSIVE);
    EXPECT_FALSE(std::filesystem::exists(refused));
    Unbind(*db, false);
}

// Both conversions fail here, for two different reasons, and each must tell its callback exactly
// once, with the final flag, the code and 100 %. The missing ids are noticed first; with ids
// given, the answer is that nothing was found to convert with.
TEST_F(FamilyTest, Conversions) {
    struct Case {
        const char* Name;
        bool WithIDs;
        int Code;
    } cases[] = {{"without converter ids", false, CDBR_NO_CONVERTER_IDS}, {"no converter registered", true, CDBS_PATH_NOT_FOUND}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        int calls = 0, done = 0, code = 0, percent = 0;
        CAsyncConvertDatabaseArgs args;
        args.Value = 1;
        args.Text1 = L"/older";
        args.HasConverterIDs = c.WithIDs;
        args.Callback = [&](const CRequestStatus& status, std::vector<std::wstring>, const std::wstring&, int finished) {
            ++calls;
            done += finished;
            code = status.Code;
            percent = status.Percent;
            return 0;
        };
        local.AsyncConvertDatabase(db.get(), args);
        // The callback has run by the time the call returns, so the locals it refers to can be
        // read at once.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(code, c.Code);
        EXPECT_EQ(percent, 100);
        EXPECT_TRUE(WaitUntil([&] { return Modes() == 0; }));

        // A catalogued disc of an older catalog: the same final status.
        calls = done = code = percent = 0;
        // The second kind of conversion has a callback of its own with other parameters. It writes
        // to the same locals, which is why they were set back to 0 just before.
        CAsyncConvertNorrithArgs disc;
        disc.Text1 = L"Holiday";
        disc.Text2 = L"VOL1";
        disc.Text3 = L"/older";
        disc.HasConverterIDs = c.WithIDs;
        disc.Callback = [&](const CRequestStatus& status, CQueryPayload, int finished) {
            ++calls;
            done += finished;
            code = status.Code;
            percent = status.Percent;
            return 0;
        };
        local.AsyncConvertNorrith(db.get(), disc);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(code, c.Code);
        EXPECT_EQ(percent, 100);
        // Waited for in each pass, so that the next conversion does not meet the mode of this one.
        EXPECT_TRUE(WaitUntil([&] { return Modes() == 0; }));
    }
}

// ---- sync devices and activities ----

TEST_F(FamilyTest, SyncDevicesAndActivities) {
    // One device is stored and listed, which shows the requests at work on a good catalog before
    // the failing handle is tried.
    CDBSyncDeviceRec device;
    device.Name = L"Phone";
    ASSERT_EQ(requests.AddSyncDevice(db.get(), &device), CDBR_SUCCESS);
    CollectionClass<CDBSyncDeviceRec> devices;
    ASSERT_EQ(requests.GetSyncDeviceList(db.get(), &devices), CDBR_SUCCESS);
    EXPECT_EQ(devices.GetCount(), 1);
    // A catalog path the pool cannot open: its code, and no call.
    const std::wstring file = (root / "a-file").wstring();
    { std::ofstream(root / "a-file") << "x"; }
    // The path leads to a plain file where a folder is needed. Making the handle does not open
    // anything, so the failure shows only at the first request.
    auto unopenable = requests.CreateDatabase(file);
    CollectionClass<CDBSyncDeviceRec> untouched;
    // The exact code is left open, but it must be an error. The second request on the same handle
    // has to give the same one, so the answer does not depend on which list is asked for.
    const int result = requests.GetSyncDeviceList(unopenable.get(), &untouched);
    EXPECT_NE(result, CDBR_SUCCESS);
    EXPECT_EQ(untouched.GetCount(), 0);
    CollectionClass<CDBActivityRec> activities;
    EXPECT_EQ(requests.GetActivityList(unopenable.get(), &activities), result);
}

}  // namespace
}  // namespace
}  // namespace CatalogOperationsTest_cpp

#undef OPERATION_ROW
#undef PASS_ROW
#undef CALL_ROW
#undef OWN_ROW
