// The process's pool of catalog connections, shared by every catalog: at most ten open
// connections, idle ones kept per catalog and reused, at most twenty callers waiting
// (first come, first served), and holds that give a catalog to one holder for exclusive
// maintenance or optimised bulk work, taken back after 9000 ticks without a call.
//
// One lock guards the whole pool; no call into a connection (connecting, closing,
// optimisation) is ever made while it is held.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "Catalog/connection/DBConnection.h"

class CTickClock;
struct CPoolEntry;

// A hold on a catalog: its entry and the generation of the hold. A hold that has ended
// (released or timed out) leaves the token stale, and a stale token is refused.
struct CPoolHold {
    std::shared_ptr<CPoolEntry> Entry;
    uint64_t Generation = 0;
    // The folder's name as the holder spelled it: calls that spell it so need no new look-up.
    std::wstring Spelling;
    explicit operator bool() const { return bool(Entry); }
};

class CConnectionPool {
public:
    using Factory = std::function<std::unique_ptr<CDBConnection>()>;
    using TraceSink = std::function<void(const std::wstring&)>;

    static constexpr int kDefaultLimit = 10;
    static constexpr size_t kWaiterLimit = 20;
    static constexpr int kHoldTicks = 9000;
    enum Mode : int { kOptimization = 1, kExclusive = 2 };

    CConnectionPool(Factory factory, CTickClock& clock);
    ~CConnectionPool();
    CConnectionPool(const CConnectionPool&) = delete;
    CConnectionPool& operator=(const CConnectionPool&) = delete;

    // Sets the limit (0 keeps it) and starts the time-out thread; 513.
    int Start(int limit);
    // Refuses new work, wakes every waiter with 619, waits (bounded) for the connections
    // in use and closes the rest. A connection still out is closed by its late release.
    void Shutdown(std::chrono::milliseconds wait = std::chrono::seconds(10));

    // 513 (1019 for a new connection to a folder without a catalog) with a connection;
    // with a hold, that hold's connection once the holder's previous call has ended.
    int ObtainConnection(const std::wstring& path, CDBConnection** connection, const CPoolHold* bound = nullptr);
    void ReleaseConnection(CDBConnection* connection);
    int ObtainExclusiveConnection(const std::wstring& path, CPoolHold* hold);
    int ObtainOptimizationConnection(const std::wstring& path, int flags, CPoolHold* hold);
    int ReleaseExclusiveConnection(const std::wstring& path, const CPoolHold& hold);
    int ReleaseOptimizationConnection(const std::wstring& path, const CPoolHold& hold);
    // Ends a hold of either kind (the query manager's release of a job's hold).
    int ReleaseHold(const CPoolHold& hold);
    int CloseIdleConnections(const std::wstring& path);
    std::wstring DumpStatistics();

    // Serialises the creation of one catalog: held across obtain, create and release. It
    // keeps its entry alive, so that a shut-down meanwhile never frees a held mutex.
    struct CreationLock {
        std::shared_ptr<CPoolEntry> Entry;
        std::unique_lock<std::mutex> Lock;
    };
    CreationLock LockCreation(const std::wstring& path);

    // The key of a catalog folder: canonical, symbolic links resolved, with a trailing '/';
    // empty for a path that names no catalog folder.
    static std::wstring NormalisePath(const std::wstring& path);
    // A catalog folder is named by an absolute path. An empty one once became the root folder
    // and a relative one depends on the working folder: every call taking a path refuses
    // either with 1048, before any entry or connection is made.
    static bool IsCatalogPath(const std::wstring& path);

    struct Counts {
        int Total = 0;      // connections that exist or are being opened
        int Idle = 0;
        int InUse = 0;      // given out to callers (held connections included)
        int Held = 0;
        int Waiters = 0;
        int Entries = 0;
    };
    Counts GetCounts();
    int GetModes(const std::wstring& path);
    // How long exclusive mode waits for the catalog's other users to leave before it gives
    // up with 618: a caller that itself keeps a user busy (a streamed search whose callback
    // asks for exclusive work) would otherwise wait for ever.
    void SetExclusiveWait(std::chrono::milliseconds wait) { m_exclusiveWait = wait; }

    // Diagnostic lines (statistics, time-outs, connections still out at shut-down); set
    // before Start.
    void SetTrace(TraceSink sink) { m_trace = std::move(sink); }
    void Trace(const std::wstring& text) {
        if (m_trace) m_trace(text);
    }

private:
    enum class State { kIdle, kRunning, kShuttingDown, kStopped };
    enum class Kind { kUser, kOptimization, kExclusive };
    enum class Usage { kIdle, kInUse, kHeld };
    struct Record {
        std::unique_ptr<CDBConnection> Connection;
        std::shared_ptr<CPoolEntry> Entry;
        Usage Use = Usage::kInUse;
        bool NoCatalog = false;  // connected to a folder without a catalog: never reused
    };
    struct Waiter {
        std::shared_ptr<CPoolEntry> Entry;
        std::condition_variable Wake;
        bool Woken = false;
        CDBConnection* Handed = nullptr;
    };
    using Lock = std::unique_lock<std::mutex>;
    // Connections taken out under the lock are closed after it is released; they count
    // against the limit until they are closed, and each frees its place for a waiter then.
    class Graveyard {
    public:
        explicit Graveyard(CConnectionPool& pool) : m_pool(pool) {}
        ~Graveyard();
        void Add(std::unique_ptr<CDBConnection> connection, bool counted);
        // Closes them; call without the pool lock.
        void Bury();
        bool IsEmpty() const { return m_dead.empty(); }

    private:
        CConnectionPool& m_pool;
        std::vector<std::unique_ptr<CDBConnection>> m_dead;
        int m_counted = 0;
    };

    // The entry of `key` (KeyOf's answer), made when new; under the pool lock.
    std::shared_ptr<CPoolEntry> FindEntry(const std::wstring& key);
    // NormalisePath's answer for `path`, taken before the pool lock: the resolution looks at every
    // folder on the way, and each request of the scan's threads asks it. A spelling resolved before
    // is answered from memory while it still names the same folder (one look at it).
    std::wstring KeyOf(const std::wstring& path);
    int Acquire(Lock& lock, Graveyard& graveyard, const std::shared_ptr<CPoolEntry>& entry, Kind kind,
                CDBConnection** connection);
    CDBConnection* WaitInQueue(Lock& lock, const std::shared_ptr<CPoolEntry>& entry, bool atFront);
    void Undo(CPoolEntry& entry, Kind kind);
    void LeaveUser(CPoolEntry& entry);
    void WakeFirstWaiter(CDBConnection* handed);
    void HandOn(CDBConnection* connection, Graveyard& graveyard);
    // `freesPlace`: the place goes to the waiters once the connection is closed; without
    // it the caller takes the place over.
    void Destroy(CDBConnection* connection, Graveyard& graveyard, bool freesPlace = true);
    int Refuse(Graveyard& graveyard, const std::shared_ptr<CPoolEntry>& entry, Kind kind, CDBConnection* connection);
    CPoolHold MakeHeld(const std::shared_ptr<CPoolEntry>& entry, CDBConnection* connection, const std::wstring& path);
    int EndHold(Lock& lock, Graveyard& graveyard, const CPoolHold& hold, int modeBit, bool waitForCall);
    void TimeOutLoop(std::stop_token stop, int clockId);

    Factory m_factory;
    CTickClock& m_clock;
    TraceSink m_trace;

    std::mutex m_lock;
    std::condition_variable m_changed;  // entries' modes, users, holds; connections given back
    State m_state = State::kIdle;
    int m_limit = kDefaultLimit;
    std::chrono::milliseconds m_exclusiveWait{std::chrono::seconds(60)};
    int m_opening = 0;  // places taken by connects in progress
    int m_closing = 0;  // places of connections still being closed
    std::map<std::wstring, std::shared_ptr<CPoolEntry>> m_entries;
    struct ResolvedSpelling {
        uint64_t device = 0, inode = 0;  // the folder the spelling named when it was resolved
        std::wstring key;
    };
    std::mutex m_spellingsLock;  // guards m_spellings alone, never held with m_lock
    std::unordered_map<std::wstring, ResolvedSpelling> m_spellings;
    std::unordered_map<CDBConnection*, Record> m_records;
    std::list<CDBConnection*> m_idle;  // oldest first
    std::deque<Waiter*> m_waiters;
    std::jthread m_timeOutThread;
};
