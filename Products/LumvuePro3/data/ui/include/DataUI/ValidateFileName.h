// The file-name check the rename editors share: a refused name gets its own warning.
#pragma once

#include <string>

class ResourceModule;
class wxWindow;

// True when `name` may be a file name (IsValidFileName); otherwise the warning of its fault (an
// empty name, a character no name holds, "." or "..") captioned `caption`
// (string 1109 when empty) over `owner` says why, and false. Without an owner nothing is shown.
bool ValidateFileName(const ResourceModule* module, wxWindow* owner, const std::wstring& name,
                      const std::wstring& caption = {});
