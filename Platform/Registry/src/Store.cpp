// Where the hives live, which are open, and the store's settings.
#include "Store.h"

#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "Registry/RegistryStore.h"
#include "Win/BaseFolders.h"

namespace registry {
namespace {

bool EnvFlag(const char* name) {
    const char* v = std::getenv(name);
    return v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0 || std::strcmp(v, "yes") == 0);
}

std::atomic<bool>& MachineWritableFlag() {
    static std::atomic<bool> flag{EnvFlag("LUMVUE_REGISTRY_MACHINE_WRITABLE")};
    return flag;
}

struct Hives {
    std::mutex mutex;
    std::shared_ptr<Hive> open[kHiveCount];
    std::mutex sinkMutex;  // apart: hives log while being opened under `mutex`
    std::function<void(const std::string&)> sink;
};

Hives& State() {
    static Hives* hives = new Hives;  // never destroyed: handles may outlive static destruction
    return *hives;
}

// A hive inherited across fork() belongs to the parent's connection: it is left alone
// (never used, closed or checkpointed here) and the slot emptied.
bool LeftInherited(std::shared_ptr<Hive>& slot) {
    if (!slot || slot->Owner() == getpid()) return false;
    (void)new std::shared_ptr<Hive>(std::move(slot));
    slot.reset();
    return true;
}

}  // namespace

std::string HiveDirectory() {
    if (const char* dir = std::getenv("LUMVUE_REGISTRY_DIR"); dir && *dir) return dir;
    std::error_code error;
    const std::filesystem::path config = win::BaseFolderPath(win::BaseFolder::Config, error);
    return config.empty() ? std::string() : (config / "lumvue").string();
}

bool CanStartStore(std::string& message) {
    message.clear();
    if (!HiveDirectory().empty()) return true;
    message = "The settings cannot be kept: there is no folder for them. Neither HOME nor XDG_CONFIG_HOME is "
              "set to an absolute path, and the password database names no home folder for user " +
              std::to_string(::getuid()) + ".";
    return false;
}

void SetMachineHiveWritable(bool writable) { MachineWritableFlag() = writable; }
bool MachineHiveWritable() { return MachineWritableFlag(); }

void CloseHives() {
    Hives& s = State();
    std::shared_ptr<Hive> closing[kHiveCount];
    {
        std::lock_guard lock(s.mutex);
        for (int i = 0; i < kHiveCount; ++i) {
            LeftInherited(s.open[i]);
            closing[i] = std::move(s.open[i]);
        }
    }
    // Outside the lock: a batch of another thread, which may be waiting for it, ends first.
    for (auto& h : closing)
        if (h) h->FoldLog();
}

void SetLogSink(std::function<void(const std::string&)> sink) {
    Hives& s = State();
    std::lock_guard lock(s.sinkMutex);
    s.sink = std::move(sink);
}

void Log(const std::string& line) {
    Hives& s = State();
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard lock(s.sinkMutex);
        sink = s.sink;
    }
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    syslog(LOG_WARNING, "%s", line.c_str());
}

bool HiveFileMissing(HiveKind kind) {
    Hives& s = State();
    std::lock_guard lock(s.mutex);
    if (s.open[int(kind)]) return false;
    const std::string directory = HiveDirectory();
    struct stat st {};
    return !directory.empty() && ::stat((directory + "/" + FileNameOf(kind)).c_str(), &st) != 0 && errno == ENOENT;
}

DWORD GetHive(HiveKind kind, std::shared_ptr<Hive>& out) {
    Hives& s = State();
    std::lock_guard lock(s.mutex);
    auto& slot = s.open[int(kind)];
    LeftInherited(slot);
    if (!slot) {
        // No folder of the user's own: a shared one (such as /tmp) would let anyone plant the hive.
        const std::string directory = HiveDirectory();
        if (directory.empty()) {
            static std::once_flag told;
            std::call_once(told, [] {
                std::string message;
                CanStartStore(message);
                Log(message);
            });
            return ERROR_PATH_NOT_FOUND;
        }
        if (DWORD err = Hive::Open(kind, directory, slot); err != ERROR_SUCCESS) return err;
    }
    out = slot;
    return ERROR_SUCCESS;
}

WriteBatch::WriteBatch(HKEY root) {
    HiveKind kind = HiveKind::User;
    if (root == HKEY_LOCAL_MACHINE) kind = HiveKind::Machine;
    else if (root == HKEY_CLASSES_ROOT) kind = HiveKind::Classes;
    if (GetHive(kind, hive_) == ERROR_SUCCESS) hive_->BeginBatch();
}

WriteBatch::~WriteBatch() { End(); }

DWORD WriteBatch::End() {
    if (!hive_) return ERROR_SUCCESS;
    DWORD err = hive_->EndBatch();
    hive_.reset();
    return err;
}

DWORD WriteBatch::Cancel() {
    if (!hive_) return ERROR_INVALID_FUNCTION;
    DWORD err = hive_->EndBatch(true);
    hive_.reset();
    return err;
}

}  // namespace registry
