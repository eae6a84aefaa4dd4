// The modal dialogs a program shows. Each runs an event loop of its own (a toolkit dialog's, or
// GTK's own for a message box or a colour chooser), so a frame that closes meanwhile neither ends
// that loop nor the program. A program that must end whatever is open ("/kill", an exit switch)
// cancels them first, innermost first, and closes its frames once their loops have unwound.
#pragma once

class wxDialog;

// Installs, once, the hook that keeps the stack of the modal dialogs shown from now on.
void TrackModalDialogs();

// The innermost modal dialog shown, or null.
wxDialog* InnermostModalDialog();

// Cancels the innermost modal dialog (its ShowModal answers wxID_CANCEL once its loop returns).
// False when none is open. A dialog already cancelled whose loop has not yet returned is not
// cancelled twice: the call answers true and does nothing. Ask again at an idle turn, never from
// a queued call: the ending loop itself would take that call, again and again, and not return.
bool CancelInnermostModalDialog();
