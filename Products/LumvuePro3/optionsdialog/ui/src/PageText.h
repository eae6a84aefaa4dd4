// The pages take their labels from the language bundle, so that a translated bundle translates
// them too.
#pragma once

#include <wx/string.h>

#include "Foundation/ResourceModule.h"
#include "Win/WinTypes.h"

// The text `id` of the program's bundle; empty when the bundle has none.
inline wxString PageText(UINT id) { return wxString(LoadResourceString(nullptr, id)); }
