// The backup and restore pages' pieces that need windows (the rest: Maintenance/BackupHelpers.h).
#pragma once

#include <wx/font.h>

class wxWindow;

// The wizards' title: the system's message font, bold, "Verdana Bold" where installed, 12 points.
wxFont MakeTitleFont();

// Lets the page live while its work runs on the user-interface thread: what waits of painting,
// timers and input is handled; events that workers post wait for the work's end, so that none
// of them runs inside it.
void PumpDialogMessages(wxWindow* window);

// FormatBackupDateTime with the user's month names (wxDateTime in the program's locale).
void InstallBackupDateFormatter();
