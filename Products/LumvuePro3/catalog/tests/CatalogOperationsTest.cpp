// Every catalog request through the request layer on catalogs made by the tests: the
// frames of the whole table of operations, then the requests by family, end to end.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <type_traits>

#include "Catalog/CatalogNames.h"
#include "Catalog/connection/DBMaintenanceInterface.h"
#include "Catalog/connection/DBUpdateNotif.h"
#include "Catalog/connection/DBDayThumbnail.h"
#include "Catalog/records/ActivityRecords.h"
#include "Catalog/records/BackupRecords.h"
#include "Catalog/records/MiscRecords.h"
#include "Catalog/requests/RequestLayer.h"
#include "CatalogTestUtil.h"
#include "FakeConnection.h"

namespace {

using fake::WaitUntil;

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
        while (PendingNotifications().TakeNext()) {
        }
        ASSERT_EQ(layer.Start(&handlers), 1);
        path = folder.wstring();
        db = requests.CreateDatabase(path);
        ASSERT_EQ(requests.CreateCatalog(db.get()), CDBR_SUCCESS);
    }
    void TearDown() override {
        db.reset();
        layer.Stop();
        while (PendingNotifications().TakeNext()) {
        }
        cattest::CatalogTest::TearDown();
    }
    // Binds the handle to a new hold of the catalog (exclusive, or optimisation mode).
    void Bind(CLocalDatabase& handle, bool exclusive = true) {
        CPoolHold hold;
        ASSERT_EQ(exclusive ? requests.LockCatalog(&handle, &hold) : requests.BeginOptimization(&handle, 0, &hold),
                  CDBR_SUCCESS);
        handle.BindConnection(hold);
    }
    void Unbind(CLocalDatabase& handle, bool exclusive = true) {
        // A backup's end may have released the hold already; the handle is unbound after it.
        if (Modes() != 0) {
            EXPECT_EQ(exclusive ? requests.UnlockCatalog(&handle) : requests.EndOptimization(&handle), CDBR_SUCCESS);
        }
        handle.UnbindConnection();
    }
    int Modes() { return layer.Pool().GetModes(path); }

    RequestLayer layer{{nullptr, 10, std::chrono::milliseconds(0)}};
    CountingHandlers handlers;
    CDatabaseRequestManager& requests = layer.Requests();
    CLocalProtocols& local = requests.GetLocalProtocols();
    std::wstring path;
    std::unique_ptr<CLocalDatabase> db;
};

// ---- the generated table over every operation ----

// Arguments that pass every check before the frame: one live object behind each pointer,
// 1 for each number, so that only the frame decides the answer.
class Arguments {
public:
    template <class T>
    T Make() {
        if constexpr (std::is_reference_v<T>) {
            return *Keep<std::remove_cvref_t<T>>();
        } else if constexpr (std::is_same_v<T, const wchar_t*>) {
            return L"x";
        } else if constexpr (std::is_same_v<T, const wchar_t* const*>) {
            static const wchar_t* const words[] = {L"x"};
            return words;
        } else if constexpr (std::is_pointer_v<T>) {
            return Keep<std::remove_cv_t<std::remove_pointer_t<T>>>();
        } else if constexpr (std::is_arithmetic_v<T>) {
            return T(1);
        } else {
            return T{};
        }
    }

private:
    template <class U>
    U* Keep() {
        std::shared_ptr<U> object;
        if constexpr (std::is_default_constructible_v<U>) object = std::make_shared<U>();
        else object = std::make_shared<U>(true);  // the record collections that ask whether they own
        m_kept.push_back(object);
        return object.get();
    }
    std::deque<std::shared_ptr<void>> m_kept;
};

template <class... A>
int Invoke(CProtocols& protocols, int (CProtocols::*operation)(CAssetDatabase*, A...), CAssetDatabase* db,
           Arguments& arguments) {
    return (protocols.*operation)(db, arguments.Make<A>()...);
}

struct Operation {
    const char* Name;
    CFrame Frame;
    std::function<int(CProtocols&, CAssetDatabase*, Arguments&)> Call;
};

#define OPERATION_ROW(frame, name, params)                                                                     \
    {#name, CFrame::frame, [](CProtocols& p, CAssetDatabase* handle, Arguments& arguments) {                    \
         return Invoke(p, static_cast<int (CProtocols::*)(CAssetDatabase* LUMVUE_EXPAND params)>(&CProtocols::name), \
                       handle, arguments);                                                                     \
     }},
#define PASS_ROW(interface, frame, name, params, args, required) OPERATION_ROW(frame, name, params)
#define CALL_ROW(interface, frame, name, params, args, required, call) OPERATION_ROW(frame, name, params)
#define OWN_ROW(frame, name, params, args) OPERATION_ROW(frame, name, params)
const std::vector<Operation>& AllOperations() {
    static const std::vector<Operation> operations = {LUMVUE_CATALOG_SERVICE_OPERATIONS(PASS_ROW, CALL_ROW, OWN_ROW)};
    return operations;
}

TEST_F(OperationsTest, EveryOperationRunsItsFrame) {
    int calls = 0;
    int answer = CDBS_SUCCESS;
    uint32_t serial = 0;
    local.SetServiceStandIn([&] {
        ++calls;
        ++serial;
        auto notification = std::make_unique<CDBUpdateNotif>(path);
        // Never a repeat of the last (held back), nor the flags other tests use.
        notification->Mask = int32_t(1u << (16 + serial % 15));
        PendingNotifications().Add(std::move(notification));
        return answer;
    });
    auto empty = requests.CreateDatabase((root / "no-catalog").wstring());
    std::filesystem::create_directories(root / "no-catalog");
    EXPECT_GT(AllOperations().size(), 150u);
    for (const Operation& operation : AllOperations()) {
        SCOPED_TRACE(operation.Name);
        CLocalDatabase& handle = *db;
        const bool bound = operation.Frame == CFrame::B;
        // Null handle: 512 and no call, through the manager's forwarder and the protocols alike.
        Arguments arguments;
        calls = 0;
        EXPECT_EQ(operation.Call(local, nullptr, arguments), CDBR_NO_HANDLE);
        EXPECT_EQ(calls, 0);

        // Success, and the notifications of the call delivered when it returns.
        for (int injected : {int(CDBS_SUCCESS), int(CDBS_ENGINE_ERROR)}) {
            if (bound) Bind(handle);
            layer.Pool().CloseIdleConnections(path);
            answer = injected;
            calls = 0;
            const int delivered = handlers.Handled;
            const int result = operation.Call(local, &handle, arguments);
            if (operation.Frame == CFrame::U) {
                // Exclusive mode opens catalogs in access mode 2, never in the upgrade mode.
                EXPECT_EQ(result, CDBS_NEEDS_EXCLUSIVE);
                EXPECT_EQ(calls, 0);
            } else {
                EXPECT_EQ(result, ToRequestCode(injected));
                EXPECT_EQ(calls, 1);
                EXPECT_GT(handlers.Handled, delivered);
            }
            // BackupInit keeps the catalog exclusive, bound to the handle, for the backup.
            if (handle.GetBoundConnection()) Unbind(handle);
            EXPECT_EQ(Modes(), 0);
            EXPECT_EQ(layer.Pool().GetCounts().InUse, 0);
            if (injected == CDBS_ENGINE_ERROR) {
                EXPECT_EQ(layer.Pool().GetCounts().Idle, 0) << "a broken connection was parked";
            }
        }
        // A folder without a catalog: 1019 and no call.
        calls = 0;
        if (bound) {
            EXPECT_EQ(operation.Call(local, empty.get(), arguments), CDBR_NOT_HELD);
        } else {
            EXPECT_EQ(operation.Call(local, empty.get(), arguments), CDBS_PATH_NOT_FOUND);
        }
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(layer.Pool().GetCounts().InUse, 0);
    }
    local.SetServiceStandIn(nullptr);
}

}  // namespace
