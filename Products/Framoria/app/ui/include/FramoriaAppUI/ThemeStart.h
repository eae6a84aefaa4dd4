// The start step that loads the photo frame's themes and tells the user when none can serve.
#pragma once

#include <filesystem>

#include "FramoriaApp/ThemeList.h"

class ResourceModule;
class wxWindow;

namespace framoria {

// The caption of the program's messages.
inline constexpr UINT kProgramTitleText = 102;

// Loads the themes of `themeFolder` into `themes`. When no theme has buttons, shows text 109 with
// the error icon over `owner` and returns FALSE: the start ends.
BOOL LoadThemesOrTell(CThemeList& themes, const std::filesystem::path& themeFolder, const ResourceModule* module,
                      wxWindow* owner);

}  // namespace framoria
