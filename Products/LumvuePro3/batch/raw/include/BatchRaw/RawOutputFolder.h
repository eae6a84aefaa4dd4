// The check of an output folder on OK: it is named, exists (or is created when the user agrees)
// and takes new files. A relative name is taken as relative to the first file's folder (the
// program's own folder is no place for outputs) and the folder is rewritten to the absolute path,
// so the user sees where the outputs go.
#pragma once

#include <cstdint>
#include <string>

#include "BatchClassic/BatchOperation.h"

class IBatchQuestions;

// True when valid; `folder` may be rewritten. The messages (4062, 4105, 4075) go through
// `questions`; without any, a missing folder is not created.
bool ValidateRawOutputFolder(std::wstring& folder, const std::wstring& baseFolder, IBatchQuestions* questions,
                             void* owner = nullptr);
// The absolute form of `folder` against `baseFolder` (lexically normal, no trailing separator).
std::wstring ResolveOutputFolder(const std::wstring& folder, const std::wstring& baseFolder);
