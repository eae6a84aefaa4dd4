// One hive: a SQLite database file of keys and values, with one connection per
// process, its prepared statements and a lock that serialises their use.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Win/FileStamp.h"
#include "Win/WinError.h"
#include "Win/WinTypes.h"

struct sqlite3;
struct sqlite3_stmt;

namespace registry {

enum class HiveKind { Classes = 0, User = 1, Machine = 2 };
inline constexpr int kHiveCount = 3;

// A non-owning reference to a callable, so that callbacks cost no allocation.
template <typename Sig>
class FunctionRef;
template <typename R, typename... A>
class FunctionRef<R(A...)> {
public:
    template <typename F>
    FunctionRef(F&& f)  // NOLINT: implicit on purpose
        : obj_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* o, A... a) -> R { return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<A>(a)...); }) {}
    R operator()(A... a) const { return call_(obj_, std::forward<A>(a)...); }

private:
    void* obj_;
    R (*call_)(void*, A...);
};

struct Change {
    int64_t seq = 0;
    std::string path;  // folded key path below the hive root, "" for the root
    DWORD kind = 0;    // REG_NOTIFY_CHANGE_NAME or REG_NOTIFY_CHANGE_LAST_SET
};

struct KeyInfo {
    DWORD subKeys = 0, maxSubKeyLength = 0;
    DWORD values = 0, maxValueNameLength = 0, maxValueLength = 0;
    uint64_t written = 0;  // FILETIME ticks
};

// Called with a value's type and bytes while the hive is locked.
using ValueSink = FunctionRef<DWORD(DWORD type, const uint8_t* data, size_t size)>;
using NamedValueSink = FunctionRef<DWORD(std::wstring_view name, DWORD type, const uint8_t* data, size_t size)>;

class Hive {
public:
    static constexpr int64_t kRootId = 1;

    // Opens the hive file in `directory`, creating it when missing. A damaged file is
    // moved aside (and logged) and an empty hive started in its place.
    static DWORD Open(HiveKind kind, const std::string& directory, std::shared_ptr<Hive>& out);
    ~Hive();
    Hive(const Hive&) = delete;
    Hive& operator=(const Hive&) = delete;

    HiveKind Kind() const { return kind_; }
    const std::string& FilePath() const { return path_; }
    pid_t Owner() const { return owner_; }
    bool Writable() const;

    // Key paths are lists of names; `path` arguments are folded paths for change records.
    DWORD FindKey(int64_t start, const std::vector<std::wstring>& names, int64_t& id);
    DWORD CreateKey(int64_t start, const std::string& startPath, const std::vector<std::wstring>& names,
                    int64_t& id, bool& created);
    // Deletes a key without sub-keys, with its values.
    DWORD DeleteKey(int64_t id, const std::string& parentPath, const std::string& path);

    DWORD ReadValue(int64_t key, std::wstring_view name, ValueSink sink);
    DWORD SetValue(int64_t key, const std::string& keyPath, std::wstring_view name, DWORD type, const uint8_t* data,
                   size_t size);
    DWORD DeleteValue(int64_t key, const std::string& keyPath, std::wstring_view name);

    DWORD EnumKey(int64_t key, DWORD index, std::wstring& name, uint64_t& written);
    DWORD EnumValue(int64_t key, DWORD index, NamedValueSink sink);
    DWORD QueryInfo(int64_t key, KeyInfo& info);

    // A write batch of this thread: every write until the outermost EndBatch is one
    // transaction (each write a savepoint inside it). Writes of other threads wait.
    void BeginBatch();
    // `cancel`: the outermost batch rolls back instead of committing.
    DWORD EndBatch(bool cancel = false);

    // Folds the write-ahead log into the file and truncates it, when no other process
    // is using the hive; a key handle left open may keep the connection past closing.
    void FoldLog();

    DWORD LastChange(int64_t& seq);
    // A number that moves whenever the hive may have changed since it was last asked: every
    // write of this process moves it, another process's commit through the stat() of the file
    // and its log and the log's header (RegGetChangeCounter).
    uint64_t ChangeCounter();
    // Changes after `seq`; `gap` is set when some of them were already pruned.
    DWORD ChangesSince(int64_t seq, std::vector<Change>& changes, bool& gap);

private:
    struct Statements;
    Hive(HiveKind kind, std::string path, sqlite3* db, bool readOnly);
    DWORD Prepare(bool& damaged);
    DWORD KeyMissing(int64_t key);  // ERROR_KEY_DELETED or the error of asking
    // What a lookup under `key` that found nothing answers: `absent`, unless the key
    // itself is gone.
    DWORD Absent(int64_t key, DWORD absent);
    // `oneChange`: the body changes at most one row, so inside a batch it needs no
    // savepoint of its own.
    DWORD Write(FunctionRef<DWORD()> body, bool oneChange = false);
    // A value of `key` was written or deleted: at once, or once per key when the batch ends.
    DWORD ValueChanged(int64_t key, const std::string& keyPath);
    DWORD AddChange(const std::string& path, DWORD kind);
    // Writers of all processes take turns on the hive's ".writers" file: SQLite's busy
    // wait polls with growing sleeps, so one process writing steadily could starve
    // another past the busy timeout. Held from the write's BEGIN to its end; readers
    // and openers never wait for it.
    void TakeWriterTurn();
    void EndWriterTurn();

    const HiveKind kind_;
    const std::string path_;
    sqlite3* db_;
    const bool readOnly_;
    const pid_t owner_;
    std::recursive_mutex batch_;  // taken before mutex_ by every writer and held by a batch
    int batchDepth_ = 0;
    bool batchOpen_ = false;  // the batch's transaction began
    bool batchWrote_ = false;  // and wrote something (else it ends without pruning)
    bool batchCancelled_ = false;  // an inner batch was cancelled: the outermost rolls back
    std::map<int64_t, std::string> batchValueKeys_;  // keys whose values the batch changed
    std::mutex mutex_;
    // PRAGMA data_version: changes when another connection committed since the last asking.
    int64_t DataVersion();
    // The value EnumValue found last (under mutex_), where the next index's search starts while
    // neither another connection (`version`) nor this one (`writes`) changed the hive since.
    struct ValueCursor {
        int64_t key = 0;
        DWORD index = 0;
        int64_t id = 0;
        int64_t version = -1;
        uint64_t writes = 0;
        bool valid = false;
    } valueCursor_;
    // Writes of this connection: moved under mutex_, read without it by ChangeCounter.
    std::atomic<uint64_t> writeCount_{0};
    // What ChangeCounter saw last, and the number it gave for it.
    struct SeenFiles {
        win::FileStamp file, log;
        std::array<uint8_t, 32> logHeader{};
        uint64_t writes = 0;
        uint64_t counter = 0;
    };
    std::mutex counterLock_;
    SeenFiles seen_;
    // The log, open for its header while its inode is `logFd_`'s (under counterLock_). Never closed
    // while that inode is the log SQLite uses: closing a descriptor drops the process's POSIX
    // locks on the file.
    int logFd_ = -1;
    win::FileStamp logOpened_;
    std::unique_ptr<Statements> st_;
    int writerTurnFd_ = -1;  // -1 when the file cannot be opened
    bool holdsWriterTurn_ = false;
};

// The hive's file name in the hive folder.
const char* FileNameOf(HiveKind kind);

// Operations of this process on all hives, for tests and benchmarks.
void CountRead();

// Folded path of `name` below `parent` ("" is the root).
std::string ChildPath(const std::string& parent, std::wstring_view name);
std::string FoldedUtf8(std::wstring_view name);

// Log line sink of the store (RegistryStore.h).
void Log(const std::string& line);

}  // namespace registry
