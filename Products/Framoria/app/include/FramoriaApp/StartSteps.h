// The photo frame's start steps that need no window: its switches, its language bundle, its
// plug-ins, where the fast viewer lies, the start at log-on and the debug trace.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/ResourceBundle.h"
#include "Shell/Autostart.h"
#include "Win/WinTypes.h"

class CPlugInManager;
class ResourceModule;

namespace framoria {

// The bundle's subfolder of each language: Resources/<language>/Framoria/.
inline constexpr const char* kBundleFolder = "Framoria";
// The standard decoder plug-in the frames cannot do without, and what the user is told without it.
inline constexpr const wchar_t* kStandardPlugIn = L"IDE_VykStd.apl";
inline constexpr UINT kPlugInMissingText = 104;
// The suite's application key (HKLM holds "InstallDir" there) and the program's profile below it.
inline constexpr const wchar_t* kApplicationKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3";
inline constexpr const wchar_t* kProfileKey = L"Software\\Vyk Systems\\Wsrytj Zcc\\02Nqvl3\\Framoria";
// The entry that starts the program when the user logs on.
inline constexpr shell::AutostartEntry kAutostart{"framoria.desktop", "Framoria"};
// The fast viewer's program file.
inline constexpr const char* kViewerProgram = "Glimvex";

// The start's switch. The arguments joined by single blanks stand for the whole command line, and
// only an exact, case-sensitive "/kill" or "/nodefaultfolder" is one: "/kill x", " /kill" and
// "/KILL" are none.
enum class StartSwitch { None, Kill, NoDefaultFolder };
StartSwitch ReadStartSwitch(const std::vector<std::wstring>& arguments);

// The bundle of the language that HKLM "SOFTWARE\Vyk Systems\ResourceLangID" names for `program`,
// from Resources/ beside the program; 1033 when that language is missing (`log` hears why). Null
// when 1033 is missing too.
BundleResult LoadFrameBundle(const std::filesystem::path& program, void (*log)(const std::wstring& line),
                             std::wstring& error);

// Starts the plug-in manager with the photo frame's host record ("VykSystem", "Lumvue Promavo",
// flag 1), loads the decoders and encoders and then the standard decoder plug-in by name. True
// when the standard plug-in is loaded.
bool InitPlugIns(CPlugInManager& manager, const ResourceModule* module);

// Glimvex: in HKLM "InstallDir" of the application key when that value is set, else beside
// `program`; empty only when neither is there.
std::filesystem::path GetViewerPath(const std::filesystem::path& program);

// Writes (on != 0) or removes the entry that starts `program` at log-on, and stores `on` as the
// "Startup" setting. False when the entry could not be written or removed.
bool SetRunAtLogon(int on, const std::filesystem::path& program);

// The program's debug trace: a negative level formats the message (cut at 1023 characters) and
// hands it to the trace sink (Foundation/Trace.h), which discards it; any other level does
// nothing. Traces never reach the user or a file.
void FrameDebugTrace(int category, int level, const wchar_t* format, ...);

}  // namespace framoria
