// The font a dialog is shown with. Dialog layouts name a face and a point size
// (or none); on systems whose fonts need double-byte character sets the
// generic "MS Shell Dlg" face becomes the system's GUI font.
#pragma once

#include <string>

class wxDialog;
class wxFont;

struct DialogFontChoice {
    std::wstring face;
    int pointSize = 0;
};

// hasFont false: the GUI font at its own size. "MS Shell Dlg" on a
// double-byte system: the GUI font at the layout's size, except that 8 points
// also takes the GUI font's own size. Anything else stays as it is.
DialogFontChoice ChooseDialogFont(bool hasFont, const std::wstring& face, int pointSize, bool doubleByteSystem,
                                  const DialogFontChoice& guiFont);

// The system's GUI font ("System" at 10 points when it cannot be read).
DialogFontChoice GetGuiFont();
// Whether the user's language needs double-byte character sets (Chinese, Japanese, Korean).
bool IsDoubleByteSystem();

// Gives a dialog the chosen font for its layout's face and size (an empty face:
// the layout names none) and shows it modally; returns its result.
int DialogBoxFixedFont(wxDialog* dialog, const std::wstring& layoutFace, int layoutPointSize);
