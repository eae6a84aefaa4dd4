// The question of the file-type check (shell::AssociationCheck): which picture types the fast
// viewer is not the default program of. It is asked on the user-interface thread while the
// check's thread waits; a shut-down that begins meanwhile answers "cancel".
#pragma once

#include <functional>
#include <string>

#include "Shell/Associations.h"

class wxInfoBar;

// The question the user asks for (the set-up command of a shown frame): a dialog with the
// "check at every start" box.
shell::AssociationQuestion AssociationQuestionFor(std::wstring programTitle);

// The question of the start-up check, in the information bar `bar` gives (called on the
// user-interface thread when the check asks; null when there is no frame, which answers
// "cancel"). Never modal: a start whose frame is not yet shown, a frame that closes, `/kill` and
// the exit switches all go on while it waits. Each of its buttons ends the start-up check, so it
// is asked once per user and program: "Yes" makes our programs the defaults, "No" and "Don't Ask
// Again" leave them. A bar destroyed unanswered answers "cancel".
shell::AssociationQuestion AssociationQuestionInBar(std::wstring programTitle, std::function<wxInfoBar*()> bar);

// The height `bar` needs at `width`: its text wraps in a narrow frame.
int InfoBarHeightFor(wxInfoBar& bar, int width);

// The ids of the bar's buttons (a test presses them).
enum AssociationBarButton : int { kAssociationBarYes = 5101, kAssociationBarNo, kAssociationBarNever };
