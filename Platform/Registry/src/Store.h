// The open hives of this process.
#pragma once

#include <memory>

#include "Hive.h"

namespace registry {

// The hive of that kind, opened on first use from HiveDirectory().
DWORD GetHive(HiveKind kind, std::shared_ptr<Hive>& out);
// True when the hive is not open and its file does not exist: a look-up in it finds nothing,
// and need not create the file.
bool HiveFileMissing(HiveKind kind);

}  // namespace registry

struct HKEY__;

namespace registry {

// What a handle stands for (hive, folded path, access), for the change watcher.
DWORD ResolveKey(HKEY__* key, std::shared_ptr<Hive>& hive, std::string& path, DWORD& access);

}  // namespace registry
