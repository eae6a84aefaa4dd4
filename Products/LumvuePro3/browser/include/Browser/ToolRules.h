// When the frame's Tools and Create commands may run, from the focused pane's selection.
#pragma once

#include "Browser/FrameRules.h"

class CSelectionProperties;

// Comparing needs at least two available pictures, none a sound, a film, hidden or private.
bool CanCompareSelection(const CSelectionProperties* selection);
// A web album is made of the file list's or the image basket's available pictures.
bool CanCreateWebAlbum(PaneKind focused, const CSelectionProperties* selection);
