// A top-level window as the X server shows it, which is later than the toolkit says: a window
// shown is mapped once the window manager has taken it.
#pragma once

#include <functional>

class wxTopLevelWindow;

// Calls `call` once the server has mapped `window` (the window manager, when one runs, has
// managed it): at once when it is mapped already or not shown at all, otherwise from the event
// loop after the map. A window destroyed first drops the call.
void CallWhenMapped(wxTopLevelWindow& window, std::function<void()> call);

