// The real codec plug-ins for the store's tests, loaded once into the image documents' manager.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

inline CPlugInManager& CodecPlugIns(const std::filesystem::path& extraFolder = {}) {
    static std::unique_ptr<CPlugInManager> manager = [&] {
        namespace fs = std::filesystem;
        char folder[] = "/tmp/lumvue-data-plugins-XXXXXX";
        const fs::path dir = mkdtemp(folder);
        fs::create_directories(dir / "hives");
        setenv("LUMVUE_REGISTRY_DIR", (dir / "hives").c_str(), 1);
        registry::CloseHives();
        InitDIBManager();
        auto m = std::make_unique<CPlugInManager>();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Test";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (dir / "journal").string();
        m->Init(host, 1);
        m->SetQuietMode();
        m->AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        if (!extraFolder.empty()) m->AddPlugInFolder(win::Utf8ToWide(extraFolder.string()).c_str());
        m->LoadPlugIns();
        SetImagePlugInManager(m.get());
        return m;
    }();
    return *manager;
}
