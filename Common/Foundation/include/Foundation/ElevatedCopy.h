// Putting a file where the program's own files live (a downloaded plug-in into
// the plug-in folder). Nothing here runs with raised rights: the copy is made
// with the user's own rights where the user may write, and fails cleanly
// elsewhere; plug-ins the user may not put beside the program go into the
// per-user plug-in folder, which the plug-in manager searches as well.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

// Copies `source` over `destination` (replacing it) through a temporary file
// in the destination's folder, renamed into place only when complete; the
// source's permission bits are kept. False and `error` set on failure, with
// the destination untouched.
bool CopyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& destination,
                       std::error_code& error);

// Kept for callers written for an elevated helper: `window` is unused. False
// for a missing or over-long (260 characters or more) path, or when the copy
// cannot be made with the user's rights.
bool ElevatedCopyFile(const void* window, const wchar_t* source, const wchar_t* destination);

// $XDG_DATA_HOME/lumvue/PlugIns (~/.local/share/lumvue/PlugIns by default), the
// folder the plug-in manager loads from too. Empty with `error` set when the user
// has no home folder (see shell::BaseFolderPath).
std::filesystem::path GetUserPlugInFolder(std::error_code& error);

// Installs a plug-in file under `fileName`: into `programPlugInFolder` when the
// user may write there, else into the per-user plug-in folder (created when
// missing). Returns the installed path, empty on failure.
std::filesystem::path InstallPlugInFile(const std::filesystem::path& source,
                                        const std::filesystem::path& programPlugInFolder,
                                        const std::wstring& fileName);

// The same for contents that are not in a file yet (a download): `fill` writes them to the
// descriptor it is given and returns false (errno set) on failure or when they must not be
// installed. They go straight into the atomic writer's file beside the installed one, which
// takes its name (with the permission bits `mode`) only once `fill` succeeded and the file is
// durable; on any failure the folder keeps what it had. `fill` runs once, in the first folder
// where the file can be made. With a `subfolder` (one plain name) the file goes into that folder
// of the plug-in folder chosen, made when missing: files that are no plug-ins (help files) are
// kept out of the folder the plug-in manager scans.
std::filesystem::path InstallPlugInFileFrom(const std::filesystem::path& programPlugInFolder,
                                            const std::wstring& fileName, mode_t mode,
                                            const std::function<bool(int fd)>& fill,
                                            const std::filesystem::path& subfolder = {});
