// The photo frame's program-wide settings: section "Settings" of its profile, read once at start.
#pragma once

#include <functional>
#include <string>

namespace framoria {

class CThemeList;

inline constexpr const wchar_t* kSettingsSection = L"Settings";

// The values as read; nothing is clamped here (the options dialog and the frames keep them in
// range when they use them).
struct FrameSettings {
    std::wstring imageFolder;  // "ImageFolder"
    int includeSub = 1;        // "IncludeSub"
    int frameOpacity = 95;     // "FrameOpacity"
    int slideDuration = 10;    // "SlideDuration"
    int sequence = 0;          // "Sequence"
    int transition = 0;        // "Transition"
    int styleIndex = 0;        // the theme "StyleName" names, else the default theme
    int frameSize = 1;         // "FrameSize"
    int alwaysOnTop = 0;       // "AlwayOnTop", as the key has always been spelled
    int startup = 0;           // "Startup"
};

// Reads "Settings" under the application profile key. "ImageFolder" defaults to the user's picture
// folder; "StyleName" chooses the theme by its exact name (`findThemeIndex`, -1 when none has it),
// else the theme named `defaultThemeName` is taken. "FrameStyle" is never read.
FrameSettings LoadSettings(const std::function<int(const std::wstring&)>& findThemeIndex,
                           const std::wstring& defaultThemeName);
FrameSettings LoadSettings(const CThemeList& themes);

// What follows the first "Frame" of a profile section's name ("Frame12" gives "12"); empty when
// there is none.
std::wstring GetFrameSectionSuffix(const std::wstring& section);

}  // namespace framoria
