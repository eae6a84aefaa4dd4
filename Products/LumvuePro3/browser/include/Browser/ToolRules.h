// When the frame's Tools and Create commands may run, from the focused pane's selection.
#pragma once

#include <optional>

#include "Browser/FrameRules.h"

class CSelectionProperties;

// Comparing needs at least two available pictures, none a sound, a film, hidden or private.
bool CanCompareSelection(const CSelectionProperties* selection);
// A web album is made of the file list's or the image basket's available pictures.
bool CanCreateWebAlbum(PaneKind focused, const CSelectionProperties* selection);

// The rule of a Tools, Create, print or batch command over the focused pane's selection; nullopt
// for a command that has no rule of its own here (it is enabled whenever it is shown). A pane
// without selection properties disables every command whose rule reads them. `hasShortcut`: a
// selected item is a shortcut (the FTP upload takes none).
std::optional<bool> ToolCommandRule(int command, PaneKind focused, const CSelectionProperties* selection,
                                    bool hasShortcut = false);
