#include "Browser/OptionsDialogs.h"

namespace {
// Set and read on the user-interface thread only.
IOptionsDialogs* g_optionsDialogs = nullptr;
}  // namespace

IOptionsDialogs* GetOptionsDialogs() { return g_optionsDialogs; }
void SetOptionsDialogs(IOptionsDialogs* dialogs) { g_optionsDialogs = dialogs; }
