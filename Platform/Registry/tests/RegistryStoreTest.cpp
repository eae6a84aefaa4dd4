#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "RegistryFixture.h"
#include "WinTesting/NoHome.h"

namespace RegistryStoreTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST_F(RegistryTest, MachineHiveRefusesWritesUnlessMadeWritable) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Lumvue", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, L"v", 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Lumvue", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    registry::SetMachineHiveWritable(true);
    HKEY writable = Create(HKEY_LOCAL_MACHINE, L"Software\\Lumvue");
    ASSERT_EQ(SetDword(writable, L"Shared", 7), ERROR_SUCCESS);
    registry::SetMachineHiveWritable(false);

    // Already open handles lose the right to write too; reading stays.
    EXPECT_EQ(SetDword(writable, L"Shared", 8), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(writable, L"Shared"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Lumvue"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Lumvue", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_ACCESS_DENIED);
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Lumvue", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
              ERROR_SUCCESS);  // creating an existing key for reading opens it
    open_.push_back(key);
    EXPECT_EQ(GetDword(key, L"Shared", 0), 7u);
    HKEY any = nullptr;
    ASSERT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, L"Software\\Lumvue", &any), ERROR_SUCCESS);
    open_.push_back(any);
    EXPECT_EQ(SetDword(any, L"Shared", 9), ERROR_ACCESS_DENIED);

    // The user hive is writable all along.
    EXPECT_EQ(SetDword(Create(HKEY_CURRENT_USER, L"Software\\Lumvue"), L"Shared", 1), ERROR_SUCCESS);
}

// CI runs as root, for whom file permissions mean nothing: the refusing side runs as
// an unprivileged user in a child process.
TEST_F(RegistryTest, HiveFileWithoutWritePermissionRefusesWrites) {
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Lumvue");
    ASSERT_EQ(SetDword(key, L"Kept", 5), ERROR_SUCCESS);
    RegCloseKey(key);
    open_.clear();
    registry::CloseHives();  // the last connection folds the log into the file

    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const auto& entry : fs::directory_iterator(dir_))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    int status = InChild([] {
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) return 10;
        }
        registry::SetMachineHiveWritable(true);
        HKEY k = nullptr;
        if (LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Lumvue", 0, KEY_READ, &k); rc != ERROR_SUCCESS) return 100 + rc;
        if (GetDword(k, L"Kept", 0) != 5) return 12;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Lumvue", 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) !=
            ERROR_ACCESS_DENIED)
            return 13;
        if (SetDword(HKEY_CURRENT_USER, L"v", 1) != ERROR_ACCESS_DENIED) return 14;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(RegistryTest, DamagedHiveIsSetAsideAndReported) {
    const std::string garbage(8192, 'x');
    std::ofstream(dir_ / "user.db", std::ios::binary) << garbage;
    std::vector<std::string> log;
    registry::SetLogSink([&](const std::string& line) { log.push_back(line); });

    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Fresh");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(SetDword(key, L"v", 1), ERROR_SUCCESS);

    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("damaged"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find((dir_ / "user.db").string()), std::string::npos) << log[0];
    int asideCount = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("user.db.damaged-", 0) != 0) continue;
        ++asideCount;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, garbage);  // set aside untouched, never overwritten
    }
    EXPECT_EQ(asideCount, 1);
}

TEST_F(RegistryTest, TwoProcessesWritingOneKeyLoseNothing) {
    constexpr int kPerProcess = 1000;
    Create(HKEY_CURRENT_USER, L"Software\\Stress");
    for (HKEY k : open_) RegCloseKey(k);
    open_.clear();
    registry::CloseHives();

    auto writer = [](int who) {
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Stress", 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return 1;
        for (int i = 0; i < kPerProcess; ++i) {
            std::wstring name = L"p" + std::to_wstring(who) + L"-" + std::to_wstring(i);
            if (SetDword(k, name.c_str(), DWORD(who * 100000 + i)) != ERROR_SUCCESS) return 2;
        }
        return 0;
    };
    pid_t children[2];
    for (int who = 0; who < 2; ++who) {
        children[who] = fork();
        if (children[who] == 0) _exit(writer(who));
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Stress");
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, DWORD(2 * kPerProcess));
    for (int who = 0; who < 2; ++who) {
        for (int i = 0; i < kPerProcess; ++i) {
            std::wstring name = L"p" + std::to_wstring(who) + L"-" + std::to_wstring(i);
            ASSERT_EQ(GetDword(key, name.c_str(), 0xFFFFFFFF), DWORD(who * 100000 + i)) << win::WideToUtf8(name);
        }
    }
}

namespace {

// Writes a value under `path` every few milliseconds until `stop` is readable, so
// that a watcher in the parent sees a change whenever it starts waiting; says on
// `ready` when the first write is done.
int KeepWriting(const wchar_t* path, int stop, int ready) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
        return 1;
    for (DWORD i = 0;; ++i) {
        if (RegSetValueExW(k, L"Tick", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4) != ERROR_SUCCESS) return 2;
        if (i == 0 && write(ready, "r", 1) != 1) return 3;
        pollfd p{stop, POLLIN, 0};
        if (poll(&p, 1, 10) != 0) return 0;
    }
}

}  // namespace

TEST_F(RegistryTest, ChangeByAnotherProcessWakesWatcherWithinASecond) {
    HKEY watched = Create(HKEY_CURRENT_USER, L"Software\\Handover");
    for (HKEY k : open_) RegCloseKey(k);
    open_.clear();
    registry::CloseHives();

    int pipeFds[2], readyFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    ASSERT_EQ(pipe(readyFds), 0);
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[1]);
        close(readyFds[0]);
        _exit(KeepWriting(L"Software\\Handover\\Deep\\Er", pipeFds[0], readyFds[1]));
    }
    close(pipeFds[0]);
    close(readyFds[1]);
    // The writer runs (its start-up is not what is measured).
    pollfd ready{readyFds[0], POLLIN, 0};
    EXPECT_EQ(poll(&ready, 1, 30000), 1);
    close(readyFds[0]);

    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Handover", 0, KEY_NOTIFY, &watched), ERROR_SUCCESS);
    open_.push_back(watched);
    const auto start = std::chrono::steady_clock::now();
    LONG rc = RegWaitForChange(watched, TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, 5000, -1);
    const auto waited = std::chrono::steady_clock::now() - start;
    close(pipeFds[1]);
    int status = 0;
    waitpid(child, &status, 0);

    EXPECT_EQ(rc, ERROR_SUCCESS);
    EXPECT_LT(waited, 1s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A cache kept against the change counter holds while nobody writes, and reads again after every
// commit of another process, which it sees only through the hive's files, also across restarts of
// the log (the child's writes are large, so the log is checkpointed and started again from its
// beginning), and after a write of this process that is not even in the files yet (in a batch).
TEST_F(RegistryTest, TheChangeCounterMovesAtEveryCommitOfThisOrAnotherProcessAndOnlyThen) {
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Counted");
    ASSERT_EQ(SetDword(key, L"v", 0), ERROR_SUCCESS);
    uint64_t counter = 0, again = 0;
    EXPECT_EQ(RegGetChangeCounter(key, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegGetChangeCounter(reinterpret_cast<HKEY>(uintptr_t(0x1234)), &counter), ERROR_INVALID_HANDLE);
    ASSERT_EQ(RegGetChangeCounter(key, &counter), ERROR_SUCCESS);
    // Reading moves nothing, right after a write as much as later.
    EXPECT_EQ(GetDword(key, L"v", 9), 0u);
    ASSERT_EQ(RegGetChangeCounter(key, &again), ERROR_SUCCESS);
    EXPECT_EQ(again, counter);

    // Another process writes while this one keeps its hive open (a forked child opens its own
    // connection), one commit at a time, each seen here before the next.
    constexpr DWORD kCommits = 120;
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(toParent[0]);
        close(toChild[1]);
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Counted", 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) _exit(1);
        std::vector<uint8_t> blob(48 * 1024);
        for (DWORD i = 1; i <= kCommits; ++i) {
            // A new blob and the number in one commit, so that the log grows by a dozen pages a commit.
            std::fill(blob.begin(), blob.end(), uint8_t(i));
            registry::WriteBatch batch;
            if (RegSetValueExW(k, L"blob", 0, REG_BINARY, blob.data(), DWORD(blob.size())) != ERROR_SUCCESS) _exit(2);
            if (SetDword(k, L"v", i) != ERROR_SUCCESS) _exit(3);
            if (batch.End() != ERROR_SUCCESS) _exit(4);
            char go = 0;
            if (write(toParent[1], "w", 1) != 1 || read(toChild[0], &go, 1) != 1) _exit(5);
        }
        _exit(0);
    }
    close(toParent[1]);
    close(toChild[0]);
    const fs::path log = fs::path(dir_) / "user.db-wal";
    uint64_t largest = 0;
    int restarts = 0;
    for (DWORD i = 1; i <= kCommits; ++i) {
        char wrote = 0;
        ASSERT_EQ(read(toParent[0], &wrote, 1), 1) << "the writer ended at commit " << i;
        ASSERT_EQ(RegGetChangeCounter(key, &again), ERROR_SUCCESS);
        EXPECT_NE(again, counter) << "commit " << i << " of another process was not seen";
        EXPECT_EQ(GetDword(key, L"v", 0), i);
        counter = again;
        ASSERT_EQ(RegGetChangeCounter(key, &again), ERROR_SUCCESS);
        EXPECT_EQ(again, counter) << "moved without a commit after commit " << i;
        std::error_code error;
        const uint64_t size = fs::file_size(log, error);
        restarts += size < largest;
        largest = std::max(largest, size);
        ASSERT_EQ(write(toChild[1], "g", 1), 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(toParent[0]);
    close(toChild[1]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_GE(restarts, 1) << "the log was never started again, so its restarts went untested";

    {
        registry::WriteBatch batch;
        ASSERT_EQ(SetDword(key, L"v", 0), ERROR_SUCCESS);
        ASSERT_EQ(RegGetChangeCounter(key, &again), ERROR_SUCCESS);
        EXPECT_NE(again, counter) << "a write inside a batch, which this process reads at once, was not counted";
        EXPECT_EQ(GetDword(key, L"v", 9), 0u);
        counter = again;
    }
    ASSERT_EQ(RegGetChangeCounter(key, &again), ERROR_SUCCESS);
    EXPECT_NE(again, counter) << "the batch's commit was not seen";
}

TEST_F(RegistryTest, WatcherSeesOnlyWhatItAsksFor) {
    HKEY watched = Create(HKEY_CURRENT_USER, L"Software\\Watched");
    HKEY deep = Create(watched, L"A\\B");
    std::atomic<bool> stop{false};
    std::atomic<int> phase{0};

    // A writer thread that keeps making the change of the current phase.
    std::thread writer([&] {
        DWORD i = 0;
        while (!stop) {
            switch (phase.load()) {
                case 0: SetDword(deep, L"v", ++i); break;    // value deep in the subtree
                case 1: SetDword(watched, L"v", ++i); break;  // value on the key itself
                default: break;
            }
            std::this_thread::sleep_for(5ms);
        }
    });
    // Deep change: seen with the subtree, not without it.
    EXPECT_EQ(RegWaitForChange(watched, TRUE, REG_NOTIFY_CHANGE_LAST_SET, 5000, -1), ERROR_SUCCESS);
    EXPECT_EQ(RegWaitForChange(watched, FALSE, REG_NOTIFY_CHANGE_LAST_SET, 150, -1), WAIT_TIMEOUT);
    // Value change on the key: not a name change.
    phase = 1;
    EXPECT_EQ(RegWaitForChange(watched, FALSE, REG_NOTIFY_CHANGE_LAST_SET, 5000, -1), ERROR_SUCCESS);
    EXPECT_EQ(RegWaitForChange(watched, TRUE, REG_NOTIFY_CHANGE_NAME, 150, -1), WAIT_TIMEOUT);
    phase = 2;
    stop = true;
    writer.join();

    // A stop request ends the wait at once.
    int stopFd = eventfd(1, EFD_CLOEXEC);
    ASSERT_GE(stopFd, 0);
    EXPECT_EQ(RegWaitForChange(watched, TRUE, REG_NOTIFY_CHANGE_LAST_SET, INFINITE, stopFd), ERROR_CANCELLED);
    close(stopFd);
    EXPECT_EQ(RegWaitForChange(watched, TRUE, 0, 10, -1), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, DeletingASubKeyWakesANameWatcher) {
    HKEY watched = Create(HKEY_CURRENT_USER, L"Software\\Names");
    Create(watched, L"Gone");
    std::atomic<bool> done{false};
    std::thread deleter([&] {
        // Deleting and creating again until the watcher has returned.
        while (!done) {
            RegDeleteKeyW(watched, L"Gone");
            HKEY k = nullptr;
            if (RegCreateKeyExW(watched, L"Gone", 0, nullptr, 0, KEY_READ, nullptr, &k, nullptr) == ERROR_SUCCESS)
                RegCloseKey(k);
            std::this_thread::sleep_for(5ms);
        }
    });
    EXPECT_EQ(RegWaitForChange(watched, FALSE, REG_NOTIFY_CHANGE_NAME, 5000, -1), ERROR_SUCCESS);
    done = true;
    deleter.join();
}

TEST_F(RegistryTest, WriteBatchIsOneTransactionDurableWhenTheOutermostEnds) {
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Lumvue");
    auto seenByAnotherProcess = [] {
        return InChild([] {
            HKEY k = nullptr;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Lumvue", 0, KEY_READ, &k) != ERROR_SUCCESS) return 2;
            return GetDword(k, L"A", 0) == 1 && GetDword(k, L"B", 0) == 2 ? 0 : 1;
        });
    };
    const auto before = registry::Counts();
    {
        registry::WriteBatch outer;
        {
            registry::WriteBatch inner;
            ASSERT_EQ(SetDword(key, L"A", 1), ERROR_SUCCESS);
        }
        ASSERT_EQ(SetDword(key, L"B", 2), ERROR_SUCCESS);
        // A failing write inside the batch leaves the others standing.
        EXPECT_EQ(RegDeleteValueW(key, L"Missing"), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(GetDword(key, L"A", 0), 1u);  // this process sees its own writes
        EXPECT_NE(seenByAnotherProcess(), 0);
        EXPECT_EQ(outer.End(), DWORD(ERROR_SUCCESS));
    }
    EXPECT_EQ(seenByAnotherProcess(), 0);
    const auto after = registry::Counts();
    EXPECT_EQ(after.writes - before.writes, 3u);
}

// A cancelled batch keeps nothing, also of an inner batch's writes, and leaves the hive
// file as it was; the store's write seam fails one chosen write and changes nothing.
TEST_F(RegistryTest, CancelledBatchLeavesTheHiveAsItWas) {
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Lumvue");
    ASSERT_EQ(SetDword(key, L"Kept", 7), ERROR_SUCCESS);
    RegCloseKey(key);
    open_.clear();
    registry::CloseHives();
    const fs::path hive = fs::path(dir_) / "user.db";
    auto bytes = [&] {
        std::ifstream in(hive, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    ASSERT_FALSE(before.empty());

    key = Create(HKEY_CURRENT_USER, L"Software\\Lumvue");
    {
        registry::WriteBatch batch;
        {
            registry::WriteBatch inner;
            ASSERT_EQ(SetDword(key, L"Inner", 1), ERROR_SUCCESS);
        }
        ASSERT_EQ(RegDeleteValueW(key, L"Kept"), ERROR_SUCCESS);
        ASSERT_EQ(SetDword(key, L"New", 2), ERROR_SUCCESS);
        EXPECT_EQ(batch.Cancel(), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(batch.Cancel(), DWORD(ERROR_INVALID_FUNCTION));  // already ended
    }
    EXPECT_EQ(GetDword(key, L"Kept", 0), 7u);
    EXPECT_EQ(GetDword(key, L"New", 0), 0u);
    EXPECT_EQ(GetDword(key, L"Inner", 0), 0u);

    // The second write from now fails with the chosen error and writes nothing.
    registry::InjectWriteFault(2, ERROR_DISK_FULL);
    EXPECT_EQ(SetDword(key, L"First", 1), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, L"Second", 2), DWORD(ERROR_DISK_FULL));
    EXPECT_EQ(SetDword(key, L"Third", 3), ERROR_SUCCESS);
    EXPECT_EQ(GetDword(key, L"Second", 0), 0u);
    ASSERT_EQ(RegDeleteValueW(key, L"First"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueW(key, L"Third"), ERROR_SUCCESS);
    RegCloseKey(key);
    open_.clear();
    registry::CloseHives();
    // Writes that ran leave a changed file; the check is of the cancelled batch alone.
    key = Create(HKEY_CURRENT_USER, L"Software\\Lumvue");
    RegCloseKey(key);
    open_.clear();
    registry::CloseHives();
    const std::string middle = bytes();
    key = Create(HKEY_CURRENT_USER, L"Software\\Lumvue");
    {
        registry::WriteBatch batch;
        ASSERT_EQ(SetDword(key, L"Gone", 1), ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteValueW(key, L"Kept"), ERROR_SUCCESS);
        batch.Cancel();
    }
    RegCloseKey(key);
    open_.clear();
    registry::CloseHives();
    EXPECT_TRUE(bytes() == middle) << "the cancelled batch changed the hive file";
}

TEST_F(RegistryTest, WritesOfOtherThreadsWaitForTheBatch) {
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Lumvue");
    std::atomic<bool> written{false};
    std::thread other;
    {
        registry::WriteBatch batch;
        ASSERT_EQ(SetDword(key, L"Mine", 1), ERROR_SUCCESS);
        other = std::thread([&] {
            EXPECT_EQ(SetDword(key, L"Theirs", 2), ERROR_SUCCESS);
            written = true;
        });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(written);
    }
    other.join();
    EXPECT_EQ(GetDword(key, L"Theirs", 0), 2u);
    EXPECT_EQ(GetDword(key, L"Mine", 0), 1u);
}

// A look-up in a hive without a file finds nothing and leaves no file behind; the first
// write makes the file, and look-ups then see it.
TEST_F(RegistryTest, LookUpInAHiveWithoutFileCreatesNoFile) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vyk Systems\\ResourceLangID", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(fs::exists(fs::path(dir_) / "machine.db"));

    registry::SetMachineHiveWritable(true);
    SetDword(Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vyk Systems\\ResourceLangID"), L"/opt/p", 1031);
    registry::CloseHives();
    ASSERT_TRUE(fs::exists(fs::path(dir_) / "machine.db"));
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vyk Systems\\ResourceLangID", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    open_.push_back(key);
    EXPECT_EQ(GetDword(key, L"/opt/p", 0), 1031u);
}

// Each start writes its settings one commit at a time, keeps a key handle open to the end
// (as the programs do) and exits after closing the hives, never returning through
// destructors. The kept write-ahead log must not grow with the starts, and nothing
// written is lost.
TEST_F(RegistryTest, WriteAheadLogStaysSmallOverManyStarts) {
    constexpr int kStarts = 25, kValuesPerStart = 40;
    constexpr uintmax_t kMaxLogBytes = 64 * 1024;
    const fs::path log = dir_ / "user.db-wal";
    for (int start = 0; start < kStarts; ++start) {
        int status = InChild([start] {
            HKEY k = nullptr;
            if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Starts", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                                nullptr) != ERROR_SUCCESS)
                return 1;
            const std::wstring text(200, L'a' + wchar_t(start % 26));
            for (int i = 0; i < kValuesPerStart; ++i) {
                const std::wstring name = L"s" + std::to_wstring(start) + L"-" + std::to_wstring(i);
                if (SetString(k, name.c_str(), text) != ERROR_SUCCESS) return 2;
            }
            registry::CloseHives();  // `k` stays open: it keeps the connection past this
            return 0;
        });
        ASSERT_EQ(status, 0) << "start " << start;
        ASSERT_TRUE(fs::exists(log));  // kept for processes that may only read the hive
        EXPECT_LE(fs::file_size(log), kMaxLogBytes) << "after start " << start;
    }

    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Starts");
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, DWORD(kStarts * kValuesPerStart));
    const auto expected = win::WideToUtf16LE(std::wstring(200, L'a' + wchar_t((kStarts - 1) % 26)), true);
    std::vector<BYTE> text(1024);
    DWORD size = DWORD(text.size()), type = 0;
    ASSERT_EQ(RegQueryValueExW(key, L"s24-39", nullptr, &type, text.data(), &size), ERROR_SUCCESS);
    text.resize(size);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(std::vector<BYTE>(expected.begin(), expected.end()), text);
}

// Without a home folder (HOME unset and no password entry) and without $XDG_CONFIG_HOME the store
// refuses to start and says why. It never falls back into a shared folder, where anyone could plant
// the hives first: a hive left in /tmp/.config/lumvue once decided which plug-in folders load.
TEST_F(RegistryTest, WithoutAHomeFolderTheStoreRefusesAndAPlantedHiveIsNeverRead) {
    const fs::path shared = "/tmp/.config";
    std::error_code ec;
    if (fs::exists(shared, ec)) GTEST_SKIP() << shared << " is there already and not the test's to change";
    // The planted hive, open to everyone as its planter leaves it.
    const fs::path planted = shared / "lumvue";
    setenv("LUMVUE_REGISTRY_DIR", planted.c_str(), 1);
    registry::CloseHives();
    HKEY key = Create(HKEY_CURRENT_USER, L"Software\\Planted");
    ASSERT_EQ(SetDword(key, L"PlugInFolders", 7), ERROR_SUCCESS);
    RegCloseKey(key);
    open_.clear();
    registry::CloseHives();
    setenv("LUMVUE_REGISTRY_DIR", dir_.c_str(), 1);
    fs::permissions(shared, fs::perms::all);
    fs::permissions(planted, fs::perms::all);
    std::vector<std::string> before;
    for (const auto& entry : fs::directory_iterator(planted)) {
        fs::permissions(entry.path(), fs::perms(0666));
        before.push_back(entry.path().filename().string());
    }

    bool unknownUser = false;
    const int answer = wintest::RunWithoutHome(
        [] {
            unsetenv("LUMVUE_REGISTRY_DIR");
            std::vector<std::string> log;
            registry::SetLogSink([&](const std::string& line) { log.push_back(line); });
            std::string message;
            if (registry::CanStartStore(message)) return 1;
            if (message.find("settings cannot be kept") == std::string::npos) return 2;
            if (!registry::HiveDirectory().empty()) return 3;
            HKEY k = nullptr;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Planted", 0, KEY_READ, &k) != ERROR_PATH_NOT_FOUND) return 4;
            if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                                nullptr) != ERROR_PATH_NOT_FOUND)
                return 5;
            if (GetDword(HKEY_CURRENT_USER, L"PlugInFolders", 0) != 0) return 6;
            // The message is logged once, at the first call that needed a hive.
            if (log != std::vector<std::string>{message}) return 7;
            return 0;
        },
        unknownUser);
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(planted)) after.push_back(entry.path().filename().string());
    fs::remove_all(shared);
    if (!unknownUser) GTEST_SKIP() << "a user without a password entry needs root";
    EXPECT_EQ(answer, 0);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "the planted folder was touched";
}

}  // namespace
}  // namespace RegistryStoreTest_cpp
