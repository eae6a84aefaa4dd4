// The folder icon that the pages' browse buttons show.
#pragma once

#include "Win/WinTypes.h"

class wxWindow;

inline constexpr UINT kFolderButtonIcon = 306;

// Puts icon 306 of the language resources, at 16 by 16 pixels, on `button`; nothing when it does
// not load. The page frees the button's image list when it is destroyed (DestroyButtonImageList).
void SetFolderButtonIcon(wxWindow* button);
