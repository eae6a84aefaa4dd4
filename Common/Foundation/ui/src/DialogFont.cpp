/*
 * Chooses a dialog's font from its layout, the desktop's GUI font and the locale, then applies it
 * and runs the dialog modally.
 */
#include "FoundationUI/DialogFont.h"

#include <cstdlib>
#include <cstring>

#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/settings.h>

DialogFontChoice ChooseDialogFont(bool hasFont, const std::wstring& face, int pointSize, bool doubleByteSystem,
                                  const DialogFontChoice& guiFont) {
    if (!hasFont) return guiFont;
    // Here the GUI face replaces the layout's, and size 8 takes the GUI size too: with an 11-point
    // GUI font, 8 becomes 11 but 9 stays 9.
    if (doubleByteSystem && face == L"MS Shell Dlg")
        return DialogFontChoice{guiFont.face, pointSize == 8 ? guiFont.pointSize : pointSize};
    return DialogFontChoice{face, pointSize};
}

DialogFontChoice GetGuiFont() {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (!font.IsOk()) font = wxSystemSettings::GetFont(wxSYS_SYSTEM_FONT);
    if (!font.IsOk()) return DialogFontChoice{L"System", 10};
    return DialogFontChoice{font.GetFaceName().ToStdWstring(), font.GetPointSize()};
}

bool IsDoubleByteSystem() {
    // The first variable that is set and not empty decides alone, so LC_ALL=en_US with LANG=ja_JP
    // gives false.
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        return std::strncmp(v, "zh", 2) == 0 || std::strncmp(v, "ja", 2) == 0 || std::strncmp(v, "ko", 2) == 0;
    }
    return false;
}

int DialogBoxFixedFont(wxDialog* dialog, const std::wstring& layoutFace, int layoutPointSize) {
    if (!dialog) return -1;
    DialogFontChoice choice =
        ChooseDialogFont(!layoutFace.empty(), layoutFace, layoutPointSize, IsDoubleByteSystem(), GetGuiFont());
    // A size of 0 or less falls back to 9 points.
    wxFont font(wxFontInfo(choice.pointSize > 0 ? choice.pointSize : 9).FaceName(choice.face));
    if (font.IsOk()) dialog->SetFont(font);
    return dialog->ShowModal();
}
