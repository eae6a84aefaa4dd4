/*
 * Fills the settings from the profile and turns the saved theme name into an index. The overload
 * for a theme list only supplies the lookup and the fallback name, so the themes must be loaded
 * before it is called.
 */
#include "FramoriaApp/Settings.h"

#include <algorithm>

#include "Controls/ProfileValues.h"
#include "FramoriaApp/ThemeList.h"
#include "Shell/Folders.h"

namespace framoria {

FrameSettings LoadSettings(const std::function<int(const std::wstring&)>& findThemeIndex,
                           const std::wstring& defaultThemeName) {
    const std::wstring pictures = shell::UserFolderPath(shell::UserFolder::Pictures);
    FrameSettings settings;
    settings.imageFolder = GetProfileString(kSettingsSection, L"ImageFolder", pictures.c_str());
    // Each field's initial value doubles as the default, so an entry that is absent keeps what the
    // struct declares.
    auto read = [](const wchar_t* entry, int& value) { value = GetProfileInt(kSettingsSection, entry, value); };
    read(L"IncludeSub", settings.includeSub);
    read(L"FrameOpacity", settings.frameOpacity);
    read(L"SlideDuration", settings.slideDuration);
    read(L"Sequence", settings.sequence);
    read(L"Transition", settings.transition);
    read(L"FrameSize", settings.frameSize);
    read(L"AlwayOnTop", settings.alwaysOnTop);
    read(L"Startup", settings.startup);
    const std::wstring styleName = GetProfileString(kSettingsSection, L"StyleName", L"");
    settings.styleIndex = findThemeIndex(styleName);
    // When the default name isn't found either, -1 becomes 0; the index can thus be 0 while the
    // theme list is empty.
    if (settings.styleIndex < 0) settings.styleIndex = std::max(findThemeIndex(defaultThemeName), 0);
    return settings;
}

FrameSettings LoadSettings(const CThemeList& themes) {
    const STYLERES* fallback = themes.GetDefaultTheme();
    return LoadSettings([&themes](const std::wstring& name) { return themes.FindThemeIndex(name); },
                        fallback ? fallback->styleName : std::wstring());
}

// The 5 is the length of "Frame"; a name that ends there gives an empty suffix as well.
std::wstring GetFrameSectionSuffix(const std::wstring& section) {
    const size_t at = section.find(L"Frame");
    return at == std::wstring::npos ? std::wstring() : section.substr(at + 5);
}

}  // namespace framoria
