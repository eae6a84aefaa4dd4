// The file-name check the rename editors share: a refused name gets its own warning.
#pragma once

#include <string>

class ResourceModule;
class wxWindow;

// True when `name` may be a file name (IsValidFileName); otherwise a warning captioned `caption`
// (the program's display name when empty) over `owner` (or none) says why, and false.
bool ValidateFileName(const ResourceModule* module, wxWindow* owner, const std::wstring& name,
                      const std::wstring& caption = {});
