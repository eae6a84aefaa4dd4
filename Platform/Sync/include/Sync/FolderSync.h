// One-way synchronisation of a folder tree: what the source holds is copied into the destination,
// and nothing in the destination is ever deleted. A file on both sides that differs in size or
// modification time is a conflict: the conflict rule decides which version keeps the name, and
// the other is kept beside it under a free name, so that both stay. Copies appear only when
// complete and keep their time and mode; symbolic links are copied as links, never followed, and
// an entry swapped for another (a link, say) after the walk looked at it fails instead (161).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "Win/WinTypes.h"

namespace foldersync {

enum class ConflictRule : int32_t { Newer = 0, Source = 1, Destination = 2 };

struct SyncOptions {
    ConflictRule rule = ConflictRule::Newer;
    // An older destination file is replaced outright, without keeping it beside.
    bool autoReplaceOldFiles = true;
    bool stopOnErrors = true;
    // A free name beside a path, where `taken` says which names are taken: the suite's own rule
    // for such names (photo_2.jpg, photo_3.jpg ...), which lives above this library. Required.
    std::function<std::wstring(const std::wstring& path, const std::function<bool(const std::wstring&)>& taken)>
        freeName;
    // Called between the look at each entry (relative to the source folder) and what is done with
    // it: tests put a link or another file in its place there.
    std::function<void(const std::filesystem::path& relative)> afterLook;
};

enum class FileAction {
    Copied,     // new in the destination
    Replaced,   // an older destination file replaced
    KeptBoth,   // a conflict: `aside` names the version that did not keep the name
    Unchanged,  // already the same (or its conflict already kept)
    Skipped,    // a link whose name the destination already uses, or a special file
    Failed,     // `error` says why
};

struct FileEvent {
    FileAction action;
    std::filesystem::path path;   // relative to the source folder
    std::filesystem::path aside;  // for KeptBoth, relative to the destination folder
    DWORD error = 0;
};
using FileEventSink = std::function<void(const FileEvent&)>;

struct SyncResult {
    // 0, or ERROR_INVALID_PARAMETER when the destination lies in the source or no free-name rule
    // is given (nothing is done), or the code of the first failure.
    DWORD error = 0;
    int failures = 0;
    bool refused = false;
};

SyncResult SynchroniseFolders(const std::filesystem::path& source, const std::filesystem::path& destination,
                              const SyncOptions& options, const FileEventSink& sink = {});

// A name for a file action in a log line ("copied", "replaced", "kept both", ...).
const char* FileActionName(FileAction action);

}  // namespace foldersync
