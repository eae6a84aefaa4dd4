// Mouse-wheel routing: registered target windows receive every wheel turn made over them or
// over any of their children; in redirect mode turns go to the redirect window under the cursor.
// An event filter sees every wheel event while anything is registered. Windows are held weakly:
// a destroyed window is dropped and never receives anything.
#pragma once

#include <functional>

#include <wx/window.h>

bool AddMouseWheelTarget(wxWindow* window);
bool RemoveMouseWheelTarget(wxWindow* window);
bool AddMouseWheelRedirect(wxWindow* window);
bool RemoveMouseWheelRedirect(wxWindow* window);
void EnableMouseWheelRedirect(bool enable);

// The wheel hook of one window (the edit view's in place of a thread's mouse hook): from its
// installation until it is removed or the window is destroyed, every wheel turn of the program
// goes to `hook` and nowhere else, with the key flags (left button 1, right 2, Shift 4, Ctrl 8,
// middle 16, first extra button 32, second 64), the delta and the screen point. One hook at a
// time: installing does nothing while one is installed.
using MouseWheelHook = std::function<void(int flags, int delta, int screenX, int screenY)>;
bool InstallMouseWheelHook(wxWindow* window, MouseWheelHook hook);
// Removes the hook, whichever window installed it; false when none was installed.
bool RemoveMouseWheelHook();
// The window holding the hook, null when none (or when it was destroyed).
wxWindow* GetMouseWheelHookWindow();
