// The one way the colour choosers run the system colour dialog. Tests put a runner of their own in
// its place, so that no native modal dialog ever blocks them.
#pragma once

#include <wx/colourdata.h>
#include <wx/window.h>

#include <functional>

// Runs the dialog over `data` (initial colour, custom colours, full-open flag) and writes the
// result back into it; true on OK.
using ColorDialogRunner = std::function<bool(wxWindow* owner, wxColourData& data)>;

bool RunColorDialog(wxWindow* owner, wxColourData& data);
// An empty runner brings back the toolkit's `wxColourDialog`.
void SetColorDialogRunner(ColorDialogRunner runner);
