// Develop settings on the clipboard in the "Lumvue Develop Settings" format: the settings text as
// UTF-16LE with its terminating zero. Other programs see the format by its name (on X11 the
// selection's target of that name). User-interface thread only.
#pragma once

#include <string>

#include "Develop/DevelopSettingsDocument.h"
#include "ImageLib/DevelopParams.h"

// The chosen groups of `settings` as a document on the clipboard; false when nothing was put there.
bool CopyDevelopSettingsToClipboard(const CDevelopParams* settings, const DevelopGroupSelection* groups);
// A settings text, already written, on the clipboard.
bool PutDevelopSettingsTextOnClipboard(const std::wstring& text);
// 1 when the clipboard opens and offers the format, else 0.
unsigned IsDevelopSettingsOnClipboard();
// The clipboard's settings into `settings`, the groups they held marked in `groups`; 1 on
// success, 0 (both untouched) when there is no such data, it is empty or it does not parse.
int ReadDevelopSettingsFromClipboard(CDevelopParams* settings, DevelopGroupSelection* groups);
// True when the clipboard holds settings of at least one of the groups chosen in `groups`.
bool ClipboardSharesDevelopGroups(const DevelopGroupSelection* groups);
