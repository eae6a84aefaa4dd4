/*
 * Passes the folder to the theme list and shows the message before returning FALSE, so a caller
 * needs no box of its own.
 */
#include "FramoriaAppUI/ThemeStart.h"

#include "FoundationUI/WindowHelpers.h"

namespace framoria {

BOOL LoadThemesOrTell(CThemeList& themes, const std::filesystem::path& themeFolder, const ResourceModule* module,
                      wxWindow* owner) {
    if (themes.LoadThemes(themeFolder)) return TRUE;
    MessageBoxIDs(module, owner, kNoThemeWithButtonsText, kProgramTitleText, MB_ICONERROR);
    return FALSE;
}

}  // namespace framoria
