// A window's keys as the toolkit reads them, which is later than a change of labels: GTK takes a
// new mnemonic (a wizard's Next turned Finish) into its window's key table in an idle of its own,
// and input events come before idles, so on a busy main loop a key pressed right after the change
// still finds the old table and does nothing.
#pragma once

#include <functional>

class wxWindow;

// Calls `call` from the event loop once the toolkit's pending idles of a higher priority, that
// refresh among them, have run; a test event sent from it tells of keys that work. A window
// destroyed first drops the call.
void CallWhenKeysSettled(wxWindow& window, std::function<void()> call);
