/*
 * Keeps one process-wide copy of each hook set, value-initialised at start; a setter replaces its
 * whole set, and a getter returns a reference to the live copy.
 */
#include "Data/DataManagerHooks.h"

namespace {
DataManagerHooks g_hooks{};
PrivateFolderDialogHooks g_privateHooks{};
}  // namespace

void SetDataManagerHooks(const DataManagerHooks& hooks) { g_hooks = hooks; }
const DataManagerHooks& GetDataManagerHooks() { return g_hooks; }
void SetPrivateFolderDialogHooks(const PrivateFolderDialogHooks& hooks) { g_privateHooks = hooks; }
const PrivateFolderDialogHooks& GetPrivateFolderDialogHooks() { return g_privateHooks; }
