/*
 * Lends catalog connections to callers and takes them back for reuse, with one limit on open
 * connections across all catalogs. ObtainConnection goes through Acquire, which picks an idle
 * connection, opens one in a free place or queues the caller; ReleaseConnection goes through
 * HandOn, which serves the first waiter or fills the idle list. Exclusive and optimisation holds
 * set one connection of a catalog aside under a token that goes stale when the hold ends by
 * release, time-out or shut-down. The pool lock guards this state, but connections are opened and
 * closed outside it, and m_opening and m_closing keep their places counted meanwhile. Start must
 * come before the first request, and Shutdown turns away callers and waiters.
 */
#include "Catalog/requests/ConnectionPool.h"

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include "Catalog/connection/DBConnection.h"
#include "Catalog/requests/RequestCodes.h"
#include "Catalog/requests/TickClock.h"
#include "Win/TextCodec.h"

// One catalog: its modes and hold, its users. Guarded by the pool lock, except the
// creation lock.
struct CPoolEntry {
    explicit CPoolEntry(std::wstring path) : Path(std::move(path)) {}
    // The normalised key, ending in a slash. Being const, it can be read without the pool lock, as
    // Acquire does while it connects.
    const std::wstring Path;
    int Modes = 0;             // CConnectionPool::Mode bits
    int CountDown = -1;        // ticks left of the hold; -1 while a call runs or nothing is held
    CDBConnection* Held = nullptr;
    uint64_t Generation = 0;   // moves on whenever a hold begins or ends
    bool CallRunning = false;  // a call through the held connection is in progress
    int Users = 0;             // callers with a connection of this catalog (or waiting for one)
    // Waited for without the pool lock, so a long creation holds up only those who want to create
    // in the same catalog.
    std::mutex Creation;
};

namespace {
// Access modes that Acquire passes to Connect. An optimisation hold connects as a user too; only
// Kind::kExclusive connects exclusively.
constexpr int kConnectUser = 0;
constexpr int kConnectExclusive = 2;
}  // namespace

CConnectionPool::CConnectionPool(Factory factory, CTickClock& clock)
    : m_factory(std::move(factory)), m_clock(clock) {}

CConnectionPool::~CConnectionPool() {
    // Waits up to one second for running calls. If the pool was already stopped, Shutdown returns
    // at once and nothing is waited for here.
    Shutdown(std::chrono::milliseconds(1000));
}

bool CConnectionPool::IsCatalogPath(const std::wstring& path) {
    return !path.empty() && std::filesystem::path(win::WideToUtf8(path)).is_absolute();
}

// Gives one key to the different spellings of a folder, since entries are found by this text. With
// plain folders, "/data/x/../cat" and "/data/cat/" both become "/data/cat/". A path that is empty
// or not absolute gives an empty key.
std::wstring CConnectionPool::NormalisePath(const std::wstring& path) {
    namespace fs = std::filesystem;
    if (!IsCatalogPath(path)) return {};
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(fs::absolute(fs::path(win::WideToUtf8(path)), ec), ec);
    // When the file system cannot be asked, the path is tidied as text alone, so symbolic links in
    // it stay unresolved.
    if (ec) canonical = fs::path(win::WideToUtf8(path)).lexically_normal();
    std::wstring key = win::Utf8ToWide(canonical.string());
    if (key.empty() || key.back() != L'/') key += L'/';
    return key;
}

// A limit of zero or less keeps the present one. On a running pool a new limit counts from the
// next Acquire on; lowering it closes nothing by itself, and no second time-out thread is started.
int CConnectionPool::Start(int limit) {
    std::lock_guard lock(m_lock);
    if (limit > 0) m_limit = limit;
    if (m_state == State::kRunning) return CDBR_SUCCESS;
    m_state = State::kRunning;
    // TimeOutLoop unregisters this id itself when it ends.
    const int clockId = m_clock.Register();
    m_timeOutThread = std::jthread([this, clockId](std::stop_token stop) { TimeOutLoop(stop, clockId); });
    return CDBR_SUCCESS;
}

// Remembers the key of each spelling together with the device and inode it led to, so a folder
// replaced under the same name is resolved afresh. It looks at the file system, so callers run it
// before they take the pool lock.
std::wstring CConnectionPool::KeyOf(const std::wstring& path) {
    struct stat named {};
    // A folder that does not exist (yet) is resolved each time: its resolution changes once it is made.
    const bool exists = ::stat(win::WideToUtf8(path).c_str(), &named) == 0;
    if (exists) {
        std::lock_guard lock(m_spellingsLock);
        const auto known = m_spellings.find(path);
        if (known != m_spellings.end() && known->second.device == uint64_t(named.st_dev) &&
            known->second.inode == uint64_t(named.st_ino))
            return known->second.key;
    }
    // Resolved without the spellings lock: two threads may do the same work at once, and the later
    // one simply overwrites the earlier result.
    std::wstring key = NormalisePath(path);
    if (exists) {
        std::lock_guard lock(m_spellingsLock);
        // A program names its catalogs in a few spellings; a caller that makes up new ones never grows this far.
        if (m_spellings.size() >= 64) m_spellings.clear();
        // The identity stored was read before the path was resolved. If the folder was swapped in
        // between, the next look-up finds another inode and resolves again instead of trusting a
        // mixed pair.
        m_spellings[path] = {uint64_t(named.st_dev), uint64_t(named.st_ino), key};
    }
    return key;
}

// Needs the pool lock. Makes the entry on first use; it then stays in the map until Shutdown drops
// those without users. Catalogs are compared by entry pointer elsewhere, so there must be just one
// entry for a key.
std::shared_ptr<CPoolEntry> CConnectionPool::FindEntry(const std::wstring& key) {
    auto& entry = m_entries[key];
    if (!entry) entry = std::make_shared<CPoolEntry>(key);
    return entry;
}

CConnectionPool::CreationLock CConnectionPool::LockCreation(const std::wstring& path) {
    std::shared_ptr<CPoolEntry> entry;
    const std::wstring key = KeyOf(path);
    {
        std::lock_guard lock(m_lock);
        entry = FindEntry(key);
    }
    // Taken after the pool lock is dropped; waiting here with it held would stop the releases of
    // all catalogs.
    std::unique_lock creating(entry->Creation);
    // The entry travels with the lock, so the mutex outlives its owner's use of it even if the map
    // drops the entry.
    return CreationLock{std::move(entry), std::move(creating)};
}

// Needs the pool lock. The last user to leave wakes an ObtainExclusiveConnection that waits for
// Users to reach 0.
void CConnectionPool::LeaveUser(CPoolEntry& entry) {
    if (--entry.Users == 0) m_changed.notify_all();
}

// Takes back what the caller booked before Acquire: a user count, a mode bit, or both. The
// exclusive case leaves Users alone, because ObtainExclusiveConnection raises it only after
// Acquire has succeeded.
void CConnectionPool::Undo(CPoolEntry& entry, Kind kind) {
    switch (kind) {
    case Kind::kUser:
        LeaveUser(entry);
        break;
    case Kind::kOptimization:
        entry.Modes &= ~kOptimization;
        LeaveUser(entry);
        break;
    case Kind::kExclusive:
        entry.Modes &= ~kExclusive;
        // Users held back in ObtainConnection wait for this bit to clear.
        m_changed.notify_all();
        break;
    }
}

// A null connection tells the waiter to look again, because a place came free or the pool is
// stopping.
void CConnectionPool::WakeFirstWaiter(CDBConnection* handed) {
    if (m_waiters.empty()) return;
    Waiter* waiter = m_waiters.front();
    m_waiters.pop_front();
    waiter->Handed = handed;
    waiter->Woken = true;
    // Must happen under the pool lock: the Waiter lives on the waiting thread's stack and could be
    // gone as soon as that thread sees Woken.
    waiter->Wake.notify_one();
}

// Callers declare the graveyard before their Lock, so on return the lock is released first and the
// connections are closed after it. The other way round, Bury would ask for a lock its own thread
// still holds.
CConnectionPool::Graveyard::~Graveyard() {
    Bury();
}

void CConnectionPool::Graveyard::Add(std::unique_ptr<CDBConnection> connection, bool counted) {
    m_dead.push_back(std::move(connection));
    // A counted connection keeps its place in m_closing until Bury has really closed it.
    m_counted += counted;
}

void CConnectionPool::Graveyard::Bury() {
    if (m_dead.empty()) return;
    // Closes the connections before their places are given up, so the limit covers those still
    // being closed. The pool lock must not be held here.
    m_dead.clear();
    if (m_counted == 0) return;
    std::lock_guard lock(m_pool.m_lock);
    m_pool.m_closing -= m_counted;
    // One waiter for each freed place: three closed connections wake up to three waiters, and each
    // then opens its own.
    for (; m_counted > 0; --m_counted) m_pool.WakeFirstWaiter(nullptr);
    m_pool.m_changed.notify_all();
}

// Takes a connection out of the books under the lock and leaves the closing to the graveyard. Pass
// freesPlace as false when the caller takes the place itself: at a limit of 8 with 8 records, 7
// remain and the caller's m_opening makes 8 again. References to the record are dead afterwards.
void CConnectionPool::Destroy(CDBConnection* connection, Graveyard& graveyard, bool freesPlace) {
    auto it = m_records.find(connection);
    if (it == m_records.end()) return;
    if (it->second.Use == Usage::kIdle) m_idle.remove(connection);
    graveyard.Add(std::move(it->second.Connection), freesPlace);
    m_closing += freesPlace;
    m_records.erase(it);
    m_changed.notify_all();
}

// A connection that nobody uses any longer goes to the first waiter when it waits for the
// same catalog, else to the idle list; a broken one is closed and its place handed on.
void CConnectionPool::HandOn(CDBConnection* connection, Graveyard& graveyard) {
    Record& record = m_records.at(connection);
    // A connection opened on a folder without a catalog is not reused, so the next caller looks at
    // the folder again.
    const bool reusable = m_state == State::kRunning && connection->IsConnected() && !record.NoCatalog;
    if (!m_waiters.empty()) {
        if (reusable && m_waiters.front()->Entry == record.Entry) {
            // Stays marked in use while it changes hands, so neither Shutdown nor another caller
            // takes it for idle before the waiter runs.
            record.Use = Usage::kInUse;
            WakeFirstWaiter(connection);
            return;
        }
        // The first waiter wants another catalog or the connection is unfit. Closing it frees a
        // place, and Bury wakes that waiter to open its own. A later waiter for this catalog is
        // not preferred, which keeps the queue in order.
        Destroy(connection, graveyard);
        return;
    }
    if (!reusable) {
        Destroy(connection, graveyard);
        return;
    }
    record.Use = Usage::kIdle;
    m_idle.push_back(connection);
}

// Blocks without a time limit until WakeFirstWaiter takes this waiter off the queue. The queue
// holds a pointer to a local, which is sound because it is removed before Woken is set.
CDBConnection* CConnectionPool::WaitInQueue(Lock& lock, const std::shared_ptr<CPoolEntry>& entry, bool atFront) {
    Waiter waiter;
    waiter.Entry = entry;
    // A caller that was woken but found its place taken goes back to the head, so it does not lose
    // its turn.
    if (atFront)
        m_waiters.push_front(&waiter);
    else
        m_waiters.push_back(&waiter);
    waiter.Wake.wait(lock, [&] { return waiter.Woken; });
    return waiter.Handed;
}

// Called with the lock held and returns with it held, but may drop it in between, so the caller's
// earlier checks can be out of date. On failure it undoes the caller's booking and leaves
// *connection alone. CDBS_PATH_NOT_FOUND comes with a connection, for a folder without a catalog.
int CConnectionPool::Acquire(Lock& lock, Graveyard& graveyard, const std::shared_ptr<CPoolEntry>& entry, Kind kind,
                             CDBConnection** connection) {
    bool waited = false;
    for (;;) {
        if (m_state != State::kRunning) {
            Undo(*entry, kind);
            return CDBR_SHUTTING_DOWN;
        }
        // A newcomer queues behind those already waiting, even if a place is free; a caller that
        // has been woken has had its turn in the queue and may take one.
        const bool mustQueue = !waited && !m_waiters.empty();
        if (!mustQueue) {
            if (kind != Kind::kExclusive) {
                auto idle = std::find_if(m_idle.begin(), m_idle.end(),
                                         [&](CDBConnection* c) { return m_records.at(c).Entry == entry; });
                if (idle != m_idle.end()) {
                    CDBConnection* found = *idle;
                    m_idle.erase(idle);
                    m_records.at(found).Use = Usage::kInUse;
                    *connection = found;
                    return CDBR_SUCCESS;
                }
            } else {
                // Exclusive mode opens the catalog alone: its idle connections go first.
                std::vector<CDBConnection*> own;
                for (CDBConnection* c : m_idle)
                    if (m_records.at(c).Entry == entry) own.push_back(c);
                // Gathered first, since Destroy removes from m_idle. The places stay counted until
                // closed: with a limit of 4, two records and two closing still make 4, so the
                // caller goes on to Bury and tries again.
                for (CDBConnection* c : own) Destroy(c, graveyard);
            }
            // Connections being opened or closed count as well, so the limit is kept while the
            // lock is dropped.
            if (int(m_records.size()) + m_opening + m_closing < m_limit) break;
            if (!m_idle.empty()) {
                // The oldest idle connection of any catalog gives up its place to this caller.
                Destroy(m_idle.front(), graveyard, false);
                break;
            }
        }
        if (!graveyard.IsEmpty()) {
            // Places freed here go to the waiters only once closed: close them before waiting.
            lock.unlock();
            graveyard.Bury();
            lock.lock();
            // Anything may have changed while the lock was away, so state, queue and places are
            // checked from the start.
            continue;
        }
        // Only newcomers are refused when the queue is full; one that has waited keeps its claim.
        if (!waited && m_waiters.size() >= kWaiterLimit) {
            Undo(*entry, kind);
            return CDBR_BUSY;
        }
        CDBConnection* handed = WaitInQueue(lock, entry, waited);
        waited = true;
        if (!handed) continue;
        if (m_state == State::kRunning && kind != Kind::kExclusive && handed->IsConnected()) {
            *connection = handed;
            return CDBR_SUCCESS;
        }
        // An exclusive caller cannot use a connection opened in user mode, and a broken one serves
        // nobody. It is closed, and the next round competes for the place.
        Destroy(handed, graveyard);
    }

    // A free place: open a connection outside the lock.
    ++m_opening;
    lock.unlock();
    graveyard.Bury();  // what made room is closed before the new connection opens
    std::unique_ptr<CDBConnection> opened = m_factory ? m_factory() : nullptr;
    int result = CDBR_NO_MEMORY;
    if (opened)
        result = opened->Connect(entry->Path.c_str(), kind == Kind::kExclusive ? kConnectExclusive : kConnectUser);
    // A folder without a catalog still counts as connected; the code tells the caller, and the
    // holds turn it down through Refuse.
    const bool connected = result == CDBS_SUCCESS || result == CDBS_PATH_NOT_FOUND;
    if (!connected) opened.reset();
    lock.lock();
    --m_opening;
    if (connected && m_state != State::kRunning) {
        // The move leaves opened empty, so the failure branch below handles this case as well. It
        // is not counted, because m_opening has already given up the place.
        graveyard.Add(std::move(opened), false);
        result = CDBR_SHUTTING_DOWN;
    }
    if (!opened) {
        WakeFirstWaiter(nullptr);  // the place goes to the next waiter
        m_changed.notify_all();
        Undo(*entry, kind);
        return result;
    }
    // Read before the move into the record empties opened.
    CDBConnection* raw = opened.get();
    m_records.emplace(raw, Record{std::move(opened), entry, Usage::kInUse, result == CDBS_PATH_NOT_FOUND});
    *connection = raw;
    return result == CDBS_PATH_NOT_FOUND ? int(CDBS_PATH_NOT_FOUND) : int(CDBR_SUCCESS);
}

// Lends a connection either through a hold (bound set) or as an ordinary user. Each connection
// handed out must go back through ReleaseConnection, which also ends the running call of a hold.
int CConnectionPool::ObtainConnection(const std::wstring& path, CDBConnection** connection, const CPoolHold* bound) {
    if (connection) *connection = nullptr;
    if (!connection) return CDBS_INVALID_ARGUMENT;
    if (!IsCatalogPath(path)) return CDBS_BAD_FOLDER_PATH;
    // A call through a hold, spelling the folder as the hold did, is for the held entry: resolving
    // the name again (a look at the file system) would cost each write of a batch as much again.
    const bool asHeld = bound && *bound && path == bound->Spelling;
    const std::wstring key = asHeld ? std::wstring() : KeyOf(path);
    Graveyard graveyard(*this);
    Lock lock(m_lock);
    if (m_state != State::kRunning) return CDBR_SHUTTING_DOWN;
    std::shared_ptr<CPoolEntry> entry = asHeld ? bound->Entry : FindEntry(key);

    if (bound && *bound) {
        if (bound->Entry != entry || !entry->Held || entry->Generation != bound->Generation)
            return CDBR_NOT_HELD;
        if (entry->Modes == 0) return CDBR_WRONG_MODE;
        // One call at a time uses the held connection. The hold may end during the wait, so its
        // generation is checked again afterwards.
        m_changed.wait(lock, [&] {
            return !entry->CallRunning || entry->Generation != bound->Generation || m_state != State::kRunning;
        });
        if (m_state != State::kRunning) return CDBR_SHUTTING_DOWN;
        if (!entry->Held || entry->Generation != bound->Generation) return CDBR_NOT_HELD;
        entry->CallRunning = true;
        // Stops the time-out while the call runs; ReleaseConnection starts it again in full.
        entry->CountDown = -1;
        *connection = entry->Held;
        return CDBR_SUCCESS;
    }

    // Waits without a time limit for exclusive mode to end; an optimisation hold does not keep
    // users out. A thread that has the exclusive hold itself must pass it as bound, or it waits
    // here for its own hold to end.
    m_changed.wait(lock, [&] { return !(entry->Modes & kExclusive) || m_state != State::kRunning; });
    if (m_state != State::kRunning) return CDBR_SHUTTING_DOWN;
    // Counted before Acquire, which may drop the lock, so that an exclusive caller already sees
    // this user.
    ++entry->Users;
    return Acquire(lock, graveyard, entry, Kind::kUser, connection);
}

void CConnectionPool::ReleaseConnection(CDBConnection* connection) {
    if (!connection) return;
    Graveyard graveyard(*this);
    Lock lock(m_lock);
    auto it = m_records.find(connection);
    if (it == m_records.end()) {
        Trace(L"ReleaseConnection: a connection the pool does not know");
        return;
    }
    Record& record = it->second;
    CPoolEntry& entry = *record.Entry;
    if (record.Use == Usage::kHeld) {
        // The call through the hold has ended; the hold goes on.
        entry.CallRunning = false;
        // Each finished call gives the hold its full time again.
        entry.CountDown = kHoldTicks;
        m_changed.notify_all();
        if (m_state == State::kRunning) return;
        // After shut-down the last call closes the held connection.
        entry.Held = nullptr;
        ++entry.Generation;
        entry.Modes = 0;
        // Comes before Destroy, since the record erased there may have the last reference to the
        // entry.
        LeaveUser(entry);
        Destroy(connection, graveyard);
        return;
    }
    // An idle connection given back a second time is ignored and does not enter the idle list
    // twice.
    if (record.Use != Usage::kInUse) return;
    // HandOn may erase the record, and its reference to the entry with it, before LeaveUser needs
    // the entry.
    std::shared_ptr<CPoolEntry> keep = record.Entry;
    HandOn(connection, graveyard);
    LeaveUser(*keep);
}

// Needs the pool lock. The new generation goes into the token: if it was 4, the token carries 5,
// and when EndHold moves it to 6 the token is stale. The path is kept as spelled so that
// ObtainConnection can skip resolving it.
CPoolHold CConnectionPool::MakeHeld(const std::shared_ptr<CPoolEntry>& entry, CDBConnection* connection,
                                    const std::wstring& path) {
    m_records.at(connection).Use = Usage::kHeld;
    entry->Held = connection;
    entry->CountDown = kHoldTicks;
    entry->CallRunning = false;
    return CPoolHold{entry, ++entry->Generation, path};
}

// A folder without a catalog is never held: a hold on it would hand its callers a
// connection without a catalog as though the catalog were open.
int CConnectionPool::Refuse(Graveyard& graveyard, const std::shared_ptr<CPoolEntry>& entry, Kind kind,
                            CDBConnection* connection) {
    Destroy(connection, graveyard);
    Undo(*entry, kind);
    return CDBS_PATH_NOT_FOUND;
}

int CConnectionPool::ObtainExclusiveConnection(const std::wstring& path, CPoolHold* hold) {
    if (hold) *hold = CPoolHold();
    if (!hold) return CDBS_INVALID_ARGUMENT;
    if (!IsCatalogPath(path)) return CDBS_BAD_FOLDER_PATH;
    const std::wstring key = KeyOf(path);
    Graveyard graveyard(*this);
    Lock lock(m_lock);
    if (m_state != State::kRunning) return CDBR_SHUTTING_DOWN;
    std::shared_ptr<CPoolEntry> entry = FindEntry(key);
    // An optimisation hold can last 9000 ticks: refuse rather than wait behind it.
    if (entry->Modes & (kExclusive | kOptimization)) return CDBR_BUSY;
    // Set before the wait: it keeps new users out, so Users can only fall. A caller that still has
    // its own user connection to this catalog would wait for itself and get CDBR_BUSY.
    entry->Modes |= kExclusive;
    // Shut-down ends the wait as well; Acquire then sees the state, clears the bit and returns the
    // code.
    if (!m_changed.wait_for(lock, m_exclusiveWait, [&] { return entry->Users == 0 || m_state != State::kRunning; })) {
        Undo(*entry, Kind::kExclusive);
        return CDBR_BUSY;
    }
    CDBConnection* connection = nullptr;
    const int result = Acquire(lock, graveyard, entry, Kind::kExclusive, &connection);
    if (!connection) return result;
    if (result == CDBS_PATH_NOT_FOUND) return Refuse(graveyard, entry, Kind::kExclusive, connection);
    ++entry->Users;  // the holder counts as the catalog's one user
    *hold = MakeHeld(entry, connection, path);
    return CDBR_SUCCESS;
}

// Unlike exclusive mode this waits for no users and may take over an idle user connection; other
// users go on beside it. The count is raised before Acquire, as Undo expects for this kind.
int CConnectionPool::ObtainOptimizationConnection(const std::wstring& path, int flags, CPoolHold* hold) {
    if (hold) *hold = CPoolHold();
    if (!hold) return CDBS_INVALID_ARGUMENT;
    if (!IsCatalogPath(path)) return CDBS_BAD_FOLDER_PATH;
    const std::wstring key = KeyOf(path);
    Graveyard graveyard(*this);
    Lock lock(m_lock);
    if (m_state != State::kRunning) return CDBR_SHUTTING_DOWN;
    std::shared_ptr<CPoolEntry> entry = FindEntry(key);
    if (entry->Modes & (kExclusive | kOptimization)) return CDBR_BUSY;
    entry->Modes |= kOptimization;
    ++entry->Users;
    CDBConnection* connection = nullptr;
    const int result = Acquire(lock, graveyard, entry, Kind::kOptimization, &connection);
    if (!connection) return result;
    if (result == CDBS_PATH_NOT_FOUND) return Refuse(graveyard, entry, Kind::kOptimization, connection);
    // Nobody else can see the connection yet: start the optimisation outside the lock.
    lock.unlock();
    connection->StartOptimization(flags);
    lock.lock();
    *hold = MakeHeld(entry, connection, path);
    return CDBR_SUCCESS;
}

// Takes the hold back: waits for a call through it to end, makes the token stale, ends the
// mode on the connection outside the lock, then frees the catalog.
int CConnectionPool::EndHold(Lock& lock, Graveyard& graveyard, const CPoolHold& hold, int modeBit, bool waitForCall) {
    if (!hold) return CDBR_NOT_HELD;
    CPoolEntry& entry = *hold.Entry;
    // True while the token is the catalog's present hold in the mode asked for. Checked before and
    // after the wait, so of two threads releasing the same hold one succeeds and the other gets
    // CDBR_WRONG_MODE.
    auto current = [&] { return entry.Held && entry.Generation == hold.Generation && (entry.Modes & modeBit); };
    if (!current()) return CDBR_WRONG_MODE;
    if (waitForCall) m_changed.wait(lock, [&] { return !entry.CallRunning || !current(); });
    if (!current()) return CDBR_WRONG_MODE;
    CDBConnection* connection = entry.Held;
    // The token goes stale before the lock is dropped, so a new call through it gets CDBR_NOT_HELD
    // and cannot reach a connection that is leaving its mode.
    entry.Held = nullptr;
    ++entry.Generation;
    entry.CountDown = -1;
    // The mode bit stays set until the connection has left the mode, so that no user
    // opens the catalog beside an exclusive connection.
    m_records.at(connection).Use = Usage::kInUse;
    lock.unlock();
    if (modeBit == kExclusive)
        connection->Disconnect();
    else
        connection->EndOptimization();
    lock.lock();
    entry.Modes &= ~modeBit;
    if (modeBit == kExclusive) {
        // Closed rather than kept: the idle list serves user connections.
        Destroy(connection, graveyard);
    } else {
        HandOn(connection, graveyard);
    }
    LeaveUser(entry);
    m_changed.notify_all();
    return CDBR_SUCCESS;
}

int CConnectionPool::ReleaseExclusiveConnection(const std::wstring& path, const CPoolHold& hold) {
    if (!IsCatalogPath(path)) return CDBS_BAD_FOLDER_PATH;
    const std::wstring key = KeyOf(path);
    Graveyard graveyard(*this);
    Lock lock(m_lock);
    // An empty hold passes on to EndHold, which answers CDBR_NOT_HELD; a hold on another catalog
    // is refused here.
    if (hold && hold.Entry != FindEntry(key)) return CDBR_WRONG_MODE;
    return EndHold(lock, graveyard, hold, kExclusive, true);
}

int CConnectionPool::ReleaseOptimizationConnection(const std::wstring& path, const CPoolHold& hold) {
    if (!IsCatalogPath(path)) return CDBS_BAD_FOLDER_PATH;
    const std::wstring key = KeyOf(path);
    Graveyard graveyard(*this);
    Lock lock(m_lock);
    if (hold && hold.Entry != FindEntry(key)) return CDBR_WRONG_MODE;
    return EndHold(lock, graveyard, hold, kOptimization, true);
}

int CConnectionPool::ReleaseHold(const CPoolHold& hold) {
    Graveyard graveyard(*this);
    Lock lock(m_lock);
    if (!hold) return CDBR_NOT_HELD;
    // A catalog has at most one of the two modes, since each obtain refuses while either bit is
    // set.
    const int bit = (hold.Entry->Modes & kExclusive) ? kExclusive : kOptimization;
    return EndHold(lock, graveyard, hold, bit, true);
}

// Closes only what is idle; connections in use or held stay. The graveyard closes them before the
// caller gets control back.
int CConnectionPool::CloseIdleConnections(const std::wstring& path) {
    if (!IsCatalogPath(path)) return CDBS_BAD_FOLDER_PATH;
    const std::wstring key = KeyOf(path);
    Graveyard graveyard(*this);
    Lock lock(m_lock);
    if (m_state != State::kRunning) return CDBR_SHUTTING_DOWN;
    std::shared_ptr<CPoolEntry> entry = FindEntry(key);
    std::vector<CDBConnection*> own;
    for (CDBConnection* c : m_idle)
        if (m_records.at(c).Entry == entry) own.push_back(c);
    for (CDBConnection* c : own) Destroy(c, graveyard);
    return CDBR_SUCCESS;
}

void CConnectionPool::TimeOutLoop(std::stop_token stop, int clockId) {
    while (int ticks = m_clock.WaitTick(clockId, stop)) {
        Graveyard graveyard(*this);
        Lock lock(m_lock);
        std::vector<std::shared_ptr<CPoolEntry>> entries;
        // Copied because EndHold drops the lock, and other threads may then add entries to the
        // map.
        for (auto& [path, entry] : m_entries) entries.push_back(entry);
        for (auto& entry : entries) {
            if (m_state != State::kRunning) break;
            if (!entry->Held || entry->CountDown == -1) continue;
            // Late ticks are taken off together: 3 left and 5 gone gives -2, which ends the hold
            // in this pass.
            entry->CountDown -= ticks;
            if (entry->CountDown > 0) continue;
            Trace(L"The hold on " + entry->Path + L" timed out");
            // Built from the present generation, so EndHold accepts it like the holder's own
            // token. No call can be running here, as the count-down would be -1, so there is
            // nothing to wait for.
            const CPoolHold hold{entry, entry->Generation, {}};
            EndHold(lock, graveyard, hold, (entry->Modes & kExclusive) ? kExclusive : kOptimization, false);
        }
    }
    m_clock.Unregister(clockId);
}

void CConnectionPool::Shutdown(std::chrono::milliseconds wait) {
    Graveyard graveyard(*this);
    Lock lock(m_lock);
    if (m_state != State::kRunning) {
        if (m_state == State::kIdle) m_state = State::kStopped;
        return;
    }
    // Set before the waiters wake, so each finds the pool stopping, undoes its booking and
    // returns.
    m_state = State::kShuttingDown;
    while (!m_waiters.empty()) WakeFirstWaiter(nullptr);
    m_changed.notify_all();
    // The time-out thread takes this lock on each tick; joining it with the lock held could block
    // for ever.
    lock.unlock();
    m_timeOutThread.request_stop();
    if (m_timeOutThread.joinable()) m_timeOutThread.join();
    lock.lock();

    auto callsOut = [&] {
        int out = m_opening + m_closing;
        for (auto& [connection, record] : m_records)
            if (record.Use == Usage::kInUse || (record.Use == Usage::kHeld && record.Entry->CallRunning)) ++out;
        return out;
    };
    if (!m_changed.wait_for(lock, wait, [&] { return callsOut() == 0; })) {
        for (auto& [connection, record] : m_records)
            if (record.Use != Usage::kIdle) Trace(L"Shutdown: a connection of " + record.Entry->Path + L" is still in use");
    }
    // Idle connections and holds without a running call are closed now; the rest are
    // closed by their last release.
    std::vector<CDBConnection*> closing;
    // Gathered first, since Destroy erases from m_records.
    for (auto& [connection, record] : m_records)
        if (record.Use == Usage::kIdle || (record.Use == Usage::kHeld && !record.Entry->CallRunning))
            closing.push_back(connection);
    for (CDBConnection* connection : closing) {
        Record& record = m_records.at(connection);
        if (record.Use == Usage::kHeld) {
            CPoolEntry& entry = *record.Entry;
            entry.Held = nullptr;
            ++entry.Generation;
            entry.Modes = 0;
            LeaveUser(entry);
        }
        Destroy(connection, graveyard);
    }
    // Entries with users stay until those have left; records and tokens keep their own references
    // to the entry.
    std::erase_if(m_entries, [](const auto& item) { return item.second->Users == 0; });
    m_state = State::kStopped;
    m_changed.notify_all();
}

CConnectionPool::Counts CConnectionPool::GetCounts() {
    std::lock_guard lock(m_lock);
    Counts counts;
    counts.Total = int(m_records.size()) + m_opening + m_closing;
    counts.Idle = int(m_idle.size());
    for (auto& [connection, record] : m_records) {
        // A held connection counts as in use as well, so one hold and one user give InUse 2 and
        // Held 1. Total may exceed Idle plus InUse by those being opened or closed.
        if (record.Use != Usage::kIdle) ++counts.InUse;
        if (record.Use == Usage::kHeld) ++counts.Held;
    }
    counts.Waiters = int(m_waiters.size());
    counts.Entries = int(m_entries.size());
    return counts;
}

int CConnectionPool::GetModes(const std::wstring& path) {
    std::lock_guard lock(m_lock);
    // Looked up with find, so asking about an unknown catalog makes no entry and gives 0.
    auto it = m_entries.find(NormalisePath(path));
    return it == m_entries.end() ? 0 : it->second->Modes;
}

std::wstring CConnectionPool::DumpStatistics() {
    std::lock_guard lock(m_lock);
    std::wstring text;
    text += L"hashtable size " + std::to_wstring(m_entries.size()) + L"\r\n";
    // Includes connections being opened or closed, like Total in GetCounts.
    text += L"current total number of connections " + std::to_wstring(m_records.size() + m_opening + m_closing) + L"\r\n";
    text += L"idle queue size " + std::to_wstring(m_idle.size()) + L"\r\n";
    text += L"idle queue entries: ";
    for (CDBConnection* c : m_idle) text += m_records.at(c).Entry->Path + L", ";
    if (!m_idle.empty()) text += L"\r\n";
    text += L"waiter queue size " + std::to_wstring(m_waiters.size()) + L"\r\n";
    text += L"waiter queue entries: ";
    for (Waiter* w : m_waiters) text += w->Entry->Path + L", ";
    if (!m_waiters.empty()) text += L"\r\n";
    Trace(text);
    return text;
}
