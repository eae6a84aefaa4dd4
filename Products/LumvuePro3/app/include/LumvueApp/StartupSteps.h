// The headless steps of LumvuePro3's start and exit (docs/startup.md).
#pragma once

#include <filesystem>
#include <string>

#include "Instance/Instance.h"

namespace startup {

inline constexpr const char* kInstanceName = instance::kMainProgramInstance;

// Step 1: the soft limit of open descriptors up to the hard one. False when it could not be raised.
bool RaiseDescriptorLimit();

// Step 1 as well: the malloc arenas the program's threads share. glibc gives each thread that meets
// a busy arena a new one, up to eight per processor, and each arena keeps what its threads freed:
// a scan's threads would leave a hundred megabytes and more resident after their pictures were
// handed on. Two serve the scan's threads (whose time goes to files and decoders, not malloc).
inline constexpr int kMallocArenas = 2;
bool LimitMallocArenas();

// Our own per-user temporary folder (win::UserTempFolder: 0700 and ours, in the runtime or cache
// folder, else made for this process in $TMPDIR); empty path when none can be had.
std::filesystem::path UserTempFolder();

// The unclean-run marker: BeginRun tells whether the last run left it, and leaves it for this
// run; EndRun removes it on a clean exit. `folder` is the runtime folder.
bool BeginRun(const std::filesystem::path& folder);
void EndRun(const std::filesystem::path& folder);

// Step 9 after an unclean run: empties our own temporary folder. Nothing else is deleted.
// Returns the entries removed.
size_t EmptyUserTempFolder();

// Step 11: the catalog's folder with its parents. A folder made here is for its owner only (0700);
// an existing one keeps its mode (a line is logged when others can read it). False when the path
// is not absolute, is the root folder, names something else than a folder, or cannot be made.
bool MakeCatalogFolder(const std::wstring& path);

// One line of the program's log (stderr), as UTF-8.
void LogLine(const std::wstring& line);

// Installs a handler of fatal signals that writes one line to stderr, leaves the marker in place
// and lets the signal end the process; with `on` false, gives those signals their default action
// again (the options' "UseExceptionFilter" switched off).
void UseExceptionFilter(bool on = true);

}  // namespace startup
