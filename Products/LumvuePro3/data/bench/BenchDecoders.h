// The codec plug-ins of the build, loaded once for a benchmark program, with the registry kept in
// a scratch folder of its own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"

struct BenchDecoders {
    explicit BenchDecoders(const char* scratch) {
        const std::filesystem::path hives = std::filesystem::temp_directory_path() / scratch;
        std::filesystem::create_directories(hives);
        ::setenv("LUMVUE_REGISTRY_DIR", hives.c_str(), 1);
        InitDIBManager();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Bench";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (hives / "journal").string();
        manager.Init(host, 1);
        manager.SetQuietMode();
        manager.AddPlugInFolder(std::filesystem::path(LUMVUE_CODEC_PLUGINS).wstring().c_str());
        manager.LoadPlugIns();
        SetImagePlugInManager(&manager);
    }
    CPlugInManager manager;
};
