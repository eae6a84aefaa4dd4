// The manage-mode command that rewrites one image file in place with automatic levels: every
// page decoded, its levels stretched, and the pages encoded in the file's own format into a new
// file beside it, which takes the original's name (and its permission bits and time) only when
// complete. No copy of the original is kept: the user is asked first.
#pragma once

#include <functional>
#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "PlugInABI/PlugInCommon.h"

// The question asked before anything is written; true for Yes.
using ReplaceOriginalQuestion = std::function<bool(const std::wstring& question)>;

struct ReplaceOriginalSteps {
    ReplaceOriginalQuestion ask;  // none: the rewrite is declined
    // After each page reached the encoder; false fails the rewrite there (tests stand in a
    // failing encoder here).
    std::function<bool(int page)> pageWritten;
};

// The window side installs the message box that asks (none declines).
void SetReplaceOriginalQuestion(ReplaceOriginalQuestion ask);

// 1 when the file was replaced; 0 when the user declined or anything failed, and then the
// original is as it was and no temporary file is left.
int ReplaceOriginalWithAutoLevels(const DirEntryRefCountPtr& item, PI_ProgressCallback progress, void* context);
int ReplaceOriginalWithAutoLevels(const DirEntryRefCountPtr& item, PI_ProgressCallback progress, void* context,
                                  const ReplaceOriginalSteps& steps);

// The question's text, fixed in the program.
inline constexpr wchar_t kReplaceOriginalQuestion[] = L"This is going to replace your original.  Are you sure?";
