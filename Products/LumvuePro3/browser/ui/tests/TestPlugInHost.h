// The plug-in manager as the frame's window tests start it: quiet, without the user's plug-in
// folders, its journal in the test's own folder. The test adds its folders and loads.
#pragma once

#include <filesystem>

#include "PlugIns/PlugInManager.h"

inline void InitTestPlugInHost(CPlugInManager& plugIns, const std::filesystem::path& folder) {
    PlugInHostInfo host;
    host.maker = L"Vyk Systems";
    host.product = L"Lumvue Test";
    host.versionText = L"3.0";
    host.defaultFolders = false;
    host.journalFolder = (folder / "journal").string();
    plugIns.Init(host, 1);
    plugIns.SetQuietMode();
}
