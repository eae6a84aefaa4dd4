// A menu template of the bundle as a native pop-up menu.
#pragma once

#include "Controls/menus/MenuTemplate.h"

#include <wx/menu.h>

#include <functional>
#include <memory>

// The commands of the template's first level, in order, with a separator never first and never
// twice in a row; an empty menu when the template is missing.
std::unique_ptr<wxMenu> FlatMenuFromTemplate(const ResourceModule* module, UINT id);
// The same commands as check items, each marked when `checked` says so.
std::unique_ptr<wxMenu> CheckMenuFromTemplate(const ResourceModule* module, UINT id,
                                              const std::function<bool(int command)>& checked);
// The first level of the template's popup number `popup`, the same way; the commands that
// `checkable` names are check items (their marks are the caller's).
std::unique_ptr<wxMenu> PopupMenuFromTemplate(const ResourceModule* module, UINT id, int popup,
                                              const std::function<bool(int command)>& checkable = {});
