// Whether a copy holds its source's bytes: the check before an original goes from a card or a
// phone.
#pragma once

#include <functional>
#include <string>

// Reads both files in 1 MiB blocks and compares them, sizes first; `cancelled` is asked before
// each block (a cancel answers false). False too when either cannot be read.
bool FilesReadBackEqual(const std::wstring& source, const std::wstring& copy, const std::function<bool()>& cancelled = {});
