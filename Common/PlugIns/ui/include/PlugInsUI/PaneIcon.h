// The icon of a pane extension's pane, for the frame's pane commands.
#pragma once

#include <wx/icon.h>

class CPaneInfo;

// The pane's icon from its plug-in by the pane's icon index, 32 pixels when large, else 16; the
// plug-in file's icon (ExtractFileIcon) when the plug-in offers none. Plug-in libraries carry no
// icon resources: a plug-in hands PNG bytes through PXP_GetIcon.
wxIcon GetPaneIcon(const CPaneInfo& pane, bool large);
