// Where the hives live and how the store behaves, beside the registry calls.
//
// Hive files: classes.db (HKEY_CLASSES_ROOT), user.db (HKEY_CURRENT_USER) and
// machine.db (HKEY_LOCAL_MACHINE) in $LUMVUE_REGISTRY_DIR when set, else in lumvue of the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config; win::BaseFolderPath). There is
// no fall-back into a shared folder such as /tmp: anyone could plant the hives there first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Registry/Registry.h"

namespace registry {

// The folder of the hive files, as the next opening of a hive will use it; empty when the user
// has none (no home folder and no $XDG_CONFIG_HOME).
std::string HiveDirectory();

// Whether the store can start. Without a folder for the hives it refuses: `message` says why, for
// the user, every hive call answers ERROR_PATH_NOT_FOUND and the first one logs the message. The
// programs ask before anything else reads a setting, and end when it refuses.
bool CanStartStore(std::string& message);

// The machine hive refuses writes (ERROR_ACCESS_DENIED) unless made writable here
// or by LUMVUE_REGISTRY_MACHINE_WRITABLE=1 in the environment. A hive file the
// process cannot write refuses writes whatever this says.
void SetMachineHiveWritable(bool writable);
bool MachineHiveWritable();

// Closes the open hives; the next call opens them again from HiveDirectory().
// Open key handles keep their own hive alive until they are closed.
void CloseHives();

// Receives the store's log lines (a damaged hive set aside); by default they go to
// standard error and syslog. An empty function restores the default.
void SetLogSink(std::function<void(const std::string&)> sink);

// Hive operations of this process so far: key look-ups, value reads and
// enumerations count as reads, every write call as a write.
struct StoreCounts {
    uint64_t reads = 0;
    uint64_t writes = 0;
};
StoreCounts Counts();

// A seam for tests: the `nth` write call (1-based) of this process from now on fails with `err`
// and changes nothing; 0 disarms it. Off unless a test arms it.
void InjectWriteFault(int nth, DWORD err);

class Hive;

// Makes every write of this thread to the hive of `root` one transaction, durable
// when the outermost batch ends (batches nest). A write that fails inside the batch
// leaves nothing behind and the others stand. While a batch lives, writes of other
// threads to that hive wait for it, so the batch must not wait for them; their reads
// see the batch's writes at once.
class WriteBatch {
public:
    explicit WriteBatch(HKEY root = HKEY_CURRENT_USER);
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Ends the batch now; the result of the commit of the outermost batch (0 for an
    // inner one, or when the hive could not be opened and the writes failed anyway).
    DWORD End();
    // Ends the batch with nothing of it kept: every write since the outermost batch of this
    // thread began is undone (an inner batch cancels the outer one's writes too). When the
    // hive could not begin the transaction the writes already stand: ERROR_INVALID_FUNCTION.
    DWORD Cancel();

private:
    std::shared_ptr<Hive> hive_;
};

}  // namespace registry
