// The codec plug-ins of the build, called in this process, for the tests and benchmarks that
// write or read files through them.
#pragma once

#include <string>

#include "ImageDocument/Image.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

// Loads the plug-ins of the build (and those of `moreFolder`, when given) into `manager` and makes
// it the image library's; the journal goes into `journalFolder`.
inline void LoadCodecPlugIns(CPlugInManager& manager, const std::string& journalFolder,
                             const std::string& moreFolder = {}) {
    PlugInHostInfo host;
    host.maker = L"Vyk Systems";
    host.product = L"Lumvue Test";
    host.versionText = L"3.0";
    host.defaultFolders = false;
    host.journalFolder = journalFolder;
    manager.Init(host, 1);
    manager.SetQuietMode();
    manager.AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
    if (!moreFolder.empty()) manager.AddPlugInFolder(win::Utf8ToWide(moreFolder).c_str());
    manager.LoadPlugIns();
    SetImagePlugInManager(&manager);
}
