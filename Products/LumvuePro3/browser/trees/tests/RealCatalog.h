// A real catalog in a temporary folder, reached through the request layer, with a data manager
// over it: what the program's category tree stands on.
#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/RequestLayerCatalog.h"
#include "Foundation/ResourceModule.h"

class RealCatalog {
public:
    // Makes the request layer's catalog: a test may give one that watches the requests.
    using MakeCatalog = std::function<std::unique_ptr<CRequestLayerCatalog>(CDatabaseRequestManager&, std::wstring)>;

    explicit RealCatalog(const MakeCatalog& make = {})
        : m_folder(std::filesystem::temp_directory_path() /
                   ("lumvue-category-" + std::to_string(::getpid()) + "-" + std::to_string(++s_made))) {
        std::filesystem::remove_all(m_folder);
        // A new catalog names its tables' fields with the catalog's texts; the roots with ours.
        AddCatalogStrings(m_strings);
        m_strings.SetString(17086, L"People");
        m_strings.SetString(17087, L"Places");
        m_strings.SetString(17088, L"Events");
        m_strings.SetString(17089, L"Other");
        m_saved = GetDefaultResourceModule();
        SetDefaultResourceModule(&m_strings);
        DataManagerHooks hooks{};
        hooks.CanOpenCatalog = [] { return true; };
        SetDataManagerHooks(hooks);
        m_layer.Start(&m_handlers);
        catalog = make ? make(m_layer.Requests(), m_folder.wstring())
                       : std::make_unique<CRequestLayerCatalog>(m_layer.Requests(), m_folder.wstring());
        catalog->CreateCatalog(m_folder.wstring());
        manager = std::make_unique<CDataManager>(catalog.get(), m_folder.wstring());
        manager->OpenDatabase();
    }
    ~RealCatalog() {
        manager.reset();
        catalog.reset();
        m_layer.Stop();
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
        SetDataManagerHooks(DataManagerHooks{});
        SetDefaultResourceModule(m_saved);
    }
    // An asset in a catalogued folder.
    int64_t Asset(const std::wstring& name) {
        if (m_folderID == 0) {
            CDBFolderRootRec root;
            root.Name = root.DiscID = L"Photos";
            root.RootType = L"Local";
            catalog->AddFolderRoot(root);
            CDBFolderRec top, child;
            catalog->GetFolderInfo(root.ID, 0, L"\\", false, false, top);
            catalog->GetFolderInfo(root.ID, top.ID, L"p", true, false, child);
            m_folderID = child.ID;
            catalog->AddFileType(L"JPEG", L"lvjpg", {}, m_fileType);
        }
        CDBAssetRec asset;
        asset.FolderID = m_folderID;
        asset.FileTypeID = m_fileType;
        asset.Name = name;
        int64_t id = 0;
        catalog->AddAsset(asset, id);
        return id;
    }

    // The catalog's folder, where its tables lie.
    const std::filesystem::path& Folder() const { return m_folder; }

    std::unique_ptr<CRequestLayerCatalog> catalog;
    std::unique_ptr<CDataManager> manager;

private:
    struct Handlers : CNotificationHandlers {
        int Handle(CNotification*) override { return 1; }
    };
    static inline std::atomic<int> s_made{0};
    std::filesystem::path m_folder;
    ResourceModule m_strings;
    const ResourceModule* m_saved = nullptr;
    Handlers m_handlers;
    RequestLayer m_layer{{nullptr, 10, std::chrono::milliseconds(0), 32, std::chrono::seconds(10),
                          std::chrono::milliseconds(300)}};
    int64_t m_folderID = 0, m_fileType = 0;
};
