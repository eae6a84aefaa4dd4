// A top-level window as the X server shows it, which is later than the toolkit says: a window
// shown is mapped once the window manager has taken it, and one hidden leaves the screen once the
// server (and the window manager, for its frame) has unmapped it and what it covered has repainted.
#pragma once

#include <chrono>
#include <functional>

class wxTopLevelWindow;

// Calls `call` once the server has mapped `window` (the window manager, when one runs, has
// managed it): at once when it is mapped already or not shown at all, otherwise from the event
// loop after the map. A window destroyed first drops the call.
void CallWhenMapped(wxTopLevelWindow& window, std::function<void()> call);

// Hides `window` and returns once the server no longer shows it nor a frame around it, and the
// program's own windows it covered have repainted; at the latest after `within`. False when it
// was still on the screen then.
bool HideFromScreen(wxTopLevelWindow& window, std::chrono::milliseconds within);
