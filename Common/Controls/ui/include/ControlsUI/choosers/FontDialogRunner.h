// The one way the suite runs the system font dialog. Tests put a runner of their own in its
// place, so that no native modal dialog ever blocks them.
#pragma once

#include <wx/fontdata.h>
#include <wx/window.h>

#include <functional>

// Runs the dialog over `data` (initial font and colour, effects) and writes the result back into
// it; true on OK.
using FontDialogRunner = std::function<bool(wxWindow* owner, wxFontData& data)>;

bool RunFontDialog(wxWindow* owner, wxFontData& data);
// An empty runner brings back the toolkit's `wxFontDialog`.
void SetFontDialogRunner(FontDialogRunner runner);
