// The file clipboard's paste: the files another program or our lists put on the desktop clipboard
// copied into a folder. Until the clipboard's own rules (cut, move, the program's formats) come,
// only the files of a text/uri-list are copied.
#pragma once

#include "Data/DirEntryRefCountPtr.h"

class wxWindow;

class CCopyPaste {
public:
    // True when anything was pasted into `folder`.
    static bool Paste(const DirEntryRefCountPtr& folder, wxWindow* owner, bool refresh);
};
