/*
 * Independent helpers for the program's start: they read the switch, load the language bundle and
 * the plug-ins, find the viewer, set the start at log-on and format debug traces. They share no
 * state, and apart from the trace they report their outcome through the return value.
 */
#include "FramoriaApp/StartSteps.h"

#include <cstdarg>
#include <cwchar>

#include "Controls/ProfileValues.h"
#include "FramoriaApp/Settings.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/Trace.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"

namespace framoria {

StartSwitch ReadStartSwitch(const std::vector<std::wstring>& arguments) {
    std::wstring line;
    // The blank goes before every argument but the first, so {"/kill", "x"} becomes "/kill x" and
    // matches nothing.
    for (size_t i = 0; i < arguments.size(); ++i) line += (i ? L" " : L"") + arguments[i];
    if (line == L"/kill") return StartSwitch::Kill;
    if (line == L"/nodefaultfolder") return StartSwitch::NoDefaultFolder;
    return StartSwitch::None;
}

BundleResult LoadFrameBundle(const std::filesystem::path& program, void (*log)(const std::wstring& line),
                             std::wstring& error) {
    return LoadResourceBundle(program.parent_path() / "Resources", ReadResourceLanguage(win::Utf8ToWide(program.string())),
                              log, error, kBundleFolder);
}

bool InitPlugIns(CPlugInManager& manager, const ResourceModule* module) {
    PlugInHostInfo host;
    host.instance = module;
    host.maker = L"VykSystem";
    host.product = L"Lumvue Promavo";
    host.flag = 1;
    // Nothing is loaded unless the manager accepted the host record.
    if (!manager.Init(host)) return false;
    manager.SetQuietMode();
    // Decoders (4) and encoders (8): the frames read pictures and nothing else.
    manager.LoadPlugIns(4 | 8);
    // The by-name load reports success as 0. Only this result counts; that of the group load above
    // isn't looked at.
    return manager.LoadPlugInByName(kStandardPlugIn) == 0;
}

std::filesystem::path GetViewerPath(const std::filesystem::path& program) {
    RegistryKey key;
    std::wstring installFolder;
    // A path built from the registry value is returned without a look at the disk; only the one
    // beside the program is checked.
    if (key.Open(HKEY_LOCAL_MACHINE, kApplicationKey) == ERROR_SUCCESS &&
        key.QueryStringValue(L"InstallDir", installFolder) == ERROR_SUCCESS && !installFolder.empty())
        return win::PathOfWide(installFolder) / kViewerProgram;
    // With the error code, a failed check counts as "not there" instead of throwing.
    std::error_code ec;
    const std::filesystem::path beside = program.parent_path() / kViewerProgram;
    return std::filesystem::exists(beside, ec) ? beside : std::filesystem::path();
}

bool SetRunAtLogon(int on, const std::filesystem::path& program) {
    const bool done = on ? shell::EnableAutostart(win::WideOfPath(program), {}, kAutostart) : shell::DisableAutostart(kAutostart);
    // Stored even when the entry could not be changed, so the setting holds the user's choice and
    // the return value tells whether it took effect.
    WriteProfileInt(kSettingsSection, L"Startup", on);
    return done;
}

void FrameDebugTrace(int /*category*/, int level, const wchar_t* format, ...) {
    if (level >= 0 || !format) return;
    wchar_t buffer[1024];
    buffer[0] = 0;
    va_list arguments;
    va_start(arguments, format);
    // vswprintf never writes past the buffer; a longer trace is cut, and the C library fails it and
    // leaves the cut text unended.
    if (std::vswprintf(buffer, std::size(buffer), format, arguments) < 0) buffer[std::size(buffer) - 1] = 0;
    va_end(arguments);
    TraceOutput(buffer);
}

}  // namespace framoria
