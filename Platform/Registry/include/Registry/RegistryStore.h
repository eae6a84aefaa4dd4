// Where the hives live and how the store behaves, beside the registry calls.
//
// Hive files: classes.db (HKEY_CLASSES_ROOT), user.db (HKEY_CURRENT_USER) and
// machine.db (HKEY_LOCAL_MACHINE) in $LUMVUE_REGISTRY_DIR when set, else in
// $XDG_CONFIG_HOME/lumvue (default ~/.config/lumvue).
#pragma once

#include <functional>
#include <string>

namespace registry {

// The folder of the hive files, as the next opening of a hive will use it.
std::string HiveDirectory();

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

}  // namespace registry
