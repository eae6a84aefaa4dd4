// The program's manager over the codec plug-ins for the benchmarks, its calls in worker
// processes as the program makes them.
#pragma once

#include <filesystem>
#include <memory>

#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

inline std::unique_ptr<CPlugInManager> MakeCodecPlugInManager(const std::filesystem::path& journalFolder) {
    auto m = std::make_unique<CPlugInManager>();
    PlugInHostInfo host;
    host.maker = L"Vyk Systems";
    host.product = L"Lumvue Bench";
    host.versionText = L"3.0";
    host.defaultFolders = false;
    host.journalFolder = journalFolder.string();
    m->Init(host, 1);
    m->SetQuietMode();
    m->SetHandleExceptions(true);
    m->AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
    m->LoadPlugIns();
    return m;
}
