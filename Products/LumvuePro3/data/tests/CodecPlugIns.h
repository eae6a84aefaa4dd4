// The real codec plug-ins for the store's tests, loaded once into the image documents' manager.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

// A manager over the plug-ins of one folder, calls run in this process. The plug-ins of `first`,
// when given, come before them and win where both handle a format.
inline std::unique_ptr<CPlugInManager> MakePlugInManager(const std::filesystem::path& folder,
                                                         const std::filesystem::path& first = {}) {
    // The registry hives and journals of the managers, removed when the program ends.
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    };
    static const Folder scratch = [] {
        char pattern[] = "/tmp/lumvue-data-plugins-XXXXXX";
        const std::filesystem::path made = mkdtemp(pattern);
        std::filesystem::create_directories(made / "hives");
        setenv("LUMVUE_REGISTRY_DIR", (made / "hives").c_str(), 1);
        registry::CloseHives();
        InitDIBManager();
        return Folder{made};
    }();
    const std::filesystem::path& dir = scratch.path;
    auto m = std::make_unique<CPlugInManager>();
    PlugInHostInfo host;
    host.maker = L"Vyk Systems";
    host.product = L"Lumvue Test";
    host.versionText = L"3.0";
    host.defaultFolders = false;
    host.journalFolder = (dir / "journal").string();
    m->Init(host, 1);
    m->SetHandleExceptions(false);  // calls run in this process
    m->SetQuietMode();
    if (!first.empty()) m->AddPlugInFolder(win::Utf8ToWide(first.string()).c_str());
    m->AddPlugInFolder(win::Utf8ToWide(folder.string()).c_str());
    m->LoadPlugIns();
    return m;
}

// IDE_VykStd, ID_Pollisk and AM_Zip, installed as the image documents' manager.
inline CPlugInManager& CodecPlugIns() {
    static const std::unique_ptr<CPlugInManager> manager = [] {
        auto m = MakePlugInManager(LUMVUE_CODEC_PLUGINS);
        SetImagePlugInManager(m.get());
        return m;
    }();
    return *manager;
}

// A suite's own registry folder and, once installed, its own manager as the image documents' one,
// for as long as this lives. The manager, the registry folder and the DIB manager are process-wide,
// and the suites that run after this one in the same program need what was there before: it is all
// given back, in the program's own order (the manager leaves while its registry folder is current).
class SuitePlugIns {
public:
    explicit SuitePlugIns(const std::filesystem::path& registryDir = {})
        : savedManager_(GetImagePlugInManager()), dibManagerRan_(GetDIBManager() != nullptr) {
        if (!registryDir.empty()) {
            const char* dir = std::getenv("LUMVUE_REGISTRY_DIR");
            savedRegistryDir_ = dir ? dir : "";
            setenv("LUMVUE_REGISTRY_DIR", registryDir.c_str(), 1);
            registry::CloseHives();
        }
        InitDIBManager();
    }
    ~SuitePlugIns() {
        SetImagePlugInManager(savedManager_);
        manager_.reset();
        if (!dibManagerRan_) ShutdownDIBManager();
        if (savedRegistryDir_) {
            if (savedRegistryDir_->empty()) unsetenv("LUMVUE_REGISTRY_DIR");
            else setenv("LUMVUE_REGISTRY_DIR", savedRegistryDir_->c_str(), 1);
            registry::CloseHives();
        }
    }
    SuitePlugIns(const SuitePlugIns&) = delete;
    SuitePlugIns& operator=(const SuitePlugIns&) = delete;

    CPlugInManager* Install(std::unique_ptr<CPlugInManager> manager) {
        manager_ = std::move(manager);
        SetImagePlugInManager(manager_.get());
        return manager_.get();
    }

private:
    std::unique_ptr<CPlugInManager> manager_;
    CPlugInManager* savedManager_;
    bool dibManagerRan_;
    std::optional<std::string> savedRegistryDir_;  // set when this changed the folder; empty: none was set
};
