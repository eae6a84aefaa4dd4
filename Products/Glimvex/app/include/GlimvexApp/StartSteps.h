// The fast viewer's start steps that need no window: its language bundle and its plug-ins.
#pragma once

#include <filesystem>
#include <string>

#include "Foundation/ResourceBundle.h"

class CPlugInManager;
class ResourceModule;

namespace glimvex {

// The bundle's subfolder of each language: Resources/<language>/Glimvex/.
inline constexpr const char* kBundleFolder = "Glimvex";
// The standard decoder plug-in a fast viewer cannot do without.
inline constexpr const wchar_t* kStandardPlugIn = L"IDE_VykStd.apl";

// The texts the start reads from the bundle.
struct ViewerTexts {
    std::wstring maker;         // 40101
    std::wstring product;       // 104
    std::wstring frameCaption;  // 103
    std::wstring versionText;   // 102
};
ViewerTexts LoadViewerTexts(const ResourceModule* module);

// The bundle of the language that HKLM "SOFTWARE\Vyk Systems\ResourceLangID" names for `program`
// (as LumvuePro3 reads it), from Resources/ beside the program; 1033 when that language is
// missing (`log` hears why). Null when 1033 is missing too.
BundleResult LoadViewerBundle(const std::filesystem::path& program, void (*log)(const std::wstring& line),
                              std::wstring& error);

// Starts the plug-in manager with the viewer's host record (the module and texts 40101, 104, 102,
// flag 0), sets its start flag, no load filter and no progress owner, scans for every kind and
// loads the standard decoder plug-in. 0 when it is loaded, -1 when it is missing or not loadable.
int LoadStandardPlugIns(CPlugInManager& manager, const ResourceModule* module, const ViewerTexts& texts);

}  // namespace glimvex
