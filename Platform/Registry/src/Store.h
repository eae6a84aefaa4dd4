// The open hives of this process.
#pragma once

#include <memory>

#include "Hive.h"

namespace registry {

// The hive of that kind, opened on first use from HiveDirectory().
DWORD GetHive(HiveKind kind, std::shared_ptr<Hive>& out);

}  // namespace registry

struct HKEY__;

namespace registry {

// What a handle stands for (hive, folded path, access), for the change watcher.
DWORD ResolveKey(HKEY__* key, std::shared_ptr<Hive>& hive, std::string& path, DWORD& access);

}  // namespace registry
