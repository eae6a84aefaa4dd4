// What a theme test or benchmark needs to decode textures: a hermetic registry, the image manager and the
// standard decoder plug-in from beside the test program, as the program starts them.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"

namespace framoria::testing {

class ThemeDecoding {
public:
    ~ThemeDecoding() {
        if (manager_) Stop();
    }
    // `root` is made anew and holds the registry. False when the decoder is missing.
    bool Start(const std::filesystem::path& root) {
        root_ = root;
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "reg");
        ::setenv("LUMVUE_REGISTRY_DIR", (root_ / "reg").c_str(), 1);
        registry::CloseHives();
        InitDIBManager();
        manager_ = new CPlugInManager;
        PlugInHostInfo host;
        host.maker = L"VykSystem";
        host.product = L"Lumvue Promavo";
        host.flag = 1;
        if (!manager_->Init(host, 1)) return false;
        manager_->SetQuietMode();
        manager_->LoadPlugIns(12);
        SetImagePlugInManager(manager_);
        return manager_->LoadPlugInByName(L"IDE_VykStd.apl") == 0;
    }
    void Stop() {
        SetImagePlugInManager(nullptr);
        if (manager_) manager_->Shutdown();
        delete manager_;
        manager_ = nullptr;
        registry::CloseHives();
        std::filesystem::remove_all(root_);
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }

private:
    std::filesystem::path root_;
    CPlugInManager* manager_ = nullptr;
};

}  // namespace framoria::testing
