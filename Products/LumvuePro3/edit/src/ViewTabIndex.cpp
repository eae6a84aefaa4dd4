#include "Edit/ViewTabIndex.h"

namespace {
// User-interface thread only, as the tabs themselves.
bool g_originalPresent = true;
}  // namespace

int OriginalTabIndex() { return g_originalPresent ? 0 : -1; }
int EditedTabIndex() { return g_originalPresent ? 1 : 0; }
int ThirdTabIndex() { return g_originalPresent ? 2 : 1; }
void SetOriginalTabPresent(bool present) { g_originalPresent = present; }
