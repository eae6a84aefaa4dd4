// The bundle's pop-up templates that the frame's menus are filled from as they open.
#pragma once

#include <vector>

#include "Chrome/MenuModel.h"
#include "Foundation/ResourceModule.h"

// The items of pop-up `submenu` of the bundle's menu `menuId`, with their pop-ups; a command that
// the template marks checked shows a tick. Empty where the bundle has no such pop-up.
std::vector<MenuItem> PopupTemplate(UINT menuId, int submenu);
