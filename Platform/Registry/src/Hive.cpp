/*
 * Keeps a hive as an SQLite database with tables for keys, values and change records, reached
 * through statements prepared once at opening. Open builds or checks the file under a lock between
 * processes, and moves a damaged one aside before a second try. Writing calls lock batch_, then
 * mutex_, and pass their work to Write, which runs it as a transaction of its own or as a part of
 * the thread's open batch; reads lock mutex_ alone. A write stores its change record in the same
 * transaction, and that is what watchers read later. The write count ties the parts together: the
 * enumeration cursor and the change counter both use it to notice this connection's writes.
 */
#include "Hive.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Win/CaseFold.h"
#include "Win/LastError.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace registry {
namespace {

struct OperationCounters {
    std::atomic<uint64_t> reads{0}, writes{0};
};

// The counters are built on first use and shared by all hives of the process.
OperationCounters& Counters() {
    static OperationCounters counters;
    return counters;
}

// Change records kept for watchers that are behind; older ones are pruned.
constexpr int64_t kKeptChanges = 4096;
// SQLite retries for this long when another connection holds a lock, before it gives SQLITE_BUSY,
// which callers see as ERROR_BUSY.
constexpr int kBusyTimeoutMs = 15000;
// The highest schema number this code accepts; Prepare refuses a hive that carries a greater one.
constexpr int kSchemaVersion = 1;
constexpr const char* kKeptLogSize = "PRAGMA journal_size_limit=65536";
// How long folding the log at closing waits for other processes' readers and writers.
constexpr int kCheckpointWaitMs = 200;

// Runs at each writable opening, so every statement must do no harm to a hive that already has its
// tables and rows. The root is row 1 with parent 0, an id no key has. SQLite gives a new row of
// changes the greatest seq plus one, and pruning leaves the newest row in place, so the numbers
// keep growing. No foreign keys tie vals to keys: the code itself must remove a key's values and
// refuse values for a key that is gone.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY, value) WITHOUT ROWID;
INSERT OR IGNORE INTO meta(name, value) VALUES('schema', 1);
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY,
  parent INTEGER NOT NULL,
  name TEXT NOT NULL,
  fold TEXT NOT NULL,
  written INTEGER NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS keys_by_name ON keys(parent, fold);
INSERT OR IGNORE INTO keys(id, parent, name, fold, written) VALUES(1, 0, '', '', 0);
CREATE TABLE IF NOT EXISTS vals(
  id INTEGER PRIMARY KEY,
  key INTEGER NOT NULL,
  name TEXT NOT NULL,
  fold TEXT NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS vals_by_name ON vals(key, fold);
CREATE INDEX IF NOT EXISTS vals_in_order ON vals(key);
CREATE TABLE IF NOT EXISTS changes(
  seq INTEGER PRIMARY KEY,
  path TEXT NOT NULL,
  kind INTEGER NOT NULL);
)sql";

// The low byte is the primary result code and the bits above it give detail: SQLITE_CORRUPT_INDEX
// is 779, and 779 & 0xFF is 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
    rc &= 0xFF;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// A row and the end of the rows both map to success, so a caller that must tell found from missing
// looks at the SQLite code before it comes here.
DWORD FromSqlite(int rc) {
    switch (rc & 0xFF) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE: return ERROR_SUCCESS;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return ERROR_BUSY;
        case SQLITE_NOMEM: return ERROR_OUTOFMEMORY;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: return ERROR_ACCESS_DENIED;
        case SQLITE_FULL: return ERROR_DISK_FULL;
        case SQLITE_CANTOPEN: return ERROR_CANTOPEN;
        case SQLITE_IOERR: return ERROR_CANTWRITE;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return ERROR_REGISTRY_CORRUPT;
        case SQLITE_TOOBIG: return ERROR_INVALID_PARAMETER;
        default: return ERROR_BADDB;
    }
}

uint64_t NowTicks() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return FileTimeToU64(ft);
}

std::string Utf8(std::wstring_view s) { return win::WideToUtf8(s); }

// A prepared statement in use: bound, stepped, and reset when the scope ends.
class Use {
public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    // The reset ends the statement's hold on the database and makes it ready for its next user.
    // Clearing the bindings drops pointers to the caller's memory, which may be gone soon after.
    ~Use() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Use& Int(int i, int64_t v) {
        sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    // SQLITE_STATIC makes SQLite keep the pointer and not copy the text, so the string must live
    // until the last step. That is why callers keep folded names in local variables. Parameter
    // numbers start at 1.
    Use& Text(int i, const std::string& v) {
        sqlite3_bind_text(s_, i, v.data(), int(v.size()), SQLITE_STATIC);
        return *this;
    }
    Use& Blob(int i, const uint8_t* data, size_t size) {
        // Binding a null pointer as a blob would store NULL, which the NOT NULL data column
        // refuses. A zero-length zeroblob stores an empty value whatever the pointer is.
        if (size == 0) sqlite3_bind_zeroblob(s_, i, 0);
        else sqlite3_bind_blob64(s_, i, data, size, SQLITE_STATIC);
        return *this;
    }
    int Step() { return sqlite3_step(s_); }
    // Runs a statement that returns no rows.
    DWORD Run() {
        int rc = Step();
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? ERROR_SUCCESS : FromSqlite(rc);
    }
    int64_t ColInt(int c) const { return sqlite3_column_int64(s_, c); }
    // The text is fetched before its length, because sqlite3_column_text may convert the column
    // and the byte count must be that of the UTF-8 form. NULL reads as an empty string.
    std::wstring ColText(int c) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
        return win::Utf8ToWide(std::string_view(p ? p : "", size_t(sqlite3_column_bytes(s_, c))));
    }
    // The memory belongs to the statement and lasts until its next step or reset, so the pointer
    // must not outlive this object. An empty blob gives a null pointer.
    const uint8_t* ColBlob(int c) const { return static_cast<const uint8_t*>(sqlite3_column_blob(s_, c)); }
    size_t ColBytes(int c) const { return size_t(sqlite3_column_bytes(s_, c)); }

private:
    sqlite3_stmt* s_;
};

// rcOut keeps the SQLite code beside the mapped error, since OpenDatabase needs it to recognise
// damage and to name it in the log.
DWORD Exec(sqlite3* db, const char* sql, int* rcOut = nullptr) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rcOut) *rcOut = rc;
    return FromSqlite(rc);
}

std::string UtcStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Moves a damaged hive file (and its write-ahead log) aside under a dated name.
bool SetAside(const std::string& path, const std::string& reason) {
    std::string aside = path + ".damaged-" + UtcStamp();
    // The stamp counts whole seconds, so a second file set aside within the same second would meet
    // a taken name; it gets the ending -2, the next one -3.
    for (int n = 2; access(aside.c_str(), F_OK) == 0; ++n) aside = path + ".damaged-" + UtcStamp() + "-" + std::to_string(n);
    // The database is moved first, and when that fails nothing else is touched. Its log follows
    // under the matching name, since SQLite finds a log by the database's name and the log may
    // hold commits the file lacks. The -shm file is only an index of the log and can be rebuilt,
    // so it is deleted.
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        Log("registry: the hive file " + path + " is damaged (" + reason + ") and could not be moved aside: " +
            std::strerror(errno));
        return false;
    }
    ::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
    ::unlink((path + "-shm").c_str());
    Log("registry: the hive file " + path + " is damaged (" + reason + "); moved it to " + aside +
        " and started an empty hive");
    return true;
}

// Opens and checks the database; `damage` tells why a failure means a damaged file.
DWORD OpenDatabase(const std::string& path, sqlite3*& db, bool& readOnly, std::string& damage) {
    // On failure db is null again and the connection closed. damage stays empty unless the failure
    // means a damaged file, and Open moves a file aside only when it is filled.
    db = nullptr;
    damage.clear();
    // SQLITE_OPEN_NOMUTEX leaves the connection without a lock of its own, so the hive's mutex_
    // must keep its threads apart. A file that cannot be written is opened for reading instead,
    // which the read-only test below finds out.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        DWORD err = FromSqlite(rc);
        // SQLite may hand out a connection even when opening failed, and it has to be closed all
        // the same.
        sqlite3_close(db);
        db = nullptr;
        return err;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    readOnly = sqlite3_db_readonly(db, "main") == 1;

    // The damage text is taken from the result code itself, before the connection is closed.
    auto fail = [&](int code) {
        if (IsDamage(code)) damage = sqlite3_errstr(code);
        DWORD err = FromSqlite(code);
        sqlite3_close(db);
        db = nullptr;
        return err;
    };
    if (!readOnly) {
        // Keep the -wal and -shm files when the last connection closes: a process
        // that may only read the hive cannot create them and could not read it.
        int persist = 1;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        if (Exec(db, "PRAGMA journal_mode=WAL", &rc) != ERROR_SUCCESS) return fail(rc);
        // A kept log is otherwise never shortened: the last connection's close then
        // truncates it to nothing, and a log restarted after a checkpoint is cut back
        // to this size.
        if (Exec(db, kKeptLogSize, &rc) != ERROR_SUCCESS) return fail(rc);
        // BEGIN IMMEDIATE takes the write lock at once, so the tables and their first rows appear
        // together or not at all.
        if (Exec(db, "BEGIN IMMEDIATE", &rc) != ERROR_SUCCESS) return fail(rc);
        if (Exec(db, kSchema, &rc) != ERROR_SUCCESS) {
            Exec(db, "ROLLBACK");
            return fail(rc);
        }
        if (Exec(db, "COMMIT", &rc) != ERROR_SUCCESS) return fail(rc);
    }
    // Every commit reaches the disk before the call returns.
    if (Exec(db, "PRAGMA synchronous=FULL", &rc) != ERROR_SUCCESS) return fail(rc);

    // Opening alone hardly reads the file, so this check is what finds broken pages in a hive, a
    // read-only one too. It gives one row saying ok, or rows that describe the trouble, of which
    // the first is kept.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    // The text is copied here because finalizing the statement frees it.
    std::string verdict = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc);
    if (verdict != "ok") {
        sqlite3_close(db);
        db = nullptr;
        damage = "integrity check: " + verdict;
        return ERROR_REGISTRY_CORRUPT;
    }
    return ERROR_SUCCESS;
}

}  // namespace

const char* FileNameOf(HiveKind kind) {
    switch (kind) {
        case HiveKind::Classes: return "classes.db";
        case HiveKind::User: return "user.db";
        case HiveKind::Machine: return "machine.db";
    }
    return "user.db";
}

// The slots start null and finalizing a null statement does nothing, so a set that Prepare filled
// only in part can be destroyed like a full one. A new statement needs its slot here, its line in
// Prepare and its place in the destructor's list.
struct Hive::Statements {
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* keyExists = nullptr;
    sqlite3_stmt* findChild = nullptr;
    sqlite3_stmt* insertKey = nullptr;
    sqlite3_stmt* hasChild = nullptr;
    sqlite3_stmt* deleteKeyValues = nullptr;
    sqlite3_stmt* deleteKey = nullptr;
    sqlite3_stmt* touchKey = nullptr;
    sqlite3_stmt* readValue = nullptr;
    sqlite3_stmt* upsertValue = nullptr;
    sqlite3_stmt* deleteValue = nullptr;
    sqlite3_stmt* enumKey = nullptr;
    sqlite3_stmt* enumValue = nullptr;
    sqlite3_stmt* enumNextValue = nullptr;
    sqlite3_stmt* dataVersion = nullptr;
    sqlite3_stmt* infoKeys = nullptr;
    sqlite3_stmt* infoValues = nullptr;
    sqlite3_stmt* keyWritten = nullptr;
    sqlite3_stmt* addChange = nullptr;
    sqlite3_stmt* pruneChanges = nullptr;
    sqlite3_stmt* lastChange = nullptr;
    sqlite3_stmt* firstChange = nullptr;
    sqlite3_stmt* changesSince = nullptr;
    sqlite3_stmt* schemaVersion = nullptr;
    sqlite3_stmt* savepoint = nullptr;
    sqlite3_stmt* release = nullptr;
    sqlite3_stmt* rollbackTo = nullptr;

    ~Statements() {
        for (sqlite3_stmt* s : {savepoint, release, rollbackTo, begin, commit, rollback, keyExists, findChild, insertKey, hasChild, deleteKeyValues,
                                deleteKey, touchKey, readValue, upsertValue, deleteValue, enumKey, enumValue, enumNextValue, dataVersion, infoKeys,
                                infoValues, keyWritten, addChange, pruneChanges, lastChange, firstChange,
                                changesSince, schemaVersion})
            sqlite3_finalize(s);
    }
};

// The process id is kept because a child made by fork inherits this object: TakeWriterTurn and
// FoldLog do nothing when the caller is not the process that opened the hive.
Hive::Hive(HiveKind kind, std::string path, sqlite3* db, bool readOnly)
    : kind_(kind), path_(std::move(path)), db_(db), readOnly_(readOnly), owner_(getpid()),
      st_(std::make_unique<Statements>()) {
    // A read-only hive takes no writer turns and so needs no such file. If this open fails, the
    // negative descriptor makes TakeWriterTurn skip the turn.
    if (!readOnly_) writerTurnFd_ = ::open((path_ + ".writers").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

Hive::~Hive() {
    // The statements go first: sqlite3_close refuses to close a connection that still has prepared
    // statements.
    st_.reset();
    sqlite3_close(db_);
    if (writerTurnFd_ >= 0) ::close(writerTurnFd_);
    if (logFd_ >= 0) ::close(logFd_);
}

// Waiting writers of other processes sleep in flock until the turn is free, where SQLite would
// sleep and retry. A forked child shares the parent's lock through the inherited descriptor, so
// flock could not keep the two apart and the child is left out.
void Hive::TakeWriterTurn() {
    if (writerTurnFd_ < 0 || holdsWriterTurn_ || owner_ != getpid()) return;
    while (flock(writerTurnFd_, LOCK_EX) != 0) {
        if (errno != EINTR) return;  // SQLite's own locking still keeps the data safe
    }
    holdsWriterTurn_ = true;
}

// May be called when no turn was taken, as happens when the lock failed or the hive has no turn
// file.
void Hive::EndWriterTurn() {
    if (!holdsWriterTurn_) return;
    flock(writerTurnFd_, LOCK_UN);
    holdsWriterTurn_ = false;
}

DWORD Hive::Prepare(bool& damaged) {
    const struct {
        sqlite3_stmt** slot;
        const char* sql;
    } all[] = {
        {&st_->begin, "BEGIN IMMEDIATE"},
        {&st_->commit, "COMMIT"},
        {&st_->rollback, "ROLLBACK"},
        {&st_->savepoint, "SAVEPOINT batched"},
        {&st_->release, "RELEASE batched"},
        {&st_->rollbackTo, "ROLLBACK TO batched"},
        {&st_->keyExists, "SELECT 1 FROM keys WHERE id=?1"},
        {&st_->findChild, "SELECT id FROM keys WHERE parent=?1 AND fold=?2"},
        {&st_->insertKey, "INSERT INTO keys(parent, name, fold, written) VALUES(?1, ?2, ?3, ?4)"},
        {&st_->hasChild, "SELECT 1 FROM keys WHERE parent=?1 LIMIT 1"},
        {&st_->deleteKeyValues, "DELETE FROM vals WHERE key=?1"},
        {&st_->deleteKey, "DELETE FROM keys WHERE id=?1"},
        {&st_->touchKey, "UPDATE keys SET written=?2 WHERE id=?1"},
        {&st_->readValue, "SELECT type, data FROM vals WHERE key=?1 AND fold=?2"},
        {&st_->upsertValue,
         "INSERT INTO vals(key, name, fold, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
         "ON CONFLICT(key, fold) DO UPDATE SET type=excluded.type, data=excluded.data"},
        {&st_->deleteValue, "DELETE FROM vals WHERE key=?1 AND fold=?2"},
        {&st_->enumKey, "SELECT name, written FROM keys WHERE parent=?1 ORDER BY fold LIMIT 1 OFFSET ?2"},
        {&st_->enumValue, "SELECT name, type, data, id FROM vals WHERE key=?1 ORDER BY id LIMIT 1 OFFSET ?2"},
        {&st_->enumNextValue, "SELECT name, type, data, id FROM vals WHERE key=?1 AND id>?2 ORDER BY id LIMIT 1"},
        {&st_->dataVersion, "PRAGMA data_version"},
        {&st_->infoKeys, "SELECT count(*), coalesce(max(length(name)), 0) FROM keys WHERE parent=?1"},
        {&st_->infoValues,
         "SELECT count(*), coalesce(max(length(name)), 0), coalesce(max(length(data)), 0) FROM vals WHERE key=?1"},
        {&st_->keyWritten, "SELECT written FROM keys WHERE id=?1"},
        {&st_->addChange, "INSERT INTO changes(path, kind) VALUES(?1, ?2)"},
        {&st_->pruneChanges, "DELETE FROM changes WHERE seq <= (SELECT max(seq) FROM changes) - ?1"},
        {&st_->lastChange, "SELECT coalesce(max(seq), 0) FROM changes"},
        {&st_->firstChange, "SELECT coalesce(min(seq), 0) FROM changes"},
        {&st_->changesSince, "SELECT seq, path, kind FROM changes WHERE seq > ?1 ORDER BY seq"},
        {&st_->schemaVersion, "SELECT value FROM meta WHERE name='schema'"},
    };
    // A database without our tables is not a hive: it counts as damaged. A hive of a
    // newer schema is refused but left as it is.
    damaged = true;
    for (const auto& s : all) {
        // SQLITE_PREPARE_PERSISTENT tells SQLite that these statements are kept for long, here
        // until the hive is destroyed.
        int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr);
        if (rc != SQLITE_OK) return FromSqlite(rc);
    }
    Use version(st_->schemaVersion);
    int rc = version.Step();
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? ERROR_BADDB : FromSqlite(rc);
    damaged = false;
    // A stored schema of 2 is greater than 1 and gives ERROR_BADDB, but with damaged already
    // false, so Open reports the error and leaves the file in place.
    return version.ColInt(0) > kSchemaVersion ? ERROR_BADDB : ERROR_SUCCESS;
}

DWORD Hive::Open(HiveKind kind, const std::string& directory, std::shared_ptr<Hive>& out) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(directory, ec)) {
        fs::create_directories(directory, ec);
        if (ec) return win::ErrorFromErrno(ec.value());
        // Only a folder made here is narrowed to its owner; one that was there before keeps its
        // permissions.
        fs::permissions(directory, fs::perms::owner_all, ec);
    }
    const std::string path = (fs::path(directory) / FileNameOf(kind)).string();

    // Processes opening (and perhaps repairing) the same hive take turns.
    int lockFd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd >= 0) {
        // Only an interrupted wait is tried again. After another failure, or when the lock file
        // could not be opened, the opening goes on without the lock.
        while (flock(lockFd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    DWORD err = ERROR_SUCCESS;
    // The second round is for a file that was just moved aside: it finds no file at the path and
    // creates an empty hive. A failure in that round is final.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        bool readOnly = false;
        std::string damage;
        err = OpenDatabase(path, db, readOnly, damage);
        if (err == ERROR_SUCCESS) {
            // The hive owns db from here on. When Prepare fails, leaving this block destroys the
            // hive and closes the database before SetAside renames the file.
            std::shared_ptr<Hive> hive(new Hive(kind, path, db, readOnly));
            bool damaged = false;
            err = hive->Prepare(damaged);
            if (err == ERROR_SUCCESS) {
                out = std::move(hive);
                break;
            }
            if (damaged) damage = "not a registry hive";
        }
        // A file is moved only when damage is known, the hive is writable and this is the first
        // round. Otherwise err goes back to the caller as it is.
        if (damage.empty() || readOnly || attempt > 0 || !SetAside(path, damage)) break;
    }
    if (lockFd >= 0) ::close(lockFd);  // also releases the lock
    return err;
}

// Copies the write-ahead log into the database file and cuts the log to nothing. The result is
// ignored because an unfinished checkpoint loses nothing: what stays in the log is still part of
// the database. The locks are taken in the same order as by writers.
void Hive::FoldLog() {
    if (readOnly_ || owner_ != getpid()) return;
    std::lock_guard batch(batch_);
    std::lock_guard lock(mutex_);
    if (batchOpen_) return;  // this thread's batch is still open: its commit comes first
    // Another process still working in the hive keeps the log; its own close folds it.
    sqlite3_busy_timeout(db_, kCheckpointWaitMs);
    sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // The connection goes on living, so later writes need their long wait back.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

// Asked at each write and not fixed at opening, so the machine hive's switch also counts for a
// hive that is already open.
bool Hive::Writable() const { return !readOnly_ && (kind_ != HiveKind::Machine || MachineHiveWritable()); }

// ERROR_SUCCESS means the key is there, ERROR_KEY_DELETED that its row is gone. Handles carry only
// an id, so another handle or process may have deleted the key since.
DWORD Hive::KeyMissing(int64_t key) {
    Use q(st_->keyExists);
    int rc = q.Int(1, key).Step();
    if (rc == SQLITE_ROW) return ERROR_SUCCESS;
    return rc == SQLITE_DONE ? ERROR_KEY_DELETED : FromSqlite(rc);
}

// Picks the error for a look-up that found no row, so the extra query is paid only on a miss. A
// missing value gives 2 while its key lives and 1018 once the key is deleted. The root cannot be
// deleted and is not looked up.
DWORD Hive::Absent(int64_t key, DWORD absent) {
    if (key == kRootId) return absent;
    DWORD err = KeyMissing(key);
    return err != ERROR_SUCCESS ? err : absent;
}

namespace {

std::atomic<bool> g_faultArmed{false};
std::mutex g_faultLock;
int g_faultRemaining = 0;
DWORD g_faultError = 0;

// The flag lets ordinary writes pass without taking the lock; count and error are touched only
// under it.
bool WriteFault(DWORD& err) {
    if (!g_faultArmed.load(std::memory_order_relaxed)) return false;
    std::lock_guard hold(g_faultLock);
    // With nth 3 the count goes to 2 and then 1, and those writes pass; the third brings it to 0,
    // fails and disarms the fault.
    if (g_faultRemaining <= 0 || --g_faultRemaining > 0) return false;
    g_faultArmed.store(false, std::memory_order_relaxed);
    err = g_faultError;
    return true;
}

}  // namespace

void InjectWriteFault(int nth, DWORD err) {
    std::lock_guard hold(g_faultLock);
    g_faultRemaining = nth;
    g_faultError = err;
    g_faultArmed.store(nth > 0, std::memory_order_relaxed);
}

// Runs body so that all of it stands or none does. The caller holds batch_ and mutex_, which also
// shows that an open batch belongs to this thread. A refused write or an injected fault returns
// before anything is counted.
DWORD Hive::Write(FunctionRef<DWORD()> body, bool oneChange) {
    if (!Writable()) return ERROR_ACCESS_DENIED;
    if (DWORD err = 0; WriteFault(err)) return err;
    Counters().writes.fetch_add(1, std::memory_order_relaxed);
    // Counted before the outcome is known, so a failed write also makes the enumeration cursor and
    // the change counter out of date; that costs a new look-up, not a wrong answer.
    ++writeCount_;
    batchWrote_ = batchWrote_ || batchOpen_;
    // SetValue and DeleteValue pass oneChange: inside a batch ValueChanged only remembers the key,
    // which leaves a single changing statement and no need for a savepoint.
    if (batchOpen_ && oneChange) return body();  // one statement is atomic by itself
    if (batchOpen_) {
        // Inside a batch a failed write leaves nothing behind, and the batch goes on.
        if (DWORD err = Use(st_->savepoint).Run(); err != ERROR_SUCCESS) return err;
        DWORD err = body();
        // ROLLBACK TO undoes the changes but leaves the savepoint standing, so the release has to
        // follow in both cases.
        if (err != ERROR_SUCCESS) Use(st_->rollbackTo).Run();
        Use(st_->release).Run();
        return err;
    }
    TakeWriterTurn();
    DWORD err = Use(st_->begin).Run();
    if (err == ERROR_SUCCESS) err = body();
    // Keeps the newest 4096 records: with a greatest seq of 5000, rows up to 904 go and 905 to
    // 5000 stay.
    if (err == ERROR_SUCCESS) err = Use(st_->pruneChanges).Int(1, kKeptChanges).Run();
    if (err == ERROR_SUCCESS) err = Use(st_->commit).Run();
    // After some errors SQLite has rolled back by itself, and after a failed begin there is no
    // transaction; autocommit is then on and a ROLLBACK would only fail. A commit that failed as
    // busy leaves the transaction open, and it must be ended here.
    if (err != ERROR_SUCCESS && !sqlite3_get_autocommit(db_)) Use(st_->rollback).Run();
    EndWriterTurn();
    return err;
}

void Hive::BeginBatch() {
    // Stays locked until EndBatch, which must run on the same thread. This thread's own writes and
    // inner batches lock it again on top.
    batch_.lock();
    std::lock_guard lock(mutex_);
    // The depth is raised before any return, so that each EndBatch finds its match even when no
    // transaction was begun. Only the outermost batch goes on to begin one.
    if (batchDepth_++ > 0 || !Writable()) return;
    // When the transaction cannot begin, the writes of the batch run one by one.
    TakeWriterTurn();
    batchOpen_ = Use(st_->begin).Run() == ERROR_SUCCESS;
    if (!batchOpen_) EndWriterTurn();
}

DWORD Hive::EndBatch(bool cancel) {
    DWORD err = ERROR_SUCCESS;
    {
        std::lock_guard lock(mutex_);
        if (cancel && !batchOpen_) err = ERROR_INVALID_FUNCTION;
        // A cancel by an inner batch is only noted here, and the rollback waits for the outermost
        // end. Writes made between the two are undone as well.
        batchCancelled_ = batchCancelled_ || (cancel && batchOpen_);
        if (--batchDepth_ == 0 && batchOpen_ && batchCancelled_) {
            batchOpen_ = false;
            batchCancelled_ = false;
            batchWrote_ = false;
            batchValueKeys_.clear();
            err = Use(st_->rollback).Run();
            ++writeCount_;  // what the batch wrote is gone again
            EndWriterTurn();
        } else if (batchDepth_ == 0 && batchOpen_) {
            batchOpen_ = false;
            const uint64_t now = NowTicks();
            // Value writes of the batch left their keys' write times and change records to this
            // point. They go into the same transaction, so a watcher never sees the values without
            // their record, and all touched keys get the same time.
            for (const auto& [key, path] : batchValueKeys_) {
                if (err == ERROR_SUCCESS) err = Use(st_->touchKey).Int(1, key).Int(2, int64_t(now)).Run();
                if (err == ERROR_SUCCESS) err = AddChange(path, REG_NOTIFY_CHANGE_LAST_SET);
            }
            batchValueKeys_.clear();
            if (err == ERROR_SUCCESS && batchWrote_) err = Use(st_->pruneChanges).Int(1, kKeptChanges).Run();
            batchWrote_ = false;
            if (err == ERROR_SUCCESS) err = Use(st_->commit).Run();
            // The batch's writes are undone after readers of this process could already see them,
            // so the write count moves once more to make what they cached out of date.
            if (err != ERROR_SUCCESS && !sqlite3_get_autocommit(db_)) {
                Use(st_->rollback).Run();
                ++writeCount_;
            }
            EndWriterTurn();
        }
    }
    // Released after mutex_, whose scope has ended, so the next writer does not wake only to wait
    // for that one.
    batch_.unlock();
    return err;
}

// Must run in the transaction of the change it records, so that both are committed or neither.
// path is the folded key path that watchers compare with.
DWORD Hive::AddChange(const std::string& path, DWORD kind) {
    return Use(st_->addChange).Text(1, path).Int(2, kind).Run();
}

// Goes down one level for each name, looking up the parent's id with the folded name. On failure
// id holds the last key that was reached.
DWORD Hive::FindKey(int64_t start, const std::vector<std::wstring>& names, int64_t& id) {
    CountRead();
    std::lock_guard lock(mutex_);
    id = start;
    for (const auto& name : names) {
        const std::string fold = FoldedUtf8(name);
        Use q(st_->findChild);
        int rc = q.Int(1, id).Text(2, fold).Step();
        // Only a miss on the first level can mean that the starting key itself is gone. Further
        // down, the parent was found a moment ago, so the name is simply missing.
        if (rc == SQLITE_DONE) return id == start ? Absent(start, ERROR_FILE_NOT_FOUND) : ERROR_FILE_NOT_FOUND;
        if (rc != SQLITE_ROW) return FromSqlite(rc);
        id = q.ColInt(0);
    }
    // With no names nothing was looked up, so the starting key is checked to be alive.
    return names.empty() ? Absent(start, ERROR_SUCCESS) : ERROR_SUCCESS;
}

DWORD Hive::CreateKey(int64_t start, const std::string& startPath, const std::vector<std::wstring>& names,
                      int64_t& id, bool& created) {
    std::lock_guard writer(batch_);
    std::lock_guard lock(mutex_);
    created = false;
    // The whole path is one write: when a lower level fails, the levels made above it are undone
    // too. created tells that at least one level was new.
    return Write([&]() -> DWORD {
        if (start != kRootId) {
            if (DWORD err = KeyMissing(start); err != ERROR_SUCCESS) return err;
        }
        id = start;
        std::string path = startPath;
        const uint64_t now = NowTicks();
        for (const auto& name : names) {
            const std::string fold = FoldedUtf8(name);
            Use q(st_->findChild);
            int rc = q.Int(1, id).Text(2, fold).Step();
            if (rc == SQLITE_ROW) {
                id = q.ColInt(0);
            } else if (rc == SQLITE_DONE) {
                const std::string stored = Utf8(name);
                if (DWORD err = Use(st_->insertKey).Int(1, id).Text(2, stored).Text(3, fold).Int(4, int64_t(now)).Run();
                    err != ERROR_SUCCESS)
                    return err;
                // Read before AddChange, whose own insert would replace the last row id with that
                // of the change record.
                id = sqlite3_last_insert_rowid(db_);
                created = true;
                // path still names the parent here, since it grows only at the end of the round.
                // For new keys A and B in a row under the root, the records carry the empty path
                // and then the folded A.
                if (DWORD err = AddChange(path, REG_NOTIFY_CHANGE_NAME); err != ERROR_SUCCESS) return err;
            } else {
                return FromSqlite(rc);
            }
            path = path.empty() ? fold : path + "\\" + fold;
        }
        return ERROR_SUCCESS;
    });
}

DWORD Hive::DeleteKey(int64_t id, const std::string& parentPath, const std::string& path) {
    std::lock_guard writer(batch_);
    std::lock_guard lock(mutex_);
    if (id == kRootId) return ERROR_ACCESS_DENIED;
    return Write([&]() -> DWORD {
        if (DWORD err = KeyMissing(id); err != ERROR_SUCCESS) return err;
        {
            // The inner scope resets this query before the rows of keys are deleted.
            Use q(st_->hasChild);
            int rc = q.Int(1, id).Step();
            if (rc == SQLITE_ROW) return ERROR_ACCESS_DENIED;
            if (rc != SQLITE_DONE) return FromSqlite(rc);
        }
        // The values are deleted by hand because the tables have no cascade; left behind, they
        // would belong to no key.
        if (DWORD err = Use(st_->deleteKeyValues).Int(1, id).Run(); err != ERROR_SUCCESS) return err;
        if (DWORD err = Use(st_->deleteKey).Int(1, id).Run(); err != ERROR_SUCCESS) return err;
        // Two records are written: one wakes watchers of the parent's list of sub-keys, the other
        // those of the deleted key's own path.
        if (DWORD err = AddChange(parentPath, REG_NOTIFY_CHANGE_NAME); err != ERROR_SUCCESS) return err;
        return AddChange(path, REG_NOTIFY_CHANGE_NAME);
    });
}

DWORD Hive::ReadValue(int64_t key, std::wstring_view name, ValueSink sink) {
    CountRead();
    const std::string fold = FoldedUtf8(name);
    std::lock_guard lock(mutex_);
    Use q(st_->readValue);
    int rc = q.Int(1, key).Text(2, fold).Step();
    // The sink runs while the lock is held and before q is reset, because the data pointer belongs
    // to the current row. A sink that needs the bytes later has to copy them.
    if (rc == SQLITE_ROW) return sink(DWORD(q.ColInt(0)), q.ColBlob(1), q.ColBytes(1));
    if (rc != SQLITE_DONE) return FromSqlite(rc);
    return Absent(key, ERROR_FILE_NOT_FOUND);
}

DWORD Hive::SetValue(int64_t key, const std::string& keyPath, std::wstring_view name, DWORD type,
                     const uint8_t* data, size_t size) {
    const std::string stored = Utf8(name);
    const std::string fold = FoldedUtf8(name);
    std::lock_guard writer(batch_);
    std::lock_guard lock(mutex_);
    return Write([&]() -> DWORD {
        // Without this check a value could be stored under the id of a deleted key, since the
        // table itself does not refuse it.
        if (key != kRootId) {
            if (DWORD err = KeyMissing(key); err != ERROR_SUCCESS) return err;
        }
        // For a value that exists, only type and data are replaced. It keeps its row id, and so
        // its place in the enumeration, and the spelling of its name from the first write.
        DWORD err = Use(st_->upsertValue).Int(1, key).Text(2, stored).Text(3, fold).Int(4, type).Blob(5, data, size).Run();
        return err == ERROR_SUCCESS ? ValueChanged(key, keyPath) : err;
    }, true);
}

DWORD Hive::DeleteValue(int64_t key, const std::string& keyPath, std::wstring_view name) {
    const std::string fold = FoldedUtf8(name);
    std::lock_guard writer(batch_);
    std::lock_guard lock(mutex_);
    return Write([&]() -> DWORD {
        if (DWORD err = Use(st_->deleteValue).Int(1, key).Text(2, fold).Run(); err != ERROR_SUCCESS) return err;
        // Counts the rows of the delete just run, so it must be asked before ValueChanged runs
        // other statements.
        if (sqlite3_changes(db_) == 0) return Absent(key, ERROR_FILE_NOT_FOUND);
        return ValueChanged(key, keyPath);
    }, true);
}

// Sets the key's write time and adds the change record, or inside a batch puts both off until
// EndBatch.
DWORD Hive::ValueChanged(int64_t key, const std::string& keyPath) {
    if (batchOpen_) {
        batchValueKeys_.emplace(key, keyPath);
        return ERROR_SUCCESS;
    }
    DWORD err = Use(st_->touchKey).Int(1, key).Int(2, int64_t(NowTicks())).Run();
    return err == ERROR_SUCCESS ? AddChange(keyPath, REG_NOTIFY_CHANGE_LAST_SET) : err;
}

DWORD Hive::EnumKey(int64_t key, DWORD index, std::wstring& name, uint64_t& written) {
    CountRead();
    std::lock_guard lock(mutex_);
    Use q(st_->enumKey);
    // Each call skips index rows in folded-name order, so an insertion or deletion between two
    // calls can shift the keys behind it.
    int rc = q.Int(1, key).Int(2, index).Step();
    if (rc == SQLITE_ROW) {
        name = q.ColText(0);
        written = uint64_t(q.ColInt(1));
        return ERROR_SUCCESS;
    }
    if (rc != SQLITE_DONE) return FromSqlite(rc);
    return Absent(key, ERROR_NO_MORE_ITEMS);
}

// SQLite changes this number when another connection commits, not for commits of this one. A
// failed query gives -1, with which no cursor is kept.
int64_t Hive::DataVersion() {
    Use q(st_->dataVersion);
    return q.Step() == SQLITE_ROW ? q.ColInt(0) : -1;
}

DWORD Hive::EnumValue(int64_t key, DWORD index, NamedValueSink sink) {
    CountRead();
    std::lock_guard lock(mutex_);
    // Callers walk a key's values index by index. Skipping to the offset walks every value
    // before it (n² steps for n values); while nobody wrote since the last one was found, the
    // next is simply the one after it. This connection's writes show in the write count, other
    // connections' commits in the data version: the cursor keeps the version read before the
    // look-up that found its value, and a step on counts only when the version read after the
    // step's own look-up is still that one (no commit came in between).
    const auto found = [&](Use& q, int64_t version) {
        valueCursor_ = {key, index, q.ColInt(3), version, writeCount_, version >= 0};
        return sink(q.ColText(0), DWORD(q.ColInt(1)), q.ColBlob(2), q.ColBytes(2));
    };
    const ValueCursor cursor = valueCursor_;
    // The cursor is dropped first and set again only by a look-up that finds a value, so an error
    // or the end of the values leaves none behind.
    valueCursor_.valid = false;
    // After index 3 was found, asking for 4 on the same key takes the short way; asking for 3
    // again or for 5 goes by offset.
    if (cursor.valid && cursor.key == key && index == cursor.index + 1 && cursor.writes == writeCount_) {
        Use q(st_->enumNextValue);
        const int rc = q.Int(1, key).Int(2, cursor.id).Step();
        if ((rc == SQLITE_ROW || rc == SQLITE_DONE) && DataVersion() == cursor.version) {
            if (rc == SQLITE_ROW) return found(q, cursor.version);
            return Absent(key, ERROR_NO_MORE_ITEMS);
        }
    }
    // Read before the look-up: a commit that falls between the two leaves the older version in the
    // cursor, and the next step then fails its comparison and goes by offset.
    const int64_t version = DataVersion();
    Use q(st_->enumValue);
    int rc = q.Int(1, key).Int(2, index).Step();
    if (rc == SQLITE_ROW) return found(q, version);
    if (rc != SQLITE_DONE) return FromSqlite(rc);
    return Absent(key, ERROR_NO_MORE_ITEMS);
}

DWORD Hive::QueryInfo(int64_t key, KeyInfo& info) {
    std::lock_guard lock(mutex_);
    {
        Use q(st_->keyWritten);
        int rc = q.Int(1, key).Step();
        if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
        if (rc != SQLITE_ROW) return FromSqlite(rc);
        info.written = uint64_t(q.ColInt(0));
    }
    {
        // The counts always come as one row, with 0 where there is nothing to measure, so no row
        // means an error. length() counts characters for names and bytes for the data blobs.
        Use q(st_->infoKeys);
        int rc = q.Int(1, key).Step();
        if (rc != SQLITE_ROW) return FromSqlite(rc);
        info.subKeys = DWORD(q.ColInt(0));
        info.maxSubKeyLength = DWORD(q.ColInt(1));
    }
    Use q(st_->infoValues);
    int rc = q.Int(1, key).Step();
    if (rc != SQLITE_ROW) return FromSqlite(rc);
    info.values = DWORD(q.ColInt(0));
    info.maxValueNameLength = DWORD(q.ColInt(1));
    info.maxValueLength = DWORD(q.ColInt(2));
    return ERROR_SUCCESS;
}

// Gives 0 when there are no records yet, so that the first one, numbered 1, counts as later.
DWORD Hive::LastChange(int64_t& seq) {
    std::lock_guard lock(mutex_);
    Use q(st_->lastChange);
    int rc = q.Step();
    if (rc != SQLITE_ROW) return FromSqlite(rc);
    seq = q.ColInt(0);
    return ERROR_SUCCESS;
}

uint64_t Hive::ChangeCounter() {
    // Numbers come from one counter of the process, so that a hive opened again after
    // CloseHives never gives a number its predecessor gave.
    static std::atomic<uint64_t> numbers{0};
    // Taken before the files are looked at: a write that comes in between differs from the saved
    // count at the next asking and gives a new number then.
    const uint64_t writes = writeCount_.load(std::memory_order_acquire);
    std::lock_guard lock(counterLock_);
    // The log first: a commit of another process appends to it, so its size grows, and a restart
    // of the log from its start gives its header new salts (the WAL format); a checkpoint writes
    // the file, and a hive set aside and started again has new inodes. Clock ticks play no part.
    const win::FileStamp log = win::FileStamp::At((path_ + "-wal").c_str());
    std::array<uint8_t, 32> header{};
    // A log whose header cannot be read gives a new number at every asking.
    bool known = true;
    if (log.exists) {
        // The descriptor is kept between calls and opened again only when another file stands
        // under the log's name; the old one would go on showing the replaced log.
        if (logFd_ < 0 || log.dev != logOpened_.dev || log.ino != logOpened_.ino) {
            if (logFd_ >= 0) ::close(logFd_);
            logFd_ = ::open((path_ + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
            logOpened_ = log;
        }
        // An empty log reads 0 bytes, which is no failure: the header stays all zero and compares
        // as such.
        known = logFd_ >= 0 && ::pread(logFd_, header.data(), header.size(), 0) >= 0;
    }
    const win::FileStamp file = win::FileStamp::At(path_.c_str());
    // A counter of 0 means nothing was saved yet, since the numbers given out start at 1. When
    // nothing differs, the saved number is returned again.
    if (!known || seen_.counter == 0 || writes != seen_.writes || file != seen_.file || log != seen_.log ||
        header != seen_.logHeader)
        seen_ = {file, log, header, writes, numbers.fetch_add(1, std::memory_order_relaxed) + 1};
    return seen_.counter;
}

// Lists the records after seq, oldest first. For a seq of 10 and an oldest kept record of 15,
// records 11 to 14 were pruned and gap is set. No records at all means no gap.
DWORD Hive::ChangesSince(int64_t seq, std::vector<Change>& changes, bool& gap) {
    std::lock_guard lock(mutex_);
    changes.clear();
    gap = false;
    Use q(st_->changesSince);
    q.Int(1, seq);
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_->changesSince, 1));
        changes.push_back(Change{q.ColInt(0), p ? p : "", DWORD(q.ColInt(2))});
    }
    if (rc != SQLITE_DONE) return FromSqlite(rc);
    // Pruned past the watcher's position: what it missed is unknown.
    if (!changes.empty() && changes.front().seq > seq + 1) gap = true;
    return ERROR_SUCCESS;
}

void CountRead() { Counters().reads.fetch_add(1, std::memory_order_relaxed); }

StoreCounts Counts() {
    // The two numbers are loaded one after the other, so they need not belong to the same instant.
    return {Counters().reads.load(std::memory_order_relaxed), Counters().writes.load(std::memory_order_relaxed)};
}

// The form in which names are stored for comparing and looked up again. The folds lie in the hive
// files, so a change in the folding would make existing keys and values hard to find.
std::string FoldedUtf8(std::wstring_view name) { return win::WideToUtf8(win::FoldCase(name)); }

// The root's path is empty, so a first-level key gets no leading backslash. CreateKey builds its
// paths in the same shape, and watchers compare against it.
std::string ChildPath(const std::string& parent, std::wstring_view name) {
    return parent.empty() ? FoldedUtf8(name) : parent + "\\" + FoldedUtf8(name);
}

}  // namespace registry
