// Mouse-wheel routing: registered target windows receive every wheel turn made over them or
// over any of their children; in redirect mode turns go to the redirect window under the cursor.
// An event filter sees every wheel event while anything is registered. Windows are held weakly:
// a destroyed window is dropped and never receives anything.
#pragma once

#include <wx/window.h>

bool AddMouseWheelTarget(wxWindow* window);
bool RemoveMouseWheelTarget(wxWindow* window);
bool AddMouseWheelRedirect(wxWindow* window);
bool RemoveMouseWheelRedirect(wxWindow* window);
void EnableMouseWheelRedirect(bool enable);
