// The browser frame's note that the program's catalog may only be read: text 17901 in the first
// pane of its status bar, where the user sees it from the first listing on.
#pragma once

#include "Data/CatalogAccess.h"

class CBrowser;

inline constexpr int kTextCatalogReadOnly = 17901;

void NoteCatalogAccess(CBrowser& frame, CatalogAccess access);
