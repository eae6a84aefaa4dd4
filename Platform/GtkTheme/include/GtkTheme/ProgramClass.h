// The X window class (WM_CLASS) of every window of the program, which a dock compares with the
// desktop entry's StartupWMClass to tie the windows to their launcher.
#pragma once

// Makes `name` both parts of the class of every window realised from now on, whatever the
// program's file is called. wxGTK sets the toolkit's class to the program's display name at each
// top-level window's creation (a translated title, the same for no entry); this writes `name`
// on each window once it is realised, before it is shown. Call once, after the toolkit is started.
void KeepProgramClass(const char* name);

// Names what kind of window `window` (a GtkWindow*) is in its X role (WM_WINDOW_ROLE): unlike the
// title, which follows the shown folder or picture, it stays, so that a window manager's session
// and whoever drives the program from outside tell the frames apart by it. Call before it is shown.
void SetWindowRole(void* window, const char* role);
