/*
 * Runs catalog database requests on a fixed set of worker threads. Post moves a database handle
 * and its arguments into a bounded queue; a worker takes the oldest request, finds the operation
 * by its argument type and calls it on the handle's protocols. Requests still queued at shutdown
 * are not run, but their callbacks are told the closing code. The state only moves forward, from
 * idle through running and perhaps suspended to stopped, and m_lock guards it together with the
 * queue.
 */
#include "Catalog/requests/AsyncDatabaseRequestManager.h"

#include <pthread.h>

#include <cwctype>
#include <string>

#include "Catalog/requests/Protocols.h"
#include "Catalog/requests/RequestCodes.h"

const wchar_t* GetAsyncMessageName(int kind) {
    // "CAsyncDatabaseRequestManager::MESSAGE_" and the operation's name in capitals.
    static const std::vector<std::wstring> names = [] {
        std::vector<std::wstring> list;
#define LUMVUE_ASYNC_NAME(name, args) list.push_back(L"" #name);
        LUMVUE_CATALOG_ASYNC_OPERATIONS(LUMVUE_ASYNC_NAME)
#undef LUMVUE_ASYNC_NAME
        for (std::wstring& name : list) {
            for (wchar_t& c : name) c = std::towupper(c);
            name = L"CAsyncDatabaseRequestManager::MESSAGE_" + name;
        }
        return list;
    }();
    // Names stand in the order of the operation list, so the kinds must be numbered in that order
    // without gaps, starting at kFirstAsyncKind.
    const int index = kind - kFirstAsyncKind;
    if (index < 0 || index >= int(names.size())) return L"CAsyncDatabaseRequestManager::UNKNOWN";
    return names[index].c_str();
}

namespace {
// Makes one Dispatch overload per operation, so the argument type alone selects the protocol call.
// Two operations sharing an argument type would not compile.
#define LUMVUE_ASYNC_DISPATCH(name, argsType) \
    void Dispatch(CProtocols* protocols, CAssetDatabase* db, argsType& args) { protocols->name(db, args); }
LUMVUE_CATALOG_ASYNC_OPERATIONS(LUMVUE_ASYNC_DISPATCH)
#undef LUMVUE_ASYNC_DISPATCH
}  // namespace

CAsyncDatabaseRequestManager::~CAsyncDatabaseRequestManager() {
    Stop();
}

int CAsyncDatabaseRequestManager::Start() {
    std::lock_guard lock(m_lock);
    if (m_state == State::kRunning) return 1;
    // A suspended or stopped manager cannot be started again.
    if (m_state != State::kIdle) return 0;
    m_state = State::kRunning;
    for (int i = 0; i < kWorkers; ++i) {
        m_workers.emplace_back([this](std::stop_token stop) { Work(stop); });
        pthread_setname_np(m_workers.back().native_handle(), "AsyncDBRequest");
    }
    return 1;
}

// Refuses new posts only; the workers still run what is already queued.
void CAsyncDatabaseRequestManager::Suspend() {
    std::lock_guard lock(m_lock);
    if (m_state == State::kRunning) m_state = State::kSuspended;
}

int CAsyncDatabaseRequestManager::GetState() {
    std::lock_guard lock(m_lock);
    return m_state == State::kRunning ? 1 : 0;
}

// `db` is moved from only when the request is accepted, so after a refusal the caller still holds
// the handle.
int CAsyncDatabaseRequestManager::Post(std::unique_ptr<CAssetDatabase>& db, CAsyncRequestArgs args) {
    if (!db) return CDBR_NO_HANDLE;
    if (args.index() == 0) return CDBR_REFUSED;
    {
        std::lock_guard lock(m_lock);
        if (m_state != State::kRunning || m_queue.size() >= m_queueLimit) return CDBR_REFUSED;
        m_queue.push_back(Request{std::move(db), std::move(args)});
    }
    m_ready.notify_one();
    return CDBR_SUCCESS;
}

void CAsyncDatabaseRequestManager::ReportEnded(CAsyncRequestArgs& args, int code) {
    const CRequestStatus status{code, 0, 0, 0};
    std::visit(
        [&](auto& request) {
            using T = std::decay_t<decltype(request)>;
            // An empty request has no callback to tell.
            if constexpr (!std::is_same_v<T, std::monostate>) {
                auto& callback = request.Callback;
                if (!callback) return;
                using Callback = std::decay_t<decltype(callback)>;
                if constexpr (std::is_same_v<Callback, CStreamCallback>)
                    callback(status, CQueryPayload(), 1);
                else if constexpr (std::is_same_v<Callback, CMaintenanceCallback>)
                    callback(status, std::wstring(), CQueryPayload(), 0, 1);
                else if constexpr (std::is_same_v<Callback, CConvertDatabaseCallback>)
                    callback(status, {}, std::wstring(), 1);
                else
                    callback(status, CQueryPayload(), 1);
            }
        },
        args);
}

void CAsyncDatabaseRequestManager::Work(std::stop_token stop) {
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_lock);
            // Returns false only when a stop is requested and the queue is empty; queued work
            // would still be run, which is why Stop empties the queue first.
            if (!m_ready.wait(lock, stop, [&] { return !m_queue.empty(); })) return;
            request = std::move(m_queue.front());
            m_queue.pop_front();
        }
        CAssetDatabase* db = request.Database.get();
        CProtocols* protocols = db->GetProtocols();
        std::visit(
            [&](auto& args) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(args)>, std::monostate>) Dispatch(protocols, db, args);
            },
            request.Args);
        // The handle, and every copy made for the request, go with `request`.
    }
}

void CAsyncDatabaseRequestManager::EndQueued(int code) {
    std::deque<Request> dropped;
    {
        std::lock_guard lock(m_lock);
        if (m_state == State::kRunning) m_state = State::kSuspended;
        dropped.swap(m_queue);
    }
    // Callbacks run outside the lock, so one that calls Post or GetState does not deadlock. Such a
    // Post is refused, as the state has already left running.
    for (Request& request : dropped) ReportEnded(request.Args, code);
}

void CAsyncDatabaseRequestManager::Stop() {
    EndQueued(CDBR_SHUTTING_DOWN);
    {
        std::lock_guard lock(m_lock);
        if (m_state == State::kStopped) return;
        m_state = State::kStopped;
    }
    // All workers are asked to stop before the first join, so they wind down together rather than
    // one after another.
    for (auto& worker : m_workers) worker.request_stop();
    m_workers.clear();  // joins: the running operations end first
}
