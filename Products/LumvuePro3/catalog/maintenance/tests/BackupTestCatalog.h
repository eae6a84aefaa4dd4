// A catalog made for a backup's tests and benchmarks: a request layer, a new catalog in a folder
// of the caller's and pictures catalogued under the root of the volume that holds them, of one
// file type in the asset type "Image" (so that root flags 0x40 select them).
#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "Catalog/requests/RequestLayer.h"
#include "Catalog/tables/CatalogStrings.h"
#include "Catalog/tables/VolumeQuery.h"
#include "Data/RequestLayerCatalog.h"
#include "Foundation/FilesAndFolders.h"
#include "Foundation/ResourceModule.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"
#include "Win/WinTime.h"

class BackupTestCatalog {
public:
    // False from Open when any step failed.
    bool Open(const std::filesystem::path& folder) {
        AddCatalogStrings(strings_);
        saved_ = GetDefaultResourceModule();
        swapped_ = true;
        SetDefaultResourceModule(&strings_);
        if (layer_.Start(&handlers_) != 1) return false;
        folder_ = folder;
        catalog_ = std::make_unique<CRequestLayerCatalog>(layer_.Requests(), folder.wstring());
        if (catalog_->CreateCatalog(folder.wstring()) != 513) return false;
        if (catalog_->AddFileType(L"JPEG", L"lvjpg", {}, fileType_) != 513) return false;
        std::vector<CDBAssetTypeRec> types;
        if (catalog_->GetAssetTypeList(types) != 513) return false;
        const auto image = std::find_if(types.begin(), types.end(), [](const auto& t) { return t.Name == L"Image"; });
        return image != types.end() && catalog_->AddFileTypeToAssetType(fileType_, image->ID) == 513;
    }
    ~BackupTestCatalog() {
        catalog_.reset();
        layer_.Stop();
        // Put back even when there was none: our strings go with us.
        if (swapped_) SetDefaultResourceModule(saved_);
    }
    CRequestLayerCatalog& Catalog() { return *catalog_; }
    // Another catalog object on the same catalog, as a second user has it.
    std::unique_ptr<CRequestLayerCatalog> SecondCatalog() {
        return std::make_unique<CRequestLayerCatalog>(layer_.Requests(), folder_.wstring());
    }
    RequestLayer& Layer() { return layer_; }
    const std::filesystem::path& Folder() const { return folder_; }

    // The catalog's folder record of an existing folder (made with its parents); 0 on failure.
    int64_t FolderOf(const std::filesystem::path& folder) {
        if (const auto known = folders_.find(folder.string()); known != folders_.end()) return known->second;
        VolumeInfo volume;
        if (!FindVolume(folder.wstring(), volume)) return 0;
        CDBFolderRootRec root = RootForVolume(volume);
        std::vector<CDBFolderRootRec> roots;
        catalog_->GetFolderRootList(roots);
        const auto found = std::find_if(roots.begin(), roots.end(), [&](const auto& r) { return r.Name == root.Name; });
        if (found != roots.end()) root = *found;
        else if (catalog_->AddFolderRoot(root) != 513) return 0;
        CDBFolderRec record;
        if (catalog_->GetFolderInfo(root.ID, 0, L"\\", true, false, record) != 513) return 0;
        for (const std::filesystem::path& part : std::filesystem::relative(folder, win::PathOfWide(volume.root))) {
            CDBFolderRec child;
            if (catalog_->GetFolderInfo(root.ID, record.ID, part.wstring(), true, false, child) != 513) return 0;
            record = child;
        }
        return folders_[folder.string()] = record.ID;
    }
    // Writes `bytes` bytes as the picture `file` and catalogues it, modified in 2020; its asset id.
    int64_t AddPicture(const std::filesystem::path& file, size_t bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << std::string(bytes, char('a' + bytes % 26));
        SYSTEMTIME old{};
        old.wYear = 2020, old.wMonth = 3, old.wDay = 4;
        CDBAssetRec asset;
        asset.FolderID = FolderOf(file.parent_path());
        asset.FileTypeID = fileType_;
        asset.Name = win::Utf8ToWide(file.filename().string());
        asset.FileModified = CDBTimestamp(old);
        asset.FileSize = double(bytes);
        int64_t id = 0;
        return catalog_->AddAsset(asset, id) == 513 ? id : 0;
    }

private:
    ResourceModule strings_;
    const ResourceModule* saved_ = nullptr;
    bool swapped_ = false;
    struct Quiet : CNotificationHandlers {
        int Handle(CNotification*) override { return 1; }
    } handlers_;
    RequestLayer layer_{{nullptr, 10, std::chrono::milliseconds(0), 32, std::chrono::seconds(10),
                         std::chrono::milliseconds(300)}};
    std::filesystem::path folder_;
    std::unique_ptr<CRequestLayerCatalog> catalog_;
    int64_t fileType_ = 0;
    std::map<std::string, int64_t> folders_;
};
